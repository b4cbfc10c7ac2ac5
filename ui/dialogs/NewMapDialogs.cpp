// The Create New Map dialog (137), run modally by File New: the size with two edits and their
// sliders, the template picture and its preview, the corrections OK makes; and the template
// generation over the new map. The Sketch Map dialog (138) only has its colour choices and closes.
#include "ui/dialogs/NewMapDialogs.h"

#include "base/files/NativePath.h"
#include "base/raster/Picture.h"
#include "editor/dialogs/CreateNewMapPresenter.h"
#include "editor/dialogs/SketchMapPresenter.h"
#include "editor/generator/FractalHeightMap.h"
#include "editor/generator/TemplateMapGenerator.h"
#include "editor/strings/EditorStrings.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/GeneralMapDialog.h"
#include "ui/dialogs/SurfaceArea.h"
#include "ui/dialogs/ToolDialog.h"
#include "ui/frame/MainFrame.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <unistd.h>

namespace NJ7Ui
{

namespace
{

using NJ7Editor::CCreateNewMapPresenter;

// Not used up by a browse: while it is non-empty, each Browse takes it as the answer and opens no
// file chooser. Setting it to the empty string brings the chooser back.
std::string g_scriptedTemplatePath;
std::function<void(const std::string&)> g_messageSink;
// Good for one dialog: RunModal takes it out before queuing it, so a second modal run has no
// script unless a new one is set.
std::function<void(wxDialog&)> g_dialogScript;

constexpr int kCanvasSide = 128;

// Reads the bytes as Windows-1252, and a null pointer becomes an empty string. It is for the
// editor's own texts; file paths here are UTF-8 and go through wxString::FromUTF8 instead.
wxString FromTable(const char* text) { return wxString(text ? text : "", wxCSConv(wxFONTENCODING_CP1252)); }

// With a sink set, the text is handed over and the call returns at once. Without one, the message
// box holds the caller until it is dismissed.
void ShowDialogMessage(wxWindow* parent, const std::string& text)
{
    if (g_messageSink)
    {
        g_messageSink(text);
        return;
    }
    wxMessageBox(FromTable(text.c_str()), "Create New Map", wxOK | wxICON_WARNING, parent);
}

// The current folder for a while, back to the previous one at the end.
class CFolderScope
{
public:
    // The previous folder is noted before the change. An empty folder name changes nothing, and a
    // failed change clears m_previous so that the destructor has nothing to undo. The current
    // folder belongs to the whole process, so keep such a scope as short as the file access that
    // needs it.
    explicit CFolderScope(const std::string& folder)
    {
        char previous[4096];
        if (getcwd(previous, sizeof previous))
            m_previous = previous;
        if (!folder.empty() && chdir(folder.c_str()) != 0)
            m_previous.clear();
    }
    ~CFolderScope()
    {
        if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
            m_previous.clear();
    }
    // A copy would go back to the previous folder a second time, when the process may already have
    // moved on.
    CFolderScope(const CFolderScope&) = delete;
    CFolderScope& operator=(const CFolderScope&) = delete;

private:
    // Empty means that there is nothing to return to: the previous folder was not known, or the
    // change failed.
    std::string m_previous;
};

// The presenter holds the accepted size and the template state; the controls only pass input to it
// and are written back from it. An accepted edit moves its slider, a slider rewrites its edit, and
// OK has the presenter check both. The same class serves two lives: run modally from the stack by
// RunModal, or shown and hidden modelessly like other tool dialogs, which is why closing asks
// IsModal first.
class CCreateNewMapDialog : public CToolDialog
{
public:
    // The "100" and the slider position 0 given to the controls are only starting contents:
    // l_ShowValues at the end replaces them with the presenter's values. It also touches the Reset
    // button, so it has to run after all of them exist.
    CCreateNewMapDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, NJ7Editor::TD_CreateNewMap, "Create New Map", NJ7Editor::EM_NewMap)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(
            new wxStaticText(this, wxID_ANY,
                             "Set the dimensions of your map here.\nThe width and height must be divisible by 20!"),
            0, wxALL, 10);
        auto* sizes = new wxFlexGridSizer(3, 6, 8);
        sizes->AddGrowableCol(2);
        // One pass for each dimension. The handlers capture the flag by value, since they run long
        // after the loop variable is gone.
        for (bool width : {true, false})
        {
            // References to the members, so that the assignments below store the new controls in
            // the dialog itself.
            wxTextCtrl*& edit = width ? m_widthEdit : m_heightEdit;
            wxSlider*& slider = width ? m_widthSlider : m_heightSlider;
            edit =
                new wxTextCtrl(this, width ? CCreateNewMapPresenter::kWidthEdit : CCreateNewMapPresenter::kHeightEdit,
                               "100", wxDefaultPosition, wxSize(70, -1));
            slider =
                new wxSlider(this, width ? CCreateNewMapPresenter::kWidthSlider : CCreateNewMapPresenter::kHeightSlider,
                             0, 0, CCreateNewMapPresenter::kSliderMaximum, wxDefaultPosition, wxSize(200, -1));
            slider->SetPageSize(1);
            auto* column = new wxBoxSizer(wxVERTICAL);
            column->Add(slider, 0, wxEXPAND);
            column->Add(new wxStaticText(this, wxID_ANY, "(100........500)"), 0, wxALIGN_CENTER_HORIZONTAL);
            sizes->Add(new wxStaticText(this, wxID_ANY, width ? "Width:" : "Height:"), 0, wxALIGN_CENTER_VERTICAL);
            sizes->Add(edit, 0, wxALIGN_CENTER_VERTICAL);
            sizes->Add(column, 1, wxEXPAND);
            edit->Bind(wxEVT_TEXT, [this, width](wxCommandEvent&) { l_OnEditChanged(width); });
            // A drag reports through THUMBTRACK while it moves and through CHANGED when it is
            // over. Each type bound here needs its branch in l_OnSlider.
            for (const wxEventTypeTag<wxScrollEvent>& type :
                 {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                  wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED})
                slider->Bind(type, [this, width](wxScrollEvent& e) { l_OnSlider(width, e); });
        }
        all->Add(sizes, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);

