// The General Map dialog: the whole map in small in an owner-drawn area, the zoom buttons, the
// eight layer check boxes and the dialog's own scroll bars. A click (or a drag with the left
// button) centres the main view on the node under the mouse.
#include "ui/dialogs/GeneralMapDialog.h"

#include "editor/dialogs/GeneralMapPresenter.h"
#include "editor/minimap/MiniMapHost.h"
#include "editor/tool/EditTool.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/SurfaceArea.h"
#include "ui/dialogs/ToolDialog.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

#include <map>

namespace NJ7Ui
{

namespace
{

using NJ7Editor::CGeneralMapPresenter;

// Size in pixels of the drawing area; the scroll bars stretch along it through the sizer.
constexpr int kAreaWidth = 240;
constexpr int kAreaHeight = 180;

// Ties together the presenter, which keeps the layer switches and scroll positions, and the
// general map object reached through GetMiniMap, which draws into the bitmap of m_area. Input
// changes one of the two and then calls Redraw, which ends in l_Paint. The general map object may
// not exist before the first paint or after Drop, so every use outside l_Paint tests for null.
class CGeneralMapDialog : public CToolDialog
{
public:
    CGeneralMapDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, NJ7Editor::TD_GeneralMap, "General Map", NJ7Editor::EM_None)
    {
        m_area = new CSurfaceArea(this, CGeneralMapPresenter::kArea, wxSize(kAreaWidth, kAreaHeight),
                                  [this](Grundbau::CBitmap& bitmap, bool first) { l_Paint(bitmap, first); });
        m_area->SetName("Map");
        // Bound on the area itself, so the mouse coordinates that l_OnMouse gets are relative to
        // the small map's corner.
        m_area->Bind(wxEVT_LEFT_DOWN, &CGeneralMapDialog::l_OnMouse, this);
        m_area->Bind(wxEVT_MOTION, &CGeneralMapDialog::l_OnMouse, this);
        m_area->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) { Redraw(); });
        m_horizontal = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
        m_vertical = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        m_horizontal->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) { l_OnScroll(e, true); });
        m_vertical->Bind(wxEVT_SCROLL_CHANGED, [this](wxScrollEvent& e) { l_OnScroll(e, false); });
        for (wxScrollBar* bar : {m_horizontal, m_vertical})
        {
            // The bar is captured by value because the loop variable moves on; comparing it with
            // m_horizontal tells the handler the axis.
            bar->Bind(wxEVT_SCROLL_LINEUP, [this, bar](wxScrollEvent& e) { l_OnScroll(e, bar == m_horizontal); });
            bar->Bind(wxEVT_SCROLL_LINEDOWN, [this, bar](wxScrollEvent& e) { l_OnScroll(e, bar == m_horizontal); });
            bar->Bind(wxEVT_SCROLL_PAGEUP, [this, bar](wxScrollEvent& e) { l_OnScroll(e, bar == m_horizontal); });
            bar->Bind(wxEVT_SCROLL_PAGEDOWN, [this, bar](wxScrollEvent& e) { l_OnScroll(e, bar == m_horizontal); });
            bar->Bind(wxEVT_SCROLL_THUMBTRACK, [this, bar](wxScrollEvent& e) { l_OnScroll(e, bar == m_horizontal); });
        }

        // Two columns: the map and the vertical bar fill the first row, the horizontal bar lands
        // under the map and the fourth cell stays empty. The order of the Add calls decides this.
        auto* mapRow = new wxFlexGridSizer(2, 0, 0);
        mapRow->Add(m_area);
        mapRow->Add(m_vertical, 0, wxEXPAND);
        mapRow->Add(m_horizontal, 0, wxEXPAND);

        auto* zoom = new wxBoxSizer(wxHORIZONTAL);
        zoom->Add(new wxButton(this, CGeneralMapPresenter::kZoomIn, "Zoom In"), 1, wxRIGHT, 6);
        zoom->Add(new wxButton(this, CGeneralMapPresenter::kZoomOut, "Zoom Out"), 1);
        // The buttons are not kept in members; their events rise to the dialog and are told apart
        // by id.
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent& e) { l_Zoom(e.GetId()); }, CGeneralMapPresenter::kZoomIn);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent& e) { l_Zoom(e.GetId()); }, CGeneralMapPresenter::kZoomOut);

        static const std::pair<int, const char*> kBoxes[] = {
            {CGeneralMapPresenter::kUnderground, "Underground"},
            {CGeneralMapPresenter::kHumans, "Humans"},
            {CGeneralMapPresenter::kAnimals, "Animals"},
            {CGeneralMapPresenter::kVehicles, "Vehicles"},
            {CGeneralMapPresenter::kBuildings, "Buildings"},
            {CGeneralMapPresenter::kSignposts, "Signposts"},
            {CGeneralMapPresenter::kChests, "Chests"},
            {CGeneralMapPresenter::kMiscellaneous, "Miscellaneous"},
        };
        // Filled row by row in two columns, so the eight boxes make four rows, with Underground
        // and Humans in the first.
        auto* boxes = new wxGridSizer(2, 4, 12);
        for (const auto& [boxId, text] : kBoxes)
        {
            const int id = boxId; // a lambda of this compiler cannot capture a structured binding
            auto* box = new wxCheckBox(this, id, text);
            // The initial ticks come from the presenter, so boxes and switches agree from the
            // start.
            box->SetValue(m_presenter.IsChecked(id));
            boxes->Add(box);
            box->Bind(wxEVT_CHECKBOX,
                      [this, id](wxCommandEvent& e)
                      {
                          // The presenter is changed first because l_ApplySwitches copies from it.
                          // The choice is kept even if no general map exists yet.
                          m_presenter.SetChecked(id, e.IsChecked());
                          l_ApplySwitches();
                          Redraw();
                      });
        }

        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(mapRow, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 8);
        all->Add(zoom, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);
        all->Add(boxes, 0, wxALL | wxEXPAND, 8);
        FinishLayout(all);
        // Writes to both bars, so it can only run once they are created.
        l_ResetScrollBars();
    }

    ~CGeneralMapDialog() override
    {
        // The surface goes with the dialog: the general map over its bitmap goes first.
        NJ7Editor::DestroyMiniMap();
    }

    // The general map draws into the surface, which then shows.
    void Redraw()
    {
        // Nothing is drawn while the dialog is hidden or no map is loaded; l_Paint still handles
        // the case of no map for paints that do not start here.
        if (!IsShown() || !Session().HasMap())
            return;
        m_area->Repaint();
    }

    void Drop()
    {
        // Same order as in the destructor: the general map goes before the bitmap it draws into.
        // The next l_Paint finds none and creates it again.
        NJ7Editor::DestroyMiniMap();
        m_area->DropSurface();
    }

    void OnViewRedrawn() override { Redraw(); }
    void OnAfterAction() override { Redraw(); }
    void OnDocumentChanged() override
    {
        // An existing general map is told to rebuild before the redraw, or it could show the
        // former document. If there is none, the next paint creates it.
        if (NJ7Editor::CMiniMap* miniMap = NJ7Editor::GetMiniMap())
            miniMap->SetRebuild();
        l_ResetScrollBars();
        Redraw();
    }

