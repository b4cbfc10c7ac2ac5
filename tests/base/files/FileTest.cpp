// Files, path aliases, case-insensitive resolution and directory work on real temporary trees.
#include "base/files/File.h"
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/core/Random.h"
#include "base/core/System.h"
#include "base/files/NativePath.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using FileTest = BaseTest::FileLayerTest;

std::string Built(const char* path)
{
    char out[GB_MAX_PATH];
    EXPECT_TRUE(GB_File_BuildPath(path, out)) << path;
    return out;
}

// A stand-in archive: members inside one file on disk.
class CFakeArchive : public CArchiveMount
{
public:
    CFakeArchive(std::string path, std::vector<std::tuple<std::string, uint32_t, uint32_t>> members)
        : m_path(std::move(path)), m_members(std::move(members))
    {
    }
    const char* GetArchivePath() const override { return m_path.c_str(); }
    bool LookupMember(const char* name, uint32_t& offset, uint32_t& size) const override
    {
        for (const auto& [n, o, s] : m_members)
            if (strcasecmp(n.c_str(), name) == 0)
            {
                offset = o;
                size = s;
                return true;
            }
        return false;
    }

private:
    std::string m_path;
    std::vector<std::tuple<std::string, uint32_t, uint32_t>> m_members;
};

} // namespace

TEST_F(FileTest, BuildsPathsThroughAliasesAndNormalisation)
{
    ASSERT_EQ(GB_File_SetPathAlias("$gameroot$", "D:\\game"), 0);
    ASSERT_EQ(GB_File_SetPathAlias("$maproot$", "maps\\one"), 1);
    struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"$gameroot$\\data\\x.ini", "D:\\game\\data\\x.ini"},
        {"$GAMEROOT$\\data\\x.ini", "D:\\game\\data\\x.ini"},
        {"$maproot$\\map.ini", "maps\\one\\map.ini"},
        {"$maproot$\\$gameroot$", "maps\\one\\$gameroot$"}, // only one alias is replaced
        {".\\data\\x.ini", "data\\x.ini"},
        {"data\\\\logic\\\\\\x.ini", "data\\logic\\x.ini"},
        {"\\\\server\\share\\\\x", "\\\\server\\share\\x"},
        {".\\", ".\\"}, // two characters: left alone
        {"$gameroo", "$gameroo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Built(c.in), c.out) << c.in;
}

TEST_F(FileTest, AliasTableReplacesFindsRemovesAndFills)
{
    EXPECT_EQ(GB_File_SetPathAlias("$a$", "one"), 0);
    EXPECT_EQ(GB_File_SetPathAlias("$A$", "two"), 0); // same alias, new replacement
    EXPECT_STREQ(GB_File_GetPathAliasReplacement(0), "two");
    EXPECT_EQ(GB_File_SetPathAlias("$b$", "x"), 1);
    EXPECT_EQ(GB_File_SetPathAlias("$c$", "x"), 2);
    EXPECT_EQ(GB_File_SetPathAlias("$d$", "x"), 3);
    EXPECT_EQ(GB_File_SetPathAlias("$e$", "x"), 4);
    EXPECT_EQ(GB_File_SetPathAlias("$f$", "x"), -1);
    EXPECT_EQ(GB_File_FindPathAlias("$C$"), 2);
    EXPECT_TRUE(GB_File_RemovePathAlias("$c$"));
    EXPECT_FALSE(GB_File_RemovePathAlias("$c$"));
    EXPECT_EQ(GB_File_FindPathAlias("$c$"), -1);
    EXPECT_EQ(GB_File_SetPathAlias("$f$", "x"), 2); // the freed slot is reused
}

TEST_F(FileTest, OverLongPathIsRefusedNotCut)
{
    std::string longName = "data\\" + std::string(300, 'a') + ".ini";
    char out[GB_MAX_PATH];
    EXPECT_FALSE(GB_File_BuildPath(longName.c_str(), out));
    EXPECT_EQ(std::strlen(out), 259u);

    // An alias may make a short path too long as well.
    GB_File_SetPathAlias("$gameroot$", std::string(250, 'r').c_str());
    CFile file("$gameroot$\\data\\x.ini", false);
    EXPECT_TRUE(file.IsPathTooLong());
    CReportCapture reports;
    EXPECT_FALSE(file.OpenForWriting(false));
    ASSERT_EQ(reports.Warnings().size(), 1u);
    EXPECT_NE(reports.Warnings()[0].find("path longer than 259 characters"), std::string::npos);
    EXPECT_FALSE(GB_File_Exists(longName.c_str()));
    // Nothing was created under a cut name.
    EXPECT_FALSE(NativeExists(std::string(250, 'r')));
}

