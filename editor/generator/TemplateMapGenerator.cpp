/*
 * Turns an 8-bit template picture into a map: palette indices choose the ground textures, and
 * fractal noise supplies the base heights. LoadTemplate must succeed before Run, which sets the
 * heights, paints the textures, fills gaps between them, lays transitions from the lowest priority
 * to the highest, places and filters landscape objects and finally raises the mountains. A
 * priority is an index into the pattern priority table, and -1 means none. The methods that work
 * around one cell open a small cached window on the map and close it when they finish; outside a
 * window the same lookups are computed directly.
 */
#include "editor/generator/TemplateMapGenerator.h"

#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/raster/Picture.h"
#include "editor/generator/FractalHeightMap.h"
#include "editor/graphics/EditorGraphics.h"
#include "editor/operations/BrushWalks.h"
#include "editor/operations/TerrainOperations.h"
#include "engine/access/EngineAccess.h"
#include "engine/access/TerrainHeights.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <bit>
#include <cstdio>

using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace NJ7Editor
{

namespace
{

int CellWidth() { return NJ7Logic::g_MapGridSizes.cellWidth; }
int CellHeight() { return NJ7Logic::g_MapGridSizes.cellHeight; }

CMapPos Stepped(CMapPos pos, int direction)
{
    pos.StepCell(direction);
    return pos;
}

// The priority of a transition's point type, -1 for an empty slot or none.
int PointTypePriority(const CPatternPriorityTable& table, int transition)
{
    if (transition < 0)
        return -1;
    const NJ7Engine::SPatternTransition* record = NJ7Engine::GetPatternTransitionRecord(transition);
    return record ? table.FindByPointType(record->pointType) : -1;
}

} // namespace

CTemplateMapGenerator::CTemplateMapGenerator(const SEditTables& tables, Grundbau::CCrtRandom& random)
    : m_tables(tables), m_random(random)
{
}

CTemplateMapGenerator::~CTemplateMapGenerator() = default;

// A missing file leaves the previously loaded template in place, whereas a picture that cannot be
// read or is not 8-bit leaves the generator without one, because the old template is dropped
// before the new picture is checked.
bool CTemplateMapGenerator::LoadTemplate(const char* path, std::string* reason)
{
    std::string why;
    if (!path || !Grundbau::GB_File_Exists(path))
    {
        if (reason)
            *reason = "The template picture does not exist.";
        return false;
    }
    std::unique_ptr<Grundbau::CPicture> picture(Grundbau::CPicture::TryLoad(path, &why));
    m_template.reset();
    m_palette.reset();
    m_priorityCache.clear();
    if (!picture || !picture->GetBitmap())
    {
        if (reason)
            *reason = why.empty() ? "The template picture cannot be read." : why;
        return false;
    }
    if (picture->GetBitmap()->GetType() != Grundbau::GB_PIXEL_8)
    {
        if (reason)
            *reason = "The template picture is not an 8-bit picture.";
        return false;
    }
    // The bitmap and palette are detached from the picture, so they outlive it when the local
    // pointer deletes it on return.
    m_template.reset(picture->DetachBitmap());
    m_palette.reset(picture->DetachPalette());
    return true;
}

// Returns false without touching the map when no template is loaded. The heights object belongs to
// the caller and keeps the fractal bitmap after the run.
bool CTemplateMapGenerator::Run(CFractalHeightMap& heights, const TProgress& progress)
{
    if (!m_template)
        return false;
    const CPatternPriorityTable* table = m_tables.priorities;
    const int n = table ? table->GetCount() : 0;
    // The steps scale the progress values to percentages in integer arithmetic. With n = 10 there
    // are 40 steps: the heights report 100 / 40 = 2, the textures 5, the gaps 7, and the
    // transitions run from 10 to 32. Status texts are sent with position -1 and positions with a
    // null status, so a receiver must accept either one alone.
    const int steps = 3 * n + 10;
    auto report = [&](const char* status, int position)
    {
        if (progress)
            progress(status, position);
    };
    // The cache is refilled at its first use, so a run works with the patterns and priorities that
    // are loaded now.
    m_priorityCache.clear();
    NJ7Logic::BeginMapChange();
    const int size = std::max(CellWidth(), CellHeight());
    report("Creating fractal heights ...", -1);
    // This step sets absolute heights while the texture and mountain steps add to them, so it has
    // to come first. The amplitude is size / 20: 12 for a map of 256 cells, and 0 below 20 cells,
    // which gives a flat field.
    ApplyHeights(*heights.Create(size, 10, size / 20, m_random));
    report(nullptr, 100 / steps);
    report("Designing ground textures ...", -1);
    DesignTextures(true);
    report(nullptr, 200 / steps);
    report("Filling texture gaps ...", -1);
    // The result is not checked: a map whose gaps did not settle still goes through the remaining
    // steps.
    FillGapsUntilSettled();
    report(nullptr, 300 / steps);
    // Ascending order matters, because l_SetTransitions moves a lower transition to slot 1 when a
    // higher one arrives.
    for (int i = 0; i < n; ++i)
    {
        char text[64];
        std::snprintf(text, sizeof text, "Creating transitions, step %d/%d.", i, n - 1);
        report(text, -1);
        CreateTransitions(i);
        report(nullptr, (400 + 100 * i) / steps);
    }
    report(nullptr, 100 * (n + 4) / steps);
    report("Setting landscape objects ...", -1);
    PlaceLandscapes();
    report(nullptr, 100 * (n + 5) / steps);
    report("Filtering landscape objects ...", -1);
    FilterLandscapes();
    RaiseMountains();
    // An octal escape ends after three digits. Written as \xfc, it would swallow the following f
    // as a further hex digit.
    report("Karte wird gepr\374ft...", -1);
    NJ7Logic::EndMapChange();
    report("Karte wurde erzeugt.", -1);
    return true;
}

// Stretches the bitmap over the whole map and sets one height per cell, sampled at the position of
// triangle A. Border cells keep their height, and a bitmap that is not 8-bit changes nothing.
void CTemplateMapGenerator::ApplyHeights(const CBitmap& bitmap)
{
    if (bitmap.GetType() != Grundbau::GB_PIXEL_8)
        return;
    for (int y = 0; y < CellHeight(); ++y)
        for (int x = 0; x < CellWidth(); ++x)
        {
            const CMapPos cell(x, y);
            if (cell.IsCellOnMapBorder())
                continue;
            int px = 0, py = 0;
            SampleTemplate(cell, true, bitmap, px, py);
            const int value = px < bitmap.GetWidth() && py < bitmap.GetHeight() ? bitmap.GetPixel8(px, py) : 0;
            SetHeight(cell, value);
        }
}

void CTemplateMapGenerator::SampleTemplate(const CMapPos& cell, bool triangleA, const CBitmap& bitmap, int& px, int& py)
{
    const int w = std::max(1, CellWidth()), h = std::max(1, CellHeight());
    // Each cell has two sample columns, A at its left edge and B half a cell further right. A
    // bitmap 128 wide on a map of 64 cells gives a factor of 1, so cell 10 reads column 20 for A
    // and 21 for B. With a bitmap only 64 wide both triangles read column 10.
    px = int(double(bitmap.GetWidth()) / (2.0 * w) * (2 * cell.x + (triangleA ? 0 : 1)));
    py = int(double(bitmap.GetHeight()) / h * cell.y);
}

// Yields 0 without a template or outside the picture, which callers cannot tell from a real pixel
// with palette index 0.
int CTemplateMapGenerator::TemplatePixel(const CMapPos& cell, bool triangleA) const
{
    if (!m_template)
        return 0;
    int px = 0, py = 0;
    SampleTemplate(cell, triangleA, *m_template, px, py);
    if (px < 0 || py < 0 || px >= m_template->GetWidth() || py >= m_template->GetHeight())
        return 0;
    return m_template->GetPixel8(px, py);
}

void CTemplateMapGenerator::DesignTextures(bool setHeights)
{
    const int n = m_tables.priorities ? m_tables.priorities->GetCount() : 0;
    for (int i = 0; i < n; ++i)
        DesignTexturesOfPriority(i, setHeights);
}

void CTemplateMapGenerator::DesignTexturesOfPriority(int entry, bool setHeights)
{
    const SPatternPriority* e = m_tables.priorities ? m_tables.priorities->GetEntry(entry) : nullptr;
    // The stamp must be there, in use and hold patterns. One whose patterns span no width or no
    // height paints nothing, but its triangles are raised all the same (and draw their numbers).
    const CMacroMap* macroMap = e && e->macroMap >= 0 && m_tables.macroMap ? m_tables.macroMap(e->macroMap) : nullptr;
    Grundbau::CRect extent;
    if (!macroMap || !macroMap->IsInUse() || !macroMap->GetPatternExtent(extent))
        return;
    for (int y = 0; y < CellHeight(); ++y)
        for (int x = 0; x < CellWidth(); ++x)
        {
            const CMapPos cell(x, y);
            for (bool triangleA : {true, false})
            {
                // The two triangles are tested separately, so one cell can carry two textures. If
                // both match, the cell is raised twice, each time with its own random number.
                if (TemplatePixel(cell, triangleA) != e->paletteIndex)
                    continue;
                PaintTriangleFromMacroMap(*macroMap, extent, cell, triangleA, false);
                if (setHeights)
                {
                    const int r = m_random.Next() & 255;
                    // The random part runs from a quarter of the spread below the base to about
                    // three quarters above it. With base 40 and spread 40, r = 0 gives 40 + 0 - 10
                    // = 30 and r = 255 gives 40 + 39 - 10 = 69.
                    AddHeight(cell, e->heightBase + ((r * e->heightSpread) >> 8) - (e->heightSpread >> 2));
                }
            }
        }
}

inline int CTemplateMapGenerator::l_PatternAt(const CMapPos& cell, bool triangleA) const
{
    // The display grid's record read in place, as the engine's access functions read it.
    const NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    const NJ7Engine::SEngineMapCell* record = grid ? grid->GetCellXY(cell.x, cell.y) : nullptr;
    return record ? (triangleA ? record->patternA : record->patternB) : -1;
}

// The priority of a pattern where the cache gives none: filled first when it is empty.
int CTemplateMapGenerator::l_PriorityOfPatternFilling(int pattern) const
{
    if (pattern < 0 || !m_tables.priorities)
        return -1;
    if (m_priorityCache.empty())
    {
        const NJ7Engine::CPatternGraphics* patterns = NJ7Engine::CPatternGraphics::GetInstance();
        const int count = patterns ? patterns->GetCount() : 0;
        // The extra element keeps the cache from being empty when there are no patterns, so it is
        // not filled again on each call. It stands for no pattern, and the bounds test below
        // leaves it out: with 3 patterns the size is 4, index 2 passes and index 3 yields -1.
        m_priorityCache.resize(size_t(count) + 1);
        for (int i = 0; i < count; ++i)
            m_priorityCache[size_t(i)] = m_tables.priorities->PriorityOfPatternIndex(i);
    }
    return size_t(pattern) + 1 < m_priorityCache.size() ? m_priorityCache[size_t(pattern)] : -1;
}

// Searches from the highest priority down, so a pattern that belongs to several groups gets the
// highest one listed in the table. At most three groups of the record are read, whatever its count
// says.
int CTemplateMapGenerator::PriorityOfRecord(const NJ7Engine::SGfxPattern* record) const
{
    if (!record || record->logicType == 0 || !m_tables.priorities)
        return -1;
    for (int i = m_tables.priorities->GetCount() - 1; i >= 0; --i)
        for (int g = 0; g < record->groupCount && g < 3; ++g)
            if (m_tables.priorities->GetEntry(i)->patternGroup == record->groups[g])
                return i;
    return -1;
}

// Lists the six triangles that meet at the vertex of the cell: both of its own, B of the left
// cell, both of the cell above and A of the cell to the right of that one. Near the edge some of
// these cells lie off the grid, so callers have to test each one before reading it.
void CTemplateMapGenerator::TrianglesAroundNode(const CMapPos& cell, CMapPos (&cells)[6], bool (&triangleA)[6])
{
    const CMapPos l = Stepped(cell, NJ7Logic::MD_Left);
    const CMapPos u = Stepped(l, NJ7Logic::MD_UpRight);
    const CMapPos r = Stepped(u, NJ7Logic::MD_Right);
    const CMapPos list[6] = {cell, cell, l, u, u, r};
    const bool kinds[6] = {true, false, false, true, false, true};
    for (int i = 0; i < 6; ++i)
    {
        cells[i] = list[i];
        triangleA[i] = kinds[i];
    }
}

// Both triangles start at the cell's own vertex and share the edge to its lower right neighbour. A
// adds the lower left neighbour, reached by a step left, and B the right one.
void CTemplateMapGenerator::TriangleCorners(const CMapPos& cell, bool triangleA, CMapPos (&out)[3])
{
    out[0] = cell;
    out[1] = Stepped(cell, triangleA ? NJ7Logic::MD_DownRight : NJ7Logic::MD_Right);
    out[2] = Stepped(out[1], triangleA ? NJ7Logic::MD_Left : NJ7Logic::MD_DownLeft);
}

int CTemplateMapGenerator::TopPriorityAtNode(const CMapPos& cell) const
{
    if (!cell.IsInCellGrid())
        return -1;
    // The six triangles of TrianglesAroundNode lie in four cells, whose records are found once
    // each; a cell off the grid or without a record adds nothing, as a pattern of -1 has no
    // priority.
    const NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    if (!grid)
        return -1;
    const CMapPos l = Stepped(cell, NJ7Logic::MD_Left);
    const CMapPos u = Stepped(l, NJ7Logic::MD_UpRight);
    const CMapPos r = Stepped(u, NJ7Logic::MD_Right);
    auto record = [&](const CMapPos& c) { return c.IsInCellGrid() ? grid->GetCellXY(c.x, c.y) : nullptr; };
    int top = -1;
    auto take = [&](int pattern) { top = std::max(top, PriorityOfPattern(pattern)); };
    if (const NJ7Engine::SEngineMapCell* own = grid->GetCellXY(cell.x, cell.y))
    {
        take(own->patternA);
        take(own->patternB);
    }
    if (const NJ7Engine::SEngineMapCell* left = record(l))
        take(left->patternB);
    if (const NJ7Engine::SEngineMapCell* up = record(u))
    {
        take(up->patternA);
        take(up->patternB);
    }
    if (const NJ7Engine::SEngineMapCell* right = record(r))
        take(right->patternA);
    return top;
}

void CTemplateMapGenerator::CornerPriorities(const CMapPos& cell, bool triangleA, int (&out)[3]) const
{
    CMapPos corners[3];
    TriangleCorners(cell, triangleA, corners);
    for (int i = 0; i < 3; ++i)
        out[i] = TopPriorityAtNode(corners[i]);
}

namespace
{
// It has to differ from -1, which is a valid result for a node without any priority.
constexpr int kUnknownPriority = -2;
} // namespace

// Looks the node up in the window opened by FillGapsAround and computes it on first use. A node
// outside the window, or any node while the window has width 0, is computed afresh.
int CTemplateMapGenerator::l_TopPriority(const CMapPos& cell)
{
    const int x = cell.x - m_tops.x0, y = cell.y - m_tops.y0;
    if (x < 0 || y < 0 || x >= m_tops.width || y >= m_tops.height)
        return TopPriorityAtNode(cell);
    int& top = m_tops.values[size_t(y) * size_t(m_tops.width) + size_t(x)];
    if (top == kUnknownPriority)
        top = TopPriorityAtNode(cell);
    return top;
}

// Must follow each triangle painted while the window is open. Otherwise the next triangles would
// be compared with priorities from before the painting.
void CTemplateMapGenerator::l_ForgetTopPriorities(const CMapPos& cell, bool triangleA)
{
    // A triangle lies around its three corners' vertex nodes and no others.
    CMapPos corners[3];
    TriangleCorners(cell, triangleA, corners);
    for (const CMapPos& corner : corners)
    {
        const int x = corner.x - m_tops.x0, y = corner.y - m_tops.y0;
        if (x >= 0 && y >= 0 && x < m_tops.width && y < m_tops.height)
            m_tops.values[size_t(y) * size_t(m_tops.width) + size_t(x)] = kUnknownPriority;
    }
}

// Repaints a triangle whose own priority is not the top one at any of its corners, using the
// texture with the highest corner priority. With own priority 2, corners 5, 4 and 3 repaint it
// with entry 5, while corners 5, 2 and 3 leave it alone. Triangle B is judged after A has been
// painted and may therefore react to it. Callers make sure that the priority table exists.
bool CTemplateMapGenerator::FillGapAt(const CMapPos& cell)
{
    bool changed = false;
    for (bool triangleA : {true, false})
    {
        const int own = PriorityOfPattern(l_PatternAt(cell, triangleA));
        CMapPos cornerCells[3];
        TriangleCorners(cell, triangleA, cornerCells);
        int corners[3];
        for (int i = 0; i < 3; ++i)
            corners[i] = l_TopPriority(cornerCells[i]);
        int maximum = -1;
        bool passedAll = true;
        for (int corner : corners)
        {
            if (corner == own)
            {
                passedAll = false;
                break;
            }
            if (maximum == -1 || unsigned(corner) > unsigned(maximum))
                maximum = corner;
        }
        if (!passedAll || maximum == -1)
            continue;
        const SPatternPriority* entry = m_tables.priorities->GetEntry(maximum);
        Grundbau::CRect extent;
        // An entry without a usable stamp leaves the triangle as it is and does not count as a
        // change.
        const CMacroMap* macroMap = entry ? TileableMacroMap(m_tables, entry->macroMap, extent) : nullptr;
        if (!macroMap)
            continue;
        const int before = l_PatternAt(cell, triangleA);
        PaintTriangleFromMacroMap(*macroMap, extent, cell, triangleA, false);
        l_ForgetTopPriorities(cell, triangleA);
        // A stamp that paints the same pattern again (or nothing) changes nothing; counting it as
        // a change would keep the repeat-until-unchanged loops going.
        changed = changed || l_PatternAt(cell, triangleA) != before;
    }
    return changed;
}

// Paints in place, row by row, so later cells already see earlier fills. A fill can also open a
// gap at a cell that has been passed, which is why callers repeat the pass until it returns false.
bool CTemplateMapGenerator::FillGaps()
{
    if (!m_tables.priorities)
        return false;
    bool changed = false;
    for (int y = 0; y < CellHeight(); ++y)
        for (int x = 0; x < CellWidth(); ++x)
        {
            const CMapPos cell(x, y);
            if (!cell.IsCellOnMapBorder() && FillGapAt(cell))
                changed = true;
        }
    return changed;
}

bool CTemplateMapGenerator::FillGapsAround(const CMapPos& cell, int radius)
{
    if (!m_tables.priorities)
        return false;
    bool changed = false;
    auto fill = [&](const CMapPos& c)
    {
        if (!c.IsCellOnMapBorder() && FillGapAt(c))
            changed = true;
    };
    // The corners of the triangles of the cells within the radius lie within two more rings:
    // their top priorities are worked out once for the pass, unless a painted triangle changes
    // them.
    const int reach = std::max(radius, 0) + 2;
    // The window is a square around the centre: radius 3 gives a reach of 5 and 11 x 11 nodes.
    m_tops.x0 = cell.x - reach;
    m_tops.y0 = cell.y - reach;
    m_tops.width = m_tops.height = 2 * reach + 1;
    m_tops.values.assign(size_t(m_tops.width) * size_t(m_tops.height), kUnknownPriority);
    fill(cell);
    WalkRingsOutward(cell, radius - 1, fill);
    // Closing the window makes later lookups compute directly. Patterns painted by other methods
    // do not reset its values, so they would go stale.
    m_tops.width = m_tops.height = 0;
    return changed;
}

// Only a pass that changes nothing counts as settled. The pass limit ends the loop when fills keep
// triggering one another, and the map then keeps the state of the last pass.
bool CTemplateMapGenerator::FillGapsUntilSettled()
{
    for (int pass = 0; pass < kMaxGapFillPasses; ++pass)
        if (!FillGaps())
            return true;
    Grundbau::GB_Warning("The texture gaps did not settle after %d passes; the map keeps them as they are.",
                         kMaxGapFillPasses);
    return false;
}

bool CTemplateMapGenerator::FillGapsAroundUntilSettled(const CMapPos& cell, int radius)
{
    for (int pass = 0; pass < kMaxGapFillPasses; ++pass)
        if (!FillGapsAround(cell, radius))
            return true;
    Grundbau::GB_Warning("The texture gaps around (%d, %d) did not settle after %d passes.", cell.x, cell.y,
                         kMaxGapFillPasses);
    return false;
}

void CTemplateMapGenerator::CreateTransitions(int priority)
{
    const SPatternPriority* entry = m_tables.priorities ? m_tables.priorities->GetEntry(priority) : nullptr;
    if (!entry || entry->transitionCount == 0)
        return;
    for (int y = 0; y < CellHeight(); ++y)
        for (int x = 0; x < CellWidth(); ++x)
        {
            TransitionsAt(CMapPos(x, y), priority, true);
            TransitionsAt(CMapPos(x, y), priority, false);
        }
}

// Each node in the window takes seven ints: a count, with -1 for not yet read, and up to six
// priorities, which may themselves be -1. The returned pointer leads into the window or, for nodes
// outside it, into one shared buffer that the next such call overwrites, so callers use the values
// before asking again.
int CTemplateMapGenerator::l_PrioritiesAroundNode(const CMapPos& cell, const int*& out)
{
    const int x = cell.x - m_around.x0, y = cell.y - m_around.y0;
    const bool kept = x >= 0 && y >= 0 && x < m_around.width && y < m_around.height;
    int* entry = kept ? &m_around.values[(size_t(y) * size_t(m_around.width) + size_t(x)) * 7] : nullptr;
    if (entry && entry[0] >= 0)
    {
        out = entry + 1;
        return entry[0];
    }
    int* priorities = entry ? entry + 1 : m_around.outside;
    int count = 0;
    if (cell.IsInCellGrid())
    {
        CMapPos cells[6];
        bool kinds[6];
        TrianglesAroundNode(cell, cells, kinds);
        for (int i = 0; i < 6; ++i)
            if (cells[i].IsInCellGrid())
                priorities[count++] = PriorityOfPattern(l_PatternAt(cells[i], kinds[i]));
    }
    if (entry)
        entry[0] = count;
    out = priorities;
    return count;
}

// Three corners with up to six triangles each give at most 18 values. Duplicates stay in, since
// the triangle itself lies around all three of its corners.
int CTemplateMapGenerator::l_PrioritiesAroundCorners(const CMapPos& cell, bool triangleA, int (&out)[18])
{
    CMapPos corners[3];
    TriangleCorners(cell, triangleA, corners);
    int count = 0;
    for (const CMapPos& corner : corners)
    {
        const int* priorities = nullptr;
        const int n = l_PrioritiesAroundNode(corner, priorities);
        count = int(std::copy(priorities, priorities + n, out + count) - out);
    }
    return count;
}

void CTemplateMapGenerator::TransitionsInHexagon(const CMapPos& cell, int radius, const CPatternPriorityTable& list)
{
    // The corners of the hexagon's triangles lie within two more rings; transitions change no
    // pattern, so what is read around a corner holds for the whole pass.
    const int reach = std::max(radius, 0) + 2;
    m_around.x0 = cell.x - reach;
    m_around.y0 = cell.y - reach;
    m_around.width = m_around.height = 2 * reach + 1;
    m_around.values.assign(size_t(m_around.width) * size_t(m_around.height) * 7, -1);
    // All bits set marks a node whose entries have not been worked out yet.
    m_around.entries.assign(size_t(m_around.width) * size_t(m_around.height), ~uint64_t(0));
    if (l_CollectTransitionEntries(list))
        WalkTriangleHexagon(cell, radius,
                            [&](const CMapPos& c, bool triangleA) { l_TransitionsOfEntries(c, triangleA); });
    m_around.width = m_around.height = 0;
}

// Handles one priority for one triangle, and only if a triangle of that priority touches one of
// its corners. Border cells get no transitions.
void CTemplateMapGenerator::TransitionsAt(const CMapPos& cell, int priority, bool triangleA)
{
    const CPatternPriorityTable* table = m_tables.priorities;
    const SPatternPriority* entry = table ? table->GetEntry(priority) : nullptr;
    if (!entry || cell.IsCellOnMapBorder())
        return;
    int around[18];
    const int count = l_PrioritiesAroundCorners(cell, triangleA, around);
    if (std::find(around, around + count, priority) != around + count)
        l_SetTransitions(cell, priority, triangleA, *entry);
}

void CTemplateMapGenerator::TransitionsAtEach(const CMapPos& cell, bool triangleA, const CPatternPriorityTable& list)
{
    if (l_CollectTransitionEntries(list))
        l_TransitionsOfEntries(cell, triangleA);
}

// The given list decides which priorities take part, but the transitions themselves come from the
// generator's own table at the same index. Returns false only when that table is absent; an empty
// collection still returns true.
bool CTemplateMapGenerator::l_CollectTransitionEntries(const CPatternPriorityTable& list)
{
    const CPatternPriorityTable* table = m_tables.priorities;
    m_transitionEntries.clear();
    if (!table)
        return false;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetEntry(i)->transitionCount != 0)
            if (const SPatternPriority* entry = table->GetEntry(i))
                m_transitionEntries.push_back({i, entry});
    // A table holds at most kMaxPatternPriorities entries: each collected one has a bit.
    static_assert(kMaxPatternPriorities <= 64);
    // Maps a priority to the bit of its collected entry. If priorities 1, 4 and 6 are collected,
    // they get bits 0, 1 and 2, and the other elements of the seven stay 0.
    m_entryBits.assign(m_transitionEntries.empty() ? 0 : size_t(m_transitionEntries.back().first) + 1, 0);
    for (size_t j = 0; j < m_transitionEntries.size(); ++j)
        m_entryBits[size_t(m_transitionEntries[j].first)] = uint64_t(1) << j;
    return true;
}

