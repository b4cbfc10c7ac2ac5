// The stored records of a scripted computer player. The save game keeps the player's state as
// one flat image of 45160 bytes, so every record here is a file format: plain fixed-width
// fields at fixed offsets, every padding byte named, nodes as two 16-bit values (packed nodes
// as one 32-bit value, x low), cross references as pool indices with serials or slot indices.
// AIImageStream writes and reads them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

namespace NJ7AI
{

constexpr int kAIConditionSlots = 100;
constexpr int kAITaskSlots = 50;
constexpr int kAIOperations = 50;
constexpr int kAITasksPerOperation = 10;
constexpr int kAIJobOrders = 20;
constexpr int kAIHouseOrders = 100;
constexpr int kAIWallNodes = 1000;
constexpr int kAIGates = 50;
constexpr int kAIVehicles = 30;
constexpr int kAISoldiers = 200;
constexpr int kAIWeaponClasses = 8;
constexpr int kAIConditionIds = 10;

// Condition ids that name no slot.
constexpr int kConditionAlwaysTrue = 100000;
constexpr int kConditionNeverTrue = 100001;
constexpr int kConditionNeverTrueToo = 999999;

enum TAIConditionKind : int32_t
{
    ACK_Free = 0,
    ACK_True = 1,
    ACK_OnTime = 2,
    ACK_OnConditions = 3,
    ACK_OnConditionChangeDelayed = 4,
    ACK_OnDiplomacyChange = 5,
    ACK_OnCreatureInRange = 6,
    ACK_OnHouseInRange = 7,
    ACK_OnPlayerSeen = 8,
    ACK_OnPlayerDead = 9,
    ACK_OnNumberOfSoldiers = 10,
    ACK_OnExternal = 11,
    ACK_OnTimer = 12,
    ACK_Invalid = 13
};

enum TAITaskKind : int32_t
{
    ATK_Free = 0,
    ATK_Defend = 1,
    ATK_Attack = 2,
    ATK_BuildHouse = 3,
    ATK_ChangeDiplomacy = 4,
    ATK_CreateCreatures = 5,
    ATK_SelfDestroyPlayer = 6,
    ATK_Kind7 = 7,
    ATK_Kind8 = 8
};

// Operators of OnConditions.
enum TAIConditionOperator : int32_t
{
    ACO_All = 1,
    ACO_Any = 2,
    ACO_Not = 3,
    ACO_ExclusiveOr = 4
};

// A node as two 16-bit values (x, y).
struct SAINode
{
    int16_t x, y;
};
static_assert(sizeof(SAINode) == 4);

inline int32_t PackNode(int x, int y) { return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16)); }
inline int PackedX(int32_t packed) { return int16_t(uint32_t(packed) & 0xFFFF); }
inline int PackedY(int32_t packed) { return int16_t(uint32_t(packed) >> 16); }

struct SAICondition
{
    uint8_t state; // 0 false, 1 true
    uint8_t pad1[3];
    int32_t trueTick;  // of the last change to true, -1 never
    int32_t falseTick; // of the last change to false, -1 never
    int32_t kind;      // TAIConditionKind
    uint8_t latch;
    uint8_t pad17[3];
    int32_t creationTick;
    // The kind's parameters as 32-bit words from offset 24; the narrow fields sit in the low
    // bytes of their word (the layout below, little-endian in the file).
    int32_t params[12];

