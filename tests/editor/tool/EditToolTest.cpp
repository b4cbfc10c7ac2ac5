#include "wrapper/WrapperFixture.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/undo/UndoRing.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <functional>

using namespace NJ7Editor;
using EditorTest::EditToolTest;
using EditorTest::SaveWorld;
using NJ7Logic::CMapPos;

namespace
{

// Counts the map-change batches opened at the outermost level.
int g_batches = 0;
bool CountBatch(int event, int, int, int, int)
{
    // A batch that is flushed and begun anew raises this event again, so one mouse action can add
    // more than one to the count.
    if (event == NJ7Logic::LE_MapChangeBegin)
        ++g_batches;
    return true;
}

// Where two byte strings first differ, with the four-letter tag before it; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    if (a == b)
        return "";
    size_t i = 0;
    // If one string is the beginning of the other, the scan stops at the shorter one's end; no
    // byte pairs are printed then, and the two sizes in the message show the difference.
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // The search runs backwards from the difference, so it finds the last tag starting at or
    // before it. The four characters that follow the tag are printed as the chunk's name.
    const size_t tag = a.rfind("xioh", i);
    std::string bytes;
    // At most eight pairs are printed, as decimal numbers. The cast to uint8_t keeps bytes above
    // 127 from showing as negative where char is signed.
    for (size_t k = i; k < i + 8 && k < a.size() && k < b.size(); ++k)
        bytes += " " + std::to_string(uint8_t(a[k])) + "/" + std::to_string(uint8_t(b[k]));
    // Without a tag before the difference, the chunk reads "?" and the tag position prints as the
    // largest size_t.
    return "bytes" + bytes + " (tag at " + std::to_string(a.rfind("xioh", i)) + ") sizes " + std::to_string(a.size()) +
           " / " + std::to_string(b.size()) + ", first difference at " + std::to_string(i) + " in chunk " +
           (tag == std::string::npos ? "?" : a.substr(tag + 4, 4));
}

} // namespace

TEST_F(EditToolTest, StartUpStepsTheProgress41TimesWithACaptionOnEveryStep)
{
    EXPECT_EQ(m_progress.position, 41);
    ASSERT_EQ(m_progress.captions.size(), 41u);
    // Index 19 is the twentieth step: 20 * 100 / 41 is 48.78 and shows as 48, so the percentage is
    // cut and not rounded.
    EXPECT_EQ(m_progress.captions[19], "Editor - 48 % loaded.");
    EXPECT_EQ(m_progress.captions[40], "Editor - 100 % loaded.");
    EXPECT_TRUE(m_tool->IsMapPresent());
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(m_reports.Warnings().empty()) << m_reports.Warnings().front();
    // After the dialog has gone, steps reach nothing.
    m_tool->ClearLoadProgress();
    m_tool->StepLoadProgress();
    EXPECT_EQ(m_progress.position, 41);
}

TEST_F(EditToolTest, ModesKeepTheirBrushSizesAndDensities)
{
    EXPECT_EQ(m_tool->GetEditMode(), -1);
    EXPECT_STREQ(m_tool->GetModeStatusText(), "No editing mode active.");
    m_tool->SetEditMode(EM_Landscape);
    m_tool->SetBrushSize(7);
    m_tool->SetDensity(30);
    m_tool->SetEditMode(EM_GroundTextures);
    // Size and density belong to the mode: the 7 and 30 set for the landscape mode do not carry
    // over, and the texture mode shows its own 1 and 1.
    EXPECT_EQ(m_tool->GetBrushSize(), 1);
    EXPECT_EQ(m_tool->GetDensity(), 1);
    // The cursor's range is not simply the brush size: size 1 gives range 2 in the texture mode,
    // while size 7 gives 7 in the landscape mode below.
    EXPECT_EQ(Wrapper().CursorMarker().range, 2);
    m_tool->SetEditMode(EM_Landscape);
    EXPECT_EQ(m_tool->GetBrushSize(), 7);
    EXPECT_EQ(m_tool->GetDensity(), 30);
    EXPECT_EQ(Wrapper().CursorMarker().range, 7);
    EXPECT_TRUE(Wrapper().CursorMarker().visible);
    EXPECT_STREQ(m_tool->GetModeStatusText(), "Set landscape elements");

    // Page Up at 20 in mode 5 does nothing; in mode 3 the size stays 0.
    m_tool->SetBrushSize(20);
    m_tool->ChangeBrushSize(1);
    EXPECT_EQ(m_tool->GetBrushSize(), 20);
    m_tool->ChangeBrushSize(-1);
    EXPECT_EQ(m_tool->GetBrushSize(), 19);
    m_tool->SetEditMode(EM_People);
    m_tool->ChangeBrushSize(1);
    EXPECT_EQ(m_tool->GetBrushSize(), 0);

    // Densities: -5 stores 100; Ctrl+Page Down at 1 does nothing.
    m_tool->SetDensity(-5);
    EXPECT_EQ(m_tool->GetDensity(), 100);
    m_tool->ChangeDensity(1);
    EXPECT_EQ(m_tool->GetDensity(), 100);
    m_tool->SetDensity(1);
    m_tool->ChangeDensity(-1);
    EXPECT_EQ(m_tool->GetDensity(), 1);

    // The same mode again refreshes nothing; leaving to -1 hides the cursor and the dialogs.
    m_tool->SetStartupFinished(true);
    // The count is taken after start-up is flagged as finished, and both checks compare with it:
    // nothing is added for the repeated mode, exactly one for leaving it.
    const int updates = m_view.commandUpdates;
    m_tool->SetEditMode(EM_People);
    EXPECT_EQ(m_view.commandUpdates, updates);
    m_tool->SetEditMode(-1);
    EXPECT_EQ(m_view.commandUpdates, updates + 1);
    EXPECT_FALSE(Wrapper().CursorMarker().visible);
    EXPECT_EQ(m_tool->GetBrushSize(), 0);
    // A number that is no mode leaves the tool without an active one.
    m_tool->SetEditMode(99);
    EXPECT_EQ(m_tool->GetEditMode(), -1);
}

