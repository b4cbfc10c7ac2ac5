// The terrain edits of the editor: the height brushes, the landscape brush and its removal, the
// texture painting (the macro map of a pattern edit group stamped over a hexagon of triangles,
// then gap filling, transitions and the removal of effects that no longer fit), and the
// landscape operations the template map generator uses. Every edit goes through the batched
// setters of the logic map and the display grid and so changes the map only inside an open
// map-change batch; positions off the grids are skipped or refused by those setters.
#pragma once

#include "base/core/Random.h"
#include "base/core/Rect.h"
#include "editor/operations/EditTables.h"
#include "logic/map/MapPos.h"

namespace NJ7Engine
{
struct SGfxPattern;
}

namespace NJ7Editor
{

class CMacroMap;
class CTemplateMapGenerator;

// The tool's state a terrain edit uses.
struct STerrainEditContext
{
    const SEditTables* tables = nullptr;
    Grundbau::CRandom* random = nullptr;        // the edit tool's generator
    CTemplateMapGenerator* generator = nullptr; // gap filling and transitions of texture painting
};

constexpr int kTextureSlots = 20;

// The context the game world wrapper's terrain operations use: the edit tool registers its
// random generator, tables and generator (creating the generator through the wrapper registers
// it and the loaded tables). Without a registered random generator a fixed-seed one serves.
void SetTerrainEditContext(const STerrainEditContext& context);
const STerrainEditContext& GetTerrainEditContext();

// Heights. SetHeight answers 0: it does nothing outside a batch.
int SetHeight(const NJ7Logic::CMapPos& cell, int value);
void AddHeight(const NJ7Logic::CMapPos& cell, int delta);
// The brushes work on the cell and the rings 1 .. radius around it.
void AbsoluteHeightBrush(const NJ7Logic::CMapPos& cell, int value, int radius);
void DeltaHeightBrush(const NJ7Logic::CMapPos& cell, int delta, int radius);
void RandomHeightBrush(Grundbau::CRandom& random, const NJ7Logic::CMapPos& cell, int value, bool inverted, int radius);
void SmoothHeights(const NJ7Logic::CMapPos& cell, int radius, int threshold, bool wholeBrush);
void SmoothCell(const NJ7Logic::CMapPos& cell, int threshold);

// Landscapes.
bool PlaceLandscapeElement(const NJ7Logic::CMapPos& node, int landscape, int amount, bool force, int owner);
void RemoveLandscapeInBatch(const NJ7Logic::CMapPos& node);
// A landscape edit group whose weights sum to 0 (or that has no items) places nothing.
void LandscapeBrush(const STerrainEditContext& context, const NJ7Logic::CMapPos& node, int group, int owner, int radius,
                    int density);
void LandscapeRemovalBrush(const STerrainEditContext& context, const NJ7Logic::CMapPos& node, int radius, int density);

// Texture painting.
void PaintTexture(const STerrainEditContext& context, const NJ7Logic::CMapPos& node, int slot, int radius,
                  bool removeLandscapes);
void PaintTextureArea(const STerrainEditContext& context, const NJ7Logic::CMapPos& cell, int slot, int radius);
// The macro map's source position for a cell: the cell tiled by the extent's size, then shifted
// by its origin. The extent has at least one cell in each direction.
NJ7Logic::CMapPos MacroSourceCell(const Grundbau::CRect& extent, const NJ7Logic::CMapPos& cell);
void PaintTriangleFromMacroMap(const CMacroMap& macroMap, const Grundbau::CRect& extent, const NJ7Logic::CMapPos& cell,
                               bool triangleA, bool landscapes);
void AddMacroHeight(const CMacroMap& macroMap, const Grundbau::CRect& extent, const NJ7Logic::CMapPos& cell);
void UpdateTransitionsArea(const STerrainEditContext& context, const NJ7Logic::CMapPos& cell, int radius);
void RemoveStrayEffects(const NJ7Logic::CMapPos& cell, int radius);
void RemoveStrayEffectAt(const NJ7Logic::CMapPos& node);
void RemoveLandscapesAround(const NJ7Logic::CMapPos& cell, int radius);
// The pattern graphics a texture slot previews; slots outside 0 .. 19 give "overlay road".
int GetTextureSlotPattern(int slot);
const char* GetTextureSlotPatternName(int slot);

// For the template map generator.
void PlaceLandscapeFromPatternGroup(const SEditTables& tables, const NJ7Logic::CMapPos& node);
void PlaceMacroLandscapeAtNode(const SEditTables& tables, int group, const NJ7Logic::CMapPos& node);
bool PatternsShareEditGroup(int count, const NJ7Engine::SGfxPattern* const* records);
bool IsEffectToFilter(const CTemplateMapGenerator& generator, const NJ7Logic::CMapPos& node);

} // namespace NJ7Editor
