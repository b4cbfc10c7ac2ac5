// Where a vehicle stands (through the chain of carriers), its atomic actions, its moves and how
// it frees the place it stands on.
#include "creatures/vehicles/Vehicle.h"

#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/HexRing.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/PoolRecords.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticVehicleTypes.h"

#include <climits>

namespace NJ7Creatures
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapMoveable;
using NJ7Logic::CMapPos;
using NJ7Logic::CVehicleCreature;

namespace
{
constexpr int kActionWalk = 1;
constexpr int kActionStand = 2;
constexpr int kActionAttackStance = 81;
constexpr int kCmdStepAside = 5;
constexpr int kDockingRadius = 20;
constexpr int kParkingRadius = 10;
constexpr int kNearVehicleRings = 9;
constexpr int kFreePlaceDistance = 20;

// The test of the node array keeps callers from reading a node before a map is loaded; callers
// that use this first may call GetNode without more checks.
bool IsInside(const CMapPos& node) { return node.IsInNodeGrid() && NJ7Logic::g_LogicMapData.nodes; }

// Does no range check of its own, so the node must already be known to lie in the map.
int ClearanceAt(const CMapPos& node) { return CLogicMap::GetNode(node).walkState & NJ7Logic::kNodeClearanceMask; }

bool IsLandNode(const CMapPos& node)
{
    return IsInside(node) && NJ7Logic::GetNodeRegionKind(CLogicMap::GetNode(node)) == 1;
}

// Calls the visitor for each map moveable on the node; true stops.
template <class FVisit>
bool ForEachMoveableOn(const CMapPos& node, FVisit&& visit)
{
    NJ7Logic::CMapMoveableIterator it;
    // Entries that FindMapMoveable does not resolve are passed over; the walk along the node's
    // chain goes on.
    for (int m = it.StartNode(node); m != -1; m = it.Next())
        if (CMapMoveable* entry = NJ7Logic::FindMapMoveable(m))
            if (visit(*entry))
                return true;
    return false;
}

bool HasMoveableOn(const CMapPos& node)
{
    return ForEachMoveableOn(node, [](CMapMoveable&) { return true; });
}

// The node and the rings 1..radius around it, inside the map; true stops.
template <class FVisit>
bool WalkFootprint(const CMapPos& centre, int radius, FVisit&& visit)
{
    // The centre is visited apart because the rings start at 1. A node off the map yields false,
    // which only skips it, so a footprint cut by the map's edge is still walked in full.
    if (IsInside(centre) && visit(centre))
        return true;
    for (int ring = 1; ring <= radius; ++ring)
        if (NJ7Logic::WalkHexRing(centre, ring, [&](const CMapPos& node) { return IsInside(node) && visit(node); }))
            return true;
    return false;
}

// State kept between the visits of one docking search. bestToOrigin starts as the vehicle's own
// distance to the origin, so no place farther from it is taken; firstDistance stays -1 until the
// first hit and then caps the distance from the vehicle.
struct SDockingSearch
{
    const CVehicle* vehicle;
    CMapPos from;
    int size;
    int bestToOrigin;
    int firstDistance = -1;
    CMapPos place;
    bool found = false;
};

// Returns false even on a hit, so the flood runs on and a later node can replace an earlier one.
// If the first hit lies 4 from the vehicle and 28 from the origin, a node 5 away or one 29 from
// the origin is then refused, while another at 4 and 28 replaces it, since ties pass.
bool VisitDockingNode(const CMapPos& node, SFloodSearchContext& context)
{
    SDockingSearch& s = *static_cast<SDockingSearch*>(context.user);
    const CMapPos origin(0, 0);
    const int toOrigin = NJ7Logic::GetMapDistance(node, origin);
    const int distance = NJ7Logic::GetMapDistance(node, s.from);
    if (HasMoveableOn(node) || ClearanceAt(node) < s.size || toOrigin > s.bestToOrigin ||
        (s.firstDistance >= 0 && distance > s.firstDistance))
        return false;
    // The ring just outside the footprint must touch land at one node or more, or nobody could
    // step ashore: size 2 looks at ring 3.
    if (!NJ7Logic::WalkHexRing(node, s.size + 1, [](const CMapPos& n) { return IsLandNode(n); }))
        return false;
    if (s.firstDistance < 0)
        s.firstDistance = distance;
    s.place = node;
    s.bestToOrigin = toOrigin;
    s.found = true;
    return false;
}

struct SParkingSearch
{
    const CVehicle* vehicle;
    int size;
    CMapPos place;
};

// Unlike the docking visitor this one stops the flood at the first node that fits.
bool VisitParkingNode(const CMapPos& node, SFloodSearchContext& context)
{
    SParkingSearch& s = *static_cast<SParkingSearch*>(context.user);
    // The neighbour test comes last because it is the dear one: nine rings and the centre make up
    // to 271 nodes.
    if (CLogicMap::GetNode(node).IsBlocked() || ClearanceAt(node) < s.size || s.vehicle->IsNearOtherVehicle(node))
        return false;
    s.place = node;
    return true;
}
} // namespace