TEST_F(EditToolTest, SettersClampOrRefuseValuesOutsideTheirRanges)
{
    struct SCase
    {
        void (CJ7EditTool::*set)(int);
        int (CJ7EditTool::*get)() const;
        int value, expected;
    };
    // The rows run in order on the same tool, so a row past a limit relies on the row before it.
    // Player 20 is stored first, then 21 must still read 20; in the same way -1 is stored before
    // -2 is tried.
    const SCase cases[] = {
        {&CJ7EditTool::SetAbsoluteHeight, &CJ7EditTool::GetAbsoluteHeight, 101, 100},
        {&CJ7EditTool::SetAbsoluteHeight, &CJ7EditTool::GetAbsoluteHeight, -1, 0},
        {&CJ7EditTool::SetHeightDelta, &CJ7EditTool::GetHeightDelta, 21, 20},
        {&CJ7EditTool::SetRandomHeight, &CJ7EditTool::GetRandomHeight, 51, 50},
        {&CJ7EditTool::SetSmoothThreshold, &CJ7EditTool::GetSmoothThreshold, 500, 100},
        {&CJ7EditTool::SetActivePlayer, &CJ7EditTool::GetActivePlayer, 20, 20},
        {&CJ7EditTool::SetActivePlayer, &CJ7EditTool::GetActivePlayer, 21, 20},
        {&CJ7EditTool::SetActivePlayer, &CJ7EditTool::GetActivePlayer, -1, -1},
        {&CJ7EditTool::SetActivePlayer, &CJ7EditTool::GetActivePlayer, -2, -1},
        {&CJ7EditTool::SetCreatureTribe, &CJ7EditTool::GetCreatureTribe, 41, 41},
        {&CJ7EditTool::SetCreatureTribe, &CJ7EditTool::GetCreatureTribe, 42, 41},
        {&CJ7EditTool::SetCreatureJob, &CJ7EditTool::GetCreatureJob, 55, 55},
        {&CJ7EditTool::SetCreatureJob, &CJ7EditTool::GetCreatureJob, 56, 55},
        {&CJ7EditTool::SetVehicleType, &CJ7EditTool::GetVehicleType, 6, 6},
        {&CJ7EditTool::SetVehicleType, &CJ7EditTool::GetVehicleType, 7, 6},
        {&CJ7EditTool::SetLandscapeGroup, &CJ7EditTool::GetLandscapeGroup, -1, 0},
        {&CJ7EditTool::SetLandscapeGroup, &CJ7EditTool::GetLandscapeGroup, 100000, 0},
    };
    for (const SCase& c : cases)
    {
        (m_tool.get()->*c.set)(c.value);
        EXPECT_EQ((m_tool.get()->*c.get)(), c.expected) << c.value;
    }
    // The level follows the selected house's sizes, and is 0 outside the buildings mode.
    m_tool->SetHouseGfx(0);
    // The mode is not yet the buildings mode, so the requested level 3 reads back as 0.
    m_tool->SetHouseLevel(3);
    EXPECT_EQ(m_tool->GetHouseLevel(), 0);
    m_tool->SetEditMode(EM_Buildings);
    {
        // Houses of one, three and five sizes (the demo's houses all have one).
        NJ7Logic::IHouseGfxData* engineHouses = NJ7Logic::GetHouseGfxData();
        {
            // This table stands in for the engine's house data only within the inner scope. The
            // engine's pointer is saved before it and set again once the table is destroyed, so
            // the rest of the test does not use a dead table.
            NJ7Logic::CMinimalHouseGfxTable table;
            for (int sizes : {1, 3, 5})
            {
                // The records become houses 0, 1 and 2 with one, three and five sizes; the checks
                // after the loop select them by these numbers.
                const int house = table.AddRecord(1, sizes);
                m_tool->SetHouseGfx(house);
                // Levels run from 0 to sizes - 1 and are clamped at both ends. For three sizes, 2
                // stays 2, 3 and 100 become 2, and -1 and -3 become 0.
                for (auto [level, expected] :
                     {std::pair{sizes - 1, sizes - 1}, {sizes, sizes - 1}, {100, sizes - 1}, {0, 0}, {-1, 0}, {-3, 0}})
                {
                    m_tool->SetHouseLevel(level);
                    EXPECT_EQ(m_tool->GetHouseLevel(), expected) << level << " for a house of " << sizes << " sizes";
                }
                // Leaves the level at its top, so the loop ends with level 4 on the house of five
                // sizes, and the smaller houses selected next have something to lower.
                m_tool->SetHouseLevel(sizes - 1);
            }
            // A house of fewer sizes takes the level down with it.
            m_tool->SetHouseGfx(1);
            // Level 4 does not exist for a house of three sizes and falls to its last one, 2; the
            // house of one size then takes it to 0.
            EXPECT_EQ(m_tool->GetHouseLevel(), 2);
            m_tool->SetHouseGfx(0);
            EXPECT_EQ(m_tool->GetHouseLevel(), 0);
        }
        NJ7Logic::SetHouseGfxData(engineHouses);
    }
    // With no house selected there are no sizes to choose from, so the level is 0 even in the
    // buildings mode.
    m_tool->SetHouseGfx(-1);
    m_tool->SetHouseLevel(2);
    EXPECT_EQ(m_tool->GetHouseLevel(), 0);

    // Keypad plus in mode 0 with "Random" raises its value up to 50.
    m_tool->SetEditMode(EM_Altitude);
    m_view.Check({TC_AltitudeSet, TC_AltitudeHigher, TC_AltitudeDeeper, TC_AltitudeRandom, TC_AltitudeSmooth},
                 TC_AltitudeRandom);
    m_tool->SetRandomHeight(49);
    // The first step takes 49 to 50, the second finds the limit and changes nothing. The current
    // altitude value must agree, as it follows the checked control.
    m_tool->ChangeActiveEditValency(1);
    m_tool->ChangeActiveEditValency(1);
    EXPECT_EQ(m_tool->GetRandomHeight(), 50);
    EXPECT_EQ(m_tool->GetCurrentAltitudeValue(), 50);

    // The name lookups on both sides of their ends: tribes below 43, jobs below 57.
    EXPECT_EQ(CJ7EditTool::GetTribeNameOrError(43), "<error>");
    EXPECT_EQ(CJ7EditTool::GetJobNameOrError(57), "<error>");
    EXPECT_EQ(CJ7EditTool::GetTribeNameOrError(-1), "<error>");
    EXPECT_EQ(CJ7EditTool::GetJobNameOrError(-1), "<error>");
    // The last named tribe is 42 and the last named job 56, one more in each case than the setters
    // above accept.
    for (int tribe : {0, 1, 42})
        EXPECT_NE(CJ7EditTool::GetTribeNameOrError(tribe), "<error>") << tribe;
    for (int job : {0, 1, 56})
        EXPECT_NE(CJ7EditTool::GetJobNameOrError(job), "<error>") << job;
    EXPECT_FALSE(CJ7EditTool::CanTribeUseVehicleType(1, 4));
    EXPECT_EQ(m_tool->GetLandscapeGroupName(-1), "");
}

