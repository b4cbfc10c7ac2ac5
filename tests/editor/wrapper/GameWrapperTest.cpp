#include "editor/wrapper/GameWrapper.h"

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
    CDemoFolder() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(DEMO_ROOT_DIR); }
    ~CDemoFolder() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

NJ7Editor::SWrapperStart ScratchStart()
{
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
        CGameWrapperManager wrapper(ScratchStart());
        EXPECT_EQ(CGameWrapperManager::GetInstance(), &wrapper);
        EXPECT_TRUE(wrapper.AreRootsCreated());
        EXPECT_TRUE(wrapper.GameMap_IsPresent());
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, 20);
        wrapper.GameMap_Create(120, 130);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 20);
        wrapper.GameMap_Create(120, 140);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellWidth, 60);
        EXPECT_EQ(NJ7Logic::g_MapGridSizes.cellHeight, 70);
    }
    EXPECT_EQ(CGameWrapperManager::GetInstance(), nullptr);
    EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings().front();
}
