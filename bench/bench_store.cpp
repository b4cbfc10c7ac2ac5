// Saving, opening and exporting a 250 x 250 node map full of objects through the editor
// document, end to end, against a plain write and read of the bytes they write (the .j7e and
// the .j7m). Printed as ratios to those baselines.
#include "Ratio.h"

#include "editor/document/EditorDocument.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/EngineRegistration.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

fs::path g_root;
std::unique_ptr<NJ7Editor::CGameWrapperManager> g_wrapper;
std::unique_ptr<NJ7Editor::CEditorDocument> g_document;
// Owned by hand: SetUp creates it and main deletes it once the document that refers to it is gone.
NJ7Editor::IEditorDocumentHost* g_host = nullptr;
std::string g_bytes;        // what a save writes: the document and its pack
size_t g_documentBytes = 0; // the document's share of g_bytes, at its start

class CBenchHost : public NJ7Editor::IEditorDocumentHost
{
public:
    // Answers with fixed values instead of asking a user. The size is not the one measured, since
    // FillMap creates the game anew with 125 x 125 cells.
    int RunCreateNewMapDialog(int& width, int& height, bool& templateChosen) override
    {
        width = height = 260;
        templateChosen = false;
        return 1;
    }
};

// A meadow of 125 x 125 cells with houses, humans and trees wherever they fit.
void FillMap()
{
    NJ7Logic::CGame::GetInstance()->CreateGame(125, 125, false, nullptr);
    for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
        NJ7Logic::g_LogicMapData.cells[i] = {1, 1, 100};
    for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
        NJ7Logic::g_LogicMapData.nodes[i].region = 1;
    // Region numbers 0 and 1 make a count of 2; all nodes were put in region 1 above.
    NJ7Logic::g_LogicMapData.regionCount = 2;
    NJ7Logic::g_LogicMapData.regions[1].kind = 1;
    NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(0);
    // Sets both entries for player 0 in one chained assignment, which works because the two calls
    // return references.
    for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
        player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    const int hut = NJ7Logic::FindHouseGfxByName("hut 1");
    // Tries 20 x 20 = 400 places, from 8 to 236 in both directions. Results are ignored, so a
    // refused place just means one house fewer.
    for (int y = 8; y < 240; y += 12)
        for (int x = 8; x < 240; x += 12)
            NJ7Logic::CreateHouse(0, hut, 0, NJ7Logic::CMapPos(x, y), true, 0);

    // Tries 35 rows of 27, 945 places in all. Main prints how many humans and houses there really
    // are.
    for (int y = 4; y < 246; y += 7)
        for (int x = 3; x < 246; x += 9)
            NJ7Logic::CreateHuman(0, 1, 8, NJ7Logic::CMapPos(x, y), 0, 0);
}

void SetUp()
{
    g_root = fs::temp_directory_path() / ("bench-store-" + std::to_string(::getpid()));
    fs::create_directories(g_root / "UserMaps");
    // Links the demo tree's entries into the temporary root. UserMaps is left out because a real
    // folder of that name already exists there, which keeps saved maps out of the demo tree.
    // DEMO_ROOT_DIR has to be absolute, as a relative link target would be resolved from the
    // link's own folder.
    for (const auto& entry : fs::directory_iterator(DEMO_ROOT_DIR))
    {
        const std::string name = entry.path().filename().string();
        if (name != "UserMaps" && name != "MapShots")
            fs::create_symlink(entry.path(), g_root / name);
    }
    // Must come before the wrapper and the document, which work with paths relative to this root.
    fs::current_path(g_root);
    NJ7Editor::SWrapperStart start;
    start.workFolder = (g_root / "tempedit").string();
    g_wrapper = std::make_unique<NJ7Editor::CGameWrapperManager>(start);
    g_host = new CBenchHost;
    g_document = std::make_unique<NJ7Editor::CEditorDocument>(*g_wrapper, *g_host);
    g_document->NewDocument();
    NJ7Engine::RegisterEngineServices();
    FillMap();
    // This first save supplies the baseline's bytes, and it also gives BM_Open a file to open even
    // if BM_Save has not run.
    g_document->SaveAs("UserMaps\\Bench.j7e");
    std::ifstream j7e(g_root / "UserMaps/Bench.j7e", std::ios::binary),
        j7m(g_root / "UserMaps/Bench.j7m", std::ios::binary);
    g_bytes.assign(std::istreambuf_iterator<char>(j7e), {});
    // Taken before the pack is appended, so it marks where the document ends and the pack begins.
    g_documentBytes = g_bytes.size();
    g_bytes.append(std::istreambuf_iterator<char>(j7m), {});
}

