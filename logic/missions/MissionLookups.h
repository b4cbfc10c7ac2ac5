// How mission goals and results find their objects and the helpers some results use. Humans,
// vehicles, houses and animals carry a mission id chosen by the map designer (the creation value
// of humans and vehicles, the mission house id of houses, the first creation value of animals);
// several objects may share one. A walk over the objects of an id:
//
//     for (int i = FindHumanByMissionId(id); i != -1; i = FindNextHumanByMissionId(id, i))
//         ...
//
// Every lookup answers -1 when no object follows, also for indices outside the pool.
#pragma once

#include "logic/houses/House.h"
#include "logic/map/MapPos.h"

namespace NJ7Logic
{

// The first live object of the id in index order, and the next one after an index.
int FindHumanByMissionId(int id);
int FindNextHumanByMissionId(int id, int index);
int FindVehicleByMissionId(int id);
int FindNextVehicleByMissionId(int id, int index);
int FindAnimalByMissionId(int id);
int FindNextAnimalByMissionId(int id, int index);
// FindHouseByMissionId (the houses' own) finds demolished houses too; the next one skips them.
int FindNextHouseByMissionId(int id, int index);
int CountAnimalsWithMissionId(int id);

// Treasure chests: a landscape of logic type 85 whose valency is its content. Categories 0..10;
// a category mask selects categories by its bits 0..10.
constexpr int kChestLandscapeType = 85;
constexpr int kChestCategories = 11;
// The content of a chest of the category, drawing one logic random number; 0 (no chest) for
// category 5, and for categories outside 0..10 without drawing.
int PickChestContent(int category);
// A chest of a category picked at random from the mask, on a free land node of the map with six
// free neighbours; up to six nodes are tried, then nothing is placed.
void SetRandomChestOnRandomPos(int categoryMask);
// The same on the node, or the nearest free node of its region; nothing outside the node grid
// or off land.
void SetRandomChestOnPosition(int categoryMask, const CMapPos& node);
// The engine registers how a landscape graphic is found by its name; until it does, a chest
// shows the first graphic of the chest landscape type.
using TLandscapeGfxByName = int (*)(const char* name);
void SetLandscapeGfxByName(TLandscapeGfxByName lookup);
// The landscape graphic of the name through the registered lookup; -1 without one.
int LookupLandscapeGfx(const char* name);
TLandscapeGfxByName GetLandscapeGfxByName();

// Sets or clears the no-house-building mark on the node and the rings 1..radius around it;
// nodes outside the node grid are passed over.
void SetHouseBuildForbiddenArea(const CMapPos& node, int radius, bool on);

} // namespace NJ7Logic
