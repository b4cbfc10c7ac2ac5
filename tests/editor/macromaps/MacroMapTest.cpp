// Macro maps: reading the file, capturing a rectangle (with and without mirroring), pasting layer
// by layer, the lookups, and the manager of the macro map folder.
#include "editor/macromaps/MacroMap.h"
#include "editor/macromaps/MacroMaps.h"

#include "EditorGraphicsTable.h"
#include "MacroMapFakeWorld.h"
#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/NativePath.h"
#include "logic/static/StaticJobTypes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NJ7Editor;
using namespace TestSupport;
using EditorTest::CFakeMacroWorld;
using NJ7Logic::CMapPos;

namespace
{

// Gives each test its own temporary folder for stamp files and a small graphics table, whose names
// the stamps refer to and whose indices are kept in the members.
class MacroMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file tables and the path cache are global. Entries left by an earlier test could
        // refer to that test's folder, so both are emptied before any file is written.
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_NativePath_ClearCache();
        grass = gfx.AddPattern("Grass", 1);
        sand = gfx.AddPattern("Sand", 2);
        shore = gfx.AddTransition("Shore", 3);
        tree = gfx.AddLandscape("Oak", 4);
        hut = gfx.AddHouse("Hut");
    }
    // Runs before the members are destroyed, so the file tables are emptied while the temporary
    // folder still exists.
    void TearDown() override { Grundbau::GB_File_ClearTables(); }

    void Write(const std::string& name, const std::string& text) { WriteNativeFile(dir.Native(name), text); }

    // Pastes every layer with the stamp's origin at cell t. Heights use mode 0, which replaces the
    // height, while modes 1 and 2 add and subtract.
    static void PasteAll(const CMacroMap& m, CFakeMacroWorld& world, const CMapPos& t)
    {
        m.PastePatterns(world, t);
        m.PasteTransitions(world, t);
        m.PasteLandscapes(world, t);
        m.PasteHeights(world, t, 0);
        m.PasteVertexColors(world, t);
        m.PasteRoadNodes(world, t);
        m.PasteHumans(world, t);
        m.PasteAnimals(world, t);
        m.PasteHouses(world, t);
        m.PasteFishSwarms(world, t);
    }

    CTempDir dir;
    EditorTest::CEditorGraphicsTable gfx;
    int grass = 0, sand = 0, shore = 0, tree = 0, hut = 0;
};

} // namespace

