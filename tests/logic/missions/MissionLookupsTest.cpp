/*
 * Checks how missions find objects by their mission id, how random chests are chosen and placed,
 * and how areas are closed to building. The lookups are walked from a first index to the following
 * ones until -1. The chest tests copy the game's random generator before a call, draw from the
 * copy what the call should draw, and then compare both the result and the generator's state. That
 * makes the number and order of draws part of the tested behaviour. The area tests compare the
 * marked nodes with a plain distance scan of the map.
 */
#include "logic/missions/MissionLookups.h"

#include "houses/HouseFixture.h"

#include "base/core/Random.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/MapPos.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace HouseTest;

namespace
{

// The demo game with a chest graphic of its own.
class MissionLookups : public HouseFixture
{
protected:
    // The base set-up runs first, as the chest record is added to the landscape table it has
    // prepared. The index returned is the graphic the placed chests are expected to carry.
    void SetUp() override
    {
        HouseFixture::SetUp();
        m_chest = m_landscapes.AddRecord(kChestLandscapeType, 10000);
    }
    // Takes back any name lookup a test has registered, so that it does not reach into the next
    // test.
    void TearDown() override
    {
        SetLandscapeGfxByName(nullptr);
        HouseFixture::TearDown();
    }

    // The game's random generator as it stands, to foretell its numbers.
    static Grundbau::CRandom Foretell() { return g_GameState.identity.random; }
    // Compares the full state byte for byte, so a draw too many or too few shows even when the
    // result happens to be right.
    static bool SameRandomState(const Grundbau::CRandom& a, const Grundbau::CRandom& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }
    // Works on its own copy: the game's generator is not advanced by looking ahead.
    static Grundbau::CRandom After(Grundbau::CRandom random, int draws)
    {
        while (draws-- > 0)
            random.Next();
        return random;
    }
    // The chests on the map: node, content, graphic.
    static std::vector<std::tuple<int, int, int, int>> Chests()
    {
        std::vector<std::tuple<int, int, int, int>> found;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
            {
                // The content of a chest is read from the valency of its node. Rows are scanned
                // from top to bottom, so the order of the list does not depend on the order of
                // placing.
                const SLogicMapNode& n = Node(CMapPos(x, y));
                if (n.kind == NK_Landscape && n.LandscapeType() == kChestLandscapeType)
                    found.emplace_back(x, y, GetLandscapeValency(CMapPos(x, y)), GetNodeLandscapeGfx(CMapPos(x, y)));
            }
        return found;
    }
    static int GetLandscapeValency(const CMapPos& node) { return Node(node).Valency(); }
    // Follows a pair of lookup functions as a mission would: each index found is handed back in to
    // get the next, and -1 ends the walk.
    static std::vector<int> Walk(int id, int (*first)(int), int (*next)(int, int))
    {
        std::vector<int> found;
        for (int i = first(id); i != -1; i = next(id, i))
            found.push_back(i);
        return found;
    }

    int m_chest = -1;
};

} // namespace

