// The order and place tests of a human: whether its order still holds and is reached, the houses
// at its order's target and where it stands, and where a plant may be set.
#include "logic/animals/AnimalCreature.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

namespace NJ7Logic
{

namespace
{
// Tests a human's current order against the live map and objects, and answers which house, school
// or plantable ground the human has to do with. An order passes through IsStillValid first;
// IsOrderValid adds an exception for riders, and HasReachedOrderTarget builds on that. House
// answers are given as an index, with -1 for none. Nothing here changes the human or the map, so
// the answers hold just for the moment of the call.
constexpr int kLandRegion = 1;
constexpr int kPlainHouseType = 1;
constexpr int kEquipmentGoods = kJobCount; // the known equipment covers goods 0..55

// The house on the node while it is not demolished; null otherwise.
const CHouse* StandingHouseAt(const CMapPos& node)
{
    // A node without a house and a demolished house both give null, so callers need one check.
    const CHouse* house = GetHouseChecked(GetHouseIndexAt(node));
    return house && !house->demolished ? house : nullptr;
}

bool IsLandscapeOfType(const CMapPos& node, int type)
{
    // The node array is tested first because the map may not be loaded; the answer is then false.
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    return record && record->kind == NK_Landscape && record->LandscapeType() == type;
}

// The vehicle's passenger node, where a human boards and leaves it.
bool GetBoardingNode(const CVehicleCreature& vehicle, CMapPos& out) { return vehicle.GetPassengerNode(out, 0); }
} // namespace

bool SHumanOrder::IsStillValid() const
{
    // What must still hold depends on the kind: nodes inside the grid, an unchanged landscape, or
    // an object found by index and serial together. Unknown kinds are invalid.
    switch (kind)
    {
    case 1:
        return targetCell.IsInNodeGrid() && secondCell.IsInNodeGrid();
    case 2:
        return targetCell.IsInNodeGrid() && secondCell.IsInNodeGrid() &&
               IsLandscapeOfType(targetCell, expectedLandscape);
    case 3:
    case 4:
        return true;
    case 5:
    {
        const CHouse* house = FindHouse(objectIndex, uint32_t(objectSerial));
        return house && !house->demolished;
    }
    case 6:
    {
        const CVehicleCreature* vehicle = FindVehicle(objectIndex, uint32_t(objectSerial));
        CMapPos boarding;
        // The order remembers where the vehicle stood and where to board it. If either has changed
        // since, the order no longer holds for a human on foot.
        return vehicle && GetBoardingNode(*vehicle, boarding) && boarding == secondCell &&
               vehicle->GetMapPosition() == targetCell;
    }
    case 7:
    {
        const CHumanCreature* human = FindHuman(objectIndex, uint32_t(objectSerial));
        // The other human must still stand on the node the order was given for; an animal in the
        // next case may move freely.
        return human && *human->GetPositionPtr() == targetCell;
    }
    case 8:
        return FindAnimal(objectIndex, uint32_t(objectSerial)) != nullptr;
    default:
        return false;
    }
}

bool CHumanCreature::IsOrderValid() const
{
    if (currentOrder.IsStillValid())
        return true;
    // A vehicle order stays valid for its rider while it sits in that vehicle, wherever it went.
    const CVehicleCreature* ridden = GetValidVehicle();
    // Both index and serial must match the vehicle the human sits in. Without this exception the
    // order would end as soon as the ridden vehicle drove off.
    return currentOrder.kind == 6 && inVehicle && ridden && currentOrder.objectIndex == vehicle.index &&
           uint32_t(currentOrder.objectSerial) == vehicle.serial;
}

bool CHumanCreature::HasReachedOrderTarget() const
{
    if (!IsOrderValid())
        return false;
    const CMapPos& at = *GetPositionPtr();
    switch (currentOrder.kind)
    {
    case 2:
        return at == currentOrder.secondCell &&
               IsLandscapeOfType(currentOrder.targetCell, currentOrder.expectedLandscape);
    case 6:
    {
        // The vehicle is looked up again and its present boarding node used instead of secondCell,
        // since a ridden vehicle may have moved while the order stayed valid.
        const CVehicleCreature* target = FindVehicle(currentOrder.objectIndex, uint32_t(currentOrder.objectSerial));
        CMapPos boarding;
        if (!target || !GetBoardingNode(*target, boarding) || target->IsDockedShip())
            return false;
        const SLogicMapNode* node = CLogicMap::GetNodeChecked(boarding);
        // Standing on the boarding node is not enough: it must also lie in a land region, and a
        // docked ship was refused above.
        return at == boarding && node && GetNodeRegionKind(*node) == kLandRegion;
    }
    case 7:
    case 8:
        // For these kinds a valid order counts as reached; the human's own position is not
        // compared.
        return true;
    default:
        return at == currentOrder.secondCell;
    }
}

int CHumanCreature::GetHouseAtOrderTarget() const
{
    const CHouse* house = StandingHouseAt(currentOrder.targetCell);
    return house ? house->index : -1;
}

int CHumanCreature::GetOwnHouseAt(const CMapPos& position) const
{
    const CHouse* house = StandingHouseAt(position);
    // Unlike GetHouseAtOrderTarget, this also requires the house to belong to the human's player.
    return house && house->player == player ? house->index : -1;
}

bool CHumanCreature::IsUsableHouseAt(const CMapPos& node) const
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    if (!record || !record->IsHouseAnchor())
        return false;
    const CHouse* house = StandingHouseAt(node);
    if (!house || house->state != HS_Finished)
        return false;
    // Another human's dwelling is refused, while the human's own home passes on to the last test.
    if (house->GetMainType() == kHouseMainDwelling && house->index != home.index)
        return false;
    // Houses of the plain type pass without more; others need a counter above 0 for this special.
    return house->logicType == kPlainHouseType || house->specials[HSP_Good15].counter > 0;
}

