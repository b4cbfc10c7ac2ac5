/*
 * Builds a stamp from a rectangle of a macro map world and writes it back at another place.
 * Capture clears the stamp, copies cells, nodes and objects relative to the rectangle's corner,
 * replaces graphics indices by places in sorted name lists, and mirrors last. The paste methods
 * are independent of each other: each turns stored positions into map positions through CellTarget
 * or NodeTarget, resolves names through MacroMapNameIndex where its layer has them, asks the
 * filter if it takes one, and calls the world. Pasting leaves the stamp unchanged, so one stamp
 * can be pasted many times.
 */
#include "editor/macromaps/MacroMap.h"

#include "editor/graphics/EditorGraphics.h"
#include "editor/macromaps/MacroMapWorld.h"

#include <algorithm>
#include <cstring>

namespace NJ7Editor
{

using NJ7Logic::CMapPos;

namespace
{

// An empty filter accepts every entry.
bool Take(const CMacroMap::TFilter& filter, const CMapPos& position, int value)
{
    return !filter || filter(position, value);
}

// The name list of the distinct graphics used, in the order of the graphics indices; returns
// each graphics index's place in the list.
template <class FName>
std::vector<int> BuildNames(std::vector<int> used, std::vector<SMacroMapName>& names, FName&& nameOf)
{
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    // Names are appended, so the places in the returned list match places in names only if names
    // was empty before. Capture ensures that by clearing first.
    for (int index : used)
        names.push_back(MakeMacroMapName(nameOf(index), index));
    return used;
}

// The index must be in the list, because lower_bound would otherwise give the place of the next
// larger one. With {3, 7}, index 7 gives place 1.
int PlaceIn(const std::vector<int>& sorted, int index)
{
    return int(std::lower_bound(sorted.begin(), sorted.end(), index) - sorted.begin());
}

} // namespace

SMacroMapName MakeMacroMapName(const char* name, int index)
{
    // Zeroing the entry matters: strncpy adds no terminator when it cuts a long name, so the last
    // byte has to be 0 already. A null name leaves an empty string.
    SMacroMapName entry{};
    if (name)
        std::strncpy(entry.name, name, kMacroMapNameLength - 1);
    entry.index = index;
    return entry;
}

int MacroMapNameIndex(const std::vector<SMacroMapName>& names, int32_t entry)
{
    // The sign is tested before the cast, since a negative entry would turn into a huge size_t.
    return entry >= 0 && size_t(entry) < names.size() ? names[size_t(entry)].index : -1;
}

CMacroMap::CMacroMap(const char* path)
{
    if (!path)
        return;
    if (Grundbau::GB_File_Exists(path))
        Load(path);
    else
    {
        // The buffer is one byte longer than GB_MAX_PATH and starts zeroed, so a cut name still
        // ends in 0.
        std::strncpy(m_name, path, Grundbau::GB_MAX_PATH);
        m_inUse = true;
    }
}

// The default constructor gets a null path and returns at once, so this resets every field,
// including name, size and centre, without touching a file.
void CMacroMap::Clear() { *this = CMacroMap(); }

void CMacroMap::Capture(const IMacroMapWorld& world, const char* name, bool objects, int x1, int y1, int x2, int y2,
                        bool mirrorX, bool mirrorY)
{
    Clear();
    int* corners[] = {&x1, &y1, &x2, &y2};
    // Corners round up to even numbers, so 5 becomes 6; for a mirrored capture they go on to a
    // multiple of 4, so 5 ends as 8. With an even y1, y - y1 is odd exactly where the world's row
    // is odd, and the parity tests in l_Mirror and CellTarget rely on that.
    for (int* v : corners)
    {
        *v = (*v + 1) & ~1;
        if (mirrorX || mirrorY)
            *v = (*v + 3) & ~3;
    }
    const int w = world.GetCellWidth(), h = world.GetCellHeight();
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    // A far corner of 0 stands for the map's full extent. This has to precede the swap: on a map
    // 16 wide, x1 = 4 and x2 = 0 give 4 to 16, whereas swapping first would give 0 to 4.
    if (x2 == 0 || x2 > w)
        x2 = w;
    if (y2 == 0 || y2 > h)
        y2 = h;
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    // An empty rectangle leaves the stamp as Clear made it: unnamed and not in use.
    if (x1 == x2 || y1 == y2)
        return;
    m_width = int16_t(x2 - x1);
    m_height = int16_t(y2 - y1);
    const IEditorGraphics& gfx = GetEditorGraphics();

    // Patterns and transitions, cell by cell, row by row.
    std::vector<int> usedPatterns, usedTransitions;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const CMapPos cell(x, y);
            // The logic pattern decides whether the triangle is recorded, but the display pattern
            // is what gets stored.
            for (bool a : {true, false})
                if (world.GetLogicPattern(cell, a) != 0)
                {
                    const int pattern = world.GetDisplayPattern(cell, a);
                    patterns.push_back({int16_t(x - x1), int16_t(y - y1), uint8_t(a), pattern});
                    usedPatterns.push_back(pattern);
                }
            for (int slot = 0; slot < 2; ++slot)
                for (bool a : {true, false})
                {
                    const int byte = world.GetTransitionByte(cell, slot, a);
                    if (byte == 255)
                        continue;
                    // The division drops the variant held in the remainder: bytes 12 to 17 all
                    // give transition 2.
                    transitions.push_back({int16_t(x - x1), int16_t(y - y1), slot, uint8_t(a), byte / 6});
                    usedTransitions.push_back(byte / 6);
                }
            const int height = world.GetHeight(cell);
            // Zero heights and zero colours get no entry, so a later paste leaves the target cells
            // untouched at those places.
            if (height != 0)
                heights.push_back({int16_t(x - x1), int16_t(y - y1), uint8_t(height)});
            const int color = world.GetVertexColor(cell);
            if (color != 0)
                vertexColors.push_back({int16_t(x - x1), int16_t(y - y1), uint8_t(color)});
        }
    // Until here e.name holds the graphics index itself; now it becomes a place in the name list.
    // If the patterns used were 7, 3, 7, the list is {3, 7} and the entries become 1, 0, 1.
    // Transitions and landscapes are handled the same way.
    const std::vector<int> patternOrder =
        BuildNames(usedPatterns, patternNames, [&](int i) { return gfx.GetPatternName(i); });
    for (SMacroPattern& e : patterns)
        e.name = PlaceIn(patternOrder, e.name);
    const std::vector<int> transitionOrder =
        BuildNames(usedTransitions, transitionNames, [&](int i) { return gfx.GetTransitionName(i); });
    for (SMacroTransition& e : transitions)
        e.name = PlaceIn(transitionOrder, e.name);

