// The records of the object pools. Save games store every record in use byte for byte, so each
// record is a plain struct of its exact size; the fields named here are the common head that the
// pools and their lists rely on (used flag, own index, serial, and where the list needs them the
// owner, the map moveable and the creation arguments). The bytes behind them belong to each
// object's own code and stay opaque until that code exists.
#pragma once

#include "logic/guides/Guide.h"
#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

// A house of a player.
struct CHouse
{
    static constexpr int kSize = 2016;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    int32_t serial;
    int32_t player;
    int32_t graphicsIndex;
    uint8_t body[kSize - 20];

    // The least the house list needs: the record in use with its index, serial, owner and
    // graphics. The house's own code adds its placement, map marks and members.
    bool Create(int index, int player, int graphicsIndex, int size, const CMapPos& position, bool finished,
                int missionHouseId);
    void Destroy();
};
static_assert(sizeof(CHouse) == CHouse::kSize);
static_assert(offsetof(CHouse, index) == 4 && offsetof(CHouse, serial) == 8);
static_assert(offsetof(CHouse, player) == 12 && offsetof(CHouse, graphicsIndex) == 16);

// A person of a player.
struct CHumanCreature
{
    static constexpr int kSize = 3160;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    int32_t moveable; // its map moveable, -1 none
    int32_t player;
    int32_t tribe;
    int32_t job;
    uint8_t body[kSize - 28];

    // The least the human list needs: the record in use with its index, serial, owner, tribe and
    // job, and its map moveable. Creature behaviour adds the rest of the human.
    bool Create(int index, int player, int tribe, int job, const CMapPos& position, int creationValue,
                int behaviourFlags);
    void Destroy();
};
static_assert(sizeof(CHumanCreature) == CHumanCreature::kSize);
static_assert(offsetof(CHumanCreature, index) == 4 && offsetof(CHumanCreature, serial) == 8);
static_assert(offsetof(CHumanCreature, moveable) == 12 && offsetof(CHumanCreature, player) == 16);
static_assert(offsetof(CHumanCreature, tribe) == 20 && offsetof(CHumanCreature, job) == 24);

// A vehicle (cart, boat, ...) of a player.
struct CVehicleCreature
{
    static constexpr int kSize = 1356;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    uint8_t body1[476 - 12]; // hit points, command queue, anchor, start position
    int32_t moveable;        // its map moveable, -1 none
    int32_t player;
    int32_t tribe;
    int32_t type;
    uint8_t body2[kSize - 492];

    // The least the vehicle list needs: the record in use with its index, serial, owner, tribe
    // and type, and its map moveable. The vehicle's own code adds the rest.
    bool Create(int index, int player, int tribe, int type, const CMapPos& position, int creationValue);
    void Destroy();
};
static_assert(sizeof(CVehicleCreature) == CVehicleCreature::kSize);
static_assert(offsetof(CVehicleCreature, index) == 4 && offsetof(CVehicleCreature, serial) == 8);
static_assert(offsetof(CVehicleCreature, moveable) == 476 && offsetof(CVehicleCreature, player) == 480);
static_assert(offsetof(CVehicleCreature, tribe) == 484 && offsetof(CVehicleCreature, type) == 488);

// An animal, of a player or of nature (player 20).
struct CAnimalCreature
{
    static constexpr int kSize = 152;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    uint32_t serial;
    int32_t moveable; // its map moveable, -1 none
    int32_t player;   // 0..19, 20 nature
    int32_t animalType;
    int32_t job;
    uint8_t body[kSize - 28];

    // The least the animal list needs: the record in use with its index, serial, owner, type and
    // job, and its map moveable. The animal's own code adds the rest.
    bool Create(int index, int player, int animalType, int job, const CMapPos& position, int value1,
                int value2);
    void Destroy();
};
static_assert(sizeof(CAnimalCreature) == CAnimalCreature::kSize);
static_assert(offsetof(CAnimalCreature, index) == 4 && offsetof(CAnimalCreature, serial) == 8);
static_assert(offsetof(CAnimalCreature, moveable) == 12 && offsetof(CAnimalCreature, player) == 16);
static_assert(offsetof(CAnimalCreature, animalType) == 20 && offsetof(CAnimalCreature, job) == 24);

// The guide record lives with the guides.