    // OnTime: +24 tick. OnConditions: +24 operator, +28 id count, +32 ids[10].
    // OnConditionChangeDelayed: +24 watched id, +28 when-true byte, +32 delay.
    // OnDiplomacyChange: +24 a, +28 b, +32 relation. OnCreatureInRange: +24 x, +26 y (16-bit),
    // +28 radius, +32 player, +36 enemies only byte, +37 soldiers only byte. OnHouseInRange: +24
    // x, +26 y, +28 radius, +32 player, +36 enemies only byte, +40 logic house type, +44 finished
    // only byte. OnPlayerSeen: +24 a, +28 b. OnPlayerDead: +24 player. OnNumberOfSoldiers: +24
    // count, +28 player. OnExternal: +24 state byte. OnTimer: +24 first delay, +28 on, +32 off.
    int32_t& Param(int offset) { return params[(offset - 24) / 4]; }
    int32_t Param(int offset) const { return params[(offset - 24) / 4]; }
    uint8_t ParamByte(int offset) const { return uint8_t(uint32_t(Param(offset & ~3)) >> (8 * (offset & 3))); }
    void SetParamByte(int offset, int value)
    {
        const int shift = 8 * (offset & 3);
        uint32_t& word = reinterpret_cast<uint32_t&>(Param(offset & ~3));
        word = (word & ~(0xFFu << shift)) | (uint32_t(uint8_t(value)) << shift);
    }
    int ParamX() const { return PackedX(Param(24)); }
    int ParamY() const { return PackedY(Param(24)); }
    void SetParamNode(int x, int y) { Param(24) = PackNode(x, y); }

    // A fresh record: all zero, both change ticks -1, kind, latch and creation tick; an
    // OnConditions record has no ids yet (all -1).
    static SAICondition Make(int kind, bool latch, int tick);
    // No change when the state is the same or the condition is true and latched; else the
    // state and the tick of the change. True when it changed.
    bool SetState(bool newState, int tick);
};
static_assert(sizeof(SAICondition) == 72);
static_assert(offsetof(SAICondition, trueTick) == 4 && offsetof(SAICondition, falseTick) == 8);
static_assert(offsetof(SAICondition, kind) == 12 && offsetof(SAICondition, latch) == 16);
static_assert(offsetof(SAICondition, creationTick) == 20 && offsetof(SAICondition, params) == 24);

struct SAITask
{
    uint8_t done;
    uint8_t pad1[3];
    int32_t weight;
    int32_t kind;   // TAITaskKind
    int32_t node;   // packed; ChangeDiplomacy: the relation
    int32_t first;  // radius, house graphics, other player, tribe
    int32_t second; // minimum soldiers, house size, job
    int32_t third;  // maximum soldiers (0 none), house data value, creature count
    int32_t rally;  // packed rally node (Attack); once byte (CreateCreatures)
    int32_t value;  // military mode (Attack), creation argument (CreateCreatures)
    int32_t reserved36;
    int32_t priority;
    int32_t conditionId;
    int32_t creationTick;
    uint8_t substituteInUse;
    uint8_t pad53[3];
    int32_t substituteKind; // 1 attack target, 2 rally node, 3 defend node
    int32_t humanNode;      // packed: where the failing human stood
    int32_t replacedNode;   // packed: the node before the substitute
};
static_assert(sizeof(SAITask) == 68);
static_assert(offsetof(SAITask, weight) == 4 && offsetof(SAITask, kind) == 8 && offsetof(SAITask, node) == 12);
static_assert(offsetof(SAITask, first) == 16 && offsetof(SAITask, second) == 20 && offsetof(SAITask, third) == 24);
static_assert(offsetof(SAITask, rally) == 28 && offsetof(SAITask, value) == 32 && offsetof(SAITask, priority) == 40);
static_assert(offsetof(SAITask, conditionId) == 44 && offsetof(SAITask, creationTick) == 48);
static_assert(offsetof(SAITask, substituteInUse) == 52 && offsetof(SAITask, substituteKind) == 56);
static_assert(offsetof(SAITask, humanNode) == 60 && offsetof(SAITask, replacedNode) == 64);

// An operation: defend or attack tasks grouped.
struct SAITaskGroup
{
    int32_t kind; // 1 Defend, 2 Attack
    int32_t weight;
    double share; // percent
    int32_t taskCount;
    int32_t taskSlots[kAITasksPerOperation]; // task slot indices
    int32_t minimum;
    int32_t maximum;
    int32_t radius;
    int32_t state; // Attack: 2 attack, 1 gather; Defend: 0
    int32_t gatherRadius;
    int32_t rally; // packed
    int32_t reserved84;
};
static_assert(sizeof(SAITaskGroup) == 88);
static_assert(offsetof(SAITaskGroup, share) == 8 && offsetof(SAITaskGroup, taskCount) == 16);
static_assert(offsetof(SAITaskGroup, taskSlots) == 20 && offsetof(SAITaskGroup, minimum) == 60);
static_assert(offsetof(SAITaskGroup, state) == 72 && offsetof(SAITaskGroup, rally) == 80);

