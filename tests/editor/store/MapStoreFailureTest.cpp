// Stores that fail part of the way: the pack that was there stays, the world comes back as it
// was before the store (with the houses and guides the store takes off the map in between), no
// work folder or temporary file stays behind, and the failure is reported.
#include "FileSizeLimit.h"
#include "StoreFixture.h"

#include "editor/pack/PackArchive.h"
#include "editor/store/MapStore.h"
#include "logic/humans/HumanCreature.h"
#include "logic/missions/MissionData.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/SaveGame.h"

#include <filesystem>
#include <set>

using namespace NJ7Editor;
using namespace StoreTest;
namespace fs = std::filesystem;

namespace
{

// Every file below the folder, links not followed.
std::set<std::string> Tree(const std::string& root)
{
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        if (it->is_symlink())
        {
            it.disable_recursion_pending();
            continue;
        }
        files.insert(fs::relative(it->path(), root).string());
    }
    return files;
}

using TestSupport::CFileSizeLimit;

class MapStoreFailureTest : public StoreFixture
{
};

} // namespace

TEST_F(MapStoreFailureTest, AnExportIntoAFolderThatCannotBeMadeLeavesTheWorldAsItWas)
{
    // "usermaps" is a file: the pack cannot be written, after the work folder is complete.
    TestSupport::WriteNativeFile(m_root.Dir().Native("usermaps"), "not a folder");
    fs::create_directories(m_root.Dir().Native("tempedit")); // the editor's own, for undo as well
    const SWorldSummary before = Summary();
    const std::set<std::string> files = Tree(m_root.Dir().Path());
    EXPECT_FALSE(StoreMap(CMapMetaDescription(), SStoreRequest()));
    EXPECT_TRUE(Summary() == before);
    EXPECT_FALSE(HouseList().empty());
    EXPECT_EQ(Tree(m_root.Dir().Path()), files) << "no work folder, guard or temporary file stays";
    ASSERT_FALSE(m_reports.Warnings().empty());
    EXPECT_NE(m_reports.Warnings().back().find("could not be written"), std::string::npos);
}

TEST_F(MapStoreFailureTest, ASaveBeyondTheFileSizeLimitKeepsTheOldPackAndTheWorld)
{
    fs::create_directories(m_root.Dir().Native("UserMaps"));
    SStoreRequest save;
    save.documentPath = "UserMaps\\Map.j7e";
    ASSERT_TRUE(StoreMap(CMapMetaDescription(), save));
    const std::string oldPack = TestSupport::ReadNativeFile(m_root.Dir().Native("UserMaps/Map.j7m"));
    ASSERT_FALSE(oldPack.empty());
    ASSERT_TRUE(NJ7Logic::WriteSaveFile("guard-size.sav", "size", 0));
    const size_t guard = TestSupport::ReadNativeFile(m_root.Dir().Native("guard-size.sav")).size();
    fs::remove(m_root.Dir().Native("guard-size.sav"));

    // Houses the old pack does not hold, so that the new pack would differ from it.
    MakePlayer(1, 2);
    ASSERT_GE(PlaceHouse(1, "headquarters 1", 12, 12, 1000), 0);
    const SWorldSummary before = Summary();
    const std::set<std::string> files = Tree(m_root.Dir().Path());
    // Between the guard file and the pack where it can, else below both: the store fails at
    // its first write either way, or at the pack.
    const size_t limit = oldPack.size() > guard ? guard + (oldPack.size() - guard) / 2 : oldPack.size() / 2;
    {
        CFileSizeLimit fileSizeLimit(limit);
        EXPECT_FALSE(StoreMap(CMapMetaDescription(), save));
    }
    EXPECT_TRUE(TestSupport::ReadNativeFile(m_root.Dir().Native("UserMaps/Map.j7m")) == oldPack);
    EXPECT_TRUE(Summary() == before);
    EXPECT_EQ(Tree(m_root.Dir().Path()), files);
    EXPECT_FALSE(m_reports.Warnings().empty());
    // Without the limit the same store succeeds.
    EXPECT_TRUE(StoreMap(CMapMetaDescription(), save));
    EXPECT_FALSE(TestSupport::ReadNativeFile(m_root.Dir().Native("UserMaps/Map.j7m")) == oldPack);
}

TEST_F(MapStoreFailureTest, WithoutAMapNothingIsStored)
{
    m_game->DestroyGame();
    EXPECT_FALSE(IsMapPresent());
    EXPECT_FALSE(StoreMap(CMapMetaDescription(), SStoreRequest()));
    EXPECT_FALSE(fs::exists(m_root.Dir().Native("usermaps")));
}

TEST(PackWriter, TheWorkFolderIsWalkedWithoutFollowingLinks)
{
    TestSupport::CTempDir dir;
    fs::create_directories(dir.Native("work/text"));
    TestSupport::WriteNativeFile(dir.Native("work/map.dat"), "map");
    TestSupport::WriteNativeFile(dir.Native("secret.txt"), "outside");
    fs::create_symlink(dir.Native("secret.txt"), dir.Native("work/link.txt"));
    fs::create_directory_symlink(dir.Path(), dir.Native("work/text/up"));
    ASSERT_TRUE(PackArchive("work", "*.*", true, "out.j7m", kMapPackRootName));
    const std::string pack = TestSupport::ReadNativeFile(dir.Native("out.j7m"));
    EXPECT_NE(pack.find("currentusermap\\map.dat"), std::string::npos);
    EXPECT_EQ(pack.find("link.txt"), std::string::npos);
    EXPECT_EQ(pack.find("outside"), std::string::npos);
    EXPECT_EQ(pack.find("\\up\\"), std::string::npos);
}
