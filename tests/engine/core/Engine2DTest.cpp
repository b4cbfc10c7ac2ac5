/*
 * Builds the engine root over the demo data and checks what it does for the logic beneath it: the
 * events it listens to, the views it marks dirty, the tables it keeps per game and the lookups it
 * answers. Tests that only need a running engine take the fixture, while the two that look at what
 * remains after its end build the roots by hand and put the engine in an inner block. The logic
 * root has to exist before the engine and outlive it. Both are reached through global instances
 * and callbacks, so whatever a test hooks in must be taken out again.
 */
#include "EngineFixture.h"

#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/DetailMode.h"
#include "engine/core/EngineLookups.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/display/ViewList.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/view/MapView.h"
#include "engine/weather/WeatherMap.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/MapArea.h"
#include "logic/map/MapPos.h"
#include "logic/missions/MissionLookups.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/EngineSaveGroup.h"
#include "logic/store/MapPersistence.h"

#include <string>
#include <vector>

using namespace NJ7Engine;
using EngineTest::DemoEngineTest;
using NJ7Logic::CLogicEventManager;

namespace
{

// Filled by Trace while it is set as the manager trace; it is global because the callback is a
// plain function. A test clears it before the phase it wants to record.
std::vector<std::string> g_trace;
int g_steps = 0;

// The sign comes first, so a view list that is built and later destroyed leaves "+CViewList" and
// then "-CViewList".
void Trace(const char* manager, bool created, void*) { g_trace.push_back(std::string(created ? "+" : "-") + manager); }
void Step(void*) { ++g_steps; }

// The exact order in which the managers are built. The expected teardown is derived from this
// list, so a new manager has to be entered once, at its place in the order.
const std::vector<std::string> kCreated = {
    "+CBobLibraryRegistry", "+CPatternTextureList", "+CPaletteGraphics", "+CLandscapeGraphics",
    "+CHouseGraphics",      "+CPatternGraphics",    "+CSoundFXData",     "+CPatternTransitions",
    "+CParticleTypes",      "+CAnimationGraphics",  "+CHumanGraphics",   "+CGoodGraphics",
    "+CAnimalSounds",       "+CTribeLinkData",      "+CParticleEffects", "+CGraphicsDetailMode",
    "+CViewList",           "+CParticleSystem",     "+CAmbientSoundMap", "+CFrameObjectCounters",
    "+CMusicController",    "+CHumanSounds",        "+CWeatherMap"};

// The engine's subscription of an event: its priority, -1 when it has none.
int EnginePriority(int event)
{
    // Other parties subscribe to the same events, so an entry counts as the engine's only if its
    // user value is 0 and its callback is one of the five static handlers. The first match
    // decides.
    for (const auto& s : CLogicEventManager::GetInstance()->GetSubscribers(event))
        if (s.user == 0 && (s.callback == &CEngine2D::OnObjectEvent || s.callback == &CEngine2D::OnDisplayFlagsEvent ||
                            s.callback == &CEngine2D::OnDataEvent || s.callback == &CEngine2D::OnMapChangeEvent ||
                            s.callback == &CEngine2D::OnEffectEvent))
            return s.priority;
    return -1;
}

} // namespace