// Loads a stamp whose entries come before the names they refer to, then checks the parsed lists,
// the lookups and what a paste makes of unknown names. References can therefore only be checked
// once the whole section has been read: "pat 1 2 0 1" is valid although its "patname" follows
// later, while name number 7 never appears and its entry is dropped.
TEST_F(MacroMapTest, FileKeysInAnyOrderAndCase)
{
    NJ7Logic::SJobTypeData jobs[NJ7Logic::kJobTypeCount] = {};
    std::strcpy(jobs[7].name, "Builder");
    NJ7Logic::SJobTypeData* const previousJobs = NJ7Logic::g_pJobTypes;
    // Job names are looked up through this global table, so it has to point at the local array
    // while the file is read. The array is zeroed apart from entry 7, which is why "builder" gives
    // job 7 whatever its case.
    NJ7Logic::g_pJobTypes = jobs;
    Write("Data/Edit/MacroMaps/Stamp.ini",
          "// a stamp\n[other]\nsize 99 99\n[map]\n"
          "pat 1 2 0 1\nPAT 3 4 1 0\npat 5 5 7 1\n" // the third names no pattern name: dropped
          "version 3\nsize 8, 6\ncenter 5 7\n"
          "patname \"grass\"\npatname \"Unknown\"\n"
          "transname \"SHORE\"\ntrans 1 1 1 1 0\ntrans 1 1 2 1 0\n" // slot 2 does not exist
          "landname \"oak\"\nland 2 3 0 300\nland 4 4 0 5 2\nland 6 6 1 5\n"
          "hgt 1 1 200\nveco 2 2 9\nroad 3 3\n"
          "human 4 4 \"builder\" 1 0\nhuman 5 5 \"nobody\" 1 0\nhuman 6 6 -1 1 0\n"
          "animal 7 7 48 3 20\nhouse 1 8 8 \"hut\" 2 1\nhouse 1 9 9 \"castle\" 1 0\nfishswarm 10 10 50\n"
          "unknownkey 1 2 3\n");
    CMacroMap m;
    // The path differs from the written one in case and separators and still finds the file. The
    // stamp keeps the name as it was passed in.
    ASSERT_TRUE(m.Load("data\\edit\\macromaps\\stamp.ini"));
    NJ7Logic::g_pJobTypes = previousJobs;
    EXPECT_TRUE(m.IsInUse());
    EXPECT_STREQ(m.GetName(), "data\\edit\\macromaps\\stamp.ini");
    // The size of 99 by 99 stands in section [other] and is ignored. The comma in "size 8, 6" does
    // no harm.
    EXPECT_EQ(m.GetWidth(), 8);
    EXPECT_EQ(m.GetHeight(), 6);
    EXPECT_EQ(m.GetCenterX(), 5);
    EXPECT_EQ(m.GetCenterY(), 6); // the lowest bit cleared
    ASSERT_EQ(m.patternNames.size(), 2u);
    EXPECT_EQ(m.patternNames[0].index, grass);
    EXPECT_EQ(m.patternNames[1].index, -1);
    ASSERT_EQ(m.patterns.size(), 2u);
    EXPECT_EQ(m.patterns[1].triangleA, 0);
    ASSERT_EQ(m.transitions.size(), 1u);
    EXPECT_EQ(m.transitionNames[0].index, shore);
    // Two of the three entries remain: "land 6 6 1 5" refers to landscape name 1, but only name 0
    // exists.
    ASSERT_EQ(m.landscapes.size(), 2u);
    // 300 & 0xFF is 44, so amounts above 255 wrap around and are not clamped.
    EXPECT_EQ(m.landscapes[0].amount, 300 & 0xFF); // stored as a byte
    EXPECT_EQ(m.landscapes[0].owner, -1);          // four numbers: no owner
    EXPECT_EQ(m.landscapes[1].owner, 2);
    ASSERT_EQ(m.humans.size(), 3u);
    EXPECT_EQ(m.humans[0].job, 7);
    EXPECT_EQ(m.humans[1].job, 0); // an unknown job name
    EXPECT_EQ(m.animals[0].player, 20);
    ASSERT_EQ(m.houses.size(), 2u);
    EXPECT_EQ(m.houses[0].graphics, hut);
    // A house with an unknown name stays in the list with graphics -1 and is skipped only when
    // pasting. An entry whose name number does not exist is dropped on loading.
    EXPECT_EQ(m.houses[1].graphics, -1);
    EXPECT_EQ(m.fishSwarms[0].amount, 50);

    int pattern = 0, amount = 0, value = 0;
    EXPECT_TRUE(m.FindPattern(CMapPos(1, 2), true, pattern));
    EXPECT_EQ(pattern, grass);
    EXPECT_TRUE(m.FindPattern(CMapPos(3, 4), false, pattern));
    EXPECT_EQ(pattern, -1); // found, but its name is unknown
    // The triangle is part of the key: cell (3, 4) has an entry for triangle B only.
    EXPECT_FALSE(m.FindPattern(CMapPos(3, 4), true, pattern));
    EXPECT_TRUE(m.FindLandscape(CMapPos(4, 4), pattern, amount));
    EXPECT_EQ(amount, 5);
    EXPECT_FALSE(m.FindLandscape(CMapPos(0, 0), pattern, amount));
    // A miss leaves the graphics at -1.
    EXPECT_EQ(pattern, -1);
    EXPECT_TRUE(m.FindHeight(CMapPos(1, 1), value));
    EXPECT_EQ(value, 200);
    Grundbau::CRect extent;
    EXPECT_TRUE(m.GetPatternExtent(extent));
    // The size is the difference between the outermost positions, not a count of cells: 3 - 1 = 2
    // and 4 - 2 = 2. The dropped entry at (5, 5) does not widen it.
    EXPECT_EQ(extent, Grundbau::CRect(1, 2, 2, 2));

    // Unknown graphics are skipped when pasted: the house standing where the unknown one would
    // land stays, the human with job -1 is not created.
    CFakeMacroWorld world(20, 20);
    // This house stands on the very node where the "castle" entry would land. With the pasted hut
    // there must be two houses afterwards.
    world.houses.push_back({0, m.NodeTarget(9, 9, CMapPos(10, 10)), hut, 1, true});
    world.Cell(m.CellTarget(3, 4, CMapPos(10, 10)).x, m.CellTarget(3, 4, CMapPos(10, 10)).y).display[1] = sand;
    PasteAll(m, world, CMapPos(10, 10));
    EXPECT_EQ(world.houses.size(), 2u);
    // Of the three entries, jobs 7 and 0 are created. Job 0, given to an unknown name, still makes
    // a human, while -1 does not.
    EXPECT_EQ(world.humans.size(), 2u);
    const CMapPos unknown = m.CellTarget(3, 4, CMapPos(10, 10));
    EXPECT_EQ(world.Cell(unknown.x, unknown.y).display[1], sand);
}

