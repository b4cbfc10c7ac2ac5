// The terrain tool dialogs as a person uses them over a new map of the demo root: choosing the
// textures of the two mouse buttons and painting with them, typing altitude values and applying
// the height correction, the brush sliders and the page keys, and the landscape categories.
#include "SessionFixture.h"

#include "editor/dialogs/AltitudePresenter.h"
#include "editor/dialogs/BrushPresenter.h"
#include "editor/dialogs/GroundTexturesPresenter.h"
#include "editor/dialogs/LandscapeElementsPresenter.h"
#include "editor/operations/TerrainOperations.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/view/MapView.h"
#include "logic/map/LogicMap.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

using namespace NJ7Editor;
using namespace NJ7Ui;

namespace
{

// Answers every modal dialog at once and keeps the message boxes' texts.
class CPromptRecorder : public wxModalDialogHook
{
public:
    CPromptRecorder() { Register(); }
    ~CPromptRecorder() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            prompts.push_back(box->GetMessage().ToStdString());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<std::string> prompts;
};

struct TerrainDialogsTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(150);
    }
    CToolDialog* Dialog(int id) { return session->GetDialogWindows().Get(id); }
    template <class T = wxWindow>
    T* Control(int dialog, int id)
    {
        return dynamic_cast<T*>(Dialog(dialog)->FindWindow(id));
    }
    CJ7EditTool& Tool() { return *session->GetTool(); }
    // A click into the middle of a window.
    void Click(wxWindow* window, int button = wxMOUSE_BTN_LEFT)
    {
        ASSERT_NE(window, nullptr);
        wxUIActionSimulator sim;
        sim.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
        UiTest::Pump(60);
        sim.MouseClick(button);
        UiTest::Pump(150);
    }
    // The view point of a node in the current frame.
    wxPoint ViewPointOf(int x, int y)
    {
        const Grundbau::CPoint p = Tool().GetWrapper()->GetMapView()->NodeToScreen(NJ7Logic::CMapPos(x, y), true);
        return wxPoint(p.x, p.y);
    }
    int CountCellsOfPattern(int pattern)
    {
        int count = 0;
        for (int y = 0; y < NJ7Logic::g_MapGridSizes.cellHeight; ++y)
            for (int x = 0; x < NJ7Logic::g_MapGridSizes.cellWidth; ++x)
                count += Tool().GetWrapper()->GetCellPattern(NJ7Logic::CMapPos(x, y), true) == pattern;
        return count;
    }
};

} // namespace

TEST_F(TerrainDialogsTest, TexturesChosenOnTheButtonsArePainted)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_GroundTextures);
    ASSERT_TRUE(Dialog(TD_GroundTextures)->IsShown());
    ASSERT_EQ(Tool().GetEditMode(), EM_GroundTextures);
    // Each button tells its pattern edit group; the hidden pair has "left" checked.
    const int groups = int(CRandomGroupTables::GetPatternEditGroups().size());
    ASSERT_GE(groups, 5);
    EXPECT_EQ(Control(TD_GroundTextures, 1021)->GetToolTipText(),
              wxString(CRandomGroupTables::GetPatternEditGroups()[0].name));
    if (groups < kTextureButtons)
    {
        EXPECT_EQ(Control(TD_GroundTextures, GT_FirstButton + groups)->GetToolTipText(), "");
    }
    EXPECT_FALSE(Control(TD_GroundTextures, GT_LeftRadio)->IsShown());
    EXPECT_TRUE(Control<wxRadioButton>(TD_GroundTextures, GT_LeftRadio)->GetValue());

    Click(Control(TD_GroundTextures, 1023));
    EXPECT_EQ(Tool().GetLeftTexture(), 2);
    Click(Control(TD_GroundTextures, 1025), wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(Tool().GetRightTexture(), 4);
    EXPECT_EQ(Tool().GetLeftTexture(), 2);
    Click(Control(TD_GroundTextures, TC_RemoveLandscapes));
    EXPECT_TRUE(session->IsControlChecked(TC_RemoveLandscapes));
    Shot("dialog_130_textures_chosen");

    // Painting with the left button lays the ground of the left button's group (the stamp of the
    // group; its button shows the slot's own pattern, drawn in that ground).
    ASSERT_NE(CRandomGroupTables::GetPatternEditGroup(2), nullptr);
    const int pattern = CRandomGroupTables::GetPatternEditGroup(2)->pattern[0];
    ASSERT_GE(pattern, 0);
    const int before = CountCellsOfPattern(pattern);
    const wxPoint from = ViewPointOf(8, 14), to = ViewPointOf(16, 14);
    wxUIActionSimulator sim;
    sim.MouseMove(OnView(from.x, from.y));
    UiTest::Pump(100);
    sim.MouseDown();
    UiTest::Pump(150);
    for (int step = 1; step <= 4; ++step)
    {
        sim.MouseMove(OnView(from.x + (to.x - from.x) * step / 4, from.y));
        UiTest::Pump(120);
    }
    sim.MouseUp();
    UiTest::Pump(300);
    EXPECT_TRUE(session->GetDocument()->IsModified());
    EXPECT_GT(CountCellsOfPattern(pattern), before);
    Shot("dialog_130_painted");
}

