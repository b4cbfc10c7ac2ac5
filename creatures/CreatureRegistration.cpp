/*
 * Connects the creature behaviour to the logic, which reaches it through function pointers,
 * factories and virtual methods. RegisterCreatureServices hands all of them over in one call and
 * has to run before the logic map that is to use them is created. From then on control comes from
 * the logic: an area search goes through AreaSearch to the flood search, while questions and
 * orders about single creatures arrive at g_behaviour or g_houseHumans. These two objects add no
 * fields of their own; they pass nearly everything on to free functions or to a CVehicle wrapped
 * round the record, so the state stays in the records.
 */
#include "creatures/CreatureRegistration.h"

#include "creatures/animals/AnimalBehaviour.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/commands/HumanCommands.h"
#include "creatures/executor/GameCommandExecutor.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanHouseServices.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/knowledge/Knowledge.h"
#include "creatures/mapdata/NodePassability.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/players/PlayerAutoOrders.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/search/GoodsSearch.h"
#include "creatures/sectors/SectorConnectivity.h"
#include "creatures/vehicles/Vehicle.h"
#include "logic/guides/AreaSearch.h"
#include "logic/humans/HumanCreature.h"
#include "logic/services/CreatureServices.h"

#include <new>

namespace NJ7Creatures
{

namespace
{
// Out of memory gives a null pointer here instead of an exception, so whoever calls the factory
// has to check the result. The same goes for the factory below.
NJ7Logic::CSectorMap* CreateSectorMap() { return new (std::nothrow) CCreatureSectorMap(); }
NJ7Logic::CSectorConnectivity* CreateSectorConnectivity() { return new (std::nothrow) CCreatureSectorConnectivity(); }

// The logic's area search runs as the creature behaviour's flood search.
struct SAreaVisit
{
    // The flood search carries one user pointer, but the logic supplies a visitor and a pointer of
    // its own. Both travel together in this pair.
    NJ7Logic::TAreaVisitor visitor;
    void* user;
};

// Called by the flood search for a node: unpacks the pair from the context and asks the logic's
// visitor, whose answer goes back to the search unchanged.
bool VisitArea(const NJ7Logic::CMapPos& node, SFloodSearchContext& context)
{
    const SAreaVisit& visit = *static_cast<const SAreaVisit*>(context.user);
    return visit.visitor(node, visit.user);
}

bool AreaSearch(const NJ7Logic::CMapPos& start, int maxDistance, bool skipBlocked, NJ7Logic::TAreaVisitor visitor,
                void* user, bool weighted)
{
    // The pair lives on this call's stack, so the search must not keep its address after
    // returning.
    SAreaVisit visit{visitor, user};
    return FloodSearch(start, maxDistance, skipBlocked, &VisitArea, &visit, weighted);
}

// The behaviour the logic calls back into: the world queries' free-node search serves the
// missions and the animals; the animal behaviour keeps their sector lists, the human actions and
// links, the job changes and the vehicle behaviour serve the humans and vehicles; everything else
// stays the logic's minimal behaviour until creature behaviour takes it over.
class CWorldQueryBehaviour : public NJ7Logic::CCreatureBehaviour
{
public:
    bool MoveToFreeNodeNearby(NJ7Logic::CMapPos& position, bool avoidHouseNodes) override
    {
        // The namespace has to be written out: inside the class the bare name finds this method,
        // not the free function. The other methods that share a name with their function do the
        // same.
        return NJ7Creatures::MoveToFreeNodeNearby(position, avoidHouseNodes);
    }
    bool HasGoodSource(const NJ7Logic::CHumanCreature& human, int good) override
    {
        return NJ7Creatures::HasGoodSource(human, good);
    }
    // More than a query: for an animal that is not an aggressive adult, each call uses up one tick
    // of its anger. With aggressiveDelay at 2, two calls bring it to 0 and the third takes the
    // animal out of the dangerous list, so extra calls would calm it too early.
    void UpdateGroupList(NJ7Logic::CAnimalCreature& animal) override { UpdateDangerList(animal); }
    void SetJob(NJ7Logic::CHumanCreature& human, int job) override { NJ7Creatures::SetJob(human, job); }
    // The job qualifications the logic asks for after experience or allow changes are the
    // permissions that follow the player's allow tables.
    void UpdateJobQualifications(NJ7Logic::CHumanCreature& human) override { UpdateJobPermissions(human); }
    void ChangeHumanOwner(NJ7Logic::CHumanCreature& human, int player, bool releaseLinks) override
    {
        ChangePlayer(human, player, releaseLinks);
    }

    // The human's actions and its links to houses and vehicles.
    bool EnterHouseAtDoor(NJ7Logic::CHumanCreature& human) override { return EnterHouse(human); }
    // The pending action is cancelled first, then the good in use is cleared. The result is true
    // in every case, so it does not tell whether an action was pending.
    bool FinishHouseAction(NJ7Logic::CHumanCreature& human) override
    {
        CancelPendingAction(human);
        human.goodInUse = 0;
        return true;
    }
    bool NeedsTargetMarker(const NJ7Logic::CHumanCreature& human) override { return ShowsStationMarker(human); }
    void UpdateTargetMarker(NJ7Logic::CHumanCreature& human) override { UpdateStationMarker(human); }
    void CreateTargetMarker(NJ7Logic::CHumanCreature& human) override { CreateStationMarker(human); }
    int RemoveTargetMarker(NJ7Logic::CHumanCreature& human) override { return DeleteStationMarker(human); }
    bool StartAtomicAction(NJ7Logic::CHumanCreature& human, int action, int facing) override
    {
        return NJ7Creatures::StartAtomicAction(human, action, facing);
    }
    // An action counts as done when the human could start a new one; there is no separate mark for
    // a finished action.
    bool IsAtomicActionDone(const NJ7Logic::CHumanCreature& human) override { return CanStartNewAction(human); }
    // Ends the ride without naming a place: the flag is cleared here and the link by ClearVehicle.
    // A caller that knows where the human is to stand uses LeaveVehicleAt.
    void LeaveVehicle(NJ7Logic::CHumanCreature& human) override
    {
        human.inVehicle = 0;
        ClearVehicle(human);
    }
    void LeaveVehicleAt(NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& node) override
    {
        NJ7Creatures::LeaveVehicleAt(human, node);
    }
    bool ReleaseInteraction(NJ7Logic::CHumanCreature& human) override { return ReleaseParticipant(human); }