// Tells three failures apart: a file without a [map] section leaves the stamp unused and nameless,
// Load on a missing file returns false, and the constructor on a missing path under the macro map
// folder gives a usable empty stamp.
TEST_F(MacroMapTest, UnreadableFilesLeaveAnEmptyStamp)
{
    Write("a.ini", "[notmap]\nsize 1 1\n");
    CMacroMap m("a.ini");
    EXPECT_FALSE(m.IsInUse());
    EXPECT_STREQ(m.GetName(), "");
    EXPECT_FALSE(m.Load("missing.ini"));
    // Starts with a non-default rectangle to show that a failed call resets it.
    Grundbau::CRect extent(1, 1, 1, 1);
    EXPECT_FALSE(m.GetPatternExtent(extent));
    EXPECT_EQ(extent, Grundbau::CRect());
    // A missing path gives an empty stamp in use under that name.
    CMacroMap missing("data\\edit\\macromaps\\none.ini");
    EXPECT_TRUE(missing.IsInUse());
    EXPECT_STREQ(missing.GetName(), "data\\edit\\macromaps\\none.ini");
    EXPECT_TRUE(missing.patterns.empty());
}

TEST_F(MacroMapTest, CaptureRectangles)
{
    // The corners as passed to Capture, and the size expected after they have been ordered,
    // clamped and rounded. The far corner is exclusive, so the size is the plain difference of the
    // rounded corners.
    struct SCase
    {
        int x1, y1, x2, y2;
        bool mirrorX;
        int width, height;
    };
    // Without mirroring, odd corners round up to even: 3 to 9 becomes 4 to 10, size 6. With
    // mirrorX the far corner goes on to 12 in both directions, size 8. In the last case x is
    // clamped to 0 to 40, and y is swapped to 3 to 9 and then rounded to 4 to 10.
    const SCase cases[] = {
        {3, 3, 9, 9, false, 6, 6},     // (4, 4)..(10, 10)
        {3, 3, 9, 9, true, 8, 8},      // (4, 4)..(12, 12)
        {0, 0, 0, 0, false, 40, 30},   // the whole map
        {-5, 9, 100, 3, false, 40, 6}, // clamped, swapped
    };
    CFakeMacroWorld world(40, 30);
    for (const SCase& c : cases)
    {
        CMacroMap m;
        m.Capture(world, "cap", false, c.x1, c.y1, c.x2, c.y2, c.mirrorX, false);
        EXPECT_TRUE(m.IsInUse());
        EXPECT_EQ(m.GetWidth(), c.width) << c.x1 << "," << c.x2;
        EXPECT_EQ(m.GetHeight(), c.height) << c.y1 << "," << c.y2;
    }
    CMacroMap none;
    // 5 rounds up to 6 and meets the other corner, so the width is zero and the stamp stays unused
    // although the rows 6 to 10 are not empty.
    none.Capture(world, "cap", false, 5, 5, 6, 9, false, false); // 6..6: nothing
    EXPECT_FALSE(none.IsInUse());
}