TEST_F(FileTest, ResolvesEveryComponentIgnoringCase)
{
    WriteNativeFile(dir.Native("Data/Logic/JobTypes.INI"), "jobs");
    WriteNativeFile(dir.Native("UserMaps/First.j7e"), "doc");

    CFile file("data\\logic\\jobtypes.ini", false);
    ASSERT_TRUE(file.OpenForReading(false));
    char text[4];
    file.Read(text, 4);
    EXPECT_EQ(std::string(text, 4), "jobs");
    file.Close();

    EXPECT_TRUE(GB_File_Exists("DATA\\LOGIC\\JOBTYPES.ini"));
    EXPECT_TRUE(GB_File_Exists("usermaps\\first.J7E"));
    EXPECT_FALSE(GB_File_Exists("usermaps\\second.j7e"));

    // Writing through another case reuses the existing folder and file.
    CFile out("usermaps\\FIRST.j7e", false);
    ASSERT_TRUE(out.OpenForWriting(false));
    out.Write("new!", 4);
    out.Close();
    EXPECT_EQ(ReadNativeFile(dir.Native("UserMaps/First.j7e")), "new!");
    EXPECT_FALSE(NativeExists(dir.Native("usermaps")));

    GB_File_CreateDirectories("usermaps\\Packs\\one");
    EXPECT_TRUE(NativeExists(dir.Native("UserMaps/Packs/one")));
    EXPECT_FALSE(NativeExists(dir.Native("usermaps")));

    // An exact spelling wins over another case of the same name.
    WriteNativeFile(dir.Native("UserMaps/first.j7e"), "exact");
    CFile exact("UserMaps\\first.j7e", true);
    EXPECT_EQ(exact.Size(), 5u);
}

TEST_F(FileTest, ResolverSeesChangesMadeOutsideTheProgram)
{
    MakeNativeDirs(dir.Native("Saves"));
    EXPECT_FALSE(GB_File_Exists("saves\\opt_game.ini")); // lists and caches Saves
    WriteNativeFile(dir.Native("Saves/Opt_Game.ini"), "x");
    EXPECT_TRUE(GB_File_Exists("saves\\opt_game.ini"));
    ::unlink(dir.Native("Saves/Opt_Game.ini").c_str());
    WriteNativeFile(dir.Native("Saves/OPT_GAME.INI"), "yy");
    CFile file("saves\\opt_game.ini", true);
    EXPECT_EQ(file.Size(), 2u);
}

TEST_F(FileTest, AbsolutePathsKeepTheirRoot)
{
    WriteNativeFile(dir.Native("Abs/File.txt"), "abc");
    // The system's root is named by a slash or a drive; the rest may use backslashes.
    std::string backslashed = dir.Path().substr(1);
    for (char& c : backslashed)
        if (c == '/')
            c = '\\';
    for (const std::string& root : {std::string("/"), std::string("C:\\")})
    {
        CFile file((root + backslashed + "\\abs\\file.TXT").c_str(), false);
        ASSERT_TRUE(file.OpenForReading(false)) << root;
        EXPECT_EQ(file.Size(), 3u);
    }
    // One leading backslash is the root of the current drive, which has no counterpart here: it
    // never reaches the system's root, neither to read nor to write.
    CFile rooted(("\\" + backslashed + "\\abs\\file.TXT").c_str(), false);
    EXPECT_FALSE(rooted.OpenForReading(false));
    EXPECT_FALSE(GB_File_Exists("\\etc\\passwd"));
    EXPECT_TRUE(GB_File_Exists("/etc\\passwd"));
    EXPECT_FALSE(rooted.OpenForWriting(false));
    EXPECT_FALSE(rooted.OpenForReplacing(false));
    EXPECT_EQ(ReadNativeFile(dir.Native("Abs/File.txt")), "abc");
    EXPECT_EQ(GB_PlainNativePath("\\a\\b"), "");
    EXPECT_TRUE(GB_IsAbsolutePath("C:\\x"));
    EXPECT_TRUE(GB_IsAbsolutePath("\\\\server\\x"));
    EXPECT_TRUE(GB_IsAbsolutePath("/tmp/x"));
    EXPECT_FALSE(GB_IsAbsolutePath("data\\x"));
    EXPECT_EQ(GB_PlainNativePath("C:\\a\\b"), "/a/b");
    EXPECT_EQ(GB_PlainNativePath("\\\\server\\share"), "/server/share");
}

