/*
 * Changes terrain around a cell or node: heights, landscapes and the two triangle patterns of a
 * cell. The brushes handle the centre and then walk rings around it, and most edits go through the
 * open map-change batch. Texture painting tiles a macro map over the area, then has the template
 * map generator fill gaps and compute transitions, and last removes effects that no longer fit the
 * ground. Tables, generator and random source travel in a context, of which one copy is kept here.
 * The last functions serve the generator, choosing landscapes by pattern group and judging effects
 * near foreign patterns.
 */
#include "editor/operations/TerrainOperations.h"

#include "base/core/NoCase.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/macromaps/MacroMap.h"
#include "editor/operations/BrushWalks.h"
#include "engine/access/EngineAccess.h"
#include "engine/core/EngineLookups.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/LandscapeGfx.h"

#include <cstdlib>

using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace NJ7Editor
{

namespace
{

CMapPos CellOfNode(const CMapPos& node)
{
    CMapPos cell;
    cell.FromNodePos(node);
    return cell;
}

// Answers one node of the cell. A cell spans two nodes each way, so going from a node to its cell
// and back can end on a different node.
CMapPos NodeOfCell(const CMapPos& cell)
{
    CMapPos node;
    node.FromCellPos(cell);
    return node;
}

// Without a random source every draw is 0, so a density test passes for any density above 0.
unsigned Draw(const STerrainEditContext& context) { return context.random ? context.random->Next() : 0u; }

// The cell and its six neighbours, the order of the delta brush.
template <class TVisit>
void VisitCluster(const CMapPos& c, TVisit&& visit)
{
    const int x = c.x, y = c.y;
    // Cell rows are staggered: an odd row has its upper and lower neighbours at x and x + 1, an
    // even row at x - 1 and x. For cell (4, 3) the upper pair is (4, 2) and (5, 2); for (4, 2) it
    // is (3, 1) and (4, 1).
    if (y & 1)
    {
        const int cells[7][2] = {{x, y - 1}, {x + 1, y - 1}, {x - 1, y},    {x, y},
                                 {x + 1, y}, {x, y + 1},     {x + 1, y + 1}};
        for (const auto& p : cells)
            visit(CMapPos(p[0], p[1]));
    }
    else
    {
        const int cells[7][2] = {{x - 1, y - 1}, {x, y - 1},     {x - 1, y}, {x, y},
                                 {x + 1, y},     {x - 1, y + 1}, {x, y + 1}};
        for (const auto& p : cells)
            visit(CMapPos(p[0], p[1]));
    }
}

int CellHeight(const CMapPos& cell) { return NJ7Logic::GetCellHeight(cell); }

// One height step towards the average when the cell lies further from it than the threshold.
void StepTowards(const CMapPos& cell, int average, int threshold)
{
    // With average 10 and threshold 2 a height of 13 goes to 12, and a height of 12 stays. One
    // call moves the cell by one at most, so larger differences need repeated strokes.
    const int d = CellHeight(cell) - average;
    if (std::abs(d) > threshold)
        AddHeight(cell, d < 0 ? 1 : -1);
}

// One element of a landscape edit group by its weights; false when the group cannot choose.
bool PickGroupElement(const STerrainEditContext& context, const SRandomLandscapeGroup& group, int& element)
{
    // This test must come before the draw, since the total weight is the divisor of the remainder
    // below. On false the caller's element is left unchanged.
    if (group.totalWeight <= 0 || group.itemCount <= 0)
        return false;
    const unsigned b = Draw(context) % unsigned(group.totalWeight);
    long long sum = 0;
    for (int i = 0; i < group.itemCount && i < kMaxGroupItems; ++i)
    {
        sum += group.weight[i];
        // The sum is tested for its sign before the cast, because a negative sum from negative
        // weights would turn into a huge unsigned value and match at once.
        if (sum >= 0 && static_cast<unsigned long long>(sum) >= b)
        {
            element = i;
            return true;
        }
    }
    return false;
}

// One draw picks the element, and its landscape, amount and block rule are all read at the same
// index. When nothing can be picked, the node stays as it is.
void PlaceGroupElement(const STerrainEditContext& context, const SRandomLandscapeGroup& group, const CMapPos& node,
                       int owner)
{
    int i = 0;
    if (PickGroupElement(context, group, i))
        PlaceLandscapeElement(node, group.landscape[i], group.amount[i], group.ignoreBlocks != 0, owner);
}

// The slot number is the index into this table, so slot 3 is "water 01". Moving an entry changes
// the pattern that a slot finds.
constexpr const char* kSlotPatterns[kTextureSlots] = {"border",
                                                      "block plaster 00 00 00",
                                                      "block lava 00 00 00",
                                                      "water 01",
                                                      "block water shallow 00 00 00",
                                                      "block beach 00 00 00",
                                                      "block beachNosound 00 00 00",
                                                      "block mud 00 00 00",
                                                      "block desert a 00 00 00",
                                                      "block desert b 00 00 00",
                                                      "block desert c 00 00 00",
                                                      "block desert d 00 00 00",
                                                      "block desertStone 00 00 00",
                                                      "block swamp 00 00 00",
                                                      "mountain 01",
                                                      "meadow dark 01",
                                                      "meadow 01",
                                                      "Meadow MegaDark 00 00 00",
                                                      "block Snow 00 00 00",
                                                      "block ice 00 00 00"};

constexpr const char* kWaveEffects[] = {"fx wave",        "fx wave slow",    "fx wave solid", "wave 01",
                                        "wave 01 slow",   "wave 02",         "wave 02 slow",  "wave 03",
                                        "wave bright 01", "wave brighter 01"};

// Compares whole names without regard to case. A name that merely starts like one of the list is
// no wave effect.
bool IsWaveEffect(const char* name)
{
    for (const char* wave : kWaveEffects)
        if (Grundbau::GB_EqualNoCase(name, wave))
            return true;
    return false;
}

STerrainEditContext g_context;
// Holds the tables that the kept context points to, so the two must be set together.
SEditTables g_contextTables;
Grundbau::CRandom g_fallbackRandom;

} // namespace

void SetTerrainEditContext(const STerrainEditContext& context)
{
    g_context = context;
    if (context.tables)
    {
        // The tables are copied and the pointer is redirected to the copy, so the caller's struct
        // may go away afterwards. What the tables themselves point to, such as the priorities, and
        // the random source are not copied and must outlive the context.
        g_contextTables = *context.tables;
        g_context.tables = &g_contextTables;
    }
}

const STerrainEditContext& GetTerrainEditContext()
{
    // The fallback source is put in on the first request that finds none, so a context obtained
    // here can draw. A context a caller builds itself has no such guarantee.
    if (!g_context.random)
        g_context.random = &g_fallbackRandom;
    return g_context;
}

// ---- heights

int SetHeight(const CMapPos& cell, int value)
{
    // Writes only while a map change is open; otherwise the call does nothing. The answer is 0 in
    // both cases, so a caller cannot tell them apart.
    if (NJ7Logic::IsMapChangeOpen())
        CLogicMap::SetCellHeight(cell, value);
    return 0;
}

void AddHeight(const CMapPos& cell, int delta) { NJ7Logic::AddLogicCellHeightInBatch(cell, delta); }

void AbsoluteHeightBrush(const CMapPos& cell, int value, int radius)
{
    SetHeight(cell, value);
    WalkRings(cell, radius,
              [&](const CMapPos& c)
              {
                  if (c.IsInCellGrid())
                      SetHeight(c, value);
              });
}

// Radius 0 changes the one cell and radius 1 its cluster of seven. From radius 2 on, each cell of
// the walk raises its whole cluster; the clusters overlap, so a cell inside the brush gets delta
// several times and the rim fewer times, which makes a slope.
void DeltaHeightBrush(const CMapPos& cell, int delta, int radius)
{
    auto raise = [&](const CMapPos& c) { AddHeight(c, delta); };
    if (radius <= 0)
    {
        AddHeight(cell, delta);
        return;
    }
    if (radius == 1)
    {
        VisitCluster(cell, raise);
        return;
    }
    WalkRings(cell, radius,
              [&](const CMapPos& c)
              {
                  if (c.IsInCellGrid())
                      VisitCluster(c, raise);
              });
}

void RandomHeightBrush(Grundbau::CRandom& random, const CMapPos& cell, int value, bool inverted, int radius)
{
    auto step = [&](const CMapPos& c)
    {
        // A value of 5 gives 0 to 5 and a value of -5 gives -5 to 0. With value 0 about a fifth of
        // the cells (21 of 101 remainders) change, by -5 to 6. The inverted brush flips the sign
        // afterwards, so that last range becomes -6 to 5.
        int d = 0;
        if (value > 0)
            d = int(random.Next() % unsigned(value + 1));
        else if (value < 0)
            d = -int(random.Next() % unsigned(1 - value));
        else if (random.Next() % 101u <= 20u)
            d = int(random.Next() % 12u) - 5;
        AddHeight(c, inverted ? -d : d);
    };
    step(cell);
    WalkRings(cell, radius,
              [&](const CMapPos& c)
              {
                  if (c.IsInCellGrid())
                      step(c);
              });
}

// Has two ways to smooth. By default each cell moves towards the average of its own neighbourhood
// through SmoothCell; with wholeBrush all cells move towards one common average of the brush. At
// radius 0 or below wholeBrush makes no difference.
void SmoothHeights(const CMapPos& cell, int radius, int threshold, bool wholeBrush)
{
    if (!cell.IsInCellGrid())
        return;
    if (radius <= 0)
    {
        SmoothCell(cell, threshold);
        return;
    }
    if (!wholeBrush)
    {
        WalkRings(cell, radius,
                  [&](const CMapPos& c)
                  {
                      if (c.IsInCellGrid())
                          SmoothCell(c, threshold);
                  });
        SmoothCell(cell, threshold);
        return;
    }
    int sum = 0, count = 0;
    WalkRings(cell, radius,
              [&](const CMapPos& c)
              {
                  if (c.IsInCellGrid())
                  {
                      sum += CellHeight(c);
                      ++count;
                  }
              });
    // The centre is counted apart from the ring walk, hence the + 1, which also keeps the divisor
    // above 0 when no ring cell lies on the map. The average is fixed before the first cell moves,
    // so the order of the second walk cannot shift it.
    const int average = (sum + CellHeight(cell)) / (count + 1);
    WalkRings(cell, radius,
              [&](const CMapPos& c)
              {
                  if (c.IsInCellGrid())
                      StepTowards(c, average, threshold);
              });
    StepTowards(cell, average, threshold);
}

void SmoothCell(const CMapPos& cell, int threshold)
{
    if (!cell.IsInCellGrid())
        return;
    int sum = CellHeight(cell);
    for (int direction = 0; direction < 6; ++direction)
    {
        CMapPos n = cell;
        n.StepCell(direction);
        if (n.IsInCellGrid())
            sum += CellHeight(n);
    }
    // For a cell of height 20 among six neighbours of 13 the sum is 98 and the average 14. The
    // difference of 6 exceeds a threshold of 3, so the cell drops to 19.
    StepTowards(cell, sum / 7, threshold);
}

// ---- landscapes

bool PlaceLandscapeElement(const CMapPos& node, int landscape, int amount, bool force, int owner)
{
    return NJ7Logic::IsMapChangeOpen() && NJ7Engine::PlaceLandscapeInBatch(node, landscape, amount, force, owner);
}

void RemoveLandscapeInBatch(const CMapPos& node)
{
    if (NJ7Logic::IsMapChangeOpen() && node.IsInNodeGrid())
        NJ7Logic::PlaceLogicLandscapeInBatch(node, 0, 0, -1, false, -1);
}

void LandscapeBrush(const STerrainEditContext& context, const CMapPos& node, int group, int owner, int radius,
                    int density)
{
    const SRandomLandscapeGroup* g =
        context.tables && context.tables->landscapeEditGroup ? context.tables->landscapeEditGroup(group) : nullptr;
    // A group without elements or whose weights sum to 0 cannot be drawn from: nothing is drawn.
    if (!g || g->itemCount <= 0 || g->totalWeight <= 0)
        return;
    // A single node is placed without a density test. On a larger brush each node, the centre
    // included, passes with density in 100: at 30 the remainders 0 to 29 pass.
    if (radius <= 0)
    {
        PlaceGroupElement(context, *g, node, owner);
        return;
    }
    auto visit = [&](const CMapPos& n)
    {
        // The grid test comes first, so nodes off the map use up no random number. A node that
        // passes the density test draws a second time for its element.
        if (n.IsInNodeGrid() && Draw(context) % 100u < unsigned(density))
            PlaceGroupElement(context, *g, n, owner);
    };
    visit(node);
    WalkRings(node, radius, visit);
}

// Uses the same density rule as LandscapeBrush: at radius 0 or below the node is cleared without a
// draw, otherwise each node on the map is drawn for separately.
void LandscapeRemovalBrush(const STerrainEditContext& context, const CMapPos& node, int radius, int density)
{
    if (radius <= 0)
    {
        RemoveLandscapeInBatch(node);
        return;
    }
    auto visit = [&](const CMapPos& n)
    {
        if (n.IsInNodeGrid() && Draw(context) % 100u < unsigned(density))
            RemoveLandscapeInBatch(n);
    };
    visit(node);
    WalkRings(node, radius, visit);
}

// ---- texture painting

void PaintTexture(const STerrainEditContext& context, const CMapPos& node, int slot, int radius, bool removeLandscapes)
{
    const CMapPos cell = CellOfNode(node);
    // Old landscapes go before the painting, as the painting places new ones that a later removal
    // would take away again.
    if (removeLandscapes)
        RemoveLandscapesAround(cell, radius);
    PaintTextureArea(context, cell, slot, radius);
    // The follow-up work reaches three cells beyond the brush, where the new patterns meet the old
    // ones: radius 4 gives 7. Gaps are filled before the transitions are computed, and effects are
    // checked last, against the ground as it finally is.
    const int outer = radius + 3;
    if (context.generator)
        context.generator->FillGapsAroundUntilSettled(cell, outer);
    UpdateTransitionsArea(context, cell, outer);
    RemoveStrayEffects(cell, outer);
}

void PaintTextureArea(const STerrainEditContext& context, const CMapPos& cell, int slot, int radius)
{
    Grundbau::CRect extent;
    const CMacroMap* macroMap = context.tables ? TileableGroupMacroMap(*context.tables, slot, extent) : nullptr;
    // A slot without a tileable macro map, or a radius below 1, paints nothing; PaintTexture still
    // runs its other steps.
    if (!macroMap || radius < 1)
        return;
    WalkTriangleHexagon(cell, radius,
                        [&](const CMapPos& c, bool triangleA)
                        { PaintTriangleFromMacroMap(*macroMap, extent, c, triangleA, false); });
    // Landscapes and ring heights stay two cells inside the painted patterns. A brush of radius 3
    // therefore gets them within radius 1, while radius 1 and 2 get no landscapes and a height at
    // the centre alone.
    if (radius - 2 >= 1)
        WalkTriangleHexagon(cell, radius - 2,
                            [&](const CMapPos& c, bool triangleA)
                            { PaintTriangleFromMacroMap(*macroMap, extent, c, triangleA, true); });
    // Macro heights are added to the present height, not set, so painting the same place twice
    // adds them twice.
    AddMacroHeight(*macroMap, extent, cell);
    if (radius - 2 >= 1)
        WalkRingsOutward(cell, radius - 2, [&](const CMapPos& c) { AddMacroHeight(*macroMap, extent, c); });
}

namespace
{
// The coordinate tiled into 0 .. size - 1 (size above 0) by one division: a negative remainder
// lies one size below its place.
int TileCoordinate(int value, int size)
{
    // With size 8, a value of -3 leaves the remainder -3 and becomes 5, while 11 becomes 3. The
    // pattern thus repeats without a break across 0.
    const int rest = value % size;
    return rest < 0 ? rest + size : rest;
}
} // namespace

// Tiles by the cell's own map position, not by its distance from the brush centre, so neighbouring
// strokes continue the same pattern. For an extent at x 10 of width 8, cell x -3 reads source x
// 15. Width and height must be above 0, which the callers here test first.
CMapPos MacroSourceCell(const Grundbau::CRect& extent, const CMapPos& cell)
{
    CMapPos source(TileCoordinate(cell.x, extent.width), TileCoordinate(cell.y, extent.height));
    source.AddOffset(extent.x, extent.y);
    return source;
}

// Does one of two jobs per call: copies the triangle's pattern, or the landscapes of six nodes
// belonging to it. PaintTextureArea calls it once for each job, so all patterns are set before the
// first landscape.
void PaintTriangleFromMacroMap(const CMacroMap& macroMap, const Grundbau::CRect& extent, const CMapPos& cell,
                               bool triangleA, bool landscapes)
{
    if (extent.width <= 0 || extent.height <= 0)
        return;
    const CMapPos source = MacroSourceCell(extent, cell);
    if (!landscapes)
    {
        int pattern = -1;
        // An entry whose name index lies outside the name list gives -1: nothing is painted.
        if (macroMap.FindPattern(source, triangleA, pattern) && pattern >= 0)
            NJ7Engine::SetCellPatternInBatch(cell, triangleA, pattern);
        return;
    }
    static constexpr int kStepsA[5] = {NJ7Logic::MD_Left, NJ7Logic::MD_Left, NJ7Logic::MD_DownRight, NJ7Logic::MD_Right,
                                       NJ7Logic::MD_DownLeft};
    static constexpr int kStepsB[5] = {NJ7Logic::MD_DownLeft, NJ7Logic::MD_Left, NJ7Logic::MD_DownRight,
                                       NJ7Logic::MD_Left, NJ7Logic::MD_Left};
    const int* steps = triangleA ? kStepsA : kStepsB;
    // One position walks the macro map and the other the real map. Both take the same steps, so
    // the first node and the five that follow keep their arrangement.
    CMapPos from = NodeOfCell(source), to = NodeOfCell(cell);
    auto copy = [&]()
    {
        if (!to.IsInNodeGrid())
            return;
        // The target is cleared first, so a source node without a landscape also leaves the target
        // empty. Only target nodes off the map are skipped, and the walk goes on past them.
        RemoveLandscapeInBatch(to);
        int landscape = -1, amount = 0;
        if (macroMap.FindLandscape(from, landscape, amount) && landscape >= 0)
            NJ7Engine::PlaceLandscapeInBatch(to, landscape, amount, false, -1);
    };
    copy();
    for (int i = 0; i < 5; ++i)
    {
        from.Step(steps[i]);
        to.Step(steps[i]);
        copy();
    }
}

// A macro map without an entry for the source cell, or with height 0, leaves the cell alone.
void AddMacroHeight(const CMacroMap& macroMap, const Grundbau::CRect& extent, const CMapPos& cell)
{
    if (!cell.IsInCellGrid() || extent.width <= 0 || extent.height <= 0)
        return;
    int value = 0;
    if (macroMap.FindHeight(MacroSourceCell(extent, cell), value) && value != 0)
        AddHeight(cell, value);
}

void UpdateTransitionsArea(const STerrainEditContext& context, const CMapPos& cell, int radius)
{
    const CPatternPriorityTable* table = context.tables ? context.tables->priorities : nullptr;
    // Both the priority table and the generator are needed; without either, the painted area keeps
    // its hard edges.
    if (!table || !context.generator)
        return;
    context.generator->TransitionsInHexagon(cell, radius + 1, *table);
}

void RemoveLandscapesAround(const CMapPos& cell, int radius)
{
    // The removal below works on the map directly, so edits still waiting in the batch are applied
    // first. Otherwise they could land after the removal.
    NJ7Logic::CMapChangeBatch::Flush();
    const CMapPos node = NodeOfCell(cell);
    auto remove = [](const CMapPos& n)
    {
        if (n.IsInNodeGrid())
            CLogicMap::RemoveLandscape(n);
    };
    remove(node);
    // The radius is in cells and the walk is over nodes, two to a cell, hence the doubling: 3
    // cells become 6 nodes.
    WalkRingsOutward(node, 2 * radius, remove);
}

void RemoveStrayEffects(const CMapPos& cell, int radius)
{
    // The test of each node reads the map itself, so the newly painted patterns must have reached
    // it before the region kinds are read.
    NJ7Logic::CMapChangeBatch::Flush();
    const CMapPos node = NodeOfCell(cell);
    RemoveStrayEffectAt(node);
    WalkRingsOutward(node, 2 * radius, [](const CMapPos& n) { RemoveStrayEffectAt(n); });
}

void RemoveStrayEffectAt(const CMapPos& node)
{
    if (!node.IsInNodeGrid())
        return;
    const NJ7Logic::SLogicMapNode& record = CLogicMap::GetNode(node);
    // Nodes that hold something other than a landscape are left alone, as are nodes whose
    // landscape type is 0.
    if (record.kind != NJ7Logic::NK_Landscape || record.LandscapeType() == 0)
        return;
    const int gfx = NJ7Logic::GetNodeLandscapeGfx(node);
    // The region kind of the ground decides what must go. On kind 1 the wave effects are removed,
    // on kind 2 each landscape whose logic type is neither 0 nor 1, and on other kinds nothing.
    switch (NJ7Logic::GetNodeRegionKind(record))
    {
    case 1:
    {
        const NJ7Engine::SGfxLandscape* landscape = NJ7Engine::GetLandscapeGfxRecord(gfx);
        if (landscape && IsWaveEffect(landscape->name))
            CLogicMap::RemoveLandscape(node);
        break;
    }
    case 2:
    {
        const int* info = NJ7Engine::GetLandscapeGfxLogicInfo(gfx);
        // The type comes from the graphic's logic record; the type stored in the node stands in
        // when the graphic has none.
        const int type = info ? info[0] : record.LandscapeType();
        if (type != 0 && type != 1)
            CLogicMap::RemoveLandscape(node);
        break;
    }
    default:
        break;
    }
}

const char* GetTextureSlotPatternName(int slot)
{
    // A number outside the table, negative ones included, answers the road overlay, so the caller
    // never gets an index error.
    return slot >= 0 && slot < kTextureSlots ? kSlotPatterns[slot] : "overlay road";
}

int GetTextureSlotPattern(int slot) { return NJ7Engine::FindPatternGfxByName(GetTextureSlotPatternName(slot)); }

// ---- for the template map generator

bool PatternsShareEditGroup(int count, const NJ7Engine::SGfxPattern* const* records)
{
    // A group shared by all must be among the groups of any one record, so testing those of the
    // first present record is enough. Empty records are passed over; if all are empty the answer
    // is false.
    const NJ7Engine::SGfxPattern* first = nullptr;
    for (int i = 0; i < count && !first; ++i)
        first = records[i];
    if (!first)
        return false;
    for (int g = 0; g < first->groupCount && g < 3; ++g)
    {
        const int group = first->groups[g];
        bool everyOne = true;
        for (int i = 0; i < count && everyOne; ++i)
        {
            const NJ7Engine::SGfxPattern* other = records[i];
            // Repeats of the first record match by themselves. When all present records are the
            // same one, having a single group is enough for true.
            if (!other || other == first)
                continue;
            bool listed = false;
            for (int k = 0; k < other->groupCount && k < 3; ++k)
                listed = listed || other->groups[k] == group;
            everyOne = listed;
        }
        if (everyOne)
            return true;
    }
    return false;
}

void PlaceLandscapeFromPatternGroup(const SEditTables& tables, const CMapPos& node)
{
    if (node.IsOnMapBorder() || !tables.findPatternEditGroupByDesc)
        return;
    const NJ7Engine::SGfxPattern* around[6] = {};
    // The node gets a landscape only when the patterns around it have an edit group in common,
    // which keeps it off borders between different grounds. A true answer also means that at least
    // one record is present, so p below is not null.
    if (!NJ7Engine::GetPatternsAroundNode(node, around) || !PatternsShareEditGroup(6, around))
        return;
    const NJ7Engine::SGfxPattern* p = nullptr;
    for (const NJ7Engine::SGfxPattern* record : around)
        if (!p && record)
            p = record;
    for (int g = 0; g < p->groupCount && g < 3; ++g)
    {
        const int group = tables.findPatternEditGroupByDesc(p->groups[g]);
        if (group >= 0)
        {
            PlaceMacroLandscapeAtNode(tables, group, node);
            return;
        }
    }
}

void PlaceMacroLandscapeAtNode(const SEditTables& tables, int group, const CMapPos& node)
{
    Grundbau::CRect extent;
    const CMacroMap* macroMap = TileableGroupMacroMap(tables, group, extent);
    if (!macroMap)
        return;
    // The extent is in cells and the node position in nodes, so sizes and offsets are doubled.
    // With width 8 the period is 16, and node x -3 becomes 13 before the offset is added.
    const int w2 = 2 * extent.width, h2 = 2 * extent.height;
    CMapPos source(((node.x % w2) + w2) % w2, ((node.y % h2) + h2) % h2);
    source.AddOffset(2 * extent.x, 2 * extent.y);
    int landscape = -1, amount = 0;
    if (!macroMap->FindLandscape(source, landscape, amount) || landscape < 0)
        return;
    // The logic type is taken from the graphic's record; a graphic without one is not placed.
    const int* info = NJ7Engine::GetLandscapeGfxLogicInfo(landscape);
    if (info)
        NJ7Logic::PlaceLogicLandscapeInBatch(node, info[0], amount, landscape, true, -1);
}

// Tells whether an effect stands too near a pattern of higher priority that shares no edit group
// with its own ground. It changes nothing; removing the effect is up to the caller.
bool IsEffectToFilter(const CTemplateMapGenerator& generator, const CMapPos& node)
{
    if (!node.IsInNodeGrid())
        return false;
    const NJ7Logic::SLogicMapNode& record = CLogicMap::GetNode(node);
    if (record.kind != NJ7Logic::NK_Landscape || record.LandscapeType() == 0)
        return false;
    const NJ7Engine::SGfxLandscape* landscape = NJ7Engine::GetLandscapeGfxRecord(NJ7Logic::GetNodeLandscapeGfx(node));
    const int effects = NJ7Engine::FindLandscapeEditGroup("effects");
    if (!landscape || effects < 0)
        return false;
    bool isEffect = false;
    for (int g = 0; g < landscape->groupCount && g < 3; ++g)
        isEffect = isEffect || landscape->groups[g] == effects;
    if (!isEffect)
        return false;
    const CMapPos cell = CellOfNode(node);
    int own = NJ7Engine::GetCellPatternA(cell);
    const int patternB = NJ7Engine::GetCellPatternB(cell);
    // The lower priority of the cell's two triangles counts as its own. The comparison is
    // unsigned, so a negative priority ranks above every non-negative one.
    if (unsigned(generator.PriorityOfPattern(own)) > unsigned(generator.PriorityOfPattern(patternB)))
        own = patternB;
    const unsigned ownPriority = unsigned(generator.PriorityOfPattern(own));
    const NJ7Engine::SGfxPattern* ownRecord = NJ7Engine::GetPatternGfxRecord(own);
    CMapPos pos = node;
    // Starts two nodes away and takes two steps in each of the six directions, testing the
    // patterns on both sides of twelve edges. The first edge that meets the condition ends the
    // search.
    pos.StepTimes(NJ7Logic::MD_UpLeft, 2);
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < 2; ++i)
        {
            const NJ7Engine::SGfxPattern* edge[2] = {};
            NJ7Engine::GetPatternsBesideEdge(pos, direction, edge);
            const NJ7Engine::SGfxPattern* three[3] = {ownRecord, edge[0], edge[1]};
            // A foreign pattern alone is not enough: one of the edge's two patterns must also rank
            // strictly higher than the node's own.
            if (!PatternsShareEditGroup(3, three))
                for (const NJ7Engine::SGfxPattern* e : edge)
                    if (e && unsigned(generator.PriorityOfRecord(e)) > ownPriority)
                        return true;
            pos.Step(direction);
        }
    return false;
}

} // namespace NJ7Editor
