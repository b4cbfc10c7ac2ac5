/*
 * Keeps a vehicle's record in step with the rest of the game: the map moveable that gives it a
 * place, the humans in its seats, the vehicles it carries and the goods aboard. Create fills a
 * pool slot and Destroy empties it again, taking along whoever and whatever is still inside. Links
 * to humans and other vehicles pair an index with a serial, so that a newcomer in a reused slot is
 * not taken for the old occupant. Seat count, cargo slots and the passenger node come from the
 * type data, and the methods that read it allow for its absence.
 */
#include "logic/vehicles/VehicleCreature.h"

#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureRemains.h"
#include "logic/moveables/HexRing.h"
#include "logic/moveables/LiveRecords.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace NJ7Logic
{

namespace
{
constexpr int kWreckageLandscape = 46;
constexpr int kDropRadius = 10;

// The types that can lie docked at an anchor. IsDockedShip in the header tests the same two
// numbers, so both must change together.
bool IsDockingType(int type) { return type == 3 || type == 4; }

int HitPointsOf(int type)
{
    if (IsDockingType(type))
        return 5000;
    return type == 5 ? 3000 : 1000;
}

int SightRadiusOf(int type)
{
    if (type == 4)
        return 25;
    return type == 3 || type == 5 ? 20 : 15;
}

// The level is compared with the clearance bits of walkState alone; the other bits of that field
// play no part.
bool IsFreeNode(const CMapPos& node, int minimumLevel)
{
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    return !record.IsBlocked() && (record.walkState & kNodeClearanceMask) >= minimumLevel;
}

struct SStraightStep
{
    int direction;
    // The distance is halved and rounded up for this step: 3 becomes 2 steps, 4 becomes 2 as well.
    bool half;
};
// Passenger steps for the straight facings 6 (up) and 7 (down), by passenger direction.
constexpr SStraightStep kStraightSteps[6][2] = {{{MD_Up, true}, {MD_Down, true}},
                                                {{MD_UpRight, false}, {MD_DownLeft, false}},
                                                {{MD_DownRight, false}, {MD_UpLeft, false}},
                                                {{MD_Down, true}, {MD_Up, true}},
                                                {{MD_DownLeft, false}, {MD_UpRight, false}},
                                                {{MD_UpLeft, false}, {MD_DownRight, false}}};
} // namespace

CVehicleCreature* FindVehicle(int index) { return FindLiveRecord<CVehicleList>(index); }
// The index alone finds whoever uses the slot now; the serial also refuses a vehicle that took
// over the slot later.
CVehicleCreature* FindVehicle(int index, uint32_t serial) { return FindLiveRecord<CVehicleList>(index, serial); }

bool SitInHeldSeat(CHumanCreature& human)
{
    CVehicleCreature* vehicle = human.GetValidVehicle();
    const int seat = vehicle ? vehicle->FindSeatOf(human.index) : -1;
    if (seat == -1)
        return false;
    // The seat was already held, so only its state changes here; the link between human and
    // vehicle stays as it is.
    vehicle->seats[seat].seated = 1;
    if (CMapMoveable* entry = human.GetMoveable())
        entry->RemoveFromNode();
    human.inVehicle = 1;
    return true;
}

bool CVehicleCreature::Create(int newIndex, int newPlayer, int newTribe, int newType, const CMapPos& position,
                              int newCreationValue)
{
    if (used)
        return false;
    if (newType < 1 || newType >= kVehicleTypeCount || newPlayer < 0 || newPlayer >= kPlayerSlots ||
        !position.IsInNodeGrid() || !g_LogicMapData.nodes)
        return false;
    // Clears the spare ranges too, so nothing of the slot's former vehicle gets into a save game.
    // Every field whose empty value is not 0 has to be set after this.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    index = newIndex;
    serial = uint32_t(NextObjectSerial());
    player = newPlayer;
    tribe = newTribe;
    type = newType;
    // Types 1 to 6 give the jobs 50 to 55; type 5 gives 54, which is kCrew54 and selects the
    // separate sector list.
    crewJob = 49 + newType;
    sectorLink = -1;
    carrier = -1;

    CMapMoveable* entry = PlaceNewMoveable(moveable, MMK_Vehicle, newIndex, position);
    if (!entry)
        return false;
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    const SVehicleTypeData* data = GetTypeData();
    entry->SetMovement(8, 2, true);
    if (CWalkRequest* walk = entry->GetWalkRequest())
        walk->SetOwner(player, data ? data->logicSize : 0, true);

    hitPoints = HitPointsOf(type);
    for (auto& command : commands)
        command[0] = 0;
    // An empty seat holds -1, because 0 left by the clearing above would name the human with index
    // 0.
    for (SVehicleSeat& seat : seats)
        seat = {-1, 0, 0, {}};
    hasDriver = 0;
    for (SVehicleSlot& slot : vehicleSlots)
        slot = {-1, 0, 0, {}};
    sightRadius = SightRadiusOf(type);
    orderValue = 3;
    creationValue = newCreationValue;
    // The search runs for docking types only and itself sets anchor and docked when it finds land;
    // the branch handles the failure.
    if (IsDockingType(type) && !l_FindLandRegionNear(position))
    {
        anchor = CMapPos(-1, -1);
        docked = 0;
    }
    startPosition = position;
    CLogicMap::ExploreArea(player, position, sightRadius);
    carrier = -1;
    behaviour.SettleOnMap(*this);
    return true;
}

// Docks the vehicle at land on the ring at its passenger distance. The first walk picks a region
// from an unblocked node of kind 1, the second takes the first ring node of that region as anchor.
// The second walk compares regions only, so the anchor can be another node than the one that gave
// the region. Without a hit, anchor and docked stay untouched.
bool CVehicleCreature::l_FindLandRegionNear(const CMapPos& position)
{
    const SVehicleTypeData* data = GetTypeData();
    const int radius = data ? data->passengerVector[1] : 0;
    int region = -1;
    WalkHexRing(position, radius,
                [&](const CMapPos& node)
                {
                    if (!node.IsInNodeGrid())
                        return false;
                    const SLogicMapNode& record = CLogicMap::GetNode(node);
                    if (GetNodeRegionKind(record) != 1 || record.IsBlocked())
                        return false;
                    region = record.region;
                    // True ends the walk, false goes on to the next node.
                    return true;
                });
    if (region == -1)
        return false;
    WalkHexRing(position, radius,
                [&](const CMapPos& node)
                {
                    if (!node.IsInNodeGrid() || CLogicMap::GetNode(node).region != region)
                        return false;
                    anchor = node;
                    return true;
                });
    docked = 1;
    return true;
}

void CVehicleCreature::Destroy()
{
    if (!used)
        return;
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    CMapPos access;
    // Unloading comes before the seats are emptied below and needs a passenger node in a region of
    // kind 1, the same kind a ship docks at. Otherwise those aboard are lost.
    if (GetMoveable() && GetPassengerNode(access, 0) && GetNodeRegionKind(CLogicMap::GetNode(access)) == 1)
        behaviour.UnloadAll(*this, true);

    // Whoever is still aboard goes down with the vehicle: passengers, then the driver, then the
    // vehicles it carries.
    if (CHumanList* humans = CHumanList::GetInstance())
        for (int seat = 0; seat <= GetDriverSeat(); ++seat)
            if (FindHuman(seats[seat].human, uint32_t(seats[seat].serial)))
                humans->DeleteHuman(seats[seat].human);
    // Carried vehicles that carry one of the vehicles being removed (a loop only a damaged file
    // holds) are not removed twice.
    static std::vector<int> s_removing;
    // Stays on the stack while the carried vehicles are removed. If A carries B and B carries A,
    // removing A reaches B, and B then finds A in the list and leaves it alone.
    s_removing.push_back(index);
    if (CVehicleList* vehicles = CVehicleList::GetInstance())
        for (SVehicleSlot& slot : vehicleSlots)
            if (std::find(s_removing.begin(), s_removing.end(), slot.vehicle) == s_removing.end() &&
                FindVehicle(slot.vehicle, uint32_t(slot.serial)))
                vehicles->DeleteVehicle(slot.vehicle);
    s_removing.pop_back();
    // The removals above run code outside this method, so the record is tested again before
    // anything is dropped or released a second time.
    if (!used)
        return;

    CMapMoveable* entry = GetMoveable();
    // Only a vehicle that stands on the map leaves something behind. Wreckage and goods have
    // separate silent flags, and docking types leave neither.
    if (entry && entry->placed)
    {
        const CMapPos position = entry->position;
        BeginMapChange();
        if (!bSilentRemains && !IsDockingType(type))
            l_LeaveWreckage(position);
        if (!bSilentDrops && !IsDockingType(type))
            if (const SVehicleTypeData* data = GetTypeData())
                for (int good = 0; good < kGoodTypeCount; ++good)
                    for (int n = GetCargo(good); n > 0 && data->cargoSlotOfGood[good] >= 0; --n)
                        DropGoodNear(good, position, kDropRadius);
        EndMapChange();
    }
    DeleteOwnedMoveable(moveable);
    used = 0;
}

void CVehicleCreature::l_LeaveWreckage(const CMapPos& position)
{
    const SVehicleTypeData* data = GetTypeData();
    auto place = [&](const CMapPos& node)
    {
        // Values 0 to 50 pass, so a node gets wreckage in 51 of 100 cases. The draw comes before
        // the map tests, so a node off the map uses up a random number too; swapping the tests
        // would shift the sequence for what follows.
        if (NextGameRandom() % 100u > 50u || !node.IsInNodeGrid() || node.IsOnMapBorder())
            return false;
        const int gfx = PickTribeHouseLandscape(tribe, kWreckageLandscape);
        if (gfx >= 0)
            CLogicMap::PlaceLandscape(node, 1, 1, gfx, false, -1);
        // False keeps the ring walk going, so the whole ring is offered wreckage.
        return false;
    };
    place(position);
    for (int radius = 1; data && radius <= data->logicSize; ++radius)
        WalkHexRing(position, radius, place);
}

CMapMoveable* CVehicleCreature::GetMoveable() const { return FindMapMoveable(moveable); }

const SVehicleTypeData* CVehicleCreature::GetTypeData() const
{
    if (!g_pVehicleTypes || type < 1 || type >= kVehicleTypeCount)
        return nullptr;
    return &g_pVehicleTypes[type];
}

CMapPos CVehicleCreature::GetPosition() const
{
    const CMapMoveable* entry = GetMoveable();
    return entry ? entry->position : startPosition;
}

// Climbs from carrier to carrier and returns a pointer into a live record, not a copy, so it must
// not be kept beyond the life of that vehicle or moveable. For a cart loaded on a ship it gives
// the ship's anchor while docked, otherwise the position of the ship or of whatever carries it.
const CMapPos* CVehicleCreature::GetMapPositionPtr() const
{
    const CVehicleCreature* current = this;
    // The depth limit ends the climb when carriers form a loop.
    for (int depth = 0; current->carried && depth < CVehicleList::kCapacity; ++depth)
    {
        const CVehicleCreature* up = FindVehicle(current->carrier, current->carrierSerial);
        if (!up)
            break;
        bool loaded = false;
        // A slot that names the vehicle without the loaded flag does not count: the vehicle then
        // still has its own position.
        for (const SVehicleSlot& slot : up->vehicleSlots)
            loaded |= slot.vehicle == current->index && slot.loaded;
        if (!loaded)
            break;
        if (up->IsDockedShip())
            return &up->anchor;
        current = up;
    }
    const CMapMoveable* entry = current->GetMoveable();
    return entry ? &entry->position : &current->startPosition;
}

bool CVehicleCreature::GetPassengerNode(CMapPos& out, int minimumLevel) const
{
    const CMapMoveable* entry = GetMoveable();
    // A vehicle that is not placed is treated as if it faced direction 2.
    return GetPassengerNodeWithFacing(out, minimumLevel, entry && entry->placed ? entry->facing : 2);
}

// Starts at the vehicle's node, goes the passenger distance in the passenger direction turned by
// the facing, and settles on a free node there. The out value is overwritten even when the result
// is false.
bool CVehicleCreature::GetPassengerNodeWithFacing(CMapPos& out, int minimumLevel, int facing) const
{
    if (IsDockedShip())
    {
        out = anchor;
        return true;
    }
    const SVehicleTypeData* data = GetTypeData();
    const int p = data ? data->passengerVector[0] : 0;
    const int d = data ? data->passengerVector[1] : 0;
    out = GetPosition();
    if (p >= 0 && p < 6 && (facing == MD_Up || facing == MD_Down))
    {
        const SStraightStep& step = kStraightSteps[p][facing - MD_Up];
        out.StepTimes(step.direction, step.half ? d % 2 + d / 2 : d);
    }
    else if (facing >= 0 && facing < 6)
        out.StepTimes((facing + p % 6 + 6) % 6, d);
    return FindFreeNodeNear(out, minimumLevel);
}

bool CVehicleCreature::FindFreeNodeNear(CMapPos& position, int minimumLevel) const
{
    if (!position.IsInNodeGrid())
        return false;
    if (IsFreeNode(position, minimumLevel))
        return true;
    // A neighbour has to share the region of the wanted node, so the search does not slip into
    // another region. The position changes only on success.
    const int region = CLogicMap::GetNode(position).region;
    return WalkHexRing(position, 1,
                       [&](const CMapPos& node)
                       {
                           if (!node.IsInNodeGrid() || CLogicMap::GetNode(node).region != region ||
                               !IsFreeNode(node, minimumLevel))
                               return false;
                           position = node;
                           return true;
                       });
}

// Clamped because the result is also the driver's seat number and indexes the seats array. Without
// type data it is 0, which makes seat 0 the driver seat.
int CVehicleCreature::GetPassengerSeats() const
{
    const SVehicleTypeData* data = GetTypeData();
    if (!data)
        return 0;
    return data->passengerSlots < 0                             ? 0
           : data->passengerSlots > kVehiclePassengerSlotsLimit ? kVehiclePassengerSlotsLimit
                                                                : data->passengerSlots;
}

int CVehicleCreature::FindSeatOf(int human) const
{
    // Empty seats hold -1, so a search for -1 would otherwise report the first empty one.
    if (human < 0)
        return -1;
    for (int seat = 0; seat <= GetDriverSeat(); ++seat)
        if (seats[seat].human == human)
            return seat;
    return -1;
}

// Clears the vehicle's side only; the human's own vehicle link and inVehicle flag are not touched
// here.
bool CVehicleCreature::FreeSeat(int human)
{
    const int seat = FindSeatOf(human);
    if (seat == -1)
        return false;
    seats[seat] = {-1, 0, 0, {}};
    if (seat == GetDriverSeat())
        hasDriver = 0;
    return true;
}

// Writes both sides of the link, seat and rider, and marks the rider seated at once. Unlike
// SitInHeldSeat it does not take the rider's moveable off its node.
bool CVehicleCreature::TakeSeat(int seat, int human)
{
    CHumanCreature* rider = FindHuman(human);
    if (!used || !IsSeatInRange(seat) || seats[seat].human != -1 || !rider || rider->vehicle.index != -1)
        return false;
    seats[seat] = {human, int32_t(rider->serial), 1, {}};
    if (seat == GetDriverSeat())
        hasDriver = 1;
    rider->vehicle = {index, serial};
    rider->inVehicle = 1;
    return true;
}

int CVehicleCreature::GetCargo(int good) const
{
    const SVehicleTypeData* data = GetTypeData();
    if (!data || good < 0 || good >= kGoodTypeCount)
        return 0;
    const int slot = data->cargoSlotOfGood[good];
    return slot >= 0 && slot < kVehicleCargoSlots ? cargo[slot] : 0;
}

bool CVehicleCreature::SetCargo(int good, int amount)
{
    const SVehicleTypeData* data = GetTypeData();
    if (!data || good < 0 || good >= kGoodTypeCount || amount < 0)
        return false;
    const int slot = data->cargoSlotOfGood[good];
    if (slot < 0 || slot >= kVehicleCargoSlots)
        return false;
    // The good's present amount is left out, as the new one replaces it. With 20 stock slots and
    // 15 units of other goods, 5 is accepted and 6 refused.
    int others = 0;
    for (int i = 0; i < kVehicleCargoSlots; ++i)
        others += i == slot ? 0 : cargo[i];
    // All goods share the stock slots, and a single amount must also fit the byte it is stored in.
    if (others + amount > data->stockSlots || amount > 255)
        return false;
    cargo[slot] = uint8_t(amount);
    return true;
}

void CVehicleCreature::LinkIntoSector(int sectorX, int sectorY)
{
    SSectorObjectList* list =
        GetSectorObjectList({sectorX, sectorY}, player, crewJob == kCrew54 ? SOL_Crew54Vehicles : SOL_Vehicles);
    PushOnSectorList<CVehicleList>(list, index);
}

// The list is found again from player and crewJob, so neither may change while the vehicle is
// linked, or it would be looked for in the wrong list.
void CVehicleCreature::UnlinkFromSector(int sectorX, int sectorY)
{
    SSectorObjectList* list =
        GetSectorObjectList({sectorX, sectorY}, player, crewJob == kCrew54 ? SOL_Crew54Vehicles : SOL_Vehicles);
    UnlinkFromSectorList<CVehicleList>(list, index);
}

} // namespace NJ7Logic