TEST(Engine2D, BuildsOnTheDemoRootInOrderWith21StepsAndTearsDownInReverse)
{
    TestSupport::CReportCapture reports;
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    g_trace.clear();
    g_steps = 0;
    // Both callbacks are set before the engine exists because its constructor is what they
    // observe. The progress callback goes right after the construction, but the trace stays until
    // the engine is destroyed.
    NJ7Logic::SetManagerTrace(&Trace, nullptr);
    Grundbau::GB_SetLoadingProgressCallback(&Step, nullptr);
    {
        CEngine2D engine;
        Grundbau::GB_SetLoadingProgressCallback(nullptr, nullptr);
        EXPECT_EQ(g_steps, CEngine2D::kProgressSteps);
        EXPECT_EQ(g_trace, kCreated);
        EXPECT_EQ(CEngine2D::GetInstance(), &engine);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings().front();
        // The engine writes its save-game group itself and serves the logic's lookups.
        EXPECT_EQ(NJ7Logic::CEngineSaveGroup::GetInstance(), nullptr);
        EXPECT_EQ(NJ7Logic::GetLandscapeGfxData(), CLandscapeGraphics::GetInstance());
        EXPECT_EQ(CGraphicsDetailMode::GetInstance()->GetMode(), 2);
        EXPECT_TRUE(CGraphicsDetailMode::GetInstance()->AllowsDisplaceEffects());
        // Drops the creation entries, so that the trace compared after the block holds the
        // destruction alone.
        g_trace.clear();
    }
    // Without this, managers built by later tests would go on writing into the trace.
    NJ7Logic::SetManagerTrace(nullptr, nullptr);
    // The creation list read backwards with the sign exchanged: the last entry "+CWeatherMap"
    // becomes the first one, "-CWeatherMap".
    std::vector<std::string> destroyed(kCreated.rbegin(), kCreated.rend());
    for (std::string& name : destroyed)
        name[0] = '-';
    EXPECT_EQ(g_trace, destroyed);
    EXPECT_EQ(CEngine2D::GetInstance(), nullptr);
    EXPECT_EQ(CPaletteGraphics::GetInstance(), nullptr);
    EXPECT_EQ(CBobLibraryRegistry::GetInstance(), nullptr);
    EXPECT_EQ(NJ7Logic::GetLandscapeGfxData(), nullptr);
    // A subscription that outlived the engine would show here with its priority instead of -1.
    for (int event = 1; event < NJ7Logic::LE_EventCount; ++event)
        EXPECT_EQ(EnginePriority(event), -1) << event;
    // The logic root outlives the engine and keeps a save-game group.
    EXPECT_NE(NJ7Logic::CEngineSaveGroup::GetInstance(), nullptr);
}

TEST_F(DemoEngineTest, SubscribesTheHubWithItsPriorities)
{
    using namespace NJ7Logic;
    // The numbers are spelled out rather than taken from the enumeration, so renumbering an event
    // shows up here. Events in none of the three lists, such as 30, are not checked.
    for (int event : {2,  3,  4,  5,  6,  7,  8,  9,  10, 14, 15, 16, 17, 18, 19, 20,
                      21, 22, 23, 24, 28, 29, 31, 32, 33, 34, 35, 36, 37, 38, 39})
        EXPECT_EQ(EnginePriority(event), 10) << event;
    for (int event : {13, 49, 50, 51})
        EXPECT_EQ(EnginePriority(event), 2) << event;
    // The engine must stay off these events; a subscription added to one of them fails here.
    for (int event : {1, 11, 12, 25, 26, 27, 40})
        EXPECT_EQ(EnginePriority(event), -1) << event;
}

TEST_F(DemoEngineTest, ABatchMarksOnlyWhatReachesTheBackground)
{
    using namespace NJ7Logic;
    m_game.CreateGame(20, 20, false, nullptr);
    CViewList* views = CViewList::GetInstance();
    ASSERT_NE(views, nullptr);
    struct SCase
    {
        // The value matters as well as the kind: a display landscape of 0 leaves the views alone,
        // while 1 marks them.
        int kind, value;
        bool marks;
    };
    const SCase cases[] = {{MC_LogicPattern, 1, false},
                           {MC_LogicLandscape, 5, false},
                           {MC_DisplayLandscape, 0, false},
                           {MC_DisplayLandscape, 1, true},
                           {MC_Road, 1, true},
                           {MC_Height, 3, true},
                           {MC_DisplayPattern, 2, true},
                           {MC_DisplayTransition, 2, true},
                           {MC_VertexColor, 7, true}};
    for (const SCase& c : cases)
    {
        // The dirty count grows through the whole loop, so each case measures only its own
        // difference.
        int before = views->GetDirtyCount();
        // The views are looked at only after End, when the whole batch has been announced.
        CMapChangeBatch::Begin();
        CMapChangeBatch::NotifyNodeChanged(c.kind, CMapPos(10, 12), c.value);
        CMapChangeBatch::End();
        EXPECT_EQ(views->GetDirtyCount() - before, c.marks ? 1 : 0) << c.kind;
        if (c.marks)
        {
            // The rectangle reaches two nodes to the left and up and one to the right and down.
            // Node (10, 12) therefore gives columns 8 to 11 and rows 10 to 13, which is 4 by 4
            // from (8, 10).
            EXPECT_EQ(views->GetLastDirty().x, 8);
            EXPECT_EQ(views->GetLastDirty().y, 10);
            EXPECT_EQ(views->GetLastDirty().width, 4);
            EXPECT_EQ(views->GetLastDirty().height, 4);
            EXPECT_EQ(views->GetLastPlayer(), -1);
        }
    }
    // At the map's corner the rectangle is clipped to the node grid.
    CMapChangeBatch::Begin();
    // Two changes in one batch give one rectangle around both. Unclipped it would run from (-2,
    // -2) to (4, 2); cut at 0 it keeps columns 0 to 4 and rows 0 to 2, hence 5 by 3.
    CMapChangeBatch::NotifyNodeChanged(MC_Height, CMapPos(0, 0), 1);
    CMapChangeBatch::NotifyNodeChanged(MC_Height, CMapPos(3, 1), 1);
    CMapChangeBatch::End();
    EXPECT_EQ(views->GetLastDirty().x, 0);
    EXPECT_EQ(views->GetLastDirty().y, 0);
    EXPECT_EQ(views->GetLastDirty().width, 5);
    EXPECT_EQ(views->GetLastDirty().height, 3);
}

