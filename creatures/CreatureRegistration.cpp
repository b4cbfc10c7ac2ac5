#include "creatures/CreatureRegistration.h"

#include "creatures/mapdata/NodePassability.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/players/PlayerAutoOrders.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/guides/AreaSearch.h"
#include "logic/services/CreatureServices.h"

#include <new>

namespace NJ7Creatures
{

namespace
{
NJ7Logic::CSectorMap* CreateSectorMap() { return new (std::nothrow) CCreatureSectorMap(); }
NJ7Logic::CSectorConnectivity* CreateSectorConnectivity() { return new (std::nothrow) CCreatureSectorConnectivity(); }

// The logic's area search runs as the creature behaviour's flood search.
struct SAreaVisit
{
    NJ7Logic::TAreaVisitor visitor;
    void* user;
};

bool VisitArea(const NJ7Logic::CMapPos& node, SFloodSearchContext& context)
{
    const SAreaVisit& visit = *static_cast<const SAreaVisit*>(context.user);
    return visit.visitor(node, visit.user);
}

bool AreaSearch(const NJ7Logic::CMapPos& start, int maxDistance, bool skipBlocked, NJ7Logic::TAreaVisitor visitor,
                void* user, bool weighted)
{
    SAreaVisit visit{visitor, user};
    return FloodSearch(start, maxDistance, skipBlocked, &VisitArea, &visit, weighted);
}

// The behaviour the logic calls back into: the world queries' free-node search serves the
// missions and the animals, the vehicle behaviour the vehicles; everything else stays the
// logic's minimal behaviour until creature behaviour takes it over.
class CWorldQueryBehaviour : public NJ7Logic::CCreatureBehaviour
{
public:
    bool MoveToFreeNodeNearby(NJ7Logic::CMapPos& position, bool avoidHouseNodes) override
    {
        return NJ7Creatures::MoveToFreeNodeNearby(position, avoidHouseNodes);
    }

    // Vehicles.
    void SettleOnMap(NJ7Logic::CVehicleCreature& vehicle) override { CVehicle(vehicle).Update(); }
    void UnloadAll(NJ7Logic::CVehicleCreature& vehicle, bool withDriver) override
    {
        CVehicle(vehicle).ReleaseAll(withDriver);
    }
    bool GetCoupledVehicle(const NJ7Logic::CVehicleCreature& vehicle, int& index, int& serial) override
    {
        if (!vehicle.carried)
            return false;
        index = vehicle.carrier;
        serial = int(vehicle.carrierSerial);
        return true;
    }
    bool QueueVehicleCommand(NJ7Logic::CVehicleCreature& vehicle, const NJ7Logic::SGameCommandRecord& command) override
    {
        return CVehicle(vehicle).QueueCommand(command);
    }
    bool CanTakeHuman(const NJ7Logic::CVehicleCreature& vehicle, const NJ7Logic::CHumanCreature& human) override
    {
        return CVehicle(const_cast<NJ7Logic::CVehicleCreature&>(vehicle)).CanBoard(human);
    }
    bool BoardVehicle(NJ7Logic::CHumanCreature& human, int vehicle, int serial) override
    {
        return NJ7Creatures::BoardVehicle(human, vehicle, serial);
    }
    void ChangeVehicleOwner(NJ7Logic::CVehicleCreature& vehicle, int player) override
    {
        CVehicle(vehicle).ChangePlayer(player);
    }
};

CWorldQueryBehaviour g_behaviour;
} // namespace

void RegisterCreatureServices()
{
    // In the order the logic map subscribes them: priorities 10, 20, 30, 40.
    NJ7Logic::SMapChangeUpdaters updaters = {
        {&OnSizeClassMapEvent, &OnWalkBitsMapEvent, &OnWalkingCostMapEvent, &OnRegionMapEvent}};
    NJ7Logic::SetMapChangeUpdaters(updaters);
    NJ7Logic::CSectorConnectivity::SetFactory(&CreateSectorConnectivity);
    NJ7Logic::CSectorMap::SetFactory(&CreateSectorMap);
    NJ7Logic::CPlayerAutoOrderManager::SetFactory(&CreateAutoOrderManager);
    NJ7Logic::SetAreaSearch(&AreaSearch);
    NJ7Logic::SetCreatureBehaviour(&g_behaviour);
}

} // namespace NJ7Creatures
