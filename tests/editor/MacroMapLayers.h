// The macro map tests over the demo engine: a map that uses every layer a macro map carries, and
// the layers of a window of the running map read as plain values, so that a test compares what
// a capture and a paste kept, layer by layer.
#pragma once

#include "operations/EditWorld.h"

#include "editor/document/MapMetaDescription.h"
#include "editor/operations/ObjectPlacement.h"
#include "engine/access/EngineAccess.h"
#include "engine/display/DisplayGrid.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace EditTest
{

// One layer of the map: a value per cell or node of a window, or the records of an object list
// (sorted, `width` values each).
struct SMapLayer
{
    std::string name;
    int width;
    std::vector<int> values;
};
using TMapLayers = std::vector<SMapLayer>;

// Cells x0..x0+w-1, y0..y0+h-1 and their nodes; objects and swarms count by their place relative
// to the window's first node.
struct SMapWindow
{
    int x0, y0, w, h;
};

inline NJ7Logic::CMapPos NodeOfCell(const NJ7Logic::CMapPos& cell)
{
    NJ7Logic::CMapPos node;
    node.FromCellPos(cell);
    return node;
}

// Every layer of the window. A random variant of a node counts by its kind only; `derived` adds
// what the map computes from the others (brightness, overlay masks, walking state, region kinds,
// the swarms' regions), which depends on the cells around the window as well.
inline TMapLayers ReadMapLayers(const SMapWindow& window, bool derived)
{
    using NJ7Logic::CMapPos;
    const int w = window.w, h = window.h, nx0 = 2 * window.x0, ny0 = 2 * window.y0;
    const NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    TMapLayers cells = {{"display pattern A", w, {}}, {"display pattern B", w, {}},
                        {"vertex colour", w, {}},     {"transition A0", w, {}},
                        {"transition B0", w, {}},     {"transition A1", w, {}},
                        {"transition B1", w, {}},     {"logic pattern A", w, {}},
                        {"logic pattern B", w, {}},   {"height", w, {}},
                        {"brightness", w, {}},        {"overlay mask", w, {}}};
    TMapLayers nodes = {{"node landscape", 2 * w, {}}, {"node marks", 2 * w, {}}, {"node overlays", 2 * w, {}},
                        {"node kind", 2 * w, {}},      {"node data", 2 * w, {}},  {"node owner", 2 * w, {}},
                        {"road", 2 * w, {}},           {"walk state", 2 * w, {}}, {"region kind", 2 * w, {}}};
    const size_t storedCells = derived ? cells.size() : cells.size() - 2;
    const size_t storedNodes = derived ? nodes.size() : nodes.size() - 2;
    for (int y = window.y0; y < window.y0 + h; ++y)
        for (int x = window.x0; x < window.x0 + w; ++x)
        {
            const NJ7Engine::SEngineMapCell& c = *grid->GetCellXY(x, y);
            const NJ7Logic::SLogicMapCell& l = NJ7Logic::CLogicMap::GetCell(CMapPos(x, y));
            const int values[] = {c.patternA,     c.patternB,     c.vertexColour, c.transitionA0,
                                  c.transitionB0, c.transitionA1, c.transitionB1, l.patternA,
                                  l.patternB,     l.height,       c.brightness,   c.overlayMask};
            for (size_t i = 0; i < storedCells; ++i)
                cells[i].values.push_back(values[i]);
        }
    for (int y = ny0; y < ny0 + 2 * h; ++y)
        for (int x = nx0; x < nx0 + 2 * w; ++x)
        {
            const NJ7Engine::SEngineMapNode& d = *grid->GetNodeXY(x, y);
            const NJ7Logic::SLogicMapNode& l = NJ7Logic::CLogicMap::GetNode(CMapPos(x, y));
            // A house's nodes hold its pool index, which a new game may give another house.
            const bool house = l.kind == NJ7Logic::NK_House;
            const int values[] = {d.landscape,
                                  d.flags & (NJ7Engine::kNodeMarked | NJ7Engine::kNodeMarkedBright),
                                  ((d.flags & NJ7Engine::kNodeRoadVariants) != 0) +
                                      2 * ((d.flags & NJ7Engine::kNodeHouseGroundVariants) != 0),
                                  l.kind,
                                  l.data2 | (house ? 0 : l.data3 << 8),
                                  house ? 0 : l.owner,
                                  l.marks & NJ7Logic::kMarkRoad,
                                  l.walkState,
                                  NJ7Logic::GetNodeRegionKind(l)};
            for (size_t i = 0; i < storedNodes; ++i)
                nodes[i].values.push_back(values[i]);
        }
    cells.resize(storedCells);
    nodes.resize(storedNodes);
    TMapLayers layers = cells;
    layers.insert(layers.end(), nodes.begin(), nodes.end());

    auto inside = [&](const CMapPos& node)
    { return node.x >= nx0 && node.y >= ny0 && node.x < nx0 + 2 * w && node.y < ny0 + 2 * h; };
    std::vector<std::vector<int>> houses, humans, animals, fish;
    NJ7Logic::CHouseIterator houseIt;
    for (int i = houseIt.StartAll(); i >= 0; i = houseIt.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseByIndex(i); inside(house->position))
            houses.push_back({house->position.x - nx0, house->position.y - ny0, house->player, house->graphicsIndex,
                              house->size, house->state});
    // A creature stands where its map moveable stands.
    auto creatures = [&](auto iterator, auto record, auto tribe, std::vector<std::vector<int>>& out)
    {
        for (int i = iterator.StartAll(); i >= 0; i = iterator.Next())
        {
            const auto* creature = record(i);
            const CMapPos at = NJ7Logic::GetMapMoveableByIndex(creature->moveable)->position;
            if (inside(at))
                out.push_back({at.x - nx0, at.y - ny0, creature->player, tribe(*creature), creature->job});
        }
    };
    creatures(
        NJ7Logic::CHumanIterator{}, &NJ7Logic::GetHumanByIndex, [](const auto& h) { return h.tribe; }, humans);
    creatures(
        NJ7Logic::CAnimalIterator{}, &NJ7Logic::GetAnimalByIndex, [](const auto& a) { return a.animalType; }, animals);
    const NJ7Logic::SFishSwarmTable& table = NJ7Logic::CFishSwarmManager::GetInstance()->GetTable();
    for (int i = 0; i < table.count; ++i)
        if (const NJ7Logic::SFishSwarm& s = table.swarms[i]; inside(CMapPos(s.x, s.y)))
            fish.push_back({s.x - nx0, s.y - ny0, s.amount, derived ? s.region : 0});
    auto sorted = [&](const char* name, int width, std::vector<std::vector<int>> records)
    {
        std::sort(records.begin(), records.end());
        SMapLayer layer{name, width, {}};
        for (const std::vector<int>& r : records)
            layer.values.insert(layer.values.end(), r.begin(), r.end());
        layers.push_back(layer);
    };
    sorted("houses", 6, houses);
    sorted("humans", 5, humans);
    sorted("animals", 5, animals);
    sorted("fish swarms", 4, fish);
    return layers;
}

// Names the first place where a layer differs and how many values differ.
inline void ExpectSameMapLayers(const TMapLayers& expected, const TMapLayers& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const SMapLayer &e = expected[i], &a = actual[i];
        const size_t width = size_t(e.width);
        if (e.values.size() != a.values.size())
        {
            ADD_FAILURE() << e.name << ": " << e.values.size() / width << " entries, now " << a.values.size() / width;
            continue;
        }
        size_t first = 0, count = 0;
        for (size_t k = 0; k < e.values.size(); ++k)
            if (e.values[k] != a.values[k] && count++ == 0)
                first = k;
        if (count)
            ADD_FAILURE() << e.name << ": " << count << " values differ, the first at (" << first % width << ", "
                          << first / width << "): " << e.values[first] << ", now " << a.values[first];
    }
}