bool CHumanCreature::IsTargetPlantable() const { return IsNodePlantable(targetCell); }

int CHumanCreature::GetHouseAtPosition() const
{
    // The house under the human comes first and the house of its order second. Both count only in
    // defence mode, otherwise the result is -1.
    if (const CHouse* here = FindHouse(GetHouseIndexAt(*GetPositionPtr())); here && here->defenceMode)
        return here->index;
    const int ordered = GetOrderHouse();
    const CHouse* house = FindHouse(ordered);
    return house && house->defenceMode ? ordered : -1;
}

bool CHumanCreature::IsAtHouse(int house) const
{
    if (IsFighter())
        return false;
    const int here = GetHouseAtPosition();
    // House -1 asks whether the human is at some house; another value asks for that one. Fighters
    // have already been answered with false.
    return house == -1 ? here != -1 : here == house;
}

bool CHumanCreature::CanObtainGood(int good, bool anyPlayer) const
{
    (void)anyPlayer; // the source search looks at the human's own player's houses and piles
    if (good == 0)
        return true;
    // knownEquipment is indexed by good here, so the range check must come before it. Good 0 needs
    // no source and has already passed.
    if (good < 0 || good >= kEquipmentGoods || !knownEquipment[good])
        return false;
    return GetCreatureBehaviour().HasGoodSource(*this, good);
}

bool CHumanCreature::IsEnrolledAtSchool() const
{
    const CHouse* house = FindHouse(workHouse.index, workHouse.serial);
    // Having a school as work house is not enough; the school must also list this human as a
    // pupil.
    return house && house->GetMainType() == kHouseMainSchool && house->IsPupil(index);
}

bool IsNodePlantable(const CMapPos& node)
{
    const SLogicMapNode* record = g_LogicMapData.nodes ? CLogicMap::GetNodeChecked(node) : nullptr;
    if (!record || (record->marks & (kMarkExtraArea | kMarkRoad)) != 0)
        return false;
    // A landscape node of type 0 is still free for planting; another type or a guide blocks it.
    if ((record->kind == NK_Landscape && record->LandscapeType() != 0) || record->kind == NK_Guide)
        return false;
    const STrianglePatternTypeData* patterns[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, patterns))
        return false;
    // All six triangles around the node must allow planting, so one unsuitable or missing pattern
    // refuses it.
    for (const STrianglePatternTypeData* pattern : patterns)
        if (!pattern || !pattern->bioCanPlantOn)
            return false;
    return true;
}

} // namespace NJ7Logic
