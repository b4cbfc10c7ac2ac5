// The player data of a game: 20 player slots and the game kind, stored whole as chunk 'xgco'.
// A new game reads its players from the map's player lines (player.inc, through the map's ini
// reader): who is present, human or computer, tribe and colour, diplomacy, names, what each
// player may build, employ and produce, and special items. Player 20 stands for nature or nobody
// and has no slot.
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

constexpr int kPlayerSlots = 20;
// The player that stands for nature (wild animals) or nobody.
constexpr int kNaturePlayer = 20;
constexpr int kPlayerTribes = 42;
constexpr int kPlayerJobs = 56;
constexpr int kPlayerGoods = 66;
constexpr int kPlayerHouses = 55;
constexpr int kPlayerVehicles = 7;
constexpr int kSpecialItemSlots = 100;
constexpr int kTribeNameSize = 50;

enum TPlayerType : int32_t
{
    PT_None = 0,
    PT_Human = 1,
    PT_Computer = 2
};

enum TRelation : int32_t
{
    REL_None = 0,
    REL_Friend = 1,
    REL_Neutral = 2,
    REL_Enemy = 3,
    REL_Self = 4
};

struct SSpecialItem
{
    int32_t item; // 0: a free slot
    int32_t value;
};

struct SPlayerData
{
    static constexpr int kSize = 19072;

    uint8_t present;
    uint8_t spare1[3];
    int32_t type; // TPlayerType
    uint8_t died;
    uint8_t spare9[3];
    int32_t tribe;
    int32_t colour;
    int32_t setupValue;
    uint8_t allowedJobs[kPlayerTribes * kPlayerJobs];
    uint8_t enabledJobs[kPlayerTribes * kPlayerJobs];
    uint8_t allowedGoods[kPlayerTribes * kPlayerGoods];
    uint8_t enabledGoods[kPlayerTribes * kPlayerGoods];
    uint8_t allowedHouses[kPlayerTribes * kPlayerHouses];
    uint8_t enabledHouses[kPlayerTribes * kPlayerHouses];
    uint8_t allowedVehicles[kPlayerTribes * kPlayerVehicles];
    uint8_t spare15186[kPlayerTribes * kPlayerVehicles]; // no rule reads or writes it
    // Indexed tribe x 56 + good, so a tribe's goods 56 to 65 share bytes with the next tribe's
    // goods 0 to 9.
    uint8_t allowedEquipment[kPlayerTribes * kPlayerJobs];
    int32_t relations[kPlayerSlots]; // TRelation towards each player
    uint8_t seen[kPlayerSlots];
    int32_t counter;
    int32_t assessmentScore;
    int32_t killCounters[2];
    uint8_t spare17948[8];
    SSpecialItem specialItems[kSpecialItemSlots];
    uint8_t met[kPlayerSlots];
    uint8_t relationNotChangeable[kPlayerSlots];
    uint8_t relationHidden[kPlayerSlots];
    uint8_t relationDetailsHidden[kPlayerSlots];
    uint8_t noFirstSeenMessage[kPlayerSlots];
    uint8_t neverDies;
    uint8_t spare18857[3];
    char tribeName[kTribeNameSize];
    uint8_t spare18910[2];
    char shortTribeName[kTribeNameSize];
    uint8_t spare18962[2];
    int32_t births;
    int32_t humansLost;
    int32_t soldiersLost;
    int32_t pathComputations;
    int32_t searchCounters[3];
    int32_t goodsTraded[kPlayerSlots];

