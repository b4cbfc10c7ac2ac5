/*
 * Scores the players by gathering events between minutes and adding everything up on the minute.
 * Losses and meetings arrive through OnLogicEvent and OnHumanRemoved and are only noted in
 * m_table, as modifiers or a conflict mark. ReassessAll later reads those notes together with the
 * statistics snapshot, the player's humans and vehicles. All times in the table are absolute game
 * ticks, so a loaded table fits only the clock of the game it was saved with.
 */
#include "ai/assessment/PlayerAssessment.h"

#include "base/core/Bytes.h"
#include "logic/core/GameClock.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/queries/LogicQueries.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <cstring>

namespace NJ7AI
{

namespace
{
constexpr int kRecordSize = int(sizeof(SPlayerAssessment));
constexpr int kTableSize = CPlayerMilitaryAssessment::kPlayers * kRecordSize;
// Indexed by modifier kind. Entry 0 belongs to the free slot and is not handed out, because
// AddModifier accepts kinds 1 to 3 only.
constexpr int kModifierValues[] = {0, -10, -25, -10};

constexpr int kFoodNeed = 0;
constexpr int kSocialNeed = 2;

// Modifier i takes the 12 bytes from 4 + 12 * i, so the last one (i = 9) fills bytes 112 to 123
// and ends right before the conflict byte. ReadRecord must mirror every offset.
void WriteRecord(const SPlayerAssessment& r, uint8_t* at)
{
    Grundbau::GB_PutI32(at, r.score);
    for (int i = 0; i < SPlayerAssessment::kModifiers; ++i)
    {
        Grundbau::GB_PutI32(at + 4 + 12 * i, r.modifiers[i].kind);
        Grundbau::GB_PutI32(at + 8 + 12 * i, r.modifiers[i].start);
        Grundbau::GB_PutI32(at + 12 + 12 * i, r.modifiers[i].value);
    }
    at[124] = r.conflict;
    std::memcpy(at + 125, r.reserved125, 3);
    Grundbau::GB_PutI32(at + 128, r.conflictOther);
    Grundbau::GB_PutI32(at + 132, r.conflictUntil);
}

void ReadRecord(const uint8_t* at, SPlayerAssessment& r)
{
    r.score = Grundbau::GB_GetI32(at);
    for (int i = 0; i < SPlayerAssessment::kModifiers; ++i)
    {
        r.modifiers[i].kind = Grundbau::GB_GetI32(at + 4 + 12 * i);
        r.modifiers[i].start = Grundbau::GB_GetI32(at + 8 + 12 * i);
        r.modifiers[i].value = Grundbau::GB_GetI32(at + 12 + 12 * i);
    }
    r.conflict = at[124];
    std::memcpy(r.reserved125, at + 125, 3);
    r.conflictOther = Grundbau::GB_GetI32(at + 128);
    r.conflictUntil = Grundbau::GB_GetI32(at + 132);
}

bool IsPresent(int player)
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    return player >= 0 && player < NJ7Logic::kPlayerSlots && players && players->IsPresent(player);
}
} // namespace

// Fades in whole steps and stops at zero from either side. With value -25 and start 1000 it gives
// -25 up to tick 1359, -23 at tick 1720 and 0 from tick 10000.
int SAssessmentModifier::CurrentValue(int tick) const
{
    if (tick <= start)
        return value;
    const int64_t k = (int64_t(tick) - start) / CPlayerMilitaryAssessment::kFadeTicks;
    if (value > 0)
        return int(std::max<int64_t>(value - k, 0));
    // The negation is done in 64 bits, since the lowest int has no positive counterpart in 32.
    if (value < 0 && -int64_t(value) >= k)
        return int(value + k);
    return 0;
}

CPlayerMilitaryAssessment::CPlayerMilitaryAssessment() = default;

// Null when no instance exists or when the registered one is another implementation, so callers
// have to check.
CPlayerMilitaryAssessment* CPlayerMilitaryAssessment::Get()
{
    return dynamic_cast<CPlayerMilitaryAssessment*>(NJ7Logic::CPlayerMilitaryAssessment::GetInstance());
}

