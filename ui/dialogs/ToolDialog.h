// The base of the view's nineteen modeless tool dialogs: shown and hidden by the view's commands
// through the dialog set, a dialog with an edit mode hides the other tool dialogs and sets its mode
// when it shows and clears the mode when it hides; the close box and Escape clear the mode and
// hide the dialog. Each dialog binds its controls to a presenter of the editor layer.
#pragma once

#include "editor/dialogs/ToolControls.h"
#include "editor/dialogs/ToolDialogSet.h"

#include <wx/dialog.h>

namespace NJ7Editor
{
class CJ7EditTool;
class CEditorDocument;
class CMapMetaDescription;
} // namespace NJ7Editor

namespace NJ7Ui
{

class CEditorSession;

// What every tool dialog reaches.
struct SToolDialogContext
{
    CEditorSession* session = nullptr;
    NJ7Editor::CToolDialogSet* dialogs = nullptr;
    NJ7Editor::CToolControls* controls = nullptr;
};

class CToolDialog : public wxDialog, public NJ7Editor::IToolDialogWindow
{
public:
    // editMode: the mode the dialog sets when it shows, -1 for none.
    CToolDialog(wxWindow* parent, const SToolDialogContext& context, int dialogId, const wxString& title, int editMode);
    ~CToolDialog() override;

    int GetDialogId() const { return m_dialogId; }
    int GetDialogEditMode() const { return m_editMode; }

    // IToolDialogWindow
    bool IsDialogShown() const override { return IsShown(); }
    void ShowDialog(bool show) override;
    void BeforeOthersHide() override;

    // Once all nineteen dialogs exist (lists that read the editor's tables are filled here).
    virtual void AfterCreation() {}
    // The values the dialog shows changed elsewhere (keys, wheel, an action): show them again.
    virtual void RefreshFromData() {}
    // The document handed its description to the dialogs (a map was created, opened or cleared):
    // the dialogs that keep working copies take them here.
    virtual void TakeDescription(const NJ7Editor::CMapMetaDescription& description) { (void)description; }
    // The view's document changed (new, open, undo, export): what the dialog shows of the map.
    virtual void OnDocumentChanged() {}
    // An edit action of the view ran (the map features refresh when visible, the general map
    // redraws what the action changed).
    virtual void OnAfterAction() {}
    // The view redrew the map (the general map draws the view's frame).
    virtual void OnViewRedrawn() {}

    NJ7Editor::CJ7EditTool& Tool() const;
    NJ7Editor::CEditorDocument& Document() const;
    CEditorSession& Session() const { return *m_context.session; }
    NJ7Editor::CToolControls& Controls() const { return *m_context.controls; }
    NJ7Editor::CToolDialogSet& Dialogs() const { return *m_context.dialogs; }
    // After controls were shown or hidden: the dialog takes the size its rows now need, larger
    // or smaller, so that no row stands over another.
    void FitToRows();

protected:
    // Just before the dialog shows (its mode is set by then) and just after it hid.
    virtual void OnShowing() {}
    virtual void OnHidden() {}
    // Enter: true ends the dialog (hides it); the default exchanges nothing and ends it.
    virtual bool OnOkKey() { return true; }
    // Escape: the default clears the edit mode and hides the dialog.
    virtual void OnCancelKey();
    // The close box: clears the edit mode and hides the dialog.
    virtual void OnCloseBox();
    // Lays the sizer out and fixes the dialog's size.
    void FinishLayout(wxSizer* sizer);
    // Where the dialog stands the first time it shows, in screen coordinates of the window it
    // belongs to (owner): by default beside the owner's top right corner.
    virtual wxPoint GetFirstPosition(const wxRect& owner) const;

private:
    void l_OnClose(wxCloseEvent& event);
    // A key of the frame's accelerators that the focused control does not take: the frame's
    // command runs, as over the main window.
    bool l_RunFrameKey(const wxKeyEvent& event);
    void l_OnCharHook(wxKeyEvent& event);
    void l_SetMode(int mode);
    // Before showing: the place the user left the dialog at (kept between runs), else a place
    // beside the main window that covers no other open dialog.
    void l_Place();
    void l_OnMove(wxMoveEvent& event);

    SToolDialogContext m_context;
    int m_dialogId;
    int m_editMode;
    // Whether the user moved the dialog (then it stays where it was put); the place the editor
    // chose itself, which a move event of its own reports back.
    bool m_userPlaced = false;
    bool m_placing = false;
    wxPoint m_chosen = wxDefaultPosition;
};

// The factories of the nineteen dialogs, each defined beside its dialog.
CToolDialog* CreateGroundTexturesDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateLandscapeElementsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateAltitudeDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateBrushDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateBuildingsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateAnimalsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreatePeopleDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateVehiclesDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateInfrastructureDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateGeneralMapDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateCreateNewMapDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateSketchMapDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreatePlayerCharacteristicsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateAIConductDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateTributesDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateTradeOffersDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateTextsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateVictoryConditionsDialog(wxWindow* parent, const SToolDialogContext& context);
CToolDialog* CreateMapFeaturesDialog(wxWindow* parent, const SToolDialogContext& context);

// What the document asks of its dialogs, each defined beside the dialog it runs.
// File New: the Create New Map dialog (137), modal: -1 not created, 1 OK with the size in nodes
// and whether a template picture was chosen, 3 failed, anything else cancelled.
int RunCreateNewMapDialog(CToolDialog* dialog, int& width, int& height, bool& templateChosen);
// The template generation of that dialog's picture over the new map.
void RunTemplateGeneration(CToolDialog* dialog);
// The Player Characteristics dialog (156) in its new-map state.
void ShowPlayerCharacteristicsForNewMap(CToolDialog* dialog);
// Export: the Texts dialog (160) in its export state; its OK exports (the document's RunExport).
void ShowTextsForExport(CToolDialog* dialog);

} // namespace NJ7Ui