TEST_F(DemoEngineTest, DisplayTablesFollowThePoolsAndTheWeatherTheMap)
{
    // The house table exists only while a game does, so it is null here and again after
    // DestroyGame. The weather map lives as long as the engine and merely shrinks to size 0.
    EXPECT_EQ(CHouseGfxTable::GetInstance(), nullptr);
    m_game.CreateGame(30, 20, false, nullptr);
    ASSERT_NE(CHouseGfxTable::GetInstance(), nullptr);
    EXPECT_EQ(CHouseGfxTable::GetInstance()->GetCapacity(), 400);
    // The weather grid is a fifth of the map each way: 30 by 20 gives 6 by 4.
    EXPECT_EQ(CWeatherMap::GetInstance()->GetWidth(), 6);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetHeight(), 4);
    // Event 17 sets the selected flag only where its mask bit is set.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HouseDisplayFlags, true, 3, 3, 0);
    EXPECT_EQ(CHouseGfxTable::GetInstance()->GetRecord(3)->selected, 1);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HouseDisplayFlags, true, 3, 0, 0);
    // Flags of 0 carry no mask bit, so the selection set before has to survive.
    EXPECT_EQ(CHouseGfxTable::GetInstance()->GetRecord(3)->selected, 1);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_House, true, 3, 1, 0);
    // The house event itself resets the record's selection, without a display flags event.
    EXPECT_EQ(CHouseGfxTable::GetInstance()->GetRecord(3)->selected, 0);
    m_game.DestroyGame();
    EXPECT_EQ(CHouseGfxTable::GetInstance(), nullptr);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetWidth(), 0);
}

TEST_F(DemoEngineTest, ServesTheLogicsHouseGraphicsLookups)
{
    // Starts at -1 so that the 0 expected below proves that the lookup wrote it.
    int size = -1;
    int first = NJ7Logic::FindHouseGfxForTribe(2, 13, &size);
    ASSERT_GE(first, 0);
    EXPECT_EQ(size, 0);
    const NJ7Logic::SGfxHouseLogic* logic = NJ7Logic::GetHouseGfxLogicTypes(first);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->tribeType, 2);
    EXPECT_EQ(logic->logicTypes[0], 13);
    EXPECT_EQ(logic->hitPoints[0], 1000);
    EXPECT_NE(logic->buildBlockArea, nullptr);
    EXPECT_NE(logic->walkBlockAreas[0], nullptr);
    EXPECT_EQ(logic->doorPoints[0], NJ7Logic::CMapPos(0, 1));
    // No second graphics record fits this tribe and type, so the search ends at once. Going on
    // from -1 also gives -1 rather than the first match: a search has to begin with
    // FindHouseGfxForTribe.
    EXPECT_EQ(NJ7Logic::FindNextHouseGfxForTribe(first, 2, 13, &size), -1);
    EXPECT_EQ(NJ7Logic::FindNextHouseGfxForTribe(-1, 2, 13, &size), -1);
    EXPECT_EQ(NJ7Logic::FindHouseGfxByName("woodcutter 2"), first);
    EXPECT_EQ(NJ7Logic::FindHouseGfxByName("no such house"), -1);
}

namespace
{
// Counts the places where the key occurs. To count lines, the key has to begin with the line break
// before them, and a match on the very first line is then not seen.
int CountLines(const std::string& text, const std::string& key)
{
    int count = 0;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        ++count;
    return count;
}
} // namespace

