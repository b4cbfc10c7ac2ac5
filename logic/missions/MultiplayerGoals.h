// The multiplayer goals of a game: one block of per-player results and up to 20 goals, stored
// whole as chunk 'xmsg'. What is kept here is the stored block; reading the goals from the map
// and testing them come with the goals' own code.
#pragma once

#include "base/core/Bytes.h"
#include "logic/store/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct SMultiplayerGoal
{
    static constexpr int kMaxGoodPairs = 8;
    enum : int32_t
    {
        kEmpty = 0,
        kLostWhenDied = 1,
        kWonByGoods = 2,
        kWonByInhabitants = 3,
        kWonByMission = 4,
        kLostByMission = 5
    };

    int32_t kind;
    int32_t pairCount; // kind 2: good pairs in use
    uint8_t data[64];
};
static_assert(sizeof(SMultiplayerGoal) == 72);

struct SMultiplayerGoalBlock
{
    static constexpr int kMaxGoals = 20;

    uint8_t enabled;
    uint8_t spare1[3];
    uint8_t playerResults[20][20];
    int32_t winCounter;
    int32_t loseCounter;
    int32_t goalCount;
    SMultiplayerGoal goals[kMaxGoals];
};
static_assert(sizeof(SMultiplayerGoalBlock) == 1856);
static_assert(offsetof(SMultiplayerGoalBlock, winCounter) == 404 && offsetof(SMultiplayerGoalBlock, goalCount) == 412);
static_assert(offsetof(SMultiplayerGoalBlock, goals) == 416);

class CMultiplayerGoalManager : public TStoredBlockManager<CMultiplayerGoalManager, SMultiplayerGoalBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xmsg");
    static constexpr uint32_t kChunkVersion = 1;

    CMultiplayerGoalManager();
    // Load constructor: version 1 reads the block and takes part in the game ticks; the goals of
    // any other version are dropped and never tested.
    explicit CMultiplayerGoalManager(CChunkStream& stream);

    static bool IsValidBlock(const SMultiplayerGoalBlock& block);

private:
    CHeldSubscription m_tick;
};

} // namespace NJ7Logic