protected:
    // The bars depend on the map's pixel size, so they are worked out again whenever the dialog is
    // about to show.
    void OnShowing() override { l_ResetScrollBars(); }

private:
    void l_ApplySwitches()
    {
        if (NJ7Editor::CMiniMap* miniMap = NJ7Editor::GetMiniMap())
            m_presenter.ApplyTo(*miniMap);
    }

    void l_Paint(Grundbau::CBitmap& bitmap, bool first)
    {
        // The general map is tied to the bitmap it was created with, so a first paint needs a new
        // one even if an older one exists.
        if (first || !NJ7Editor::GetMiniMap())
        {
            NJ7Editor::CMiniMap* miniMap = NJ7Editor::CreateMiniMap(&bitmap);
            // A new general map knows nothing of the boxes; the switches are applied before it
            // draws for the first time.
            m_presenter.ApplyTo(*miniMap);
            NJ7Editor::DrawMiniMap();
        }
        else
            l_ApplySwitches();
        // Without a map the area is cleared to black, which also wipes what was drawn there
        // before.
        if (!Session().HasMap())
        {
            bitmap.ClearRGB(Grundbau::CColor(0, 0, 0));
            return;
        }
        NJ7Editor::DrawMiniMap();
    }

    void l_Zoom(int id)
    {
        if (NJ7Editor::CMiniMap* miniMap = NJ7Editor::GetMiniMap())
            miniMap->Zoom(CGeneralMapPresenter::ZoomStepOf(id));
        // The bars are reset after the zoom step and before the redraw, even when there was no
        // general map to zoom.
        l_ResetScrollBars();
        Redraw();
    }

    void l_ResetScrollBars()
    {
        NJ7Editor::CJ7EditTool& tool = Tool();
        // The presenter works out position and maximum from the map's pixel size; the loop then
        // copies them into the two wx bars.
        m_presenter.ResetScrollBars(tool.GetMapPixelWidth(), tool.GetMapPixelHeight());
        for (bool horizontal : {true, false})
        {
            // In wx the highest thumb position is the range less the thumb size. A maximum of 500
            // gives a range of 600, so the last position is 600 less kScrollStep.
            const CGeneralMapPresenter::SScrollBar& bar = m_presenter.GetScrollBar(horizontal);
            (horizontal ? m_horizontal : m_vertical)
                ->SetScrollbar(bar.position, CGeneralMapPresenter::kScrollStep, bar.maximum + 100,
                               CGeneralMapPresenter::kScrollStep);
        }
    }

    void l_OnScroll(wxScrollEvent& event, bool horizontal)
    {
        const wxEventType type = event.GetEventType();
        // The presenter takes a number instead of a wx event type: a line down becomes 1, a thumb
        // drag 5. A type not listed below goes in as 8.
        int code = 8;
        if (type == wxEVT_SCROLL_LINEUP)
            code = 0;
        else if (type == wxEVT_SCROLL_LINEDOWN)
            code = 1;
        else if (type == wxEVT_SCROLL_PAGEUP)
            code = 2;
        else if (type == wxEVT_SCROLL_PAGEDOWN)
            code = 3;
        else if (type == wxEVT_SCROLL_THUMBTRACK)
            code = 5;
        else if (type == wxEVT_SCROLL_CHANGED)
            code = 4;
        // The presenter has the last word on the position. Setting the thumb to its answer keeps
        // the bar in step even where that differs from the position in the event.
        const int position = m_presenter.Scroll(horizontal, code, event.GetPosition());
        (horizontal ? m_horizontal : m_vertical)->SetThumbPosition(position);
        Redraw();
    }

    void l_OnMouse(wxMouseEvent& event)
    {
        // Skipping lets the toolkit's own handling of the press go on as well.
        event.Skip();
        // Motion counts only with the left button held, which makes a drag act like a series of
        // clicks.
        if (event.GetEventType() == wxEVT_MOTION && !event.LeftIsDown())
            return;
        // If the point could not be centred on, the main view has not moved and nothing needs
        // drawing.
        if (!Session().HasMap() || !NJ7Editor::CenterOnMiniMapPoint(event.GetX(), event.GetY()))
            return;
        // The main view is rendered first, then its scroll bars follow the new position, and the
        // small map is drawn last.
        if (CMainFrame* frame = Session().GetFrame())
            frame->GetView()->RenderNow();
        Tool().UpdateScrollBars();
        Redraw();
    }

    // Lives as long as the dialog, so switches and scroll positions outlast a Drop of the general
    // map.
    CGeneralMapPresenter m_presenter;
    // The area and both bars are child windows: the toolkit deletes them with the dialog, so they
    // are not deleted here.
    CSurfaceArea* m_area = nullptr;
    wxScrollBar* m_horizontal = nullptr;
    wxScrollBar* m_vertical = nullptr;
};

} // namespace

CToolDialog* CreateGeneralMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CGeneralMapDialog(parent, context);
}

void DropGeneralMap(CToolDialog* dialog)
{
    // The class is local to this file, so callers hold only the base type. A null pointer or
    // another kind of dialog fails the cast and is ignored.
    if (auto* generalMap = dynamic_cast<CGeneralMapDialog*>(dialog))
        generalMap->Drop();
}

} // namespace NJ7Ui
