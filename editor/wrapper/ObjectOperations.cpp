// Object placement operations of the game world wrapper: forwards to the object edits
// (editor/operations/ObjectPlacement).
#include "editor/wrapper/GameWrapper.h"

#include "editor/operations/ObjectPlacement.h"

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

void CGameWrapperManager::PlaceHouse(CMapPos node, int player, int houseGfx, int size, bool finished)
{
    // The namespace must be spelled out: inside the member, the bare name would find the member
    // itself and the call would recurse without end. The same holds for the other forwards that
    // share their name with the edit.
    NJ7Editor::PlaceHouse(node, player, houseGfx, size, finished);
}

void CGameWrapperManager::RemoveHouse(CMapPos node) { NJ7Editor::RemoveHouse(node); }
void CGameWrapperManager::AddFishSwarm(CMapPos node) { NJ7Editor::AddFishSwarm(node); }
void CGameWrapperManager::RemoveFishSwarm(CMapPos node) { NJ7Editor::RemoveFishSwarm(node); }

void CGameWrapperManager::PlaceAnimal(CMapPos node, int player, int tribe, int job)
{
    NJ7Editor::PlaceAnimal(node, player, tribe, job);
}

// The edit's result is handed back unchanged, as in the other removals that return a number.
int CGameWrapperManager::RemoveAnimalsAt(CMapPos node) { return NJ7Editor::RemoveAnimalsAt(node); }

// Unlike the house, animal and vehicle placements, this one reports a bool, which comes straight
// from the edit.
bool CGameWrapperManager::PlaceHuman(CMapPos node, int player, int tribe, int job, int good)
{
    return NJ7Editor::PlaceHuman(node, player, tribe, job, good);
}

int CGameWrapperManager::RemoveHumansAt(CMapPos node) { return NJ7Editor::RemoveHumansAt(node); }

void CGameWrapperManager::PlaceVehicle(CMapPos node, int player, int tribe, int vehicleType)
{
    NJ7Editor::PlaceVehicle(node, player, tribe, vehicleType);
}

// A query for callers to ask beforehand; PlaceVehicle does not call it here and returns nothing
// itself.
bool CGameWrapperManager::CanPlaceVehicle(CMapPos node, int vehicleType) const
{
    return NJ7Editor::CanPlaceVehicle(node, vehicleType);
}

int CGameWrapperManager::FindShoreRegion(CMapPos node, int vehicleType) const
{
    return NJ7Editor::FindShoreRegion(node, vehicleType);
}

int CGameWrapperManager::RemoveVehiclesAt(CMapPos node) { return NJ7Editor::RemoveVehiclesAt(node); }
void CGameWrapperManager::SetRoad(CMapPos node, bool set) { NJ7Editor::SetRoad(node, set); }

// Like the other plain forwards, this opens no edit bracket here. A caller that wants several
// edits in one undo step must hold the bracket around them, as the two player-wide edits below do
// for themselves.
void CGameWrapperManager::RoadBrush(CMapPos node, int radius, bool set) { NJ7Editor::RoadBrush(node, radius, set); }

void CGameWrapperManager::StockadeBrush(CMapPos node, int player, int radius, bool set)
{
    NJ7Editor::StockadeBrush(node, player, radius, set);
}

void CGameWrapperManager::RemoveFishSwarmBrush(CMapPos node, int radius)
{
    NJ7Editor::RemoveFishSwarmBrush(node, radius);
}

void CGameWrapperManager::SetSignpost(CMapPos node, int player, bool add) { NJ7Editor::SetSignpost(node, player, add); }

// Returns the edit's result, which SetSignpost does not offer.
bool CGameWrapperManager::SetStockade(CMapPos node, int player, bool set)
{
    return NJ7Editor::SetStockade(node, player, set);
}

bool CGameWrapperManager::SetGate(CMapPos node, int player, bool set, bool closed)
{
    return NJ7Editor::SetGate(node, player, set, closed);
}

void CGameWrapperManager::SetupPlayers(const CMapMetaDescription& description) { NJ7Editor::SetupPlayers(description); }

// The player-wide edits come from a dialog, outside the tool's bracket: each runs in an edit
// bracket of its own, so that it is one batch and one undo step.
void CGameWrapperManager::ChangePlayerTribe(int player, int tribe)
{
    // Each BeginEdit needs its EndEdit, so no return may be added between the two, or the bracket
    // would stay open for later edits.
    BeginEdit();
    NJ7Editor::ChangePlayerTribe(player, tribe);
    EndEdit();
}

void CGameWrapperManager::RemovePlayerObjects(int player)
{
    // The bracket spans the whole removal, so that one undo step covers all the objects it takes
    // away rather than one step for each.
    BeginEdit();
    NJ7Editor::RemovePlayerObjects(player);
    EndEdit();
}

} // namespace NJ7Editor