    // The command slots.
    void ClearCommands(NJ7Logic::CHumanCreature& human) override { ClearAllCommands(human); }
    void PostCommand(NJ7Logic::CHumanCreature& human, int code, int player, int index, int serial, int value1,
                     int value2) override
    {
        NJ7Creatures::PostCommand(human, code, player, index, serial, value1, value2);
    }
    void PostGameCommand(NJ7Logic::CHumanCreature& human, const NJ7Logic::SGameCommandRecord& command) override
    {
        NJ7Creatures::PostGameCommand(human, command);
    }
    bool IsActionOffered(const NJ7Logic::CHumanCreature& human, int action) override
    {
        return NJ7Creatures::IsActionOffered(human, action);
    }

    // Vehicles.
    void SettleOnMap(NJ7Logic::CVehicleCreature& vehicle) override { CVehicle(vehicle).Update(); }
    void UnloadAll(NJ7Logic::CVehicleCreature& vehicle, bool withDriver) override
    {
        CVehicle(vehicle).ReleaseAll(withDriver);
    }
    // Fills index and serial only when the vehicle is carried. On false they keep their old
    // values, so the caller has to look at the result first.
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
        // CVehicle wraps a record it may change, while this question comes with a const one; the
        // cast bridges the two. CanBoard therefore has to stay a pure question.
        return CVehicle(const_cast<NJ7Logic::CVehicleCreature&>(vehicle)).CanBoard(human);
    }
    bool BoardVehicle(NJ7Logic::CHumanCreature& human, int vehicle, int serial) override
    {
        return NJ7Creatures::BoardVehicle(human, vehicle, serial);
    }
    bool EnterVehicle(NJ7Logic::CHumanCreature& human) override { return NJ7Creatures::EnterVehicle(human); }
    void ChangeVehicleOwner(NJ7Logic::CVehicleCreature& vehicle, int player) override
    {
        CVehicle(vehicle).ChangePlayer(player);
    }
};

// The logic is given the address of this object, so it has to live as long as the program runs; a
// local object in RegisterCreatureServices would leave a dangling pointer.
CWorldQueryBehaviour g_behaviour;

// What the houses ask of their humans: the human links and actions, with the pending job and the
// family that the job changes know.
class CCreatureHouseHumans : public CHumanHouseServices
{
public:
    // These two answers come from the job code; the other questions of the houses are handled by
    // the base class.
    int GetPendingJob(int human) override { return NJ7Creatures::GetPendingJob(human); }
    bool AreRelatives(int human, int other) override { return NJ7Creatures::AreRelatives(human, other); }
};

// Registered by address like g_behaviour, and static for the same reason.
CCreatureHouseHumans g_houseHumans;
} // namespace

// Only hands over pointers; no sector map or order manager is made here.
void RegisterCreatureServices()
{
    // In the order the logic map subscribes them: priorities 10, 20, 30, 40.
    NJ7Logic::SMapChangeUpdaters updaters = {
        {&OnSizeClassMapEvent, &OnWalkBitsMapEvent, &OnWalkingCostMapEvent, &OnRegionMapEvent}};
    NJ7Logic::SetMapChangeUpdaters(updaters);
    // Every updater appears twice, above for its place in the order and here with the kinds of
    // change it handles. A new updater needs both entries, and a changed one may need its kinds
    // adjusted.
    NJ7Logic::DeclareMapChangeKinds(&OnSizeClassMapEvent, kSizeClassChangeKinds);
    NJ7Logic::DeclareMapChangeKinds(&OnWalkBitsMapEvent, kWalkBitsChangeKinds);
    NJ7Logic::DeclareMapChangeKinds(&OnWalkingCostMapEvent, kWalkingCostChangeKinds);
    NJ7Logic::DeclareMapChangeKinds(&OnRegionMapEvent, kRegionChangeKinds);
    // Factories instead of finished objects, so that the logic can make a fresh instance when it
    // needs one.
    NJ7Logic::CSectorConnectivity::SetFactory(&CreateSectorConnectivity);
    NJ7Logic::CSectorMap::SetFactory(&CreateSectorMap);
    NJ7Logic::CPlayerAutoOrderManager::SetFactory(&CreateAutoOrderManager);
    NJ7Logic::SetAreaSearch(&AreaSearch);
    // From here on the logic calls the creature code through these two objects; both are fully
    // built by now if registration runs from main or later.
    NJ7Logic::SetCreatureBehaviour(&g_behaviour);
    NJ7Logic::SetHouseHumanBehaviour(&g_houseHumans);
    NJ7Logic::SetGameCommandExecutor(&ExecuteGameCommand);
}

} // namespace NJ7Creatures