    // Landscapes and roads, node by node.
    const int nx1 = 2 * x1, ny1 = 2 * y1, nx2 = 2 * x2, ny2 = 2 * y2;
    std::vector<int> usedLandscapes;
    for (int y = ny1; y < ny2; ++y)
        for (int x = nx1; x < nx2; ++x)
        {
            const CMapPos node(x, y);
            const int landscape = world.GetNodeLandscapeGfx(node);
            if (landscape >= 0)
            {
                int amount = 0, owner = -1;
                // A node can show landscape graphics without holding a landscape object. It is
                // still recorded, with amount 0 and no owner, and the reset discards anything a
                // failed call may have written.
                if (!world.GetLandscapeObject(node, amount, owner))
                {
                    amount = 0;
                    owner = -1;
                }
                landscapes.push_back({int16_t(x - nx1), int16_t(y - ny1), landscape, amount, owner});
                usedLandscapes.push_back(landscape);
            }
            if (world.IsRoad(node))
                roads.push_back({int16_t(x - nx1), int16_t(y - ny1)});
        }
    const std::vector<int> landscapeOrder =
        BuildNames(usedLandscapes, landscapeNames, [&](int i) { return gfx.GetLandscapeName(i); });
    for (SMacroLandscape& e : landscapes)
        e.name = PlaceIn(landscapeOrder, e.name);