TEST_F(FileTest, PlainFileOperations)
{
    CFile file("Out\\data.bin", false);
    EXPECT_EQ(file.Read(nullptr, 1), -1); // closed
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.Close(), -1);
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.Size(), 0u);
    file.SeekToPosition(5);                   // no effect
    EXPECT_FALSE(file.OpenForWriting(false)); // folder Out is missing
    GB_File_CreateDirectories("Out");
    ASSERT_TRUE(file.OpenForWriting(false));
    file.WriteU32(0x11223344);
    file.WriteTrue();
    file.WriteFalse();
    file.Printf("%s-%d", "abc", 42);
    std::string big(3000, 'x');
    file.Printf("%s", big.c_str()); // cut to 999 characters
    EXPECT_EQ(file.Position(), 4 + 2 + 6 + 999);
    EXPECT_EQ(file.Close(), 0);

    std::string bytes = ReadNativeFile(dir.Native("Out/data.bin"));
    ASSERT_EQ(bytes.size(), 4u + 2 + 6 + 999);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x44\x33\x22\x11\x01\x00"
                                               "abc-42",
                                               12));

    ASSERT_TRUE(file.OpenForReading(false));
    EXPECT_EQ(file.Size(), bytes.size());
    EXPECT_EQ(file.ReadU32(), 0x11223344u);
    uint8_t flag = 0;
    file.ReadByte(&flag);
    EXPECT_EQ(flag, 1);
    file.SeekToPosition(6);
    char text[6];
    EXPECT_EQ(file.Read(text, 6), 6);
    EXPECT_EQ(std::string(text, 6), "abc-42");
    EXPECT_EQ(file.Position(), 12);
    EXPECT_EQ(file.Remaining(), 999u);
    file.SeekToPosition(0);
    EXPECT_EQ(file.ReadU8(), 0x44);
}

// Writes of every size around the write buffer's (64 KiB), small and large in turn, through a
// plain file and a replacement: the file holds their bytes in order, and Position counts them.
TEST_F(FileTest, WritesAroundTheBufferSizeKeepTheirOrder)
{
    constexpr int kBuffer = 64 * 1024;
    const int sizes[] = {1, kBuffer - 1, kBuffer, 3, kBuffer + 1, 0, 2 * kBuffer + 7, kBuffer - 2, 5 * kBuffer, 1};
    GB_File_CreateDirectories("Out");
    for (bool replacing : {false, true})
    {
        SCOPED_TRACE(replacing);
        CFile file("Out\\order.bin", false);
        ASSERT_TRUE(replacing ? file.OpenForReplacing(false) : file.OpenForWriting(false));
        std::string expected;
        for (int size : sizes)
        {
            std::string bytes;
            for (int i = 0; i < size; ++i)
                bytes.push_back(char((expected.size() + size_t(i)) * 7 + size_t(i) / 251));
            EXPECT_EQ(file.Write(bytes.data(), size), size);
            expected += bytes;
            EXPECT_EQ(file.Position(), int64_t(expected.size()));
        }
        EXPECT_TRUE(replacing ? file.Commit() : file.Close() == 0);
        const std::string written = ReadNativeFile(dir.Native("Out/order.bin"));
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

TEST_F(FileTest, ReadsAfterSeeksAwayFromTheBufferGiveTheFilesBytes)
{
    // After a seek that leaves the buffer the file fills a short buffer (4096 bytes) first, then
    // whole ones (65536): reads that end on either side of both, seeks back into what is
    // buffered, and reads from a short fill straight into a long one.
    constexpr int kShort = 4096, kBuffer = 64 * 1024;
    std::string bytes;
    for (int i = 0; i < 5 * kBuffer; ++i)
        bytes.push_back(char(i * 7 + i / 251));
    WriteNativeFile(dir.Native("seeks.bin"), bytes);
    struct SStep
    {
        int seek; // -1: read on from where the last read ended
        int length;
    };
    const SStep steps[] = {{100000, kShort - 1},
                           {-1, 1},
                           {-1, 1},
                           {200000, kShort},
                           {-1, kBuffer},
                           {200010, 20},
                           {3000, kShort + 1},
                           {-1, kBuffer - 1},
                           {250000, 1},
                           {-1, kBuffer + kShort},
                           {0, 2 * kBuffer + 3},
                           {kBuffer, 32}};
    CFile file("seeks.bin", false);
    ASSERT_TRUE(file.OpenForReading(false));
    int at = 0;
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "seek " << step.seek << ", read " << step.length);
        if (step.seek >= 0)
            file.SeekToPosition(at = step.seek);
        std::string read(size_t(step.length), 0);
        ASSERT_EQ(file.Read(read.data(), step.length), step.length);
        EXPECT_TRUE(read == bytes.substr(size_t(at), size_t(step.length)));
        at += step.length;
        EXPECT_EQ(file.Position(), at);
    }
}

