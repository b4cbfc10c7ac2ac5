// The editor's start-up state that the window shows: the window placement and the recent files in
// the profile, the status texts, the loading caption and the command tables.
#include "editor/app/Commands.h"
#include "editor/app/Profile.h"
#include "editor/app/RecentFiles.h"
#include "editor/app/WindowPlacement.h"
#include "editor/tool/EditTool.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace NJ7Editor;

namespace
{

// Checks the editor's start-up and table functions by feeding them plain values and comparing what
// comes back. The profile tests write keys into a CMemoryProfile, either as raw text or through
// the saving function, and then load them again, so both the stored text and the loaded result are
// pinned. Placement results are fitted to one desktop rectangle passed in by the test, which keeps
// them independent of the real screen. The remaining tests walk fixed tables of inputs and
// expected texts or commands, and the table getters hand back a pointer and set the count through
// their argument.
const SPlacementRect kDesktop{0, 0, 1920, 1200};

} // namespace

TEST(WindowPlacementTest, FirstStartCoversTheDesktopInNormalState)
{
    // Nothing is written to this profile, so the rectangle, the show command and the flags all
    // come from the defaults for missing keys.
    CMemoryProfile profile;
    const SWindowPlacement p = LoadWindowPlacement(profile, kDesktop);
    EXPECT_EQ(p.normal, kDesktop);
    EXPECT_EQ(p.showCommand, kShowNormal);
    EXPECT_EQ(p.flags, kPlacementSetMinPosition);
}

TEST(WindowPlacementTest, RectTexts)
{
    struct SCase
    {
        const char* text;
        SPlacementRect expected;
    };
    // A rectangle that fits is moved as a whole and keeps its size. "-010 -010 1000 0700" is 1010
    // by 710, so a shift of 10 both ways gives 0, 0, 1010, 710. "1800 1100 2800 1900" is 1000 by
    // 800 and goes 880 left and 700 up. Only a rectangle larger than the desktop loses size, and
    // text that isn't exactly four usable numbers gives the whole desktop.
    const SCase cases[] = {
        {"0100 0050 1100 0850", {100, 50, 1100, 850}},
        {"100 50 1100 850", {100, 50, 1100, 850}}, // parsed by blanks, not columns
        {"  100   50  1100  850 ", {100, 50, 1100, 850}},
        {"-010 -010 1000 0700", {0, 0, 1010, 710}},      // moved onto the desktop
        {"1800 1100 2800 1900", {920, 400, 1920, 1200}}, // moved back from beyond the right edge
        {"0000 0000 4000 3000", {0, 0, 1920, 1200}},     // cut to the desktop
        {"0000 0000 1920 1200", {0, 0, 1920, 1200}},     // exactly the desktop
        {"0000 0000 1921 1200", {0, 0, 1920, 1200}},     // one pixel more
        {"0100 0100 0100 0500", kDesktop},               // no width
        {"0100 0500 0900 0400", kDesktop},               // upside down
        {"0100 0050 1100", kDesktop},                    // three numbers
        {"0100 0050 1100 0850 7", kDesktop},             // five
        {"abcd 0050 1100 0850", kDesktop},
        {"0100,0050,1100,0850", kDesktop},
        {"99999999999 0 100 100", kDesktop}, // beyond int
    };
    for (const SCase& c : cases)
    {
        CMemoryProfile profile;
        // The text goes in raw rather than through SaveWindowPlacement, because the saving side
        // would not produce most of these forms.
        profile.WriteProfileString("Window size", "Rect", c.text);
        EXPECT_EQ(LoadWindowPlacement(profile, kDesktop).normal, c.expected) << c.text;
    }
}

