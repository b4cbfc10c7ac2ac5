// Seeded random terrain for the path finding tests: lakes, forest and rock patches, walls of
// trees and blocks of trees where houses would stand, painted inside one map-change batch so
// that every derived value follows.
#pragma once

#include "CreatureFixture.h"

#include "base/core/Random.h"

#include <vector>

namespace CreatureTest
{

inline int Pick(Grundbau::CRandom& random, int n) { return int(random.Next() % uint32_t(n)); }

// A position in [x0, x0 + w) x [y0, y0 + h), its row drawn first. The draws are made one at a time
// because the order of a call's arguments is the compiler's choice; the row comes first as in the
// scenarios these tests were made with.
inline CMapPos PickPos(Grundbau::CRandom& random, int x0, int w, int y0, int h)
{
    const int y = y0 + Pick(random, h);
    const int x = x0 + Pick(random, w);
    return CMapPos(x, y);
}

// One byte field of every node record, in node order, and its restoring: the comparisons of a
// rectangle's update with the node-by-node one start both from the same values.
inline std::vector<uint8_t> NodeBytes(uint8_t SLogicMapNode::*field)
{
    std::vector<uint8_t> bytes(size_t(g_LogicMapData.nodeCount));
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        bytes[size_t(i)] = g_LogicMapData.nodes[i].*field;
    return bytes;
}

inline void SetNodeBytes(uint8_t SLogicMapNode::*field, const std::vector<uint8_t>& bytes)
{
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].*field = bytes[size_t(i)];
}

// A pattern index without pattern data: its triangles count as missing.
constexpr int kNoPatternData = 200;

// Triangles of random cells set behind the updaters' back, so that derived values are stale
// somewhere: water, the land pattern, or now and then a pattern without data.
inline void SetStaleTriangles(Grundbau::CRandom& random, int count, int land)
{
    for (int k = 0; k < count; ++k)
    {
        const CMapPos cell = PickPos(random, 0, g_LogicMapData.cellWidth, 0, g_LogicMapData.cellHeight);
        const uint32_t draw = random.Next() % 5;
        const int pattern = draw == 0 ? kNoPatternData : (draw & 1) ? kWater : land;
        const int index = cell.y * g_LogicMapData.cellWidth + cell.x;
        (draw < 3 ? g_LogicMapData.cells[index].patternA : g_LogicMapData.cells[index].patternB) = uint8_t(pattern);
    }
}

inline void PaintRandomTerrain(Grundbau::CRandom& random, CCreatureWorld& world, int features)
{
    const int w = g_LogicMapData.cellWidth, h = g_LogicMapData.cellHeight;
    const int nw = g_LogicMapData.nodeWidth, nh = g_LogicMapData.nodeHeight;
    CMapChangeBatch::Begin();
    for (int i = 0; i < features; ++i)
    {
        const CMapPos cell = PickPos(random, 2, w - 4, 2, h - 4);
        const CMapPos node = PickPos(random, 4, nw - 8, 4, nh - 8);
        switch (Pick(random, 7))
        {
        case 0: // a lake
            CCreatureWorld::Paint(cell, 1 + Pick(random, 3), kWater);
            break;
        case 1:
            CCreatureWorld::Paint(cell, Pick(random, 3), kForest);
            break;
        case 2: // dear ground: rock, or cliff as dear as the cost field holds
        {
            const int ground = (random.Next() & 1) ? kRock : kCliff;
            CCreatureWorld::Paint(cell, Pick(random, 3), ground);
            break;
        }
        case 3: // a wall of trees, across or down
        {
            const bool across = (random.Next() & 1) != 0;
            const int length = 6 + Pick(random, 12);
            for (int k = 0; k < length; ++k)
                world.PlaceTree(across ? CMapPos(node.x + k, node.y) : CMapPos(node.x, node.y + k));
            break;
        }
        case 4:
        case 5:
            CCreatureWorld::Paint(cell, 1 + Pick(random, 2), kRock);
            break;
        default: // a house: a block of blocked nodes
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 3; ++x)
                    world.PlaceTree(CMapPos(node.x + x, node.y + y));
            break;
        }
    }
    CMapChangeBatch::End();
}

} // namespace CreatureTest