// The logic root and the engine root, and nothing else, load the demo map with its houses and
// save them back; a removed house leaves its tribe's ruins. The engine's services go with it.
TEST(Engine2D, TheRootsAloneLoadAndSaveTheDemoMapWithItsHouses)
{
    TestSupport::CReportCapture reports;
    EngineTest::CDemoRoot root;
    NJ7Logic::CGame game;
    {
        CEngine2D engine;
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
        EXPECT_EQ(NJ7Logic::CHouseList::GetInstance()->GetUsedCount(), 4);
        // From here on relative names such as "Copy" lead into the temporary folder, so the demo
        // map has to be loaded before this line.
        TestSupport::CTempDir dir;
        ASSERT_TRUE(NJ7Logic::SaveMap("Copy", false, false, 0, 0, false));
        const std::string objects = TestSupport::ReadNativeFile(dir.Native("Copy/staticobjects.inc"));
        EXPECT_EQ(CountLines(objects, "\r\nsethouse "), 4) << objects;
        // The players of a map come from the exporter's player.inc, which a save leaves empty.
        TestSupport::WriteNativeFile(
            dir.Native("Copy/player.inc"),
            TestSupport::ReadNativeFile(std::string(DEMO_ROOT_DIR) + "/Maps/Demo01/player.inc"));
        // The folder was saved as "Copy" and is asked for as "copy": the load must not depend on
        // the case.
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("copy", false, false));
        EXPECT_EQ(NJ7Logic::CHouseList::GetInstance()->GetUsedCount(), 4);

        // The houses are of tribe 1: their ruins are the tribe's flowers and grass.
        const int flowers = LookupLandscapeGfx("flowers"), grass = LookupLandscapeGfx("grass tuft");
        ASSERT_GE(flowers, 0);
        ASSERT_GE(grass, 0);
        NJ7Logic::CHouseList& houses = *NJ7Logic::CHouseList::GetInstance();
        // Used records need not start at slot 0, so the first one is searched for; the assertion
        // after the loop keeps the index in range.
        int house = 0;
        while (house < houses.GetCapacity() && !houses.GetRecord(house)->used)
            ++house;
        ASSERT_LT(house, houses.GetCapacity());
        // Position and footprint are read while the record is still in use, because the nodes are
        // walked only after the house is gone.
        const NJ7Logic::CMapPos at = houses.GetRecord(house)->position;
        const NJ7Logic::CMapArea* footprint = houses.GetRecord(house)->GetFootprintArea();
        ASSERT_NE(footprint, nullptr);
        houses.RemoveHouse(house);
        EXPECT_EQ(NJ7Logic::CHouseList::GetInstance()->GetUsedCount(), 3);
        int ruins = 0;
        footprint->ForEachNode(at,
                               [&](const NJ7Logic::CMapPos& node)
                               {
                                   const int gfx = NJ7Logic::GetNodeLandscapeGfx(node);
                                   ruins += gfx == flowers || gfx == grass;
                                   return true;
                               });
        // One node with a ruin is enough, so the test does not depend on how many nodes of the
        // footprint receive one.
        EXPECT_GT(ruins, 0);
    }
    // The logic root is still alive here, but with the engine gone its lookups answer null and a
    // count of 0.
    EXPECT_EQ(NJ7Logic::GetHouseGfxData(), nullptr);
    EXPECT_EQ(NJ7Logic::GetLandscapeGfxByName(), nullptr);
    EXPECT_EQ(NJ7Logic::GetHouseGfxCount(), 0);
}

// A view asked for a shade between a new game and the next frame reads the new game's grid, and
// none once the game is gone.
TEST_F(DemoEngineTest, ViewsFollowTheGridOfANewGameAtOnce)
{
    Grundbau::CBitmap target(200, 120, Grundbau::GB_PIXEL_32);
    CMapView view(&target, true, nullptr);
    view.SetDisplayFlags(kViewExploredOnly, false);
    m_game.CreateGame(20, 16, false, nullptr);
    // This frame lets the view meet the first game's grid. No frame is drawn after the second game
    // is created, so a grid remembered from here would give wrong shades below.
    view.DrawFrame();
    m_game.CreateGame(40, 30, false, nullptr);
    CEngineMap* grid = CEngineMap::GetInstance();
    ASSERT_NE(grid, nullptr);
    // Brightness values to tell the grids apart; (35, 25) is beyond the first map.
    grid->GetCellXY(3, 4)->brightness = 77;
    grid->GetCellXY(35, 25)->brightness = 99;
    EXPECT_EQ(view.GetCellShade(3, 4), 77);
    EXPECT_EQ(view.GetCellShade(35, 25), 99);
    m_game.DestroyGame();
    // The same cell answered 77 a moment ago; without a grid the shade is 0.
    EXPECT_EQ(view.GetCellShade(3, 4), 0);
}
