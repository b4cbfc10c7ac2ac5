// The general map of a 500 x 500 node map against plain baselines of the same run, printed as
// ratios:
// - a full rebuild of the general map (one node per pixel) against a plain pass that reads every
//   node's record and its cell's brightness;
// - the update after a brush stroke (the stroke's area widened by 4 nodes) against the full
//   rebuild.
#include "Ratio.h"

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "editor/minimap/MiniMap.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/access/EngineAccess.h"
#include "engine/display/DisplayGrid.h"
#include "logic/map/LogicMap.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using namespace NJ7Editor;
using NJ7Logic::CMapPos;

namespace
{

namespace fs = std::filesystem;

const fs::path& WorkFolder()
{
    static const fs::path path = fs::temp_directory_path() / ("bench-minimap-" + std::to_string(::getpid()));
    return path;
}

class CBenchView : public IEditView
{
public:
    bool IsActionAllowed() const override { return true; }
    bool IsRightButtonHeld() const override { return false; }
    bool IsControlChecked(int) const override { return false; }
    bool IsControlEnabled(int) const override { return false; }
    int GetSelectedPeopleGood() const override { return 0; }
    void ShowWarning(const char*) override {}
    void HideToolDialogs() override {}
    void RefreshBrushDialog() override {}
    void RefreshAltitudeDialog() override {}
    void UpdateCommandStates() override {}
    Grundbau::CBitmap* GetSurface() override { return surface.get(); }
    void SetScrollBars(int, int) override {}
    CMapMetaDescription* GetDescription() override { return nullptr; }
    std::unique_ptr<Grundbau::CBitmap> surface = std::make_unique<Grundbau::CBitmap>(1024, 768, Grundbau::GB_PIXEL_32);
};

// The tool on the demo root with a 500 x 500 node map whose heights vary, a drawn main view and
// a general map of one node per pixel.
struct SWorld
{
    SWorld()
    {
        format32.SetMasks(0xFF0000, 0x00FF00, 0x0000FF);
        Grundbau::GB_SetGraphicsDefaults(Grundbau::GB_GetDefaultPalette(), Grundbau::GB_GetPixelFormat16(), &format32);
        tool.SetView(&view);
        SWrapperStart start;
        start.workFolder = (WorkFolder() / "tempedit").string();
        tool.LoadEditorData(nullptr, start);
        tool.CreateMap(500, 500);
        CGameWrapperManager& wrapper = *tool.GetWrapper();
        wrapper.BeginEdit();
        for (int y = 1; y < 249; y += 3)
            for (int x = 1; x < 249; x += 3)
                wrapper.AddHeight(CMapPos(x, y), (x * 7 + y * 13) % 60);
        wrapper.EndEdit();
        tool.RenderMap();
        miniMap = std::make_unique<CMiniMap>(&target);
        miniMap->Draw(wrapper.GetMapView());
    }
    Grundbau::CPixelFormat32 format32;
    CBenchView view;
    CJ7EditTool tool;
    Grundbau::CBitmap target{500, 500, Grundbau::GB_PIXEL_32};
    std::unique_ptr<CMiniMap> miniMap;
};

SWorld& World()
{
    static SWorld world;
    return world;
}

void BM_PlainNodePass(benchmark::State& state)
{
    World();
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const CMapPos node(x, y);
                const NJ7Logic::SLogicMapNode& record = NJ7Logic::CLogicMap::GetNode(node);
                CMapPos cell;
                cell.FromNodePos(node);
                const NJ7Engine::SEngineMapCell* display = NJ7Engine::GetEngineMapCell(cell);
                sum += record.kind + record.marks + (display ? display->brightness : 0u);
            }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FullRebuild(benchmark::State& state)
{
    SWorld& world = World();
    const NJ7Engine::CMapView* view = world.tool.GetWrapper()->GetMapView();
    for (auto _ : state)
    {
        world.miniMap->SetRebuild();
        world.miniMap->Draw(view);
        benchmark::ClobberMemory();
    }
}

void BM_UpdateAfterBrushStroke(benchmark::State& state)
{
    SWorld& world = World();
    CGameWrapperManager& wrapper = *world.tool.GetWrapper();
    const NJ7Engine::CMapView* view = wrapper.GetMapView();
    // A stroke of a brush of radius 3 cells: 14 x 14 nodes, widened by 4 on each side.
    const CMapPos minimum(240 - 4, 240 - 4), maximum(254 + 4, 254 + 4);
    for (auto _ : state)
    {
        world.miniMap->AddDirtyRect(minimum, maximum);
        world.miniMap->SetPartialUpdate();
        world.miniMap->Draw(view);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PlainNodePass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAfterBrushStroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    fs::create_directories(WorkFolder());
    fs::current_path(DEMO_ROOT_DIR);
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_FullRebuild", "BM_PlainNodePass"}, {"BM_UpdateAfterBrushStroke", "BM_FullRebuild"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::current_path("/");
    std::error_code error;
    fs::remove_all(WorkFolder(), error);
    return 0;
}