TEST_F(EditToolTest, CreatingAMapChecksItsSizeAndEmptiesTheUndoRing)
{
    Wrapper().TakeUndoSnapshot();
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 1);
    // This size is refused: the old map stays, and so does the snapshot in the undo ring.
    m_tool->CreateMap(120, 130);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 1);
    m_tool->CreateMap(100, 500);
    // Sizes are given in nodes, with two nodes to a cell in each direction, so 100 by 500 nodes
    // make 50 by 250 cells.
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 50);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, 250);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 0);
    // The ring was emptied with the new map, so there is no step back to the map before it; undo
    // on an empty ring leaves the map as it is.
    m_tool->Undo();
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 50);
    // A width of 80 is refused; had it been taken, the cell width would read 40 below.
    m_tool->CreateMap(80, 100);
    m_tool->CreateMap(100, 520);
    EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 50);
}

// A scripted sequence through the tool as the view calls it: every action one batch, and undo
// back to the start gives the world of the start byte for byte.
TEST_F(EditToolTest, ScriptedActionsAreOneBatchEachAndUndoRestoresTheStartExactly)
{
    m_tool->CreateMap(100, 100);
    m_tool->RenderMap();
    const std::string before = SaveWorld(Wrapper(), "before");
    const uint32_t startTime = EditorTest::g_milliseconds;
    // Subscribed only after the map is made and the first save is written, so their batches do not
    // count. The same callback and the number 77 take the subscription away at the end.
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChangeBegin, &CountBatch, 77, 0);
    g_batches = 0;

    struct SStep
    {
        int mode;
        bool left;
        CMapPos node;
        int control;
    };
    // Several steps place with the left button and then use the right button at the same node, so
    // that removing meets something to remove. A control of 0 means that no control is checked for
    // the step.
    const std::vector<SStep> steps = {
        {EM_Altitude, true, CMapPos(40, 40), TC_AltitudeSet},
        {EM_Altitude, true, CMapPos(50, 44), TC_AltitudeHigher},
        {EM_Altitude, false, CMapPos(50, 44), TC_AltitudeHigher},
        {EM_Altitude, true, CMapPos(60, 50), TC_AltitudeRandom},
        {EM_Altitude, true, CMapPos(60, 50), TC_AltitudeSmooth},
        {EM_GroundTextures, true, CMapPos(30, 30), 0},
        {EM_GroundTextures, false, CMapPos(30, 30), 0},
        {EM_Animals, true, CMapPos(70, 70), 0},
        {EM_Animals, false, CMapPos(70, 70), 0},
        {EM_People, true, CMapPos(44, 60), 0},
        {EM_People, false, CMapPos(44, 60), 0},
        {EM_People, true, CMapPos(46, 62), 0},
        {EM_Vehicles, true, CMapPos(48, 62), 0},
        {EM_Vehicles, false, CMapPos(48, 62), 0},
        {EM_Landscape, true, CMapPos(36, 50), 0},
        {EM_Landscape, false, CMapPos(36, 50), 0},
        {EM_Landscape, true, CMapPos(64, 30), 0},
        {EM_Buildings, true, CMapPos(56, 70), 0},
        {EM_Buildings, false, CMapPos(56, 70), 0},
        {EM_Buildings, true, CMapPos(40, 76), 0},
        {EM_Infrastructure, true, CMapPos(30, 60), TC_Roads},
        {EM_Infrastructure, false, CMapPos(30, 60), TC_Roads},
        {EM_Infrastructure, true, CMapPos(32, 64), TC_Signpost},
        {EM_Infrastructure, true, CMapPos(34, 68), TC_Stockades},
        {EM_Infrastructure, true, CMapPos(70, 40), 0},
        {12, true, CMapPos(20, 20), 0},
    };
    m_tool->SetActivePlayer(0);
    m_tool->SetCreatureTribe(1);
    m_tool->SetCreatureJob(2);
    m_tool->SetHouseGfx(0);
    m_tool->SetAbsoluteHeight(60);
    m_tool->SetHeightDelta(5);
    m_tool->SetRandomHeight(10);
    m_tool->SetVehicleType(5);
    const std::initializer_list<int> altitude = {TC_AltitudeSet, TC_AltitudeHigher, TC_AltitudeDeeper,
                                                 TC_AltitudeRandom, TC_AltitudeSmooth};
    const std::initializer_list<int> infrastructure = {TC_Signpost, TC_Roads, TC_Stockades, TC_Gates};
    int actions = 0;
    int flushed = 0;
    for (const SStep& step : steps)
    {
        m_tool->SetEditMode(step.mode);
        // Modes that work on a single node get size 0; the others get 2, so that their strokes
        // cover an area.
        m_tool->SetBrushSize(step.mode == EM_Animals || step.mode == EM_People || step.mode == EM_Vehicles ||
                                     step.mode == EM_Buildings || step.mode >= EM_PlayerCharacteristics
                                 ? 0
                                 : 2);
        if (step.mode == EM_Altitude)
            m_view.Check(altitude, step.control);
        if (step.mode == EM_Infrastructure)
        {
            // These controls can be checked independently of one another, so each is cleared
            // before the step's own is set. The step with control 0 runs with none of them
            // checked.
            for (int id : infrastructure)
                m_view.checked.erase(id);
            if (step.control)
                m_view.checked.insert(step.control);
        }
        // The animal steps need their own player, tribe and job. The values used by the other
        // steps are set again after the action.
        if (step.mode == EM_Animals)
        {
            m_tool->SetActivePlayer(20);
            m_tool->SetCreatureTribe(8);
            m_tool->SetCreatureJob(49);
        }
        const Grundbau::CPoint point = PointOf(step.node);
        // Read after the mode, brush and control changes, so that the difference below covers the
        // mouse action alone.
        const int batchesBefore = g_batches;
        // Every edit comes more than 10 seconds after the last, so that each takes a snapshot.
        EditorTest::g_milliseconds += 10001;
        m_view.rightHeld = !step.left;
        if (step.left)
            m_tool->LeftAction(point.x, point.y);
        else
            m_tool->RightAction(point.x, point.y);
        ++actions;
        EXPECT_FALSE(NJ7Logic::IsMapChangeOpen());
        // A texture stroke flushes its batch once its patterns are stamped, so that the display
        // takes them before the landscapes around are removed: the flush begins the batch anew.
        if (step.mode == EM_GroundTextures)
        {
            EXPECT_GE(g_batches - batchesBefore, 1) << "step " << actions;
        }
        else
        {
            EXPECT_EQ(g_batches - batchesBefore, 1) << "step " << actions << " in mode " << step.mode;
        }
        // Counts the batches beyond the first of each step: a texture stroke that flushed once
        // gives 2 - 1 = 1, a plain step 1 - 1 = 0.
        flushed += g_batches - batchesBefore - 1;
        if (step.mode == EM_Animals)
        {
            m_tool->SetActivePlayer(0);
            m_tool->SetCreatureTribe(1);
            m_tool->SetCreatureJob(2);
        }
    }
    // The differences were measured around the mouse actions only, so this fails if setting a
    // mode, brush or player between them opened a batch of its own.
    EXPECT_EQ(g_batches, actions + flushed);
    // Each of the 26 steps must have left one snapshot. This also shows that the ring holds enough
    // of them to go back to the start.
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), actions);
    // Without a visible change, the comparison after the undo would prove nothing.
    EXPECT_NE(SaveWorld(Wrapper(), "after"), before);

    // The game clock takes the wall clock of its loading: undo at the time of the start.
    EditorTest::g_milliseconds = startTime;
    for (int i = 0; i < actions; ++i)
        m_tool->Undo();
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), 0);
    // Compared through FirstDifference, so that a failure names the place and the chunk instead of
    // printing two whole saves.
    EXPECT_EQ(FirstDifference(SaveWorld(Wrapper(), "undone"), before), "");
    NJ7Logic::CLogicEventManager::GetInstance()->Unsubscribe(NJ7Logic::LE_MapChangeBegin, &CountBatch, 77);
}

