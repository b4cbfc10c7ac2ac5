// The functions through which the editor (and a few engine and logic parts) reach the engine's
// data without knowing its managers: lookups of graphics records and names, the display grid's
// setters guarded by the map-change batch, house placement, vertex colour painting and player
// colours. The height correction has its own file (engine/access/TerrainHeights.h); the
// landscape graphics lookups are in engine/core/EngineLookups.h.
//
// The setters whose names end in InBatch act only while a map-change batch is open: the editor
// opens one around every edit, so that the display grid, the logic map and the views see the
// changes together at the batch's end.
#pragma once

#include "base/raster/Palette.h"
#include "logic/map/MapPos.h"

namespace NJ7Engine
{

struct SEngineMapCell;
struct SEngineMapNode;
struct SGfxPattern;
struct SPatternPointType;
struct SPatternTransition;

// Graphics records and names; records are null and indices -1 when there is none.
const SGfxPattern* GetPatternGfxRecord(int index);
int FindPatternGfxByName(const char* name);
int FindPatternEditGroup(const char* name);
// "<invalid group id>" out of range.
const char* GetPatternEditGroupName(int id);
int FindLandscapeGfxByName(const char* name);
int FindLandscapeEditGroup(const char* name);
int FindPatternTransition(const char* name);
const SPatternTransition* GetPatternTransitionRecord(int index);
const SPatternPointType* GetTransitionPointTypeRecord(int index);
int GetHouseGfxCount();
// Player 20 grey, an absent or unknown player magenta, else the player's colour.
Grundbau::CColor GetPlayerColor(int player);

// The display grid's setters, inside a batch only.
void SetCellPatternInBatch(const NJ7Logic::CMapPos& cell, bool triangleA, int pattern);
void SetCellTransitionInBatch(const NJ7Logic::CMapPos& cell, bool triangleA, int transition, int layer);
bool PlaceLandscapeInBatch(const NJ7Logic::CMapPos& node, int landscape, int valency, bool force, int variant);

// Creates a house (the house index, -1 when refused); graphics index -1 removes the house at the
// node and gives -1.
int SetHouseAt(int player, int houseGfx, int size, const NJ7Logic::CMapPos& node, bool finished);

// Paints the vertex colour on the cells within radius - 1 rings around the cell (radius 0 or 1:
// the cell alone), in a batch of its own; landOnly spares cells of the border ring and cells
// whose vertex is not land.
void PaintVertexColorRings(const NJ7Logic::CMapPos& cell, int radius, int colour, bool landOnly);

// The display grid's contents; null or -1 outside the grid (or without a grid).
const SGfxPattern* GetCellPatternGfx(const NJ7Logic::CMapPos& cell, bool triangleA);
bool GetPatternsAroundNode(const NJ7Logic::CMapPos& node, const SGfxPattern* (&out)[6]);
bool GetPatternsBesideEdge(const NJ7Logic::CMapPos& node, int direction, const SGfxPattern* (&out)[2]);
int GetCellTransitionInfo(const NJ7Logic::CMapPos& cell, int layer, bool triangleA);
SEngineMapCell* GetEngineMapCell(const NJ7Logic::CMapPos& cell);
SEngineMapNode* GetEngineMapNode(const NJ7Logic::CMapPos& node);
int GetCellPatternA(const NJ7Logic::CMapPos& cell);
int GetCellPatternB(const NJ7Logic::CMapPos& cell);

} // namespace NJ7Engine