TEST_F(FileTest, ReadPastTheEndIsFatal)
{
    WriteNativeFile(dir.Native("short.bin"), "1234");
    EXPECT_EXIT(
        {
            CFile file("short.bin", true);
            char buffer[10];
            file.Read(buffer, 10);
        },
        ::testing::ExitedWithCode(3), "Grundbau: FATAL ERROR:\n\nGrundbau::CFile::Read\n\nfile short.bin - errno");
}

TEST_F(FileTest, MissingFileIsFatalOnlyWhenAsked)
{
    CFile file("missing.bin", false);
    EXPECT_FALSE(file.OpenForReading(false));
    EXPECT_EXIT(CFile("missing.bin", true), ::testing::ExitedWithCode(3),
                "Grundbau::CFile::OpenForReading\n\nfile missing.bin - errno 2: No such file or directory");
}

TEST_F(FileTest, SoftErrorsMarkTheFileDamagedInsteadOfEnding)
{
    WriteNativeFile(dir.Native("short.bin"), "1234");
    CFile file("short.bin", false);
    file.SetSoftErrors(true);
    ASSERT_TRUE(file.OpenForReading(false));
    char buffer[10];
    EXPECT_EQ(file.Read(buffer, 10), -1);
    EXPECT_TRUE(file.IsDamaged());
    EXPECT_EQ(buffer[9], 0);             // zero-filled, never stale
    EXPECT_EQ(file.Read(buffer, 1), -1); // stays damaged
    EXPECT_NE(file.DamageText().find("10 bytes asked"), std::string::npos);
}

TEST_F(FileTest, ArchiveMembersAreBoundedAndRelative)
{
    // The archive file: "HEAD" then member a (10 bytes) then member b (6 bytes).
    WriteNativeFile(dir.Native("Datax/Libs/data0001.lib"), "HEAD0123456789abcdefTAIL");
    CFakeArchive archive("datax\\libs\\DATA0001.LIB", {{"data\\a.txt", 4, 10}, {"data\\b.txt", 14, 6}});
    CFakeArchive second("datax\\libs\\data0001.lib", {{"data\\b.txt", 0, 4}});
    ASSERT_EQ(GB_File_RegisterArchive(&archive), 0);
    ASSERT_EQ(GB_File_RegisterArchive(&second), 1);

    CFile a("Data\\A.txt", false);
    ASSERT_TRUE(a.OpenForReading(false));
    EXPECT_EQ(a.GetArchiveSlot(), 0);
    EXPECT_EQ(a.Position(), 0);
    EXPECT_EQ(a.Size(), 10u);
    a.SeekToPosition(3);
    EXPECT_EQ(a.ReadU8(), '3');
    EXPECT_EQ(a.Position(), 4);
    char rest[6];
    EXPECT_EQ(a.Read(rest, 6), 6);
    EXPECT_EQ(std::string(rest, 6), "456789");
    EXPECT_EQ(a.Remaining(), 0u);
    a.SetSoftErrors(true);
    EXPECT_EQ(a.Read(rest, 1), -1); // the next byte belongs to member b
    EXPECT_TRUE(a.IsDamaged());

    CFile b("data\\b.txt", true); // the earlier slot wins
    char six[6];
    b.Read(six, 6);
    EXPECT_EQ(std::string(six, 6), "abcdef");
    b.SetSoftErrors(true);
    b.SeekToPosition(7); // beyond the member: refused
    EXPECT_TRUE(b.IsDamaged());

    // A file on disk wins over the member.
    WriteNativeFile(dir.Native("data/b.txt"), "disk");
    CFile disk("data\\b.txt", true);
    EXPECT_EQ(disk.GetArchiveSlot(), -1);
    EXPECT_EQ(disk.Size(), 4u);

    // An absolute path is never looked up in archives.
    CFakeArchive absolute("datax\\libs\\data0001.lib", {{"C:\\data\\a.txt", 4, 10}});
    GB_File_UnregisterArchive(&archive);
    GB_File_UnregisterArchive(&second);
    GB_File_RegisterArchive(&absolute);
    EXPECT_FALSE(GB_File_Exists("C:\\data\\a.txt"));
    EXPECT_EQ(GB_File_UnregisterArchive(&absolute), 0);
    EXPECT_EQ(GB_File_UnregisterArchive(&absolute), -1);
    EXPECT_EQ(GB_File_RegisterArchive(nullptr), -1);
}

