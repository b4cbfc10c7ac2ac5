// Data archives: the writer's layout, reading back through the file layer, damaged tables.
#include "base/files/LibArchive.h"
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/core/Bytes.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using LibArchiveTest = BaseTest::FileLayerTest;

void PutU32(std::string& s, uint32_t v)
{
    char b[4];
    GB_PutU32(b, v);
    s.append(b, 4);
}

// The offset counts from the start of the archive file, not from the start of its data, so it
// depends on the size of the tables in front.
struct SMember
{
    std::string name;
    uint32_t offset;
    uint32_t size;
};

// An archive by hand: header, folder table, file table, then the data as given.
std::string Archive(const std::vector<std::pair<std::string, uint32_t>>& folders, const std::vector<SMember>& files,
                    const std::string& data = "")
{
    // Numbers take four bytes, and a name is stored as its length and its bytes, without a
    // terminator. A folder thus takes its name + 8 bytes, a file its name + 12. Nothing is checked
    // here, which lets the tests build broken tables.
    std::string s;
    PutU32(s, 1);
    PutU32(s, static_cast<uint32_t>(folders.size()));
    PutU32(s, static_cast<uint32_t>(files.size()));
    for (const auto& [name, depth] : folders)
    {
        PutU32(s, static_cast<uint32_t>(name.size()));
        s += name;
        PutU32(s, depth);
    }
    for (const SMember& f : files)
    {
        PutU32(s, static_cast<uint32_t>(f.name.size()));
        s += f.name;
        PutU32(s, f.offset);
        PutU32(s, f.size);
    }
    return s + data;
}

std::string ReadAll(const char* path)
{
    CFile file(path, true);
    std::string bytes(file.Size(), '\0');
    if (!bytes.empty())
        file.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

} // namespace

TEST_F(LibArchiveTest, WriterLaysOutTheMapPackAsTheFormatSays)
{
    MakeNativeDirs("UserMaps");
    WriteNativeFile("Work/Map.INI", "[map]\nsize 20 20\n");
    WriteNativeFile("Work/map.dat", std::string(3000, 'd'));
    WriteNativeFile("Work/Texts/Briefing.txt", "Hello");
    // A folder whose name begins with a dot is left out of the pack, so just three members and
    // three folders are expected below.
    WriteNativeFile("Work/.hidden/skip.txt", "no");
    ASSERT_TRUE(GB_LibArchive_Pack("work", "*.*", true, "usermaps\\first.j7m", "CurrentUserMap"));

    std::string bytes = ReadNativeFile("UserMaps/first.j7m");
    CLibArchive archive("usermaps\\first.j7m");
    ASSERT_TRUE(archive.IsOpen());
    ASSERT_EQ(archive.GetFolderCount(), 3);
    EXPECT_STREQ(archive.GetFolderEntry(0).name, "\\");
    EXPECT_EQ(archive.GetFolderEntry(0).depth, 0u);
    EXPECT_STREQ(archive.GetFolderEntry(1).name, "currentusermap\\");
    EXPECT_EQ(archive.GetFolderEntry(1).depth, 1u);
    EXPECT_STREQ(archive.GetFolderEntry(2).name, "currentusermap\\texts\\");
    EXPECT_EQ(archive.GetFolderEntry(2).depth, 2u);

    // Collection order: the sub-folder's file, then map.dat and map.ini in name order.
    const char* collected[] = {"currentusermap\\texts\\briefing.txt", "currentusermap\\map.dat",
                               "currentusermap\\map.ini"};
    ASSERT_EQ(archive.GetFileCount(), 3u);
    // The header has 12 bytes, each folder takes its name + 8 and each file its name + 12; one
    // loop serves both tables because each has three entries. The names have 37 and 77 characters
    // in all, so 12 + 37 + 24 + 77 + 36 = 186. The members then start at 186, 191 and 3191, and
    // the file ends at 3208.
    uint32_t headerSize = 12;
    for (int i = 0; i < 3; ++i)
        headerSize += static_cast<uint32_t>(std::strlen(archive.GetFolderEntry(i).name)) + 8 +
                      static_cast<uint32_t>(std::strlen(collected[i])) + 12;
    // Offsets ascend in collection order from right after the file table.
    EXPECT_EQ(archive.GetFileOffset(collected[0]), headerSize);
    EXPECT_EQ(archive.GetFileOffset(collected[1]), headerSize + 5);
    EXPECT_EQ(archive.GetFileOffset(collected[2]), headerSize + 5 + 3000);
    EXPECT_EQ(bytes.size(), headerSize + 5 + 3000 + 17);
    // The table is grouped by checksum, lowest first.
    for (uint32_t i = 1; i < archive.GetFileCount(); ++i)
        EXPECT_LE(archive.GetFileEntry(static_cast<int>(i) - 1).checksum,
                  archive.GetFileEntry(static_cast<int>(i)).checksum);
    // The file itself holds no checksums, as its entry size of name + 12 shows. The archive object
    // supplies them, and they must match a fresh calculation from the name. The names must have
    // been stored in lower case.
    for (uint32_t i = 0; i < archive.GetFileCount(); ++i)
    {
        const auto& e = archive.GetFileEntry(static_cast<int>(i));
        EXPECT_EQ(e.checksum, GB_LibArchive_NameChecksum(e.name));
        for (const char* c = e.name; *c; ++c)
            EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << e.name;
    }
    EXPECT_EQ(GB_GetU32(bytes.data()), 1u); // version

    // Read back through the file layer: every member's bytes, in any case.
    ASSERT_GE(GB_File_RegisterArchive(&archive), 0);
    EXPECT_EQ(ReadAll("CurrentUserMap\\Map.ini"), "[map]\nsize 20 20\n");
    EXPECT_EQ(ReadAll("currentusermap\\MAP.DAT"), std::string(3000, 'd'));
    EXPECT_EQ(ReadAll("currentusermap\\texts\\briefing.TXT"), "Hello");
    EXPECT_FALSE(GB_File_Exists("currentusermap\\.hidden\\skip.txt"));
    GB_File_UnregisterArchive(&archive);
}

