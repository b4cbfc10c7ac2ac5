// The game world wrapper's terrain and object operations reach the editing operations: on the
// wrapper's own game, houses get their numbers, the player-wide edits are one batch each, and
// the generator the wrapper makes becomes the texture painting's.
#include "editor/document/MapMetaDescription.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/operations/EngineEditorGraphics.h"
#include "editor/operations/ObjectPlacement.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/wrapper/GameWrapper.h"

#include "TestSupport.h"
#include "creatures/CreatureRegistration.h"
#include "engine/EngineRegistration.h"
#include "engine/access/EngineAccess.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

// Holds the process's working folder at the demo root while the object lives. The old path is
// saved in the initializer list, before the constructor body changes it, and the destructor puts
// it back even when a failed ASSERT leaves the test early.
class CDemoFolder
{
public:
    CDemoFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(DEMO_ROOT_DIR); }
    ~CDemoFolder() { std::filesystem::current_path(m_previous); }
    // A copy would restore the folder a second time, possibly while the test still needs the demo
    // root.
    CDemoFolder(const CDemoFolder&) = delete;
    CDemoFolder& operator=(const CDemoFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The event handler is a plain function that is handed only integers, so its count lives in a
// global that the test zeroes before each edit it measures.
int g_batchEnds = 0;

bool CountBatchEnd(int, int, int, int, int)
{
    ++g_batchEnds;
    return true;
}

} // namespace

TEST(WrapperForwards, ObjectsAndPlayerWideEditsThroughTheWrapper)
{
    // Locals are destroyed in reverse order, so the wrapper goes first, while the demo folder is
    // still current and the report capture still exists.
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    CEngineEditorGraphics names;
    NJ7Creatures::RegisterCreatureServices();
    NJ7Engine::RegisterEngineServices();
    SWrapperStart start;
    start.workFolder = TestSupport::ScratchFile("tempedit");
    CGameWrapperManager wrapper(start);
    wrapper.GameMap_Create(120, 120);
    // A map created with 120 a side has 60 cells a side; the fill loops below count on that.
    ASSERT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 60);
    const int meadow = NJ7Engine::FindPatternGfxByName("meadow");
    wrapper.BeginEdit();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            // A cell has two triangles, chosen by the flag, and each takes its own pattern.
            NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), true, meadow);
            NJ7Engine::SetCellPatternInBatch(CMapPos(x, y), false, meadow);
        }
    wrapper.EndEdit();
    CMapMetaDescription description;
    for (int p = 0; p < 2; ++p)
    {
        // Both players start with tribe 1, so the later change to 2 shows in the house.
        description.players[p].controlType = 1;
        description.players[p].tribe = 1;
    }
    wrapper.SetupPlayers(description);
    EXPECT_EQ(wrapper.GetTextureSlotPattern(25), NJ7Engine::FindPatternGfxByName("overlay road"));

    // Restarts the numbering so that the house placed next gets the first number, 1000.
    SetNextHouseNumber(kFirstHouseNumber);
    wrapper.BeginEdit();
    wrapper.PlaceHouse(CMapPos(40, 40), 1, 0, 0, true);
    wrapper.PlaceHuman(CMapPos(40, 60), 1, 1, 8, 0);
    EXPECT_TRUE(wrapper.SetStockade(CMapPos(70, 70), 1, true));
    wrapper.EndEdit();
    const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(NJ7Logic::GetHouseIndexAt(CMapPos(40, 40)));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->missionHouseId, 1000);

    // Subscribed only after the placing batch has closed, so that its end is not counted.
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, CountBatchEnd, 0, 0);
    g_batchEnds = 0;
    wrapper.ChangePlayerTribe(1, 2);
    EXPECT_EQ(g_batchEnds, 1);
    // Looked up again because the pointer from before need not outlive the tribe change; the house
    // number has to survive it.
    house = NJ7Logic::GetHouseChecked(NJ7Logic::GetHouseIndexAt(CMapPos(40, 40)));
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->tribe, 2);
    EXPECT_EQ(house->missionHouseId, 1000);
    // Zeroed again, so the expected 1 counts the removal alone and not the tribe change.
    g_batchEnds = 0;
    wrapper.RemovePlayerObjects(1);
    EXPECT_EQ(g_batchEnds, 1);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_MapChangeEnd, CountBatchEnd, 0);
    // A negative index means that nothing was found at the position.
    EXPECT_LT(NJ7Logic::GetHouseIndexAt(CMapPos(40, 40)), 0);
    EXPECT_LT(NJ7Logic::GetFirstMoveableAt(CMapPos(40, 60)), 0);
    EXPECT_NE(NJ7Logic::CLogicMap::GetNode(CMapPos(70, 70)).kind, NJ7Logic::NK_Landscape);

    // The generator the wrapper makes serves the texture painting until it is deleted.
    CPatternPriorityTable priorities;
    CTemplateMapGenerator* generator = CreateTemplateMapGenerator(&priorities, nullptr);
    EXPECT_EQ(GetTerrainEditContext().generator, generator);
    EXPECT_NE(GetTerrainEditContext().random, nullptr);
    EXPECT_EQ(GetGeneratorTemplate(*generator), nullptr);
    DeleteTemplateMapGenerator(generator);
    // Deleting must also clear the context's pointer, or later painting would reach a destroyed
    // generator.
    EXPECT_EQ(GetTerrainEditContext().generator, nullptr);
    // Painting without a generator or usable stamp changes nothing and ends.
    wrapper.BeginEdit();
    wrapper.PaintTexture(CMapPos(60, 60), 5, 3, true);
    wrapper.EndEdit();
}
