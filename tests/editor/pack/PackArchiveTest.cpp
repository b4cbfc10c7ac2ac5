// The pack writer: a tree packed and read back member by member, the stored names and folder
// records, the file table's grouping, and the trees it refuses.
#include "editor/pack/PackArchive.h"

#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

using namespace NJ7Editor;
using namespace TestSupport;
using Grundbau::CLibArchive;

namespace
{

class PackArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_NativePath_ClearCache();
    }
    void TearDown() override { Grundbau::GB_File_ClearTables(); }

    // The bytes of every member, read through the archive's own offsets.
    std::map<std::string, std::string> Members(const char* path)
    {
        CLibArchive archive(path, false);
        EXPECT_TRUE(archive.IsOpen()) << archive.Reason();
        const std::string bytes = ReadNativeFile(dir.Native(path));
        std::map<std::string, std::string> members;
        for (uint32_t i = 0; i < archive.GetFileCount(); ++i)
        {
            const auto& e = archive.GetFileEntry(static_cast<int>(i));
            EXPECT_LE(uint64_t(e.offset) + e.size, bytes.size());
            members[e.name] = bytes.substr(e.offset, e.size);
        }
        return members;
    }

    CTempDir dir;
};

} // namespace

TEST_F(PackArchiveTest, TreeReadsBackEqualMemberByMember)
{
    const std::map<std::string, std::string> tree = {
        {"Map.CIF", "compiled"},
        {"map.dat", std::string(70000, '\x7f')},
        {"empty.txt", ""},
        {".notes", "kept like any file"},
        {"Text/Eng/Strings.cif", "english"},
        {"Text/Eng/Briefing.TXT", "brief"},
        {"Text/Ger/strings.cif", "deutsch"},
    };
    for (const auto& [name, bytes] : tree)
        WriteNativeFile(dir.Native("Work/" + name), bytes);
    WriteNativeFile(dir.Native("Work/.svn/entries"), "skipped");
    MakeNativeDirs(dir.Native("Work/NoFiles/Deeper"));

    ASSERT_TRUE(PackArchive("work", "*.*", true, "pack.j7m", kMapPackRootName));
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : tree)
    {
        std::string stored = std::string(kMapPackRootName) + "\\" + name;
        for (char& c : stored)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        expected[stored] = bytes;
    }
    EXPECT_EQ(Members("pack.j7m"), expected);

    CLibArchive archive("pack.j7m");
    // Folders in the order the entries first show them; a folder without files has none.
    const std::vector<std::pair<std::string, uint32_t>> folders = {{"\\", 0},
                                                                   {"currentusermap\\", 1},
                                                                   {"currentusermap\\text\\", 2},
                                                                   {"currentusermap\\text\\eng\\", 3},
                                                                   {"currentusermap\\text\\ger\\", 3}};
    ASSERT_EQ(archive.GetFolderCount(), static_cast<int>(folders.size()));
    for (size_t i = 0; i < folders.size(); ++i)
    {
        EXPECT_EQ(archive.GetFolderEntry(static_cast<int>(i)).name, folders[i].first);
        EXPECT_EQ(archive.GetFolderEntry(static_cast<int>(i)).depth, folders[i].second);
    }
    // The empty file has the offset of the file collected after it.
    EXPECT_EQ(archive.GetFileSize("currentusermap\\empty.txt"), 0u);
    EXPECT_EQ(archive.GetFileOffset("currentusermap\\empty.txt"), archive.GetFileOffset("currentusermap\\map.cif"));

    // Through the file layer, in any case.
    ASSERT_GE(Grundbau::GB_File_RegisterArchive(&archive), 0);
    Grundbau::CFile member("CurrentUserMap\\Text\\Eng\\briefing.txt", true);
    EXPECT_EQ(member.Size(), 5u);
    Grundbau::GB_File_UnregisterArchive(&archive);
}