TEST(WindowPlacementTest, ShowStatesComeBackAsTheyWereLeft)
{
    struct SCase
    {
        int showCommand, flags;       // as the window was closed
        int icon, max;                // what the profile holds then
        int startCommand, startFlags; // how the next start shows it
    };
    // Two integers carry the state: icon says the window was minimised, max that it is or will be
    // maximised. In the third row the window is minimised but flagged to restore to maximised, so
    // both are 1, and the next start shows it minimised with the same flag. The fourth row differs
    // only in that flag, so max is 0 and the flag does not come back.
    const SCase cases[] = {
        {kShowNormal, 0, 0, 0, kShowNormal, kPlacementSetMinPosition},
        {kShowMaximised, 0, 0, 1, kShowMaximised, kPlacementRestoreToMaximised},
        {kShowMinimised, kPlacementRestoreToMaximised, 1, 1, kShowMinimisedInactive, kPlacementRestoreToMaximised},
        {kShowMinimised, 0, 1, 0, kShowMinimisedInactive, kPlacementSetMinPosition},
        {0, 0, 0, 0, kShowNormal, kPlacementSetMinPosition}, // hidden: stored as normal
    };
    for (const SCase& c : cases)
    {
        CMemoryProfile profile;
        SWindowPlacement closed;
        closed.showCommand = c.showCommand;
        closed.flags = c.flags;
        // This rectangle lies wholly on kDesktop, so loading has no cause to move or cut it and
        // the last check of the loop can demand equality.
        closed.normal = {12, 34, 812, 634};
        SaveWindowPlacement(profile, closed);
        // Each number is padded with zeros to four digits, in the order left, top, right, bottom.
        EXPECT_EQ(profile.GetProfileString("Window size", "Rect", ""), "0012 0034 0812 0634");
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(profile.GetProfileInt("Window size", "icon", -1), c.icon) << c.showCommand;
        EXPECT_EQ(profile.GetProfileInt("Window size", "max", -1), c.max) << c.showCommand;
        const SWindowPlacement next = LoadWindowPlacement(profile, kDesktop);
        EXPECT_EQ(next.showCommand, c.startCommand) << c.showCommand;
        EXPECT_EQ(next.flags, c.startFlags) << c.showCommand;
        EXPECT_EQ(next.normal, closed.normal);
    }
}

TEST(WindowPlacementTest, DamagedIntegersFallBackToTheirDefaults)
{
    CMemoryProfile profile;
    profile.WriteProfileString("Window size", "icon", "yes");
    // The whole text has to be a number. If the leading 1 of "1x" counted, max would be set and
    // the window would start maximised instead of normal.
    profile.WriteProfileString("Window size", "max", "1x");
    EXPECT_EQ(LoadWindowPlacement(profile, kDesktop).showCommand, kShowNormal);
}

