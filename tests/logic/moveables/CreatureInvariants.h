// The invariant of the creature records after any sequence of operations: the occupant chains,
// the sector lists, the links in both directions and the pools' counts agree, and no reference
// that checks out names a freed record. The house side of home and work links is checked once
// the house records keep their members. Returns the first disagreement, empty when all agree.
#pragma once

#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/vehicles/VehicleCreature.h"

#include <map>
#include <string>
#include <tuple>

namespace CreatureTest
{

// Recounts a pool by looking at each record and compares the result with the three values the pool
// keeps about itself: used count, bounds and first-free hint. An empty string means they agree.
template <class TList>
std::string CheckPoolCounts(const char* name)
{
    TList* list = TList::GetInstance();
    if (!list)
        return std::string(name) + ": no list";
    // The start values stand for an empty or a full pool: -1 means no record in use was seen, and
    // a first free index equal to the capacity means no free one was.
    int used = 0, lowest = -1, highest = -1, firstFree = list->GetCapacity();
    for (int i = 0; i < list->GetCapacity(); ++i)
    {
        // With records 0, 1 and 3 in use out of five, this ends with used 3, lowest 0, highest 3
        // and firstFree 2. Only the first gap is kept; record 4 no longer changes firstFree.
        if (list->GetRecord(i)->used)
        {
            ++used;
            lowest = lowest == -1 ? i : lowest;
            highest = i;
        }
        else if (firstFree == list->GetCapacity())
            firstFree = i;
    }
    if (used != list->GetUsedCount())
        return std::string(name) + ": used count " + std::to_string(list->GetUsedCount()) + " but " +
               std::to_string(used) + " records in use";
    // The pool's bounds may be wider than the records in use but not narrower: bounds 0 to 9 pass
    // for records 2 to 5, while a record at 10 fails. An empty pool is not tested, as it has no
    // record to leave out.
    if (used > 0 && (lowest < list->GetLowestUsed() || highest > list->GetHighestUsed()))
        return std::string(name) + ": a record in use lies outside the pool's bounds";
    // Unlike the bounds, the hint must be exact, and in a full pool it must equal the capacity.
    if (firstFree != list->GetFirstFreeHint())
        return std::string(name) + ": first-free hint " + std::to_string(list->GetFirstFreeHint()) + " but " +
               std::to_string(firstFree);
    return {};
}

// Goes from the pools to the node chains, then to the owners, the sector lists and the links
// between creatures. Later stages build on earlier ones: the placed flags are checked against the
// chains before they decide what the sector lists should hold.
inline std::string CheckCreatureInvariants()
{
    using namespace NJ7Logic;
    std::string failure;
    // All six pools are checked while the list is being built; the loop then returns the first
    // failure in the order written here.
    for (std::string part : {CheckPoolCounts<CHumanList>("humans"), CheckPoolCounts<CVehicleList>("vehicles"),
                             CheckPoolCounts<CAnimalList>("animals"), CheckPoolCounts<CMapMoveableList>("moveables"),
                             CheckPoolCounts<CMoveableItemList>("items"), CheckPoolCounts<CRouteRecordPool>("walks")})
        if (!part.empty())
            return part;

    CMapMoveableList& moveables = *CMapMoveableList::GetInstance();
    // Every placed entry sits exactly once in the chain of its node; chains hold nothing else.
    std::map<int, int> chained;
    for (int n = 0; n < g_LogicMapData.nodeCount; ++n)
    {
        // Nodes are stored row by row: in a map 80 nodes wide, index 165 is node (5, 2).
        const CMapPos node(n % g_LogicMapData.nodeWidth, n / g_LogicMapData.nodeWidth);
        int steps = 0;
        for (int m = g_LogicMapData.nodes[n].firstMoveable; m != -1; m = moveables.GetRecord(m)->nextOnNode)
        {
            // The in-use test has to come before the record is read. The step limit ends a walk
            // that could not be a proper chain, because no chain can be longer than the pool.
            if (!moveables.IsInUse(m) || ++steps > moveables.GetCapacity())
                return "a node chain names a free entry or loops";
            const CMapMoveable& entry = *moveables.GetRecord(m);
            if (!entry.placed || entry.position != node)
                return "entry " + std::to_string(m) + " is chained at a node it does not stand on";
            // The position test above already ties an entry to a single node, so a second visit
            // means that the chain has come back to itself.
            if (++chained[m] > 1)
                return "entry " + std::to_string(m) + " is chained twice";
        }
    }
    // Owners and their entries name each other; placed entries sit in their sector.
    for (int m = 0; m < moveables.GetCapacity(); ++m)
    {
        if (!moveables.IsInUse(m))
            continue;
        const CMapMoveable& entry = *moveables.GetRecord(m);
        // Finds the entry that calls itself placed but hangs in no chain. The flag is compared
        // with 1 and 0, so any other value fails too.
        if (entry.placed != (chained.count(m) ? 1 : 0))
            return "entry " + std::to_string(m) + " placed flag disagrees with the chains";
        // A sector covers 20 by 20 nodes: an entry at (45, 19) must keep sector (2, 0). Entries
        // that are not placed may keep any sector.
        if (entry.placed && (entry.sectorX != entry.position.x / 20 || entry.sectorY != entry.position.y / 20))
            return "entry " + std::to_string(m) + " keeps another sector than its node's";
        // Receives the entry index that the owner's record names. A missing owner gives -2, which
        // equals no entry index, so it fails the same comparison as an owner that names another
        // entry.
        int owner = -1;
        switch (entry.kind)
        {
        case MMK_Human:
            owner = FindHuman(entry.objectIndex) ? FindHuman(entry.objectIndex)->moveable : -2;
            break;
        case MMK_Vehicle:
            owner = FindVehicle(entry.objectIndex) ? FindVehicle(entry.objectIndex)->moveable : -2;
            break;
        case MMK_Animal:
            owner = FindAnimal(entry.objectIndex) ? FindAnimal(entry.objectIndex)->moveable : -2;
            break;
        case MMK_Item:
            owner = CMoveableItemList::GetInstance()->IsInUse(entry.objectIndex)
                        ? CMoveableItemList::GetInstance()->GetRecord(entry.objectIndex)->moveable
                        : -2;
            break;
        default:
            return "entry " + std::to_string(m) + " of an unknown kind";
        }
        // This also catches an entry that is still in use after its human, vehicle, animal or item
        // has been freed.
        if (owner != m)
            return "entry " + std::to_string(m) + " and its owner do not name each other";
        // Holds for every entry in use, placed or not.
        if (!CRouteRecordPool::GetInstance()->IsInUse(entry.walkRequest))
            return "entry " + std::to_string(m) + " without a live walk request";
    }

    // Sector lists: each holds exactly the placed owners of its player and kind, count included.
    std::map<std::tuple<int, int, int, int>, int> expected; // (x, y, player, list) -> members
    // Counts one member for the sector, player and list an object should be in. Objects without an
    // entry, or with one that is not placed, are expected in no list at all.
    auto expect = [&](const CMapMoveable* entry, int player, int list)
    {
        if (entry && entry->placed)
            ++expected[{entry->sectorX, entry->sectorY, player, list}];
    };
    // The list is worked out from the human's present state, so someone who became a fighter but
    // was left in SOL_Humans makes the counts of both lists wrong below.
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        if (const CHumanCreature* h = FindHuman(i))
            expect(h->GetMoveable(), h->player, h->IsFighter() ? SOL_Fighters : SOL_Humans);
    for (int i = 0; i < CVehicleList::kCapacity; ++i)
        if (const CVehicleCreature* v = FindVehicle(i))
            expect(v->GetMoveable(), v->player, v->crewJob == 54 ? SOL_Crew54Vehicles : SOL_Vehicles);
    for (int i = 0; i < CAnimalList::kCapacity; ++i)
        if (const CAnimalCreature* a = FindAnimal(i))
            expect(a->GetMoveable(), a->player, a->inAggressiveList ? SOL_AggressiveAnimals : SOL_Animals);
    // Walks every list of every sector, also those where nothing is expected, so that a member
    // left behind in an otherwise empty list is found.
    for (int y = 0; y < GetSectorRows(); ++y)
        for (int x = 0; x < GetSectorColumns(); ++x)
            for (int p = 0; p < kSectorPlayerSlotCount; ++p)
                for (int l :
                     {SOL_Humans, SOL_Fighters, SOL_Vehicles, SOL_Crew54Vehicles, SOL_Animals, SOL_AggressiveAnimals})
                {
                    const SSectorObjectList* list = GetSectorObjectList({x, y}, p, TSectorObjectList(l));
                    if (!list)
                        return "no sector list";
                    int members = 0;
                    // The loop header does not advance i; each branch does so through its owner's
                    // sectorLink. The list kind decides which pool the index belongs to, so the
                    // same number can mean a human in one list and an animal in another.
                    for (int i = list->first; i != -1; ++members)
                    {
                        const CMapMoveable* entry = nullptr;
                        int owner = -1;
                        if (l == SOL_Humans || l == SOL_Fighters)
                        {
                            const CHumanCreature* h = FindHuman(i);
                            entry = h ? h->GetMoveable() : nullptr;
                            owner = h ? h->player : -1;
                            i = h ? h->sectorLink : -1;
                        }
                        else if (l == SOL_Vehicles || l == SOL_Crew54Vehicles)
                        {
                            const CVehicleCreature* v = FindVehicle(i);
                            entry = v ? v->GetMoveable() : nullptr;
                            owner = v ? v->player : -1;
                            i = v ? v->sectorLink : -1;
                        }
                        else
                        {
                            const CAnimalCreature* a = FindAnimal(i);
                            entry = a ? a->GetMoveable() : nullptr;
                            owner = a ? a->player : -1;
                            i = a ? a->sectorLink : -1;
                        }
                        // A freed member sets i to -1, which would end the walk quietly, but its
                        // missing entry is reported here first. The limit of 3000 members stops a
                        // list that loops.
                        if (!entry || !entry->placed || entry->sectorX != x || entry->sectorY != y || owner != p ||
                            members > 3000)
                            return "sector list (" + std::to_string(x) + ", " + std::to_string(y) + ") player " +
                                   std::to_string(p) + " list " + std::to_string(l) + " holds a stranger";
                    }
                    // Looked up with find, so that asking for an empty list adds no key to the
                    // map.
                    const auto it = expected.find({x, y, p, l});
                    const int want = it == expected.end() ? 0 : it->second;
                    // Both the walked number and the stored count must match. If three members are
                    // expected, a chain of two with a count of two agrees with itself and still
                    // fails, because one object is missing from its list.
                    if (members != want || list->count != want)
                        return "sector list (" + std::to_string(x) + ", " + std::to_string(y) + ") player " +
                               std::to_string(p) + " list " + std::to_string(l) + " holds " + std::to_string(members) +
                               " counted " + std::to_string(list->count) + " of " + std::to_string(want);
                }

    // Links in both directions.
    for (int i = 0; i < CHumanList::kCapacity; ++i)
    {
        const CHumanCreature* h = FindHuman(i);
        if (!h)
            continue;
        if (h->spouse != -1)
        {
            // A spouse whose record has been freed is not found, so a widowed human has to be set
            // back to -1.
            const CHumanCreature* s = FindHuman(h->spouse);
            if (!s || s->spouse != i)
                return "human " + std::to_string(i) + " is married to someone who is not married to it";
        }
        if (h->child != -1)
        {
            // Only the way from parent to child is checked; a child may name a parent that does
            // not name it back.
            const CHumanCreature* c = FindHuman(h->child);
            // A job change may turn a parent's sex: either parent link counts.
            if (!c || (c->mother != i && c->father != i))
                return "human " + std::to_string(i) + " raises a child that does not name it";
        }
        if (h->vehicle.index != -1)
        {
            // A link is enough without inVehicle being set, as for a passenger still walking to
            // its seat, but the vehicle must have a seat in that human's name. The other way
            // round, inVehicle without a link is an error.
            const CVehicleCreature* v = FindVehicle(h->vehicle.index, h->vehicle.serial);
            if (!v || v->FindSeatOf(i) == -1)
                return "human " + std::to_string(i) + " names a vehicle that has no seat for it";
        }
        else if (h->inVehicle)
            return "human " + std::to_string(i) + " sits in no vehicle";
    }
    for (int i = 0; i < CVehicleList::kCapacity; ++i)
    {
        const CVehicleCreature* v = FindVehicle(i);
        if (!v)
            continue;
        int drivers = 0;
        for (int seat = 0; seat < kVehicleSeats; ++seat)
        {
            const SVehicleSeat& place = v->seats[seat];
            if (place.human == -1)
                continue;
            // The driver seat is the last one a vehicle has. With driver seat 2, seats 0 to 2 may
            // be taken and any higher one must hold -1.
            if (seat > v->GetDriverSeat())
                return "vehicle " + std::to_string(i) + " uses a seat it does not have";
            // The way back from seat to human. The seat stores the serial as a signed number,
            // hence the cast, and the human's link must carry this vehicle's serial as well as its
            // index.
            const CHumanCreature* h = FindHuman(place.human, uint32_t(place.serial));
            if (!h || h->vehicle.index != i || h->vehicle.serial != v->serial)
                return "vehicle " + std::to_string(i) + " seats someone who does not ride it";
            // Adds 1 only for the driver seat, so the sum is 0 or 1 and can be compared directly
            // with hasDriver.
            drivers += seat == v->GetDriverSeat();
        }
        if (drivers != v->hasDriver)
            return "vehicle " + std::to_string(i) + " driver flag disagrees with its driver seat";
    }
    for (int i = 0; i < CAnimalList::kCapacity; ++i)
    {
        const CAnimalCreature* a = FindAnimal(i);
        if (!a)
            continue;
        // Each living animal scans the whole pool for its followers. A follower counts only if the
        // serial matches too, so one that still names an earlier animal of the same slot is left
        // out.
        int followers = 0;
        for (int j = 0; j < CAnimalList::kCapacity; ++j)
            if (const CAnimalCreature* f = FindAnimal(j); f && f->leader == i && f->leaderSerial == a->serial)
                ++followers;
        // A follower whose leader changed hands leaves without telling it, so the count may stay
        // above the live followers, never below.
        if (followers > a->followers)
            return "animal " + std::to_string(i) + " counts " + std::to_string(a->followers) + " followers of " +
                   std::to_string(followers);
    }
    return failure;
}

} // namespace CreatureTest