void CPlayerMilitaryAssessment::Save(NJ7Logic::CChunkStream& stream)
{
    uint8_t bytes[kTableSize];
    for (int p = 0; p < kPlayers; ++p)
        WriteRecord(m_table[p], bytes + p * kRecordSize);
    NJ7Logic::SaveRawChunk(stream, Grundbau::GB_Tag("xdhp"), kChunkVersion, bytes, kTableSize);
}

void CPlayerMilitaryAssessment::Load(NJ7Logic::CChunkStream& stream)
{
    uint8_t bytes[kTableSize];
    // Clearing comes before the read, so an early return leaves all modifier slots free instead of
    // keeping the previous game's table.
    std::memset(m_table, 0, sizeof(m_table));
    if (!NJ7Logic::LoadRawChunk(stream, kChunkVersion, bytes, kTableSize))
        return;
    for (int p = 0; p < kPlayers; ++p)
        ReadRecord(bytes + p * kRecordSize, m_table[p]);
}

bool CPlayerMilitaryAssessment::OnLogicEvent(int event, int a, int b, int c)
{
    (void)c;
    switch (event)
    {
    case NJ7Logic::LE_Tick:
        if (NJ7Logic::GetGameTime() % NJ7Logic::kTicksPerMinute == 0)
            ReassessAll();
        break;
    case NJ7Logic::LE_HumanEvent:
        // The human comes as its index and serial; a stale pair adds nothing.
        if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(a, uint32_t(b)))
            if (!human->IsSoldier())
                AddModifier(human->player, 1);
        break;
    case NJ7Logic::LE_PlayersMet:
        OnConflict(a, b);
        break;
    default:
        break;
    }
    return true;
}

// The owner is read from the human's record, so this has to run while that record can still be
// found; otherwise no modifier is added.
void CPlayerMilitaryAssessment::OnHumanRemoved(int human)
{
    if (const NJ7Logic::CHumanCreature* record = NJ7Logic::FindHuman(human))
        AddModifier(record->player, 2);
}

void CPlayerMilitaryAssessment::l_Prune(SPlayerAssessment& record, int tick)
{
    for (SAssessmentModifier& m : record.modifiers)
        if (m.kind != 0 && m.CurrentValue(tick) == 0)
            m = {};
}

// Takes the first free slot, or else overwrites the oldest modifier of the same kind. When all ten
// slots hold other kinds, the new one is dropped. The range check on kind also guards the index
// into kModifierValues.
void CPlayerMilitaryAssessment::AddModifier(int player, int kind)
{
    if (player < 0 || player >= kPlayers || kind < 1 || kind > 3)
        return;
    const int tick = NJ7Logic::GetGameTime();
    SPlayerAssessment& record = m_table[player];
    // Pruning first turns fully faded modifiers into free slots, so they do not push out live
    // ones.
    l_Prune(record, tick);
    SAssessmentModifier* slot = nullptr;
    SAssessmentModifier* oldest = nullptr;
    for (SAssessmentModifier& m : record.modifiers)
    {
        if (m.kind == 0)
        {
            slot = &m;
            break;
        }
        if (m.kind == kind && (!oldest || m.start < oldest->start))
            oldest = &m;
    }
    slot = slot ? slot : oldest;
    // The start lies in the future, which holds the full value for a while. Kind 2 added at tick
    // 5000 starts at 5720, counts -25 until 6079 and is gone at 14720.
    if (slot)
        *slot = {kind, tick + kModifierDelay, kModifierValues[kind]};
}

void CPlayerMilitaryAssessment::ReassessAll()
{
    for (int p = 0; p < kPlayers; ++p)
        if (IsPresent(p))
            Reassess(p);
}