// Kinds of map moveables.
enum TMapMoveableKind : int
{
    MMK_Human = 1,
    MMK_Animal = 2,
    MMK_Vehicle = 3,
    MMK_Item = 4
};

// The presence on the map of a human, animal, vehicle or moveable item.
struct CMapMoveable
{
    static constexpr int kSize = 88;

    uint8_t used;
    uint8_t spare1[3];
    uint32_t index;
    int32_t kind;
    uint8_t removalMark;
    uint8_t spare13[3];
    uint8_t placed;
    uint8_t spare17;
    CMapPos position;
    uint8_t spare22[2];
    int32_t sectorX, sectorY;
    int32_t facing;
    int32_t nextOnNode;  // -1 last
    int32_t walkRequest; // -1 none
    uint8_t stepping;
    uint8_t spare45[3];
    uint32_t stepDirection;
    int32_t stepValue;
    uint8_t firstHalf;
    uint8_t turnPending;
    uint8_t spare58[2];
    int32_t turnProgress;
    uint32_t targetFacing;
    int32_t speed;
    int32_t stepTime;
    int32_t turnMode;
    uint8_t movementFlag;
    uint8_t spare81[3];
    int32_t objectIndex;

    // In use with its kind, owner and a walk request; false when no walk request is free (the
    // list then deletes the entry).
    bool Create(int index, int kind, int objectIndex);
    // Releases the walk request. Placing on nodes and sectors comes with the moveable's own code.
    void Destroy();
};
static_assert(sizeof(CMapMoveable) == CMapMoveable::kSize);
static_assert(offsetof(CMapMoveable, kind) == 8 && offsetof(CMapMoveable, removalMark) == 12);
static_assert(offsetof(CMapMoveable, placed) == 16 && offsetof(CMapMoveable, position) == 18);
static_assert(offsetof(CMapMoveable, sectorX) == 24 && offsetof(CMapMoveable, facing) == 32);
static_assert(offsetof(CMapMoveable, nextOnNode) == 36 && offsetof(CMapMoveable, walkRequest) == 40);
static_assert(offsetof(CMapMoveable, stepping) == 44 && offsetof(CMapMoveable, stepDirection) == 48);
static_assert(offsetof(CMapMoveable, firstHalf) == 56 && offsetof(CMapMoveable, turnPending) == 57);
static_assert(offsetof(CMapMoveable, turnProgress) == 60 && offsetof(CMapMoveable, targetFacing) == 64);
static_assert(offsetof(CMapMoveable, speed) == 68 && offsetof(CMapMoveable, movementFlag) == 80);
static_assert(offsetof(CMapMoveable, objectIndex) == 84);

// A marker object that creature behaviour places for a human.
struct CMoveableItem
{
    static constexpr int kSize = 24;

    uint8_t used;
    uint8_t spare1[3];
    int32_t index;
    int32_t serial;
    int32_t moveable;
    int32_t kindValue;
    int32_t carrier; // human index, -1 none

    // In use with its serial, kind and carrier and a map moveable; false when no map moveable is
    // free. Placing the moveable on the node comes with the moveable's own code.
    bool Create(int index, int kindValue, const CMapPos& node, int carrier);
    void Destroy();
};
static_assert(sizeof(CMoveableItem) == CMoveableItem::kSize);
static_assert(offsetof(CMoveableItem, serial) == 8 && offsetof(CMoveableItem, moveable) == 12);
static_assert(offsetof(CMoveableItem, kindValue) == 16 && offsetof(CMoveableItem, carrier) == 20);

// A walk of a map moveable, driven by creature behaviour; only the used flag is the logic's.
struct CWalkRequest
{
    static constexpr int kSize = 132;

    uint8_t used;
    uint8_t body[kSize - 1];

    // Zeroes the request and marks it used; creature behaviour adds its start values.
    void Reset();
};
static_assert(sizeof(CWalkRequest) == CWalkRequest::kSize);

// An entry of the session slot pool: stored and restored, never read.
struct SSessionSlotEntry
{
    static constexpr int kSize = 48;

    uint8_t used;
    uint8_t body[kSize - 1];
};
static_assert(sizeof(SSessionSlotEntry) == SSessionSlotEntry::kSize);

} // namespace NJ7Logic
