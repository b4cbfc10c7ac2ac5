// The refresh of a designer's game root from the demo root the build assembles (what
// scripts/run starts the editor on): built files come up to date, the designer's maps,
// mapshots and own files stay.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace TestSupport;

namespace
{

std::string RefreshScript()
{
    // A compiler cache may name the source relative to the build folder, the demo root's parent.
    std::filesystem::path here = __FILE__;
    if (here.is_relative())
        here = std::filesystem::path(DEMO_ROOT_DIR).parent_path() / here;
    const std::string source = here.lexically_normal().string();
    return source.substr(0, source.rfind("/tests/")) + "/demo/refresh-root";
}

void Refresh(const CTempDir& dir)
{
    RunTool("bash '" + RefreshScript() + "' '" + dir.Native("built") + "' '" + dir.Native("root") + "'");
}

} // namespace

TEST(DemoRootRefreshTest, BuiltDataIsRefreshedAndWhatTheDesignerMadeStays)
{
    CTempDir dir;
    WriteNativeFile(dir.Native("built/Data/logic/a.ini"), "built 1");
    WriteNativeFile(dir.Native("built/old.txt"), "dropped by the next build");
    WriteNativeFile(dir.Native("built/UserMaps/Demo02.j7e"), "demo 1");
    WriteNativeFile(dir.Native("built/UserMaps/Demo02.j7m"), "pack 1");
    Refresh(dir);
    EXPECT_EQ(ReadNativeFile(dir.Native("root/Data/logic/a.ini")), "built 1");
    EXPECT_EQ(ReadNativeFile(dir.Native("root/UserMaps/Demo02.j7e")), "demo 1");

    // The designer saves over the demo map, makes maps, an export, mapshots and a note of their own.
    WriteNativeFile(dir.Native("root/UserMaps/Demo02.j7e"), "designer's demo");
    WriteNativeFile(dir.Native("root/UserMaps/Mine.j7e"), "mine");
    WriteNativeFile(dir.Native("root/usermaps/My_Map.j7m"), "export");
    WriteNativeFile(dir.Native("root/mapshots/Mine_0000.bmp"), "shot");
    WriteNativeFile(dir.Native("root/notes.txt"), "note");
    std::filesystem::remove(dir.Native("root/UserMaps/Demo02.j7m"));

    // The next build changes the data, drops a file and adds one where the designer has one.
    WriteNativeFile(dir.Native("built/Data/logic/a.ini"), "built 2");
    std::filesystem::remove(dir.Native("built/old.txt"));
    WriteNativeFile(dir.Native("built/UserMaps/Demo02.j7e"), "demo 2");
    WriteNativeFile(dir.Native("built/notes.txt"), "built note");
    WriteNativeFile(dir.Native("built/Data/new.ini"), "new");
    Refresh(dir);

    EXPECT_EQ(ReadNativeFile(dir.Native("root/Data/logic/a.ini")), "built 2");
    EXPECT_EQ(ReadNativeFile(dir.Native("root/Data/new.ini")), "new");
    EXPECT_FALSE(NativeExists(dir.Native("root/old.txt")));
    EXPECT_EQ(ReadNativeFile(dir.Native("root/UserMaps/Demo02.j7e")), "designer's demo");
    EXPECT_FALSE(NativeExists(dir.Native("root/UserMaps/Demo02.j7m"))); // deleted by the designer
    EXPECT_EQ(ReadNativeFile(dir.Native("root/UserMaps/Mine.j7e")), "mine");
    EXPECT_EQ(ReadNativeFile(dir.Native("root/usermaps/My_Map.j7m")), "export");
    EXPECT_EQ(ReadNativeFile(dir.Native("root/mapshots/Mine_0000.bmp")), "shot");
    EXPECT_EQ(ReadNativeFile(dir.Native("root/notes.txt")), "note");

    // Files of the designer's folders are theirs even when the build stops making them.
    std::filesystem::remove(dir.Native("built/UserMaps/Demo02.j7e"));
    Refresh(dir);
    EXPECT_EQ(ReadNativeFile(dir.Native("root/UserMaps/Demo02.j7e")), "designer's demo");
}
