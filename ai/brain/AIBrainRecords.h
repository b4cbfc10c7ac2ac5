// The stored state of a computer player's brain: one record of 43544 bytes whose top-level
// offsets the save game fixes (districts, economy, military module, roles, goods sharing,
// diplomacy watch), followed by the saved 24-byte head of the guide builder. Plain fixed-width
// fields with every padding byte named; AIBrainImage writes and reads them field by field.
#pragma once

#include "ai/military/AIMilitaryRecords.h"
#include "ai/records/AIRecords.h"

#include <cstddef>
#include <cstdint>

namespace NJ7AI
{

constexpr int kAIDistricts = 8;
constexpr int kAIGoodTypes = 66;
constexpr int kAIResourceKinds = 20;
constexpr int kAILandscapeTypes = 88;
constexpr int kAILogicHouseTypes = 55;
constexpr int kAIConsumersPerHouse = 5;
constexpr int kAIShareKeys = 8;
constexpr int kAIBrainSwitches = 21;
constexpr int kAIDiplomacyPlayers = 20;

enum TAIDistrictKind : int32_t
{
    ADK_Expansion = 0,
    ADK_Resource = 1,
    ADK_Main = 3
};

struct SAIDistrictGood
{
    uint8_t listed;
    uint8_t pad1[3];
    int32_t productionCount;
    uint8_t base;
    uint8_t blocked;
    uint8_t served;
    uint8_t pad11;
    uint32_t requestCount;
    uint32_t producerCount;
    int32_t workerIndex, workerSerial;
    int32_t houseIndex, houseSerial;
    uint8_t spare36[4];
};
static_assert(sizeof(SAIDistrictGood) == 40);
static_assert(offsetof(SAIDistrictGood, productionCount) == 4 && offsetof(SAIDistrictGood, base) == 8);
static_assert(offsetof(SAIDistrictGood, blocked) == 9 && offsetof(SAIDistrictGood, served) == 10);
static_assert(offsetof(SAIDistrictGood, requestCount) == 12 && offsetof(SAIDistrictGood, producerCount) == 16);
static_assert(offsetof(SAIDistrictGood, workerIndex) == 20 && offsetof(SAIDistrictGood, houseIndex) == 28);
static_assert(offsetof(SAIDistrictGood, spare36) == 36);

// A house the building planner keeps: where it stands and which house it is.
struct SAIPlannedHouse
{
    SAINode node;
    int32_t house, serial;
};
static_assert(sizeof(SAIPlannedHouse) == 12);

constexpr int kAIPlannerSwitches = 55; // one per logic house type
constexpr int kAIMainHouses = 10;
constexpr int kAITowerNodes = 100;
constexpr int kAIPlannerTowerNodes = 55; // the first tower nodes; the rest follow the build records

// What the district's building planner found in its last scan and which house types it may
// still try.
struct SAIDistrictPlanner
{
    uint8_t allowed[kAIPlannerSwitches];
    uint8_t pad55;
    int32_t houseCount; // of the last scan that counted
    uint8_t empty;
    uint8_t hasDwelling;
    uint8_t mainBeingBuilt;
    uint8_t pad63;
    int32_t mainCount;
    SAIPlannedHouse mainHouses[kAIMainHouses];
    int32_t towerCount;
    SAINode towers[kAIPlannerTowerNodes];
};
static_assert(sizeof(SAIDistrictPlanner) == 412);

// The last building site the district placed and the house it upgrades.
struct SAIDistrictBuild
{
    uint8_t constructing;
    uint8_t pad1[3];
    int32_t house, serial;
    uint8_t upgrading;
    uint8_t pad13[3];
    int32_t targetSize;
    int32_t upgradeHouse, upgradeSerial;
    int32_t towerCursor; // -1 none
    SAINode moreTowers[kAITowerNodes - kAIPlannerTowerNodes];
    uint8_t spare212[12];
};
static_assert(sizeof(SAIDistrictBuild) == 224);

struct SAIDistrict
{
    uint8_t used;
    uint8_t pad1[3];
    int32_t key;
    int32_t player;
    SAINode centre;
    int32_t radius;
    int32_t barracksHouse, barracksSerial; // -1 none
    SAIDistrictPlanner planner;
    SAIDistrictGood goods[kAIGoodTypes];
    SAIDistrictBuild build;
    int32_t kind; // TAIDistrictKind
    int32_t value;