    auto inside = [&](const CMapPos& p) { return p.x >= nx1 && p.x < nx2 && p.y >= ny1 && p.y < ny2; };
    if (objects)
    {
        auto creatures = [&](std::vector<SMacroCreatureEntry>& list)
        {
            return [&](const SMacroCreature& c)
            {
                if (inside(c.position))
                    list.push_back(
                        {int16_t(c.position.x - nx1), int16_t(c.position.y - ny1), c.job, c.tribe, c.player});
            };
        };
        world.ForEachHuman(creatures(humans));
        world.ForEachAnimal(creatures(animals));
        world.ForEachHouse(
            [&](const SMacroHouse& house)
            {
                if (inside(house.position))
                    houses.push_back({house.player, int16_t(house.position.x - nx1), int16_t(house.position.y - ny1),
                                      house.graphics, house.size, uint8_t(house.finished)});
            });
    }
    // Fish swarms are captured whether or not objects is set.
    world.ForEachFishSwarm(
        [&](const CMapPos& position, int amount)
        {
            if (inside(position))
                fishSwarms.push_back({int16_t(position.x - nx1), int16_t(position.y - ny1), amount});
        });

    // Mirroring needs the final width and height and all lists filled, so it comes after every
    // layer.
    l_Mirror(mirrorX, mirrorY);
    if (name)
        std::strncpy(m_name, name, Grundbau::GB_MAX_PATH);
    m_inUse = true;
}

// Rewrites the positions in place, with one rule for triangles, one for per-cell values and one
// for nodes. Results are not confined to the captured rectangle: in an even row, triangle A at x =
// 0 lands on W + 1.
void CMacroMap::l_Mirror(bool mirrorX, bool mirrorY)
{
    const int W = m_width, H = m_height;
    // Every parity test reads the entry's y as captured.
    auto cells = [&](auto& list)
    {
        for (auto& e : list)
        {
            const bool odd = (e.y & 1) != 0;
            // With W = 8 and x = 3, triangle A goes to 6 in an even row and 5 in an odd one,
            // triangle B to 5 and 4.
            if (mirrorX)
                e.x = int16_t(W - e.x - (odd && !e.triangleA ? 1 : 0) + (!odd && e.triangleA ? 1 : 0));
            if (mirrorY)
            {
                // The x step needs the triangle as it was, so the flip comes last. With H = 8,
                // triangle A at (6, 2) becomes triangle B at (5, 6).
                e.x = int16_t(e.x - (e.triangleA ? 1 : 0));
                e.y = int16_t(H - e.y);
                e.triangleA = !e.triangleA;
            }
        }
    };
    auto values = [&](std::vector<SMacroValue>& list)
    {
        for (SMacroValue& e : list)
        {
            const bool odd = (e.y & 1) != 0;
            // With W = 8, x = 3 goes to 6 in an even row and to 5 in an odd one.
            if (mirrorX)
                e.x = int16_t(W - e.x + 1 - (odd ? 1 : 0));
            if (mirrorY)
            {
                // With H = 8, a value at (6, 2) goes to (5, 7). For an even H the row changes
                // parity, so odd must be the value read before y is rewritten.
                e.x = int16_t(e.x - (odd ? 0 : 1));
                e.y = int16_t(H - e.y + 1);
            }
        }
    };
    auto nodes = [&](auto& list)
    {
        for (auto& e : list)
        {
            const bool odd = (e.y & 1) != 0;
            // Node positions run to twice the cell size. With W = 8, x = 3 goes to 16 - 3 + 2 = 15
            // in an even row and to 14 in an odd one.
            if (mirrorX)
                e.x = int16_t(2 * W - e.x + 2 - (odd ? 1 : 0));
            if (mirrorY)
            {
                e.x = int16_t(e.x - 1);
                e.y = int16_t(2 * H - e.y + 2);
            }
        }
    };
    if (!mirrorX && !mirrorY)
        return;
    cells(patterns);
    cells(transitions);
    values(heights);
    values(vertexColors);
    nodes(landscapes);
    nodes(roads);
    nodes(humans);
    nodes(animals);
    nodes(houses);
    nodes(fishSwarms);
}