struct SAIJobOrder
{
    int32_t kind;   // 0 free, 1 worker, 2 builder, 3 road builder, 4 wall builder, 5 resident
    int32_t target; // house index (1, 2, 5) or packed node (3)
    int32_t houseSerial;
    int32_t human;
    int32_t humanSerial;
    int32_t job;
};
static_assert(sizeof(SAIJobOrder) == 24);

struct SAIHouseOrder
{
    int32_t graphics;
    int32_t node; // packed
    int32_t size;
    int32_t data;
};
static_assert(sizeof(SAIHouseOrder) == 16);

struct SAISoldierEntry
{
    int32_t human;
    int32_t serial;
    int32_t weapon;
    int32_t armour;
    uint8_t isDefault;
    uint8_t pad17[3];
    int32_t assignment[8]; // a copy of a task's bytes 8..39; kind 0 none
    int32_t state;         // 1 ready, 2 walking, 14 attacking, 16 re-equipping
    int32_t operation;     // -1 none
    int32_t walkTarget;    // packed
    int32_t walkTolerance;
    uint8_t chasing;
    uint8_t pad69[3];
    int32_t targetKind; // 1 human, 2 vehicle, 3 animal, 4 house
    int32_t targetIndex;
    int32_t targetSerial;
};
static_assert(sizeof(SAISoldierEntry) == 84);
static_assert(offsetof(SAISoldierEntry, isDefault) == 16 && offsetof(SAISoldierEntry, assignment) == 20);
static_assert(offsetof(SAISoldierEntry, state) == 52 && offsetof(SAISoldierEntry, operation) == 56);
static_assert(offsetof(SAISoldierEntry, walkTarget) == 60 && offsetof(SAISoldierEntry, chasing) == 68);
static_assert(offsetof(SAISoldierEntry, targetKind) == 72);

struct SAIVehicleEntry
{
    int32_t vehicle;
    int32_t serial;
    int32_t state; // -1 after registration
    int32_t hasTarget;
    int32_t targetKind; // 1 human, 2 vehicle, 4 house
    int32_t targetIndex;
    int32_t targetSerial;
};
static_assert(sizeof(SAIVehicleEntry) == 28);

struct SAIWallNode
{
    uint8_t needsWork;
    uint8_t reserved;
    SAINode node;
};
static_assert(sizeof(SAIWallNode) == 6);

struct SAIGate
{
    uint8_t needsWork;
    uint8_t reserved1;
    SAINode node;
    uint8_t open;
    uint8_t reserved7;
};
static_assert(sizeof(SAIGate) == 8);

struct SAICandidate
{
    int32_t entry; // soldier entry index
    int32_t cost;
};

