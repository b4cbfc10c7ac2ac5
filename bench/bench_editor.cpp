// The editor's own formats and tables, each printed as a ratio to a plain baseline run in the
// same process:
//   writing and reading a .j7e with every text set / copying the same bytes;
//   packing a 2000-file tree into one archive / copying the same files one by one;
//   loading every macro map and table of the demo root / reading the same files' bytes;
//   pasting every layer of a 64 x 64 macro map / a plain loop writing as many cells and nodes.
#include "editor/document/DocumentFile.h"
#include "editor/macromaps/MacroMap.h"
#include "editor/macromaps/MacroMaps.h"
#include "editor/pack/PackArchive.h"
#include "editor/tables/LandscapeElementTable.h"
#include "editor/tables/PatternPriorityTable.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tables/TransitionLandscapeTable.h"

#include "DemoGraphics.h"
#include "MacroMapFakeWorld.h"
#include "Ratio.h"
#include "base/core/Error.h"
#include "base/files/File.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
// Shared by the whole run: main sets it to a folder of its own and makes it the current directory
// before any benchmark starts. BM_TreeCopy goes through this path, while BM_TreePack gives bare
// names that count on the current directory still being here. main deletes the folder at the end.
fs::path g_root;
constexpr int kTreeFiles = 2000;
constexpr int kStampSide = 64;

// Installed by main as the report listener; it drops each report, so none lands among the printed
// ratios.
void Quiet(Grundbau::TReportKind, const char*, void*) {}

// ---------------------------------------------------------------------------------------------
// Document

NJ7Editor::CMapMetaDescription FullDescription()
{
    // Fields not set below keep their defaults. Both document benchmarks start from this same
    // description, so the bytes copied by one are those stored and parsed by the other.
    NJ7Editor::CMapMetaDescription d;
    d.texts.briefingBody = std::string(3000, 'b');
    d.texts.mapDescription = std::string(400, 'd');
    for (int p = 0; p < NJ7Editor::kMetaPlayerSlots; ++p)
        d.players[p].name = "Player name " + std::to_string(p);
    return d;
}

// Two copies per iteration, one standing for the write and one for the read that
// BM_DocumentWriteRead does. The buffers are allocated before the loop, so only the copying is
// timed.
void BM_DocumentCopy(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = NJ7Editor::StoreDescription(FullDescription());
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Lets the buffer's address escape. Otherwise the compiler could drop the first copy,
        // since the second overwrites it with the same bytes.
        benchmark::DoNotOptimize(copy.data());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
}

void BM_DocumentWriteRead(benchmark::State& state)
{
    const NJ7Editor::CMapMetaDescription d = FullDescription();
    // Reused by all iterations, so each parse after the first writes over an already filled
    // description.
    NJ7Editor::CMapMetaDescription read;
    for (auto _ : state)
    {
        const std::vector<uint8_t> bytes = NJ7Editor::StoreDescription(d);
        // A failed parse marks the benchmark as an error, so that its time does not pass for a
        // valid result.
        if (!NJ7Editor::ParseDescription(bytes.data(), bytes.size(), read, nullptr))
            state.SkipWithError("the document did not read back");
        benchmark::DoNotOptimize(read.texts.mapType);
    }
}

// ---------------------------------------------------------------------------------------------
// Pack

void MakeTree()
{
    // Spreads the files over 20 folders of 100 each, with sizes from 200 to 3199 bytes. File 27,
    // for example, goes to Folder7 with 200 + 999 = 1199 bytes, all of them 'b'.
    for (int i = 0; i < kTreeFiles; ++i)
    {
        const fs::path file =
            g_root / "Tree" / ("Folder" + std::to_string(i % 20)) / ("File" + std::to_string(i) + ".dat");
        // The stream below creates a file but no folders, and a failed open would pass unnoticed.
        // For a folder that exists already this does nothing.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(size_t(200 + (i * 37) % 3000), char('a' + i % 26));
    }
}

void BM_TreeCopy(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Without overwrite options fs::copy throws on a file that already exists, so the last
        // copy has to go first. The removal is therefore part of the measured time.
        fs::remove_all(g_root / "Copy");
        fs::copy(g_root / "Tree", g_root / "Copy", fs::copy_options::recursive);
    }
}

// The archive name is the same in each iteration and nothing deletes it in between, so after the
// first pack the later ones meet an existing tree.j7m. The folder is asked for as "tree" though
// MakeTree writes "Tree", so the lookup has to ignore case.
void BM_TreePack(benchmark::State& state)
{
    for (auto _ : state)
        if (!NJ7Editor::PackArchive("tree", "*.*", true, "tree.j7m", NJ7Editor::kMapPackRootName))
            state.SkipWithError("the tree was not packed");
}

// ---------------------------------------------------------------------------------------------
// Demo root tables

void BM_DemoFilesRead(benchmark::State& state)
{
    // The list is gathered before the loop, which leaves the directory walk out of the time. The
    // extension is compared with its case, so only names ending in a lower-case .ini count.
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(EditorTest::DemoRoot()) / "Data/Edit"))
        if (e.is_regular_file() && e.path().extension() == ".ini")
            files.push_back(e.path());
    std::vector<char> buffer;
    for (auto _ : state)
        for (const fs::path& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            buffer.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(buffer.data());
        }
}