    uint8_t& AllowedJob(int tribe, int job) { return allowedJobs[tribe * kPlayerJobs + job]; }
    uint8_t& EnabledJob(int tribe, int job) { return enabledJobs[tribe * kPlayerJobs + job]; }
    uint8_t& AllowedGood(int tribe, int good) { return allowedGoods[tribe * kPlayerGoods + good]; }
    uint8_t& EnabledGood(int tribe, int good) { return enabledGoods[tribe * kPlayerGoods + good]; }
    uint8_t& AllowedHouse(int tribe, int house) { return allowedHouses[tribe * kPlayerHouses + house]; }
    uint8_t& EnabledHouse(int tribe, int house) { return enabledHouses[tribe * kPlayerHouses + house]; }
    uint8_t& AllowedVehicle(int tribe, int vehicle) { return allowedVehicles[tribe * kPlayerVehicles + vehicle]; }
    // Null where the shared indexing would leave the field (goods 56 to 65 of tribe 41).
    uint8_t* AllowedEquipment(int tribe, int good)
    {
        size_t index = size_t(tribe) * kPlayerJobs + size_t(good);
        return index < sizeof(allowedEquipment) ? &allowedEquipment[index] : nullptr;
    }
};
static_assert(sizeof(SPlayerData) == SPlayerData::kSize);
static_assert(offsetof(SPlayerData, type) == 4 && offsetof(SPlayerData, died) == 8);
static_assert(offsetof(SPlayerData, tribe) == 12 && offsetof(SPlayerData, colour) == 16);
static_assert(offsetof(SPlayerData, setupValue) == 20 && offsetof(SPlayerData, allowedJobs) == 24);
static_assert(offsetof(SPlayerData, enabledJobs) == 2376 && offsetof(SPlayerData, allowedGoods) == 4728);
static_assert(offsetof(SPlayerData, enabledGoods) == 7500 && offsetof(SPlayerData, allowedHouses) == 10272);
static_assert(offsetof(SPlayerData, enabledHouses) == 12582 && offsetof(SPlayerData, allowedVehicles) == 14892);
static_assert(offsetof(SPlayerData, allowedEquipment) == 15480 && offsetof(SPlayerData, relations) == 17832);
static_assert(offsetof(SPlayerData, seen) == 17912 && offsetof(SPlayerData, counter) == 17932);
static_assert(offsetof(SPlayerData, assessmentScore) == 17936 && offsetof(SPlayerData, killCounters) == 17940);
static_assert(offsetof(SPlayerData, specialItems) == 17956 && offsetof(SPlayerData, met) == 18756);
static_assert(offsetof(SPlayerData, relationNotChangeable) == 18776);
static_assert(offsetof(SPlayerData, relationHidden) == 18796);
static_assert(offsetof(SPlayerData, relationDetailsHidden) == 18816);
static_assert(offsetof(SPlayerData, noFirstSeenMessage) == 18836 && offsetof(SPlayerData, neverDies) == 18856);
static_assert(offsetof(SPlayerData, tribeName) == 18860 && offsetof(SPlayerData, shortTribeName) == 18912);
static_assert(offsetof(SPlayerData, births) == 18964 && offsetof(SPlayerData, humansLost) == 18968);
static_assert(offsetof(SPlayerData, soldiersLost) == 18972 && offsetof(SPlayerData, pathComputations) == 18976);
static_assert(offsetof(SPlayerData, searchCounters) == 18980 && offsetof(SPlayerData, goodsTraded) == 18992);

struct SPlayerDataBlock
{
    SPlayerData players[kPlayerSlots];
    int32_t gameKind;
};
static_assert(sizeof(SPlayerDataBlock) == 381444);
static_assert(offsetof(SPlayerDataBlock, gameKind) == 381440);

class CPlayerDataManager : public TStoredBlockManager<CPlayerDataManager, SPlayerDataBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xgco");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr THandedRecords kHandedBlock = THandedRecords::PlayerBlock;
    // Path computations a player may reserve in one block's life.
    static constexpr int kPathComputationLimit = 2;

    // Reads the map's player lines (none: player 0 alone, human, tribe 1, colour 0); a pending
    // start request overrides types and colours, and the game kind comes from it, else from a
    // stored-map switch (which is taken over and cleared).
    explicit CPlayerDataManager(Grundbau::CIniFileReader* mapIni);
    // Load constructor: version 1 reads the block; any other version leaves every player absent.
    explicit CPlayerDataManager(CChunkStream& stream);
    ~CPlayerDataManager();

    static bool IsValidBlock(const SPlayerDataBlock&) { return true; }

    // Null for players outside 0 .. 19.
    SPlayerData* GetPlayer(int player);
    bool IsPresent(int player) const;

    // The relation of a towards b; 0 when either is not a present player.
    int GetDiplomacy(int a, int b) const;
    // False when either is not a present player; a change is announced (event 26).
    bool SetDiplomacy(int a, int b, int relation);
    // The first free slot takes the item; false when the player is absent or every slot is used.
    bool AddSpecialItem(int player, int item, int value, int extra = 0);
    // Clears the first slot holding exactly the item and value.
    bool RemoveSpecialItem(int player, int item, int value);
    // Enables a house type for a tribe, with the goods that come with some of them.
    static void AllowHouseForTribe(SPlayerData& player, int tribe, int house);
    // Adds the tribe types' allow lists to every present player and enables what its own tribe
    // can have from the start.
    void ApplyTribeRules();
    // Players -1 and 20 always may; others at most kPathComputationLimit times.
    bool TryReservePathComputation(int player);
    // The static object reader asks it; no player is skipped.
    bool IsPlayerSkipped(int player) const { return (void)player, false; }
    // Removes the player's objects when 'everything' is set.
    void RemovePlayerObjects(int player, int ignored, bool everything);

    static bool OnPlayersMet(int event, int user, int a, int b, int c);

    // A game kind for the next game's player data, taken over and cleared when it is created.
    static inline int32_t s_gameKindOverride = 0;
    static inline bool s_hasGameKindOverride = false;

private:
    void l_ReadPlayerLines(Grundbau::CIniFileReader& ini);
    void l_ReadPlayerMisc(Grundbau::CIniFileReader& ini);
    void l_ReadAllowedThings(Grundbau::CIniFileReader& ini);
    void l_ReadSpecialItems(Grundbau::CIniFileReader& ini);
    void l_ApplyStartRequest();
    void l_SubscribePlayersMet(bool on);

    bool m_subscribed = false;
};

// The removal of every object of a player (houses, humans, vehicles, guides; animals go to
// nature), registered by the code that owns the objects; without it nothing is removed.
using TPlayerObjectRemover = void (*)(int player);
void SetPlayerObjectRemover(TPlayerObjectRemover remover);
void RemoveObjectsOfPlayer(int player, int ignored, bool everything);

} // namespace NJ7Logic
