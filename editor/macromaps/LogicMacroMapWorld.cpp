/*
 * Adapts the running game's logic map and object lists to the interface that macro maps are
 * captured from and pasted into. Patterns, heights, roads, landscapes and creatures are read from
 * and written to the logic classes directly. Transition bytes and vertex colours instead sit in a
 * byte store inside this object, which l_Cell creates on first use and refills when the map size
 * differs. For a position outside the grid the getters answer with the value that
 * CMacroMap::Capture takes as nothing there, so a capture records no entry for it.
 */
#include "editor/macromaps/LogicMacroMapWorld.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/LandscapeGfx.h"

namespace NJ7Editor
{

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;

namespace
{

// Bytes 0 and 1 hold slot 0 for triangles A and B, bytes 2 and 3 hold slot 1, and byte 4 is the
// vertex colour.
constexpr int kCellBytes = 5;

// Walks the slots up to the list's capacity and skips free ones, so gaps between used records do
// no harm. The record type must offer moveable, job, player and either tribe or animalType.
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
        // IsInUse is tested first so that the fields of a free slot are not read, and the moveable
        // index is checked against the moveable list's own capacity before it is used there.
        if (!list->IsInUse(i) || creature->moveable < 0 || creature->moveable >= moveables->GetCapacity())
            continue;
        const NJ7Logic::CMapMoveable* m = moveables->GetRecord(creature->moveable);
        // A creature stands where its map moveable was placed; one not placed stands nowhere (the
        // creature records place them; until they land, no creature is captured).
        if (!m->placed)
            continue;
        // An animal's type stands where a human's tribe does.
        int tribe;
        // Chosen at compile time for each list type. The branch not taken is discarded because
        // creature's type depends on TList, so a record without tribe still compiles.
        if constexpr (requires { creature->tribe; })
            tribe = creature->tribe;
        else
            tribe = creature->animalType;
        visit(SMacroCreature{m->position, creature->job, tribe, creature->player});
    }
}

} // namespace

int CLogicMacroMapWorld::GetCellWidth() const { return g_LogicMapData.cells ? g_LogicMapData.cellWidth : 0; }

int CLogicMacroMapWorld::GetCellHeight() const { return g_LogicMapData.cells ? g_LogicMapData.cellHeight : 0; }

// Returns the first of the cell's bytes, or null outside the grid. The const getters come through
// here too, which is why the store is mutable. Don't keep the pointer: a later call that finds
// another map size reassigns the vector.
uint8_t* CLogicMacroMapWorld::l_Cell(const CMapPos& cell) const
{
    if (!cell.IsInCellGrid())
        return nullptr;
    if (m_width != GetCellWidth() || m_height != GetCellHeight())
    {
        m_width = GetCellWidth();
        m_height = GetCellHeight();
        m_cells.assign(size_t(m_width) * size_t(m_height) * kCellBytes, 0);
        // Transition bytes start at 255, which means no transition; the colour byte starts at 0.
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_cells[i] = i % kCellBytes < 4 ? 255 : 0;
    }
    // On a map 10 cells wide, cell (2, 1) starts at byte (1 * 10 + 2) * 5 = 60.
    return &m_cells[(size_t(cell.y) * size_t(m_width) + size_t(cell.x)) * kCellBytes];
}

int CLogicMacroMapWorld::GetLogicPattern(const CMapPos& cell, bool triangleA) const
{
    const NJ7Logic::SLogicMapCell* c = CLogicMap::GetCellChecked(cell);
    return c ? (triangleA ? c->patternA : c->patternB) : 0;
}

int CLogicMacroMapWorld::GetDisplayPattern(const CMapPos& cell, bool triangleA) const
{
    return GetLogicPattern(cell, triangleA);
}

int CLogicMacroMapWorld::GetTransitionByte(const CMapPos& cell, int slot, bool triangleA) const
{
    const uint8_t* c = l_Cell(cell);
    return c && (slot == 0 || slot == 1) ? c[slot * 2 + (triangleA ? 0 : 1)] : 255;
}

int CLogicMacroMapWorld::GetVertexColor(const CMapPos& cell) const
{
    const uint8_t* c = l_Cell(cell);
    return c ? c[4] : 0;
}

int CLogicMacroMapWorld::GetHeight(const CMapPos& cell) const
{
    const NJ7Logic::SLogicMapCell* c = CLogicMap::GetCellChecked(cell);
    return c ? c->height : 0;
}

int CLogicMacroMapWorld::GetNodeLandscapeGfx(const CMapPos& node) const
{
    return node.IsInNodeGrid() ? NJ7Logic::GetNodeLandscapeGfx(node) : -1;
}

// Writes amount and owner only when it returns true, so the caller has to supply its own fallback
// values.
bool CLogicMacroMapWorld::GetLandscapeObject(const CMapPos& node, int& amount, int& owner) const
{
    const NJ7Logic::SLogicMapNode* n = CLogicMap::GetNodeChecked(node);
    if (!n || n->kind != NJ7Logic::NK_Landscape)
        return false;
    amount = n->Valency();
    // The node stores "no owner" as 255, while macro map entries use -1.
    owner = n->owner == 255 ? -1 : n->owner;
    return true;
}

bool CLogicMacroMapWorld::IsRoad(const CMapPos& node) const
{
    const NJ7Logic::SLogicMapNode* n = CLogicMap::GetNodeChecked(node);
    return n && (n->marks & NJ7Logic::kMarkRoad) != 0;
}

void CLogicMacroMapWorld::ForEachHuman(const std::function<void(const SMacroCreature&)>& visit) const
{
    VisitCreatures<NJ7Logic::CHumanList>(visit);
}

