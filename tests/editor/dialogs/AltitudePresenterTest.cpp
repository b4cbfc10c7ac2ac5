// The Change Altitude dialog's rules: the altitude kinds the tool's actions read, the range of
// each value typed into its edit, and "Apply Altitude" over a whole map.
#include "wrapper/WrapperFixture.h"

#include "editor/dialogs/AltitudePresenter.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/undo/UndoRing.h"
#include "logic/map/LogicMap.h"

using namespace NJ7Editor;

namespace
{

// The view as the tool asks it for the dialog's radio buttons.
struct CControlsView : EditorTest::CTestView
{
    // Keeps a reference, not a copy, so boxes changed after construction are seen at once; the
    // controls must outlive the view.
    explicit CControlsView(const CToolControls& c) : controls(c) {}
    bool IsControlChecked(int id) const override { return controls.IsChecked(id); }
    const CToolControls& controls;
};

// Members are built in declaration order, so the tool and the controls exist before the presenter
// that is given both. Tests change the tool or controls directly and then check what the presenter
// makes of it, or the other way round.
struct AltitudePresenterTest : ::testing::Test
{
    CJ7EditTool tool;
    CToolControls controls;
    CAltitudePresenter presenter{tool, controls};
};

} // namespace

TEST_F(AltitudePresenterTest, StartsRaisingWithSmallSteps)
{
    // Checked beforehand so that the test shows Initialise clearing another radio button, not
    // merely checking its own.
    controls.SetChecked(TC_AltitudeSet, true);
    presenter.Initialise();
    EXPECT_EQ(presenter.GetCheckedKind(), TC_AltitudeHigher);
    EXPECT_FALSE(controls.IsChecked(TC_AltitudeSet));
    EXPECT_EQ(tool.GetAbsoluteHeight(), 0);
    EXPECT_EQ(tool.GetHeightDelta(), 1);
    EXPECT_EQ(tool.GetRandomHeight(), 1);
    EXPECT_EQ(tool.GetSmoothThreshold(), 1);
    EXPECT_EQ(presenter.GetText(AC_Delta), "1");
}

TEST_F(AltitudePresenterTest, TypedValuesKeepTheirRanges)
{
    presenter.Initialise();
    struct SCase
    {
        int id;
        const char* text;
        bool accepted;
        const char* prompt; // empty: none
    };
    // Three outcomes are covered: taken, refused with a prompt, and refused silently. Digits too
    // long for any 64-bit integer still get the range prompt, while text that is no number gets
    // the shorter one.
    const SCase cases[] = {
        {AC_Absolute, "0", true, ""},
        {AC_Absolute, "100", true, ""},
        {AC_Absolute, "101", false, "Please enter a whole number between 0 and 100."},
        {AC_Absolute, "-1", false, "Please enter a whole number between 0 and 100."},
        {AC_Delta, "20", true, ""},
        {AC_Delta, "21", false, "Please enter a whole number between 0 and 20."},
        {AC_Delta, "25", false, "Please enter a whole number between 0 and 20."},
        {AC_Delta, " +7 ", true, ""},
        {AC_Random, "50", true, ""},
        {AC_Random, "51", false, "Please enter a whole number between 0 and 50."},
        {AC_Threshold, "100", true, ""},
        {AC_Threshold, "101", false, "Please enter a whole number between 0 and 100."},
        {AC_Threshold, "99999999999999999999", false, "Please enter a whole number between 0 and 100."},
        {AC_Delta, "1x", false, "Please enter a whole number."},
        {AC_Delta, "-", false, "Please enter a whole number."},
        // An edit emptied while typing is not refused, only not taken.
        {AC_Delta, "", false, ""},
        {AC_Delta, "  ", false, ""},
        // Not one of the four edits.
        {1085, "5", false, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.id));
        // 10 lies inside all four ranges and is no accepted value in the table, so a refused entry
        // shows as an unchanged 10 and no case leans on the one before.
        tool.SetAbsoluteHeight(10);
        tool.SetHeightDelta(10);
        tool.SetRandomHeight(10);
        tool.SetSmoothThreshold(10);
        // The setters above go past the presenter, so it has to load the tool's values before the
        // edit.
        presenter.LoadFromTool();
        const CAltitudePresenter::SEditAnswer answer = presenter.OnEditChanged(c.id, c.text);
        EXPECT_EQ(answer.accepted, c.accepted);
        EXPECT_EQ(answer.prompt, c.prompt);
        // std::stoi runs only for accepted text; it would throw on "" or on the twenty nines. It
        // skips leading blanks and takes a plus sign, so " +7 " gives 7.
        const int expected = c.accepted ? std::stoi(c.text) : 10;
        EXPECT_EQ(presenter.GetValue(c.id), c.id == 1085 ? 10 : expected);
        const int held[] = {tool.GetAbsoluteHeight(), tool.GetHeightDelta(), tool.GetRandomHeight(),
                            tool.GetSmoothThreshold()};
        // Relies on the four edit ids being consecutive and in the order of held. With "20" in the
        // delta edit, only held[1] becomes 20 and the others stay 10, so an edit never spills into
        // a neighbouring value.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(held[i], AC_Absolute + i == c.id ? expected : 10) << i;
    }
    // 25 in the delta edit is refused; the tool keeps its 20.
    presenter.OnEditChanged(AC_Delta, "20");
    EXPECT_FALSE(presenter.OnEditChanged(AC_Delta, "25").accepted);
    EXPECT_EQ(tool.GetHeightDelta(), 20);
    EXPECT_EQ(presenter.GetText(AC_Delta), "20");
}

