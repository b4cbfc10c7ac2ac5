/*
 * Lets macro map code read and write the running game through one interface. Reads go to the
 * display grid, the logic map or the object lists, whichever holds the value, and turn a missing
 * cell, node or list into a neutral answer. Writes check that their target exists and then hand
 * over to the engine's batched edits, the logic map or the lists; a write whose target is missing
 * is dropped without a report. Whatever depends on the display grid goes through one helper that
 * first checks that it matches the logic map.
 */
#include "editor/macromaps/EngineMacroMapWorld.h"

#include "engine/access/EngineAccess.h"
#include "engine/display/DisplayGrid.h"
#include "logic/houses/House.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"

namespace NJ7Editor
{

using NJ7Engine::CEngineMap;
using NJ7Engine::SEngineMapCell;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;

namespace
{

// The display grid of the current logic map; null without one, or while the grid has another size
// than the logic map (it is made anew with each map).
CEngineMap* Grid()
{
    // Both sizes must agree because callers use the same cell coordinates for the grid and the
    // logic map. With a grid 64 cells wide and a logic map 128 wide, the answer is null, and
    // display reads fall back to their defaults.
    CEngineMap* grid = CEngineMap::GetInstance();
    if (!grid || !g_LogicMapData.cells || grid->GetCellWidth() != g_LogicMapData.cellWidth ||
        grid->GetCellHeight() != g_LogicMapData.cellHeight)
        return nullptr;
    return grid;
}

const SEngineMapCell* GridCell(const CMapPos& cell)
{
    const CEngineMap* grid = Grid();
    return grid ? grid->GetCellXY(cell.x, cell.y) : nullptr;
}

// Serves humans and animals with one loop. The list record supplies job, tribe and player, while
// the position comes from the moveable the record points to, so both lists must exist before
// anything is visited.
template <class TList, class FVisit>
void VisitCreatures(const FVisit& visit)
{
    TList* list = TList::GetInstance();
    NJ7Logic::CMapMoveableList* moveables = NJ7Logic::CMapMoveableList::GetInstance();
    if (!list || !moveables)
        return;
    for (int i = 0; i < list->GetCapacity(); ++i)
    {
        const auto* creature = list->GetRecord(i);
        // The order matters: the record's fields are read only once the slot is known to be in
        // use, and its moveable index must lie from 0 to capacity - 1 before it is used for the
        // lookup below.
        if (!list->IsInUse(i) || creature->moveable < 0 || creature->moveable >= moveables->GetCapacity())
            continue;
        const NJ7Logic::CMapMoveable* m = moveables->GetRecord(creature->moveable);
        if (!m->placed)
            continue;
        // An animal's type stands where a human's tribe does.
        int tribe;
        // Decided at compile time for each list type. The branch not taken is never instantiated,
        // so a record type needs only one of the two fields.
        if constexpr (requires { creature->tribe; })
            tribe = creature->tribe;
        else
            tribe = creature->animalType;
        visit(SMacroCreature{m->position, creature->job, tribe, creature->player});
    }
}

} // namespace

// The logic map's width can stand for both maps, since Grid() answers only when the two are equal.
// With 0 here, a loop over the cells ends before its first step.
int CEngineMacroMapWorld::GetCellWidth() const { return Grid() ? g_LogicMapData.cellWidth : 0; }

int CEngineMacroMapWorld::GetCellHeight() const { return Grid() ? g_LogicMapData.cellHeight : 0; }

int CEngineMacroMapWorld::GetLogicPattern(const CMapPos& cell, bool triangleA) const
{
    // Read from the logic map without asking Grid(), so it can answer even while the display grid
    // does not match. Off the map the result is 0, which a caller cannot tell from a stored 0.
    const NJ7Logic::SLogicMapCell* c = CLogicMap::GetCellChecked(cell);
    return c ? (triangleA ? c->patternA : c->patternB) : 0;
}

int CEngineMacroMapWorld::GetDisplayPattern(const CMapPos& cell, bool triangleA) const
{
    const SEngineMapCell* c = GridCell(cell);
    return c ? (triangleA ? c->patternA : c->patternB) : 0;
}

int CEngineMacroMapWorld::GetTransitionByte(const CMapPos& cell, int slot, bool triangleA) const
{
    const SEngineMapCell* c = GridCell(cell);
    // Other slots are turned away here because the last return would otherwise treat every slot
    // but 0 as slot 1.
    if (!c || (slot != 0 && slot != 1))
        return NJ7Engine::kNoTransition;
    if (slot == 0)
        return triangleA ? c->transitionA0 : c->transitionB0;
    return triangleA ? c->transitionA1 : c->transitionB1;
}

int CEngineMacroMapWorld::GetVertexColor(const CMapPos& cell) const
{
    const SEngineMapCell* c = GridCell(cell);
    return c ? c->vertexColour : 0;
}

int CEngineMacroMapWorld::GetHeight(const CMapPos& cell) const
{
    const NJ7Logic::SLogicMapCell* c = CLogicMap::GetCellChecked(cell);
    return c ? c->height : 0;
}

int CEngineMacroMapWorld::GetNodeLandscapeGfx(const CMapPos& node) const
{
    const CEngineMap* grid = Grid();
    const NJ7Engine::SEngineMapNode* n = grid ? grid->GetNodeXY(node.x, node.y) : nullptr;
    // Any negative stored value becomes -1, so callers have a single value to test for no
    // landscape.
    return n && n->landscape >= 0 ? n->landscape : -1;
}

bool CEngineMacroMapWorld::GetLandscapeObject(const CMapPos& node, int& amount, int& owner) const
{
    const NJ7Logic::SLogicMapNode* n = CLogicMap::GetNodeChecked(node);
    // On false, amount and owner are left as the caller set them, so they may be read only after
    // true.
    if (!n || n->kind != NJ7Logic::NK_Landscape)
        return false;
    amount = n->Valency();
    // The stored 255 means no owner and is passed on as -1; an owner of 3 stays 3.
    owner = n->owner == 255 ? -1 : n->owner;
    return true;
}

bool CEngineMacroMapWorld::IsRoad(const CMapPos& node) const
{
    const NJ7Logic::SLogicMapNode* n = CLogicMap::GetNodeChecked(node);
    return n && (n->marks & NJ7Logic::kMarkRoad) != 0;
}

void CEngineMacroMapWorld::ForEachHuman(const std::function<void(const SMacroCreature&)>& visit) const
{
    VisitCreatures<NJ7Logic::CHumanList>(visit);
}

void CEngineMacroMapWorld::ForEachAnimal(const std::function<void(const SMacroCreature&)>& visit) const
{
    VisitCreatures<NJ7Logic::CAnimalList>(visit);
}

void CEngineMacroMapWorld::ForEachHouse(const std::function<void(const SMacroHouse&)>& visit) const
{
    const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance();
    if (!houses)
        return;
    for (int i = 0; i < houses->GetCapacity(); ++i)
    {
        if (!houses->IsInUse(i))
            continue;
        const NJ7Logic::CHouse* house = houses->GetRecord(i);
        visit(SMacroHouse{house->player, house->position, house->graphicsIndex, house->size,
                          house->state == NJ7Logic::HS_Finished});
    }
}

void CEngineMacroMapWorld::ForEachFishSwarm(const std::function<void(const CMapPos&, int)>& visit) const
{
    const NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance();
    if (!fish)
        return;
    const NJ7Logic::SFishSwarmTable& table = fish->GetTable();
    // The second limit keeps the index below kMaxSwarms even if the stored count is larger.
    for (int i = 0; i < table.count && i < NJ7Logic::SFishSwarmTable::kMaxSwarms; ++i)
        visit(CMapPos(table.swarms[i].x, table.swarms[i].y), table.swarms[i].amount);
}

void CEngineMacroMapWorld::SetCellPattern(const CMapPos& cell, bool triangleA, int pattern)
{
    if (Grid())
        NJ7Engine::SetCellPatternInBatch(cell, triangleA, pattern);
}

void CEngineMacroMapWorld::SetCellTransition(const CMapPos& cell, int transition, int slot, bool triangleA)
{
    // -1 would clear the slot: a paste never removes what stands on the map.
    if (Grid() && transition >= 0)
        NJ7Engine::SetCellTransitionInBatch(cell, triangleA, transition, slot);
}

void CEngineMacroMapWorld::PlaceLandscape(const CMapPos& node, int graphics, int amount, bool force, int owner)
{
    if (Grid())
        NJ7Engine::PlaceLandscapeInBatch(node, graphics, amount, force, owner);
}

void CEngineMacroMapWorld::SetCellHeight(const CMapPos& cell, int value)
{
    // Heights belong to the logic map, so the cell's range is the condition here and not a
    // matching display grid. The value is handed on unclamped.
    if (cell.IsInCellGrid())
        CLogicMap::SetCellHeight(cell, value);
}

void CEngineMacroMapWorld::AddCellHeight(const CMapPos& cell, int delta)
{
    if (cell.IsInCellGrid())
        CLogicMap::AddCellHeight(cell, delta);
}

void CEngineMacroMapWorld::SetCellVertexColor(const CMapPos& cell, int value)
{
    if (CEngineMap* grid = Grid())
        grid->SetCellVertexColor(cell, value);
}

void CEngineMacroMapWorld::SetRoad(const CMapPos& node, bool on)
{
    if (node.IsInNodeGrid())
        CLogicMap::SetRoad(node, on);
}

void CEngineMacroMapWorld::CreateHuman(int player, int tribe, int job, const CMapPos& node)
{
    // Without a human list nothing is created, and the caller is not told.
    if (NJ7Logic::CHumanList* humans = NJ7Logic::CHumanList::GetInstance())
        humans->CreateHuman(player, tribe, job, node, 0, 0);
}

void CEngineMacroMapWorld::CreateAnimal(int player, int tribe, int job, const CMapPos& node)
{
    if (NJ7Logic::CAnimalList* animals = NJ7Logic::CAnimalList::GetInstance())
        animals->CreateAnimal(player, tribe, job, node, 0, 0);
}

void CEngineMacroMapWorld::SetHouseAt(int player, int graphics, int size, const CMapPos& node, bool finished)
{
    // Needs both a house list and a node on the map; if either is missing, the engine's placement
    // is not even tried.
    if (NJ7Logic::CHouseList::GetInstance() && node.IsInNodeGrid())
        NJ7Engine::SetHouseAt(player, graphics, size, node, finished);
}

void CEngineMacroMapWorld::AddFish(const CMapPos& node, int amount, int radius)
{
    if (NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance())
        fish->AddFish(node, amount, radius);
}

} // namespace NJ7Editor
