// The file finder: disk entries first, then archive members; patterns.
#include "base/files/FileFinder.h"
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using FileFinderTest = BaseTest::FileLayerTest;

// Collects the names in the order the finder gives them. Start already stands on the first match,
// so the name is read before Next is called. Names carry the folder as it was asked for.
std::vector<std::string> List(const char* folder, const char* extension, bool foldersOnly)
{
    std::vector<std::string> names;
    CFileFinder finder;
    for (bool found = finder.Start(folder, extension, foldersOnly); found; found = finder.Next())
        names.emplace_back(finder.GetName());
    return names;
}

} // namespace

TEST(FilePatternTest, Matches)
{
    // "*.*" also takes names without a dot.
    EXPECT_TRUE(GB_File_MatchPattern("*.*", "noext"));
    EXPECT_TRUE(GB_File_MatchPattern("*.SAV", "game.sav"));
    EXPECT_FALSE(GB_File_MatchPattern("*.sav", "game.save"));
    // '?' takes 'B', the first star "def" and the second 'X'.
    EXPECT_TRUE(GB_File_MatchPattern("a?c*.t*t", "ABCdef.tXt"));
    EXPECT_FALSE(GB_File_MatchPattern("a?c", "ac"));
    // Taking the earliest 'a' for each star leaves one character over, so the matcher has to go
    // back and let a star take more.
    EXPECT_TRUE(GB_File_MatchPattern("*a*a*a", "aaaa"));
}

TEST_F(FileFinderTest, DiskFirstThenArchiveMembers)
{
    WriteNativeFile("Pack/Saves/Packed1.SAV", "1");
    WriteNativeFile("Pack/Saves/packed2.sav", "2");
    WriteNativeFile("Pack/Saves/note.txt", "n");
    WriteNativeFile("Pack/Saves/Deep/d.sav", "d");
    // The members are stored under "Saves", so they fall into the same folder as the disk files
    // written next.
    ASSERT_TRUE(GB_LibArchive_Pack("pack\\saves", "*.*", true, "saves.lib", "Saves"));
    WriteNativeFile("Saves/b.sav", "b");
    WriteNativeFile("Saves/A.SAV", "a");
    WriteNativeFile("Saves/c.sav", "c");
    WriteNativeFile("Saves/c.txt", "c");
    MakeNativeDirs("Saves/Sub");
    MakeNativeDirs("Saves/.hidden");
    CLibArchive archive("saves.lib");
    ASSERT_GE(GB_File_RegisterArchive(&archive), 0);

    // Disk names keep their case and are sorted without regard to it; member names come out in
    // lower case.
    const std::vector<std::string> expected = {"saves\\A.SAV", "saves\\b.sav", "saves\\c.sav", "saves\\packed1.sav",
                                               "saves\\packed2.sav"};
    EXPECT_EQ(List("saves", "sav", false), expected);
    EXPECT_EQ(List("saves\\", ".sav", false), expected);
    EXPECT_EQ(CFileFinder::CountMatchingFiles("saves", "SAV", false), 5);
    // Four files on disk and three members directly in the folder; Deep/d.sav is not counted, as
    // the search does not descend.
    EXPECT_EQ(List("saves", ".*", false).size(), 4u + 3u);
    // On disk Saves has no such folder, so this listing comes from the archive alone.
    EXPECT_EQ(List("saves\\deep", "sav", false), std::vector<std::string>{"saves\\deep\\d.sav"});
    // Folders: "." and ".." and dot folders are never listed; archive folder entries follow.
    EXPECT_EQ(List("saves", nullptr, true), (std::vector<std::string>{"saves\\Sub\\", "saves\\deep\\"}));
    // A folder only in the archive.
    EXPECT_EQ(List("nowhere", "sav", false), std::vector<std::string>{});

    CFileFinder finder;
    EXPECT_TRUE(finder.Start("saves", "txt", false));
    // note.txt in the archive would be the next match; closing ends the search before it.
    finder.Close();
    EXPECT_FALSE(finder.Next());
}