void CLogicMacroMapWorld::ForEachAnimal(const std::function<void(const SMacroCreature&)>& visit) const
{
    VisitCreatures<NJ7Logic::CAnimalList>(visit);
}

void CLogicMacroMapWorld::ForEachHouse(const std::function<void(const SMacroHouse&)>&) const {}

void CLogicMacroMapWorld::ForEachFishSwarm(const std::function<void(const CMapPos&, int)>& visit) const
{
    const NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance();
    if (!fish)
        return;
    const NJ7Logic::SFishSwarmTable& table = fish->GetTable();
    // The second bound keeps the loop inside the fixed array even if count is larger.
    for (int i = 0; i < table.count && i < NJ7Logic::SFishSwarmTable::kMaxSwarms; ++i)
        visit(CMapPos(table.swarms[i].x, table.swarms[i].y), table.swarms[i].amount);
}

void CLogicMacroMapWorld::SetCellPattern(const CMapPos& cell, bool triangleA, int pattern)
{
    if (cell.IsInCellGrid() && pattern >= 0)
        CLogicMap::SetCellPattern(cell, triangleA, pattern);
}

void CLogicMacroMapWorld::SetCellTransition(const CMapPos& cell, int transition, int slot, bool triangleA)
{
    uint8_t* c = l_Cell(cell);
    // The variant is the display layer's to derive; the stand-in keeps variant 0.
    if (c && !cell.IsCellOnMapBorder() && transition >= 0 && transition < 255 / 6 && (slot == 0 || slot == 1))
        c[slot * 2 + (triangleA ? 0 : 1)] = uint8_t(transition * 6);
}

void CLogicMacroMapWorld::PlaceLandscape(const CMapPos& node, int graphics, int amount, bool force, int owner)
{
    // Leaving before Begin keeps Begin and End paired.
    if (!node.IsInNodeGrid() || graphics < 0)
        return;
    // Inside the caller's edit bracket this batch nests; alone, the placement is a batch of its own.
    NJ7Logic::CMapChangeBatch::Begin();
    CLogicMap::PlaceLandscape(node, NJ7Logic::GetLandscapeGfxLogicType(graphics), amount, graphics, force, owner);
    NJ7Logic::CMapChangeBatch::End();
}

void CLogicMacroMapWorld::SetCellHeight(const CMapPos& cell, int value)
{
    if (cell.IsInCellGrid())
        CLogicMap::SetCellHeight(cell, value);
}

void CLogicMacroMapWorld::AddCellHeight(const CMapPos& cell, int delta)
{
    if (cell.IsInCellGrid())
        CLogicMap::AddCellHeight(cell, delta);
}

void CLogicMacroMapWorld::SetCellVertexColor(const CMapPos& cell, int value)
{
    uint8_t* c = l_Cell(cell);
    // Only the low byte is kept, so 256 would be stored as 0, the value for no colour.
    if (c && !cell.IsCellOnMapBorder())
        c[4] = uint8_t(value);
}

void CLogicMacroMapWorld::SetRoad(const CMapPos& node, bool on)
{
    if (node.IsInNodeGrid())
        CLogicMap::SetRoad(node, on);
}

void CLogicMacroMapWorld::CreateHuman(int player, int tribe, int job, const CMapPos& node)
{
    if (NJ7Logic::CHumanList* humans = NJ7Logic::CHumanList::GetInstance())
        humans->CreateHuman(player, tribe, job, node, 0, 0);
}

void CLogicMacroMapWorld::CreateAnimal(int player, int tribe, int job, const CMapPos& node)
{
    if (NJ7Logic::CAnimalList* animals = NJ7Logic::CAnimalList::GetInstance())
        animals->CreateAnimal(player, tribe, job, node, 0, 0);
}

// The sign of graphics selects the action: 0 or more creates a house, a negative value removes the
// one standing at the node. Removal ignores player, size and finished, and does nothing if the
// node holds no house.
void CLogicMacroMapWorld::SetHouseAt(int player, int graphics, int size, const CMapPos& node, bool finished)
{
    NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance();
    if (!houses || !node.IsInNodeGrid())
        return;
    // HouseIndex is asked only after the node's kind has been confirmed as a house.
    if (graphics >= 0)
        houses->CreateHouse(player, graphics, size, node, finished, 0);
    else if (const NJ7Logic::SLogicMapNode* n = CLogicMap::GetNodeChecked(node); n && n->kind == NJ7Logic::NK_House)
        houses->RemoveHouse(n->HouseIndex());
}

void CLogicMacroMapWorld::AddFish(const CMapPos& node, int amount, int)
{
    NJ7Logic::CFishSwarmManager* fish = NJ7Logic::CFishSwarmManager::GetInstance();
    if (!fish || !node.IsInNodeGrid())
        return;
    // The region and the spread over the radius are the fish swarm code's; the stand-in only
    // records the swarm.
    NJ7Logic::SFishSwarmTable& table = fish->GetTable();
    // A full table drops the swarm silently. Each accepted call appends a record, so adding twice
    // at one node gives two swarms.
    if (table.count < 0 || table.count >= NJ7Logic::SFishSwarmTable::kMaxSwarms)
        return;
    NJ7Logic::SFishSwarm& swarm = table.swarms[table.count++];
    swarm.x = node.x;
    swarm.y = node.y;
    // Amounts are limited to 0 to 30: 45 becomes 30 and -3 becomes 0.
    swarm.amount = amount < 0 ? 0 : amount > 30 ? 30 : amount;
    swarm.region = 0;
}

} // namespace NJ7Editor