CMapPos CVehicle::GetMapPosition() const
{
    // The logic's walk up the chain of carriers ends after as many steps as the pool has
    // vehicles, so a chain that closes on itself cannot hold it.
    return m_v.GetMapPosition();
}

// (-1, -1) stands for having no driver, whatever old target the record still holds.
void CVehicle::GetDriverTarget(CMapPos& out) const { out = HasDriver() ? m_v.moveTarget : CMapPos(-1, -1); }

bool CVehicle::IsAccessPointOnLand(int distance) const
{
    CMapPos access;
    return m_v.GetPassengerNode(access, distance) && IsLandNode(access);
}

// Two things hold a vehicle back: a step between nodes and a running animation that may not be
// interrupted. An animation index outside the table, or no table at all, does not block.
// StartAtomicAction and MoveTo both ask here, and a forced move is no exception.
bool CVehicle::CanStartNewAction() const
{
    const CMapMoveable* entry = m_v.GetMoveable();
    if (entry && entry->stepping)
        return false;
    if (m_v.animationRunning && m_v.animation >= 0 && m_v.animation < NJ7Logic::g_AtomicAnimationCount &&
        NJ7Logic::g_pAtomicAnimations && !NJ7Logic::g_pAtomicAnimations[m_v.animation].interruptable)
        return false;
    return true;
}

int CVehicle::GetAnimationLength() const
{
    if (!NJ7Logic::g_pAtomicAnimations || m_v.animation < 0 || m_v.animation >= NJ7Logic::g_AtomicAnimationCount)
        return 0;
    return NJ7Logic::g_pAtomicAnimations[m_v.animation].length;
}

// Walking is refused here because MoveTo sets that action together with the walk itself. The
// record is written only after every check has passed, so a false result leaves the vehicle as it
// was.
bool CVehicle::StartAtomicAction(int action, int facing)
{
    if (action == kActionWalk || action < 0 || action >= NJ7Logic::kAtomicActionCount || !CanStartNewAction())
        return false;
    if (!NJ7Logic::g_pJobTypes || !NJ7Logic::g_pTribeTypes || m_v.tribe < 0 || m_v.tribe >= NJ7Logic::kTribeTypeCount)
        return false;
    // Up the job's chain of base jobs (bounded: a chain read from a file may close on itself).
    bool allowed = false;
    int animation = -1;
    for (int job = m_v.crewJob, steps = 0; job > 0 && job < NJ7Logic::kTribeJobs && steps < NJ7Logic::kJobCount;
         job = NJ7Logic::g_pJobTypes[job].baseJob, ++steps)
    {
        // Permission and animation are gathered apart: any job in the chain may allow the action,
        // while the animation comes from the first job that has one. If the crew job allows it but
        // holds -1 and its base job holds 40, animation 40 is played.
        allowed |= NJ7Logic::g_pJobTypes[job].allowedAtomic[action] != 0;
        if (animation < 0)
            animation = NJ7Logic::g_pTribeTypes[m_v.tribe].atomicAnimation[job][action];
    }
    if (!allowed || animation < 0 || animation >= NJ7Logic::g_AtomicAnimationCount)
        return false;
    m_v.atomicAction = action;
    m_v.animation = animation;
    m_v.animationTime = 0;
    m_v.animationRunning = 1;
    const int start = NJ7Logic::g_pAtomicAnimations ? NJ7Logic::g_pAtomicAnimations[animation].startDirection : -1;
    if (CMapMoveable* entry = m_v.GetMoveable())
    {
        // The animation's own start direction wins over the caller's facing; with neither given
        // (-1) the vehicle keeps the way it faces.
        if (start >= 0)
            entry->SetFacing(start);
        else if (facing != -1)
            entry->SetFacing(facing);
    }
    return true;
}