TEST_F(FileTest, ReadingAcrossTheEndOfAMemberIsFatal)
{
    WriteNativeFile(dir.Native("x.lib"), "0123456789");
    CFakeArchive archive("x.lib", {{"m", 2, 3}});
    GB_File_RegisterArchive(&archive);
    EXPECT_EXIT(
        {
            CFile file("m", true);
            char buffer[4];
            file.Read(buffer, 4);
        },
        ::testing::ExitedWithCode(3), "Grundbau::CFile::Read\n\nfile m - errno");
}

TEST_F(FileTest, ResolvePathAndExists)
{
    WriteNativeFile(dir.Native("Data/X.ini"), "1");
    char out[GB_MAX_PATH];
    ASSERT_TRUE(GB_File_ResolvePath(".\\data\\x.ini", out));
    EXPECT_STREQ(out, "data\\x.ini");
    EXPECT_FALSE(GB_File_ResolvePath("data\\y.ini", out));
    EXPECT_EQ(GB_File_NativePath("data\\x.ini"), "Data/X.ini");
    EXPECT_EQ(GB_File_NativePath("data\\new.ini", true), "Data/new.ini");
}

TEST_F(FileTest, CreateDirectoriesMakesEveryLevel)
{
    GB_File_CreateDirectories("tempedit\\undosave\\x");
    EXPECT_TRUE(NativeExists(dir.Native("tempedit/undosave/x")));
    GB_File_CreateDirectories("TempEdit\\UndoSave\\y"); // existing levels are reused
    EXPECT_TRUE(NativeExists(dir.Native("tempedit/undosave/y")));
    EXPECT_FALSE(NativeExists(dir.Native("TempEdit")));
}

TEST_F(FileTest, DeleteDirectoryTreeStaysInsideTheTree)
{
    WriteNativeFile(dir.Native("outside/keep.txt"), "keep");
    WriteNativeFile(dir.Native("Tree/a.txt"), "a");
    WriteNativeFile(dir.Native("Tree/Sub/b.txt"), "b");
    WriteNativeFile(dir.Native("Tree/Sub/Deeper/c.txt"), "c");
    ASSERT_EQ(::symlink(dir.Native("outside").c_str(), dir.Native("Tree/Sub/link").c_str()), 0);
    ASSERT_EQ(::symlink(dir.Native("outside/keep.txt").c_str(), dir.Native("Tree/filelink").c_str()), 0);

    EXPECT_TRUE(GB_File_DeleteDirectoryTree("tree"));
    EXPECT_FALSE(NativeExists(dir.Native("Tree")));
    EXPECT_EQ(ReadNativeFile(dir.Native("outside/keep.txt")), "keep");

    // Folders beginning with '.' are not descended into, so the tree stays and that is reported.
    WriteNativeFile(dir.Native("Tree2/.hidden/x.txt"), "x");
    WriteNativeFile(dir.Native("Tree2/y.txt"), "y");
    EXPECT_FALSE(GB_File_DeleteDirectoryTree("Tree2"));
    EXPECT_TRUE(NativeExists(dir.Native("Tree2/.hidden/x.txt")));
    EXPECT_FALSE(NativeExists(dir.Native("Tree2/y.txt")));
    EXPECT_FALSE(GB_File_DeleteDirectoryTree("nothing"));

    WriteNativeFile(dir.Native("Files/a"), "a");
    WriteNativeFile(dir.Native("Files/Sub/b"), "b");
    GB_File_DeleteFilesInDirectory("files");
    EXPECT_FALSE(NativeExists(dir.Native("Files/a")));
    EXPECT_TRUE(NativeExists(dir.Native("Files/Sub/b")));
}

TEST_F(FileTest, ReplacingKeepsTheOldFileUntilCommitted)
{
    WriteNativeFile(dir.Native("Maps/One.j7e"), "old");
    {
        CFile file("maps\\one.j7e", false);
        ASSERT_TRUE(file.OpenForReplacing(false));
        file.Write("new content", 11);
        EXPECT_EQ(ReadNativeFile(dir.Native("Maps/One.j7e")), "old");
        // closed without Commit: abandoned
    }
    EXPECT_EQ(ReadNativeFile(dir.Native("Maps/One.j7e")), "old");
    {
        CFile file("maps\\one.j7e", false);
        ASSERT_TRUE(file.OpenForReplacing(false));
        file.Write("new content", 11);
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadNativeFile(dir.Native("Maps/One.j7e")), "new content");
    EXPECT_FALSE(NativeExists(dir.Native("maps")));

    // A failing rename (the target is a folder here) is reported, not fatal, and leaves no
    // temporary file behind.
    WriteNativeFile(dir.Native("Maps/Busy/inner.txt"), "x");
    CReportCapture reports;
    CFile file("maps\\busy", false);
    ASSERT_TRUE(file.OpenForReplacing(false));
    file.Write("data", 4);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(reports.Warnings().size(), 1u);
    EXPECT_EQ(ReadNativeFile(dir.Native("Maps/Busy/inner.txt")), "x");
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Native("Maps")))
        entries += e.path().filename().string().rfind("Busy.", 0) == 0;
    EXPECT_EQ(entries, 0);
}

