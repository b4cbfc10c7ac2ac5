// The computer players on the demo map: one AI turn of a scripted player with full tables (100
// conditions of every kind, 50 tasks) against a plain pass over the same records; reading an
// [AIData] section of two such players against an ini parse of the same file. Printed as ratios.
#include "Ratio.h"

#include "ai/AIRegistration.h"
#include "ai/manager/AIManager.h"
#include "base/files/IniFile.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/store/MapPersistence.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// Times an AI turn and the reading of AI data, each beside a simpler loop over the same input. The
// text from AIDataText is written to a scratch file once, and SWorld loads it into the AI manager;
// the benchmarks share that one world through World(). The turn and the plain pass work on the
// records as filled, while the two file benchmarks create the players anew in each iteration. The
// order of registration therefore matters both for the ratios and for the state each benchmark
// finds.
constexpr int kPlayer = 1;

// Two computer players' lines: every condition kind over ids 0..99 and 50 defend and attack
// tasks on them.
std::string AIDataText()
{
    std::string text = "[AIData]\r\n";
    char line[200];
    for (int p : {kPlayer, kPlayer + 1})
    {
        for (int id = 0; id < 100; ++id)
        {
            // The kind follows from the id, so 100 ids give each of the eight kinds at least 12
            // conditions; ids 96 to 99 give the first four a thirteenth.
            switch (id % 8)
            {
            case 0:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnTime %d %d %d", p, id, id);
                break;
            case 1:
                // Refers to two other conditions, wrapped to stay in 0..99: id 1 names 0 and 8, id
                // 97 names 96 and 104 % 100 = 4.
                std::snprintf(line, sizeof line, "AI_SetCondition_OnConditions %d %d 0 1 %d %d %d", p, id, id - 1,
                              (id + 7) % 100, 100000);
                break;
            case 2:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnCreatureInRange %d %d 0 %d %d 20 20 0 0", p, id,
                              20 + id, 30 + id);
                break;
            case 3:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnHouseInRange %d %d 0 %d %d 20 20 0 0 0", p, id,
                              20 + id, 30 + id);
                break;
            case 4:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnTimer %d %d 720 60 600", p, id);
                break;
            case 5:
                // Watches the timer condition just before it; the smallest id here is 5, so id - 1
                // is always valid.
                std::snprintf(line, sizeof line, "AI_SetCondition_OnConditionChangeDelayed %d %d 0 %d 1 30", p, id,
                              id - 1);
                break;
            case 6:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnNumberOfSoldiers %d %d 0 3 %d", p, id, p);
                break;
            default:
                std::snprintf(line, sizeof line, "AI_SetCondition_OnExternal %d %d 1", p, id);
                break;
            }
            text += std::string(line) + "\r\n";
        }
        for (int t = 0; t < 50; ++t)
        {
            // Odd t attacks and even t defends, 25 of each per player. The remainder by 100 keeps
            // the condition id in range: t = 49 gives 147 % 100 = 47.
            if (t % 2)
                std::snprintf(line, sizeof line, "AI_MainTask_Attack %d %d %d %d %d 10 2 8 %d %d 1", p, 10 + t % 7,
                              (t * 3) % 100, 40 + t % 5, 40, 30 + t, 30);
            else
                std::snprintf(line, sizeof line, "AI_MainTask_Defend %d %d %d %d %d 20 1 5", p, 5 + t % 11,
                              (t * 5) % 100, 30 + t, 50);
            text += std::string(line) + "\r\n";
        }
    }
    return text;
}