        auto* templateBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Map Template (optional)");
        m_canvas = new CSurfaceArea(templateBox->GetStaticBox(), CCreateNewMapPresenter::kCanvas,
                                    wxSize(kCanvasSide, kCanvasSide),
                                    [this](Grundbau::CBitmap& bitmap, bool) { l_PaintCanvas(bitmap); });
        // A click on the picture does the same as the Load Image File button.
        m_canvas->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Browse(); });
        templateBox->Add(m_canvas, 0, wxALL, 6);
        auto* fileBox = new wxStaticBoxSizer(wxVERTICAL, templateBox->GetStaticBox(), "Map Template from Image File");
        // The box's title is wider than its buttons.
        fileBox->SetMinSize(wxSize(fileBox->GetStaticBox()->GetTextExtent("Map Template from Image File").x + 40, -1));
        fileBox->Add(new wxButton(fileBox->GetStaticBox(), CCreateNewMapPresenter::kLoadImage, "Load Image File"), 0,
                     wxALL | wxEXPAND, 4);
        m_reset = new wxButton(fileBox->GetStaticBox(), CCreateNewMapPresenter::kResetImage, "Reset Image");
        fileBox->Add(m_reset, 0, wxALL | wxEXPAND, 4);
        templateBox->Add(fileBox, 1, wxALL | wxALIGN_CENTER_VERTICAL, 6);
        all->Add(templateBox, 0, wxALL | wxEXPAND, 10);
        // The button is a child of the static box, not of the dialog. Its command event travels up
        // through the parents, so binding here by id still catches it.
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, CCreateNewMapPresenter::kLoadImage);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { ResetImage(); }, CCreateNewMapPresenter::kResetImage);

        auto* buttons = new wxStdDialogButtonSizer;
        m_ok = new wxButton(this, wxID_OK, "OK");
        m_ok->SetDefault();
        buttons->AddButton(m_ok);
        buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
        buttons->Realize();
        all->Add(buttons, 0, wxALL | wxEXPAND, 10);
        // Handled here without Skip, so wxDialog's own closing on OK does not run, and l_OnOk can
        // keep the dialog open when it has corrected something.
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { l_OnOk(); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { l_OnCancel(); }, wxID_CANCEL);
        FinishLayout(all);
        l_ShowValues();
    }

    // Read by RunCreateNewMapDialog after the modal loop has ended, while the dialog object still
    // exists.
    const CCreateNewMapPresenter& Presenter() const { return m_presenter; }

    // The modal run of File New; true on OK.
    bool RunModal()
    {
        l_BeforeShowing();
        // Set after the tool dialogs are hidden: hiding such a dialog ends its mode, which could
        // otherwise take this one away again.
        Tool().SetEditMode(NJ7Editor::EM_NewMap);
        Session().UpdateCommandStates();
        CentreOnParent();
        if (g_dialogScript)
        {
            // A moved-from std::function may still hold something, so the global is cleared
            // explicitly. CallAfter queues the script for the event loop, which makes it run
            // inside ShowModal; a direct call would come before the dialog is up.
            auto script = std::move(g_dialogScript);
            g_dialogScript = nullptr;
            CallAfter([this, script]() { script(*this); });
        }
        // Whatever result is not wxID_OK counts as cancelled. The edit mode is ended in both
        // cases, before the caller sees the result.
        const bool ok = ShowModal() == wxID_OK;
        Tool().SetEditMode(NJ7Editor::EM_None);
        Session().UpdateCommandStates();
        return ok;
    }

    // Finds a path, from the scripted answer or from the file chooser, and passes it to
    // l_LoadTemplate. A cancelled chooser leaves the path empty, so the current template stays as
    // it is; the canvas is still repainted and OK still gets the focus.
    void Browse()
    {
        std::string path = g_scriptedTemplatePath;
        if (path.empty())
        {
            // Despite its name this is a full file path once something has been chosen:
            // "/maps/a.pcx" opens the chooser in "/maps" with "a.pcx" filled in. Before that it
            // equals kFirstBrowseFolder, and the Premaps folder below the start folder is tried.
            std::string folder = CCreateNewMapPresenter::GetBrowseFolder();
            std::string native;
            std::string defaultFile;
            if (folder == CCreateNewMapPresenter::kFirstBrowseFolder)
            {
                const std::string root = Tool().GetWrapper() ? Tool().GetWrapper()->GetStartFolder() : ".";
                const std::string premaps = root + "/Editor/Premaps";
                // When the Premaps folder cannot be resolved, the chooser opens in the start
                // folder, or in "." without a wrapper.
                if (!Grundbau::GB_ResolveNativePath(premaps.c_str(), native))
                    native = root;
            }
            else
            {
                const std::filesystem::path last(folder);
                native = last.parent_path().string();
                defaultFile = last.filename().string();
            }
            wxFileDialog chooser(this,
                                 FromTable(NJ7Editor::GetEditorString(CCreateNewMapPresenter::kStringSelectImage)),
                                 wxString::FromUTF8(native), wxString::FromUTF8(defaultFile),
                                 "Pcx files (*.pcx)|*.pcx;*.PCX|Bmp files (*.bmp)|*.bmp;*.BMP|All files (*.*)|*",
                                 wxFD_OPEN | wxFD_FILE_MUST_EXIST);
            if (chooser.ShowModal() == wxID_OK)
                path = chooser.GetPath().utf8_string();
        }
        if (!path.empty())
            l_LoadTemplate(path);
        m_canvas->Repaint();
        m_ok->SetFocus();
    }

    // Only the presenter is told; m_preview keeps its picture. The canvas and the result of
    // RunCreateNewMapDialog both go by the presenter's IsTemplateShown, not by whether a picture
    // is loaded.
    void ResetImage()
    {
        m_presenter.OnResetImage();
        m_reset->Enable(m_presenter.IsResetEnabled());
        m_canvas->Repaint();
    }