uint64_t CTemplateMapGenerator::l_EntriesAroundNode(const CMapPos& cell)
{
    const int x = cell.x - m_around.x0, y = cell.y - m_around.y0;
    const bool kept = x >= 0 && y >= 0 && x < m_around.width && y < m_around.height;
    uint64_t* slot = kept ? &m_around.entries[size_t(y) * size_t(m_around.width) + size_t(x)] : nullptr;
    // The marker cannot be mistaken for a result: a node has at most six priorities around it, so
    // never all 64 bits.
    if (slot && *slot != ~uint64_t(0))
        return *slot;
    const int* priorities = nullptr;
    const int n = l_PrioritiesAroundNode(cell, priorities);
    uint64_t touched = 0;
    for (int k = 0; k < n; ++k)
        if (size_t(priorities[k]) < m_entryBits.size())
            touched |= m_entryBits[size_t(priorities[k])];
    if (slot)
        *slot = touched;
    return touched;
}

void CTemplateMapGenerator::l_TransitionsOfEntries(const CMapPos& cell, bool triangleA)
{
    if (cell.IsCellOnMapBorder())
        return;
    // The entries the priorities around the corners touch, as bits taken in the entries' order.
    CMapPos corners[3];
    TriangleCorners(cell, triangleA, corners);
    uint64_t touched =
        l_EntriesAroundNode(corners[0]) | l_EntriesAroundNode(corners[1]) | l_EntriesAroundNode(corners[2]);
    // Takes the lowest bit first and then clears it: binary 101 handles entry 0, becomes 100 and
    // handles entry 2. The entries were collected in ascending order, so the lower priorities are
    // laid first, as in Run.
    for (; touched != 0; touched &= touched - 1)
    {
        const auto& [priority, entry] = m_transitionEntries[size_t(std::countr_zero(touched))];
        l_SetTransitions(cell, priority, triangleA, *entry);
    }
}