// The force flag skips the crew, animal and driver tests but not CanStartNewAction. A vehicle
// already on the node succeeds at once, before any of these tests, and no walk is started.
bool CVehicle::MoveTo(const CMapPos& node, bool force)
{
    CMapMoveable* entry = m_v.GetMoveable();
    if (!entry)
        return false;
    if (entry->position == node)
    {
        m_v.moveTarget = node;
        return true;
    }
    if (!CanStartNewAction())
        return false;
    if (!force)
    {
        // A missing crew or animal is noted in the status so that the cause can be told; a missing
        // driver returns false and leaves the status alone.
        if (!IsCrewReady())
        {
            m_v.status = VS_CrewNotReady;
            return false;
        }
        if (NeedsDraggingAnimal())
        {
            m_v.status = VS_DraggingAnimalMissing;
            return false;
        }
        if (!HasDriverAboard() && m_v.status != VS_MayMoveWithoutDriver)
            return false;
    }
    // The target is stored before the walk is asked for and stays even if that is refused;
    // walkDestination, by contrast, changes only once the walk has begun.
    m_v.moveTarget = node;
    const int movement[4] = {kVehicleMoveCostLimit, 1, 0, 0};
    if (!entry->WalkToNode(node, movement))
        return false;
    // Stopping the animation matters: a running one that may not be interrupted would make
    // CanStartNewAction refuse the next order.
    m_v.animationRunning = 0;
    m_v.walkDestination = node;
    m_v.docked = 0;
    m_v.atomicAction = kActionWalk;
    return true;
}

// Tries in order to leave a place it may not stand on, to park clear of other vehicles, and else
// to stand. A move that starts ends the update; if none does, control falls through to standing.
void CVehicle::Update()
{
    const CMapMoveable* entry = m_v.GetMoveable();
    if (!IsAttachedToVehicle() && entry && IsInside(entry->position))
    {
        const CMapPos node = entry->position;
        const int size = GetLogicSize();
        CMapPos place;
        if (CLogicMap::GetNode(node).IsBlocked() || ClearanceAt(node) < size)
        {
            // A place it may stand on: a transporter docks, any other vehicle looks for room on
            // the side of the origin.
            bool moved = false;
            // MoveTo also answers true for the node the vehicle is on, so without the comparison a
            // transporter already at its best place would return here on each update and never
            // reach the standing part. The move is forced because no driver is aboard.
            if (IsTransporter() && !HasDriverAboard())
                moved = FindDockingPlace(place) && place != node && MoveTo(place, true);
            else
            {
                CMapPos start = node;
                // The place goes in as the origin and is read again by MoveTo after the search.
                place = CMapPos(0, 0);
                moved = MoveToFreeNodeNearby(start, true) &&
                        FindFreeVehicleNodeTowards(m_v.type, start, place, kFreePlaceDistance, 0) &&
                        MoveTo(place, true);
            }
            if (moved)
                return;
        }
        // Parking is not forced, so crew, animal and driver must be in order for it.
        if (HasDriver() && IsNearOtherVehicle(node) && FindFreeParkingNode(place) && MoveTo(place, false))
            return;
    }
    // Runs on the change into standing only, so a vehicle that already stands does not send the
    // step-aside command again on each update. If the action cannot start yet, both calls are
    // repeated next time.
    if (m_v.atomicAction != kActionStand)
    {
        ShoveHumansOffFootprint();
        StartAtomicAction(kActionStand, -1);
    }
}

bool CVehicle::FindDockingPlace(CMapPos& out) const
{
    const CMapMoveable* entry = m_v.GetMoveable();
    if (!entry)
        return false;
    SDockingSearch search{
        this, entry->position, GetLogicSize(), NJ7Logic::GetMapDistance(entry->position, {0, 0}), -1, {}, false};
    // The visitor never stops the flood, so the found flag and not the return value tells the
    // outcome; the caller's node is left untouched on failure.
    FloodSearch(entry->position, kDockingRadius, true, &VisitDockingNode, &search, false);
    if (search.found)
        out = search.place;
    return search.found;
}

bool CVehicle::FindFreeParkingNode(CMapPos& out) const
{
    const CMapMoveable* entry = m_v.GetMoveable();
    if (!entry)
        return false;
    SParkingSearch search{this, GetLogicSize(), {}};
    if (!FloodSearch(entry->position, kParkingRadius, true, &VisitParkingNode, &search, false))
        return false;
    out = search.place;
    return true;
}

// Tests the given node as if this vehicle stood there, so a search can ask about places it has not
// reached. Sizes 2 and 3 are near at a distance of 5 but not at 6; the ring count limits the reach
// to 9 whatever the sizes.
bool CVehicle::IsNearOtherVehicle(const CMapPos& node) const
{
    const int size = GetLogicSize();
    return WalkFootprint(node, kNearVehicleRings,
                         [&](const CMapPos& at)
                         {
                             return ForEachMoveableOn(
                                 at,
                                 [&](CMapMoveable& entry)
                                 {
                                     if (entry.kind != NJ7Logic::MMK_Vehicle || int(entry.objectIndex) == m_v.index)
                                         return false;
                                     CVehicleCreature* other = NJ7Logic::FindVehicle(int(entry.objectIndex));
                                     // A walking vehicle does not count, as it is about to leave
                                     // the place.
                                     if (!other || other->atomicAction == kActionWalk)
                                         return false;
                                     return NJ7Logic::GetMapDistance(at, node) <=
                                            size + CVehicle(*other).GetLogicSize();
                                 });
                         });
}