// Counts of the objects agree with what stands on the map after random edits.
TEST_F(EditToolTest, ObjectCountsAgreeWithTheWorldAfterRandomEdits)
{
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
    // The view still belongs to the map before the loading; it is dropped and rendered again for
    // the loaded one.
    Wrapper().DestroyMapView();
    m_tool->RenderMap();
    m_tool->SetActivePlayer(0);
    m_tool->SetCreatureTribe(1);
    m_tool->SetHouseGfx(0);
    // The fixed seed gives the same stream of numbers in every run, so a failure can be repeated.
    Grundbau::CRandom random(99);
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    for (int i = 0; i < 300; ++i)
    {
        const CMapPos node(int(random.Next() % unsigned(w)), int(random.Next() % unsigned(h)));
        const int what = int(random.Next() % 4u);
        // Each edit has its own begin and end. A random node may be unfit for the placement or
        // hold nothing to remove; the results are ignored, as the totals are later counted from
        // the map itself.
        Wrapper().BeginEdit();
        if (what == 0)
            Wrapper().PlaceHuman(node, 0, 1, 2 + int(random.Next() % 5u), 0);
        else if (what == 1)
            Wrapper().RemoveHumansAt(node);
        else if (what == 2)
            Wrapper().PlaceHouse(node, 0, 0, 0, true);
        else
            Wrapper().RemoveHouse(node);
        Wrapper().EndEdit();
    }
    int humans = 0, animals = 0, vehicles = 0;
    NJ7Logic::CMapMoveableIterator it;
    // The iterator ends with a negative index. Each comparison adds 0 or 1 to its counter.
    for (int i = it.StartAll(); i >= 0; i = it.Next())
        if (const NJ7Logic::CMapMoveable* moveable = NJ7Logic::FindMapMoveable(i))
        {
            humans += moveable->kind == NJ7Logic::MMK_Human;
            animals += moveable->kind == NJ7Logic::MMK_Animal;
            vehicles += moveable->kind == NJ7Logic::MMK_Vehicle;
        }
    // A house can answer for more than one node, so its index is put in a set and counts once.
    // Index 0 is a valid house, hence the test for >= 0.
    std::set<int> houses;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (const int house = NJ7Logic::GetHouseIndexAt(CMapPos(x, y)); house >= 0)
                houses.insert(house);
    // Makes sure that the comparison of counts does not pass merely because the edits left nothing
    // on the map.
    EXPECT_GT(humans, 0);
    EXPECT_GT(houses.size(), 0u);
    EXPECT_EQ(m_tool->CountHumans(), humans);
    EXPECT_EQ(m_tool->CountAnimals(), animals);
    EXPECT_EQ(m_tool->CountVehicles(), vehicles);
    EXPECT_EQ(m_tool->CountHouses(), int(houses.size()));
    EXPECT_GE(m_tool->CountRegions(), 1);

    // A signpost set and taken away again counts once.
    const int guides = m_tool->CountGuides();
    // The x of -1 means that no node has been found yet; both loops stop at the first node that
    // takes a signpost.
    CMapPos free(-1, -1);
    for (int y = 0; y < h && free.x < 0; ++y)
        for (int x = 0; x < w && free.x < 0; ++x)
            if (NJ7Logic::CanPlaceGuideAt(0, CMapPos(x, y), true))
                free = CMapPos(x, y);
    ASSERT_GE(free.x, 0);
    Wrapper().BeginEdit();
    Wrapper().SetSignpost(free, 0, true);
    Wrapper().EndEdit();
    EXPECT_EQ(m_tool->CountGuides(), guides + 1);
    Wrapper().BeginEdit();
    Wrapper().SetSignpost(free, 0, false);
    Wrapper().EndEdit();
    EXPECT_EQ(m_tool->CountGuides(), guides);
}

