// The multiplayer goals of a game. On a map of map type 4 the goals of the map's section
// "misc_multiplayer_goals" decide the end of the game for each player: a player wins when one
// of the winning goals holds for it and loses when one of the losing goals holds (every such map
// loses a player that has died). Every 120 game ticks the goals are tested for each present
// player that is still undecided; each decision is announced (event 48), and at the next test
// a loser's objects are removed. The whole state is one block, stored raw as chunk 'xmsg'.
#pragma once

#include "base/core/Bytes.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

struct SMultiplayerGoodPair
{
    int32_t good;
    int32_t amount;
};

struct SMultiplayerGoal
{
    static constexpr int kMaxGoodPairs = 8;
    static constexpr int kPlayers = 20;
    enum : int32_t
    {
        kEmpty = 0,
        kLostWhenDied = 1,
        kWonByGoods = 2,
        kWonByInhabitants = 3,
        kWonByMission = 4,
        kLostByMission = 5
    };

    struct SGoods
    {
        int32_t pairCount; // 0..8
        SMultiplayerGoodPair pairs[kMaxGoodPairs];
    };
    struct SInhabitants
    {
        int32_t amount; // compared unsigned
        uint8_t soldiersOnly;
        uint8_t spare5[63];
    };

    int32_t kind;
    // By kind: 2 goods, 3 inhabitants, 4 and 5 one flag per player that mission results set.
    union
    {
        SGoods goods;
        SInhabitants inhabitants;
        uint8_t missionFlags[kPlayers];
    };
};
static_assert(sizeof(SMultiplayerGoal) == 72);
static_assert(offsetof(SMultiplayerGoal, goods) == 4 && offsetof(SMultiplayerGoal, inhabitants) == 4);
static_assert(offsetof(SMultiplayerGoal, missionFlags) == 4);
static_assert(offsetof(SMultiplayerGoal::SGoods, pairs) == 4);
static_assert(offsetof(SMultiplayerGoal::SInhabitants, soldiersOnly) == 4);

struct SMultiplayerPlayerResult
{
    uint8_t won;
    uint8_t spare1[3];
    int32_t winRank; // the win counter when it won: 0 for the first winner
    uint8_t lost;
    uint8_t spare9[3];
    int32_t loseRank;
    uint8_t pendingRemoval; // lost; its objects go at the next test
    uint8_t spare17[3];
};
static_assert(sizeof(SMultiplayerPlayerResult) == 20);
static_assert(offsetof(SMultiplayerPlayerResult, winRank) == 4 && offsetof(SMultiplayerPlayerResult, lost) == 8);
static_assert(offsetof(SMultiplayerPlayerResult, loseRank) == 12);
static_assert(offsetof(SMultiplayerPlayerResult, pendingRemoval) == 16);

struct SMultiplayerGoalBlock
{
    static constexpr int kMaxGoals = 20;
    static constexpr int kPlayers = 20;

    uint8_t enabled; // the map is of map type 4
    uint8_t spare1[3];
    SMultiplayerPlayerResult players[kPlayers];
    int32_t winCounter;
    int32_t loseCounter;
    int32_t goalCount; // 0..20
    SMultiplayerGoal goals[kMaxGoals];
};
static_assert(sizeof(SMultiplayerGoalBlock) == 1856);
static_assert(offsetof(SMultiplayerGoalBlock, players) == 4 && offsetof(SMultiplayerGoalBlock, winCounter) == 404);
static_assert(offsetof(SMultiplayerGoalBlock, loseCounter) == 408 && offsetof(SMultiplayerGoalBlock, goalCount) == 412);
static_assert(offsetof(SMultiplayerGoalBlock, goals) == 416);

class CMultiplayerGoalManager : public TStoredBlockManager<CMultiplayerGoalManager, SMultiplayerGoalBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xmsg");
    static constexpr uint32_t kChunkVersion = 1;
    // The multiplayer map type of misc.inc's "maptype".
    static constexpr int kMultiplayerMapType = 4;
    // Game ticks from one test to the next (ten seconds).
    static constexpr int kTestInterval = 120;
    // The game command that removes every object of a player.
    static constexpr uint8_t kRemoveObjectsCommand = 137;

    CMultiplayerGoalManager();
    // Load constructor: version 1 reads the block and takes part in the game ticks; the goals of
    // any other version are dropped and never tested.
    explicit CMultiplayerGoalManager(CChunkStream& stream);

    static bool IsValidBlock(const SMultiplayerGoalBlock& block);

    // Reads the goals of the map after its other sections; nothing on maps of another map type.
    // Lines beyond the 20 goals and pairs beyond the 8 of a goal are skipped with a warning.
    // Always false (the loader ignores the result).
    bool ReadGoals(Grundbau::CIniFileReader& ini);
    // The map loader's entry: the current manager reads the map's goals.
    static void ReadGoalsOfMap(Grundbau::CIniFileReader& ini);

    // Mission results: the player's flag in every goal of kind 4, respectively 5; players outside
    // 0..19 change nothing.
    void PlayerWonByMission(int player);
    void PlayerLostByMission(int player);

    // Every 120th tick of event 1: first the losers of the last test lose their objects, then
    // the goals are tested. Always true.
    static bool OnLogicTick(int event, int user, int tick, int b, int c);
    void NotifyLostPlayers();
    void EvaluateGoals();

    // The player has won or lost; false for players outside 0..19.
    bool IsDecided(int player) const;

private:
    enum TDecision
    {
        D_None,
        D_Won,
        D_Lost
    };
    TDecision l_Decide(const SMultiplayerGoal& goal, int player) const;
    void l_SetMissionFlags(int kind, int player);

    CHeldSubscription m_tick;
};

} // namespace NJ7Logic