protected:
    // Gives the modeless showing the same preparation that RunModal makes for itself.
    void OnShowing() override { l_BeforeShowing(); }

private:
    void l_BeforeShowing()
    {
        Session().HideToolDialogs();
        DropGeneralMap(Session().GetDialogWindows().Get(NJ7Editor::TD_GeneralMap));
    }

    // The path is remembered before loading, so a refused file also decides where the next browse
    // starts. Without a generator nothing more happens, and the presenter keeps its state.
    void l_LoadTemplate(const std::string& path)
    {
        CCreateNewMapPresenter::SetChosenPath(path);
        NJ7Editor::CTemplateMapGenerator* generator = Tool().GetTemplateMapGenerator();
        if (!generator)
            return;
        std::string reason;
        bool loaded;
        {
            // The inner block ends the busy cursor and returns to the previous folder before a
            // message box can open.
            wxBusyCursor busy;
            CFolderScope folder(Tool().GetWrapper() ? Tool().GetWrapper()->GetStartFolder() : std::string());
            loaded = generator->LoadTemplate(path.c_str(), &reason);
        }
        // A file that is no picture, or not an 8-bit one, is refused: the new map is made
        // without a template.
        if (!loaded)
            ShowDialogMessage(this, reason.empty() ? "The template picture cannot be used." : reason);
        else
        {
            // The canvas shows the picture through its own palette.
            CFolderScope folder(Tool().GetWrapper() ? Tool().GetWrapper()->GetStartFolder() : std::string());
            // Loaded in the same folder as the generator's copy, so a relative path means the same
            // file both times. The result may be null, which l_PaintCanvas shows as grey. After a
            // refusal m_preview is left alone, because the generator may still hold the earlier
            // template.
            m_preview.reset(Grundbau::CPicture::TryLoad(path.c_str()));
        }
        // Told first, so that the reset below has the last word when no template is left.
        m_presenter.OnTemplateChosen(loaded);
        // A refused picture that took the earlier template with it leaves none to show.
        if (!loaded && !generator->HasTemplate())
            m_presenter.OnResetImage();
        m_reset->Enable(m_presenter.IsResetEnabled());
    }

    // Draws the picture only if the presenter shows a template, the generator has one, and the
    // preview is an 8-bit picture with a palette and a real size. If one of these fails, the
    // canvas is plain grey.
    void l_PaintCanvas(Grundbau::CBitmap& bitmap)
    {
        NJ7Editor::CTemplateMapGenerator* generator = Tool().GetTemplateMapGenerator();
        const Grundbau::CBitmap* picture = m_preview ? m_preview->GetBitmap() : nullptr;
        const Grundbau::CPalette* palette = m_preview ? m_preview->GetPalette() : nullptr;
        if (!m_presenter.IsTemplateShown() || !generator || !generator->HasTemplate() || !picture || !palette ||
            picture->GetType() != Grundbau::GB_PIXEL_8 || picture->GetWidth() <= 0 || picture->GetHeight() <= 0)
        {
            bitmap.ClearRGB(Grundbau::CColor(80, 80, 80));
            return;
        }
        // Stretched over the whole canvas, nearest neighbour.
        const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
        // Each canvas pixel takes the source pixel at its proportional place: with a picture 256
        // wide on a canvas 128 wide, x = 127 reads column 127 * 256 / 128 = 254. As x stays below
        // w, the result stays below the picture's width. The 64-bit product keeps large pictures
        // from overflowing.
        for (int y = 0; y < h; ++y)
        {
            const int sy = int(int64_t(y) * picture->GetHeight() / h);
            for (int x = 0; x < w; ++x)
                bitmap.SetPixelRGBUnchecked(
                    x, y, (*palette)[picture->GetPixel8(int(int64_t(x) * picture->GetWidth() / w), sy)]);
        }
    }

    // Writes all the presenter's values into the controls. ChangeValue sends no text event, and
    // m_showing makes l_OnEditChanged ignore one that should arrive all the same.
    void l_ShowValues()
    {
        m_showing = true;
        m_widthEdit->ChangeValue(std::to_string(m_presenter.GetWidth()));
        m_heightEdit->ChangeValue(std::to_string(m_presenter.GetHeight()));
        m_widthSlider->SetValue(m_presenter.GetSliderPosition(true));
        m_heightSlider->SetValue(m_presenter.GetSliderPosition(false));
        m_reset->Enable(m_presenter.IsResetEnabled());
        m_showing = false;
    }

    // Runs on every change of the text, so also on half-typed numbers. The slider moves only when
    // the presenter accepts the text; a refused text stays in the edit until it is changed or
    // l_ShowValues replaces it.
    void l_OnEditChanged(bool width)
    {
        if (m_showing)
            return;
        const std::string text = (width ? m_widthEdit : m_heightEdit)->GetValue().utf8_string();
        std::string error;
        // While the edit is being emptied to type anew there is nothing to refuse yet.
        if (text.empty())
            return;
        if (!m_presenter.OnEditChanged(width, text, &error))
        {
            ShowDialogMessage(this, error);
            return;
        }
        (width ? m_widthSlider : m_heightSlider)->SetValue(m_presenter.GetSliderPosition(width));
    }

    // Turns the toolkit's event type into the scroll code the presenter expects. The six bound
    // types all have a branch, so the initial 8 does not reach the presenter unless another type
    // is bound.
    void l_OnSlider(bool width, wxScrollEvent& event)
    {
        const wxEventType type = event.GetEventType();
        int code = 8;
        if (type == wxEVT_SCROLL_LINEUP)
            code = 0;
        else if (type == wxEVT_SCROLL_LINEDOWN)
            code = 1;
        else if (type == wxEVT_SCROLL_PAGEUP)
            code = 2;
        else if (type == wxEVT_SCROLL_PAGEDOWN)
            code = 3;
        else if (type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_CHANGED)
            code = 5;
        const int position = event.GetPosition();
        // On true the presenter's value has changed and the edit is rewritten from it. The slider
        // itself is not set again here.
        if (m_presenter.OnSliderScroll(width, code, position, position))
        {
            m_showing = true;
            (width ? m_widthEdit : m_heightEdit)
                ->ChangeValue(std::to_string(width ? m_presenter.GetWidth() : m_presenter.GetHeight()));
            m_showing = false;
        }
    }

    // The presenter returns string ids for what it had to correct. If there are any, each is
    // shown, the corrected values go into the controls, and the dialog stays open, so the user
    // must press OK again to accept them.
    void l_OnOk()
    {
        // The edits' last accepted values are what OK checks (as the exchange before it).
        const std::vector<int> messages = m_presenter.ValidateOk();
        for (int id : messages)
            ShowDialogMessage(this, NJ7Editor::GetEditorString(id));
        if (!messages.empty())
        {
            l_ShowValues();
            return;
        }
        if (IsModal())
            EndModal(wxID_OK);
        else
            ShowDialog(false);
    }

    // A modeless dialog has no RunModal to end the edit mode after it, so it is ended here; in a
    // modal run it is simply set twice.
    void l_OnCancel()
    {
        Tool().SetEditMode(NJ7Editor::EM_None);
        if (IsModal())
            EndModal(wxID_CANCEL);
        else
            ShowDialog(false);
    }

    // Enter goes through the same checks as the button. As l_OnOk closes the dialog itself or
    // keeps it open, nothing is left to do and the result is false.
    bool OnOkKey() override
    {
        l_OnOk();
        return false;
    }

    CCreateNewMapPresenter m_presenter;
    // The dialog's own copy of the picture, for display only; the generation works from the
    // generator's template.
    std::unique_ptr<Grundbau::CPicture> m_preview;
    wxTextCtrl* m_widthEdit = nullptr;
    wxTextCtrl* m_heightEdit = nullptr;
    wxSlider* m_widthSlider = nullptr;
    wxSlider* m_heightSlider = nullptr;
    CSurfaceArea* m_canvas = nullptr;
    wxButton* m_reset = nullptr;
    wxButton* m_ok = nullptr;
    // True while code, not the user, writes to the controls.
    bool m_showing = false;
};