TEST_F(AltitudePresenterTest, RadiosAreOneGroupThatTheKeypadStepsFollow)
{
    CControlsView view(controls);
    tool.SetView(&view);
    presenter.Initialise();
    tool.SetEditMode(EM_Altitude);
    struct SCase
    {
        int kind;
        // A pointer to the getter of the value that this kind steps; raising and deepening share
        // the height delta.
        int (CJ7EditTool::*value)() const;
        int start, steps, expected;
    };
    // Starts just below a limit show the steps stopping there: 99 plus 3 steps ends at 100, not
    // 102. The others count freely, as 5 plus 3 gives 8, and deepening also counts its delta
    // upwards.
    const SCase cases[] = {
        {TC_AltitudeSet, &CJ7EditTool::GetAbsoluteHeight, 99, 3, 100},
        {TC_AltitudeHigher, &CJ7EditTool::GetHeightDelta, 19, 3, 20},
        {TC_AltitudeDeeper, &CJ7EditTool::GetHeightDelta, 5, 3, 8},
        {TC_AltitudeRandom, &CJ7EditTool::GetRandomHeight, 49, 3, 50},
        {TC_AltitudeSmooth, &CJ7EditTool::GetSmoothThreshold, 1, 2, 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        presenter.CheckKind(c.kind);
        EXPECT_EQ(presenter.GetCheckedKind(), c.kind);
        // Walks the radio ids as one consecutive run, so a new kind has to be numbered between
        // these two to be covered.
        for (int other = TC_AltitudeSet; other <= TC_AltitudeSmooth; ++other)
            EXPECT_EQ(controls.IsChecked(other), other == c.kind) << other;
        const int id = c.kind == TC_AltitudeSet      ? AC_Absolute
                       : c.kind == TC_AltitudeRandom ? AC_Random
                       : c.kind == TC_AltitudeSmooth ? AC_Threshold
                                                     : AC_Delta;
        ASSERT_TRUE(presenter.OnEditChanged(id, std::to_string(c.start)).accepted);
        const int refreshes = view.altitudeRefreshes;
        for (int i = 0; i < c.steps; ++i)
            tool.ChangeActiveEditValency(+1);
        EXPECT_EQ((tool.*c.value)(), c.expected);
        // Every step refreshes the dialog, even one that changes nothing: from 99, three steps
        // give three refreshes though only the first moves the value.
        EXPECT_EQ(view.altitudeRefreshes, refreshes + c.steps);
        // The dialog shows what the keys made of it.
        presenter.LoadFromTool();
        EXPECT_EQ(presenter.GetValue(id), c.expected);
    }
    // 1090 is none of the radio ids, so the kind left by the last case stays checked.
    presenter.CheckKind(1090);
    EXPECT_EQ(presenter.GetCheckedKind(), TC_AltitudeSmooth);
    presenter.SetTotal(true);
    EXPECT_TRUE(controls.IsChecked(TC_SmoothTotal));
    EXPECT_TRUE(presenter.IsTotal());
    // The view is local to this test and dies before the fixture's tool, which must not keep a
    // pointer to it.
    tool.SetView(nullptr);
}

namespace
{

struct AltitudeApplyTest : EditorTest::EditToolTest
{
    // A cell far above the top of the picture, and one of the border ring that keeps its height.
    void RaiseHills()
    {
        NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(9, 2)).height = 250;
        NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(1, 5)).height = 250;
    }
    int HeightAt(int x, int y) { return NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(x, y)).height; }
    CToolControls controls;
};

} // namespace

TEST_F(AltitudeApplyTest, ApplyCorrectsTheWholeMapAfterAnUndoSnapshot)
{
    CAltitudePresenter presenter(*m_tool, controls);
    // Counts are compared with this starting value, so snapshots already in the ring do not
    // matter.
    const int before = Wrapper().GetUndoRing().GetCount();
    RaiseHills();
    presenter.ApplyAltitude();
    EXPECT_LT(HeightAt(9, 2), 250);
    EXPECT_EQ(HeightAt(1, 5), 250);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), before + 1);

    // With undo switched off it only corrects the heights.
    m_tool->SetUndoEnabled(false);
    EditorTest::g_milliseconds += 20000;
    // The first run has already lowered the inner cell, so it must be raised again for the second
    // check to prove anything.
    RaiseHills();
    presenter.ApplyAltitude();
    EXPECT_LT(HeightAt(9, 2), 250);
    EXPECT_EQ(Wrapper().GetUndoRing().GetCount(), before + 1);
}