// The whole state of a scripted computer player.
struct SAIPlayerImage
{
    int32_t player;
    uint8_t enabled;
    uint8_t firstTurnPending;
    uint8_t tasksChanged;
    uint8_t reserved7;
    int32_t highestCondition;
    SAICondition conditions[kAIConditionSlots];
    int32_t highestTask;
    SAITask tasks[kAITaskSlots];
    int32_t activeCount;
    int32_t activeSlots[kAITaskSlots];
    int32_t reserved10820;
    int32_t operationCount;
    int32_t reserved10828;
    SAITaskGroup operations[kAIOperations];
    SAIJobOrder jobOrders[kAIJobOrders];
    int32_t houseCount;
    SAIHouseOrder houses[kAIHouseOrders];
    uint8_t wallsNeedWork;
    uint8_t reserved17317[3];
    int32_t wallCount;
    SAIWallNode walls[kAIWallNodes];
    uint8_t gatesNeedWork;
    uint8_t reserved23325[3];
    int32_t gateCount;
    SAIGate gates[kAIGates];
    int32_t vehicleCount;
    SAIVehicleEntry vehicles[kAIVehicles];
    uint8_t reserved24576[360];
    int32_t soldierCount;
    SAISoldierEntry soldiers[kAISoldiers];
    int32_t soldiersPerWeaponClass[kAIWeaponClasses];
    uint8_t defaultSet;
    uint8_t reserved41773;
    SAINode defaultNode;
    uint8_t reserved41778[2];
    int32_t defaultRadius;
    uint8_t operationSelected[kAIOperations];
    uint8_t reserved41834[6];
    double operationShares[kAIOperations];
    int32_t operationAllotments[kAIOperations];
    uint8_t operationConsidered[kAIOperations];
    uint8_t operationDone[kAIOperations];
    int32_t candidateCount;
    SAICandidate candidates[kAISoldiers];
    uint8_t soldierAssigned[kAISoldiers];
    int32_t unitLimit;
    int32_t maxUnitLimit;
    int32_t trainingHouse;
    int32_t reserved44356;
    SAINode chaseOrigins[kAISoldiers];
};
constexpr int kAIPlayerImageSize = 45160;
static_assert(sizeof(SAIPlayerImage) == kAIPlayerImageSize);
static_assert(offsetof(SAIPlayerImage, enabled) == 4 && offsetof(SAIPlayerImage, highestCondition) == 8);
static_assert(offsetof(SAIPlayerImage, conditions) == 12 && offsetof(SAIPlayerImage, highestTask) == 7212);
static_assert(offsetof(SAIPlayerImage, tasks) == 7216 && offsetof(SAIPlayerImage, activeCount) == 10616);
static_assert(offsetof(SAIPlayerImage, activeSlots) == 10620 && offsetof(SAIPlayerImage, operationCount) == 10824);
static_assert(offsetof(SAIPlayerImage, operations) == 10832 && offsetof(SAIPlayerImage, jobOrders) == 15232);
static_assert(offsetof(SAIPlayerImage, houseCount) == 15712 && offsetof(SAIPlayerImage, houses) == 15716);
static_assert(offsetof(SAIPlayerImage, wallsNeedWork) == 17316 && offsetof(SAIPlayerImage, wallCount) == 17320);
static_assert(offsetof(SAIPlayerImage, walls) == 17324 && offsetof(SAIPlayerImage, gatesNeedWork) == 23324);
static_assert(offsetof(SAIPlayerImage, gateCount) == 23328 && offsetof(SAIPlayerImage, gates) == 23332);
static_assert(offsetof(SAIPlayerImage, vehicleCount) == 23732 && offsetof(SAIPlayerImage, vehicles) == 23736);
static_assert(offsetof(SAIPlayerImage, reserved24576) == 24576 && offsetof(SAIPlayerImage, soldierCount) == 24936);
static_assert(offsetof(SAIPlayerImage, soldiers) == 24940);
static_assert(offsetof(SAIPlayerImage, soldiersPerWeaponClass) == 41740);
static_assert(offsetof(SAIPlayerImage, defaultSet) == 41772 && offsetof(SAIPlayerImage, defaultNode) == 41774);
static_assert(offsetof(SAIPlayerImage, defaultRadius) == 41780);
static_assert(offsetof(SAIPlayerImage, operationSelected) == 41784);
static_assert(offsetof(SAIPlayerImage, operationShares) == 41840);
static_assert(offsetof(SAIPlayerImage, operationAllotments) == 42240);
static_assert(offsetof(SAIPlayerImage, operationConsidered) == 42440);
static_assert(offsetof(SAIPlayerImage, operationDone) == 42490 && offsetof(SAIPlayerImage, candidateCount) == 42540);
static_assert(offsetof(SAIPlayerImage, candidates) == 42544 && offsetof(SAIPlayerImage, soldierAssigned) == 44144);
static_assert(offsetof(SAIPlayerImage, unitLimit) == 44344 && offsetof(SAIPlayerImage, maxUnitLimit) == 44348);
static_assert(offsetof(SAIPlayerImage, trainingHouse) == 44352 && offsetof(SAIPlayerImage, chaseOrigins) == 44360);

} // namespace NJ7AI