namespace
{

// Treats right and bottom as the first pixel outside, so rectangles that share an edge don't
// overlap. With a.bottom 80 and b.top 80 the test 80 < 80 fails and the result is false.
bool l_Overlap(const SPlacementRect& a, const SPlacementRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

TEST(DialogPlacementTest, EachDialogOpensWhereItCoversNoOtherOpenOne)
{
    constexpr int kW = 300, kH = 200;
    int x = 0, y = 0;
    // Nothing open: the preferred corner.
    ChooseDialogPosition(kW, kH, 1000, 80, kDesktop, nullptr, 0, x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 80);

    // Dialogs opened one after another at the same preferred corner: each finds a free place on
    // the desktop, none covers another.
    std::vector<SPlacementRect> open;
    // At most six dialogs of height 200 fit one above the other in 1200, so twelve force the
    // search to leave the preferred column as well as the preferred place.
    for (int i = 0; i < 12; ++i)
    {
        // On the first pass the vector is empty, and the count of 0 says that there are no
        // rectangles to look at.
        ChooseDialogPosition(kW, kH, 1000, 80, kDesktop, open.data(), int(open.size()), x, y);
        const SPlacementRect placed{x, y, x + kW, y + kH};
        EXPECT_GE(placed.left, kDesktop.left) << i;
        EXPECT_GE(placed.top, kDesktop.top) << i;
        EXPECT_LE(placed.right, kDesktop.right) << i;
        EXPECT_LE(placed.bottom, kDesktop.bottom) << i;
        for (const SPlacementRect& other : open)
            EXPECT_FALSE(l_Overlap(placed, other)) << i;
        // Added only after the comparison above, since the new rectangle would otherwise be found
        // to overlap itself.
        open.push_back(placed);
    }
    // The second one stands right below the first.
    EXPECT_EQ(open[1].left, 1000);
    // The first ends at 80 + 200 = 280, and a gap of 8 puts the second at 288.
    EXPECT_EQ(open[1].top, open[0].bottom + 8);

    // Touching is not covering: a dialog that ends one pixel before the preferred place leaves it
    // free; one that reaches one pixel into it does not.
    const SPlacementRect above{1000, 0, 1300, 80};
    ChooseDialogPosition(kW, kH, 1000, 80, kDesktop, &above, 1, x, y);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 80);
    const SPlacementRect into{1000, 0, 1300, 81};
    ChooseDialogPosition(kW, kH, 1000, 80, kDesktop, &into, 1, x, y);
    // Only the absence of overlap is required here, so the search may pick another free place
    // without breaking this check.
    EXPECT_FALSE(l_Overlap({x, y, x + kW, y + kH}, into));

    // A preferred corner off the desktop, or a desktop with no free place: on the desktop.
    ChooseDialogPosition(kW, kH, 1800, -50, kDesktop, nullptr, 0, x, y);
    // Left alone, the dialog would end at 1800 + 300 = 2100, which is 180 past the right edge, and
    // begin 50 above the top.
    EXPECT_LE(x + kW, kDesktop.right);
    EXPECT_GE(y, 0);
    const SPlacementRect everything = kDesktop;
    ChooseDialogPosition(kW, kH, 1800, 1100, kDesktop, &everything, 1, x, y);
    // With no free place the preferred corner is just pulled back until the dialog fits: 1800
    // becomes 1920 - 300 = 1620 and 1100 becomes 1200 - 200 = 1000. Covering the other dialog is
    // accepted in this case.
    EXPECT_EQ(x, 1920 - kW);
    EXPECT_EQ(y, 1200 - kH);
}

TEST(DialogPlacementTest, TheUsersPlaceIsKeptAndStaysOnTheDesktop)
{
    CMemoryProfile profile;
    int x = -1, y = -1;
    // A false result is how the caller learns that the user has not placed this dialog yet.
    EXPECT_FALSE(LoadDialogPosition(profile, 130, x, y));
    SaveDialogPosition(profile, 130, 412, -3);
    // Each dialog has its own key made from its number, so this second save must leave the entry
    // of 130 as it was.
    SaveDialogPosition(profile, 136, 7, 9);
    EXPECT_EQ(profile.GetProfileString("Dialog positions", "Dialog130", ""), "412 -3");
    ASSERT_TRUE(LoadDialogPosition(profile, 130, x, y));
    EXPECT_EQ(x, 412);
    // Loading returns the stored numbers as they are, even off the desktop. Bringing them back is
    // a separate step, KeepDialogOnDesktop, which the caller has to run.
    EXPECT_EQ(y, -3);
    ASSERT_TRUE(LoadDialogPosition(profile, 136, x, y));
    EXPECT_EQ(x, 7);
    // Exactly two whole numbers within int are accepted. Too few, too many, a non-number and an
    // overflow are refused alike, as is an empty entry.
    for (const char* bad : {"", "12", "12 x", "1 2 3", "99999999999 1"})
    {
        profile.WriteProfileString("Dialog positions", "Dialog144", bad);
        EXPECT_FALSE(LoadDialogPosition(profile, 144, x, y)) << bad;
    }
    // A place kept from a larger desktop comes back onto this one, whole.
    x = 1900;
    y = -3;
    KeepDialogOnDesktop(300, 200, kDesktop, x, y);
    // The largest x that keeps a width of 300 inside is 1920 - 300 = 1620.
    EXPECT_EQ(x, 1620);
    EXPECT_EQ(y, 0);
    // The furthest corner that still fits: 1620 + 300 = 1920 and 1000 + 200 = 1200, so neither
    // value may change.
    x = 1620;
    y = 1000;
    KeepDialogOnDesktop(300, 200, kDesktop, x, y);
    EXPECT_EQ(x, 1620);
    EXPECT_EQ(y, 1000);
}

TEST(RecentFilesTest, NewestFirstAtMostFourAndNoneTwice)
{
    // Five paths go into a list that holds four, so the first one added, a, is pushed out at the
    // old end.
    CRecentFileList list;
    for (const char* path : {"/m/a.j7e", "/m/b.j7e", "/m/c.j7e", "/m/d.j7e", "/m/e.j7e"})
        list.Add(path);
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/e.j7e", "/m/d.j7e", "/m/c.j7e", "/m/b.j7e"}));
    // A path that is already listed moves to the front. The other three keep their order and
    // nothing is dropped, as the length stays at four.
    list.Add("/m/c.j7e");
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/c.j7e", "/m/e.j7e", "/m/d.j7e", "/m/b.j7e"}));

    CMemoryProfile profile;
    list.WriteList(profile);
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", ""), "/m/c.j7e");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File4", ""), "/m/b.j7e");
    // A fresh list, so its entries can only have come from the profile.
    CRecentFileList read;
    read.ReadList(profile);
    EXPECT_EQ(read.GetEntries(), list.GetEntries());

    read.Remove("/m/e.j7e");
    read.WriteList(profile);
    // Writing three entries must also erase the key left by the earlier list of four, or the
    // profile would still hold a fourth path.
    EXPECT_FALSE(profile.Has("Recent File List", "File4"));
    CRecentFileList again;
    again.ReadList(profile);
    EXPECT_EQ(again.GetEntries(), (std::vector<std::string>{"/m/c.j7e", "/m/d.j7e", "/m/b.j7e"}));
}