// OK and Cancel both leave the instance alive for a later showing: OK hides it directly, Cancel
// goes through OnCancelKey. The canvas is filled with one grey at every paint.
class CSketchMapDialog : public CToolDialog
{
public:
    CSketchMapDialog(wxWindow* parent, const SToolDialogContext& context)
        : CToolDialog(parent, context, NJ7Editor::TD_SketchMap, "Sketch Map", NJ7Editor::EM_SketchMap)
    {
        auto* all = new wxBoxSizer(wxVERTICAL);
        auto* canvas =
            new CSurfaceArea(this, wxID_ANY, wxSize(160, 120),
                             [](Grundbau::CBitmap& bitmap, bool) { bitmap.ClearRGB(Grundbau::CColor(80, 80, 80)); });
        all->Add(canvas, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
        auto* colours = new wxBoxSizer(wxHORIZONTAL);
        // Only the first radio carries wxRB_GROUP. The later ones join its group, which makes the
        // colours exclude one another.
        bool first = true;
        for (const char* name : NJ7Editor::CSketchMapPresenter::kColourNames)
        {
            colours->Add(
                new wxRadioButton(this, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
                wxRIGHT, 8);
            first = false;
        }
        all->Add(colours, 0, wxLEFT | wxRIGHT, 10);
        auto* buttons = new wxStdDialogButtonSizer;
        buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
        buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
        buttons->Realize();
        all->Add(buttons, 0, wxALL | wxEXPAND, 10);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { ShowDialog(false); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelKey(); }, wxID_CANCEL);
        FinishLayout(all);
    }
};

} // namespace

