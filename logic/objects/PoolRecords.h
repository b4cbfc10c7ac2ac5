// The records of the object pools. Save games store every record in use byte for byte, so each
// record is a plain struct of its exact size; the fields named here are the common head that the
// pools and their lists rely on (used flag, own index, serial, and where the list needs them the
// owner, the map moveable and the creation arguments). The bytes behind them belong to each
// object's own code and stay opaque until that code exists.
#pragma once

#include "logic/animals/AnimalCreature.h"
#include "logic/guides/Guide.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

// The path-following state of a map moveable: where it stands, what it walks to (a node, or
// another map moveable it follows) and the next stretch of its path as at most 20 runs of
// (direction, count). Creature behaviour plans and steps it; the logic owns the record, which
// save games store raw (chunk 'xdpm'), and the settings that need no planning.
enum TWalkRequestState : int32_t
{
    WRS_Idle = 0,
    WRS_NeedsPlan = 1,
    WRS_Walking = 2,
    WRS_Arrived = 3
};

enum TWalkTargetKind : int32_t
{
    WTK_None = 0, // a fresh request
    WTK_Node = 1,
    WTK_Moveable = 2
};

struct SWalkRun
{
    uint8_t direction; // 0..7 (6 and 7 two rows up and down)
    uint8_t count;     // 1..255; 0 ends the list
};

struct CWalkRequest
{
    static constexpr int kSize = 132;
    static constexpr int kMaxRuns = 20;
    static constexpr int32_t kDefaultRadius = 5;
    // The largest radius the local searches take (their marks hold values up to 511).
    static constexpr int32_t kMaxRadius = 511;
    static constexpr int32_t kMaxSizeClass = 7;
    // Escape steps never exceed the nodes a run list can walk.
    static constexpr int32_t kMaxEscapeSteps = kMaxRuns * 255;

    uint8_t used; // set by Reset, cleared by the pool
    uint8_t spare1[3];
    int32_t state;            // TWalkRequestState
    int32_t targetKind;       // TWalkTargetKind
    int32_t searchRadius;     // of the local path searches
    int32_t minimumSizeClass; // 0 any node; vehicles their type's size class
    uint8_t weighted;         // plan with the walking-cost searches
    uint8_t useSectors;       // a failed local plan goes through sector waypoints
    uint8_t twoRowSteps;      // zig-zags may merge into steps two rows up or down
    uint8_t useGuides;        // a failed local plan goes through the guide network
    uint8_t straightLine;     // the straight-line trace chooses deterministically
    uint8_t spare25[3];
    int32_t destinationGuide; // -1 none
    int32_t destinationGuideSerial;
    int32_t waypointGuide; // -1 none
    int32_t waypointGuideSerial;
    int32_t owner;                  // 0..19, -1 or 20 none
    int32_t directionA, directionB; // last line or preferred directions of the searches
    int32_t stepsA, stepsB;         // of the last straight-line decomposition
    CMapPos currentNode;            // the node the object is on or is entering
    CMapPos targetNode;
    int32_t targetMoveable; // map moveable index (kind moveable)
    int32_t targetSerial;   // its object serial when the walk started
    int32_t range;          // kind moveable: done within this distance
    int32_t runIndex;       // 0..20
    int32_t escapeSteps;    // coming steps that may cross blocked or too small nodes
    SWalkRun runs[kMaxRuns];

    // Zeroes the request and marks it used: idle, no owner, no guides, the default search
    // radius.
    void Reset();
    // What the kind of object decides at its creation: the owner, the size class its nodes need
    // and whether it may step two rows at once.
    void SetOwner(int player, int minimumSize, bool twoRows);
    // A walk to a node: NeedsPlan, or Arrived when the start is the target. The run list and the
    // guide route stay as they were.
    void SetTargetCell(const CMapPos& start, const CMapPos& target, int radius, bool weightedPlan, bool sectors,
                       bool guides, bool straight);
    // A walk that follows a map moveable until within the range: Idle when it is not placed,
    // Arrived when it is within the range of the start already.
    void SetTargetMoveable(const CMapPos& start, int moveable, int withinRange, int radius, bool weightedPlan,
                           bool sectors, bool guides, bool straight);
    bool IsActive() const { return state != WRS_Idle; }
    // The followed moveable's current node while it is the one the walk started with and stands
    // on the map; false otherwise.
    bool GetTargetMoveableNode(CMapPos& out) const;
    // Whether a stored record may be walked: state, kind, nodes, run index, runs, owner, size
    // class and escape steps in range.
    bool IsConsistent() const;
    // Idle with no runs, no escape steps and no guide route; out-of-range settings take their
    // defaults.
    void MakeIdle();
};
static_assert(sizeof(CWalkRequest) == CWalkRequest::kSize);
static_assert(offsetof(CWalkRequest, state) == 4 && offsetof(CWalkRequest, targetKind) == 8);
static_assert(offsetof(CWalkRequest, searchRadius) == 12 && offsetof(CWalkRequest, minimumSizeClass) == 16);
static_assert(offsetof(CWalkRequest, weighted) == 20 && offsetof(CWalkRequest, useSectors) == 21);
static_assert(offsetof(CWalkRequest, twoRowSteps) == 22 && offsetof(CWalkRequest, useGuides) == 23);
static_assert(offsetof(CWalkRequest, straightLine) == 24 && offsetof(CWalkRequest, destinationGuide) == 28);
static_assert(offsetof(CWalkRequest, destinationGuideSerial) == 32 && offsetof(CWalkRequest, waypointGuide) == 36);
static_assert(offsetof(CWalkRequest, waypointGuideSerial) == 40 && offsetof(CWalkRequest, owner) == 44);
static_assert(offsetof(CWalkRequest, directionA) == 48 && offsetof(CWalkRequest, directionB) == 52);
static_assert(offsetof(CWalkRequest, stepsA) == 56 && offsetof(CWalkRequest, stepsB) == 60);
static_assert(offsetof(CWalkRequest, currentNode) == 64 && offsetof(CWalkRequest, targetNode) == 68);
static_assert(offsetof(CWalkRequest, targetMoveable) == 72 && offsetof(CWalkRequest, targetSerial) == 76);
static_assert(offsetof(CWalkRequest, range) == 80 && offsetof(CWalkRequest, runIndex) == 84);
static_assert(offsetof(CWalkRequest, escapeSteps) == 88 && offsetof(CWalkRequest, runs) == 92);
static_assert(sizeof(SWalkRun) == 2);

// An entry of the session slot pool: stored and restored, never read.
struct SSessionSlotEntry
{
    static constexpr int kSize = 48;

    uint8_t used;
    uint8_t body[kSize - 1];
};
static_assert(sizeof(SSessionSlotEntry) == SSessionSlotEntry::kSize);

} // namespace NJ7Logic
