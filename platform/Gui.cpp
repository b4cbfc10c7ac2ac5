#include "platform/Gui.h"

#include "platform/WinGDisplay.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

namespace NPlatform
{

namespace
{

// The toolkit's application object; the program's own start-up runs outside of it.
class CToolkitApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

bool g_up = false;
// The program drives the toolkit's events itself: this loop is active but never runs.
wxGUIEventLoop* g_loop = nullptr;

} // namespace

bool StartGui(int& argc, char** argv)
{
    if (g_up)
        return true;
    wxApp::SetInstance(new CToolkitApp);
    if (!wxEntryStart(argc, argv))
        return false;
    if (!wxTheApp || !wxTheApp->CallOnInit())
    {
        wxEntryCleanup();
        return false;
    }
    g_loop = new wxGUIEventLoop;
    wxEventLoopBase::SetActive(g_loop);
    InstallWinGDisplay();
    g_up = true;
    return true;
}

void StopGui()
{
    if (!g_up)
        return;
    RemoveWinGDisplay();
    wxEventLoopBase::SetActive(nullptr);
    delete g_loop;
    g_loop = nullptr;
    if (wxTheApp)
        wxTheApp->OnExit();
    wxEntryCleanup();
    g_up = false;
}

bool IsGuiUp() { return g_up; }

void ProcessEvents()
{
    if (!g_up)
        return;
    // Two rounds: handling an event may queue the next (a map is followed by an expose).
    for (int round = 0; round < 2; ++round)
    {
        SyncDisplay();
        wxTheApp->ProcessPendingEvents();
        while (g_loop->Pending())
            g_loop->Dispatch();
        wxTheApp->ProcessIdle();
    }
    SyncDisplay();
}

void SyncDisplay()
{
    if (!g_up)
        return;
    wxDisplayInfo info = wxGetDisplayInfo();
    if (info.type == wxDisplayX11 && info.dpy)
        XSync(static_cast<Display*>(info.dpy), False);
}

} // namespace NPlatform
