// Terrain operations of the game world wrapper and the template generator's hooks: forwards to
// the terrain edits (editor/operations/) and the generator (editor/generator/), with the context
// the edit tool registered.
#include "editor/wrapper/GameWrapper.h"

#include "editor/generator/FractalHeightMap.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/operations/TerrainOperations.h"
#include "engine/access/EngineAccess.h"
#include "logic/map/LogicMap.h"

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

namespace
{

// The generator the wrapper's terrain operations share: the runtime-library style generator of
// the template map generator, never reseeded.
Grundbau::CCrtRandom g_generatorRandom;

} // namespace

int CGameWrapperManager::SetHeight(CMapPos cell, int value) { return NJ7Editor::SetHeight(cell, value); }

// Returns 0 whatever the edit does, so the value tells nothing about the new height, unlike
// SetHeight, which passes on the edit's result.
int CGameWrapperManager::AddHeight(CMapPos cell, int delta)
{
    NJ7Editor::AddHeight(cell, delta);
    return 0;
}

void CGameWrapperManager::AbsoluteHeightBrush(CMapPos cell, int value, int radius)
{
    NJ7Editor::AbsoluteHeightBrush(cell, value, radius);
}

void CGameWrapperManager::DeltaHeightBrush(CMapPos cell, int delta, int radius)
{
    NJ7Editor::DeltaHeightBrush(cell, delta, radius);
}

void CGameWrapperManager::RandomHeightBrush(CMapPos cell, int value, bool inverted, int radius)
{
    // Takes only the random generator from the terrain context and dereferences it, so a context
    // with one must be registered before this brush is used.
    NJ7Editor::RandomHeightBrush(*GetTerrainEditContext().random, cell, value, inverted, radius);
}

void CGameWrapperManager::LandscapeBrush(CMapPos node, int group, int owner, int radius, int density)
{
    // The context is fetched anew on every call, here and in the other brushes that need it. A
    // context registered between two strokes thus takes effect with the next one.
    NJ7Editor::LandscapeBrush(GetTerrainEditContext(), node, group, owner, radius, density);
}

void CGameWrapperManager::LandscapeRemovalBrush(CMapPos node, int radius, int density)
{
    NJ7Editor::LandscapeRemovalBrush(GetTerrainEditContext(), node, radius, density);
}

void CGameWrapperManager::SmoothHeights(CMapPos cell, int radius, int threshold, bool wholeBrush)
{
    NJ7Editor::SmoothHeights(cell, radius, threshold, wholeBrush);
}

void CGameWrapperManager::SmoothCell(CMapPos cell, int threshold) { NJ7Editor::SmoothCell(cell, threshold); }

bool CGameWrapperManager::PlaceLandscapeElement(CMapPos node, int landscapeGfx, int amount, bool force, int owner)
{
    return NJ7Editor::PlaceLandscapeElement(node, landscapeGfx, amount, force, owner);
}

void CGameWrapperManager::RemoveLandscapeInBatch(CMapPos node) { NJ7Editor::RemoveLandscapeInBatch(node); }

void CGameWrapperManager::PaintTexture(CMapPos node, int slot, int brushSize, bool removeLandscapes)
{
    // Painting works with whatever generator the context holds at this moment, which
    // CreateTemplateMapGenerator and DeleteTemplateMapGenerator change.
    NJ7Editor::PaintTexture(GetTerrainEditContext(), node, slot, brushSize, removeLandscapes);
}

void CGameWrapperManager::PaintTextureArea(CMapPos cell, int slot, int radius)
{
    NJ7Editor::PaintTextureArea(GetTerrainEditContext(), cell, slot, radius);
}

void CGameWrapperManager::PaintTriangleFromMacroMap(const CMacroMap& macroMap, const Grundbau::CRect& extent,
                                                    CMapPos cell, bool triangleA, bool landscapes)
{
    NJ7Editor::PaintTriangleFromMacroMap(macroMap, extent, cell, triangleA, landscapes);
}

void CGameWrapperManager::AddMacroHeight(const CMacroMap& macroMap, const Grundbau::CRect& extent, CMapPos cell)
{
    NJ7Editor::AddMacroHeight(macroMap, extent, cell);
}

void CGameWrapperManager::UpdateTransitionsArea(CMapPos cell, int radius)
{
    NJ7Editor::UpdateTransitionsArea(GetTerrainEditContext(), cell, radius);
}

void CGameWrapperManager::RemoveStrayEffects(CMapPos cell, int radius) { NJ7Editor::RemoveStrayEffects(cell, radius); }
void CGameWrapperManager::RemoveStrayEffectAt(CMapPos node) { NJ7Editor::RemoveStrayEffectAt(node); }

void CGameWrapperManager::RemoveLandscapesAround(CMapPos cell, int radius)
{
    NJ7Editor::RemoveLandscapesAround(cell, radius);
}

int CGameWrapperManager::GetTextureSlotPattern(int slot) const { return NJ7Editor::GetTextureSlotPattern(slot); }

void CGameWrapperManager::SetTransition(CMapPos cell, bool triangleA, int transition, int slot)
{
    // Transitions and cell patterns go straight to the engine access functions, not through the
    // terrain edits.
    NJ7Engine::SetCellTransitionInBatch(cell, triangleA, transition, slot);
}