namespace
{

// A preview button without a window: the tool draws into its bitmap, and the copies to the window
// are only counted, so the test can read the pixels.
class CTestButton : public IPreviewButton
{
public:
    CTestButton() : bitmap(64, 70, Grundbau::GB_PIXEL_32) {}
    Grundbau::CBitmap* GetBitmap() override { return &bitmap; }
    void CopyToWindow() override { ++copies; }
    Grundbau::CBitmap bitmap;
    int copies = 0;
};

} // namespace

TEST_F(EditToolTest, PreviewsFrameTheActiveTexturesAndGreyNegativeSelections)
{
    CTestButton button;
    m_tool->SetLeftTexture(3);
    m_tool->SetRightTexture(3);
    m_tool->DrawTexturePreview(button, 3);
    EXPECT_EQ(button.copies, 1);
    // Selected: grey background, framed in white.
    EXPECT_EQ(button.bitmap.GetPixel32(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The bitmap is 64 by 70, so (62, 68) lies one pixel in from the far corner and shows the
    // background inside the frame. The mask drops the top byte, which is not part of the colour
    // compared.
    EXPECT_EQ(button.bitmap.GetPixel32(62, 68) & 0xFFFFFF, 0x505050u);
    m_tool->DrawTexturePreview(button, 4);
    // Texture 4 is neither the left nor the right texture, so the corner pixel is black instead of
    // white.
    EXPECT_EQ(button.bitmap.GetPixel32(0, 0) & 0xFFFFFF, 0u);

    m_tool->DrawLandscapeGroupPreview(button, -1);
    m_tool->DrawHousePreview(button, -1, 0);
    // Still the two copies of the texture previews: a negative selection paints the bitmap grey
    // but does not copy it to the window.
    EXPECT_EQ(button.copies, 2);
    EXPECT_EQ(button.bitmap.GetPixel32(10, 10) & 0xFFFFFF, 0x808080u);
}

namespace
{

// Copies the height of every cell in index order, so that the state before an action can be
// compared with the state after it.
std::vector<uint8_t> Heights()
{
    std::vector<uint8_t> heights;
    for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
        heights.push_back(NJ7Logic::g_LogicMapData.cells[i].height);
    return heights;
}

// Counts the positions whose heights differ. Both lists should come from the same map, as only
// their common length is compared.
int CountChanged(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        changed += a[i] != b[i];
    return changed;
}

} // namespace

// The brush sizes each mode allows, and what the tool's brushes do at their lower ends.
TEST_F(EditToolTest, BrushesAtTheLowerEndsOfTheirModes)
{
    struct SRangeCase
    {
        int mode, minimum, maximum;
    };
    // The texture mode alone starts at 1. Where minimum and maximum are both 0, the mode has no
    // adjustable brush.
    for (const SRangeCase& c :
         {SRangeCase{EM_Altitude, 0, 20}, SRangeCase{EM_GroundTextures, 1, 20}, SRangeCase{EM_Landscape, 0, 20},
          SRangeCase{EM_Infrastructure, 0, 20}, SRangeCase{EM_Animals, 0, 0}, SRangeCase{EM_People, 0, 0},
          SRangeCase{EM_Buildings, 0, 0}, SRangeCase{EM_None, 0, 0}})
    {
        m_tool->SetEditMode(c.mode);
        EXPECT_EQ(m_tool->GetMinBrushSize(), c.minimum) << c.mode;
        EXPECT_EQ(m_tool->GetMaxBrushSize(), c.maximum) << c.mode;
    }

    m_tool->CreateMap(100, 100);
    m_tool->RenderMap();
    const CMapPos node(40, 40);
    const Grundbau::CPoint point = PointOf(node);
    const std::initializer_list<int> altitude = {TC_AltitudeSet, TC_AltitudeHigher, TC_AltitudeDeeper,
                                                 TC_AltitudeRandom, TC_AltitudeSmooth};
    m_tool->SetEditMode(EM_Altitude);
    m_tool->SetHeightDelta(5);
    m_view.Check(altitude, TC_AltitudeHigher);
    // Higher at size 0 raises the cell alone, at size 1 the cell and its six neighbours, at
    // size 2 the clusters of the two rings around it (the hexagon of radius 3).
    for (auto [size, cells] : {std::pair{0, 1}, {1, 7}, {2, 37}})
    {
        // A hexagon of radius r has 1 + 3r(r + 1) cells: 1 for radius 0, 7 for radius 1 and 37 for
        // radius 3, which are the counts expected for sizes 0, 1 and 2.
        m_tool->SetBrushSize(size);
        // Taken anew in each round, because the clicks add up on the same cells.
        const std::vector<uint8_t> before = Heights();
        m_tool->LeftAction(point.x, point.y);
        EXPECT_EQ(CountChanged(before, Heights()), cells) << "size " << size;
    }
    // Set at size 0 sets one cell; Random at size 0 moves at most one.
    m_view.Check(altitude, TC_AltitudeSet);
    m_tool->SetAbsoluteHeight(90);
    m_tool->SetBrushSize(0);
    // Away from the cells raised above, so that setting 90 there changes a height.
    const CMapPos other(60, 60);
    const Grundbau::CPoint otherPoint = PointOf(other);
    std::vector<uint8_t> before = Heights();
    m_tool->LeftAction(otherPoint.x, otherPoint.y);
    EXPECT_EQ(CountChanged(before, Heights()), 1);
    CMapPos cell;
    // Heights are kept for cells, not nodes, so the clicked node is converted before its height is
    // read.
    cell.FromNodePos(other);
    EXPECT_EQ(NJ7Logic::GetCellHeight(cell), 90);
    m_view.Check(altitude, TC_AltitudeRandom);
    m_tool->SetRandomHeight(50);
    before = Heights();
    m_tool->LeftAction(otherPoint.x, otherPoint.y);
    // A random change may also come out as none, so the test allows 0 or 1.
    EXPECT_LE(CountChanged(before, Heights()), 1);

    // Landscape elements at size 0: the node alone, whatever the density.
    m_tool->SetEditMode(EM_Landscape);
    m_tool->SetBrushSize(0);
    m_tool->SetDensity(1);
    m_tool->SetActivePlayer(0);
    int group = -1;
    const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
    // Takes the first group that has items and a positive total weight, as nothing could be drawn
    // from an empty one.
    for (int g = 0; g < int(groups.size()) && group < 0; ++g)
        if (groups[size_t(g)].itemCount > 0 && groups[size_t(g)].totalWeight > 0)
            group = g;
    ASSERT_GE(group, 0);
    m_tool->SetLandscapeGroup(group);
    auto landscapes = []
    {
        int count = 0;
        for (int y = 0; y < NJ7Logic::g_MapGridSizes.nodeHeight; ++y)
            for (int x = 0; x < NJ7Logic::g_MapGridSizes.nodeWidth; ++x)
            {
                // Nodes are stored row by row, so the index is y times the width in nodes plus x.
                const NJ7Logic::SLogicMapNode& n =
                    NJ7Logic::g_LogicMapData.nodes[y * NJ7Logic::g_MapGridSizes.nodeWidth + x];
                count += n.kind == NJ7Logic::NK_Landscape && n.LandscapeType() != 0;
            }
        return count;
    };
    // On the demo map's land: each click places at most the one element at its node, and
    // some of them place it.
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
    Wrapper().DestroyMapView();
    m_tool->RenderMap();
    int placed = 0;
    for (int i = 0; i < 12; ++i)
    {
        const int count = landscapes();
        // Twelve nodes in three rows of four: i = 7 gives column 3 and row 1, hence node (32, 26).
        const Grundbau::CPoint at = PointOf(CMapPos(20 + 4 * (i % 4), 20 + 6 * (i / 4)));
        m_tool->LeftAction(at.x, at.y);
        // The difference may be 0, where the node takes no element; the sum after the loop shows
        // that some clicks did place one.
        EXPECT_LE(landscapes() - count, 1) << i;
        placed += landscapes() - count;
    }
    EXPECT_GT(placed, 0);
}

// The four limit checks on both sides of their limits: a count one below the limit passes
// without a word, the count at the limit warns once with its string (and the object stays).
TEST_F(EditToolTest, LimitChecksWarnAtTheirLimitsAndNotBelow)
{
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
    Wrapper().DestroyMapView();
    m_tool->RenderMap();
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    // Fills the map up to the count with objects the placement takes, one node after another.
    auto fill = [&](int target, auto count, auto place)
    {
        // The count is asked again before each node, so filling stops exactly at the target. A
        // second call starts over from the corner and continues from the objects already there.
        // The count reached is returned, so the caller notices when the map had no room for the
        // rest.
        for (int y = 2; y < h - 2 && count() < target; y += 2)
            for (int x = 2; x < w - 2 && count() < target; x += 2)
            {
                Wrapper().BeginEdit();
                place(CMapPos(x, y));
                Wrapper().EndEdit();
            }
        return count();
    };
    struct SLimit
    {
        const char* what;
        int limit, warning;
        std::function<int()> count;
        std::function<void(CMapPos)> place;
        bool (CJ7EditTool::*check)();
    };
    // Vehicles first: they need free room around them.
    const SLimit limits[] = {
        {"vehicles", 100, 193, [&] { return m_tool->CountVehicles(); },
         [&](CMapPos n)
         {
             if (Wrapper().CanPlaceVehicle(n, 5))
                 Wrapper().PlaceVehicle(n, 0, 1, 5);
         },
         &CJ7EditTool::CheckVehicleLimit},
        {"people", 200, 192, [&] { return m_tool->CountHumans(); },
         [&](CMapPos n) { Wrapper().PlaceHuman(n, 0, 1, 2, 0); }, &CJ7EditTool::CheckPeopleLimit},
        {"animals", 200, 191, [&] { return m_tool->CountAnimals(); },
         [&](CMapPos n) { Wrapper().PlaceAnimal(n, 20, 8, 49); }, &CJ7EditTool::CheckAnimalLimit},
    };
    for (const SLimit& l : limits)
    {
        // Stops one short of the limit, for vehicles at 99, where the check must pass silently.
        // The second filling adds the one object that brings the count to 100.
        ASSERT_EQ(fill(l.limit - 1, l.count, l.place), l.limit - 1) << l.what;
        // Cleared here so that the list holds only what the check itself reports.
        m_view.warnings.clear();
        EXPECT_TRUE((m_tool.get()->*l.check)()) << l.what;
        EXPECT_TRUE(m_view.warnings.empty()) << l.what;
        ASSERT_EQ(fill(l.limit, l.count, l.place), l.limit) << l.what;
        EXPECT_FALSE((m_tool.get()->*l.check)()) << l.what;
        // Must stop the test on failure, because the next line reads the first element.
        ASSERT_EQ(m_view.warnings.size(), 1u) << l.what;
        EXPECT_EQ(m_view.warnings[0], GetEditorString(l.warning)) << l.what;
        EXPECT_EQ(l.count(), l.limit) << "the object stays";
    }
    // The continents: the count the region labelling keeps.
    const int regions = NJ7Logic::g_LogicMapData.regionCount;
    for (auto [count, passes] : {std::pair{149, true}, {150, false}})
    {
        // The count is written directly instead of shaping a map with 150 regions; the real value
        // is put back after the loop.
        NJ7Logic::g_LogicMapData.regionCount = count;
        m_view.warnings.clear();
        EXPECT_EQ(m_tool->CheckContinentLimit(), passes) << count;
        EXPECT_EQ(m_view.warnings.size(), passes ? 0u : 1u) << count;
        if (!passes && !m_view.warnings.empty())
        {
            EXPECT_EQ(m_view.warnings[0], GetEditorString(190));
        }
    }
    NJ7Logic::g_LogicMapData.regionCount = regions;
}

// An attack point is shown only on the node grid: x = 2W - 1 is on it, x = 2W is not (and the
// same for y and 2H); the copy hides the AI conduct point.
TEST_F(EditToolTest, AttackMarkersFromTheDescriptionStopAtTheNodeGridsEdge)
{
    const int w = NJ7Logic::g_MapGridSizes.cellWidth, h = NJ7Logic::g_MapGridSizes.cellHeight;
    // The cases rely on two nodes to a cell: with a cell width of 20, x = 39 is the last node and
    // x = 40 is already outside.
    ASSERT_EQ(NJ7Logic::g_MapGridSizes.nodeWidth, 2 * w);
    struct SCase
    {
        int player, point, x, y;
        bool shown;
    };
    const SCase cases[] = {{0, 0, 2 * w - 1, 3, true}, {0, 1, 2 * w, 3, false},
                           {1, 2, 3, 2 * h - 1, true}, {1, 3, 3, 2 * h, false},
                           {2, 4, 0, 0, true},         {3, 9, -1, 5, false},
                           {3, 8, 5, -1, false},       {2, 5, 2 * w - 1, 2 * h - 1, true}};
    for (const SCase& c : cases)
    {
        NJ7Editor::AttackPoint& point = m_view.description.players[c.player].aiConduct.attackPoints[c.point];
        point.attackX = c.x;
        point.attackY = c.y;
    }
    // Made visible first, so that the check below sees it being hidden.
    Wrapper().AIConductMarker().visible = true;
    m_tool->UpdateMarkersFromDescription();
    EXPECT_FALSE(Wrapper().AIConductMarker().visible);
    for (const SCase& c : cases)
    {
        const SEditMarker* marker = Wrapper().AttackPointMarker(c.player, c.point);
        EXPECT_EQ(marker->visible, c.shown) << c.x << ", " << c.y;
        // The position is copied for hidden markers too, even when it lies outside the grid.
        EXPECT_EQ(marker->position, CMapPos(c.x, c.y));
    }
}

// The demo's goods texts name the goods of its good types, each once: goods lists show every
// good by its own name.
TEST_F(EditToolTest, TheDemoGoodsTextsNameEachGoodTypeOnce)
{
    ASSERT_NE(NJ7Logic::g_pGoodTypes, nullptr);
    std::set<std::string> names;
    // Starts at 1, so entry 0 of the table is not checked.
    for (int good = 1; good < NJ7Logic::kGoodTypeCount; ++good)
    {
        const char* text = NJ7Logic::GetGoodName(good, 1);
        // Must stop the test on null, since a std::string cannot be built from a null pointer.
        ASSERT_NE(text, nullptr) << good;
        EXPECT_EQ(std::string(text), std::string(NJ7Logic::g_pGoodTypes[good].name)) << good;
        // insert reports false in second when the name is already in the set, which catches two
        // goods sharing one name.
        EXPECT_TRUE(names.insert(text).second) << text << " twice";
    }
}
