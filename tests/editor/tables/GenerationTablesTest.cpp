// The editor's generation tables: the demo root's files as a whole, and the rules of each table
// on small files of its own.
#include "editor/macromaps/MacroMaps.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TransitionLandscapeTable.h"

#include "../operations/EditWorld.h"
#include "DemoGraphics.h"
#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NJ7Editor;
using namespace TestSupport;

namespace
{

// Gives each test empty file tables and an empty path cache, so that a name looked up under one
// root is not answered from another. The random group tables are static and outlive the fixture,
// so TearDown frees them.
class GenerationTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_NativePath_ClearCache();
        EditorTest::FillDemoGraphics(gfx);
    }
    void TearDown() override
    {
        CRandomGroupTables::Free();
        Grundbau::GB_File_ClearTables();
        std::filesystem::current_path(previous);
    }

    // Initialised when the fixture is constructed, before the test body makes its scratch folder,
    // so TearDown can return to the folder the test started in.
    std::filesystem::path previous = std::filesystem::current_path();
    EditorTest::CEditorGraphicsTable gfx;
};

} // namespace

// The demo root's tables resolved against the demo's engine data.
class DemoRootTablesTest : public EditTest::EditWorldTest
{
protected:
    // Runs after the inherited TearDown but before the base class is destroyed, so the static
    // tables go while the base's members still exist.
    ~DemoRootTablesTest() override { CRandomGroupTables::Free(); }
};