int CGameWrapperManager::GetTransition(CMapPos cell, bool triangleA, int slot) const
{
    // Here the slot comes before the triangle flag, the reverse of this method's own order. Int
    // and bool convert silently, so swapped arguments would still compile.
    return NJ7Engine::GetCellTransitionInfo(cell, slot, triangleA);
}

int CGameWrapperManager::GetCellPattern(CMapPos cell, bool triangleA) const
{
    // A cell consists of two triangles, each with its own pattern; the flag picks A when true and
    // B when false.
    return triangleA ? NJ7Engine::GetCellPatternA(cell) : NJ7Engine::GetCellPatternB(cell);
}

// The output is a reference to an array of exactly six pointers, so the compiler rejects an array
// of another size.
bool CGameWrapperManager::GetPatternsAroundNode(CMapPos node, const NJ7Engine::SGfxPattern* (&out)[6]) const
{
    return NJ7Engine::GetPatternsAroundNode(node, out);
}

void CGameWrapperManager::SnapToCellVertex(CMapPos& node) const
{
    // The outputs start as the node's own coordinates, so one that the snap leaves unwritten keeps
    // its old value. The node is replaced only after the call, which still reads from it.
    int x = node.x, y = node.y;
    NJ7Logic::SnapNodeToCellVertex(node.x, node.y, x, y);
    node = CMapPos(x, y);
}

const CMacroMap* CGameWrapperManager::GetMacroMap(int index) const { return NJ7Editor::GetMacroMap(index); }

int CGameWrapperManager::FindMacroMap(const char* name) const { return NJ7Editor::FindMacroMap(name); }

void CGameWrapperManager::PlaceLandscapeFromPatternGroup(CMapPos node)
{
    // Does nothing while the context has no edit tables. The edit takes them by reference and so
    // cannot be called without them.
    if (const SEditTables* tables = GetTerrainEditContext().tables)
        NJ7Editor::PlaceLandscapeFromPatternGroup(*tables, node);
}

void CGameWrapperManager::PlaceMacroLandscapeAtNode(int patternGroup, CMapPos node)
{
    // The same condition as in PlaceLandscapeFromPatternGroup, but here the caller names the
    // pattern group.
    if (const SEditTables* tables = GetTerrainEditContext().tables)
        NJ7Editor::PlaceMacroLandscapeAtNode(*tables, patternGroup, node);
}

bool CGameWrapperManager::PatternsShareEditGroup(int count, const NJ7Engine::SGfxPattern* const* records) const
{
    return NJ7Editor::PatternsShareEditGroup(count, records);
}

bool CGameWrapperManager::IsEffectToFilter(CMapPos node)
{
    const CTemplateMapGenerator* generator = GetTerrainEditContext().generator;
    // Without a registered generator no effect counts as one to filter, so the answer is false.
    return generator && NJ7Editor::IsEffectToFilter(*generator, node);
}

// The generator made here serves the wrapper's texture painting too: it becomes the terrain
// context's generator, with the loaded tables.
CTemplateMapGenerator* CreateTemplateMapGenerator(CPatternPriorityTable* priorities, CLandscapeElementTable*)
{
    const SEditTables tables = MakeLoadedEditTables(priorities);
    // The caller receives the generator and must hand it back to DeleteTemplateMapGenerator. A
    // plain delete would leave the terrain context pointing to it.
    auto* generator = new CTemplateMapGenerator(tables, g_generatorRandom);
    // Registering replaces the whole context, so the present one is copied first. The fields not
    // set below, such as the random generator, keep their values.
    STerrainEditContext context = GetTerrainEditContext();
    context.tables = &tables;
    context.generator = generator;
    // From here on the texture painting and IsEffectToFilter see this generator. An earlier one is
    // only displaced from the context, not deleted, and its holder must still delete it.
    SetTerrainEditContext(context);
    return generator;
}

void DeleteTemplateMapGenerator(CTemplateMapGenerator* generator)
{
    if (!generator)
        return;
    STerrainEditContext context = GetTerrainEditContext();
    // Only the generator that is still registered is taken out of the context. If A and then B
    // were created, deleting A leaves B in use, and deleting B clears the entry.
    if (context.generator == generator)
    {
        context.generator = nullptr;
        // The cleared context is registered before the delete, so that it does not hold a pointer
        // to a deleted generator.
        SetTerrainEditContext(context);
    }
    delete generator;
}

// The caller owns the height map and releases it with DeleteFractalHeightMap, which accepts null.
CFractalHeightMap* CreateFractalHeightMap() { return new CFractalHeightMap; }

void DeleteFractalHeightMap(CFractalHeightMap* heights) { delete heights; }

// Runs on the generator passed in, not on the one in the terrain context, so the two may differ.
void GeneratorTransitionsAt(CTemplateMapGenerator& generator, CMapPos cell, int priority, bool triangleA)
{
    generator.TransitionsAt(cell, priority, triangleA);
}

// Hands on the generator's own answer as a read-only pointer; the caller must not delete the
// bitmap through it.
const Grundbau::CBitmap* GetGeneratorTemplate(const CTemplateMapGenerator& generator)
{
    return generator.GetTemplate();
}

} // namespace NJ7Editor
