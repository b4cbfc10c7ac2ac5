// Everything the editor program holds between its start and its end, created and destroyed in a
// fixed order: the profile and the recent files, the loading window, the edit tool with the game
// world, the document, the main window and its view. The session binds the window to the edit
// tool and the document: it runs the commands, it is the view the tool reports to and the host
// the document asks. The map view window owns its surface and the map view over it; what it asks
// of the tool is the view editing.
#pragma once

#include "base/core/System.h"
#include "editor/app/CommandStates.h"
#include "editor/app/Commands.h"
#include "editor/app/RecentFiles.h"
#include "editor/app/ViewController.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/document/EditorDocument.h"
#include "editor/tool/EditTool.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/view/MapViewEditing.h"

#include <map>
#include <memory>
#include <string>

namespace NJ7Ui
{

class CFileConfigProfile;
class CLoadDialog;
class CMainFrame;
class CSingleInstance;

class CEditorSession : public NJ7Editor::ICommandTarget,
                       public NJ7Editor::IEditView,
                       public NJ7Editor::IEditorDocumentHost
{
public:
    CEditorSession();
    ~CEditorSession() override;

    enum class TStart
    {
        Running,
        HandedOff, // another editor runs and took the file
        Failed,
    };
    // The game root is the current folder.
    TStart Start(const std::string& instanceName, const std::string& file);
    void End();

    // ICommandTarget
    void RunCommand(int command) override;
    bool IsCommandEnabled(int command) const override;
    bool IsCommandChecked(int command) const override;
    int GetEditMode() const override;
    bool OpenDocument(const std::string& path) override;
    bool SaveModified() override;

    // IEditView
    bool IsActionAllowed() const override { return m_viewEditing && m_viewEditing->IsInAction(); }
    bool IsRightButtonHeld() const override;
    bool IsControlChecked(int id) const override;
    bool IsControlEnabled(int id) const override;
    int GetSelectedPeopleGood() const override { return m_controls.GetSelectedPeopleGood(); }
    void ShowWarning(const char* text) override;
    void HideToolDialogs() override;
    void RefreshBrushDialog() override;
    void RefreshAltitudeDialog() override;
    void UpdateCommandStates() override;
    Grundbau::CBitmap* GetSurface() override;
    void SetScrollBars(int x, int y) override;
    NJ7Editor::CMapMetaDescription* GetDescription() override;

    // IEditorDocumentHost
    int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) override;
    void ShowMessage(int stringId) override;
    void ShowError(const std::string& text) override;
    void ShowTextsForExport() override;
    void RunTemplateGeneration() override;
    void PushDescriptionToDialogs(const NJ7Editor::CMapMetaDescription& description) override;
    void ShowPlayerCharacteristicsForNewMap() override;
    TSaveAnswer AskSaveChanges(const std::string& title) override;
    bool AskSavePath(std::string& path) override;
    void SetWaitCursor(bool on) override;
    void UpdateViews() override;

    // Whether the document holds a map.
    bool HasMap() const;

    CMainFrame* GetFrame() const { return m_frame; }
    // The editor's settings, null before the start.
    NJ7Editor::IProfile* GetProfile() const;
    NJ7Editor::CJ7EditTool* GetTool() const { return m_tool.get(); }
    NJ7Editor::CEditorDocument* GetDocument() const { return m_document.get(); }
    CMapViewEditing& GetViewEditing() { return *m_viewEditing; }
    // The tool dialogs' radio buttons and check boxes that the actions read.
    NJ7Editor::CToolControls& GetControls() { return m_controls; }
    void SetControlChecked(int id, bool checked) { m_controls.SetChecked(id, checked); }
    NJ7Editor::CToolDialogSet& GetDialogSet() { return m_dialogSet; }
    const CToolDialogs& GetDialogWindows() const { return m_dialogWindows; }

    // Answers of the file dialogs and questions, for the window tests (empty: ask the user).
    void SetScriptedSavePath(const std::string& path) { m_scriptedSavePath = path; }
    void SetScriptedNewMapSize(int width, int height);
    // How many steps the loading window took at start-up.
    int GetLoadSteps() const { return m_loadSteps; }

private:
    void l_Activate(const std::string& file);
    void l_ShowAbout();
    void l_OpenWithDialog();
    void l_SaveAsWithDialog();
    void l_AfterDocumentChange(bool remember);
    // After each action of the view: the dialogs follow, the document is modified.
    void l_AfterViewAction();

    std::unique_ptr<CSingleInstance> m_instance;
    // The base library's system object, made before anything loads: a window surface made later
    // would make one itself and clear the file tables the game data registered.
    std::unique_ptr<Grundbau::CSystemManager> m_system;
    std::unique_ptr<CFileConfigProfile> m_profile;
    NJ7Editor::CRecentFileList m_recent;
    std::unique_ptr<NJ7Editor::CJ7EditTool> m_tool;
    std::unique_ptr<NJ7Editor::CEditorDocument> m_document;
    std::unique_ptr<CMapViewEditing> m_viewEditing;
    CMainFrame* m_frame = nullptr;
    NJ7Editor::CToolControls m_controls;
    NJ7Editor::CToolDialogSet m_dialogSet;
    // What the menus, tool bars and keys may run now.
    NJ7Editor::CCommandStates m_commandStates{m_dialogSet};
    CToolDialogs m_dialogWindows;
    std::string m_scriptedSavePath;
    int m_scriptedWidth = 0, m_scriptedHeight = 0;
    int m_loadSteps = 0;
    // While a document opens: whether it reported an error, and whether the map open before
    // was to be saved first.
    bool m_opening = false;
    bool m_openFailed = false;
    bool m_savedFirst = false;
};

} // namespace NJ7Ui