// Owns the scratch folder, the game and the generated file. The constructor aborts if the folder
// cannot be entered or the map cannot be loaded, as nothing could be measured then.
struct SWorld
{
    SWorld()
    {
        // A scratch root whose data folders lead to the demo root: the load writes nothing there.
        namespace fs = std::filesystem;
        // The process id keeps benchmarks running at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("bench_ai_" + std::to_string(getpid()));
        fs::create_directories(root);
        for (const char* folder : {"Data", "Maps", "Saves"})
            fs::create_directory_symlink(fs::path(DEMO_ROOT_DIR) / folder, root / folder);
        if (chdir(root.c_str()) != 0)
            std::abort();
        NJ7Creatures::RegisterCreatureServices();
        NJ7AI::RegisterAIServices();
        game = std::make_unique<NJ7Logic::CGame>();
        if (!NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false))
            std::abort();
        NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
        for (int p : {kPlayer, kPlayer + 1})
        {
            NJ7Logic::SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            player.type = NJ7Logic::PT_Computer;
            player.tribe = 1;
        }
        path = (root / "bench_ai.inc").string();
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            const std::string text = AIDataText();
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
        Fill();
        // Turn 0 runs here, untimed, at the tick that the formula in BM_AITurn gives for n = 0, so
        // the timed turns start at n = 1.
        NJ7Logic::g_GameState.identity.clock.tick = 3 * kPlayer;
        Manager().GetPlayer(kPlayer)->Update(0);
    }
    ~SWorld()
    {
        // The game goes before its folder. remove_all deletes the symbolic links themselves and
        // does not follow them, so the demo root's data stays.
        game.reset();
        std::filesystem::remove_all(root);
    }

    static NJ7AI::CAIManager& Manager() { return *NJ7AI::CAIManager::Get(); }
    void Fill()
    {
        Manager().CreatePlayers(true);
        Grundbau::CIniFileReader ini(path.c_str());
        Manager().ReadAIData(ini);
    }

    std::filesystem::path root;
    std::unique_ptr<NJ7Logic::CGame> game;
    std::string path;
};

// Built on the first call and kept until the program exits. The benchmarks call it before their
// timed loop, so the setup is not measured.
SWorld& World()
{
    static SWorld world;
    return world;
}

void BM_AITurn(benchmark::State& state)
{
    SWorld& world = World();
    NJ7AI::CAIPlayer& ai = *world.Manager().GetPlayer(kPlayer);
    int n = 1;
    for (auto _ : state)
    {
        // Tick and turn number move together: for player 1, n = 1 gives tick 63 and n = 20 gives
        // 1203, after which n wraps to 1 and the tick goes back to 63.
        NJ7Logic::g_GameState.identity.clock.tick = 60 * n + 3 * kPlayer;
        ai.Update(n);
        n = n % 20 + 1;
    }
}

// What every turn cannot do with less: one look at each condition and each task.
void BM_PlainRecordPass(benchmark::State& state)
{
    SWorld& world = World();
    const NJ7AI::SAIPlayerImage& m = world.Manager().GetPlayer(kPlayer)->Image();
    for (auto _ : state)
    {
        int64_t sum = 0;
        for (const NJ7AI::SAICondition& c : m.conditions)
            sum += c.kind + c.state + c.params[0];
        for (const NJ7AI::SAITask& t : m.tasks)
            sum += t.kind + t.priority + t.conditionId;
        benchmark::DoNotOptimize(sum);
        // Makes the compiler assume the records may have changed, so it must read them again in
        // the next iteration.
        benchmark::ClobberMemory();
    }
}

// Creating the players is left out of the time, but opening the file counts, as it does in
// BM_IniParse.
void BM_ReadAIData(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        world.Manager().CreatePlayers(true);
        state.ResumeTiming();
        Grundbau::CIniFileReader ini(world.path.c_str());
        world.Manager().ReadAIData(ini);
    }
}

// The same file parsed and every value read.
void BM_IniParse(benchmark::State& state)
{
    SWorld& world = World();
    for (auto _ : state)
    {
        // The same paused step as in BM_ReadAIData, so both sides carry the same pause overhead.
        // It leaves the players without the file's data.
        state.PauseTiming();
        world.Manager().CreatePlayers(true);
        state.ResumeTiming();
        Grundbau::CIniFileReader ini(world.path.c_str());
        int64_t sum = 0;
        // Visits each section of that name, and reads a key's values up to the first that is not a
        // number.
        for (const char* s = ini.FindSection("AIData"); s; s = ini.FindNextSection("AIData"))
            while (ini.NextKey())
                while (ini.PeekValueType() == Grundbau::CIniFileReader::VT_Number)
                    sum += ini.ReadInt();
        benchmark::DoNotOptimize(sum);
    }
}

// Each baseline stands before its measured benchmark, because the reporter prints a ratio only
// once the baseline's time is known. The first two also need the filled tables, so they must run
// before BM_IniParse recreates the players.
BENCHMARK(BM_PlainRecordPass);
BENCHMARK(BM_AITurn);
BENCHMARK(BM_IniParse);
BENCHMARK(BM_ReadAIData);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Each pair is {measured, baseline}; the names must match the registered functions exactly, or
    // no ratio is printed.
    CRatioReporter reporter({{"BM_AITurn", "BM_PlainRecordPass"}, {"BM_ReadAIData", "BM_IniParse"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