void SetScriptedTemplatePath(const std::string& path) { g_scriptedTemplatePath = path; }
void SetNewMapMessageSink(std::function<void(const std::string&)> sink) { g_messageSink = std::move(sink); }
void SetNewMapDialogScript(std::function<void(wxDialog&)> script) { g_dialogScript = std::move(script); }

// The parent window owns the returned dialog and destroys it with its other children.
CToolDialog* CreateCreateNewMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CCreateNewMapDialog(parent, context);
}

CToolDialog* CreateSketchMapDialog(wxWindow* parent, const SToolDialogContext& context)
{
    return new CSketchMapDialog(parent, context);
}

// Returns 1 on OK and 2 on cancel. On cancel width and height keep the caller's values, and
// templateChosen is false.
int RunCreateNewMapDialog(CToolDialog* dialog, int& width, int& height, bool& templateChosen)
{
    templateChosen = false;
    // One modal instance per File New; the view's own instance stays hidden. It is not entered
    // into the dialog set, which keeps the view's.
    SToolDialogContext context{&dialog->Session(), nullptr, &dialog->Controls()};
    CCreateNewMapDialog chooser(dialog->GetParent(), context);
    if (!chooser.RunModal())
        return 2;
    // Copied out before the return, as the dialog on the stack ends there.
    width = chooser.Presenter().GetWidth();
    height = chooser.Presenter().GetHeight();
    templateChosen = chooser.Presenter().IsTemplateShown();
    return 1;
}