// Keeps up to two transitions per triangle, with the higher priority in slot 0. Laying 2, 5 and 7
// in turn puts 2 in slot 0, then 5 in slot 0 with 2 in slot 1, and finally 7 and 5, dropping 2.
void CTemplateMapGenerator::l_SetTransitions(const CMapPos& cell, int priority, bool triangleA,
                                             const SPatternPriority& entry)
{
    const CPatternPriorityTable& table = *m_tables.priorities;
    const unsigned count = std::min<unsigned>(entry.transitionCount, 4u);
    // The zero test avoids a modulo by zero and draws no random number. It matters when the entry
    // was chosen through a different list, whose transition count may differ from the table's.
    auto randomTransition = [&]() { return count ? entry.transitions[unsigned(m_random.Next()) % count] : -1; };
    if (PriorityOfPattern(l_PatternAt(cell, triangleA)) == priority)
    {
        // A triangle that has this texture itself needs no edge towards it, and the edges laid for
        // lower priorities are removed. Transitions whose point type is not in the table stay.
        for (int slot = 0; slot < 2; ++slot)
            if (PointTypePriority(table, NJ7Engine::GetCellTransitionInfo(cell, slot, triangleA)) != -1)
                NJ7Engine::SetCellTransitionInBatch(cell, triangleA, -1, slot);
        return;
    }
    const int t0 = NJ7Engine::GetCellTransitionInfo(cell, 0, triangleA);
    if (t0 < 0)
    {
        NJ7Engine::SetCellTransitionInBatch(cell, triangleA, randomTransition(), 0);
        return;
    }
    const int p0 = PointTypePriority(table, t0);
    if (p0 == -1 || p0 < priority)
    {
        // The old transition has to be moved before slot 0 is overwritten; whatever slot 1 held is
        // lost.
        NJ7Engine::SetCellTransitionInBatch(cell, triangleA, t0, 1);
        NJ7Engine::SetCellTransitionInBatch(cell, triangleA, randomTransition(), 0);
        return;
    }
    if (p0 == priority)
        return;
    const int t1 = NJ7Engine::GetCellTransitionInfo(cell, 1, triangleA);
    const int p1 = PointTypePriority(table, t1);
    // Slot 0 already holds a higher priority, so the new one may only take slot 1, and only from
    // nothing, from an unlisted point type or from a lower priority.
    if (t1 < 0 || p1 == -1 || p1 < priority)
        NJ7Engine::SetCellTransitionInBatch(cell, triangleA, randomTransition(), 1);
}