// Files keep the mode the user gave them when they are replaced; new files get the usual mode
// under the user's umask (not one private to the owner).
TEST_F(FileTest, WrittenFilesHaveTheUsualModeAndReplacedOnesKeepTheirs)
{
    const mode_t previous = ::umask(027);
    auto mode = [&](const char* native)
    {
        struct stat st;
        return ::stat(dir.Native(native).c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
    };
    {
        CFile written("new1.bin", false);
        ASSERT_TRUE(written.OpenForWriting(false));
        CFile replaced("new2.bin", false);
        ASSERT_TRUE(replaced.OpenForReplacing(false));
        replaced.Write("x", 1);
        EXPECT_TRUE(replaced.Commit());
    }
    EXPECT_EQ(mode("new1.bin"), 0640u);
    EXPECT_EQ(mode("new2.bin"), 0640u);
    for (mode_t kept : {mode_t(0644), mode_t(0755), mode_t(0600)})
    {
        WriteNativeFile(dir.Native("old.bin"), "old");
        ASSERT_EQ(::chmod(dir.Native("old.bin").c_str(), kept), 0);
        CFile file("OLD.bin", false);
        ASSERT_TRUE(file.OpenForReplacing(false));
        file.Write("new", 3);
        EXPECT_TRUE(file.Commit());
        EXPECT_EQ(ReadNativeFile(dir.Native("old.bin")), "new");
        EXPECT_EQ(mode("old.bin"), unsigned(kept));
    }
    ::umask(previous);
}

// A write past the user's file-size limit fails and is reported; the program goes on, the old
// file stays and no temporary file is left behind.
TEST_F(FileTest, AFileSizeLimitFailsTheWriteAndLeavesTheOldFile)
{
    CSystemManager system;
    WriteNativeFile(dir.Native("Saves/Big.sav"), "old");
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    struct rlimit lowered = limit;
    lowered.rlim_cur = 5000;
    CReportCapture reports;
    bool committed = true;
    for (int size : {4000, 6000, 300000})
    {
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        {
            CFile file("saves\\big.sav", false);
            if (file.OpenForReplacing(false))
            {
                std::string bytes(size_t(size), 'x');
                file.Write(bytes.data(), size);
                committed = file.Commit();
            }
        }
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(committed, size < 5000) << size;
        EXPECT_EQ(ReadNativeFile(dir.Native("Saves/Big.sav")).size(), size < 5000 ? 4000u : 3u) << size;
        WriteNativeFile(dir.Native("Saves/Big.sav"), "old");
    }
    ASSERT_EQ(reports.Warnings().size(), 2u);
    EXPECT_NE(reports.Warnings()[0].find("the file was not replaced"), std::string::npos);
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Native("Saves")))
        entries += e.path().filename() != "Big.sav";
    EXPECT_EQ(entries, 0);
}

