/*
 * Each function fetches its manager's singleton anew and forwards to it, so that a caller gets a
 * neutral answer (null, -1, 0, false, or a stand-by text or colour) while that manager does not
 * exist. Reads pass straight through, while the setters ending in InBatch also need an open
 * map-change batch and otherwise drop the request. PaintVertexColorRings brackets its own changes,
 * and SetHouseAt goes to the logic instead of to an engine manager.
 */
#include "engine/access/EngineAccess.h"

#include "engine/core/EngineLookups.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"

namespace NJ7Engine
{

using NJ7Logic::CMapPos;

namespace
{
constexpr const char* kInvalidGroup = "<invalid group id>";
constexpr int kLandRegion = 1;

// The depth counts nested batches, so one open level is enough, whoever opened it.
bool InBatch() { return NJ7Logic::CMapChangeBatch::GetDepth() > 0; }

// Not on the border ring, and the region of the cell's vertex is land.
bool IsLandCell(const CMapPos& cell)
{
    // The border test comes first, so the node is looked up for inner cells only. Whether the cell
    // lies in the grid is not tested here: callers check IsInCellGrid before.
    return !cell.IsCellOnMapBorder() &&
           NJ7Logic::GetNodeRegionKind(NJ7Logic::CLogicMap::GetNode(NJ7Logic::CellVertexNode(cell))) == kLandRegion;
}
} // namespace

const SGfxPattern* GetPatternGfxRecord(int index)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    return patterns ? patterns->GetPattern(index) : nullptr;
}

int FindPatternGfxByName(const char* name)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    return patterns && name ? patterns->FindByName(name) : -1;
}

int FindPatternEditGroup(const char* name)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    return patterns && name ? patterns->Find(name) : -1;
}

const char* GetPatternEditGroupName(int id)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    return patterns ? patterns->GetName(id) : kInvalidGroup;
}

// The null name is caught here, since LookupLandscapeGfx passes its argument on unchecked.
int FindLandscapeGfxByName(const char* name) { return name ? LookupLandscapeGfx(name) : -1; }

int FindLandscapeEditGroup(const char* name)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    return landscapes && name ? landscapes->Find(name) : -1;
}

int FindPatternTransition(const char* name)
{
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    return transitions && name ? transitions->FindByName(name) : -1;
}

const SPatternTransition* GetPatternTransitionRecord(int index)
{
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    return transitions ? transitions->GetTransition(index) : nullptr;
}

const SPatternPointType* GetTransitionPointTypeRecord(int index)
{
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    return transitions ? transitions->GetPointType(index) : nullptr;
}

int GetHouseGfxCount()
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->GetCount() : 0;
}

Grundbau::CColor GetPlayerColor(int player)
{
    if (const CHumanGraphics* humans = CHumanGraphics::GetInstance())
        return humans->GetPlayerColor(player);
    // Reached only without the human graphics: 20 gives grey and any other number magenta. With
    // them the manager answers for every number, 20 included.
    return player == 20 ? Grundbau::CColor(80, 80, 80) : Grundbau::CColor(255, 0, 255);
}

void SetCellPatternInBatch(const CMapPos& cell, bool triangleA, int pattern)
{
    if (CEngineMap* grid = CEngineMap::GetInstance(); grid && InBatch())
        grid->SetCellPattern(cell, triangleA, pattern);
}

void SetCellTransitionInBatch(const CMapPos& cell, bool triangleA, int transition, int layer)
{
    // The grid takes the triangle flag last, this function takes it second. Since bool and int
    // convert into each other, swapped arguments would still compile.
    if (CEngineMap* grid = CEngineMap::GetInstance(); grid && InBatch())
        grid->SetCellTransition(cell, transition, layer, triangleA);
}

bool PlaceLandscapeInBatch(const CMapPos& node, int landscape, int valency, bool force, int variant)
{
    CEngineMap* grid = CEngineMap::GetInstance();
    // False can mean no grid, no open batch or a refusal by the grid; in the first two cases the
    // grid is not asked.
    return grid && InBatch() && grid->PlaceLandscape(node, landscape, valency, force, variant);
}

