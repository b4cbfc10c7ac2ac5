// The standing score of every player, refreshed once a game minute from its statistics, from
// temporary modifiers that its losses add and from a conflict mark, and written into the
// player's data. The table of 20 records of 136 bytes is stored as chunk 'xdhp'.
#pragma once

#include "logic/services/AIServices.h"

#include <cstddef>
#include <cstdint>

namespace NJ7AI
{

struct SAssessmentModifier
{
    int32_t kind; // 0 free
    int32_t start;
    int32_t value;

    // The full value until the start tick, then fading by 1 every 360 ticks toward 0.
    int CurrentValue(int tick) const;
};
static_assert(sizeof(SAssessmentModifier) == 12);

struct SPlayerAssessment
{
    static constexpr int kModifiers = 10;
    int32_t score;
    SAssessmentModifier modifiers[kModifiers];
    uint8_t conflict;
    uint8_t reserved125[3];
    int32_t conflictOther;
    int32_t conflictUntil;
};
static_assert(sizeof(SPlayerAssessment) == 136);
static_assert(offsetof(SPlayerAssessment, modifiers) == 4 && offsetof(SPlayerAssessment, conflict) == 124);
static_assert(offsetof(SPlayerAssessment, conflictOther) == 128 && offsetof(SPlayerAssessment, conflictUntil) == 132);

class CPlayerMilitaryAssessment : public NJ7Logic::CPlayerMilitaryAssessment
{
public:
    static constexpr int kPlayers = 20;
    static constexpr int kModifierDelay = 720;
    static constexpr int kFadeTicks = 360;
    static constexpr int kConflictTicks = 720;

    CPlayerMilitaryAssessment();

    static CPlayerMilitaryAssessment* Get();

    // Chunk 'xdhp' version 1: the 20 records, each field little-endian at its offset. Another
    // version leaves the table cleared; a version 1 chunk of another length is refused.
    void Save(NJ7Logic::CChunkStream& stream) override;
    void Load(NJ7Logic::CChunkStream& stream) override;
    bool OnLogicEvent(int event, int a, int b, int c) override;
    // A kind-2 modifier for the removed human's player.
    void OnHumanRemoved(int human) override;

    void AddModifier(int player, int kind);
    void ReassessAll();
    void Reassess(int player);
    // Players out of 0..20 are ignored; 20 stands for the other one.
    void OnConflict(int a, int b);

    SPlayerAssessment& Record(int player) { return m_table[player]; }

private:
    void l_Prune(SPlayerAssessment& record, int tick);
    void l_Mark(int player, int other, int tick);

    SPlayerAssessment m_table[kPlayers] = {};
};

} // namespace NJ7AI