TEST_F(LibArchiveTest, WriterFailsWithoutFilesAndKeepsTheOldArchive)
{
    // Not a valid archive, just a mark: while the packs fail, these three bytes must stay. The
    // first pack that succeeds replaces them.
    WriteNativeFile("old.lib", "old");
    MakeNativeDirs("Empty/Sub");
    CReportCapture capture;
    EXPECT_FALSE(GB_LibArchive_Pack("empty", "*.*", true, "old.lib", "x"));
    EXPECT_FALSE(GB_LibArchive_Pack("missing", "*.*", true, "old.lib", "x"));
    WriteNativeFile("Empty/a.txt", "a");
    EXPECT_FALSE(GB_LibArchive_Pack("empty", "*.ini", true, "old.lib", "x")); // nothing matches
    EXPECT_EQ(ReadNativeFile("old.lib"), "old");

    // Without recursion, files of sub-folders stay out; an empty prefix stores "\name".
    WriteNativeFile("Empty/Sub/b.ini", "b");
    ASSERT_TRUE(GB_LibArchive_Pack("empty", "*.*", false, "old.lib", ""));
    CLibArchive archive("old.lib");
    ASSERT_EQ(archive.GetFileCount(), 1u);
    EXPECT_STREQ(archive.GetFileEntry(0).name, "\\a.txt");
    ASSERT_EQ(archive.GetFolderCount(), 1);
    // Trailing backslashes on the source folder and on the prefix are not doubled: the member is
    // still "pack\a.txt".
    ASSERT_TRUE(GB_LibArchive_Pack("empty\\", "*.txt", false, "old.lib", "Pack\\"));
    CLibArchive slashed("old.lib");
    ASSERT_EQ(slashed.GetFileCount(), 1u);
    EXPECT_STREQ(slashed.GetFileEntry(0).name, "pack\\a.txt");
}

