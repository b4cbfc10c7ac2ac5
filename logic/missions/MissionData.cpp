/*
 * Maintains the mission table: fresh records, switching missions on, and insertion and removal
 * without gaps. Missions name each other by position, so both edits first shift the records and
 * then correct the numbers stored in the other missions. Both constructors subscribe to the logic
 * tick, which drives the evaluation.
 */
#include "logic/missions/MissionData.h"

#include "logic/missions/MissionVocabulary.h"
#include "logic/queries/LogicQueries.h"

#include <cstring>

namespace NJ7Logic
{

namespace
{
// The mission evaluation on the logic tick.
constexpr SManagerSubscription kMissionTick = {LE_Tick, 10, 1, &CMissionDataManager::OnLogicTick};

// Calls renumber on the first argument of every goal and result that names another mission.
template <class FRenumber>
void RenumberReferences(SMissionRecord& mission, FRenumber renumber)
{
    for (int i = 0; i < mission.GoalsInUse(); ++i)
        if (IsMissionReferenceCondition(mission.goals[i].condition))
            renumber(mission.goals[i].args[0]);
    for (int i = 0; i < mission.ResultsInUse(); ++i)
        if (IsMissionReferenceAction(mission.results[i].action))
            renumber(mission.results[i].args[0]);
}
} // namespace

void SMissionRecord::Init()
{
    // Zero also selects MSR_AllDone with no goals, a rule that 0 of 0 goals already meets at the
    // first evaluation.
    std::memset(this, 0, sizeof *this);
    description = -1;
    visible = 1;
    active = 1;
    activeAtStart = 1;
}

void SMissionRecord::SetActive(bool on)
{
    // Switching on a mission that is already on ends here, so its time goals keep counting from
    // the old tick.
    if (bool(active) == on)
        return;
    active = on;
    if (on)
        activationTick = uint32_t(GetGameTime());
}

CMissionDataManager::CMissionDataManager() : m_tick(kMissionTick) { m_tick.Set(true); }

CMissionDataManager::CMissionDataManager(CChunkStream& stream)
    : TStoredBlockManager(SForReading()), m_tick(kMissionTick)
{
    m_tick.Set(true);
    l_Read(stream);
}

bool CMissionDataManager::InsertMission(int n, const SMissionRecord& mission, bool renumber)
{
    SMissionDataBlock& block = *m_block;
    const int count = block.missionCount;
    if (n < 0 || n > count || count >= SMissionDataBlock::kMaxMissions)
        return false;
    // With 5 missions and n = 2, records 2 to 4 move to 3 to 5 before slot 2 is overwritten.
    std::memmove(&block.missions[n + 1], &block.missions[n], size_t(count - n) * sizeof(SMissionRecord));
    block.missions[n] = mission;
    block.missionCount = count + 1;
    // The inserted mission is left out: its own references stay as the caller gave them.
    if (renumber)
        for (int i = 0; i <= count; ++i)
            if (i != n)
                RenumberReferences(block.missions[i],
                                   [n](int32_t& reference)
                                   {
                                       if (reference >= n)
                                           ++reference;
                                   });
    return true;
}

bool CMissionDataManager::RemoveMission(int n)
{
    SMissionDataBlock& block = *m_block;
    const int count = block.missionCount;
    if (n < 0 || n >= count)
        return false;
    std::memmove(&block.missions[n], &block.missions[n + 1], size_t(count - 1 - n) * sizeof(SMissionRecord));
    block.missionCount = count - 1;
    for (int i = 0; i < count - 1; ++i)
        RenumberReferences(block.missions[i],
                           [n](int32_t& reference)
                           {
                               // After mission 2 is removed, a reference to 5 becomes 4 and a
                               // reference to 1 stays.
                               if (reference > n)
                                   --reference;
                               else if (reference == n)
                                   reference = 0;
                           });
    return true;
}

} // namespace NJ7Logic