// The last two values are distances between the outermost positions, not counts: patterns in
// columns 2 to 5 give 3. On false the rectangle is all zeros.
bool CMacroMap::GetPatternExtent(Grundbau::CRect& rect) const
{
    rect.Set(0, 0, 0, 0);
    if (!m_inUse || patterns.empty())
        return false;
    int minX = 10000, minY = 10000, maxX = 0, maxY = 0;
    for (const SMacroPattern& e : patterns)
    {
        minX = std::min<int>(minX, e.x);
        minY = std::min<int>(minY, e.y);
        maxX = std::max<int>(maxX, e.x);
        maxY = std::max<int>(maxY, e.y);
    }
    rect.Set(minX, minY, maxX - minX, maxY - minY);
    return true;
}

// Takes the first match of a linear search. True means only that an entry exists; pattern can
// still be -1 if its name has no known graphics.
bool CMacroMap::FindPattern(const CMapPos& position, bool triangleA, int& pattern) const
{
    for (const SMacroPattern& e : patterns)
        if (e.x == position.x && e.y == position.y && (e.triangleA != 0) == triangleA)
        {
            pattern = MacroMapNameIndex(patternNames, e.name);
            return true;
        }
    pattern = -1;
    return false;
}

bool CMacroMap::FindLandscape(const CMapPos& position, int& landscape, int& amount) const
{
    for (const SMacroLandscape& e : landscapes)
        if (e.x == position.x && e.y == position.y)
        {
            landscape = MacroMapNameIndex(landscapeNames, e.name);
            amount = e.amount;
            return true;
        }
    landscape = -1;
    amount = 0;
    return false;
}

bool CMacroMap::FindHeight(const CMapPos& position, int& value) const
{
    for (const SMacroValue& e : heights)
        if (e.x == position.x && e.y == position.y)
        {
            value = e.value;
            return true;
        }
    value = 0;
    return false;
}

CMapPos CMacroMap::CellTarget(int x, int y, const CMapPos& target) const
{
    // Two odd rows add up to an even one, and x then gains a cell. With the centre at (0, 0) and
    // target (10, 5), entry (2, 1) lands on (13, 6), but entry (2, 2) on (12, 7).
    const int extra = (target.y & 1) != 0 && (y & 1) != 0 ? 1 : 0;
    return CMapPos(x + target.x - m_centerX + extra, y + target.y - m_centerY);
}

// Moves the entry by the distance between the vertex nodes of the centre and target cells, so a
// target equal to the centre leaves it where it was stored. Capture sets no centre, so a captured
// stamp is placed by its (0, 0) corner.
CMapPos CMacroMap::NodeTarget(int x, int y, const CMapPos& target) const
{
    const CMapPos targetNode = NJ7Logic::CellVertexNode(target);
    const CMapPos centerNode = NJ7Logic::CellVertexNode(CMapPos(m_centerX, m_centerY));
    return CMapPos(x + targetNode.x - centerNode.x, y + targetNode.y - centerNode.y);
}

void CMacroMap::PastePatterns(IMacroMapWorld& world, const CMapPos& target, const TFilter& filter) const
{
    for (const SMacroPattern& e : patterns)
    {
        const int pattern = MacroMapNameIndex(patternNames, e.name);
        const CMapPos p = CellTarget(e.x, e.y, target);
        // The filter sees the target cell and the triangle, 1 for A and 0 for B. Node layers and
        // per-vertex values pass a constant 1.
        if (pattern >= 0 && Take(filter, p, e.triangleA))
            world.SetCellPattern(p, e.triangleA != 0, pattern);
    }
}