void CVehicle::ShoveHumansOffFootprint()
{
    const CMapMoveable* entry = m_v.GetMoveable();
    if (IsAttachedToVehicle() || !entry)
        return;
    const CMapPos centre = entry->position;
    const int size = GetLogicSize();
    WalkFootprint(centre, size,
                  [&](const CMapPos& node)
                  {
                      ForEachMoveableOn(node,
                                        [&](CMapMoveable& occupant)
                                        {
                                            if (occupant.kind != NJ7Logic::MMK_Human)
                                                return false;
                                            CHumanCreature* human = NJ7Logic::FindHuman(int(occupant.objectIndex));
                                            // Humans already on the move or tied to a vehicle,
                                            // this one included, are left alone.
                                            if (!human || human->IsMoving() || human->IsCurrentGood59To63() ||
                                                human->HasValidVehicle() || human->vehicle.index == m_v.index)
                                                return false;
                                            // The command carries the centre and size, which
                                            // describe the area to clear. The visitor returns
                                            // false afterwards so that the remaining humans are
                                            // reached too.
                                            PostHumanCommand(*human, kCmdStepAside, int(centre.GetPacked()), size);
                                            return false;
                                        });
                      return false;
                  });
}

// Picks the free node on the ring at the vehicle's size that lies nearest the target. With check
// set, the answer is instead a free node one step outside that ring with no fighter of the
// attacker in attack stance on it. The out node is written only when true is returned.
bool CVehicle::FindAttackNodeNear(const CMapPos& target, CMapPos& out, int attacker, bool check) const
{
    const CMapPos centre = GetMapPosition();
    const int size = GetLogicSize();
    if (size <= 0)
    {
        out = centre;
        return true;
    }
    // A target within the footprint has no outer side to choose; this is tested only without
    // check.
    if (!check && NJ7Logic::GetMapDistance(centre, target) <= size)
        return false;
    auto freeOf = [](const CMapPos& node) { return IsInside(node) && !CLogicMap::GetNode(node).IsBlocked(); };
    auto hasAttackerInStance = [&](const CMapPos& node)
    {
        return ForEachMoveableOn(node,
                                 [&](CMapMoveable& occupant)
                                 {
                                     const CHumanCreature* human = occupant.kind == NJ7Logic::MMK_Human
                                                                       ? NJ7Logic::FindHuman(int(occupant.objectIndex))
                                                                       : nullptr;
                                     return human && human->player == attacker && human->IsFighter() &&
                                            human->atomicAction == kActionAttackStance;
                                 });
    };
    int best = INT_MAX;
    bool found = false;
    NJ7Logic::WalkHexRing(centre, size,
                          [&](const CMapPos& node)
                          {
                              const int distance = NJ7Logic::GetMapDistance(node, target);
                              // Of equally near nodes the first stays: with distances 7, 5, 5 the
                              // second wins. With check set, best falls only when an outward node
                              // was found, so a near ring node whose outer side is full does not
                              // shut out a farther one.
                              if (!freeOf(node) || distance >= best)
                                  return false;
                              if (!check)
                              {
                                  out = node, best = distance, found = true;
                                  return false;
                              }
                              // The node one step outward that no attacker already holds.
                              for (int direction = 0; direction < 6; ++direction)
                              {
                                  CMapPos outward = node;
                                  outward.Step(direction);
                                  // The distance test drops the neighbours on the ring or inside
                                  // it, so only steps away from the vehicle remain.
                                  if (NJ7Logic::GetMapDistance(outward, centre) > size && freeOf(outward) &&
                                      !hasAttackerInStance(outward))
                                  {
                                      out = outward, best = distance, found = true;
                                      break;
                                  }
                              }
                              return false;
                          });
    return found;
}

void CVehicle::ChangePlayer(int player)
{
    if (player < 0 || player >= NJ7Logic::kPlayerSlots)
        return;
    CMapMoveable* entry = m_v.GetMoveable();
    const bool placed = entry && entry->IsPlaced();
    const CMapPos node = entry ? entry->position : m_v.GetPosition();
    // The entry leaves its node under the old player and returns under the new one; the owner must
    // change between the two calls.
    if (placed)
        entry->RemoveFromNode();
    m_v.player = player;
    if (placed)
        entry->PlaceOnNode(node);
    if (NJ7Logic::CWalkRequest* walk = entry ? entry->GetWalkRequest() : nullptr)
    {
        // The walk in progress is dropped before the request is handed to the new owner, so the
        // vehicle does not go on with the former player's order.
        walk->MakeIdle();
        walk->SetOwner(player, GetLogicSize(), true);
    }
    CLogicMap::ExploreArea(player, node, m_v.sightRadius);
}

} // namespace NJ7Creatures