// Takes the undo snapshot before the map is touched, then runs the generator between BeginEdit and
// EndEdit. Without a wrapper, generator, height map or template it returns without generating;
// without a frame it generates but shows no progress.
void RunTemplateGeneration(CToolDialog* dialog)
{
    NJ7Editor::CJ7EditTool& tool = dialog->Tool();
    NJ7Editor::CGameWrapperManager* wrapper = tool.GetWrapper();
    if (!wrapper)
        return;
    wrapper->TakeUndoSnapshotIfDue();
    NJ7Editor::CTemplateMapGenerator* generator = tool.GetTemplateMapGenerator();
    NJ7Editor::CFractalHeightMap* heights = tool.GetFractalHeightMap();
    if (!generator || !heights || !generator->HasTemplate())
        return;
    CMainFrame* frame = dialog->Session().GetFrame();
    if (frame)
        frame->ShowProgress(true);
    {
        wxBusyCursor busy;
        // Relative paths used during the run are resolved against the start folder.
        CFolderScope folder(wrapper->GetStartFolder());
        tool.BeginEdit();
        // The two arguments are independent: a null status leaves the message standing, and a
        // negative position leaves the progress bar where it is.
        generator->Run(*heights,
                       [frame](const char* status, int position)
                       {
                           if (!frame)
                               return;
                           if (status)
                               frame->SetStatusMessage(FromTable(status));
                           if (position >= 0)
                               frame->SetProgressPos(position);
                       });
        tool.EndEdit();
    }
    if (frame)
    {
        frame->ShowProgress(false);
        frame->SetStatusMessage(FromTable("Karte wurde erzeugt."));
    }
}

} // namespace NJ7Ui