TEST_F(LibArchiveTest, LookupsIgnoreCaseAndTellEqualChecksumsApart)
{
    std::string data = "ABab";
    // "ab" and "ba" share a checksum; "Data\Logic\JobTypes.ini" is stored lower-cased.
    WriteNativeFile("t.lib", "");
    std::vector<SMember> files = {{"ab", 0, 2}, {"ba", 0, 2}, {"data\\logic\\jobtypes.ini", 0, 0}, {"AB", 0, 1}};
    // A first build with offsets of 0 only measures the tables. Offsets have a fixed width, so the
    // second build has tables of the same size: 12 + 9 for the folder + 14 + 14 + 35 + 14 for the
    // files = 98. The data starts there, with "ab" at 98 and "ba" at 100.
    std::string head = Archive({{"\\", 0}}, files);
    uint32_t base = static_cast<uint32_t>(head.size());
    files[0].offset = base;
    files[1].offset = base + 2;
    files[3].offset = base;
    WriteNativeFile("t.lib", Archive({{"\\", 0}}, files, data));
    CLibArchive archive("t.lib");
    ASSERT_TRUE(archive.IsOpen());
    // A checksum alone cannot identify a member, since names with the same letters in another
    // order can agree. The lookup therefore has to compare the names as well, ignoring case.
    EXPECT_EQ(GB_LibArchive_NameChecksum("ab"), GB_LibArchive_NameChecksum("BA"));
    EXPECT_EQ(archive.FindFile("AB"), 0); // the first entry of a name answers
    EXPECT_EQ(archive.FindFile("ba"), 1);
    EXPECT_TRUE(archive.Contains("Data\\Logic\\JobTypes.ini"));
    EXPECT_EQ(archive.GetFileOffset("ba"), base + 2);
    EXPECT_EQ(archive.GetFileSize("Ba"), 2u);
    EXPECT_EQ(archive.FindFile("abc"), -1);
    // A miss gives 0 for offset and for size, just as the empty member above has, so FindFile or
    // Contains is needed to tell the two apart.
    EXPECT_EQ(archive.GetFileOffset("abc"), 0u);
    EXPECT_EQ(archive.GetFileSize(nullptr), 0u);

    WriteNativeFile("empty.lib", Archive({}, {}));
    CLibArchive empty("empty.lib");
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_FALSE(empty.Contains("ab"));
    EXPECT_EQ(empty.GetFolderCount(), 0);
}

TEST_F(LibArchiveTest, SlotsAndPrecedence)
{
    WriteNativeFile("Work1/Data/a.txt", "first");
    WriteNativeFile("Work2/Data/a.txt", "second!");
    WriteNativeFile("Work2/Data/b.txt", "only in two");
    ASSERT_TRUE(GB_LibArchive_Pack("work1", "*.*", true, "one.lib", "x"));
    ASSERT_TRUE(GB_LibArchive_Pack("work2", "*.*", true, "two.lib", "x"));
    CLibArchive one("one.lib"), two("two.lib");
    ASSERT_EQ(GB_File_RegisterArchive(&one), 0);
    ASSERT_EQ(GB_File_RegisterArchive(&two), 1);
    EXPECT_EQ(ReadAll("x\\data\\a.txt"), "first"); // the earlier slot wins
    EXPECT_EQ(ReadAll("X\\Data\\B.txt"), "only in two");
    WriteNativeFile("X/Data/a.txt", "disk");
    EXPECT_EQ(ReadAll("x\\data\\a.txt"), "disk"); // a file on disk wins

    // The member is "only in two", 11 bytes. Positions count from the start of the member, so
    // position 5 is the "i". After ReadU8 five bytes are left, and the request for six fails as a
    // whole.
    CFile member("x\\data\\b.txt", true);
    EXPECT_EQ(member.Size(), 11u);
    member.SeekToPosition(5);
    EXPECT_EQ(member.Position(), 5);
    EXPECT_EQ(member.ReadU8(), 'i');
    member.SetSoftErrors(true);
    char rest[16];
    EXPECT_EQ(member.Read(rest, 6), -1); // never past the member
    EXPECT_TRUE(member.IsDamaged());

    // Ten data archives and two map packs fit; a full table warns.
    std::vector<std::unique_ptr<CLibArchive>> more;
    // Slots 0 and 1 are held by the two archives above. Opening one.lib again and again serves as
    // filler, since a slot belongs to an archive object and not to a file name.
    for (int i = 2; i < GB_MAX_ARCHIVES; ++i)
    {
        more.push_back(std::make_unique<CLibArchive>("one.lib"));
        EXPECT_EQ(GB_File_RegisterArchive(more.back().get()), i);
    }
    EXPECT_GE(GB_MAX_ARCHIVES, 12);
    CLibArchive extra("one.lib");
    CReportCapture capture;
    EXPECT_EQ(GB_File_RegisterArchive(&extra), -1);
    ASSERT_EQ(capture.Warnings().size(), 1u);
    EXPECT_NE(capture.Warnings()[0].find("all 16 archive slots are taken"), std::string::npos);
    // Empties the table, which is still full here; otherwise the next registration would get -1
    // instead of a slot.
    GB_File_ClearTables();

    // An archive deleted while registered leaves its slot.
    auto temporary = std::make_unique<CLibArchive>("two.lib");
    int slot = GB_File_RegisterArchive(temporary.get());
    temporary.reset();
    EXPECT_EQ(GB_File_GetArchive(slot), nullptr);
}