// Needs an existing player data manager, which ReassessAll ensures through IsPresent. Without a
// snapshot or player data the old score stays.
void CPlayerMilitaryAssessment::Reassess(int p)
{
    NJ7Logic::CPlayerStatisticsManager* stats = NJ7Logic::CPlayerStatisticsManager::GetInstance();
    const NJ7Logic::SPlayerSnapshot* s = stats ? stats->GetCurrentSnapshot(p) : nullptr;
    NJ7Logic::SPlayerData* data = NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
    if (!s || !data)
        return;
    const int tick = NJ7Logic::GetGameTime();
    SPlayerAssessment& record = m_table[p];
    l_Prune(record, tick);
    // At the very tick of conflictUntil the mark still counts; it falls on the first reassessment
    // after it.
    if (record.conflictUntil < tick)
        record.conflict = 0;

    const int h = s->humans[NJ7Logic::PHC_All];
    auto stock = [&](int good) { return int(s->stock.goods[good]); };
    // Goods 16 and 17 count up to two per human. With 10 humans, 30 units of goods 15, 28 and 29
    // and 50 of 16 and 17, this is 10 + 20 - 10 = 20.
    const int supply = (stock(15) + stock(28) + stock(29)) / 3 + std::min(stock(16) + stock(17), 2 * h) - h;

    auto f = [&](int type) { return int(s->houses[NJ7Logic::PHO_FirstType + type]); };
    int k = 5 * (5 * f(37) + 3 * f(1) + f(13) + f(12)) + 12 * f(41) + 8 * f(40);
    // House type 15 counts only once there is a type 14; without one the term is a flat loss of
    // 10.
    k = f(14) == 0 ? k - 10 : k + 20 * (f(14) + f(15));
    const int building = 20 * f(17) - s->houses[NJ7Logic::PHO_All] + k;

    int people = 0;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartSectorsAll(p, false); i >= 0; i = humans.NextInSectors())
    {
        const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(i);
        if (!human)
            continue;
        // An adult ranges from +2 (both needs met, spouse, home) down to -3 (none of these). A
        // human who is not adult gives 1, or 0 when the food need is below 1000.
        people -= human->needs[kFoodNeed] < 1000 ? 1 : 0;
        if (!human->IsAdult())
        {
            ++people;
            continue;
        }
        people -= human->needs[kSocialNeed] < 8000 ? 1 : 0;
        people += human->spouse != -1 ? 2 : 0;
        people -= human->HasHome() ? 0 : 1;
    }

    int military = s->humans[NJ7Logic::PHC_Soldiers];
    NJ7Logic::CVehicleIterator vehicles;
    for (int v = vehicles.StartSectorsInRange(p, NJ7Logic::CMapPos(0, 0), 0x7FFF, true); v >= 0;
         v = vehicles.NextInSectors())
        military += 2;

    int score = supply + building + people + military;
    for (const SAssessmentModifier& m : record.modifiers)
        if (m.kind != 0)
            score += m.CurrentValue(tick);
    if (record.conflict)
        score -= 10;
    record.score = score;
    data->assessmentScore = score;
}

// A running mark is neither extended nor given a new opponent. Marked at tick 1000 it lasts to
// 1720, a meeting at 1500 changes nothing, and one at 1720 sets it anew.
void CPlayerMilitaryAssessment::l_Mark(int player, int other, int tick)
{
    SPlayerAssessment& record = m_table[player];
    if (tick < record.conflictUntil)
        return;
    record.conflict = 1;
    record.conflictOther = other;
    record.conflictUntil = tick + kConflictTicks;
}

void CPlayerMilitaryAssessment::OnConflict(int a, int b)
{
    if (a < 0 || a > kPlayers || b < 0 || b > kPlayers)
        return;
    // Replacing 20 by the other side turns (20, 3) into (3, 3), which marks player 3 once, against
    // itself. Only (20, 20) is still 20 afterwards, and it returns before it can index past the
    // table.
    if (a == kPlayers)
        a = b;
    if (b == kPlayers)
        b = a;
    if (a == kPlayers)
        return;
    const int tick = NJ7Logic::GetGameTime();
    l_Mark(a, b, tick);
    if (b != a)
        l_Mark(b, a, tick);
}

} // namespace NJ7AI