TEST_F(FileTest, SafeNames)
{
    struct
    {
        const char* name;
        bool name_ok;
        bool relative_ok;
    } cases[] = {
        {"map one", true, true},  {"..", false, false},     {"a\\b", false, true},
        {"a/../b", false, false}, {"C:x", false, false},    {"\\abs", false, false},
        {"", false, false},       {"..\\up", false, false}, {"dots..ok", true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(GB_File_IsSafeName(c.name), c.name_ok) << c.name;
        EXPECT_EQ(GB_File_IsSafeRelativePath(c.name), c.relative_ok) << c.name;
    }
}

TEST_F(FileTest, ChangingTheCurrentFolderNeverUsesAnotherFoldersListing)
{
    WriteNativeFile(dir.Native("one/Data/x.ini"), "1");
    WriteNativeFile(dir.Native("two/DATA/y.ini"), "2");
    ASSERT_EQ(::chdir(dir.Native("one").c_str()), 0);
    EXPECT_TRUE(GB_File_Exists("data\\x.ini"));
    ASSERT_EQ(::chdir(dir.Native("two").c_str()), 0);
    GB_File_CreateDirectories("data\\new");
    EXPECT_TRUE(NativeExists(dir.Native("two/DATA/new")));
    EXPECT_FALSE(NativeExists(dir.Native("two/Data")));
    EXPECT_TRUE(GB_File_Exists("data\\y.ini"));
    EXPECT_FALSE(GB_File_Exists("data\\x.ini"));
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
}

namespace
{
std::string ReadAll(CFile& file)
{
    std::string bytes(file.Size(), '\0');
    if (!bytes.empty())
    {
        EXPECT_EQ(file.Read(bytes.data(), int(bytes.size())), int(bytes.size()));
    }
    return bytes;
}
} // namespace

// A rewound in-memory file ends where its new writes ended, whether they were shorter or longer
// than the ones before; a file with a path cannot be rewound.
TEST_F(FileTest, RewoundAnonymousFileHoldsOnlyWhatWasWrittenAgain)
{
    CFile file;
    ASSERT_TRUE(file.OpenAnonymous());
    file.Write("a long first copy", 17);
    ASSERT_TRUE(file.StartReading());
    EXPECT_EQ(ReadAll(file), "a long first copy");
    struct SCase
    {
        const char* bytes;
    } cases[] = {{"short"}, {""}, {"a copy longer than the first one was"}, {"x"}};
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(file.RewindAnonymous());
        file.Write(c.bytes, int(std::strlen(c.bytes)));
        ASSERT_TRUE(file.StartReading());
        EXPECT_EQ(file.Size(), std::strlen(c.bytes));
        EXPECT_EQ(ReadAll(file), c.bytes);
        // Read again from the start, as a restore that is tried twice does.
        ASSERT_TRUE(file.StartReading());
        EXPECT_EQ(ReadAll(file), c.bytes);
    }
    // Beyond the end of a shorter copy lie zero bytes, not those of the longer one before it.
    ASSERT_TRUE(file.RewindAnonymous());
    file.Write("ab", 2);
    file.SeekToPosition(5);
    file.Write("c", 1);
    ASSERT_TRUE(file.StartReading());
    EXPECT_EQ(ReadAll(file), std::string("ab\0\0\0c", 6));
    CFile named("named.txt", false);
    EXPECT_FALSE(named.RewindAnonymous());
    ASSERT_TRUE(named.OpenForReplacing(false));
    EXPECT_FALSE(named.RewindAnonymous());
}

// Printf writes what snprintf makes of the same format, cut to 999 characters: the formats of
// bare %d, %s and %% (made without the C library's formatter) and the others, with the numbers
// at their bounds and around each power of ten, texts on both sides of the cut, and a null text.
TEST_F(FileTest, PrintfWritesWhatSnprintfMakesCutTo999Characters)
{
    CFile file;
    ASSERT_TRUE(file.OpenAnonymous());
    std::string expected;
    char text[1000];
    auto both = [&](auto... args)
    {
        file.Printf(args...);
        const int n = std::snprintf(text, sizeof text, args...);
        ASSERT_GE(n, 0);
        expected.append(text, size_t(std::min(n, 999)));
    };
    std::vector<int> numbers = {INT_MIN, INT_MIN + 1, -1000000000, -10, -9,  -1,          0,
                                1,       9,           10,          99,  100, INT_MAX - 1, INT_MAX};
    CRandom random(17);
    for (int i = 0; i < 40; ++i)
    {
        // The complement, not the negation: a draw of INT_MIN must not overflow.
        const int drawn = int(random.Next());
        numbers.push_back(((i & 1) ? ~drawn : drawn) >> (random.Next() % 31));
    }
    std::vector<std::string> texts = {"",
                                      "x",
                                      "quoted \"oak\"",
                                      "100%",
                                      std::string(997, 'a'),
                                      std::string(998, 'b'),
                                      std::string(999, 'c'),
                                      std::string(1000, 'd'),
                                      std::string(1500, 'e')};
    for (int i = 0; i < 10; ++i)
        texts.push_back(std::string(990 + random.Next() % 20, char('f' + i)));
    for (int a : numbers)
    {
        both("%d", a);
        both("%s %d \"%s\" %d %d\r\n", "sethuman", a, "oak", a / -2, a % 7);
        both("plain %% %d%%\r\n", a);
        both("%5d|%-4d|%x\r\n", a, a, unsigned(a));
    }
    for (const std::string& t : texts)
    {
        both("%s", t.c_str());
        both("%s \"%s\" %d\r\n", "addgoods", t.c_str(), int(t.size()));
        both("%d %s", int(t.size()), t.c_str());
        both("%.3s|%c", t.c_str(), 'z');
    }
    both("no conversion at all\r\n");
    both("");
    both("%s and %d", static_cast<const char*>(nullptr), 5);
    ASSERT_TRUE(file.StartReading());
    EXPECT_TRUE(ReadAll(file) == expected);
}