// A pack made without a prefix stores "\name"; such a path begins with one backslash, which
// names no file on disk (not the system's root), and is found in the registered archives.
TEST_F(LibArchiveTest, MembersStoredWithoutAPrefixAreFound)
{
    WriteNativeFile("Work/Map.ini", "from the pack");
    WriteNativeFile("Work/Texts/Eng.txt", "texts");
    // A decoy: if the leading backslash were ignored, the lookups below would find this file
    // instead, because a file on disk goes before the archives.
    WriteNativeFile("map.ini", "from the current folder");
    ASSERT_TRUE(GB_LibArchive_Pack("work", "*.*", true, "pack.lib", ""));
    CLibArchive pack("pack.lib");
    ASSERT_GE(GB_File_RegisterArchive(&pack), 0);
    EXPECT_EQ(ReadAll("\\map.ini"), "from the pack");
    EXPECT_EQ(ReadAll("\\TEXTS\\eng.txt"), "texts");
    EXPECT_TRUE(GB_File_Exists("\\Map.INI"));
    char resolved[GB_MAX_PATH];
    ASSERT_TRUE(GB_File_ResolvePath("\\map.ini", resolved));
    EXPECT_STREQ(resolved, "\\map.ini");
    // A drive makes a path absolute: never looked up in archives.
    EXPECT_FALSE(GB_File_Exists("C:\\map.ini"));
    EXPECT_FALSE(GB_File_Exists("\\missing.ini"));
    GB_File_UnregisterArchive(&pack);
    // It was the registration that made the path exist; the map.ini in the current folder still
    // does not answer for it.
    EXPECT_FALSE(GB_File_Exists("\\map.ini"));
}

TEST_F(LibArchiveTest, DamagedTablesAreRefused)
{
    // The header's 12 bytes, 9 for the folder and 13 for the file make 34. With 3 bytes cut off
    // below, the table ends inside its last field, the member's size.
    std::string good = Archive({{"\\", 0}}, {{"m", 0, 1}});
    struct SCase
    {
        const char* what;
        std::string bytes;
    };
    // One folder whose name claims 0xFFFFFFF0 bytes. The length field ends at position 16, and 16
    // + 0xFFFFFFF0 wraps to 0 in 32 bits, so a check that adds the two would let it pass. The
    // length has to be compared with the bytes that are left.
    std::string hugeName;
    PutU32(hugeName, 1);
    PutU32(hugeName, 1);
    PutU32(hugeName, 0);
    PutU32(hugeName, 0xFFFFFFF0u);
    const std::vector<SCase> cases = {
        {"shorter than a header", "\x01\x00\x00"},
        {"counts larger than the file", Archive({}, {}).substr(0, 4) + std::string("\xFF\xFF\xFF\x0F\0\0\0\0", 8)},
        {"name longer than what is left", hugeName},
        {"member beyond the end", Archive({{"\\", 0}}, {{"m", 40, 100}})},
        {"tables cut off", good.substr(0, good.size() - 3)},
    };
    for (const SCase& c : cases)
    {
        WriteNativeFile("bad.lib", c.bytes);
        // With false, a bad archive leaves a closed object that gives a reason and finds nothing.
        // Without it the constructor ends the process with code 3, which is why that half runs
        // under EXPECT_EXIT, in a child process.
        CLibArchive soft("bad.lib", false);
        EXPECT_FALSE(soft.IsOpen()) << c.what;
        EXPECT_FALSE(soft.Reason().empty()) << c.what;
        EXPECT_FALSE(soft.Contains("m")) << c.what;
        EXPECT_EXIT(CLibArchive hard("bad.lib"), ::testing::ExitedWithCode(3), "CLibArchive|CFile::Read") << c.what;
    }
    CLibArchive missing("none.lib", false);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EXIT(CLibArchive hard("none.lib"), ::testing::ExitedWithCode(3), "OpenForReading");
}
