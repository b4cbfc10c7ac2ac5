// One editor a user: a second start hands its file to the running editor and ends at once; the
// profile file survives damage.
#include "UiSupport.h"

#include "ui/app/FileConfigProfile.h"
#include "ui/app/SingleInstance.h"

#include <gtest/gtest.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace NJ7Ui;

namespace
{

// Overriding OnTerminate keeps the base version from running, which would delete the object when
// no handler takes its event; so a watch can live on the stack.
struct CEndWatch : wxProcess
{
    bool ended = false;
    int status = -1;
    void OnTerminate(int, int code) override
    {
        ended = true;
        status = code;
    }
};

// The process id in the folder name keeps test processes running side by side apart. Only this
// folder is created, not a subfolder inside the given name.
std::string l_Scratch(const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("editor-ui-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

} // namespace

TEST(SingleInstanceTest, ASecondStartHandsItsFileToTheRunningEditor)
{
    const std::string name = "editor-test-" + std::to_string(getpid());
    CSingleInstance running(name);
    ASSERT_FALSE(running.HandToRunningEditor("")); // nobody else runs
    std::vector<std::string> handed;
    ASSERT_TRUE(running.Serve([&](const std::string& file) { handed.push_back(file); }));

    for (const char* file : {"/maps/Some Map.j7e", ""})
    {
        CEndWatch observed;
        wxString command = wxString::Format("%s --instance %s", MAP_EDITOR_PROGRAM, name);
        // The empty name adds no argument, so the second round starts the program without a file
        // and "" must arrive.
        if (file[0])
            command += wxString::Format(" \"%s\"", file);
        const long pid = wxExecute(command, wxEXEC_ASYNC, &observed);
        ASSERT_GT(pid, 0);
        // The end of the child is reported through the event loop, so waiting without pumping
        // would never set the flag.
        ASSERT_TRUE(UiTest::PumpUntil([&]() { return observed.ended; }, 15000)) << command;
        EXPECT_EQ(observed.status, 0);
    }
    // A child's exit does not prove that the handler has run here, so both deliveries are awaited
    // before their order is checked.
    ASSERT_TRUE(UiTest::PumpUntil([&]() { return handed.size() == 2; }, 3000));
    EXPECT_EQ(handed[0], "/maps/Some Map.j7e");
    EXPECT_EQ(handed[1], "");
}

TEST(FileConfigProfileTest, RoundTripDamageAndAFolderThatCannotBeWritten)
{
    const std::string path = l_Scratch("Brenholt/Editor.conf");
    std::filesystem::remove(path);
    {
        CFileConfigProfile profile(path);
        profile.WriteProfileString("Window size", "Rect", "0010 0020 0810 0620");
        profile.WriteProfileInt("Window size", "max", 1);
        profile.WriteProfileString("Recent File List", "File1", "/maps/a b/Ä.j7e");
        EXPECT_TRUE(profile.Flush());
    }
    {
        // The first profile is already destroyed, so these values can come only from the file.
        CFileConfigProfile profile(path);
        EXPECT_EQ(profile.GetProfileString("Window size", "Rect", ""), "0010 0020 0810 0620");
        EXPECT_EQ(profile.GetProfileInt("Window size", "max", 0), 1);
        EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/maps/a b/Ä.j7e");
        // This key was never written, so the default 7 comes back.
        EXPECT_EQ(profile.GetProfileInt("Window size", "icon", 7), 7);
    }
    // Damaged bytes: whatever survives is read, nothing ends the program.
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const char junk[] = "\x00\xff[Window size\nRect=\x01\x02\n[[[\n=\n\xfe\xfe";
        // The explicit size carries the leading zero byte, where a string write would stop, and
        // the literal's closing zero too.
        out.write(junk, sizeof junk);
    }
    {
        CFileConfigProfile profile(path);
        // The value is ignored because damaged text may give anything; the call only has to
        // return.
        profile.GetProfileString("Window size", "Rect", "");
        EXPECT_EQ(profile.GetProfileInt("Window size", "max", 0), 0);
    }
    // A folder that cannot be made: the write fails and reports it.
    const std::string blocked = l_Scratch("file-not-folder");
    // A plain file standing where a folder is needed blocks its creation whatever rights the user
    // has.
    std::ofstream(blocked) << "x";
    CFileConfigProfile profile(blocked + "/Brenholt/Editor.conf");
    profile.WriteProfileInt("Window size", "icon", 1);
    EXPECT_FALSE(profile.Flush());
}
