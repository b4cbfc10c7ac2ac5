// The answers that only the engine's graphics data can give the logic, the mission code and the
// editor: landscape graphics by name, the wall, gate, grave and tribe landscapes, house graphics
// records, palettes, animations and human graphics. The per-node lookups (the landscape shown on
// a node, its areas, by logic type) are the logic's own, served by the landscape graphics
// (logic/services/LandscapeGfx.h); the house graphics lookups likewise (logic/services/HouseGfx.h).
// Every lookup answers -1 or null when nothing is found or the manager is absent.
#pragma once

namespace Grundbau
{
class CPalette;
}

namespace NJ7Engine
{

struct SGfxHouse;
struct SGfxLandscape;
class CWeatherMap;

// Landscapes.
// The record's logic type followed by its maximum valency; null for an index outside the table.
const int* GetLandscapeGfxLogicInfo(int landscape);
const SGfxLandscape* GetLandscapeGfxRecord(int landscape);
int LookupLandscapeGfx(const char* name);
int GetWallLandscapeGfx();
// Kind mod 3: 0 "gate_02", 1 "gate_01", 2 "gate_03"; open gives the "_open" graphic.
int GetGateLandscapeGfx(int kind, bool closed);
int GetTribeLandscapeGfx(int tribeType, int landscapeType);
int PickTribeHouseLandscape(int tribeType, int houseType);

// Houses.
const SGfxHouse* GetHouseGfxRecord(int index);

// Palettes.
int LookupPalette256(const char* name);
Grundbau::CPalette* GetPalette256(int index);

// Humans.
int LookupHumanRandomPalette(const char* name);
const char* GetRandomHumanName(int tribe, bool female);

// Weather: the weather map or null.
CWeatherMap* GetWeatherMap();

} // namespace NJ7Engine