TEST_F(TerrainDialogsTest, AltitudeValuesKeepTheirRangesAndApplyCorrectsTheMap)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_Altitudes);
    ASSERT_TRUE(Dialog(TD_Altitude)->IsShown());
    EXPECT_TRUE(Control<wxRadioButton>(TD_Altitude, TC_AltitudeHigher)->GetValue());
    auto* delta = Control<wxTextCtrl>(TD_Altitude, AC_Delta);
    ASSERT_NE(delta, nullptr);
    EXPECT_EQ(delta->GetValue(), "1");

    CPromptRecorder prompts;
    wxUIActionSimulator sim;
    Dialog(TD_Altitude)->Raise();
    delta->SetFocus();
    delta->SelectAll();
    UiTest::Pump(100);
    sim.Text("20");
    UiTest::Pump(200);
    EXPECT_EQ(Tool().GetHeightDelta(), 20);
    EXPECT_TRUE(prompts.prompts.empty());
    // 25 is refused with the range; the tool and the edit keep 20.
    delta->SetSelection(1, 2);
    sim.Text("5");
    UiTest::Pump(200);
    ASSERT_EQ(prompts.prompts.size(), 1u);
    EXPECT_EQ(prompts.prompts[0], "Please enter a whole number between 0 and 20.");
    EXPECT_EQ(Tool().GetHeightDelta(), 20);
    EXPECT_EQ(delta->GetValue(), "20");

    // "Set" is checked alone; the keypad's plus raises its value, and the edit shows it.
    Click(Control(TD_Altitude, TC_AltitudeSet));
    EXPECT_TRUE(session->IsControlChecked(TC_AltitudeSet));
    EXPECT_FALSE(session->IsControlChecked(TC_AltitudeHigher));
    EXPECT_FALSE(Control<wxRadioButton>(TD_Altitude, TC_AltitudeHigher)->GetValue());
    Menu(CMD_ValencyUp);
    Menu(CMD_ValencyUp);
    EXPECT_EQ(Tool().GetAbsoluteHeight(), 2);
    EXPECT_EQ(Control<wxTextCtrl>(TD_Altitude, AC_Absolute)->GetValue(), "2");
    Click(Control(TD_Altitude, TC_SmoothTotal));
    EXPECT_TRUE(session->IsControlChecked(TC_SmoothTotal));
    Shot("dialog_144_altitude");

    // "Apply Altitude" lowers a hill that rises out of the picture, and the map is modified.
    session->GetDocument()->SetModified(false);
    NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(9, 2)).height = 250;
    Click(Control(TD_Altitude, AC_Apply));
    EXPECT_LT(NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(9, 2)).height, 250);
    EXPECT_TRUE(session->GetDocument()->IsModified());
    EXPECT_TRUE(prompts.prompts.size() == 1u);
}

