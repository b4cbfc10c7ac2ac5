/*
 * Runs the real game wrapper, and once the whole editor, on the demo root and checks start-up,
 * work folders, map size and the mini map's changed area. Each test makes a CDemoFolder before its
 * wrapper, so the wrapper is built and destroyed while the demo root is the current folder. The
 * wrapper is reached through one static instance, and the grid sizes and the dirty rectangle are
 * globals, so a test must let its wrapper go before the next one starts. Where reports are
 * captured, the capture is made first and so also sees what the wrapper's destruction reports.
 */
#include "editor/wrapper/GameWrapper.h"
#include "editor/Editor.h"

#include "base/raster/Bitmap.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapPos.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using NJ7Editor::CGameWrapperManager;

namespace
{

// The demo root as the current folder while it lives, with the wrapper's work folder in this
// process's scratch folder.
class CDemoFolder
{
public:
    // The old folder is stored in the initialiser, before the body changes it; the destructor
    // depends on that order.
    CDemoFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(DEMO_ROOT_DIR); }
    ~CDemoFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

NJ7Editor::SWrapperStart ScratchStart()
{
    // Only the work folder is set; the other fields keep their defaults, so callers hold a
    // CDemoFolder first.
    NJ7Editor::SWrapperStart start;
    start.workFolder = TestSupport::ScratchFile("tempedit");
    return start;
}

} // namespace

TEST(GameWrapper, StartsOnTheDemoRootWithADefaultGameOf20By20Cells)
{
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    {
        // The inner block ends the wrapper's life early, so that the cleared instance and any
        // warning from its destruction can be checked below.
        CGameWrapperManager wrapper(ScratchStart());
        EXPECT_EQ(CGameWrapperManager::GetInstance(), &wrapper);
        EXPECT_TRUE(wrapper.AreRootsCreated());
        EXPECT_TRUE(wrapper.GameMap_IsPresent());
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, 20);
        // A size of 120 by 130 leaves the 20 by 20 map in place without a warning, while 120 by
        // 140 gives 60 by 70 cells, half the numbers passed.
        wrapper.GameMap_Create(120, 130);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
        wrapper.GameMap_Create(120, 140);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 60);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, 70);
    }
    EXPECT_EQ(CGameWrapperManager::GetInstance(), nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings().front();
}

TEST(GameWrapper, ClearingTheWorkFolderNeverFollowsALinkOutOfIt)
{
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    const std::filesystem::path outside = TestSupport::ScratchFile("outside");
    std::filesystem::create_directories(outside);
    TestSupport::WriteNativeFile((outside / "keep.txt").string(), "kept");
    {
        CGameWrapperManager wrapper(ScratchStart());
        const std::filesystem::path work = wrapper.GetWorkFolder();
        std::filesystem::create_directories(work / "undosave");
        // Two cases: a link inside a work subfolder, and below it a link standing in the place of
        // a subfolder itself.
        std::filesystem::create_symlink(outside, work / "undosave" / "link");
        std::filesystem::create_symlink(outside, work / "exportmap");
        TestSupport::WriteNativeFile((work / "undosave" / "a.sav").string(), "x");
        wrapper.ClearWorkFolders();
        // symlink_status looks at the entry itself, so even a dangling link left at this path
        // would count as existing.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(work)));
        EXPECT_TRUE(TestSupport::NativeExists((outside / "keep.txt").string()));
        // At exit there is nothing left to clear: nothing fails.
    }
    EXPECT_TRUE(TestSupport::NativeExists((outside / "keep.txt").string()));
    EXPECT_TRUE(reports.Warnings().empty());
}

TEST(GameWrapper, AGameRootThatCannotBeWrittenPutsTheWorkFolderIntoTheCacheWithOneMessage)
{
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    NJ7Editor::SWrapperStart start;
    // Files cannot be created in this procfs folder, even by root, so the fallback does not depend
    // on the user's rights.
    start.startFolder = "/proc/self";
    start.cacheFolder = TestSupport::ScratchFile("cache");
    CGameWrapperManager wrapper(start);
    EXPECT_TRUE(wrapper.IsWorkFolderInCache());
    EXPECT_EQ(wrapper.GetWorkFolder(), (std::filesystem::path(start.cacheFolder) / "tempedit").string());
    // ASSERT stops the test here, as the next line indexes the first report.
    ASSERT_EQ(reports.Warnings().size(), 1u);
    EXPECT_NE(reports.Warnings()[0].find("cannot be written"), std::string::npos);
    // Snapshots land there.
    wrapper.TakeUndoSnapshot();
    EXPECT_TRUE(TestSupport::NativeExists(wrapper.GetWorkFolder() + "/undosave/sys_edit_undo_00.sav"));
}

