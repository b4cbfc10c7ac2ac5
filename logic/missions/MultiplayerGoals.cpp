#include "logic/missions/MultiplayerGoals.h"

namespace NJ7Logic
{

namespace
{
// The goal tests on the logic tick.
constexpr SManagerSubscription kGoalTick = {LE_Tick, 111, 50};
} // namespace

CMultiplayerGoalManager::CMultiplayerGoalManager() : m_tick(kGoalTick) { m_tick.Set(true); }

CMultiplayerGoalManager::CMultiplayerGoalManager(CChunkStream& stream) : m_tick(kGoalTick)
{
    m_tick.Set(l_Read(stream));
}

bool CMultiplayerGoalManager::IsValidBlock(const SMultiplayerGoalBlock& block)
{
    if (block.goalCount < 0 || block.goalCount > SMultiplayerGoalBlock::kMaxGoals)
        return false;
    for (const SMultiplayerGoal& goal : block.goals)
        if (goal.kind == SMultiplayerGoal::kWonByGoods &&
            (goal.pairCount < 0 || goal.pairCount > SMultiplayerGoal::kMaxGoodPairs))
            return false;
    return true;
}

} // namespace NJ7Logic
