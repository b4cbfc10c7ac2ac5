// Object placement operations of the game world wrapper.
// Stand-in until the object operations land: houses, roads and plain creature placement only.
#include "editor/wrapper/GameWrapper.h"

#include "engine/access/EngineAccess.h"
#include "logic/houses/House.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/queries/LogicQueries.h"
#include "logic/walls/PlanNodeRules.h"

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

namespace
{

bool l_IsNodeFree(CMapPos node)
{
    return NJ7Logic::GetFirstMoveableAt(node) < 0;
}

int l_RemoveKindAt(CMapPos node, int kind)
{
    for (;;)
    {
        int found = -1;
        NJ7Logic::CMapMoveableIterator it;
        for (int i = it.StartNode(node); i >= 0; i = it.Next())
        {
            const NJ7Logic::CMapMoveable* moveable = NJ7Logic::FindMapMoveable(i);
            if (moveable && moveable->kind == kind)
            {
                found = i;
                break;
            }
        }
        if (found < 0)
            return -1;
        NJ7Logic::RemoveMapMoveable(found);
    }
}

} // namespace

void CGameWrapperManager::PlaceHouse(CMapPos node, int player, int houseGfx, int size, bool finished)
{
    if (NJ7Logic::GetHouseIndexAt(node) < 0)
        NJ7Engine::SetHouseAt(player, houseGfx, size, node, finished);
}

void CGameWrapperManager::RemoveHouse(CMapPos node)
{
    if (NJ7Logic::GetHouseIndexAt(node) >= 0)
        NJ7Logic::RemoveHouseAt(node);
}

void CGameWrapperManager::AddFishSwarm(CMapPos) {}
void CGameWrapperManager::RemoveFishSwarm(CMapPos) {}

void CGameWrapperManager::PlaceAnimal(CMapPos node, int player, int tribe, int job)
{
    if (l_IsNodeFree(node))
        NJ7Logic::CreateAnimal(player, tribe, job, node, 0, 0);
}

int CGameWrapperManager::RemoveAnimalsAt(CMapPos node)
{
    return l_RemoveKindAt(node, NJ7Logic::MMK_Animal);
}

bool CGameWrapperManager::PlaceHuman(CMapPos node, int player, int tribe, int job, int)
{
    return l_IsNodeFree(node) && NJ7Logic::CreateHuman(player, tribe, job, node, 0, 0) >= 0;
}

int CGameWrapperManager::RemoveHumansAt(CMapPos node)
{
    return l_RemoveKindAt(node, NJ7Logic::MMK_Human);
}

void CGameWrapperManager::PlaceVehicle(CMapPos node, int player, int tribe, int vehicleType)
{
    if (l_IsNodeFree(node) && CanPlaceVehicle(node, vehicleType))
        NJ7Logic::CreateVehicle(player, tribe, vehicleType, node, 0);
}

bool CGameWrapperManager::CanPlaceVehicle(CMapPos, int) const
{
    return false;
}

int CGameWrapperManager::FindShoreRegion(CMapPos, int) const
{
    return -1;
}

int CGameWrapperManager::RemoveVehiclesAt(CMapPos node)
{
    return l_RemoveKindAt(node, NJ7Logic::MMK_Vehicle);
}

void CGameWrapperManager::SetRoad(CMapPos node, bool set)
{
    if (!set || NJ7Logic::CanPlaceRoadOrWall(-1, true, node))
        NJ7Logic::SetLogicRoadInBatch(node, set);
}

void CGameWrapperManager::SetSignpost(CMapPos, int, bool) {}

bool CGameWrapperManager::SetStockade(CMapPos, int, bool)
{
    return false;
}

bool CGameWrapperManager::SetGate(CMapPos, int, bool, bool)
{
    return false;
}

void CGameWrapperManager::SetupPlayers(const CMapMetaDescription&) {}
void CGameWrapperManager::ChangePlayerTribe(int, int) {}
void CGameWrapperManager::RemovePlayerObjects(int) {}

} // namespace NJ7Editor
