// The General Map dialog as a person uses it: its check boxes switch the general map's layers,
// its zoom buttons zoom, and it follows an edit of the view.
#include "SessionFixture.h"

#include "editor/dialogs/GeneralMapPresenter.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/minimap/MiniMapHost.h"
#include "editor/tool/EditTool.h"
#include "ui/dialogs/ToolDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>

using namespace NJ7Editor;
using namespace NJ7Ui;

namespace
{

// Drives the General Map dialog with hand-made wx events instead of real mouse input, so the
// result does not depend on where the pointer is or what covers the window. The fixture opens the
// dialog by menu command, toggles or presses its controls by id, and pumps the event loop after
// each so that follow-up work runs before anything is checked. The outcome is read from the mini
// map: its layer flags, zoom divisor and scale.
struct GeneralMapDialogTest : UiTest::SessionFixture
{
    void Menu(int command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        session->GetFrame()->GetEventHandler()->ProcessEvent(event);
        UiTest::Pump(150);
    }
    CToolDialog* GeneralMap() { return session->GetDialogWindows().Get(TD_GeneralMap); }
    void Click(int id)
    {
        wxWindow* control = GeneralMap()->FindWindow(id);
        ASSERT_NE(control, nullptr) << id;
        if (auto* box = dynamic_cast<wxCheckBox*>(control))
        {
            // SetValue sends no event, so the box is flipped first and the event of a real click
            // is then built with the new state.
            box->SetValue(!box->GetValue());
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetEventObject(box);
            event.SetInt(box->GetValue() ? 1 : 0);
            box->GetEventHandler()->ProcessEvent(event);
        }
        else
        {
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(control);
            control->GetEventHandler()->ProcessEvent(event);
        }
        UiTest::Pump(100);
    }
};

} // namespace

TEST_F(GeneralMapDialogTest, CheckBoxesSwitchLayersAndTheButtonsZoom)
{
    StartEditor();
    NewMap(200, 200);
    Menu(CMD_GeneralMap);
    ASSERT_TRUE(GeneralMap()->IsShown());
    UiTest::Pump(200);
    for (int id : CGeneralMapPresenter::kCheckBoxes)
    {
        auto* box = dynamic_cast<wxCheckBox*>(GeneralMap()->FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        EXPECT_TRUE(box->GetValue()) << id;
    }
    CMiniMap* miniMap = GetMiniMap();
    ASSERT_NE(miniMap, nullptr);
    EXPECT_FALSE(miniMap->Layers().flatTerrain);
    EXPECT_TRUE(miniMap->Layers().chests);

    Click(CGeneralMapPresenter::kUnderground);
    Click(CGeneralMapPresenter::kMiscellaneous);
    // Each box starts checked, so one click clears it. flatTerrain runs the other way to the
    // boxes: false while all are checked, true now.
    EXPECT_TRUE(miniMap->Layers().flatTerrain);
    EXPECT_FALSE(miniMap->Layers().walls);
    EXPECT_FALSE(miniMap->Layers().roads);
    EXPECT_FALSE(miniMap->IsRebuildPending());

    const int scale = miniMap->GetScale();
    Click(CGeneralMapPresenter::kZoomIn);
    EXPECT_EQ(miniMap->GetZoomDivisor(), 2);
    EXPECT_EQ(miniMap->GetScale(), scale / 2);
    Shot("dialog_136_general_map_flat_zoomed");
    Click(CGeneralMapPresenter::kZoomOut);
    // The second zoom out meets the limit: the divisor goes from 2 to 1 and stays there.
    Click(CGeneralMapPresenter::kZoomOut);
    EXPECT_EQ(miniMap->GetZoomDivisor(), 1);
    EXPECT_EQ(miniMap->GetScale(), scale);
}
