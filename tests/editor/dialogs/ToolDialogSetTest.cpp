// The view's dialog commands: which dialog each toggles, which hide the others, and when they
// are enabled and checked.
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/app/Commands.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/tool/EditTool.h"

#include <gtest/gtest.h>

#include <map>

using namespace NJ7Editor;

namespace
{

// Runs dialog commands against fake windows and checks what is shown, enabled and checked as a
// result. The fixture owns the windows and registers pointers to them with the set, so a test can
// change a window's visible state directly and then ask the set about it. Map, edit mode and
// computer players come from a separate conditions object that is passed with each enabled or
// checked query. The last test needs none of this and works on the states of plain controls.
struct CFakeWindow : IToolDialogWindow
{
    bool shown = false;
    int shows = 0;
    bool IsDialogShown() const override { return shown; }
    void ShowDialog(bool show) override
    {
        shown = show;
        // The bool adds 1 or 0, so calls that hide the window leave the count alone.
        shows += show;
    }
};

struct CFakeConditions : IToolDialogConditions
{
    bool map = true;
    int mode = EM_None;
    bool computer = false, script = false;
    bool HasMap() const override { return map; }
    int GetEditMode() const override { return mode; }
    // The script matters only when the caller asks for it: a computer player without a script
    // answers true for needScript false and false for needScript true.
    bool HasComputerPlayer(bool needScript) const override { return computer && (!needScript || script); }
};

struct ToolDialogSetTest : ::testing::Test
{
    // Map nodes keep their address while entries are added, so the pointers handed to Register
    // stay valid. Declared before the set, the windows also outlive it.
    std::map<int, CFakeWindow> windows;
    CToolDialogSet set;
    void SetUp() override
    {
        std::size_t count = 0;
        const int* order = GetToolDialogCreationOrder(count);
        // Indexing the map creates each window, hidden, at the moment it is registered.
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(set.Register(order[i], &windows[order[i]]));
    }
};

} // namespace

TEST_F(ToolDialogSetTest, CreationOrderAndUnknownIds)
{
    std::size_t count = 0;
    const int* order = GetToolDialogCreationOrder(count);
    // The sequence is compared as well as the ids, so moving an entry in the creation order fails
    // here.
    const std::vector<int> expected = {130, 135, 144, 147, 153, 151, 152, 149, 143, 136,
                                       137, 138, 156, 163, 155, 158, 160, 159, 164};
    EXPECT_EQ(std::vector<int>(order, order + count), expected);
    CFakeWindow stray;
    // 131 is not in the creation order, so it is refused and Get has nothing to return for it.
    EXPECT_FALSE(set.Register(131, &stray));
    EXPECT_EQ(set.Get(131), nullptr);
    EXPECT_FALSE(set.RunCommand(CMD_FileSave));
}

TEST_F(ToolDialogSetTest, CommandsToggleTheirDialogsAndHideTheOthersAsTheTableSays)
{
    struct SCase
    {
        int command, dialog;
        bool hidesOthers;
    };
    const SCase cases[] = {
        {CMD_GroundTextures, 130, true},    {CMD_Landscapes, 135, true},     {CMD_Altitudes, 144, true},
        {CMD_Buildings, 147, true},         {CMD_Humans, 151, true},         {CMD_Vehicles, 152, true},
        {CMD_Animals, 153, true},           {CMD_Roads, 149, true},          {CMD_BrushShape, 143, false},
        {CMD_GeneralMap, 136, false},       {CMD_PlayerSettings, 156, true}, {CMD_Tributes, 155, true},
        {CMD_TradeOffers, 158, true},       {CMD_AIConduct, 163, true},      {CMD_Texts, 160, true},
        {CMD_VictoryConditions, 159, true}, {CMD_MapInfo, 164, false},       {CMD_MapFeatures, 164, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.command);
        // Each case leaves windows open, so all are hidden again before the next one.
        for (auto& [id, window] : windows)
            window.shown = false;
        // Another dialog of each kind is open: one that is hidden by others, and the three that
        // never are.
        const int other = c.dialog == 130 ? 135 : 130;
        // Ground textures is dialog 130 itself and takes 135 as its neighbour; for the rest, 130
        // is the neighbour.
        windows[other].shown = true;
        // Of these three, the one under test starts hidden, because a command run on a visible
        // dialog would hide it instead of showing it.
        windows[143].shown = c.dialog != 143;
        windows[136].shown = c.dialog != 136;
        windows[164].shown = c.dialog != 164;
        ASSERT_TRUE(set.RunCommand(c.command));
        EXPECT_TRUE(windows[c.dialog].shown);
        // For 143, 136 and 164 the neighbour must still be open, since these dialogs neither hide
        // others nor are hidden.
        EXPECT_EQ(windows[other].shown, !c.hidesOthers);
        for (int kept : {143, 136, 164})
            if (kept != c.dialog)
            {
                EXPECT_TRUE(windows[kept].shown) << kept;
            }
        ASSERT_TRUE(set.RunCommand(c.command)); // a visible dialog hides
        EXPECT_FALSE(windows[c.dialog].shown);
    }
}