void BM_DemoTablesLoad(benchmark::State& state)
{
    // The loaders below are given no folder, so the demo root has to be the current directory
    // while they run. It is put back after the loop because BM_TreePack's relative names need
    // g_root.
    const fs::path previous = fs::current_path();
    fs::current_path(EditorTest::DemoRoot());
    EditorTest::CEditorGraphicsTable gfx;
    EditorTest::FillDemoGraphics(gfx);
    for (auto _ : state)
    {
        NJ7Editor::CMacroMaps maps;
        NJ7Editor::CRandomGroupTables::Load();
        NJ7Editor::CPatternPriorityTable priorities;
        priorities.Load();
        // Must be loaded before the transitions, whose Load takes this table as its argument.
        NJ7Editor::CLandscapeElementTable elements;
        elements.Load();
        NJ7Editor::CTransitionLandscapeTable transitions;
        transitions.Load(elements);
        benchmark::DoNotOptimize(transitions.GetCount());
        // The random groups are loaded and freed through the class, not through a local object, so
        // they would outlive the iteration. The other tables go with their locals, and that
        // destruction is timed too.
        NJ7Editor::CRandomGroupTables::Free();
    }
    fs::current_path(previous);
}

// ---------------------------------------------------------------------------------------------
// Paste

NJ7Editor::CMacroMap MakeStamp(EditorTest::CFakeMacroWorld& source)
{
    for (int y = 0; y < kStampSide; ++y)
        for (int x = 0; x < kStampSide; ++x)
        {
            // Example: cell (10, 7) gets the display values 17 % 3 = 2 and 70 % 3 = 1, height 17
            // and, as 10 is a multiple of 5, transition 6. Four columns out of five get 255
            // instead.
            auto& c = source.Cell(x, y);
            c.logic[0] = c.logic[1] = 1;
            c.display[0] = (x + y) % 3;
            c.display[1] = (x * y) % 3;
            c.height = (x + y) % 50;
            c.transition[0][0] = (x % 5 == 0) ? 6 : 255;
        }
    // Nodes lie twice as dense as cells along each axis, hence the limit of 128. The steps of 3
    // and 4 fill 43 rows of 32 nodes, 1376 in all.
    for (int y = 0; y < 2 * kStampSide; y += 3)
        for (int x = 0; x < 2 * kStampSide; x += 4)
            source.Node(x, y) = {x % 2, 1, -1, true, y % 2 == 0};
    NJ7Editor::CMacroMap stamp;
    stamp.Capture(source, "stamp", false, 0, 0, 0, 0, false, false);
    return stamp;
}

// Visits as many cells (4096) and nodes (1376) as MakeStamp fills, at the place where BM_Paste64
// pastes. If the stamp's side or steps change, these loops have to follow or the ratio loses its
// meaning.
void BM_PlainGridWrite(benchmark::State& state)
{
    EditorTest::CFakeMacroWorld target(160, 160);
    for (auto _ : state)
    {
        for (int y = 0; y < kStampSide; ++y)
            for (int x = 0; x < kStampSide; ++x)
            {
                auto& c = target.Cell(x + 40, y + 40);
                c.display[0] = c.display[1] = x;
                c.height = y;
                c.transition[0][0] = x;
            }
        // The offset of 80 nodes is the 40 cells of the loop above, at two nodes to a cell.
        for (int y = 0; y < 2 * kStampSide; y += 3)
            for (int x = 0; x < 2 * kStampSide; x += 4)
                target.Node(x + 80, y + 80).gfx = x;
        benchmark::ClobberMemory();
    }
}

void BM_Paste64(benchmark::State& state)
{
    EditorTest::CEditorGraphicsTable gfx;
    EditorTest::FillDemoGraphics(gfx);
    EditorTest::CFakeMacroWorld source(kStampSide, kStampSide);
    // Captured once before the loop, so the ratio covers pasting alone. The target is never reset:
    // later iterations paste the same stamp over itself.
    const NJ7Editor::CMacroMap stamp = MakeStamp(source);
    EditorTest::CFakeMacroWorld target(160, 160);
    const NJ7Logic::CMapPos at(40, 40);
    for (auto _ : state)
    {
        stamp.PastePatterns(target, at);
        stamp.PasteTransitions(target, at);
        stamp.PasteHeights(target, at, 0);
        stamp.PasteLandscapes(target, at);
        stamp.PasteRoadNodes(target, at);
        benchmark::ClobberMemory();
    }
}

// The names registered here are the keys of the pairs in main, so a renamed benchmark has to be
// renamed there as well.
BENCHMARK(BM_DocumentCopy);
BENCHMARK(BM_DocumentWriteRead);
BENCHMARK(BM_TreeCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreePack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFilesRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoTablesLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainGridWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paste64)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The process id keeps two runs at the same time from sharing, and deleting, one folder.
    g_root = fs::temp_directory_path() / ("bench-editor-" + std::to_string(::getpid()));
    fs::create_directories(g_root);
    fs::current_path(g_root);
    Grundbau::GB_File_ClearTables();
    Grundbau::GB_SetReportListener(&Quiet, nullptr);
    MakeTree();
    benchmark::Initialize(&argc, argv);
    // Each pair names the measured benchmark first and its baseline second.
    CRatioReporter reporter({{"BM_DocumentWriteRead", "BM_DocumentCopy"},
                             {"BM_TreePack", "BM_TreeCopy"},
                             {"BM_DemoTablesLoad", "BM_DemoFilesRead"},
                             {"BM_Paste64", "BM_PlainGridWrite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Steps out of g_root before deleting it, so the process is not left in a folder that no
    // longer exists.
    fs::current_path("/");
    fs::remove_all(g_root);
    return 0;
}