// Fills a window of 8 by 6 cells with every layer, captures it and compares it cell by cell and
// node by node after pasting. The expected values are the source's, adjusted for what a paste
// recomputes or normalises.
TEST_F(MacroMapTest, CaptureThenPasteGivesTheSameLayersAtTheNewOrigin)
{
    CFakeMacroWorld source(16, 12);
    // n numbers the window's cells from 0 to 47. The layers use different divisors (2, 3, 5, 7,
    // 4), so they overlap in varying combinations and some cells have zero height or colour.
    int n = 0;
    for (int y = 4; y < 10; ++y)
        for (int x = 4; x < 12; ++x, ++n)
        {
            CFakeMacroWorld::SCell& c = source.Cell(x, y);
            c.logic[0] = 1;
            c.display[0] = n % 2 ? grass : sand;
            if (n % 3 == 0)
            {
                c.logic[1] = 2;
                c.display[1] = sand;
            }
            if (n % 5 == 0)
                c.transition[n % 2][0] = shore * 6 + 2;
            c.height = n % 7;
            c.color = n % 4;
        }
    for (int y = 8; y < 20; y += 3)
        for (int x = 8; x < 24; x += 5)
            source.Node(x, y) = {tree, x % 4 + 1, x == 8 ? 2 : -1, (y % 2) == 0, (x + y) % 2 == 0};
    // A road on a node without a landscape, so roads are also tested on their own.
    source.Node(9, 9).road = true;
    source.humans.push_back({CMapPos(10, 10), 6, 1, 0});
    source.humans.push_back({CMapPos(2, 2), 6, 1, 0}); // outside
    source.animals.push_back({CMapPos(20, 18), 48, 3, 20});
    source.houses.push_back({1, CMapPos(12, 14), hut, 2, true});
    source.fish.emplace_back(CMapPos(22, 16), 40);

    CMacroMap m;
    // Cells 4 to 12 by 4 to 10 correspond to nodes 8 to 24 by 8 to 20, with the far ends
    // exclusive. That is why the human at (2, 2) is left out.
    m.Capture(source, "whole", true, 4, 4, 12, 10, false, false);
    ASSERT_TRUE(m.IsInUse());
    EXPECT_STREQ(m.GetName(), "whole");
    ASSERT_EQ(m.patternNames.size(), 2u); // distinct patterns in index order
    EXPECT_EQ(m.patternNames[0].index, std::min(grass, sand));
    EXPECT_STREQ(m.patternNames[0].name, grass < sand ? "Grass" : "Sand");
    EXPECT_EQ(m.humans.size(), 1u);

    // Pasted into an empty map of another size, at even and odd rows.
    for (CMapPos t : {CMapPos(10, 6), CMapPos(9, 7)})
    {
        CFakeMacroWorld target(30, 20);
        PasteAll(m, target, t);
        for (int y = 4; y < 10; ++y)
            for (int x = 4; x < 12; ++x)
            {
                const CMapPos p = m.CellTarget(x - 4, y - 4, t);
                // Odd rows are offset sideways, so with an odd target row the stamp's odd rows
                // move one cell further right. For t = (9, 7), source cell (4, 5) is stamp cell
                // (0, 1) and lands on (10, 8). The source row y can stand in for the stamp row
                // because the window starts at an even row.
                EXPECT_EQ(p, CMapPos(x - 4 + t.x + ((t.y & 1) && (y & 1) ? 1 : 0), y - 4 + t.y));
                CFakeMacroWorld::SCell expected = source.Cell(x, y);
                for (auto& slot : expected.transition)
                    for (int& byte : slot)
                        if (byte != 255)
                            byte = byte / 6 * 6; // the variant is recomputed when pasted
                if (expected.logic[1] == 0)
                    expected.display[1] = 0;
                // The fake world's logic value after a paste only says whether a pattern is there,
                // so the 2 in the source comes back as 1.
                expected.logic[0] = expected.logic[0] ? 1 : 0;
                expected.logic[1] = expected.logic[1] ? 1 : 0;
                EXPECT_EQ(target.Cell(p.x, p.y), expected) << x << "," << y;
            }
        // Stamp node (0, 0) lands on the vertex node of the target cell. The source window starts
        // at node (8, 8), hence the - 8 in the positions below.
        const CMapPos base = NJ7Logic::CellVertexNode(t);
        for (int y = 8; y < 20; ++y)
            for (int x = 8; x < 24; ++x)
            {
                CFakeMacroWorld::SNode expected = source.Node(x, y);
                // Pasting a landscape creates an object even where the source had graphics alone.
                // Such an object gets amount 0 and no owner.
                if (expected.gfx >= 0)
                    expected.object = true;
                if (!source.Node(x, y).object)
                    expected.amount = 0, expected.owner = -1;
                EXPECT_EQ(target.Node(x - 8 + base.x, y - 8 + base.y), expected) << x << "," << y;
            }
        ASSERT_EQ(target.humans.size(), 1u);
        EXPECT_EQ(target.humans[0].position, CMapPos(10 - 8 + base.x, 10 - 8 + base.y));
        ASSERT_EQ(target.houses.size(), 1u);
        EXPECT_EQ(target.houses[0].position, CMapPos(12 - 8 + base.x, 14 - 8 + base.y));
        EXPECT_TRUE(target.houses[0].finished);
        ASSERT_EQ(target.animals.size(), 1u);
        EXPECT_EQ(target.animals[0].player, 20);
        ASSERT_EQ(target.fish.size(), 1u);
        EXPECT_EQ(target.fish[0].first, CMapPos(22 - 8 + base.x, 16 - 8 + base.y));
    }

    // A filter refuses single entries; height modes add and subtract.
    CFakeMacroWorld filtered(30, 20);
    // The filter returns true to accept an entry. Cell (5, 5) has n = 9 and height 9 % 7 = 2, so
    // the three pastes give 2, 4 and 2 again. Cell (17, 7) is refused at first and then goes 0, 1,
    // 0.
    m.PasteHeights(filtered, CMapPos(10, 6), 0, [](const CMapPos& node, int) { return node.x < 24; });
    m.PasteHeights(filtered, CMapPos(10, 6), 1);
    m.PasteHeights(filtered, CMapPos(10, 6), 2);
    EXPECT_EQ(filtered.Cell(10 + 1, 6 + 1).height, source.Cell(5, 5).height);
    EXPECT_EQ(filtered.Cell(10 + 7, 6 + 1).height, 0); // its node lies at x 24 or beyond
}