// Loads each table from the demo root in turn and checks counts, resolved names and limits against
// the engine data. The numbers mirror the demo files, so an edit to those files needs the matching
// change here.
TEST_F(DemoRootTablesTest, DemoRootTablesAndMacroMaps)
{
    // Stands before the first load, so the check for no warnings further down covers the macro
    // maps too: the entries dropped from the damaged one are dropped silently.
    CReportCapture reports;
    // The list fills itself on construction, whereas the tables below need a Load call.
    CMacroMaps maps;
    // Twenty stamps and the picked one; the compiled one keeps its name, the damaged one is read
    // without the entries that name nothing.
    ASSERT_EQ(maps.GetCount(), 21);
    EXPECT_STREQ(maps.GetMacroMapName(20), kPickedMacroMap);
    const int compiled = maps.FindByName("data\\edit\\macromaps\\compiled.ini");
    ASSERT_GE(compiled, 0);
    EXPECT_EQ(maps.GetMacroMap(compiled)->patterns.size(), 8u);
    const CMacroMap* damaged = maps.GetMacroMap(maps.FindByName("data\\edit\\macromaps\\damaged.ini"));
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->patterns.size(), 2u);
    EXPECT_TRUE(damaged->transitions.empty());
    EXPECT_TRUE(damaged->landscapes.empty());
    const CMacroMap* village = maps.GetMacroMap(maps.FindByName("data\\edit\\macromaps\\village.ini"));
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->houses.size(), 3u);
    EXPECT_GE(village->houses[0].graphics, 0);
    // A house with an unknown name stays in the list with graphics -1, whereas the random groups
    // below drop unknown items. Code that walks the houses has to expect the -1.
    EXPECT_EQ(village->houses[2].graphics, -1); // "no such house"
    EXPECT_EQ(village->humans.size(), 3u);
    EXPECT_GT(village->humans[0].job, 0); // "builder" by name
    EXPECT_EQ(village->animals.size(), 2u);
    const CMacroMap* mountain = maps.GetMacroMap(maps.FindByName("data\\edit\\macromaps\\mountain_all.ini"));
    ASSERT_NE(mountain, nullptr);
    ASSERT_EQ(mountain->transitionNames.size(), 1u);
    EXPECT_EQ(mountain->transitionNames[0].index, GetEditorGraphics().FindTransition("rock edge"));
    // Every stamp but the damaged one names only what the engine data has.
    for (int i = 0; i < maps.GetCount() - 1; ++i)
    {
        const CMacroMap* stamp = maps.GetMacroMap(i);
        if (stamp == damaged)
            continue;
        // Goes through the three name lists by pointer, so one loop checks them all without
        // copying.
        for (const auto* names : {&stamp->patternNames, &stamp->transitionNames, &stamp->landscapeNames})
            for (const SMacroMapName& name : *names)
                EXPECT_GE(name.index, 0) << maps.GetMacroMapName(i) << ": " << name.name;
    }

    CRandomGroupTables::Load();
    EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings()[0];
    ASSERT_EQ(CRandomGroupTables::GetLandscapeGroups().size(), 3u);
    const SRandomLandscapeGroup& forest = CRandomGroupTables::GetLandscapeGroups()[0];
    EXPECT_EQ(forest.itemCount, 3);
    EXPECT_EQ(forest.amount[1], 1); // amount 0 stores 1
    EXPECT_EQ(forest.amount[2], 5); // 9 capped by the berry bush's maximum valency
    EXPECT_EQ(forest.totalWeight, 20);
    EXPECT_EQ(CRandomGroupTables::GetLandscapeGroups()[1].itemCount, 2); // the unknown one dropped
    EXPECT_EQ(CRandomGroupTables::FindLandscapeGroup("STONES"), 1);
    ASSERT_EQ(CRandomGroupTables::GetPatternGroups().size(), 2u);
    EXPECT_EQ(CRandomGroupTables::GetPatternGroups()[1].itemCount, 2); // the unknown one dropped

    ASSERT_EQ(CRandomGroupTables::GetCategories().size(), 4u);
    EXPECT_STREQ(CRandomGroupTables::GetCategories()[1].name, "Minerals");
    EXPECT_EQ(CRandomGroupTables::GetCategories()[0].subCount, 6u);
    EXPECT_STREQ(CRandomGroupTables::GetSubCategoryName(13), "Misc");
    const auto& edit = CRandomGroupTables::GetLandscapeEditGroups();
    ASSERT_GT(edit.size(), 20u);     // more than a dialog page
    EXPECT_EQ(edit[5].mainCount, 1); // names no category: still under 0 and 0
    EXPECT_EQ(edit[5].mains[0], 0);
    EXPECT_EQ(edit[7].ignoreBlocks, 1);
    EXPECT_EQ(edit[2].mainCount, 2);
    EXPECT_EQ(edit[0].amount[2], 10); // 99 capped by the pine's maximum valency
    // Dropped items leave no holes: the entries from 0 to itemCount - 1 all hold a valid landscape
    // index.
    for (const SRandomLandscapeGroup& group : edit)
        for (int i = 0; i < group.itemCount; ++i)
            EXPECT_GE(group.landscape[i], 0) << group.name;

    const auto& patterns = CRandomGroupTables::GetPatternEditGroups();
    ASSERT_EQ(patterns.size(), 20u);
    const int land = GetEditorGraphics().FindPatternEditGroup("land");
    ASSERT_GE(land, 0);
    // Maps the engine's group index back to the editor's slot, here the first one.
    EXPECT_EQ(CRandomGroupTables::FindPatternEditGroupByGroup(land), 0);
    for (int slot = 0; slot < 20; ++slot)
    {
        EXPECT_GE(patterns[size_t(slot)].macroMap, 0) << slot;
        EXPECT_GE(patterns[size_t(slot)].patternGroup, 0) << slot;
        EXPECT_EQ(patterns[size_t(slot)].itemCount, 1) << slot;
        // The slots lie ten palette entries apart: slot 0 has 16 and slot 19 has 16 + 190 = 206,
        // which still fits a palette of 256.
        EXPECT_EQ(patterns[size_t(slot)].paletteIndex, 16 + 10 * slot);
    }
    EXPECT_EQ(patterns[10].macroMap, maps.FindByName("data\\edit\\macromaps\\mountain_all.ini"));
    EXPECT_STREQ(patterns[10].name, "mountain");

    CPatternPriorityTable priorities;
    priorities.Load();
    ASSERT_EQ(priorities.GetCount(), 6);
    EXPECT_EQ(priorities.FindByGroup(land), 3);
    EXPECT_EQ(priorities.GetEntry(5)->heightBase, 140);
    EXPECT_EQ(priorities.GetEntry(5)->checkMaskCount, 2u);
    const IEditorGraphics& names = GetEditorGraphics();
    // Goes from the transition's name to its index, then to its point type, and from there to the
    // row, so a border between two grounds has a priority as well.
    EXPECT_EQ(priorities.FindByPointType(names.GetTransitionPointType(names.FindTransition("water shore"))), 0);
    EXPECT_EQ(priorities.PriorityOfPatternIndex(NJ7Engine::FindPatternGfxByName("rock")), 5);
    // This pattern belongs to no row, and -1 tells that apart from row 0, which is a real
    // priority.
    EXPECT_EQ(priorities.PriorityOfPatternIndex(NJ7Engine::FindPatternGfxByName("overlay road")), -1);
    EXPECT_EQ(priorities.GetEntry(6), nullptr);

    CLandscapeElementTable elements;
    elements.Load();
    ASSERT_EQ(elements.GetCount(), 3);
    EXPECT_EQ(elements.FindByName("rocks"), 1);
    const SLandscapeElement* reeds = elements.GetElement(2);
    EXPECT_EQ(reeds->groupCount, 2);
    // The second group still counts in groupCount although its index is -1, so a user of the
    // groups must test each index.
    EXPECT_EQ(reeds->groups[1], -1);
    EXPECT_EQ(reeds->groupNames[0], "Shore");
    EXPECT_EQ(reeds->smallGroupSettings[2], 30);

    CTransitionLandscapeTable transitions;
    // Takes the element table as an argument, so the elements must be loaded first.
    transitions.Load(elements);
    ASSERT_EQ(transitions.GetCount(), 2);
    const STransitionLandscape* shore = transitions.GetRecord(1);
    EXPECT_EQ(shore->patternGroupCount, 3); // a fourth group is ignored
    EXPECT_EQ(shore->entries[1].element, -1);
    EXPECT_EQ(shore->totalAmount, 6);
    EXPECT_EQ(transitions.GetRecord(2), nullptr);
}