TEST(RecentFilesTest, GapsAndRepeatsInTheProfileAreSkipped)
{
    CMemoryProfile profile;
    profile.WriteProfileString("Recent File List", "File1", "/m/a.j7e");
    profile.WriteProfileString("Recent File List", "File3", "/m/b.j7e");
    profile.WriteProfileString("Recent File List", "File4", "/m/a.j7e");
    profile.WriteProfileString("Recent File List", "File5", "/m/z.j7e"); // beyond the list
    CRecentFileList list;
    // The missing File2 does not end the reading: File3 is still found and moves up to second
    // place. File4 repeats File1 and is passed over.
    list.ReadList(profile);
    EXPECT_EQ(list.GetEntries(), (std::vector<std::string>{"/m/a.j7e", "/m/b.j7e"}));
}

TEST(StatusTextsTest, ModeNamesPositionsAndTheLoadingCaption)
{
    struct SMode
    {
        int mode;
        const char* text;
    };
    // Modes outside the known ones give a single blank and not an empty text. The rows 15 and 19
    // stand at both ends of the gap between 14 and 20, and -2 and 21 lie just outside the whole
    // range.
    const SMode modes[] = {
        {-2, " "},
        {-1, "No editing mode active."},
        {0, "Change altitude"},
        {1, "Set ground textures"},
        {2, "Set animals and fish"},
        {3, "Set people"},
        {4, "Set vehicles"},
        {5, "Set landscape elements"},
        {6, "Set buildings"},
        {7, "Set infrastructure"},
        {8, "Player characteristics"},
        {9, "Define trade offers"},
        {10, "Define tributes"},
        {11, "Conduct of AI players"},
        {12, "Set briefing texts"},
        {13, "Set victory conditions"},
        {14, "Map features"},
        {15, " "},
        {19, " "},
        {20, "Sketch map"},
        {21, " "},
    };
    for (const SMode& m : modes)
        EXPECT_STREQ(GetEditModeStatusText(m.mode), m.text) << m.mode;

    char text[64];
    FormatNodePosition(17, -3, text, sizeof text);
    EXPECT_STREQ(text, "(17/-3)");
    struct SStep
    {
        int position, upper;
        const char* caption;
    };
    // The percentage is position * 100 / upper, cut off and not rounded: 20 of 41 is 48.78 and
    // shows 48, 40 of 41 is 97.56 and shows 97. Only the full 41 reaches 100. An upper bound of 0
    // shows 0 instead of dividing by it.
    const SStep steps[] = {
        {0, 41, "Editor - 0 % loaded."},   {1, 41, "Editor - 2 % loaded."},    {20, 41, "Editor - 48 % loaded."},
        {40, 41, "Editor - 97 % loaded."}, {41, 41, "Editor - 100 % loaded."}, {3, 0, "Editor - 0 % loaded."},
    };
    for (const SStep& s : steps)
    {
        FormatLoadCaption(s.position, s.upper, text, sizeof text);
        EXPECT_STREQ(text, s.caption) << s.position;
    }
}