// Mirrors one cell and one node in each direction. Results depend on row parity and triangle, and
// may lie outside 0 to size - 1, as with x = 8 in a stamp 8 cells wide or x = -1, so code using
// mirrored entries must not index by them directly.
TEST_F(MacroMapTest, MirroredCaptureFollowsTheParityRules)
{
    CFakeMacroWorld world(16, 16);
    // Only triangle A has a pattern. The cell becomes stamp cell (0, 1), on an odd row, and the
    // node below becomes stamp node (1, 1).
    world.Cell(4, 5) = {{1, 0}, {grass, 0}, {{255, 255}, {255, 255}}, 3, 9};
    world.Node(9, 9) = {tree, 1, -1, true, true};
    CMacroMap m;
    m.Capture(world, nullptr, false, 4, 4, 12, 12, true, false);
    ASSERT_EQ(m.patterns.size(), 1u);
    // W = 8; (0, 1) triangle A, y odd: x = 8 - 0 = 8.
    EXPECT_EQ(m.patterns[0].x, 8);
    EXPECT_EQ(m.patterns[0].y, 1);
    ASSERT_EQ(m.heights.size(), 1u);
    EXPECT_EQ(m.heights[0].x, 8 - 0 + 1 - 1);
    ASSERT_EQ(m.roads.size(), 1u); // node (1, 1): 16 - 1 + 2 - 1
    EXPECT_EQ(m.roads[0].x, 16);

    CMacroMap y;
    y.Capture(world, nullptr, false, 4, 4, 12, 12, false, true);
    ASSERT_EQ(y.patterns.size(), 1u);
    EXPECT_EQ(y.patterns[0].x, -1); // one less for triangle A
    EXPECT_EQ(y.patterns[0].y, 8 - 1);
    // Mirroring in y turns the triangles upside down, so an A entry becomes a B entry. Mirroring
    // in x keeps the kind.
    EXPECT_EQ(y.patterns[0].triangleA, 0);
    // A vertex mirrors to one row further than a triangle: 8 - 1 + 1 = 8 against 8 - 1 = 7. Nodes
    // are twice as dense, so the road's extra is 2 and it lands on row 17.
    EXPECT_EQ(y.heights[0].y, 8 - 1 + 1);
    EXPECT_EQ(y.roads[0].y, 16 - 1 + 2);
}