void CTemplateMapGenerator::PlaceLandscapes()
{
    // Objects stand on nodes, so this walk uses the node sizes and not the cell sizes of the
    // texture passes.
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PlaceLandscapeFromPatternGroup(m_tables, CMapPos(x, y));
}

void CTemplateMapGenerator::FilterLandscapes()
{
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (IsEffectToFilter(*this, CMapPos(x, y)))
                RemoveLandscapeInBatch(CMapPos(x, y));
}

// Adds height to each mountain cell according to its distance from the mountain's edge, up to ten
// rings away. The test reads the template and not the painted patterns, so gap filling does not
// move the edge.
void CTemplateMapGenerator::RaiseMountains()
{
    const CPatternPriorityTable* table = m_tables.priorities;
    const int group = GetEditorGraphics().FindPatternEditGroup("mountain all");
    const int e = table && group >= 0 ? table->FindByGroup(group) : -1;
    if (e >= 0 && m_template)
    {
        const int colour = table->GetEntry(e)->paletteIndex;
        // Run calls this with its own map change open and closes it later; a change is opened and
        // closed here only when there is none.
        const bool open = NJ7Logic::IsMapChangeOpen();
        if (!open)
            NJ7Logic::BeginMapChange();
        for (int y = 0; y < CellHeight(); ++y)
            for (int x = 0; x < CellWidth(); ++x)
            {
                const CMapPos cell(x, y);
                if (TemplatePixel(cell, true) != colour)
                    continue;
                int failing = 0;
                CMapPos pos = cell;
                for (int r = 1; r <= 10 && failing == 0; ++r)
                {
                    // One step up-left per ring leads to the corner of ring r, and r steps in each
                    // of the six directions walk round its 6 * r cells. A cell off the grid counts
                    // as outside the mountain.
                    pos.StepCell(NJ7Logic::MD_UpLeft);
                    CMapPos walk = pos;
                    for (int direction = 0; direction < 6 && failing == 0; ++direction)
                        for (int i = 0; i < r && failing == 0; ++i)
                        {
                            walk.StepCell(direction);
                            if (!walk.IsInCellGrid() || TemplatePixel(walk, true) != colour)
                                failing = r;
                        }
                }
                // A foreign cell in ring 1 gives 20 and one in ring 3 gives 60. Ring 10 gives 200,
                // the same as no foreign cell at all, so the slope ends in a plateau.
                AddHeight(cell, failing ? 20 * failing : 200);
            }
        if (!open)
            NJ7Logic::EndMapChange();
    }
    // Stands outside the condition, so the heights from the earlier steps are passed through it
    // even when the table has no mountain entry.
    NJ7Engine::CorrectTerrainHeights();
}

} // namespace NJ7Editor
