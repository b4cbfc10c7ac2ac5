// The presence on the map of everything that stands on a node and moves from node to node:
// humans, animals, vehicles and moveable items each own one map moveable. It keeps the node,
// the facing, the link in the node's occupant chain, the walk request that drives its walking
// and the sector, and forwards sector membership to its owner. Every change of node goes
// through remove and place, so that the occupant chains and the sector lists stay exact.
#pragma once

#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

struct CWalkRequest;

// What owns a map moveable (stored in the record).
enum TMapMoveableKind : int32_t
{
    MMK_Human = 1,
    MMK_Animal = 2,
    MMK_Vehicle = 3,
    MMK_Item = 4
};

struct CMapMoveable
{
    static constexpr int kSize = 88;

    uint8_t used;
    uint8_t spare1[3];
    uint32_t index;
    int32_t kind;        // TMapMoveableKind
    uint8_t removalMark; // set by a mission result; nothing reads it
    uint8_t spare13[3];
    uint8_t placed; // linked into its node's chain and its sector
    uint8_t spare17;
    CMapPos position;
    uint8_t spare22[2];
    int32_t sectorX, sectorY; // while placed
    int32_t facing;           // 0..5, 6 and 7 straight up and down; 2 at creation
    int32_t nextOnNode;       // -1 last
    int32_t walkRequest;      // -1 none
    uint8_t stepping;
    uint8_t spare45[3];
    uint32_t stepDirection;
    int32_t stepValue;
    uint8_t firstHalf; // during a step the object still counts as standing on its node
    uint8_t turnPending;
    uint8_t spare58[2];
    int32_t turnProgress;
    uint32_t targetFacing;
    int32_t speed;
    int32_t stepTime;
    int32_t turnMode; // 0: a new facing applies at once
    uint8_t movementFlag;
    uint8_t spare81[3];
    int32_t objectIndex; // the owner in its own list

    // False when in use or when no walk request is free (the list then deletes the entry).
    bool Create(int index, int kind, int objectIndex);
    void Destroy();
    void ReleaseWalkRequest();

    // Removes a placed entry first. False (and not placed) for a node outside the node grid.
    bool PlaceOnNode(const CMapPos& node);
    void RemoveFromNode();
    bool IsPlaced() const { return used && placed; }

    void SetFacing(int direction);
    void SetMovement(int speed, int turnMode, bool flag);
    // The node while stepping with the first half over is the neighbour in the step direction.
    void GetCurrentNode(CMapPos& out) const;
    // False while stepping; else the walk request gets the target. The movement values: the
    // search radius, whether a failed local plan may go through sector waypoints, the fast
    // flag (the object's own speed, not the plan's) and whether it may go through guides.
    bool WalkToNode(const CMapPos& target, const int (&movement)[4]);
    bool WalkToMoveable(int targetMoveable, const int (&movement)[4], int range);
    // Null without one.
    CWalkRequest* GetWalkRequest() const;
    // The owner's serial; -1 for other kinds or an owner that does not name this entry.
    int GetObjectSerial() const;

private:
    void l_LinkIntoNodeChain();
    void l_UnlinkFromNodeChain();
    void l_LinkIntoSector();
    void l_UnlinkFromSector();
};
static_assert(sizeof(CMapMoveable) == CMapMoveable::kSize);
static_assert(offsetof(CMapMoveable, index) == 4 && offsetof(CMapMoveable, kind) == 8);
static_assert(offsetof(CMapMoveable, removalMark) == 12 && offsetof(CMapMoveable, placed) == 16);
static_assert(offsetof(CMapMoveable, position) == 18 && offsetof(CMapMoveable, sectorX) == 24);
static_assert(offsetof(CMapMoveable, sectorY) == 28 && offsetof(CMapMoveable, facing) == 32);
static_assert(offsetof(CMapMoveable, nextOnNode) == 36 && offsetof(CMapMoveable, walkRequest) == 40);
static_assert(offsetof(CMapMoveable, stepping) == 44 && offsetof(CMapMoveable, stepDirection) == 48);
static_assert(offsetof(CMapMoveable, stepValue) == 52 && offsetof(CMapMoveable, firstHalf) == 56);
static_assert(offsetof(CMapMoveable, turnPending) == 57 && offsetof(CMapMoveable, turnProgress) == 60);
static_assert(offsetof(CMapMoveable, targetFacing) == 64 && offsetof(CMapMoveable, speed) == 68);
static_assert(offsetof(CMapMoveable, stepTime) == 72 && offsetof(CMapMoveable, turnMode) == 76);
static_assert(offsetof(CMapMoveable, movementFlag) == 80 && offsetof(CMapMoveable, objectIndex) == 84);

// The entry of an index when it lies in the pool and is in use; null otherwise.
CMapMoveable* FindMapMoveable(int index);

// Walks all entries in use, or the occupants of one node (latest placed first).
class CMapMoveableIterator
{
public:
    enum TMode : int32_t
    {
        Finished = 0,
        All = 1,
        Node = 2
    };

    CMapMoveableIterator() = default;
    int StartAll();
    int StartNode(const CMapPos& node);
    int Next();
    int GetIndex() const { return m_index; }

private:
    int l_End();

    int32_t m_mode = Finished;
    int32_t m_index = -1;
    int32_t m_steps = 0; // bounds a node walk over a damaged chain
};

} // namespace NJ7Logic
