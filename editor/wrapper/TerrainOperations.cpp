// Terrain operations of the game world wrapper and the template generator's hooks.
// Stand-in until the terrain operations land: the plain setters and lookups, no brushes.
#include "editor/wrapper/GameWrapper.h"

#include "editor/macromaps/MacroMaps.h"
#include "engine/access/EngineAccess.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

int CGameWrapperManager::SetHeight(CMapPos cell, int value)
{
    if (NJ7Logic::IsMapChangeOpen())
        NJ7Logic::CLogicMap::SetCellHeight(cell, value);
    return 0;
}

int CGameWrapperManager::AddHeight(CMapPos cell, int delta)
{
    NJ7Logic::AddLogicCellHeightInBatch(cell, delta);
    return 0;
}

void CGameWrapperManager::SmoothHeights(CMapPos, int, int, bool) {}
void CGameWrapperManager::SmoothCell(CMapPos, int) {}

bool CGameWrapperManager::PlaceLandscapeElement(CMapPos node, int landscapeGfx, int amount, bool force, int owner)
{
    if (!NJ7Logic::IsMapChangeOpen())
        return false;
    return NJ7Engine::PlaceLandscapeInBatch(node, landscapeGfx, amount, force, owner);
}

void CGameWrapperManager::RemoveLandscapeInBatch(CMapPos node)
{
    if (NJ7Logic::IsMapChangeOpen())
        NJ7Logic::PlaceLogicLandscapeInBatch(node, 0, 0, -1, false, -1);
}

void CGameWrapperManager::PaintTexture(CMapPos, int, int, bool) {}
void CGameWrapperManager::PaintTextureArea(CMapPos, int, int) {}
void CGameWrapperManager::PaintTriangleFromMacroMap(const CMacroMap&, const Grundbau::CRect&, CMapPos, bool, bool) {}
void CGameWrapperManager::AddMacroHeight(const CMacroMap&, const Grundbau::CRect&, CMapPos) {}
void CGameWrapperManager::UpdateTransitionsArea(CMapPos, int) {}
void CGameWrapperManager::RemoveStrayEffects(CMapPos, int) {}
void CGameWrapperManager::RemoveStrayEffectAt(CMapPos) {}
void CGameWrapperManager::RemoveLandscapesAround(CMapPos, int) {}

int CGameWrapperManager::GetTextureSlotPattern(int) const
{
    return -1;
}

void CGameWrapperManager::SetTransition(CMapPos cell, bool triangleA, int transition, int slot)
{
    NJ7Engine::SetCellTransitionInBatch(cell, triangleA, transition, slot);
}

int CGameWrapperManager::GetTransition(CMapPos cell, bool triangleA, int slot) const
{
    return NJ7Engine::GetCellTransitionInfo(cell, slot, triangleA);
}

int CGameWrapperManager::GetCellPattern(CMapPos cell, bool triangleA) const
{
    return triangleA ? NJ7Engine::GetCellPatternA(cell) : NJ7Engine::GetCellPatternB(cell);
}

bool CGameWrapperManager::GetPatternsAroundNode(CMapPos node, const NJ7Engine::SGfxPattern* (&out)[6]) const
{
    return NJ7Engine::GetPatternsAroundNode(node, out);
}

void CGameWrapperManager::SnapToCellVertex(CMapPos& node) const
{
    int x = node.x, y = node.y;
    NJ7Logic::SnapNodeToCellVertex(node.x, node.y, x, y);
    node = CMapPos(x, y);
}

const CMacroMap* CGameWrapperManager::GetMacroMap(int index) const
{
    return NJ7Editor::GetMacroMap(index);
}

int CGameWrapperManager::FindMacroMap(const char* name) const
{
    return NJ7Editor::FindMacroMap(name);
}

void CGameWrapperManager::PlaceLandscapeFromPatternGroup(CMapPos) {}
void CGameWrapperManager::PlaceMacroLandscapeAtNode(int, CMapPos) {}

bool CGameWrapperManager::PatternsShareEditGroup(int, const NJ7Engine::SGfxPattern* const*) const
{
    return false;
}

bool CGameWrapperManager::IsEffectToFilter(CMapPos)
{
    return false;
}

CTemplateMapGenerator* CreateTemplateMapGenerator(CPatternPriorityTable*, CLandscapeElementTable*)
{
    return nullptr;
}

void DeleteTemplateMapGenerator(CTemplateMapGenerator*) {}

CFractalHeightMap* CreateFractalHeightMap()
{
    return nullptr;
}

void DeleteFractalHeightMap(CFractalHeightMap*) {}
void GeneratorTransitionsAt(CTemplateMapGenerator&, CMapPos, int, bool) {}

const Grundbau::CBitmap* GetGeneratorTemplate(const CTemplateMapGenerator&)
{
    return nullptr;
}

} // namespace NJ7Editor