TEST_F(MissionLookups, HumansVehiclesAndAnimalsAreWalkedByMissionIdInIndexOrder)
{
    // Lets one test body run over three lists whose creation calls take different arguments; the
    // lookups share a signature and fit plain function pointers.
    struct SKind
    {
        const char* name;
        std::function<int(int id)> create;
        std::function<void(int index)> remove;
        int (*first)(int);
        int (*next)(int, int);
    };
    const SKind kinds[] = {
        {"humans", [](int id) { return CHumanList::GetInstance()->CreateHuman(1, 1, 5, CMapPos(40, 40), id, 0); },
         [](int i) { CHumanList::GetInstance()->DeleteHuman(i); }, &FindHumanByMissionId, &FindNextHumanByMissionId},
        {"vehicles", [](int id) { return CVehicleList::GetInstance()->CreateVehicle(1, 1, 1, CMapPos(40, 40), id); },
         [](int i) { CVehicleList::GetInstance()->DeleteVehicle(i); }, &FindVehicleByMissionId,
         &FindNextVehicleByMissionId},
        {"animals",
         [](int id)
         { return CAnimalList::GetInstance()->CreateAnimal(20, 30, kGrownAnimalJob, CMapPos(40, 40), id, 7); },
         [](int i) { CAnimalList::GetInstance()->DeleteAnimal(i); }, &FindAnimalByMissionId,
         &FindNextAnimalByMissionId},
    };
    for (const SKind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.first(7), -1);
        std::vector<int> made;
        // The object with id 3 and the one deleted below both lie between objects of id 7. The
        // walk for 7 must pass over them and give the first, fourth and fifth.
        for (int id : {7, 3, 7, 7, 7})
        {
            made.push_back(kind.create(id));
            ASSERT_GE(made.back(), 0);
        }
        kind.remove(made[2]);
        EXPECT_EQ(Walk(7, kind.first, kind.next), (std::vector<int>{made[0], made[3], made[4]}));
        EXPECT_EQ(Walk(3, kind.first, kind.next), (std::vector<int>{made[1]}));
        EXPECT_EQ(kind.first(8), -1);
        // After index -1, before the pool or beyond it: none.
        for (int index : {-1, -7, made[4], 100000})
            EXPECT_EQ(kind.next(7, index), -1) << index;
        // An index that is not one of the id's still leads to the next one.
        EXPECT_EQ(kind.next(7, made[1]), made[3]);
    }
    // The objects are not removed at the end of the loop, so three animals of id 7 and one of id 3
    // are still there to count.
    EXPECT_EQ(CountAnimalsWithMissionId(7), 3);
    EXPECT_EQ(CountAnimalsWithMissionId(3), 1);
    EXPECT_EQ(CountAnimalsWithMissionId(12), 0);
    // The second creation value of an animal is no mission id.
    EXPECT_EQ(FindAnimalByMissionId(7), 0);
    // The animal made second has mission id 3 but 7 as its last creation value. If that value were
    // matched, it would be the answer here instead of 3.
    EXPECT_EQ(FindNextAnimalByMissionId(7, 0), 3);
}

TEST_F(MissionLookups, ADemolishedHouseIsFoundFirstButSkippedByTheNextLookup)
{
    // Three houses share id 5 and one with id 6 stands between them in order of creation, so the
    // walk has something to skip even before the demolition.
    const int first = CreateHouse(1, DemoHouseGfx::kDwelling, 0, CMapPos(30, 40), true, 5);
    const int other = CreateHouse(1, DemoHouseGfx::kDwelling, 0, CMapPos(70, 40), true, 6);
    const int second = CreateHouse(2, DemoHouseGfx::kDwelling, 0, CMapPos(30, 80), true, 5);
    const int third = CreateHouse(1, DemoHouseGfx::kDwelling, 0, CMapPos(70, 80), true, 5);
    ASSERT_GE(std::min({first, other, second, third}), 0);
    EXPECT_EQ(Walk(5, &FindHouseByMissionId, &FindNextHouseByMissionId), (std::vector<int>{first, second, third}));
    House(first).Demolish();
    House(second).Demolish();
    // The two lookups differ on purpose here: the first one still returns a demolished house,
    // while the next one passes over the demolished second house and gives the third.
    EXPECT_EQ(FindHouseByMissionId(5), first);
    EXPECT_EQ(FindNextHouseByMissionId(5, first), third);
    // Starting the next lookup at -1 does not restart the walk; the first index must come from the
    // first lookup.
    EXPECT_EQ(FindNextHouseByMissionId(5, -1), -1);
    EXPECT_EQ(FindNextHouseByMissionId(5, third), -1);
    EXPECT_EQ(FindNextHouseByMissionId(6, -3), -1);
}

TEST_F(MissionLookups, ChestContentsDrawOneNumberPerCategory)
{
    struct SCase
    {
        int category, low, high;
    };
    // Each category has a range of contents, and the content is low + r % (high - low + 1).
    // Category 4 has 72 - 51 + 1 = 22 contents, so a draw of 45 gives 51 + 1 = 52.
    const SCase cases[] = {{0, 94, 95}, {1, 52, 52}, {2, 91, 91}, {3, 20, 20}, {4, 51, 72}, {5, 0, 0},
                           {6, 1, 6},   {7, 7, 12},  {8, 90, 90}, {9, 24, 25}, {10, 96, 96}};
    for (const SCase& c : cases)
        for (int draw = 0; draw < 20; ++draw)
        {
            // The copy must be taken before the call. Categories with a single content draw a
            // number too, although r % 1 is 0 whatever it is.
            Grundbau::CRandom random = Foretell();
            const unsigned r = random.Next();
            const int content = PickChestContent(c.category);
            EXPECT_EQ(content, c.low + int(r % unsigned(c.high - c.low + 1))) << c.category;
            EXPECT_TRUE(SameRandomState(Foretell(), random)) << c.category;
        }
    for (int outside : {-1, 11, 1 << 20})
    {
        // A category outside 0 to 10 gives content 0 and leaves the generator untouched.
        const Grundbau::CRandom before = Foretell();
        EXPECT_EQ(PickChestContent(outside), 0);
        EXPECT_TRUE(SameRandomState(Foretell(), before));
    }
}