inline const SMapLayer& MapLayer(const TMapLayers& layers, const char* name)
{
    static const SMapLayer none{"", 1, {}};
    auto it = std::find_if(layers.begin(), layers.end(), [&](const SMapLayer& l) { return l.name == name; });
    return it == layers.end() ? none : *it;
}

template <class FTake>
int CountValues(const TMapLayers& layers, const char* name, FTake&& take)
{
    const std::vector<int>& values = MapLayer(layers, name).values;
    return int(std::count_if(values.begin(), values.end(), take));
}

class MacroMapWorldTest : public EditWorldTest
{
public:
    static constexpr int kW = 32, kH = 28;
    static constexpr int kHeadquarters = 0;              // main type 1
    static constexpr int kHut = 1;                       // main type 2
    static inline const NJ7Logic::CMapPos kLake{10, 12}; // cell
    static inline const NJ7Logic::CMapPos kHeadquartersNode{44, 12}, kHutNode{48, 36};

protected:
    // Players 0 and 1 present, of tribe 1.
    static void SetupTwoPlayers()
    {
        NJ7Editor::CMapMetaDescription description;
        for (int p = 0; p < 2; ++p)
        {
            description.players[p].controlType = 1;
            description.players[p].tribe = 1;
            description.players[p].name = "Player " + std::to_string(p);
        }
        NJ7Editor::SetupPlayers(description);
    }

