// The editor's core against plain baselines of the same run, printed as ratios:
// - start-up of the edit tool with all game and editor data on the demo root, against reading
//   the bytes of every file of the demo root;
// - an undo snapshot of a 250 x 250 cell map full of objects against a raw write of as many
//   bytes, and an undo against a raw read of them;
// - a 1920 x 1080 frame with the edit overlay of the buildings and the infrastructure modes,
//   against the same frame without an active mode.
#include "Ratio.h"

#include "base/core/Random.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "editor/tool/EditTool.h"
#include "editor/undo/UndoRing.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/view/MapView.h"
#include "logic/map/LogicMap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

namespace fs = std::filesystem;

// The path is built on the first call and stays the same for the run. main creates the folder
// before any benchmark and removes it after the last.
const fs::path& WorkFolder()
{
    static const fs::path path = fs::temp_directory_path() / ("bench-editor-core-" + std::to_string(::getpid()));
    return path;
}

// Puts the tool's work folder below WorkFolder(), so main's clean-up takes it along; the other
// start settings keep their defaults.
SWrapperStart BenchStart()
{
    SWrapperStart start;
    start.workFolder = (WorkFolder() / "tempedit").string();
    return start;
}

// A view without controls: actions are allowed, nothing is checked.
class CBenchView : public IEditView
{
public:
    bool IsActionAllowed() const override { return true; }
    bool IsRightButtonHeld() const override { return false; }
    // True for TC_Roads alone; a query about any other control gets false.
    bool IsControlChecked(int id) const override { return id == TC_Roads; }
    bool IsControlEnabled(int) const override { return false; }
    int GetSelectedPeopleGood() const override { return 0; }
    void ShowWarning(const char*) override {}
    void HideToolDialogs() override {}
    void RefreshBrushDialog() override {}
    void RefreshAltitudeDialog() override {}
    void UpdateCommandStates() override {}
    // Lends the bitmap, which the view goes on owning. It is null until SFullMap sets a surface,
    // so LoadEditorData in STool's constructor runs without one.
    Grundbau::CBitmap* GetSurface() override { return surface.get(); }
    void SetScrollBars(int, int) override {}
    CMapMetaDescription* GetDescription() override { return nullptr; }
    std::unique_ptr<Grundbau::CBitmap> surface;
};

// The order of the members matters: tool is declared last and so destroyed first, while the view
// and the pixel format, whose addresses were handed out in the constructor, still exist.
struct STool
{
    STool()
    {
        format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        // The graphics defaults and the view are set before the loading, so that LoadEditorData
        // already finds both in place.
        Grundbau::GB_SetGraphicsDefaults(Grundbau::GB_GetDefaultPalette(), Grundbau::GB_GetPixelFormat16(), &format32);
        tool.SetView(&view);
        tool.LoadEditorData(nullptr, BenchStart());
    }
    Grundbau::CPixelFormat32 format32;
    CBenchView view;
    CJ7EditTool tool;
};

void BM_ReadDemoRootRaw(benchmark::State& state)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(DEMO_ROOT_DIR))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Adds up over all iterations, as SetBytesProcessed expects the total of the run and not the
    // bytes of one pass.
    int64_t bytes = 0;
    std::vector<char> buffer;
    for (auto _ : state)
        for (const fs::path& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            bytes += int64_t(buffer.size());
            benchmark::DoNotOptimize(buffer.data());
        }
    state.SetBytesProcessed(bytes);
}

void BM_ToolStartUp(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Built and destroyed in each iteration, so the time covers the tear-down as well as the
        // loading. No other STool may be alive here, which holds as long as FullMap() has not been
        // called yet.
        STool tool;
        benchmark::DoNotOptimize(tool.tool.GetWrapper());
    }
}

// One tool for the benchmarks after the start-up (the wrapper is a single instance): a
// 250 x 250 cell map full of objects, the snapshot's bytes and a raw copy of them, and a
// 1920 x 1080 surface.
struct SFullMap
{
    SFullMap()
    {
        CGameWrapperManager& wrapper = *tool.tool.GetWrapper();
        // The size is in nodes, two to a cell along each axis, so 500 gives the 250 cells.
        tool.tool.CreateMap(500, 500);
        tool.view.surface = std::make_unique<Grundbau::CBitmap>(1920, 1080, Grundbau::GB_PIXEL_32);
        // A fixed seed, so that each run builds its map from the same sequence of numbers.
        Grundbau::CRandom random(5);
        wrapper.BeginEdit();
        // Heights from 0 to 199 are written straight into the cells, without the wrapper's own
        // operations.
        for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
            NJ7Logic::g_LogicMapData.cells[i].height = uint8_t(random.Next() % 200);
        // 1000 attempts each at houses, humans and roads; nothing here checks whether one
        // succeeded. As 3 and 4 share no factor, i % 4 still reaches all four players within each
        // kind: houses at i = 0, 3, 6, 9 go to players 0, 3, 2, 1.
        for (int i = 0; i < 3000; ++i)
        {
            const CMapPos node(int(random.Next() % 500u), int(random.Next() % 500u));
            if (i % 3 == 0)
                wrapper.PlaceHouse(node, i % 4, 0, 0, true);
            else if (i % 3 == 1)
                wrapper.PlaceHuman(node, i % 4, 1, 2, 0);
            else
                wrapper.SetRoad(node, true);
        }
        wrapper.EndEdit();
        // Taken after EndEdit, so the edit is closed when the map is stored. The file of this
        // newest slot then supplies the bytes for the raw benchmarks, which so move as much data
        // as a real snapshot.
        wrapper.TakeUndoSnapshot();
        const std::string path = wrapper.GetUndoRing().SlotPath(wrapper.GetUndoRing().GetNewest());
        // The standard stream needs the native form of the path, while the ring hands out its own.
        std::ifstream in(Grundbau::GB_File_NativePath(path.c_str()), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        rawPath = (WorkFolder() / "raw.bin").string();
    }
    STool tool;
    std::vector<char> bytes;
    std::string rawPath;
};

// Built on the first call and kept until the process exits, so the map is made once however often
// the library reruns a benchmark. Each caller fetches it before its timed loop. A call before
// BM_ToolStartUp has finished would put a second tool beside the single wrapper.
SFullMap& FullMap()
{
    static SFullMap map;
    return map;
}

void BM_RawWrite(benchmark::State& state)
{
    SFullMap& map = FullMap();
    for (auto _ : state)
    {
        Grundbau::CFile file(map.rawPath.c_str(), false);
        file.OpenForReplacing(true);
        file.Write(map.bytes.data(), int(map.bytes.size()));
        // The commit belongs to the measured write; using its result keeps the call's value from
        // being optimized away.
        benchmark::DoNotOptimize(file.Commit());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.bytes.size()));
}