// Feeds the loaders small files with surplus, unknown and absent entries, to pin what is ignored,
// what is capped and what is kept empty.
TEST_F(GenerationTablesTest, TableRules)
{
    CTempDir dir;
    WriteNativeFile(dir.Native("data/edit/randomGroups/random_groups_landscapes_edit_external.ini"),
                    "[rndGfxLandscapeCategoryNames]\ncategoryMain 0 \"a\"\ncategoryMain 9 \"x\"\n"
                    "[rndGfxLandscapeCategory]\ncategoryMain 7\ncategorySub 3\n"
                    "[rndGfxLandscapeCategory]\ncategoryMain 0\ncategorySub 3\ncategorySub 99\n"
                    "[rndGfxLandscapeCategory]\n[rndGfxLandscapeCategory]\n"
                    "[rndGfxLandscapes]\ngroupName \"only\"\n");
    std::string priorities;
    for (int i = 0; i < 31; ++i)
        priorities += "[PatternPriority]\nPatternDesc \"grass\" \"grass\"\n";
    // With the two sections written in front, the file holds 2 + 31 + 1 = 34 sections, more than
    // the table takes. Rows 2 to 29 are therefore all "grass".
    priorities += "[PatternPriority]\n";
    WriteNativeFile(dir.Native("prio.ini"),
                    "[PatternPriority]\nTransitions \"grass_sand\" \"sand_water\" \"grass_meadow\" \"grass_rock\" "
                    "\"grass_mountain\"\n[PatternPriority]\nCheckMasks \"grass\"\n" +
                        priorities);
    CReportCapture reports;
    CRandomGroupTables::Load();
    // Three files missing; one warning each (the landscape edit file is there).
    EXPECT_EQ(reports.Warnings().size(), 3u);
    // The count is fixed: the name given for category 9 adds none.
    ASSERT_EQ(CRandomGroupTables::GetCategories().size(), 4u);
    // categoryMain 7 selects nothing: its categorySub has no effect.
    EXPECT_EQ(CRandomGroupTables::GetCategories()[0].subCount, 1u);
    // Of the two sub-categories listed for category 0, 3 is kept and 99 is dropped.
    EXPECT_EQ(CRandomGroupTables::GetCategories()[0].subs[0], 3u);
    // A section with just a name still makes a group, without items. The plain landscape groups
    // come from another file, absent here, so index 0 gives null there.
    ASSERT_EQ(CRandomGroupTables::GetLandscapeEditGroups().size(), 1u);
    EXPECT_EQ(CRandomGroupTables::GetLandscapeGroup(0), nullptr);
    EXPECT_EQ(CRandomGroupTables::FindPatternEditGroupByGroup(0), -1);

    CPatternPriorityTable table;
    table.Load("prio.ini");
    ASSERT_EQ(table.GetCount(), 30); // the 31st section is ignored
    // The first section names five transitions and the fifth is dropped, so the point type below
    // is that of the fourth, "grass_rock".
    EXPECT_EQ(table.GetEntry(0)->transitionCount, 4u);
    EXPECT_EQ(table.GetEntry(0)->transitionPointType, 4); // that of the last one used
    EXPECT_EQ(table.GetEntry(1)->isSet, 0);               // CheckMasks alone sets nothing
    EXPECT_EQ(table.GetEntry(2)->isSet, 1);
    EXPECT_EQ(table.GetEntry(29)->pattern, 0);
    // Pattern 0 stands in rows 2 to 29, and the answer is the last of them: with duplicates the
    // highest priority wins.
    EXPECT_EQ(table.PriorityOfPatternIndex(0), 29);
    EXPECT_EQ(table.PriorityOfPatternIndex(99), -1);

    CLandscapeElementTable empty;
    // A missing file leaves an empty table, and lookups on it give null or -1.
    empty.Load("missing.ini");
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.GetElement(0), nullptr);
    EXPECT_EQ(empty.FindByName("x"), -1);
}
