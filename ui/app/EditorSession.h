// Everything the editor program holds between its start and its end, created and destroyed in a
// fixed order: the profile and the recent files, the loading window, the edit tool with the game
// world, the document, the main window and its view. The session binds the window to the edit
// tool and the document: it is the view the tool draws through and the host the document asks.
#pragma once

#include "base/core/System.h"
#include "editor/app/Commands.h"
#include "editor/app/RecentFiles.h"
#include "editor/app/ViewController.h"
#include "editor/dialogs/ToolControls.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "editor/document/EditorDocument.h"
#include "editor/tool/EditTool.h"
#include "ui/dialogs/ToolDialogs.h"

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
                       public NJ7Editor::IViewEditing,
                       public NJ7Editor::IEditView,
                       public NJ7Editor::IEditorDocumentHost,
                       public NJ7Editor::IToolDialogConditions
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

    // IViewEditing
    bool HasMap() const override;
    void LeftAction(int x, int y) override;
    void RightAction(int x, int y) override;
    void AfterAction() override;
    void ScrollViewBy(int dx, int dy) override;
    void SetViewScroll(int x, int y) override;
    void GetViewScroll(int& x, int& y) const override;
    void GetMapPixelSize(int& width, int& height) const override;
    void ChangeBrushSize(int delta) override;
    bool UpdateCursor(int x, int y, int& nodeX, int& nodeY) override;
    void RenderMap() override;

    // IEditView
    bool IsActionAllowed() const override { return m_inAction; }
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

    // IToolDialogConditions (HasMap and GetEditMode above)
    bool HasComputerPlayer(bool needScript) const override;

    CMainFrame* GetFrame() const { return m_frame; }
    NJ7Editor::CJ7EditTool* GetTool() const { return m_tool.get(); }
    NJ7Editor::CEditorDocument* GetDocument() const { return m_document.get(); }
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

    std::unique_ptr<CSingleInstance> m_instance;
    // The base library's system object, made before anything loads: a window surface made later
    // would make one itself and clear the file tables the game data registered.
    std::unique_ptr<Grundbau::CSystemManager> m_system;
    std::unique_ptr<CFileConfigProfile> m_profile;
    NJ7Editor::CRecentFileList m_recent;
    std::unique_ptr<NJ7Editor::CJ7EditTool> m_tool;
    std::unique_ptr<NJ7Editor::CEditorDocument> m_document;
    CMainFrame* m_frame = nullptr;
    bool m_inAction = false;
    NJ7Editor::CToolControls m_controls;
    NJ7Editor::CToolDialogSet m_dialogSet;
    CToolDialogs m_dialogWindows;
    std::string m_scriptedSavePath;
    int m_scriptedWidth = 0, m_scriptedHeight = 0;
    int m_loadSteps = 0;
};

} // namespace NJ7Ui
