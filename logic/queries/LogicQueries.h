// The thin layer through which the editor, the engine, the missions and the computer players
// reach the logic without knowing its managers: objects, time and chance, players, map-change
// batches and the batched map edits, and the lookups of type records and names. Each function
// forwards to the manager that owns the data.
#pragma once

#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/MapPos.h"

namespace NJ7Logic
{

struct SJobTypeData;
struct SVehicleTypeData;

// Objects: pool indices, -1 for none.
int CreateHuman(int player, int tribe, int job, const CMapPos& node, int a, int b);
int CreateAnimal(int player, int type, int value, const CMapPos& node, int a, int b);
int CreateVehicle(int player, int tribe, int type, const CMapPos& node, int a);
void RemoveMapMoveable(int moveable);
int GetFirstMoveableAt(const CMapPos& node);
// CreateHouse, RemoveHouseAt and GetHouseIndexAt are the houses' own (logic/houses/House.h).
bool PlaceGuide(int player, const CMapPos& node, bool keepSpacing);

// Time, chance and players.
int GetGameTime();
unsigned GetGameRandom();
bool IsPlayerPresent(int player);
bool IsPlayerObjectsSkipped(int player);

// Map-change batches (IsMapChangeOpen, BeginMapChange, EndMapChange) come with the event hub;
// the edits below act only while a batch is open.
bool SetLogicCellPatternInBatch(const CMapPos& cell, bool triangleA, int pattern);
bool PlaceLogicLandscapeInBatch(const CMapPos& node, int type, int valency, int gfx, bool force, int player);
void AddLogicCellHeightInBatch(const CMapPos& cell, int delta);
void SetLogicRoadInBatch(const CMapPos& node, bool on);
// No bounds check: the cell lies inside the grid.
int GetCellHeight(const CMapPos& cell);

// Type records and names; the searches compare case-insensitively over the whole table and
// give 0 when nothing matches.
int FindTribeTypeByName(const char* name);
const char* GetTribeTypeName(int type);
const SJobTypeData* GetJobTypeRecord(int job);
int FindJobTypeByName(const char* name);
const char* GetHouseTypeName(int type);
int FindHouseTypeByName(const char* name);
int GetVehicleTypeCount();
const SVehicleTypeData* GetVehicleTypeRecord(int type);
int FindVehicleTypeByName(const char* name);
const char* GetGoodTypeName(int good);
int FindGoodTypeByName(const char* name);
const char* GetDiplomacyStateName(int state);
int FindDiplomacyStateByName(const char* name);
const char* GetPlayerTypeName(int type);
const char* GetPlayerColorName(int colour);

// Localised names of the game-object tables; null when the table is not loaded or has no text.
const char* GetGoodName(int good, int count);
const char* GetTribeName(int tribe, bool singular);
const char* GetJobName(int job, int count);
const char* GetHouseName(int type, int count);
// The name of the logic house type the house graphics record gives the size; null when there is
// no record or the record has no such size.
const char* GetHouseNameBySize(int houseGfx, int size, int count);
const char* GetVehicleTypeText(int id);
const char* GetMiscLogicText(int id);
const char* GetChestTypeText(int id);

} // namespace NJ7Logic