// The same write without syncing, as the undo ring writes its snapshots (they never outlast the
// run).
void BM_RawWriteUnsynced(benchmark::State& state)
{
    SFullMap& map = FullMap();
    for (auto _ : state)
    {
        // Declared before the file, so it is still in force at Commit and when the file is
        // destroyed. It ends with the iteration and leaves BM_RawWrite unaffected.
        Grundbau::CUnsyncedReplacements unsynced;
        Grundbau::CFile file(map.rawPath.c_str(), false);
        file.OpenForReplacing(true);
        file.Write(map.bytes.data(), int(map.bytes.size()));
        benchmark::DoNotOptimize(file.Commit());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.bytes.size()));
}

void BM_UndoSnapshot(benchmark::State& state)
{
    CUndoRing& ring = FullMap().tool.tool.GetWrapper()->GetUndoRing();
    for (auto _ : state)
        ring.TakeSnapshot();
    // Uses the size of the snapshot taken in SFullMap, as the ring's own files are not measured
    // here.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FullMap().bytes.size()));
}

// Reads the file that the raw write benchmarks leave at rawPath, so one of them has to run first.
void BM_RawRead(benchmark::State& state)
{
    SFullMap& map = FullMap();
    std::vector<char> buffer(map.bytes.size());
    for (auto _ : state)
    {
        Grundbau::CFile file(map.rawPath.c_str(), false);
        file.OpenForReading(true);
        benchmark::DoNotOptimize(file.Read(buffer.data(), int(buffer.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}

void BM_Undo(benchmark::State& state)
{
    CUndoRing& ring = FullMap().tool.tool.GetWrapper()->GetUndoRing();
    for (auto _ : state)
    {
        state.PauseTiming();
        // An untimed snapshot before each restore, so that the restore always has a fresh one to
        // go back to and the loop can run any number of times.
        ring.TakeSnapshot();
        state.ResumeTiming();
        if (!ring.RestoreSnapshot())
            state.SkipWithError("the undo failed");
    }
}

// One 1920 x 1080 frame of the demo map, in a mode.
void RunFrame(benchmark::State& state, int mode)
{
    // The tool is shared with the other benchmarks and keeps its state, so player, house, position
    // and mode are all set here. They are the same for each caller except for the mode, which
    // leaves the overlay as the difference between the frames.
    STool* tool = &FullMap().tool;
    tool->tool.SetActivePlayer(0);
    tool->tool.SetHouseGfx(0);
    tool->tool.RenderMap();
    // The middle of the 500 x 500 nodes.
    tool->tool.CenterMapOnNode(CMapPos(250, 250));
    tool->tool.SetEditMode(mode);
    for (auto _ : state)
    {
        // The view draws only what changed, so without this the frames after the first would have
        // next to nothing to do.
        tool->tool.GetWrapper()->GetMapView()->MarkDirty();
        tool->tool.RenderMap();
    }
}

void BM_FrameWithoutOverlay(benchmark::State& state) { RunFrame(state, EM_None); }

void BM_FrameBuildingsOverlay(benchmark::State& state) { RunFrame(state, EM_Buildings); }

void BM_FrameInfrastructureOverlay(benchmark::State& state) { RunFrame(state, EM_Infrastructure); }

// The benchmarks run in the order of registration, and two rules rest on it: BM_ToolStartUp comes
// before the first user of FullMap(), and the raw writes come before BM_RawRead.
BENCHMARK(BM_ReadDemoRootRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteUnsynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithoutOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameBuildingsOverlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameInfrastructureOverlay)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    fs::create_directories(WorkFolder());
    // DEMO_ROOT_DIR has to be current before the first STool loads its data; the files written by
    // the benchmarks go to WorkFolder() instead.
    fs::current_path(DEMO_ROOT_DIR);
    benchmark::Initialize(&argc, argv);
    // BM_UndoSnapshot is listed twice, to be compared with both the synced and the unsynced write.
    CRatioReporter reporter({{"BM_ToolStartUp", "BM_ReadDemoRootRaw"},
                             {"BM_UndoSnapshot", "BM_RawWrite"},
                             {"BM_UndoSnapshot", "BM_RawWriteUnsynced"},
                             {"BM_Undo", "BM_RawRead"},
                             {"BM_FrameBuildingsOverlay", "BM_FrameWithoutOverlay"},
                             {"BM_FrameInfrastructureOverlay", "BM_FrameWithoutOverlay"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::current_path("/");
    std::error_code error;
    // The overload with an error code does not throw, so a failed removal leaves the exit code at
    // 0. The static SFullMap is destroyed only after main returns, when this folder is already
    // gone.
    fs::remove_all(WorkFolder(), error);
    return 0;
}
