/*
 * Resolves references to objects whose records may have been freed or reused. Position, owner and
 * validity queries of a CObjectRef first go through l_Effective, which swaps a human or vehicle
 * for the object that stands for it on the map, and then look up the result. StartApproach and
 * NextApproachNode instead take a stored node and try its neighbours in turn, with their state
 * kept in serial. The watched key does no such swap: Watch fills one index and serial pair, and
 * the Is tests compare it with the record in the pool.
 */
#include "logic/moveables/ObjectRef.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/CreatureServices.h"
#include "logic/vehicles/VehicleCreature.h"

#include <cstring>

namespace NJ7Logic
{

namespace
{
CMapPos Unpack(int32_t packed)
{
    CMapPos position;
    position.SetPacked(packed);
    return position;
}

// A map position need only lie off the border; a landscape object must still stand on its node, so
// the reference becomes invalid when that node turns to another kind or its landscape type to 0.
bool IsPlaceValid(int kind, const CMapPos& node)
{
    if (!node.IsInNodeGrid() || !g_LogicMapData.nodes)
        return false;
    if (kind == ORK_MapPosition)
        return !node.IsOnMapBorder();
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    return record.kind == NK_Landscape && record.LandscapeType() != 0;
}
} // namespace

bool IsObjectRefValid(int kind, int index, int serial)
{
    switch (kind)
    {
    case ORK_Human:
        return index != -1 && FindHuman(index, uint32_t(serial));
    case ORK_Vehicle:
        return FindVehicle(index, uint32_t(serial)) != nullptr;
    case ORK_Animal:
        return FindAnimal(index, uint32_t(serial)) != nullptr;
    case ORK_House:
        return FindHouse(index, uint32_t(serial)) && !IsHouseDemolished(index);
    case ORK_MapPosition:
    case ORK_LandscapeObject:
        // Here index is a packed node and serial holds the approach state, so serial is left out
        // of the check.
        return IsPlaceValid(kind, Unpack(index));
    default:
        return false;
    }
}

CObjectRef CObjectRef::Object(TObjectRefKind kind, int index, uint32_t serial)
{
    CObjectRef ref;
    ref.kind = kind;
    ref.index = index;
    ref.serial = int32_t(serial);
    return ref;
}

CObjectRef CObjectRef::Place(TObjectRefKind kind, const CMapPos& node)
{
    CObjectRef ref;
    ref.kind = kind;
    ref.index = node.GetPacked();
    ref.serial = 0;
    return ref;
}

CMapPos CObjectRef::GetStoredPosition() const { return Unpack(index); }

bool CObjectRef::IsStoredObjectValid() const { return IsObjectRefValid(kind, index, serial); }

void CObjectRef::l_Effective(int& outKind, int& outIndex, int& outSerial) const
{
    outKind = kind;
    outIndex = index;
    outSerial = serial;
    // A reference whose stored object has gone keeps its stored values, so IsValid then fails on
    // them.
    if (kind == ORK_Human && IsStoredObjectValid())
    {
        const CHumanCreature* human = FindHuman(index);
        if (!human->IsInsideHouseOrVehicle())
            return;
        // A vehicle takes precedence and ends the search; the houses are tried only without one.
        if (human->inVehicle && human->vehicle.index != -1)
        {
            outKind = ORK_Vehicle;
            outIndex = human->vehicle.index;
            outSerial = int32_t(human->vehicle.serial);
            return;
        }
        CMapPos door;
        const CMapPos& here = *human->GetPositionPtr();
        // The human counts as inside only on the very node of a door, and the workplace is tried
        // before the home. The house itself is then read from the node; without a live one there,
        // the human stands for itself.
        const bool atWork = human->HasWorkHouse() && GetHouseDoor(human->workHouse.index, door) && door == here;
        const bool atHome = !atWork && human->HasHome() && GetHouseDoor(human->home.index, door) && door == here;
        if ((atWork || atHome) && here.IsInNodeGrid())
        {
            const int house = CLogicMap::GetNode(here).HouseIndex();
            if (const CHouse* record = FindHouse(house))
            {
                outKind = ORK_House;
                outIndex = house;
                outSerial = record->serial;
            }
        }
    }
    else if (kind == ORK_Vehicle && IsStoredObjectValid())
    {
        // A vehicle coupled to another stands for that one.
        int coupled = -1, coupledSerial = 0;
        // Only one coupling is followed, and the kind stays ORK_Vehicle; without a coupling the
        // reference keeps its own index and serial.
        if (GetCreatureBehaviour().GetCoupledVehicle(*FindVehicle(index), coupled, coupledSerial))
        {
            outIndex = coupled;
            outSerial = coupledSerial;
        }
    }
}

int CObjectRef::GetEffectiveKind() const
{
    int k, i, s;
    l_Effective(k, i, s);
    return k;
}

int CObjectRef::GetEffectiveIndex() const
{
    int k, i, s;
    l_Effective(k, i, s);
    return i;
}

int CObjectRef::GetEffectiveSerial() const
{
    int k, i, s;
    l_Effective(k, i, s);
    return s;
}

bool CObjectRef::IsValid() const
{
    int k, i, s;
    l_Effective(k, i, s);
    return IsObjectRefValid(k, i, s);
}

bool CObjectRef::GetPosition(CMapPos& out) const
{
    int k, i, s;
    l_Effective(k, i, s);
    // The result tells that the kind has a position: when no live record answers, out keeps the
    // caller's value and the result is still true, so call IsValid first where that matters.
    switch (k)
    {
    case ORK_Human:
        if (const CHumanCreature* human = FindHuman(i))
            out = *human->GetPositionPtr();
        return true;
    case ORK_Vehicle:
        if (const CVehicleCreature* vehicle = FindVehicle(i))
            out = vehicle->GetPosition();
        return true;
    case ORK_Animal:
        if (const CAnimalCreature* animal = FindAnimal(i))
            out = *animal->GetPosition();
        return true;
    case ORK_House:
        if (const CHouse* house = FindHouse(i))
            out = house->position;
        return true;
    case ORK_MapPosition:
    case ORK_LandscapeObject:
        out = GetStoredPosition();
        return true;
    default:
        return false;
    }
}

int CObjectRef::GetOwnerPlayer() const
{
    int k, i, s;
    l_Effective(k, i, s);
    switch (k)
    {
    case ORK_Human:
        if (const CHumanCreature* human = FindHuman(i))
            return human->player;
        return -1;
    case ORK_Vehicle:
        if (const CVehicleCreature* vehicle = FindVehicle(i))
            return vehicle->player;
        return -1;
    case ORK_Animal:
        if (const CAnimalCreature* animal = FindAnimal(i))
            return animal->player;
        return -1;
    case ORK_House:
        if (const CHouse* house = FindHouse(i))
            return house->player;
        return -1;
    case ORK_LandscapeObject:
    {
        const CMapPos node = GetStoredPosition();
        if (!node.IsInNodeGrid() || !g_LogicMapData.nodes)
            return -1;
        // Read as a signed byte, so a stored 255 comes out as -1, the value for no owner.
        return int(int8_t(CLogicMap::GetNode(node).owner));
    }
    default:
        return -1;
    }
}

void CObjectRef::l_SetApproach(int start, int tried)
{
    // Start 2 with 3 tried is stored as 3 * 65536 + 2 = 196610. The cast to 16 bits keeps the low
    // half from spilling into the high one.
    serial = int32_t(uint32_t(uint16_t(start)) | (uint32_t(uint16_t(tried)) << 16));
}

bool CObjectRef::StartApproach(const CMapPos& asker)
{
    if (kind != ORK_MapPosition && kind != ORK_LandscapeObject)
        return false;
    const CMapPos node = GetStoredPosition();
    const int d = GetDirectionToward(node.x, node.y, asker.x, asker.y, false);
    // Starts one direction before d, because NextApproachNode adds 1 before its first test: with d
    // = 2 the start is 1 and the neighbours are tried in the order 2, 3, 4, 5, 0, 1.
    l_SetApproach((d + 5) % 6, 0);
    return NextApproachNode();
}

bool CObjectRef::NextApproachNode()
{
    if (kind != ORK_MapPosition && kind != ORK_LandscapeObject)
        return false;
    const CMapPos node = GetStoredPosition();
    const int start = l_StartDirection();
    // Resumes after the last neighbour tried, so repeated calls give each fitting one once; the
    // count reaches 7 when all six are used up.
    int tried = l_Tried() + 1;
    const bool inside = node.IsInNodeGrid() && g_LogicMapData.nodes;
    for (; tried < 7; ++tried)
    {
        CMapPos candidate = node;
        candidate.Step((start + tried) % 6);
        if (inside && candidate.IsInNodeGrid())
        {
            const SLogicMapNode& record = CLogicMap::GetNode(candidate);
            if (record.region == CLogicMap::GetNode(node).region && !record.IsBlocked())
            {
                l_SetApproach(start, tried);
                return true;
            }
        }
    }
    l_SetApproach(start, tried);
    return false;
}

void CObjectRef::GetApproachNode(CMapPos& out) const
{
    // Rebuilt from the stored state, so it has meaning only after a search that returned true;
    // after one that found none it still names a neighbour.
    out = GetStoredPosition();
    out.Step((l_StartDirection() + l_Tried()) % 6);
}

// ---- watched object key

void CWatchedObjectKey::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    for (SPair& pair : pairs)
        pair.index = -1;
    trailing = -1;
}