void CMacroMap::PasteTransitions(IMacroMapWorld& world, const CMapPos& target, const TFilter& filter) const
{
    for (const SMacroTransition& e : transitions)
    {
        const int transition = MacroMapNameIndex(transitionNames, e.name);
        const CMapPos p = CellTarget(e.x, e.y, target);
        if (transition >= 0 && Take(filter, p, e.triangleA))
            world.SetCellTransition(p, transition, e.slot, e.triangleA != 0);
    }
}

void CMacroMap::PasteLandscapes(IMacroMapWorld& world, const CMapPos& target, const TFilter& filter, bool force) const
{
    for (const SMacroLandscape& e : landscapes)
    {
        const int landscape = MacroMapNameIndex(landscapeNames, e.name);
        const CMapPos q = NodeTarget(e.x, e.y, target);
        if (landscape >= 0 && Take(filter, q, 1))
            world.PlaceLandscape(q, landscape, e.amount, force, e.owner);
    }
}

// Entries go straight to the world one at a time, and a mode other than 0, 1 or 2 changes nothing.
void CMacroMap::PasteHeights(IMacroMapWorld& world, const CMapPos& target, int mode, const TFilter& filter) const
{
    for (const SMacroValue& e : heights)
    {
        const CMapPos p = CellTarget(e.x, e.y, target);
        // The filter is asked about the cell's vertex node, while the world is given the cell.
        // Vertex colours work the same way, so one node-based filter can serve them and the node
        // layers.
        if (!Take(filter, NJ7Logic::CellVertexNode(p), 1))
            continue;
        if (mode == 0)
            world.SetCellHeight(p, e.value);
        else if (mode == 1)
            world.AddCellHeight(p, e.value);
        else if (mode == 2)
            world.AddCellHeight(p, -e.value);
    }
}

void CMacroMap::PasteVertexColors(IMacroMapWorld& world, const CMapPos& target, const TFilter& filter) const
{
    for (const SMacroValue& e : vertexColors)
    {
        const CMapPos p = CellTarget(e.x, e.y, target);
        if (Take(filter, NJ7Logic::CellVertexNode(p), 1))
            world.SetCellVertexColor(p, e.value);
    }
}

void CMacroMap::PasteRoadNodes(IMacroMapWorld& world, const CMapPos& target, const TFilter& filter) const
{
    for (const SMacroNode& e : roads)
    {
        const CMapPos q = NodeTarget(e.x, e.y, target);
        // Only turns roads on; existing roads that the stamp lacks stay.
        if (Take(filter, q, 1))
            world.SetRoad(q, true);
    }
}

void CMacroMap::PasteHumans(IMacroMapWorld& world, const CMapPos& target) const
{
    for (const SMacroCreatureEntry& e : humans)
        if (e.job != -1)
            world.CreateHuman(e.player, e.tribe, e.job, NodeTarget(e.x, e.y, target));
}

void CMacroMap::PasteAnimals(IMacroMapWorld& world, const CMapPos& target) const
{
    // Unlike humans, animals with job -1 are passed on.
    for (const SMacroCreatureEntry& e : animals)
        world.CreateAnimal(e.player, e.tribe, e.job, NodeTarget(e.x, e.y, target));
}

void CMacroMap::PasteHouses(IMacroMapWorld& world, const CMapPos& target) const
{
    // A house whose graphics were unknown is skipped: placing graphics -1 would remove the house
    // that stands at the node.
    for (const SMacroHouseEntry& e : houses)
        if (e.graphics >= 0)
            world.SetHouseAt(e.player, e.graphics, e.size, NodeTarget(e.x, e.y, target), e.finished != 0);
}

void CMacroMap::PasteFishSwarms(IMacroMapWorld& world, const CMapPos& target) const
{
    // The 7 is the radius argument; the stamp itself stores no radius.
    for (const SMacroFishSwarm& e : fishSwarms)
        world.AddFish(NodeTarget(e.x, e.y, target), e.amount, 7);
}

} // namespace NJ7Editor
