// Game options from the option files, defaults, and the data archives they name.
#include "base/files/GameOptions.h"
#include "FileLayerFixture.h"
#include "TestSupport.h"
#include "base/files/File.h"
#include "base/files/FileFinder.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

using GameOptionsTest = BaseTest::FileLayerTest;

// Runs in the demo game root for as long as it lives.
class CInDemoRoot
{
public:
    CInDemoRoot() : m_previous(std::filesystem::current_path()) { std::filesystem::current_path(DEMO_ROOT_DIR); }
    ~CInDemoRoot() { std::filesystem::current_path(m_previous); }

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(GameOptionsTest, LaterValuesOverrideAndTypesFollowTheValue)
{
    WriteNativeFile("Saves/opt_glob.ini", "[a]\nmusic_mode = 3\nname = \"Ann\"\n[b]\nmusic_mode = 1\nflag = word\n");
    WriteNativeFile("Saves/OPT_GAME.ini", "[c]\nname = 5\nlate = \"x\"\n");
    CGameOptions options;
    EXPECT_EQ(CGameOptions::GetInstance(), &options);
    options.LoadAll(); // opt_callsign.ini is missing: no error
    EXPECT_EQ(options.GetNumber("music_mode"), 1);
    EXPECT_EQ(options.GetNumber("MUSIC_MODE"), 1);
    ASSERT_NE(options.Find("Music_Mode"), nullptr);
    EXPECT_STREQ(options.Find("Music_Mode")->name, "music_mode");
    EXPECT_TRUE(options.Exists("flag"));
    EXPECT_EQ(options.GetNumber("flag"), 0);
    EXPECT_EQ(options.GetText("flag"), nullptr);
    // A later number replaces an earlier text.
    EXPECT_EQ(options.GetNumber("name"), 5);
    EXPECT_EQ(options.GetText("name"), nullptr);
    EXPECT_STREQ(options.GetText("late"), "x");
    EXPECT_EQ(options.GetCount(), 4);

    options.Set("late", false, 0, options.GetText("late")); // its own text, copied safely
    EXPECT_STREQ(options.GetText("late"), "x");
    options.RemoveEntry(options.Find("late"));
    EXPECT_FALSE(options.Exists("late"));
    EXPECT_EQ(options.GetNumber("missing"), 0);
}

TEST_F(GameOptionsTest, Defaults)
{
    {
        CGameOptions options;
        options.ApplyDefaults();
        EXPECT_EQ(options.GetNumber("music_mode"), 2);
        EXPECT_TRUE(options.Exists("game_start_pre_picture_sequence"));
        EXPECT_FALSE(options.Exists("intro_skip"));
    }
    EXPECT_EQ(CGameOptions::GetInstance(), nullptr);
    CGameOptions options;
    options.Set("music_mode", true, 0, nullptr);
    options.Set("game_pre_stuff_skip", false, 0, nullptr);
    options.ApplyDefaults();
    EXPECT_EQ(options.GetNumber("music_mode"), 0);
    EXPECT_TRUE(options.Exists("intro_skip"));
    EXPECT_FALSE(options.Exists("game_start_pre_picture_sequence"));
}

TEST_F(GameOptionsTest, MountsNumberedArchivesHighestFirst)
{
    MakeNativeDirs("DataX/Libs");
    for (int i : {1, 3})
    {
        WriteNativeFile("Src/A/x.txt", "archive " + std::to_string(i));
        ASSERT_TRUE(
            GB_LibArchive_Pack("src", "*.*", true, ("DataX\\Libs\\Data000" + std::to_string(i) + ".lib").c_str(), "d"));
    }
    CGameOptions options;
    CGameDataArchives archives;
    EXPECT_EQ(archives.Mount(options), 2);
    CFile file("d\\a\\x.txt", true);
    char text[9];
    file.Read(text, 9);
    EXPECT_EQ(std::string(text, 9), "archive 3"); // data0003 before data0001
    file.Close();
    archives.UnmountAll();
    EXPECT_FALSE(GB_File_Exists("d\\a\\x.txt"));

    // Named archives replace the numbered ones; a missing one is a warning.
    options.Set("use_data_file_4", false, 0, "datax\\libs\\data0001.lib");
    options.Set("use_data_file_2", false, 0, "datax\\libs\\gone.lib");
    CReportCapture capture;
    EXPECT_EQ(archives.Mount(options), 1);
    EXPECT_EQ(capture.Warnings().size(), 1u);
    CFile one("d\\a\\x.txt", true);
    one.Read(text, 9);
    EXPECT_EQ(std::string(text, 9), "archive 1");
}

TEST_F(GameOptionsTest, AnOptionThatNamesNoFileLeavesTheNumberedArchives)
{
    MakeNativeDirs("DataX/Libs");
    WriteNativeFile("Src/A/x.txt", "archive 2");
    ASSERT_TRUE(GB_LibArchive_Pack("src", "*.*", true, "DataX\\Libs\\Data0002.lib", "d"));
    struct SCase
    {
        const char* key;
        const char* text; // null: a key without a text
        int warnings;
    };
    const SCase cases[] = {{"use_data_file_0", "", 0},
                           {"use_data_file_9", nullptr, 0},
                           {"use_data_file_3", "datax\\libs\\gone.lib", 1},
                           {"use_data_file_5", "d\\a\\x.txt", 1}}; // only inside an archive
    CGameDataArchives mounted;
    for (const SCase& c : cases)
    {
        CGameOptions options;
        options.Set(c.key, false, 0, c.text);
        CReportCapture capture;
        CGameDataArchives archives;
        if (std::string(c.key) == "use_data_file_5")
        {
            CGameOptions none;
            ASSERT_EQ(mounted.Mount(none), 1); // d\a\x.txt now stands in a registered archive
        }
        EXPECT_EQ(archives.Mount(options), 1) << c.key;
        EXPECT_EQ(capture.Warnings().size(), size_t(c.warnings)) << c.key;
        mounted.UnmountAll();
    }
    // The same archive named by an option that has its file: it is taken, the numbered ones not.
    WriteNativeFile("Src/A/x.txt", "archive 7");
    ASSERT_TRUE(GB_LibArchive_Pack("src", "*.*", true, "Named.lib", "d"));
    CGameOptions options;
    options.Set("use_data_file_0", false, 0, "");
    options.Set("use_data_file_1", false, 0, "named.lib");
    CGameDataArchives archives;
    EXPECT_EQ(archives.Mount(options), 1);
    CFile file("d\\a\\x.txt", true);
    char text[9];
    file.Read(text, 9);
    EXPECT_EQ(std::string(text, 9), "archive 7");
}

TEST_F(GameOptionsTest, DemoRootNamesItsArchive)
{
    CInDemoRoot root;
    CGameOptions options;
    options.LoadAll();
    EXPECT_EQ(options.GetNumber("music_mode"), 1); // opt_game.ini overrides opt_glob.ini
    options.LoadFile("game.ini");
    options.ApplyDefaults();
    EXPECT_EQ(options.GetNumber("music_mode"), 2); // and game.ini comes last
    EXPECT_STREQ(options.GetText("language"), "eng");
    CGameDataArchives archives;
    ASSERT_EQ(archives.Mount(options), 1);

    // Members that exist only in the archive, referenced in another case than stored.
    CIniFileReader packed("Data\\Archive\\Packed.ini");
    ASSERT_TRUE(packed.IsLoaded());
    ASSERT_TRUE(packed.SelectSection("packed"));
    ASSERT_TRUE(packed.FindKey("speed"));
    EXPECT_EQ(packed.ReadInt(), 12); // defined in an included member
    CIniFileReader both("data\\archive\\both.ini");
    ASSERT_TRUE(both.FindSection("both") && both.FindKey("origin"));
    EXPECT_STREQ(both.ReadString(), "disk");

    EXPECT_EQ(CFileFinder::CountMatchingFiles("Data\\Archive", "ini", false), 3); // disk Both, member both and packed
    EXPECT_EQ(CFileFinder::CountMatchingFiles("data\\archive\\", ".*", true), 1);
}