// Checks the folder's stamps, the extra stamp at the end of the list, the lookup by name and the
// lifetime of the global instance, then repeats the lookup with only a compiled stamp left.
TEST_F(MacroMapTest, ManagerLoadsTheFolderAndFindsByName)
{
    Write("Data/Edit/MacroMaps/a.ini", "[map]\nsize 2 2\n");
    Write("Data/Edit/MacroMaps/B.ini", "[map]\nsize 3 3\n");
    {
        CMacroMaps maps;
        EXPECT_EQ(CMacroMaps::GetInstance(), &maps);
        // Two files plus the stamp named kPickedMacroMap, which comes last and is in use although
        // no file was written for it.
        ASSERT_EQ(maps.GetCount(), 3);
        const CMacroMap* last = maps.GetMacroMap(2);
        EXPECT_STREQ(last->GetName(), kPickedMacroMap);
        EXPECT_TRUE(last->IsInUse());
        EXPECT_TRUE(last->patterns.empty());
        EXPECT_EQ(maps.FindByName("DATA\\EDIT\\MACROMAPS\\B.INI"), 1);
        EXPECT_EQ(FindMacroMap("data\\edit\\macromaps\\a.ini"), 0);
        EXPECT_EQ(maps.FindByName(std::string(300, 'a').c_str()), -1);
        EXPECT_EQ(maps.GetMacroMap(3), nullptr);
    }
    // The manager's destructor clears the instance, and FindMacroMap then answers -1 without
    // needing a manager.
    EXPECT_EQ(CMacroMaps::GetInstance(), nullptr);
    EXPECT_EQ(FindMacroMap("data\\edit\\macromaps\\a.ini"), -1);

    // Only compiled stamps: they are used, and a name ending in ".ini" finds them.
    {
        // Reading the text file with true as the second argument leaves a compiled copy behind,
        // which must exist before the text is deleted below.
        Grundbau::CIniFileReader compile("data\\edit\\macromaps\\a.ini", true);
        ASSERT_TRUE(compile.IsLoaded());
    }
    ASSERT_TRUE(Grundbau::GB_File_DeleteFile("data\\edit\\macromaps\\a.ini"));
    ASSERT_TRUE(Grundbau::GB_File_DeleteFile("data\\edit\\macromaps\\b.ini"));
    Write("Data/Edit/MacroMaps/z_system_picked.cif", "");
    CMacroMaps maps;
    int compiled = maps.FindByName("data\\edit\\macromaps\\a.ini");
    ASSERT_GE(compiled, 0);
    // The width of 2 can only come from the compiled copy, since the text file is gone by now.
    EXPECT_EQ(maps.GetMacroMap(compiled)->GetWidth(), 2);
}
