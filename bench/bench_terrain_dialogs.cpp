// The Set Ground Textures dialog: repainting its twenty texture previews (each drawn by the edit
// tool into its button's surface and shown) against one frame of the map view beside it (drawn
// and shown), in the editor program on a new map. Needs a display: run it under
// xvfb-run -s "-screen 0 1920x1200x24".
#include "Ratio.h"

#include "editor/app/Commands.h"
#include "editor/dialogs/GroundTexturesPresenter.h"
#include "editor/dialogs/ToolDialogSet.h"
#include "platform/Gui.h"
#include "ui/app/EditorSession.h"
#include "ui/dialogs/ToolDialogs.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

fs::path g_root;
std::unique_ptr<NJ7Ui::CEditorSession> g_session;

void l_Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        NPlatform::ProcessEvents();
}

NJ7Ui::CToolDialog* l_TexturesDialog() { return g_session->GetDialogWindows().Get(NJ7Editor::TD_GroundTextures); }

void BM_ViewFrame(benchmark::State& state)
{
    NJ7Ui::CMapViewWindow& view = *g_session->GetFrame()->GetView();
    for (auto _ : state)
    {
        view.RenderNow();
        NPlatform::SyncDisplay();
    }
}

void BM_TexturePreviews20(benchmark::State& state)
{
    NJ7Ui::CToolDialog* dialog = l_TexturesDialog();
    for (auto _ : state)
    {
        for (int id = NJ7Editor::GT_FirstButton; id <= NJ7Editor::GT_LastButton; ++id)
            dialog->FindWindow(id)->Refresh(false);
        dialog->Update();
        NPlatform::SyncDisplay();
    }
}

BENCHMARK(BM_ViewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturePreviews20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!NPlatform::StartGui(argc, argv))
    {
        std::fprintf(stderr, "no display: run under xvfb-run -s \"-screen 0 1920x1200x24\"\n");
        return 1;
    }
    // The editor writes into its game root: a copy of the demo root of this run alone.
    g_root = fs::temp_directory_path() / ("editor-bench-textures-" + std::to_string(getpid()));
    fs::remove_all(g_root);
    fs::copy(DEMO_ROOT_DIR, g_root, fs::copy_options::recursive);
    const fs::path previous = fs::current_path();
    fs::current_path(g_root);
    setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);

    g_session = std::make_unique<NJ7Ui::CEditorSession>();
    if (g_session->Start("editor-bench-textures-" + std::to_string(getpid()), "") !=
        NJ7Ui::CEditorSession::TStart::Running)
        return 1;
    g_session->GetFrame()->SetSize(wxRect(0, 0, 1200, 860));
    g_session->SetScriptedNewMapSize(200, 200);
    g_session->RunCommand(NJ7Editor::CMD_FileNew);
    g_session->RunCommand(NJ7Editor::CMD_GroundTextures);
    l_Pump(50);
    g_session->GetFrame()->GetView()->GetController().SetDrawingEnabled(false);

    CRatioReporter reporter(std::vector<std::pair<std::string, std::string>>{{"BM_TexturePreviews20", "BM_ViewFrame"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);

    g_session->GetDocument()->SetModified(false);
    g_session->GetFrame()->Destroy();
    l_Pump(5);
    g_session.reset();
    fs::current_path(previous);
    fs::remove_all(g_root);
    benchmark::Shutdown();
    NPlatform::StopGui();
    return 0;
}