void CWatchedObjectKey::Watch(TWatchedObjectKind newKind, int index, int serial)
{
    Reset();
    kind = newKind;
    // Kinds 1 to 3 go to the pair one lower, 4 and 5 to the pair of the same number: WOK_Vehicle
    // (3) uses pair 2, WOK_House (4) pair 4. Pair 3 stays empty.
    static constexpr TPair kPairOf[6] = {Unused, Human, Animal, Vehicle, House, Guide};
    if (newKind > WOK_None && newKind <= WOK_Guide)
        pairs[kPairOf[newKind]] = {index, serial};
}

namespace
{
template <class TList>
bool SameSerial(int index, int serial)
{
    TList* list = TList::GetInstance();
    // Callers ask about objects they are drawing: the used flag is not tested, the index is.
    return list && index >= 0 && index < list->GetCapacity() && int32_t(list->GetRecord(index)->serial) == serial;
}
} // namespace

bool CWatchedObjectKey::IsHuman(int i) const
{
    // The serial is read from the record at each call, so once the slot has gone to another object
    // the key no longer matches.
    return kind == WOK_Human && pairs[Human].index == i && SameSerial<CHumanList>(i, pairs[Human].serial);
}
bool CWatchedObjectKey::IsAnimal(int i) const
{
    return kind == WOK_Animal && pairs[Animal].index == i && SameSerial<CAnimalList>(i, pairs[Animal].serial);
}
bool CWatchedObjectKey::IsVehicle(int i) const
{
    return kind == WOK_Vehicle && pairs[Vehicle].index == i && SameSerial<CVehicleList>(i, pairs[Vehicle].serial);
}
bool CWatchedObjectKey::IsHouse(int i) const
{
    return kind == WOK_House && pairs[House].index == i && SameSerial<CHouseList>(i, pairs[House].serial);
}
bool CWatchedObjectKey::IsGuide(int i) const
{
    return kind == WOK_Guide && pairs[Guide].index == i && SameSerial<CGuideList>(i, pairs[Guide].serial);
}

} // namespace NJ7Logic