TEST_F(ToolDialogSetTest, EnabledStates)
{
    CFakeConditions conditions;
    // Without a map even commands that need no particular mode or player are disabled.
    conditions.map = false;
    for (int command : {CMD_GroundTextures, CMD_GeneralMap, CMD_PlayerSettings, CMD_MapFeatures, CMD_Texts})
        EXPECT_FALSE(set.IsCommandEnabled(command, conditions)) << command;
    conditions.map = true;
    EXPECT_TRUE(set.IsCommandEnabled(CMD_GroundTextures, conditions));
    EXPECT_FALSE(set.IsCommandEnabled(CMD_FileSave, conditions)); // not a dialog command

    // The brush dialog: not without a mode, not in the object modes, not in 8..19; 20 has one.
    struct SBrush
    {
        int mode;
        bool enabled;
    };
    // The values sit on the edges of the rule: 8 and 19 are the ends of the disabled range and 20
    // is the first mode after it.
    const SBrush brush[] = {{-1, false}, {0, true},  {1, true}, {2, false}, {3, false},  {4, false},
                            {5, true},   {6, false}, {7, true}, {8, false}, {19, false}, {20, true}};
    for (const SBrush& b : brush)
    {
        conditions.mode = b.mode;
        EXPECT_EQ(set.IsCommandEnabled(CMD_BrushShape, conditions), b.enabled) << b.mode;
    }

    // Tributes and trade offers need a computer player among 1..3, the AI conduct its script too.
    conditions.computer = false;
    EXPECT_FALSE(set.IsCommandEnabled(CMD_Tributes, conditions));
    EXPECT_FALSE(set.IsCommandEnabled(CMD_TradeOffers, conditions));
    conditions.computer = true;
    EXPECT_TRUE(set.IsCommandEnabled(CMD_Tributes, conditions));
    EXPECT_TRUE(set.IsCommandEnabled(CMD_TradeOffers, conditions));
    // A computer player is present but has no script, which is enough for the two commands above
    // and not for this one.
    EXPECT_FALSE(set.IsCommandEnabled(CMD_AIConduct, conditions));
    conditions.script = true;
    EXPECT_TRUE(set.IsCommandEnabled(CMD_AIConduct, conditions));
}

TEST_F(ToolDialogSetTest, CheckedByModeOrByVisibility)
{
    CFakeConditions conditions;
    conditions.mode = EM_Buildings;
    EXPECT_TRUE(set.IsCommandChecked(CMD_Buildings, conditions));
    EXPECT_FALSE(set.IsCommandChecked(CMD_GroundTextures, conditions));
    windows[147].shown = false;
    EXPECT_TRUE(set.IsCommandChecked(CMD_Buildings, conditions)); // the mode, not the window
    EXPECT_FALSE(set.IsCommandChecked(CMD_Roads, conditions));
    // Unlike the buildings command, roads follows its window: the mode is still EM_Buildings, and
    // opening 149 alone checks it.
    windows[149].shown = true;
    EXPECT_TRUE(set.IsCommandChecked(CMD_Roads, conditions));
    // Both commands belong to window 164, so opening it checks the two together.
    windows[164].shown = true;
    EXPECT_TRUE(set.IsCommandChecked(CMD_MapInfo, conditions));
    EXPECT_TRUE(set.IsCommandChecked(CMD_MapFeatures, conditions));
}

TEST(ToolControlsTest, RadiosChecksAndEnabledStates)
{
    CToolControls controls;
    // A control that was never touched reads as unchecked and enabled.
    EXPECT_FALSE(controls.IsChecked(TC_Roads));
    EXPECT_TRUE(controls.IsEnabled(TC_BuildingSite)); // nothing disabled it
    const int group[] = {TC_AltitudeSet, TC_AltitudeHigher, TC_AltitudeDeeper, TC_AltitudeRandom, TC_AltitudeSmooth};
    controls.CheckRadio(TC_AltitudeHigher, group, 5);
    // The second call has to clear the radio set by the first; 5 is the length of the group.
    controls.CheckRadio(TC_AltitudeSmooth, group, 5);
    for (int id : group)
        EXPECT_EQ(controls.IsChecked(id), id == TC_AltitudeSmooth) << id;
    controls.SetEnabled(TC_BuildingSite, false);
    EXPECT_FALSE(controls.IsEnabled(TC_BuildingSite));
}