TEST(CommandTablesTest, MenusBarsAndKeys)
{
    std::size_t count = 0;
    const SMenu* menus = GetMainMenus(count);
    // Asserted rather than expected, because the lines below index the array up to 4.
    ASSERT_EQ(count, 5u);
    EXPECT_STREQ(menus[0].title, "&File");
    EXPECT_STREQ(menus[4].title, "&?");
    std::set<int> inMenus;
    for (std::size_t m = 0; m < count; ++m)
    {
        for (std::size_t e = 0; e < menus[m].count; ++e)
        {
            // Entries without a command may occur many times, so they stay out of the check for
            // repeats.
            if (menus[m].entries[e].command != CMD_None)
            {
                // The second member of the insert result is false when the command was already in
                // the set, which means that two menu entries share it.
                EXPECT_TRUE(inMenus.insert(menus[m].entries[e].command).second) << menus[m].entries[e].command;
            }
        }
    }
    EXPECT_EQ(inMenus.size(), 13u);

    const SToolButton* standard = GetStandardToolBar(count);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(standard[3].command, CMD_Export);
    const SToolButton* modes = GetEditModesToolBar(count);
    ASSERT_EQ(count, 19u);
    EXPECT_EQ(modes[0].command, CMD_GroundTextures);
    EXPECT_EQ(modes[8].command, CMD_None);
    EXPECT_EQ(modes[15].command, CMD_None);
    EXPECT_EQ(modes[18].command, CMD_MapFeatures);
    // A place without a command must have no tip and a button with a command must have one, so the
    // two conditions have to agree at each index.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ(modes[i].command == CMD_None, modes[i].tip == nullptr) << i;

    // Every key the menu shows is bound, Ctrl+E among them; no key is bound twice.
    const SAccelerator* keys = GetAccelerators(count);
    // The character belongs to the identity of a key, since letter keys such as Ctrl+S and Ctrl+E
    // share both the modifiers and KEY_Char.
    std::set<std::tuple<int, int, char>> seen;
    bool exportBound = false;
    for (std::size_t i = 0; i < count; ++i)
    {
        EXPECT_TRUE(seen.insert({keys[i].modifiers, keys[i].key, keys[i].character}).second) << i;
        exportBound |= keys[i].command == CMD_Export && keys[i].modifiers == MOD_Ctrl && keys[i].character == 'E';
    }
    EXPECT_TRUE(exportBound);
}

// The frame's keys work in the tool dialogs, except where the focused control takes the key.
TEST(DialogKeys, TheFramesKeysReachItUnlessTheFocusedControlTakesThem)
{
    using F = TKeyFocus;
    struct SCase
    {
        int modifiers, key;
        char character;
        F focus;
        int command;
    };
    // A text field keeps undo, paste and the keypad signs for itself but lets Page Up and Page
    // Down through, while a text area and a list keep the plain paging keys. With Ctrl the paging
    // keys reach the frame from those two as well. Modifiers have to match exactly, so
    // Ctrl+Shift+Z is not Ctrl+Z. The result 0 stands both for a key the control keeps and for one
    // that is bound to nothing.
    const SCase cases[] = {
        {MOD_Ctrl, KEY_Char, 'Z', F::Other, CMD_EditUndo},
        {MOD_Ctrl, KEY_Char, 'Z', F::List, CMD_EditUndo},
        {MOD_Ctrl, KEY_Char, 'Z', F::TextField, 0},
        {MOD_Alt, KEY_Backspace, 0, F::Other, CMD_EditUndo},
        {MOD_Alt, KEY_Backspace, 0, F::TextArea, 0},
        {MOD_Ctrl, KEY_Char, 'S', F::TextField, CMD_FileSave},
        {MOD_Ctrl, KEY_Char, 'E', F::TextArea, CMD_Export},
        {MOD_None, KEY_PageUp, 0, F::Other, CMD_BrushUp},
        {MOD_None, KEY_PageDown, 0, F::TextField, CMD_BrushDown},
        {MOD_None, KEY_PageDown, 0, F::TextArea, 0},
        {MOD_None, KEY_PageUp, 0, F::List, 0},
        {MOD_Ctrl, KEY_PageUp, 0, F::List, CMD_DensityUp},
        {MOD_Ctrl, KEY_PageDown, 0, F::TextArea, CMD_DensityDown},
        {MOD_None, KEY_KeypadAdd, 0, F::Other, CMD_ValencyUp},
        {MOD_None, KEY_KeypadSubtract, 0, F::List, CMD_ValencyDown},
        {MOD_None, KEY_KeypadAdd, 0, F::TextField, 0},
        {MOD_Shift, KEY_Insert, 0, F::TextField, 0},
        {MOD_Shift, KEY_Insert, 0, F::Other, CMD_EditPaste},
        {MOD_Ctrl | MOD_Shift, KEY_Char, 'Z', F::Other, 0}, // no such key
        {MOD_None, KEY_Char, 'Z', F::Other, 0},
        {MOD_Ctrl, KEY_Char, 'Q', F::Other, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FindDialogKeyCommand(c.modifiers, c.key, c.character, c.focus), c.command)
            << c.modifiers << " " << c.key << " " << c.character << " " << int(c.focus);
}