TEST_F(TerrainDialogsTest, BrushSlidersFollowTheModeAndThePageKeys)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_Landscapes);
    Menu(CMD_BrushShape);
    ASSERT_TRUE(Dialog(TD_Brush)->IsShown());
    EXPECT_TRUE(Dialog(TD_LandscapeElements)->IsShown());
    auto* size = Control<wxSlider>(TD_Brush, BC_SizeSlider);
    auto* density = Control<wxSlider>(TD_Brush, BC_DensitySlider);
    auto* sizeEdit = Control<wxTextCtrl>(TD_Brush, BC_SizeEdit);
    ASSERT_TRUE(size && density && sizeEdit);
    EXPECT_EQ(size->GetMin(), 0);
    EXPECT_EQ(size->GetMax(), 20);
    EXPECT_EQ(density->GetMin(), 1);
    EXPECT_EQ(density->GetMax(), 100);
    EXPECT_FALSE(sizeEdit->IsEnabled());

    // The page keys reach the main window's commands while the dialog has the focus.
    Dialog(TD_Brush)->Raise();
    size->SetFocus();
    UiTest::Pump(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_PAGEUP);
    UiTest::Pump(150);
    sim.Char(WXK_PAGEUP);
    UiTest::Pump(150);
    EXPECT_EQ(Tool().GetBrushSize(), 2);
    EXPECT_EQ(size->GetValue(), 2);
    EXPECT_EQ(sizeEdit->GetValue(), "2");
    sim.Char(WXK_PAGEUP, wxMOD_CONTROL);
    UiTest::Pump(150);
    EXPECT_EQ(Tool().GetDensity(), 2);
    EXPECT_EQ(density->GetValue(), 2);
    // An arrow key moves the slider one step, and the tool with it.
    sim.Char(WXK_RIGHT);
    UiTest::Pump(150);
    EXPECT_EQ(Tool().GetBrushSize(), 3);
    EXPECT_EQ(sizeEdit->GetValue(), "3");
    // The wheel over the view.
    View().GetController().OnWheel(120);
    UiTest::Pump(100);
    EXPECT_EQ(size->GetValue(), Tool().GetBrushSize());
    Shot("dialog_143_brush");

    // Another mode brings its own range; Escape hides the brush dialog alone.
    Menu(CMD_GroundTextures);
    EXPECT_TRUE(Dialog(TD_Brush)->IsShown());
    EXPECT_EQ(size->GetMin(), 1);
    EXPECT_EQ(size->GetValue(), 1);
    Dialog(TD_Brush)->Raise();
    size->SetFocus();
    UiTest::Pump(100);
    sim.Char(WXK_ESCAPE);
    UiTest::Pump(150);
    EXPECT_FALSE(Dialog(TD_Brush)->IsShown());
    EXPECT_EQ(Tool().GetEditMode(), EM_GroundTextures);
}

TEST_F(TerrainDialogsTest, LandscapeCategoriesChooseTheGroups)
{
    StartEditor();
    NewMap(100, 100);
    Menu(CMD_Landscapes);
    ASSERT_TRUE(Dialog(TD_LandscapeElements)->IsShown());
    ASSERT_EQ(Tool().GetEditMode(), EM_Landscape);
    auto* main = Control<wxChoice>(TD_LandscapeElements, LC_MainCategory);
    auto* sub = Control<wxChoice>(TD_LandscapeElements, LC_SubCategory);
    ASSERT_TRUE(main && sub);
    const auto& categories = CRandomGroupTables::GetCategories();
    ASSERT_EQ(main->GetCount(), categories.size());
    EXPECT_EQ(main->GetSelection(), 0);
    EXPECT_EQ(main->GetString(0), wxString(categories[0].name));
    ASSERT_EQ(sub->GetCount(), categories[0].subCount);
    EXPECT_EQ(sub->GetString(0), wxString(CRandomGroupTables::GetSubCategoryName(int(categories[0].subs[0]))));
    Shot("dialog_135_landscape_elements_first");

    // The second main category: its sub categories, and its first group chosen.
    main->SetSelection(1);
    wxCommandEvent chosen(wxEVT_CHOICE, LC_MainCategory);
    chosen.SetInt(1);
    chosen.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(chosen);
    UiTest::Pump(150);
    ASSERT_EQ(sub->GetCount(), categories[1].subCount);
    const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
    std::vector<int> listed;
    for (int i = 0; i < int(groups.size()); ++i)
    {
        const SRandomLandscapeGroup& g = groups[size_t(i)];
        const bool inMain = std::find(g.mains, g.mains + g.mainCount, 1) != g.mains + g.mainCount;
        const int wanted = int(categories[1].subs[0]);
        if (inMain && std::find(g.subs, g.subs + g.subCount, wanted) != g.subs + g.subCount)
            listed.push_back(i);
    }
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(Tool().GetLandscapeGroup(), listed[0]);
    EXPECT_EQ(Control(TD_LandscapeElements, 1001)->GetToolTipText(), wxString(groups[size_t(listed[0])].name));
    EXPECT_EQ(Control(TD_LandscapeElements, LC_FirstButton + int(listed.size()))->GetToolTipText(), "");
    if (listed.size() > 1)
    {
        Click(Control(TD_LandscapeElements, 1002));
        EXPECT_EQ(Tool().GetLandscapeGroup(), listed[1]);
    }
    // An empty button chooses nothing; Enter leaves the dialog open.
    Click(Control(TD_LandscapeElements, 1020));
    EXPECT_EQ(Tool().GetLandscapeGroup(), listed[listed.size() > 1 ? 1 : 0]);
    Dialog(TD_LandscapeElements)->Raise();
    sub->SetFocus();
    UiTest::Pump(100);
    wxUIActionSimulator sim;
    sim.Char(WXK_RETURN);
    UiTest::Pump(150);
    EXPECT_TRUE(Dialog(TD_LandscapeElements)->IsShown());
    Shot("dialog_135_landscape_elements_minerals");
}