    // A map of every layer a macro map carries: a lake with its shore transitions (both layers)
    // and fish, triangles of another pattern, vertex colours, heights, trees of nobody and of a
    // player, roads, a finished house of player 0 and a building site of player 1, humans of
    // both players and an animal.
    void DrawMap()
    {
        using NJ7Logic::CMapPos;
        NewMeadowGame(kW, kH);
        SetupTwoPlayers();
        PaintRect(3, 3, 6, 5, "sand");
        Batch([&] { NJ7Editor::PaintTexture(m_context, NodeOfCell(kLake), TS_Water, 5, false); });
        Batch(
            [&]
            {
                // A second layer where the shore has its first.
                int second = 0;
                for (int y = 0; y < kH && second < 6; ++y)
                    for (int x = 0; x < kW && second < 6; ++x)
                        if (const int t = NJ7Engine::GetCellTransitionInfo(CMapPos(x, y), 0, true); t >= 0)
                        {
                            NJ7Engine::SetCellTransitionInBatch(CMapPos(x, y), true, t, 1);
                            ++second;
                        }
                for (const CMapPos& c : {CMapPos(4, 20), CMapPos(5, 20), CMapPos(8, 24)})
                    NJ7Editor::SetHeight(c, 80 + c.x);
                NJ7Editor::SetHeight(CMapPos(27, 24), 20);
                NJ7Editor::PlaceLandscapeElement(CMapPos(20, 42), Landscape("oak"), 5, false, -1);
                NJ7Editor::PlaceLandscapeElement(CMapPos(26, 44), Landscape("pine"), 3, false, -1);
                EXPECT_TRUE(NJ7Editor::SetStockade(CMapPos(24, 46), 1, true));
                for (int x = 30; x < 40; ++x)
                    NJ7Editor::SetRoad(CMapPos(x, 44), true);
            });
        NJ7Engine::PaintVertexColorRings(CMapPos(26, 12), 2, 7, false);
        NJ7Engine::PaintVertexColorRings(CMapPos(4, 8), 1, 200, false);
        Batch(
            [&]
            {
                EXPECT_GE(NJ7Editor::PlaceHouse(kHeadquartersNode, 0, kHeadquarters, 0, true), 0);
                EXPECT_GE(NJ7Editor::PlaceHouse(kHutNode, 1, kHut, 0, false), 0);
                EXPECT_TRUE(NJ7Editor::PlaceHuman(CMapPos(30, 48), 0, 1, 8, 0));
                EXPECT_TRUE(NJ7Editor::PlaceHuman(CMapPos(34, 48), 1, 1, 9, 0));
                EXPECT_TRUE(NJ7Editor::PlaceAnimal(CMapPos(56, 8), 20, 8, 49));
                for (int i = 0; i < 5; ++i)
                    NJ7Editor::AddFishSwarm(DeepWaterNode());
            });
    }

    // The first node of deep water, where fish live.
    static NJ7Logic::CMapPos DeepWaterNode()
    {
        for (int y = 0; y < 2 * kH; ++y)
            for (int x = 0; x < 2 * kW; ++x)
                if ((Node(x, y).walkState & NJ7Logic::kNodeClearanceMask) == 7 &&
                    NJ7Logic::GetNodeRegionKind(Node(x, y)) == 2 && !NJ7Logic::CMapPos(x, y).IsOnMapBorder())
                    return NJ7Logic::CMapPos(x, y);
        ADD_FAILURE() << "no deep water";
        return NJ7Logic::CMapPos(0, 0);
    }

    // The drawn map holds what the tests are about, so that a layer lost shows.
    static void ExpectEveryLayerUsed(const TMapLayers& layers)
    {
        int differing = 0;
        const std::vector<int>& display = MapLayer(layers, "display pattern A").values;
        const std::vector<int>& logic = MapLayer(layers, "logic pattern A").values;
        for (size_t i = 0; i < display.size(); ++i)
            differing += logic[i] != 0 && display[i] != logic[i];
        EXPECT_GT(differing, 0);
        auto some = [](int v) { return v != NJ7Engine::kNoTransition; };
        EXPECT_GT(CountValues(layers, "transition A0", some), 0);
        EXPECT_GT(CountValues(layers, "transition B0", some), 0);
        EXPECT_EQ(CountValues(layers, "transition A1", some), 6);
        EXPECT_EQ(CountValues(layers, "vertex colour", [](int v) { return v == 7; }), 7);
        EXPECT_EQ(CountValues(layers, "vertex colour", [](int v) { return v == 200; }), 1);
        EXPECT_EQ(CountValues(layers, "node landscape", [](int v) { return v >= 0; }), 3);
        EXPECT_EQ(CountValues(layers, "node owner", [](int v) { return v == 1; }), 1);
        EXPECT_EQ(CountValues(layers, "road", [](int v) { return v != 0; }), 10);
        const std::vector<int>& houses = MapLayer(layers, "houses").values;
        ASSERT_EQ(houses.size(), 12u);
        // Sorted by position: the headquarters first.
        EXPECT_EQ(houses[5], NJ7Logic::HS_Finished);
        EXPECT_EQ(houses[11], NJ7Logic::HS_UnderConstruction);
        EXPECT_EQ(MapLayer(layers, "humans").values.size(), 10u);
        EXPECT_EQ(MapLayer(layers, "animals").values.size(), 5u);
        const std::vector<int>& fish = MapLayer(layers, "fish swarms").values;
        ASSERT_EQ(fish.size(), 4u);
        EXPECT_EQ(fish[2], 5);
    }
};

} // namespace EditTest
