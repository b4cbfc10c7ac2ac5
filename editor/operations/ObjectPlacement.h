// The object edits of the editor: houses with their ID numbers and start stock, fish swarms,
// animals (only where they have room), humans with job and good, vehicles and boats, signposts,
// roads, stockades and gates, and the player-wide operations of the Player Characteristics
// dialog (the player table from the description, a tribe change, the removal of every object of
// a player). Objects are made and removed through the logic's own object code, so that what the
// editor places is what the game loads. Refusals are silent.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Editor
{

class CMapMetaDescription;

// The house ID numbers the editor gives houses of main type 1: one running number for the whole
// program run from 1000, kept above every ID already on the map.
constexpr int kFirstHouseNumber = 1000;
int TakeHouseNumber();
void SetNextHouseNumber(int number);
int PeekNextHouseNumber();

// Houses. PlaceHouse answers the new house's index, -1 when none was made.
int PlaceHouse(const NJ7Logic::CMapPos& node, int player, int houseGfx, int size, bool finished);
void RemoveHouse(const NJ7Logic::CMapPos& node);

// Fish.
void AddFishSwarm(const NJ7Logic::CMapPos& node);
void RemoveFishSwarm(const NJ7Logic::CMapPos& node);
void RemoveFishSwarmBrush(const NJ7Logic::CMapPos& node, int radius);

// Creatures on a node. The removals answer -1.
// The room an animal needs: nodes reachable from its node within the flood distance.
constexpr int kAnimalRoomNodes = 50;
bool PlaceAnimal(const NJ7Logic::CMapPos& node, int player, int tribe, int job);
int RemoveAnimalsAt(const NJ7Logic::CMapPos& node);
bool PlaceHuman(const NJ7Logic::CMapPos& node, int player, int tribe, int job, int good);
int RemoveHumansAt(const NJ7Logic::CMapPos& node);
bool PlaceVehicle(const NJ7Logic::CMapPos& node, int player, int tribe, int type);
bool CanPlaceVehicle(const NJ7Logic::CMapPos& node, int type);
int FindShoreRegion(const NJ7Logic::CMapPos& node, int type);
int RemoveVehiclesAt(const NJ7Logic::CMapPos& node);
// The number of nodes an animal's flood reaches from the node, counting the node itself.
int CountAnimalRoom(const NJ7Logic::CMapPos& node);

// Infrastructure, and the brushes of the tool over the ring walk.
void SetRoad(const NJ7Logic::CMapPos& node, bool set);
void SetSignpost(const NJ7Logic::CMapPos& node, int player, bool add);
bool SetStockade(const NJ7Logic::CMapPos& node, int player, bool set);
bool SetGate(const NJ7Logic::CMapPos& node, int player, bool set, bool closed);
void RoadBrush(const NJ7Logic::CMapPos& node, int radius, bool set);
void StockadeBrush(const NJ7Logic::CMapPos& node, int player, int radius, bool set);

// Players. The tribe change and the removal run in one map-change batch of their own (nested in
// the caller's when one is open), so that they are one edit and one undo step.
void SetupPlayers(const CMapMetaDescription& description);
void ChangePlayerTribe(int player, int tribe);
void RemovePlayerObjects(int player);

} // namespace NJ7Editor