int SetHouseAt(int player, int houseGfx, int size, const CMapPos& node, bool finished)
{
    // Only -1 means removal; other negative indices go on to CreateHouse. A removal and a refused
    // creation both give -1, so the result alone does not tell them apart.
    if (houseGfx == -1)
    {
        NJ7Logic::RemoveHouseAt(node);
        return -1;
    }
    // Number 0: only the editor's stores take a running number (from 1000), after this.
    return NJ7Logic::CreateHouse(player, houseGfx, size, node, finished, 0);
}

void PaintVertexColorRings(const CMapPos& cell, int radius, int colour, bool landOnly)
{
    CEngineMap* grid = CEngineMap::GetInstance();
    if (!grid)
        return;
    // Opened only after the grid test, so the early return leaves no change open. Every path from
    // here must reach EndMapChange.
    NJ7Logic::BeginMapChange();
    if (!landOnly || (cell.IsInCellGrid() && IsLandCell(cell)))
        grid->SetCellVertexColor(cell, colour);
    // Ring i starts one step up-left of the start of ring i - 1 and walks i steps in each of the
    // six directions, which brings it back to its start.
    CMapPos start = cell;
    // Radius 3 walks ring 1 in 6 steps and ring 2 in 12, which with the centre makes 19 cells.
    // Radius 0 or 1 never enters the loop.
    for (int ring = 1; ring < radius; ++ring)
    {
        start.StepCell(NJ7Logic::MD_UpLeft);
        CMapPos at = start;
        for (int direction = 0; direction < 6; ++direction)
            for (int step = 0; step < ring; ++step)
            {
                // The step is taken even when it leads off the grid; only the painting is skipped
                // there. A ring cut by the map's edge therefore comes back in at the right cell.
                at.StepCell(direction);
                if (at.IsInCellGrid() && (!landOnly || IsLandCell(at)))
                    grid->SetCellVertexColor(at, colour);
            }
    }
    NJ7Logic::EndMapChange();
}

const SGfxPattern* GetCellPatternGfx(const CMapPos& cell, bool triangleA)
{
    const CEngineMap* grid = CEngineMap::GetInstance();
    const SEngineMapCell* record = grid ? grid->GetCellXY(cell.x, cell.y) : nullptr;
    // A border cell gives null even when it has a record. For other cells the stored index is
    // resolved through the pattern graphics, which may be absent and then give null too.
    if (!record || cell.IsCellOnMapBorder())
        return nullptr;
    return GetPatternGfxRecord(triangleA ? record->patternA : record->patternB);
}

bool GetPatternsAroundNode(const CMapPos& node, const SGfxPattern* (&out)[6])
{
    if (const CEngineMap* grid = CEngineMap::GetInstance())
        return grid->GetNodePatterns(node, out);
    // Without a grid the six entries are still written, so a caller that ignores the result reads
    // nulls and not leftover pointers.
    std::fill(std::begin(out), std::end(out), nullptr);
    return false;
}

bool GetPatternsBesideEdge(const CMapPos& node, int direction, const SGfxPattern* (&out)[2])
{
    if (const CEngineMap* grid = CEngineMap::GetInstance())
        return grid->GetEdgePatterns(node, direction, out);
    out[0] = out[1] = nullptr;
    return false;
}

int GetCellTransitionInfo(const CMapPos& cell, int layer, bool triangleA)
{
    const CEngineMap* grid = CEngineMap::GetInstance();
    return grid ? grid->GetCellTransition(cell, layer, triangleA) : -1;
}

SEngineMapCell* GetEngineMapCell(const CMapPos& cell)
{
    CEngineMap* grid = CEngineMap::GetInstance();
    // The record is not const, and a write through it skips the batch check that the InBatch
    // setters make.
    return grid ? grid->GetCell(cell) : nullptr;
}

SEngineMapNode* GetEngineMapNode(const CMapPos& node)
{
    CEngineMap* grid = CEngineMap::GetInstance();
    return grid ? grid->GetNode(node) : nullptr;
}

int GetCellPatternA(const CMapPos& cell)
{
    const SEngineMapCell* record = GetEngineMapCell(cell);
    // The raw stored index, without the border test that GetCellPatternGfx makes.
    return record ? record->patternA : -1;
}

int GetCellPatternB(const CMapPos& cell)
{
    const SEngineMapCell* record = GetEngineMapCell(cell);
    return record ? record->patternB : -1;
}

} // namespace NJ7Engine