TEST_F(PackArchiveTest, EqualChecksumsStandTogetherInCollectionOrder)
{
    // "ab" and "ba" sum to the same checksum; "c" lies between them in the collection order.
    WriteNativeFile(dir.Native("W/ab"), "1");
    WriteNativeFile(dir.Native("W/b"), "2");
    WriteNativeFile(dir.Native("W/ba"), "3");
    ASSERT_TRUE(PackArchive("w", "*.*", false, "p.lib", "r"));
    CLibArchive archive("p.lib");
    ASSERT_EQ(archive.GetFileCount(), 3u);
    int ab = archive.FindFile("r\\ab"), ba = archive.FindFile("r\\ba");
    EXPECT_EQ(ba, ab + 1);
    for (uint32_t i = 1; i < archive.GetFileCount(); ++i)
        EXPECT_LE(archive.GetFileEntry(int(i) - 1).checksum, archive.GetFileEntry(int(i)).checksum);
    // The data keeps the collection order: ab, b, ba.
    EXPECT_LT(archive.GetFileOffset("r\\ab"), archive.GetFileOffset("r\\b"));
    EXPECT_LT(archive.GetFileOffset("r\\b"), archive.GetFileOffset("r\\ba"));
    EXPECT_FALSE(PackArchive("nothing", "*.*", true, "p.lib", "r"));
}

TEST_F(PackArchiveTest, TreesThatCannotBeStoredAreRefusedAndTheOldPackStays)
{
    WriteNativeFile(dir.Native("old.j7m"), "old pack");
    CReportCapture reports;

    // Two names equal once lower-cased.
    WriteNativeFile(dir.Native("Clash/Sub/Map.txt"), "a");
    WriteNativeFile(dir.Native("Clash/Sub/map.TXT"), "b");
    EXPECT_FALSE(PackArchive("clash", "*.*", true, "old.j7m", kMapPackRootName));
    EXPECT_EQ(ReadNativeFile(dir.Native("old.j7m")), "old pack");
    ASSERT_FALSE(reports.Warnings().empty());
    EXPECT_NE(reports.Warnings().back().find("same name"), std::string::npos);

    // A member beyond the format's 32-bit sizes (a sparse file, nothing is written to disk).
    reports.Clear();
    WriteNativeFile(dir.Native("Big/small.txt"), "s");
    WriteNativeFile(dir.Native("Big/huge.bin"), "");
    std::filesystem::resize_file(dir.Native("Big/huge.bin"), (uint64_t(1) << 32) + 1);
    EXPECT_FALSE(PackArchive("big", "*.*", true, "old.j7m", kMapPackRootName));
    EXPECT_EQ(ReadNativeFile(dir.Native("old.j7m")), "old pack");
    EXPECT_FALSE(reports.Warnings().empty());

    // A stored name the format cannot hold.
    reports.Clear();
    WriteNativeFile(dir.Native("Long/" + std::string(200, 'n')), "x");
    EXPECT_FALSE(PackArchive("long", "*.*", true, "old.j7m", std::string(70, 'r').c_str()));
    EXPECT_EQ(ReadNativeFile(dir.Native("old.j7m")), "old pack");
    EXPECT_FALSE(reports.Warnings().empty());
}

TEST_F(PackArchiveTest, SymbolicLinksAreNotFollowed)
{
    WriteNativeFile(dir.Native("Outside/secret.txt"), "outside the tree");
    WriteNativeFile(dir.Native("Tree/own.txt"), "own");
    std::filesystem::create_symlink(dir.Native("Outside/secret.txt"), dir.Native("Tree/link.txt"));
    std::filesystem::create_directory_symlink(dir.Native("Outside"), dir.Native("Tree/LinkedFolder"));
    ASSERT_TRUE(PackArchive("tree", "*.*", true, "p.j7m", "root"));
    const std::map<std::string, std::string> expected = {{"root\\own.txt", "own"}};
    EXPECT_EQ(Members("p.j7m"), expected);
}
