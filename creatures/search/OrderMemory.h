// The per-human memory of the orders the automatic player orders gave it, so that the same order
// is not given again too soon: ten slots of a code, two arguments, the tick it was given and how
// long it is remembered. It lives in the human record (the 208 bytes after the behaviour flags),
// so save games keep it byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{
struct CHumanCreature;
}

namespace NJ7Creatures
{

struct SOrderMemory
{
    static constexpr int kSlots = 10;
    static constexpr int kTicksPerMinute = 720;
    static constexpr int kFirstEquipOrder = 79, kLastEquipOrder = 87;

    struct SSlot
    {
        int32_t code; // 0 free
        int32_t argument1;
        int32_t argument2;
        int32_t tick;
        int32_t duration; // in ticks
    };

    int32_t word; // 1 once reset: the record's first byte tells that the human lives
    uint8_t active;
    uint8_t spare5[3];
    SSlot slots[kSlots];

    // Everything zero, the first word 1.
    void Reset();
    // Forgets first; takes the first free slot, or the one that expires first (the first of
    // equals) when all are in use.
    void Remember(int code, int argument1, int argument2, int minutes, int now);
    bool HasOrder(int code, int now);
    bool HasExactOrder(int code, int argument1, int argument2, int now);
    // Any of the equipment orders 79..87.
    bool HasEquipOrder(int now);
    // Frees every slot whose time has come (now >= tick + duration).
    void Expire(int now);
};
static_assert(sizeof(SOrderMemory) == 208);
static_assert(offsetof(SOrderMemory, active) == 4 && offsetof(SOrderMemory, slots) == 8);

// The memory as the human record stores it; the copy goes back with StoreOrderMemory.
SOrderMemory LoadOrderMemory(const NJ7Logic::CHumanCreature& human);
void StoreOrderMemory(NJ7Logic::CHumanCreature& human, const SOrderMemory& memory);

// The same over a human at the game clock's tick.
void RememberOrder(NJ7Logic::CHumanCreature& human, int code, int argument1, int argument2, int minutes);
bool HasRememberedOrder(NJ7Logic::CHumanCreature& human, int code);
bool HasRememberedExactOrder(NJ7Logic::CHumanCreature& human, int code, int argument1, int argument2);
bool HasRememberedEquipOrder(NJ7Logic::CHumanCreature& human);

} // namespace NJ7Creatures
