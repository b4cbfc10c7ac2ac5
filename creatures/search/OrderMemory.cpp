/*
 * Remembers orders for a limited time in a fixed block of bytes inside the human record. The
 * functions that take a human load the block into a local copy, run one operation at the current
 * game time and store it back. Questions write back too, because asking first expires old slots.
 * The active flag is a shortcut for an empty memory and has to agree with the slots.
 */
#include "creatures/search/OrderMemory.h"

#include "logic/humans/HumanCreature.h"
#include "logic/queries/LogicQueries.h"

#include <cstring>

namespace NJ7Creatures
{
namespace
{
// Loading and storing copy sizeof(SOrderMemory) bytes, so with unequal sizes they would run past
// autoOrders or leave part of it untouched.
static_assert(sizeof(NJ7Logic::CHumanCreature::autoOrders) == sizeof(SOrderMemory));

// The end of a slot's time, free of overflow.
int64_t EndOf(const SOrderMemory::SSlot& slot) { return int64_t(slot.tick) + int64_t(slot.duration); }
} // namespace

void SOrderMemory::Reset()
{
    *this = {};
    word = 1;
}

// An order given at tick 1000 for 5 minutes lasts 3600 ticks: it still counts at tick 4599 and is
// freed at 4600.
void SOrderMemory::Expire(int now)
{
    if (!active)
        return;
    bool freed = false;
    for (SSlot& slot : slots)
        if (slot.code != 0 && int64_t(now) >= EndOf(slot))
        {
            slot = {};
            freed = true;
        }
    if (!freed)
        return;
    // A freed slot does not mean an empty memory, so the flag is rebuilt from the slots that
    // remain.
    active = 0;
    for (const SSlot& slot : slots)
        active |= slot.code != 0 ? 1 : 0;
}

// An order that is already remembered is not looked up or prolonged; giving it again takes another
// slot.
void SOrderMemory::Remember(int code, int argument1, int argument2, int minutes, int now)
{
    Expire(now);
    SSlot* target = nullptr;
    for (SSlot& slot : slots)
        if (slot.code == 0)
        {
            target = &slot;
            break;
        }
    if (!target)
    {
        target = &slots[0];
        for (SSlot& slot : slots)
            if (EndOf(slot) < EndOf(*target))
                target = &slot;
    }
    *target = {code, argument1, argument2, now, int32_t(int64_t(minutes) * kTicksPerMinute)};
    active = 1;
}

bool SOrderMemory::HasOrder(int code, int now)
{
    Expire(now);
    if (!active)
        return false;
    // Code 0 marks a free slot, so asking for code 0 gives false instead of matching an empty one.
    for (const SSlot& slot : slots)
        if (slot.code != 0 && slot.code == code)
            return true;
    return false;
}

bool SOrderMemory::HasExactOrder(int code, int argument1, int argument2, int now)
{
    Expire(now);
    if (!active)
        return false;
    for (const SSlot& slot : slots)
        if (slot.code != 0 && slot.code == code && slot.argument1 == argument1 && slot.argument2 == argument2)
            return true;
    return false;
}

bool SOrderMemory::HasEquipOrder(int now)
{
    Expire(now);
    if (!active)
        return false;
    // Free slots need no test of their own here, as their code 0 lies outside the range.
    for (const SSlot& slot : slots)
        if (slot.code >= kFirstEquipOrder && slot.code <= kLastEquipOrder)
            return true;
    return false;
}

SOrderMemory LoadOrderMemory(const NJ7Logic::CHumanCreature& human)
{
    SOrderMemory memory;
    std::memcpy(&memory, human.autoOrders, sizeof memory);
    return memory;
}

void StoreOrderMemory(NJ7Logic::CHumanCreature& human, const SOrderMemory& memory)
{
    std::memcpy(human.autoOrders, &memory, sizeof memory);
}

void RememberOrder(NJ7Logic::CHumanCreature& human, int code, int argument1, int argument2, int minutes)
{
    SOrderMemory memory = LoadOrderMemory(human);
    memory.Remember(code, argument1, argument2, minutes, NJ7Logic::GetGameTime());
    StoreOrderMemory(human, memory);
}

namespace
{
template <class FAsk>
bool AskMemory(NJ7Logic::CHumanCreature& human, FAsk ask)
{
    SOrderMemory memory = LoadOrderMemory(human);
    const bool answer = ask(memory, NJ7Logic::GetGameTime());
    StoreOrderMemory(human, memory); // expiring may have freed slots
    return answer;
}
} // namespace

bool HasRememberedOrder(NJ7Logic::CHumanCreature& human, int code)
{
    return AskMemory(human, [code](SOrderMemory& m, int now) { return m.HasOrder(code, now); });
}

bool HasRememberedExactOrder(NJ7Logic::CHumanCreature& human, int code, int argument1, int argument2)
{
    return AskMemory(human, [&](SOrderMemory& m, int now) { return m.HasExactOrder(code, argument1, argument2, now); });
}

bool HasRememberedEquipOrder(NJ7Logic::CHumanCreature& human)
{
    return AskMemory(human, [](SOrderMemory& m, int now) { return m.HasEquipOrder(now); });
}

} // namespace NJ7Creatures
