// A map for macro map tests: every layer a capture reads and a paste writes, in plain arrays.
// Setters refuse positions off the grid and indices of -1, as the real ones do.
#pragma once

#include "editor/macromaps/MacroMapWorld.h"

#include <vector>

namespace EditorTest
{

using NJ7Logic::CMapPos;

// Holds a small map in memory behind the interface that macro maps read and write. Cells and nodes
// lie row by row in two arrays, with two nodes to a cell in each direction, while creatures,
// houses and fish are plain lists. Getters index the arrays unchecked, whereas setters first test
// the position and silently ignore one off the grid. The data is public, so a test can fill it or
// compare it directly.
class CFakeMacroWorld : public NJ7Editor::IMacroMapWorld
{
public:
    struct SCell
    {
        int logic[2] = {0, 0}; // [0] triangle A, [1] triangle B
        int display[2] = {0, 0};
        // 255 stays in a slot until SetCellTransition writes it.
        int transition[2][2] = {{255, 255}, {255, 255}}; // [slot][triangle]
        int color = 0, height = 0;
        // Compares every field, so whole vectors of cells can be compared at once.
        bool operator==(const SCell&) const = default;
    };
    struct SNode
    {
        int gfx = -1, amount = 0, owner = -1;
        bool object = false, road = false;
        bool operator==(const SNode&) const = default;
    };

    // A map of 4 by 3 cells gets 12 cells and 8 by 6 = 48 nodes; its last node (7, 5) lies at 5 *
    // 8 + 7 = 47.
    CFakeMacroWorld(int w, int h) : m_w(w), m_h(h), cells(size_t(w * h)), nodes(size_t(4 * w * h)) {}

    // No range check: an x equal to m_w lands in the next row, so test with InCells first where
    // the position may be off the grid.
    SCell& Cell(int x, int y) { return cells[size_t(y * m_w + x)]; }
    SNode& Node(int x, int y) { return nodes[size_t(y * 2 * m_w + x)]; }
    const SCell& Cell(int x, int y) const { return cells[size_t(y * m_w + x)]; }
    const SNode& Node(int x, int y) const { return nodes[size_t(y * 2 * m_w + x)]; }
    bool InCells(const CMapPos& p) const { return p.x >= 0 && p.y >= 0 && p.x < m_w && p.y < m_h; }
    bool InNodes(const CMapPos& p) const { return p.x >= 0 && p.y >= 0 && p.x < 2 * m_w && p.y < 2 * m_h; }

    int GetCellWidth() const override { return m_w; }
    int GetCellHeight() const override { return m_h; }
    int GetLogicPattern(const CMapPos& c, bool a) const override { return Cell(c.x, c.y).logic[a ? 0 : 1]; }
    int GetDisplayPattern(const CMapPos& c, bool a) const override { return Cell(c.x, c.y).display[a ? 0 : 1]; }
    int GetTransitionByte(const CMapPos& c, int slot, bool a) const override
    {
        return Cell(c.x, c.y).transition[slot][a ? 0 : 1];
    }
    int GetVertexColor(const CMapPos& c) const override { return Cell(c.x, c.y).color; }
    int GetHeight(const CMapPos& c) const override { return Cell(c.x, c.y).height; }
    int GetNodeLandscapeGfx(const CMapPos& n) const override { return Node(n.x, n.y).gfx; }
    bool GetLandscapeObject(const CMapPos& n, int& amount, int& owner) const override
    {
        // Amount and owner are filled in even when the result is false; an untouched node gives 0
        // and -1.
        const SNode& node = Node(n.x, n.y);
        amount = node.amount;
        owner = node.owner;
        return node.object;
    }
    bool IsRoad(const CMapPos& n) const override { return Node(n.x, n.y).road; }
    void ForEachHuman(const std::function<void(const NJ7Editor::SMacroCreature&)>& visit) const override
    {
        // The visitor must not create humans in this world, since growing the list would
        // invalidate the loop. The same holds for the other lists.
        for (const auto& h : humans)
            visit(h);
    }
    void ForEachAnimal(const std::function<void(const NJ7Editor::SMacroCreature&)>& visit) const override
    {
        for (const auto& a : animals)
            visit(a);
    }
    void ForEachHouse(const std::function<void(const NJ7Editor::SMacroHouse&)>& visit) const override
    {
        for (const auto& h : houses)
            visit(h);
    }
    void ForEachFishSwarm(const std::function<void(const CMapPos&, int)>& visit) const override
    {
        for (const auto& f : fish)
            visit(f.first, f.second);
    }

    void SetCellPattern(const CMapPos& c, bool a, int pattern) override
    {
        if (InCells(c) && pattern >= 0)
        {
            Cell(c.x, c.y).display[a ? 0 : 1] = pattern;
            // The logic pattern becomes 1 whatever pattern is set, so only the display layer tells
            // patterns apart.
            Cell(c.x, c.y).logic[a ? 0 : 1] = 1;
        }
    }
    void SetCellTransition(const CMapPos& c, int transition, int slot, bool a) override
    {
        // Stores six times the index, and GetTransitionByte returns it unscaled: index 2 reads
        // back as 12. No index can produce 255, which is not a multiple of 6.
        if (InCells(c) && transition >= 0)
            Cell(c.x, c.y).transition[slot][a ? 0 : 1] = transition * 6;
    }
    void PlaceLandscape(const CMapPos& n, int gfx, int amount, bool, int owner) override
    {
        if (InNodes(n) && gfx >= 0)
            Node(n.x, n.y) = SNode{gfx, amount, owner, true, Node(n.x, n.y).road};
    }
    void SetCellHeight(const CMapPos& c, int value) override
    {
        if (InCells(c))
            Cell(c.x, c.y).height = value;
    }
    void AddCellHeight(const CMapPos& c, int delta) override
    {
        // Adds to the present height without clamping, so the result can be negative.
        if (InCells(c))
            Cell(c.x, c.y).height += delta;
    }
    void SetCellVertexColor(const CMapPos& c, int value) override
    {
        if (InCells(c))
            Cell(c.x, c.y).color = value;
    }
    void SetRoad(const CMapPos& n, bool on) override
    {
        if (InNodes(n))
            Node(n.x, n.y).road = on;
    }
    void CreateHuman(int player, int tribe, int job, const CMapPos& n) override
    {
        if (InNodes(n))
            humans.push_back({n, job, tribe, player});
    }
    void CreateAnimal(int player, int tribe, int job, const CMapPos& n) override
    {
        if (InNodes(n))
            animals.push_back({n, job, tribe, player});
    }
    void SetHouseAt(int player, int gfx, int size, const CMapPos& n, bool finished) override
    {
        // Removal comes before the check of gfx, so a negative gfx clears the house at n, and a
        // valid one replaces it instead of adding a second at the same position.
        std::erase_if(houses, [&](const NJ7Editor::SMacroHouse& h) { return h.position == n; });
        if (gfx >= 0 && InNodes(n))
            houses.push_back({player, n, gfx, size, finished});
    }
    void AddFish(const CMapPos& n, int amount, int) override
    {
        // Swarms at one node are not merged: two calls with amount 5 leave two entries of 5.
        if (InNodes(n))
            fish.emplace_back(n, amount);
    }

    int m_w, m_h;
    std::vector<SCell> cells;
    std::vector<SNode> nodes;
    std::vector<NJ7Editor::SMacroCreature> humans, animals;
    std::vector<NJ7Editor::SMacroHouse> houses;
    std::vector<std::pair<CMapPos, int>> fish;
};

} // namespace EditorTest