void BM_RawWrite(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The stream is destroyed within the iteration, so flushing its buffer and closing the
        // file are timed, but no sync to disk is asked for.
        std::ofstream out(g_root / "raw.bin", std::ios::binary | std::ios::trunc);
        out.write(g_bytes.data(), std::streamsize(g_bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_bytes.size()));
}

// A save syncs each file the user could lose, the pack and the document, before it renames it
// into place: the same bytes, in the same two files, each written and synced.
bool WriteSynced(const fs::path& path, const char* bytes, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // A write may take fewer bytes than asked: if 6 of 10 go out, the next turn writes 4 from
    // offset 6. A result of zero or less ends the loop as a failure, and a size of zero skips it
    // and leaves an empty file.
    for (size_t done = 0; ok && done < size;)
    {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        ok = n > 0;
        done += ok ? size_t(n) : 0;
    }
    // The calls stand to the left of ok so that they run even after a failed write; the descriptor
    // is thus closed on this path whatever happened before.
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

void BM_RawWriteSynced(benchmark::State& state)
{
    // Two files mean two syncs per iteration. The second is not attempted when the first fails.
    for (auto _ : state)
        if (!WriteSynced(g_root / "raw.j7e", g_bytes.data(), g_documentBytes) ||
            !WriteSynced(g_root / "raw.j7m", g_bytes.data() + g_documentBytes, g_bytes.size() - g_documentBytes))
            state.SkipWithError("the raw write failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_bytes.size()));
}

void BM_RawRead(benchmark::State& state)
{
    std::string in(g_bytes.size(), '\0');
    for (auto _ : state)
    {
        // Reads the raw.bin that BM_RawWrite leaves behind, so that benchmark has to run first, as
        // the order of registration ensures.
        std::ifstream file(g_root / "raw.bin", std::ios::binary);
        file.read(in.data(), std::streamsize(in.size()));
        benchmark::DoNotOptimize(in.data());
    }
}

void BM_Save(benchmark::State& state)
{
    // Saves over the same name each time, so the timed saves replace an existing document and
    // pack.
    for (auto _ : state)
        if (!g_document->SaveAs("UserMaps\\Bench.j7e"))
            state.SkipWithError("save failed");
}

void BM_Open(benchmark::State& state)
{
    for (auto _ : state)
        if (!g_document->OpenDocument("UserMaps\\Bench.j7e"))
            state.SkipWithError("open failed");
}

void BM_Export(benchmark::State& state)
{
    for (auto _ : state)
        if (!g_document->RunExport())
            state.SkipWithError("export failed");
}

BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
// A fixed iteration count becomes part of the reported name, as in BM_Save/iterations:5. Changing
// it here means changing the names given to the reporter in main.
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace

int main(int argc, char** argv)
{
    SetUp();
    benchmark::Initialize(&argc, argv);
    // A save is set against both raw writes, which shows how much of its cost the syncs explain.
    // The export is compared with writing the save's bytes, not with the size of its own output.
    CRatioReporter reporter({{"BM_Save/iterations:5", "BM_RawWrite"},
                             {"BM_Save/iterations:5", "BM_RawWriteSynced"},
                             {"BM_Open/iterations:5", "BM_RawRead"},
                             {"BM_Export/iterations:5", "BM_RawWrite"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("  %zu bytes per save, %d houses, %d humans\n", g_bytes.size(), g_wrapper->CountHouses(),
                g_wrapper->CountHumans());
    // The document holds references to the wrapper and the host, so it must be destroyed before
    // either of them.
    g_document.reset();
    g_wrapper.reset();
    delete g_host;
    fs::current_path("/");
    // Removes the links themselves without following them, so the demo tree they point to stays.
    fs::remove_all(g_root);
    return 0;
}
