// Everything the editor program holds between its start and its end, created and destroyed in a
// fixed order: the profile and the recent files, the loading window, the game world, the main
// window and its view.
#pragma once

#include "editor/app/Commands.h"
#include "editor/app/RecentFiles.h"
#include "editor/app/ViewController.h"

#include <memory>
#include <string>

namespace NJ7Ui
{

class CFileConfigProfile;
class CMainFrame;
class CSingleInstance;

class CEditorSession : public NJ7Editor::ICommandTarget, public NJ7Editor::IViewEditing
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

    CMainFrame* GetFrame() const { return m_frame; }

private:
    void l_Activate(const std::string& file);
    void l_ShowAbout();

    std::unique_ptr<CSingleInstance> m_instance;
    std::unique_ptr<CFileConfigProfile> m_profile;
    NJ7Editor::CRecentFileList m_recent;
    CMainFrame* m_frame = nullptr;
};

} // namespace NJ7Ui
