// The editor program: start-up to its first painted frame against the game world's start-up
// alone, and one frame of the map view at 1920 x 1080 (drawn and shown) against the 84 ms of the
// view's redraw timer. Needs a display: run it under xvfb-run -s "-screen 0 1920x1200x24".
#include "Ratio.h"

#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "platform/Gui.h"
#include "ui/app/EditorSession.h"
#include "ui/frame/MainFrame.h"
#include "ui/view/MapViewWindow.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

fs::path g_root;
// Counts the sessions started by BM_StartupToFirstFrame, so that each gets a name of its own
// within the process.
int g_sessions = 0;

// Reads g_root, so main has to set the folder before it runs the benchmarks.
NJ7Editor::SWrapperStart l_Start()
{
    NJ7Editor::SWrapperStart start;
    start.startFolder = g_root.string();
    start.workFolder = (g_root / "tempedit").string();
    return start;
}

void l_Pump() { NPlatform::ProcessEvents(); }

void BM_WrapperStartup(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The tool is built and destroyed within each pass, so its destructor is part of the
        // measured time.
        NJ7Editor::CJ7EditTool tool;
        tool.LoadEditorData(nullptr, l_Start());
        benchmark::DoNotOptimize(tool.GetWrapper());
    }
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto session = std::make_unique<NJ7Ui::CEditorSession>();
        // Process id and counter together keep the names apart, between runs and between passes:
        // process 4242 starts "editor-bench-4242-1", then "editor-bench-4242-2".
        session->Start("editor-bench-" + std::to_string(getpid()) + "-" + std::to_string(++g_sessions), "");
        // A surface bitmap in the view is the sign of the first frame. Painting needs events to be
        // processed, so the wait pumps them instead of sleeping.
        while (!session->GetFrame()->GetView()->GetSurfaceBitmap())
            l_Pump();
        // Closing is kept out of the start-up time. The frame is destroyed first and events are
        // pumped once, so that work it left to the event loop is done while the session still
        // exists.
        state.PauseTiming();
        session->GetFrame()->Destroy();
        l_Pump();
        session.reset();
        state.ResumeTiming();
    }
}

void BM_Budget84ms(benchmark::State& state)
{
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(84));
}

void BM_ViewFrame1920x1080(benchmark::State& state)
{
    NJ7Ui::CEditorSession session;
    session.Start("editor-bench-view-" + std::to_string(getpid()), "");
    NJ7Ui::CMainFrame& frame = *session.GetFrame();
    frame.SetClientSize(1920 + 40, 1080 + 120);
    // The size has to be set before CMD_FileNew, the command that makes the map.
    session.SetScriptedNewMapSize(200, 200);
    session.RunCommand(NJ7Editor::CMD_FileNew);
    // Lets the events caused by the resize and the new map run out before the timing starts.
    for (int i = 0; i < 20; ++i)
        l_Pump();
    NJ7Ui::CMapViewWindow& view = *frame.GetView();
    // The controller's own drawing is switched off, so that the frames measured are the ones the
    // loop asks for.
    view.GetController().SetDrawingEnabled(false);
    for (auto _ : state)
    {
        view.RenderNow();
        NPlatform::SyncDisplay();
    }
    // The new map counts as unmodified from here, so that closing leaves no changes to ask about.
    session.GetDocument()->SetModified(false);
    frame.Destroy();
    l_Pump();
}

BENCHMARK(BM_WrapperStartup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Budget84ms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewFrame1920x1080)->Unit(benchmark::kMillisecond);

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
    g_root = fs::temp_directory_path() / ("editor-bench-" + std::to_string(getpid()));
    // Clears a folder left by an earlier process with the same id; fs::copy reports an error when
    // a file already exists at the target.
    fs::remove_all(g_root);
    fs::copy(DEMO_ROOT_DIR, g_root, fs::copy_options::recursive);
    const fs::path previous = fs::current_path();
    fs::current_path(g_root);
    // Keeps the editor's settings inside the copied folder, away from the user's own; the last
    // argument, 1, replaces a value already set.
    setenv("XDG_CONFIG_HOME", (g_root / "config").c_str(), 1);
    // A fixed iteration count becomes part of a benchmark's name, so three of these names carry
    // "/iterations:3". The view benchmark has no fixed count and keeps its plain name. A changed
    // count has to be changed here too.
    CRatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_StartupToFirstFrame/iterations:3", "BM_WrapperStartup/iterations:3"},
        {"BM_ViewFrame1920x1080", "BM_Budget84ms/iterations:3"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The working folder is moved out of the copy before the copy is deleted.
    fs::current_path(previous);
    fs::remove_all(g_root);
    benchmark::Shutdown();
    NPlatform::StopGui();
    return 0;
}
