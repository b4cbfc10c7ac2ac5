// The Brush Size and Object Density dialog's rules: the sliders take the active mode's brush
// range and the density range, a moved slider sets the tool, and the keys of the main window
// reach it.
#include "wrapper/WrapperFixture.h"

#include "editor/app/Commands.h"
#include "editor/app/ViewController.h"
#include "editor/dialogs/BrushPresenter.h"

using namespace NJ7Editor;

namespace
{

// The tool has its brush dialog show the values again whenever they change.
struct CBrushView : EditorTest::CTestView
{
    void RefreshBrushDialog() override
    {
        ++brushRefreshes;
        if (presenter)
            presenter->LoadFromTool();
    }
    CBrushPresenter* presenter = nullptr;
};

struct BrushPresenterTest : ::testing::Test
{
    void SetUp() override
    {
        view.presenter = &presenter;
        tool.SetView(&view);
    }
    void TearDown() override { tool.SetView(nullptr); }
    CJ7EditTool tool;
    CBrushView view;
    CBrushPresenter presenter{tool};
};

} // namespace

TEST_F(BrushPresenterTest, SlidersTakeTheActiveModesRange)
{
    struct SCase
    {
        int mode;
        int min, max;
    };
    const SCase cases[] = {
        {EM_Altitude, 0, 20},       {EM_GroundTextures, 1, 20}, {EM_Landscape, 0, 20},
        {EM_Infrastructure, 0, 20}, {EM_People, 0, 0},          {EM_None, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        tool.SetEditMode(c.mode);
        presenter.LoadFromTool();
        const SBrushSlider& size = presenter.GetSlider(BC_SizeSlider);
        EXPECT_EQ(size.min, c.min);
        EXPECT_EQ(size.max, c.max);
        EXPECT_EQ(size.page, 1);
        const SBrushSlider& density = presenter.GetSlider(BC_DensitySlider);
        EXPECT_EQ(density.min, 1);
        EXPECT_EQ(density.max, 100);
        EXPECT_EQ(density.page, 1);
        EXPECT_EQ(presenter.GetEditValue(BC_SizeEdit), tool.GetBrushSize());
        EXPECT_EQ(presenter.GetEditValue(BC_DensityEdit), tool.GetDensity());
    }
    // Ground textures start with brush size 1; the edit shows it.
    tool.SetEditMode(EM_GroundTextures);
    EXPECT_EQ(presenter.GetEditText(BC_SizeEdit), "1");
    EXPECT_EQ(presenter.GetSlider(BC_SizeSlider).position, 1);
}

TEST_F(BrushPresenterTest, MovedSlidersSetTheToolAndKeysShowInTheSliders)
{
    tool.SetEditMode(EM_Landscape);
    presenter.LoadFromTool();
    struct SCase
    {
        int slider;
        TScrollCode code;
        int position;
        int size, density; // the tool's values afterwards (from 5 and 30)
    };
    const SCase cases[] = {
        {BC_SizeSlider, TScrollCode::LineDown, 6, 6, 30},
        {BC_SizeSlider, TScrollCode::LineUp, 4, 4, 30},
        {BC_SizeSlider, TScrollCode::ThumbTrack, 20, 20, 30},
        {BC_SizeSlider, TScrollCode::ThumbTrack, 21, 20, 30}, // kept inside the range
        {BC_SizeSlider, TScrollCode::Top, 0, 0, 30},
        {BC_SizeSlider, TScrollCode::PageDown, 6, 6, 30},
        {BC_SizeSlider, TScrollCode::EndScroll, 9, 5, 30},
        {BC_DensitySlider, TScrollCode::ThumbTrack, 100, 5, 100},
        {BC_DensitySlider, TScrollCode::ThumbTrack, 1, 5, 1},
        {BC_DensitySlider, TScrollCode::ThumbTrack, 0, 5, 1},
        {BC_DensitySlider, TScrollCode::LineDown, 31, 5, 31},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        tool.SetBrushSize(5);
        tool.SetDensity(30);
        presenter.OnScroll(c.slider, c.code, c.position);
        EXPECT_EQ(tool.GetBrushSize(), c.size);
        EXPECT_EQ(tool.GetDensity(), c.density);
        EXPECT_EQ(presenter.GetEditValue(BC_SizeEdit), c.size);
        EXPECT_EQ(presenter.GetEditValue(BC_DensityEdit), c.density);
        EXPECT_EQ(presenter.GetSlider(BC_SizeSlider).position, c.size);
        EXPECT_EQ(presenter.GetSlider(BC_DensitySlider).position, c.density);
    }

    // Page Up, Ctrl+Page Down and the wheel change the tool; the dialog shows it at once.
    tool.SetBrushSize(19);
    tool.SetDensity(2);
    tool.ChangeBrushSize(+1);
    tool.ChangeBrushSize(+1); // 20 is the landscape brush's largest
    tool.ChangeDensity(-1);
    tool.ChangeDensity(-1);
    EXPECT_EQ(presenter.GetSlider(BC_SizeSlider).position, 20);
    EXPECT_EQ(presenter.GetEditValue(BC_SizeEdit), 20);
    EXPECT_EQ(presenter.GetSlider(BC_DensitySlider).position, 1);
    EXPECT_EQ(presenter.GetEditValue(BC_DensityEdit), 1);

    // Switching the mode while the dialog is open gives the new mode's range.
    tool.SetEditMode(EM_GroundTextures);
    EXPECT_EQ(presenter.GetSlider(BC_SizeSlider).min, 1);
    presenter.OnScroll(BC_SizeSlider, TScrollCode::ThumbTrack, 0);
    EXPECT_EQ(tool.GetBrushSize(), 1);
}

TEST_F(BrushPresenterTest, PageKeysFindTheMainWindowsCommands)
{
    struct SCase
    {
        int key;
        char character;
        int modifiers;
        int command;
    };
    const SCase cases[] = {
        {KEY_PageUp, 0, MOD_None, CMD_BrushUp},
        {KEY_PageDown, 0, MOD_None, CMD_BrushDown},
        {KEY_PageUp, 0, MOD_Ctrl, CMD_DensityUp},
        {KEY_PageDown, 0, MOD_Ctrl, CMD_DensityDown},
        {KEY_PageUp, 0, MOD_Shift, 0},
        {KEY_Char, 'z', MOD_Ctrl, CMD_EditUndo},
        {KEY_Char, 'Z', MOD_None, 0},
        {KEY_KeypadAdd, 0, MOD_None, CMD_ValencyUp},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBrushPresenter::FindAcceleratorCommand(c.key, c.character, c.modifiers), c.command)
            << c.key << " " << c.modifiers;
}
