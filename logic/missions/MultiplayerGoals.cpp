/*
 * Reads a map's multiplayer goals into one stored block and tests them at intervals during the
 * game. ReadGoals fills the goal entries, mission results set flags in some of them, and
 * OnLogicTick then drives NotifyLostPlayers and EvaluateGoals. EvaluateGoals asks l_Decide about
 * one goal and one player at a time and records the outcome, rank and announcement in that
 * player's result. A loss also leaves a pending mark there, which the following test turns into a
 * game command. Goals, results and counters share the block, so a saved game resumes with its
 * decisions and ranks.
 */
#include "logic/missions/MultiplayerGoals.h"

#include "base/core/Error.h"
#include "base/core/TagTable.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/HouseList.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/GoodsQueries.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticHouseTypes.h"

#include <algorithm>
#include <cstring>

using Grundbau::GB_Tag;

namespace NJ7Logic
{

namespace
{
constexpr SManagerSubscription kGoalTick = {LE_Tick, 111, 50, &CMultiplayerGoalManager::OnLogicTick};

constexpr uint32_t kGoodsKey = GB_Tag("gwgo");
constexpr uint32_t kInhabitantsKey = GB_Tag("gwin");
constexpr uint32_t kWonByMissionKey = GB_Tag("gwwm");
constexpr uint32_t kLostByMissionKey = GB_Tag("gwlm");

const Grundbau::CTagTable& GoalKeys()
{
    static const Grundbau::TagTableEntry kEntries[] = {
        {"goalwonwhengoods", kGoodsKey},
        {"goalwonwheninhabitants", kInhabitantsKey},
        {"goalwonbymission", kWonByMissionKey},
        {"goallostbymission", kLostByMissionKey},
        {nullptr, 0},
    };
    static const Grundbau::CTagTable table(kEntries);
    return table;
}

bool IsPresent(int player)
{
    const CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    return players && players->IsPresent(player);
}

// The counter's value, counting it up; a stored counter at its end wraps instead of overflowing.
int32_t TakeRank(int32_t& counter)
{
    // The value before counting is handed out: the first taker gets 0 and leaves 1 behind. The
    // addition is done unsigned because signed overflow is undefined in C++.
    const int32_t rank = counter;
    counter = int32_t(uint32_t(counter) + 1u);
    return rank;
}

bool IsPlayer(int player) { return player >= 0 && player < SMultiplayerGoalBlock::kPlayers; }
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
    // All entries are checked, not just the first goalCount, because EvaluateGoals walks the whole
    // array. The pair count is tested for goods goals alone: in the other kinds the same bytes of
    // the union hold an amount or player flags, which may lie outside 0..8.
    for (const SMultiplayerGoal& goal : block.goals)
        if (goal.kind == SMultiplayerGoal::kWonByGoods &&
            (goal.goods.pairCount < 0 || goal.goods.pairCount > SMultiplayerGoal::kMaxGoodPairs))
            return false;
    return true;
}

bool CMultiplayerGoalManager::ReadGoals(Grundbau::CIniFileReader& ini)
{
    SMultiplayerGoalBlock& block = *m_block;
    block.enabled = g_GameState.identity.mapType == kMultiplayerMapType;
    if (!block.enabled)
        return false;
    // Every multiplayer map loses a player that has died; goals of an earlier read go.
    std::memset(static_cast<void*>(block.goals), 0, sizeof(block.goals));
    block.goals[0].kind = SMultiplayerGoal::kLostWhenDied;
    // The death rule takes entry 0, so 19 entries remain for the lines of the map. It is set
    // before the section is looked for and therefore also holds on maps without one.
    block.goalCount = 1;
    if (!ini.SelectSection("misc_multiplayer_goals"))
        return false;
    int skippedLines = 0, skippedPairs = 0;
    while (ini.NextKey())
    {
        const uint32_t key = GoalKeys().GetTag(ini.GetName());
        if (key == 0)
            continue;
        // Tested after the key lookup, so unknown keys do not count as skipped lines. The loop
        // runs on when the block is full so that the warning can give the total.
        if (block.goalCount >= SMultiplayerGoalBlock::kMaxGoals)
        {
            ++skippedLines;
            continue;
        }
        SMultiplayerGoal& goal = block.goals[block.goalCount];
        if (key == kGoodsKey)
        {
            goal.kind = SMultiplayerGoal::kWonByGoods;
            // Values are taken in twos while a number comes next: "3 10 5 20" gives the pairs (3,
            // 10) and (5, 20) and a pairCount of 2. The count starts at 0 because the goals were
            // cleared above.
            while (ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number &&
                   goal.goods.pairCount < SMultiplayerGoal::kMaxGoodPairs)
            {
                SMultiplayerGoodPair& pair = goal.goods.pairs[goal.goods.pairCount++];
                pair.good = ini.ReadInt();
                pair.amount = ini.ReadInt();
            }
            // A number still waiting after the eighth pair marks the line as too long. This counts
            // goals, not pairs: a line with eleven pairs adds 1.
            if (ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number)
                ++skippedPairs;
        }
        else if (key == kInhabitantsKey)
        {
            goal.kind = SMultiplayerGoal::kWonByInhabitants;
            goal.inhabitants.amount = ini.ReadInt();
            goal.inhabitants.soldiersOnly = ini.ReadInt() != 0;
        }
        else
            goal.kind = key == kWonByMissionKey ? SMultiplayerGoal::kWonByMission : SMultiplayerGoal::kLostByMission;
        ++block.goalCount;
    }
    if (skippedLines > 0)
        Grundbau::GB_Warning("CMultiplayerGoalManager::ReadGoals\n\n%d goal lines beyond the %d goals were skipped",
                             skippedLines, SMultiplayerGoalBlock::kMaxGoals);
    if (skippedPairs > 0)
        Grundbau::GB_Warning("CMultiplayerGoalManager::ReadGoals\n\n%d goods goals name more than %d goods; the "
                             "goods beyond were skipped",
                             skippedPairs, SMultiplayerGoal::kMaxGoodPairs);
    return false;
}

void CMultiplayerGoalManager::ReadGoalsOfMap(Grundbau::CIniFileReader& ini)
{
    if (CMultiplayerGoalManager* goals = GetInstance())
        goals->ReadGoals(ini);
}

void CMultiplayerGoalManager::l_SetMissionFlags(int kind, int player)
{
    if (!IsPlayer(player))
        return;
    // Unused entries have kind 0 and cannot match, so the walk needs no goalCount. A flag is only
    // noted here; the win or loss follows when EvaluateGoals next runs.
    for (SMultiplayerGoal& goal : m_block->goals)
        if (goal.kind == kind)
            goal.missionFlags[player] = 1;
}

void CMultiplayerGoalManager::PlayerWonByMission(int player)
{
    l_SetMissionFlags(SMultiplayerGoal::kWonByMission, player);
}

void CMultiplayerGoalManager::PlayerLostByMission(int player)
{
    l_SetMissionFlags(SMultiplayerGoal::kLostByMission, player);
}

bool CMultiplayerGoalManager::OnLogicTick(int event, int user, int tick, int b, int c)
{
    (void)user, (void)b, (void)c;
    CMultiplayerGoalManager* goals = GetInstance();
    if (event == LE_Tick && tick % kTestInterval == 0 && goals)
    {
        // The order gives a loser one interval before its objects go: a loss found at tick 240 is
        // announced then, and the removal is submitted at tick 360. The other way round both would
        // happen in the same tick.
        goals->NotifyLostPlayers();
        goals->EvaluateGoals();
    }
    return true;
}

void CMultiplayerGoalManager::NotifyLostPlayers()
{
    for (int i = 0; i < SMultiplayerGoalBlock::kPlayers; ++i)
    {
        SMultiplayerPlayerResult& result = m_block->players[i];
        if (!result.pendingRemoval)
            continue;
        // Cleared before the checks below, so a removal is tried once: if the player has gone or
        // there is no queue, it is dropped and not repeated at later tests.
        result.pendingRemoval = 0;
        CGameCommandQueue* queue = CGameCommandQueue::GetInstance();
        if (!IsPresent(i) || !queue)
            continue;
        // Opcode, acting player, then the arguments: the player, no flag, everything, 0.
        uint8_t command[20] = {kRemoveObjectsCommand, 0};
        Grundbau::GB_PutI32(command + 4, i);
        Grundbau::GB_PutI32(command + 8, 0);
        Grundbau::GB_PutI32(command + 12, 1);
        Grundbau::GB_PutI32(command + 16, 0);
        queue->Submit(command, 0, 0);
    }
}

CMultiplayerGoalManager::TDecision CMultiplayerGoalManager::l_Decide(const SMultiplayerGoal& goal, int player) const
{
    switch (goal.kind)
    {
    case SMultiplayerGoal::kLostWhenDied:
    {
        CPlayerDataManager* players = CPlayerDataManager::GetInstance();
        const SPlayerData* data = players ? players->GetPlayer(player) : nullptr;
        // A player without data stays undecided; it does not count as dead.
        return data && data->died ? D_Lost : D_None;
    }
    case SMultiplayerGoal::kWonByGoods:
    {
        SPlayerStockCounts stock;
        CountPlayerStock(player, stock);
        const int pairs = std::clamp<int>(goal.goods.pairCount, 0, SMultiplayerGoal::kMaxGoodPairs);
        for (int k = 0; k < pairs; ++k)
        {
            const SMultiplayerGoodPair& pair = goal.goods.pairs[k];
            // A good the tables do not know is never held.
            const int held = pair.good >= 0 && pair.good < kStockCountGoods ? stock.goods[pair.good] : 0;
            // One short good is enough to leave the goal open. With the pairs (3, 10) and (5, 20),
            // a stock of 10 and 19 decides nothing, while 10 and 20 wins.
            if (held < pair.amount)
                return D_None;
        }
        return D_Won;
    }
    case SMultiplayerGoal::kWonByInhabitants:
    {
        int16_t counts[PHC_Count];
        CountPlayerHumans(player, counts);
        // Both sides are compared unsigned. An amount of -1 becomes 4294967295, which no count
        // from 0 to 32767 reaches.
        const unsigned count = unsigned(counts[goal.inhabitants.soldiersOnly ? PHC_Soldiers : PHC_All]);
        return count >= uint32_t(goal.inhabitants.amount) ? D_Won : D_None;
    }
    case SMultiplayerGoal::kWonByMission:
        return goal.missionFlags[player] ? D_Won : D_None;
    case SMultiplayerGoal::kLostByMission:
        return goal.missionFlags[player] ? D_Lost : D_None;
    default:
        return D_None;
    }
}

void CMultiplayerGoalManager::EvaluateGoals()
{
    SMultiplayerGoalBlock& block = *m_block;
    for (int i = 0; i < SMultiplayerGoalBlock::kPlayers; ++i)
    {
        SMultiplayerPlayerResult& result = block.players[i];
        // Results are final: once won or lost is set, the player is passed over, so it takes one
        // rank and is announced once.
        if (result.won || result.lost || !IsPresent(i))
            continue;
        // The first goal that holds decides, in the order of the entries. The death rule set by
        // ReadGoals stands in entry 0, so a dead player loses even if its stock would meet a goods
        // goal. Players are taken by index, which settles ties: if 2 and 5 are the first winners
        // in one test, they get ranks 0 and 1.
        for (const SMultiplayerGoal& goal : block.goals)
        {
            const TDecision decision = l_Decide(goal, i);
            if (decision == D_Won)
            {
                result.won = 1;
                result.winRank = TakeRank(block.winCounter);
                BroadcastLogicEvent(LE_MultiplayerGoal, true, i, 1, 0);
            }
            else if (decision == D_Lost)
            {
                result.lost = 1;
                result.loseRank = TakeRank(block.loseCounter);
                BroadcastLogicEvent(LE_MultiplayerGoal, true, i, 0, 1);
                // Picked up by NotifyLostPlayers at the next test, not in this one.
                result.pendingRemoval = 1;
            }
            if (decision != D_None)
                break;
        }
    }
}

bool CMultiplayerGoalManager::IsDecided(int player) const
{
    return IsPlayer(player) && (m_block->players[player].won || m_block->players[player].lost);
}

} // namespace NJ7Logic
