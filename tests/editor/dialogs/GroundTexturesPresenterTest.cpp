// The Set Ground Textures dialog's rules: which slot each button shows, which texture a left and
// a right click set, the tool tips, and the controls the texture actions read.
#include "TerrainTables.h"

#include "editor/dialogs/GroundTexturesPresenter.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/tool/EditTool.h"

using namespace NJ7Editor;

namespace
{

struct GroundTexturesPresenterTest : EditorTest::TerrainTablesTest
{
    void SetUp() override
    {
        TerrainTablesTest::SetUp();
        LoadTables(7, 0);
        presenter.Initialise();
    }
    CJ7EditTool tool;
    CToolControls controls;
    CGroundTexturesPresenter presenter{tool, controls};
};

} // namespace

TEST_F(GroundTexturesPresenterTest, SevenGroupsLeaveButtons8To20Empty)
{
    EXPECT_EQ(CGroundTexturesPresenter::SlotOfButton(1020), -1);
    EXPECT_EQ(CGroundTexturesPresenter::SlotOfButton(1021), 0);
    EXPECT_EQ(CGroundTexturesPresenter::SlotOfButton(1040), 19);
    EXPECT_EQ(CGroundTexturesPresenter::SlotOfButton(1041), -1);
    for (int id = GT_FirstButton; id <= GT_LastButton; ++id)
    {
        SCOPED_TRACE(id);
        const int slot = id - GT_FirstButton;
        EXPECT_EQ(CGroundTexturesPresenter::HasGroup(slot), slot < 7);
        EXPECT_EQ(presenter.GetToolTip(id), slot < 7 ? "texture " + std::to_string(slot) : "");
    }
    EXPECT_EQ(presenter.GetToolTip(1041), "");

    // An empty button selects nothing, with either mouse button.
    tool.SetLeftTexture(3);
    tool.SetRightTexture(4);
    EXPECT_TRUE(presenter.Click(1028, false).empty()); // slot 7
    EXPECT_TRUE(presenter.Click(1040, true).empty());
    EXPECT_TRUE(presenter.Click(1050, false).empty());
    EXPECT_EQ(tool.GetLeftTexture(), 3);
    EXPECT_EQ(tool.GetRightTexture(), 4);
}

TEST_F(GroundTexturesPresenterTest, ClicksSetTheSlotOfTheirSide)
{
    struct SCase
    {
        int radio;
        int button;
        bool right;
        int left, rightSlot;        // the tool's slots afterwards (from 3 and 4)
        std::vector<int> repainted; // previous slot's button, then the clicked one
    };
    const SCase cases[] = {
        {GT_LeftRadio, 1021, false, 0, 4, {1024, 1021}},
        // A right click while "left" is checked sets the right slot only.
        {GT_LeftRadio, 1022, true, 3, 1, {1025, 1022}},
        {GT_RightRadio, 1027, false, 3, 6, {1025, 1027}},
        {GT_RightRadio, 1021, true, 3, 0, {1025, 1021}},
        // The slot already chosen is repainted once.
        {GT_LeftRadio, 1024, false, 3, 4, {1024}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        tool.SetLeftTexture(3);
        tool.SetRightTexture(4);
        presenter.CheckSide(c.radio);
        EXPECT_EQ(presenter.IsLeftChecked(), c.radio == GT_LeftRadio);
        EXPECT_EQ(controls.IsChecked(GT_RightRadio), c.radio == GT_RightRadio);
        EXPECT_EQ(presenter.Click(c.button, c.right), c.repainted);
        EXPECT_EQ(tool.GetLeftTexture(), c.left);
        EXPECT_EQ(tool.GetRightTexture(), c.rightSlot);
    }
    // A slot outside the buttons (the action paints slot 0 for it) repaints only the new button.
    tool.SetLeftTexture(25);
    presenter.CheckSide(GT_LeftRadio);
    EXPECT_EQ(presenter.Click(1023, false), std::vector<int>{1023});
    // Another id is no side.
    presenter.CheckSide(1080);
    EXPECT_TRUE(presenter.IsLeftChecked());
}

TEST_F(GroundTexturesPresenterTest, RemoveLandscapesBoxIsWhatTheTextureActionReads)
{
    EXPECT_FALSE(presenter.IsRemoveLandscapesChecked());
    presenter.SetRemoveLandscapes(true);
    EXPECT_TRUE(controls.IsChecked(TC_RemoveLandscapes));
    presenter.SetRemoveLandscapes(false);
    EXPECT_FALSE(controls.IsChecked(TC_RemoveLandscapes));
}