// Start-up and shut-down through the composition root, without a view ever drawn.
TEST(GameWrapper, TheEditorStartsAndEndsWithoutAView)
{
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    {
        std::unique_ptr<NJ7Editor::CJ7EditTool> tool = NJ7Editor::StartEditor(nullptr, nullptr, ScratchStart());
        EXPECT_EQ(NJ7Editor::CJ7EditTool::GetInstance(), tool.get());
        EXPECT_TRUE(tool->IsMapPresent());
        EXPECT_EQ(tool->CountHumans(), 0);
        tool->RenderMap();
        // With no view and no surface these calls only have to return and leave no warning.
        tool->LeftAction(10, 10);
        tool->RightAction(10, 10);
    }
    // Releasing the tool must end the wrapper as well, as nothing else here does so.
    EXPECT_EQ(NJ7Editor::CJ7EditTool::GetInstance(), nullptr);
    EXPECT_EQ(CGameWrapperManager::GetInstance(), nullptr);
    EXPECT_TRUE(reports.Warnings().empty());
}

TEST(GameWrapper, TheGeneralMapsDirtyAreaGrowsByFourNodesInsideTheGrid)
{
    CDemoFolder folder;
    CGameWrapperManager wrapper(ScratchStart());
    using NJ7Editor::g_MiniMapDirtyRect;
    // A begin and end with no change between them leaves the rectangle empty, with its minimum
    // still at 32000.
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChangeBegin, 0, 0, 0, 0);
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChangeEnd, 0, 0, 0, 0);
    EXPECT_EQ(g_MiniMapDirtyRect.minX, 32000);
    // Node (0, 0) would grow to -4..4, which the grid cuts to 0..4.
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChanged, 0, 1, NJ7Logic::CMapPos(0, 0).GetPacked(), 0);
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChangeEnd, 0, 0, 0, 0);
    EXPECT_EQ(g_MiniMapDirtyRect.minX, 0);
    EXPECT_EQ(g_MiniMapDirtyRect.minY, 0);
    EXPECT_EQ(g_MiniMapDirtyRect.maxX, 4);
    EXPECT_EQ(g_MiniMapDirtyRect.maxY, 4);
    // The begin drops the previous area; otherwise minX would stay 0. From node (38, 20), x runs
    // from 34 to 42, cut to the last node 39, and y ends at 24.
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChangeBegin, 0, 0, 0, 0);
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChanged, 0, 1, NJ7Logic::CMapPos(38, 20).GetPacked(), 0);
    CGameWrapperManager::OnMapChangeForMiniMap(NJ7Logic::LE_MapChangeEnd, 0, 0, 0, 0);
    EXPECT_EQ(g_MiniMapDirtyRect.minX, 34);
    EXPECT_EQ(g_MiniMapDirtyRect.maxX, 39);
    EXPECT_EQ(g_MiniMapDirtyRect.maxY, 24);
}

TEST(GameWrapper, TheMapsPixelSizeNeedsNoMapView)
{
    TestSupport::CReportCapture reports;
    CDemoFolder folder;
    CGameWrapperManager wrapper(ScratchStart());
    wrapper.GameMap_Create(120, 140);
    ASSERT_EQ(wrapper.GetMapView(), nullptr);
    // The size comes from the grid at 34 pixels a node across and 19 down: 120 nodes make 4080
    // pixels.
    EXPECT_EQ(wrapper.GetMapPixelWidth(), int(NJ7Logic::g_MapGridSizes.nodeWidth) * 34);
    EXPECT_EQ(wrapper.GetMapPixelHeight(), int(NJ7Logic::g_MapGridSizes.nodeHeight) * 19);
    EXPECT_GT(wrapper.GetMapPixelWidth(), 640);
    Grundbau::CBitmap surface(640, 400, Grundbau::GB_PIXEL_32);
    wrapper.CreateMapView(&surface);
    // The 640 pixel wide surface must not change the result, which stays the map's own width.
    EXPECT_EQ(wrapper.GetMapPixelWidth(), int(NJ7Logic::g_MapGridSizes.nodeWidth) * 34);
    wrapper.DestroyMapView();
    wrapper.GameMap_Destroy();
    // Without a map both sizes are 0.
    EXPECT_EQ(wrapper.GetMapPixelWidth(), 0);
    EXPECT_EQ(wrapper.GetMapPixelHeight(), 0);
}