// An in-memory file keeps its bytes in the program, a file on disk in the system: the same
// writes (small ones through the buffer, ones of the buffer's size and more past it), seeks back
// into what was written and beyond its end, then the same reads and seeks, give the same bytes,
// sizes and positions in both.
TEST_F(FileTest, AnAnonymousFileReadsAndWritesAsAFileOnDiskDoes)
{
    constexpr int kBuffer = 64 * 1024;
    const int sizes[] = {0, 1, 7, kBuffer - 1, kBuffer, kBuffer + 1, 3 * kBuffer + 5};
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        SCOPED_TRACE(seed);
        CRandom random(seed);
        CFile memory, disk("random.bin", false);
        ASSERT_TRUE(memory.OpenAnonymous());
        ASSERT_TRUE(disk.OpenForWriting(false));
        std::string bytes;
        for (int step = 0; step < 40; ++step)
        {
            const uint32_t pick = random.Next() % 10;
            if (pick < 2)
            {
                // Back into the file, or up to a buffer beyond its end (a hole of zero bytes).
                const int at = int(random.Next() % (uint32_t(memory.Size()) + kBuffer + 1));
                memory.SeekToPosition(at);
                disk.SeekToPosition(at);
                continue;
            }
            const int size = sizes[random.Next() % std::size(sizes)];
            bytes.resize(size_t(size));
            for (char& c : bytes)
                c = char(random.Next());
            ASSERT_EQ(memory.Write(bytes.data(), size), disk.Write(bytes.data(), size));
            ASSERT_EQ(memory.Position(), disk.Position());
            ASSERT_EQ(memory.Size(), disk.Size());
        }
        // StartReading ends the in-memory file where its writes stand: at the end, as on disk.
        memory.SeekToPosition(int(memory.Size()));
        disk.Close();
        ASSERT_TRUE(disk.OpenForReading(false));
        ASSERT_TRUE(memory.StartReading());
        ASSERT_EQ(memory.Size(), disk.Size());
        memory.SetSoftErrors(true);
        disk.SetSoftErrors(true);
        for (int step = 0; step < 40 && !disk.IsDamaged(); ++step)
        {
            if (random.Next() % 4 == 0)
            {
                const int at = int(random.Next() % (disk.Size() + 1));
                memory.SeekToPosition(at);
                disk.SeekToPosition(at);
            }
            // Now and then more than is left: both read short and report the damage.
            const int size = std::min<int>(sizes[random.Next() % std::size(sizes)], int(disk.Remaining()) + 1);
            std::string fromMemory(size_t(size), 'm'), fromDisk(size_t(size), 'd');
            ASSERT_EQ(memory.Read(fromMemory.data(), size), disk.Read(fromDisk.data(), size));
            ASSERT_EQ(fromMemory, fromDisk);
            ASSERT_EQ(memory.IsDamaged(), disk.IsDamaged());
            ASSERT_EQ(memory.Position(), disk.Position());
            ASSERT_EQ(memory.Remaining(), disk.Remaining());
        }
    }
}

// Without syncing, a replacement still keeps the old file until it is committed, and a
// commit still puts the new bytes in place; the scopes nest.
TEST_F(FileTest, UnsyncedReplacementsStillReplaceOnlyOnCommit)
{
    WriteNativeFile(dir.Native("Maps/Two.txt"), "old");
    EXPECT_FALSE(CUnsyncedReplacements::IsActive());
    {
        CUnsyncedReplacements outer;
        {
            CUnsyncedReplacements inner;
            EXPECT_TRUE(CUnsyncedReplacements::IsActive());
        }
        EXPECT_TRUE(CUnsyncedReplacements::IsActive());
        {
            CFile file("maps\\two.txt", false);
            ASSERT_TRUE(file.OpenForReplacing(false));
            file.Write("abandoned", 9);
            EXPECT_TRUE(file.FinishReplacement());
            EXPECT_EQ(ReadNativeFile(dir.Native("Maps/Two.txt")), "old");
        }
        EXPECT_EQ(ReadNativeFile(dir.Native("Maps/Two.txt")), "old");
        CFile file("maps\\two.txt", false);
        ASSERT_TRUE(file.OpenForReplacing(false));
        file.Write("new", 3);
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_FALSE(CUnsyncedReplacements::IsActive());
    EXPECT_EQ(ReadNativeFile(dir.Native("Maps/Two.txt")), "new");
}
