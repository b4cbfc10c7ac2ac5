#include "logic/queries/PlayerObjects.h"

#include "logic/guides/GuideNetManager.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"

namespace NJ7Logic
{

namespace
{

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

} // namespace

void RemovePlayerObjectsFromPools(int player)
{
    RemoveFromList(CHouseList::GetInstance(), player, [](CHouseList& l, int i) { l.RemoveHouse(i); });
    RemoveFromList(CHumanList::GetInstance(), player, [](CHumanList& l, int i) { l.DeleteHuman(i); });
    RemoveFromList(CVehicleList::GetInstance(), player, [](CVehicleList& l, int i) { l.DeleteVehicle(i); });
    if (CGuideNetManager* net = CGuideNetManager::GetInstance())
        RemoveFromList(net->GetGuideList(), player, [net](CGuideList&, int i) { net->RemoveGuide(i); });
    RemoveFromList(CAnimalList::GetInstance(), player,
                   [](CAnimalList& l, int i) { l.GetRecord(i)->player = CAnimalList::kNaturePlayer; });
}

void RegisterPoolObjectRemover() { SetPlayerObjectRemover(&RemovePlayerObjectsFromPools); }

} // namespace NJ7Logic