TEST_F(MissionLookups, TheMaskPicksTheCategoryOfTheDrawnSetBit)
{
    // Mask 0 and bits above 10: no number drawn, nothing placed.
    for (int mask : {0, 1 << 11, -2048})
    {
        // -2048 has bit 11 and all higher bits set and the low eleven clear, so it names no
        // category although it is not zero.
        const Grundbau::CRandom before = Foretell();
        SetRandomChestOnPosition(mask, CMapPos(40, 40));
        SetRandomChestOnRandomPos(mask);
        EXPECT_TRUE(SameRandomState(Foretell(), before)) << mask;
    }
    // Category 5 alone: the pick and the content are drawn, nothing is placed.
    Grundbau::CRandom before = Foretell();
    // Category 5 has content 0, so the work ends after two draws and no numbers are spent on a
    // position.
    SetRandomChestOnRandomPos(1 << 5);
    EXPECT_TRUE(SameRandomState(Foretell(), After(before, 2)));
    EXPECT_TRUE(Chests().empty());

    // Bits 2 and 6: category 2 (content 91) when the first number is even, 6 (1..6) when odd.
    for (int round = 0; round < 6; ++round)
    {
        // With two bits set the first number modulo 2 picks among them, counted from the lowest.
        // The second number is drawn for the content even when category 2 leaves no choice.
        Grundbau::CRandom random = Foretell();
        const bool odd = random.Next() % 2 == 1;
        const unsigned contentDraw = random.Next();
        // Positions four columns apart give each round a node of its own, so the chest can stand
        // exactly where it was asked for.
        const CMapPos at(20 + 4 * round, 30);
        SetRandomChestOnPosition((1 << 2) | (1 << 6), at);
        EXPECT_TRUE(SameRandomState(Foretell(), random));
        const int content = odd ? 1 + int(contentDraw % 6) : 91;
        EXPECT_EQ(Node(at).kind, NK_Landscape) << round;
        EXPECT_EQ(Node(at).LandscapeType(), kChestLandscapeType);
        EXPECT_EQ(GetLandscapeValency(at), content);
        EXPECT_EQ(GetNodeLandscapeGfx(at), m_chest);
    }
}

TEST_F(MissionLookups, AChestOnAPositionMovesToTheNearestFreeNodeAndNeverLeavesLand)
{
    // A blocked node: the chest goes to a free node beside it.
    Node(CMapPos(40, 40)).walkState |= kNodeBlocked;
    SetRandomChestOnPosition(1 << 2, CMapPos(40, 40));
    auto chests = Chests();
    ASSERT_EQ(chests.size(), 1u);
    const auto [x, y, content, gfx] = chests[0];
    // The node itself is blocked, so distance 1 is the nearest a chest can come to it.
    EXPECT_EQ(GetMapDistance(CMapPos(x, y), CMapPos(40, 40)), 1);
    EXPECT_EQ(content, 91);
    EXPECT_EQ(gfx, m_chest);

    // Outside the grid and on water: nothing.
    SetRandomChestOnPosition(1 << 2, CMapPos(-1, 5));
    // A y equal to the height is the first row below the grid.
    SetRandomChestOnPosition(1 << 2, CMapPos(5, g_LogicMapData.nodeHeight));
    // The region count is raised first so that it covers region 1, which the node at 60, 60 is
    // then put into.
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 2;
    Node(CMapPos(60, 60)).region = 1;
    SetRandomChestOnPosition(1 << 2, CMapPos(60, 60));
    // The one chest is still the one placed beside the blocked node.
    EXPECT_EQ(Chests().size(), 1u);

    // The engine's lookup by name gives the graphic.
    SetLandscapeGfxByName([](const char* name) { return std::string(name) == "chest wooden" ? 2 : -1; });
    SetRandomChestOnPosition(1 << 2, CMapPos(20, 20));
    // The 2 from the lookup is used in place of the record the fixture added, which the earlier
    // chests received.
    EXPECT_EQ(GetNodeLandscapeGfx(CMapPos(20, 20)), 2);
}

