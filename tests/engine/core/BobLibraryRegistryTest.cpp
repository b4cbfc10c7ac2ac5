#include "DataFiles.h"

#include "engine/core/BobLibraryRegistry.h"

using namespace NJ7Engine;
using EngineTest::DataFileTest;

// A sprite library path that names a folder or a file of another kind gives no library and a
// report naming it; a path of no file gives none without a report.
TEST_F(DataFileTest, SpriteLibraryPathsOfNoLibraryGiveNone)
{
    std::filesystem::create_directories("data/bobs/folder.bmd");
    EngineTest::WriteDataFile("data\\bobs\\text.bmd", "not a sprite library at all");
    CBobLibraryRegistry registry;
    m_reports.Clear();
    EXPECT_EQ(registry.FindOrLoad("data\\bobs\\none.bmd"), nullptr);
    EXPECT_TRUE(m_reports.Warnings().empty());
    for (const char* path : {"data\\bobs\\folder.bmd", "data\\bobs\\text.bmd"})
    {
        m_reports.Clear();
        EXPECT_EQ(registry.FindOrLoad(path), nullptr) << path;
        ASSERT_EQ(m_reports.Warnings().size(), 1u) << path;
        EXPECT_NE(m_reports.Warnings()[0].find(std::string(path).substr(11)), std::string::npos) << path;
    }
    EXPECT_EQ(registry.GetCount(), 0);
}
