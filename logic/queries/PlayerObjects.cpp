#include "logic/queries/PlayerObjects.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"

namespace NJ7Logic
{

namespace
{

// What a removed human standing on land leaves there: a grown animal of nature.
constexpr int kLeftAnimalType = 30;
constexpr int kGrownAnimalJob = 49;

// Calls remove on every record in use of the player, from the lowest used index to the highest.
template <class TList, class FRemove>
void RemoveFromList(TList* list, int player, FRemove&& remove)
{
    if (!list || list->GetUsedCount() == 0)
        return;
    for (int i = list->GetLowestUsed(), last = list->GetHighestUsed(); i <= last; ++i)
        if (list->IsInUse(i) && list->GetRecord(i)->player == player)
            remove(*list, i);
}

void RemoveHuman(CHumanList& humans, int index)
{
    const CMapMoveable* entry = humans.GetRecord(index)->GetMoveable();
    const bool onLand = entry && entry->placed && entry->position.IsInNodeGrid() &&
                        GetNodeRegionKind(CLogicMap::GetNode(entry->position)) == 1;
    const CMapPos node = entry ? entry->position : CMapPos();
    humans.DeleteHuman(index);
    if (onLand)
        if (CAnimalList* animals = CAnimalList::GetInstance())
            animals->CreateAnimal(kNaturePlayer, kLeftAnimalType, kGrownAnimalJob, node, 0, 0);
}

} // namespace

void RemovePlayerObjectsFromPools(int player)
{
    // One map-change batch for all of it: the guides that stay are relinked once over what
    // changed at its end, not once around every house that goes. The player's guides go first,
    // so that no house removal relinks them.
    BeginMapChange();
    if (CGuideNetManager* net = CGuideNetManager::GetInstance())
        RemoveFromList(net->GetGuideList(), player, [net](CGuideList&, int i) { net->RemoveGuide(i); });
    RemoveFromList(CHouseList::GetInstance(), player, [](CHouseList& l, int i) { l.RemoveHouse(i); });
    RemoveFromList(CHumanList::GetInstance(), player, &RemoveHuman);
    RemoveFromList(CAnimalList::GetInstance(), player,
                   [](CAnimalList& l, int i) { l.GetRecord(i)->ChangeOwner(kNaturePlayer); });
    RemoveFromList(CVehicleList::GetInstance(), player, [](CVehicleList& l, int i) { l.DeleteVehicle(i); });
    EndMapChange();
}

void RegisterPoolObjectRemover() { SetPlayerObjectRemover(&RemovePlayerObjectsFromPools); }

} // namespace NJ7Logic