TEST_F(MissionLookups, ARandomChestTakesTheFirstOfSixNodesWithFreeNeighbours)
{
    // The numbers foretell the node: y first, then x.
    Grundbau::CRandom random = Foretell();
    // These two numbers go to the category and the content. Category 3 has the single content 20,
    // yet its number must be skipped here or the position would be foretold from the wrong draws.
    random.Next();
    random.Next();
    const int y = int(random.Next() % unsigned(g_LogicMapData.nodeHeight));
    const int x = int(random.Next() % unsigned(g_LogicMapData.nodeWidth));
    SetRandomChestOnRandomPos(1 << 3);
    // The equal state shows that the first node tried was taken: a second try would have drawn two
    // more numbers.
    EXPECT_TRUE(SameRandomState(Foretell(), random));
    EXPECT_EQ(Chests(), (std::vector<std::tuple<int, int, int, int>>{{x, y, 20, m_chest}}));

    // Every node blocked: six nodes tried (two numbers each), nothing placed.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].walkState |= kNodeBlocked;
    const Grundbau::CRandom before = Foretell();
    SetRandomChestOnRandomPos(1 << 3);
    // Two numbers for category and content, then y and x for each of six tries, makes fourteen.
    EXPECT_TRUE(SameRandomState(Foretell(), After(before, 2 + 12)));
    // The chest counted here is the one from the first half of the test.
    EXPECT_EQ(Chests().size(), 1u);
}

TEST_F(MissionLookups, NoBuildingAreasMarkTheRingsWithinTheGrid)
{
    // Scans in the same order as the helper below, so the two lists can be compared directly
    // without sorting.
    auto marked = []
    {
        std::vector<CMapPos> nodes;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                if (Node(CMapPos(x, y)).marks & kMarkNoHouseBuilding)
                    nodes.emplace_back(x, y);
        return nodes;
    };
    // The expected area, found by measuring each node of the grid. The centre may lie outside the
    // grid, as only the nodes themselves have to be inside.
    auto within = [](const CMapPos& centre, int radius)
    {
        std::vector<CMapPos> nodes;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                if (GetMapDistance(CMapPos(x, y), centre) <= radius)
                    nodes.emplace_back(x, y);
        return nodes;
    };
    // Keeps the marks of one node with its road bit set, to show later that marking and unmarking
    // the area touch a single bit.
    const uint8_t roads = Node(CMapPos(41, 40)).marks |= kMarkRoad;
    SetHouseBuildForbiddenArea(CMapPos(40, 40), 0, true);
    EXPECT_EQ(marked(), (std::vector<CMapPos>{CMapPos(40, 40)}));
    SetHouseBuildForbiddenArea(CMapPos(40, 40), 3, true);
    EXPECT_EQ(marked(), within(CMapPos(40, 40), 3));
    // Ring n has 6n nodes, so radius 3 covers 1 + 6 + 12 + 18 = 37.
    EXPECT_EQ(marked().size(), 37u);
    EXPECT_EQ(Node(CMapPos(41, 40)).marks, roads | kMarkNoHouseBuilding);
    SetHouseBuildForbiddenArea(CMapPos(40, 40), 3, false);
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(Node(CMapPos(41, 40)).marks, roads);

    // At the corner the rings reach outside the grid; a node outside marks what lies inside.
    SetHouseBuildForbiddenArea(CMapPos(0, 0), 4, true);
    EXPECT_EQ(marked(), within(CMapPos(0, 0), 4));
    SetHouseBuildForbiddenArea(CMapPos(0, 0), 4, false);
    SetHouseBuildForbiddenArea(CMapPos(-2, 3), 3, true);
    // The centre is two columns left of the grid, so just the part of its rings that reaches
    // columns 0 and up is marked.
    EXPECT_EQ(marked(), within(CMapPos(-2, 3), 3));
    // A radius beyond the map marks every node, and does so at once.
    SetHouseBuildForbiddenArea(CMapPos(10, 10), 1 << 30, true);
    EXPECT_EQ(int(marked().size()), g_LogicMapData.nodeCount);
}