    // Tower node i (0 .. 99) of the planner's list.
    SAINode& Tower(int i)
    {
        return i < kAIPlannerTowerNodes ? planner.towers[i] : build.moreTowers[i - kAIPlannerTowerNodes];
    }
};
static_assert(sizeof(SAIDistrict) == 3312);
static_assert(offsetof(SAIDistrict, centre) == 12 && offsetof(SAIDistrict, radius) == 16);
static_assert(offsetof(SAIDistrict, goods) == 440 && offsetof(SAIDistrict, build) == 3080);
static_assert(offsetof(SAIDistrict, kind) == 3304 && offsetof(SAIDistrict, value) == 3308);

struct SAIDistrictRequest
{
    int32_t kind; // 0 expansion, 1 resource
    int32_t good;
    uint8_t pending;
    uint8_t confirmed;
    uint8_t pad10[2];
    SAINode site;
};
static_assert(sizeof(SAIDistrictRequest) == 16);

struct SAIDistrictManager
{
    int32_t count;
    int32_t nextKey;
    SAIDistrict districts[kAIDistricts];
    SAIDistrictRequest request;
};
static_assert(sizeof(SAIDistrictManager) == 26520);

struct SAIResourceKind
{
    SAINode field; // x = -100 when no field was found
    uint8_t picked;
    uint8_t hasField;
    uint8_t pad6[2];
    int32_t good;
    int32_t minimum;
    int32_t exemptLandscape;
};
static_assert(sizeof(SAIResourceKind) == 20);

struct SAIGoodSource
{
    int32_t way; // 0 none, 1 collected, 4 produced
    int32_t job;
    int32_t houseType;
    uint8_t terrainTest;
    uint8_t pad13[3];
};
static_assert(sizeof(SAIGoodSource) == 16);

struct SAIConsumers
{
    int32_t count;
    int32_t types[kAIConsumersPerHouse];
};
static_assert(sizeof(SAIConsumers) == 24);

struct SAIEconomyImage
{
    int32_t player;
    SAIResourceKind kinds[kAIResourceKinds];
    int32_t kindOfLandscape[kAILandscapeTypes]; // -1 none
    int32_t kindCount;
    int32_t fieldCursor; // -1 after initialisation
    SAIGoodSource sources[kAIGoodTypes];
    int32_t productOfHouse[kAILogicHouseTypes];
    SAIConsumers consumers[kAILogicHouseTypes];
    uint8_t reserved3360[164];
};
static_assert(sizeof(SAIEconomyImage) == 3524);
static_assert(offsetof(SAIEconomyImage, kinds) == 4 && offsetof(SAIEconomyImage, kindOfLandscape) == 404);
static_assert(offsetof(SAIEconomyImage, kindCount) == 756 && offsetof(SAIEconomyImage, fieldCursor) == 760);
static_assert(offsetof(SAIEconomyImage, sources) == 764 && offsetof(SAIEconomyImage, productOfHouse) == 1820);
static_assert(offsetof(SAIEconomyImage, consumers) == 2040 && offsetof(SAIEconomyImage, reserved3360) == 3360);

struct SAIGoodsShare
{
    int32_t key; // -1 none
    uint32_t requesterCount;
    int32_t requesters[kAIShareKeys];
    int32_t owned;
    uint32_t candidateCount;
    int32_t candidates[kAIShareKeys];
};
static_assert(sizeof(SAIGoodsShare) == 80);
static_assert(offsetof(SAIGoodsShare, owned) == 40 && offsetof(SAIGoodsShare, candidates) == 48);

// A designated human of the brain.
struct SAIBrainRole
{
    int32_t human; // -1 none
    int32_t serial;
    uint8_t wantsHuman;
    uint8_t pad9[3];
};
static_assert(sizeof(SAIBrainRole) == 12);

struct SAIWantedAnimal
{
    int32_t type;
    int32_t census;
    uint8_t marked;
    uint8_t pad9[3];
};
static_assert(sizeof(SAIWantedAnimal) == 12);

struct SAIAnimalSeeker
{
    SAIBrainRole role;
    SAIWantedAnimal wanted[2];
    SAIObjectRef target;
    int32_t escort; // military request slot, -1 none
    int32_t reserved52;
};
static_assert(sizeof(SAIAnimalSeeker) == 56);

// The saved head of the guide builder; its sector buffer lives outside the record.
struct SAIGuideBuilder
{
    SAIBrainRole role;
    int32_t escort; // military request slot, -1 none
    SAINode site;   // (-1, -1) none
    uint8_t scanDone;
    uint8_t pad21[3];
};
static_assert(sizeof(SAIGuideBuilder) == 24);

struct SAIDiplomacyWatch
{
    int32_t cursor;
    int32_t trespass[kAIDiplomacyPlayers];
};
static_assert(sizeof(SAIDiplomacyWatch) == 84);

struct SAIBrainImage
{
    int32_t player;
    uint8_t enabled;
    uint8_t switches[kAIBrainSwitches]; // bytes 5..25, read by no rule
    uint8_t firstTurnPending;
    uint8_t reserved27;
    SAIDistrictManager districts;
    SAIEconomyImage economy;
    SAIMilitaryImage military;
    uint8_t reserved38112[4];
    int32_t roadHouse; // -1 none
    SAIAnimalSeeker seeker;
    SAIGoodsShare shares[kAIGoodTypes];
    int32_t equipCursor;
    SAIDiplomacyWatch diplomacy;
    SAIGuideBuilder guide;
};
constexpr int kAIBrainRecordSize = 43544;
constexpr int kAIBrainStoredSize = kAIBrainRecordSize + int(sizeof(SAIGuideBuilder));
static_assert(sizeof(SAIBrainImage) == kAIBrainStoredSize);
static_assert(offsetof(SAIBrainImage, enabled) == 4 && offsetof(SAIBrainImage, switches) == 5);
static_assert(offsetof(SAIBrainImage, firstTurnPending) == 26 && offsetof(SAIBrainImage, districts) == 28);
static_assert(offsetof(SAIBrainImage, economy) == 26548 && offsetof(SAIBrainImage, military) == 30072);
static_assert(offsetof(SAIBrainImage, reserved38112) == 38112 && offsetof(SAIBrainImage, roadHouse) == 38116);
static_assert(offsetof(SAIBrainImage, seeker) == 38120 && offsetof(SAIBrainImage, shares) == 38176);
static_assert(offsetof(SAIBrainImage, equipCursor) == 43456 && offsetof(SAIBrainImage, diplomacy) == 43460);
static_assert(offsetof(SAIBrainImage, guide) == kAIBrainRecordSize);

// Writes the record and the guide builder's head.
void WriteAIBrainImage(const SAIBrainImage& image, uint8_t (&bytes)[kAIBrainStoredSize]);
void ReadAIBrainImage(const uint8_t (&bytes)[kAIBrainStoredSize], SAIBrainImage& image);
// Whether every flag, count, kind and index of the image lies in its range (the player index
// must be the slot's).
bool IsAIBrainImageValid(const SAIBrainImage& image, int player);

} // namespace NJ7AI
