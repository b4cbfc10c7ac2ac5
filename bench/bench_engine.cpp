// Building the engine root on the demo tree (every graphics data file read and interpreted, every
// picture and sprite library decoded) against reading the bytes of the same files raw; and a
// landscape lookup by name over the full table against a plain comparison loop over the same
// names. Printed as ratios to the plain runs.
#include "Ratio.h"

#include "base/core/NoCase.h"
#include "base/files/File.h"
#include "base/files/LibArchive.h"
#include "engine/Engine2D.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "logic/Game.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The files the engine reads: its ini files, and the pictures and libraries they name (taken
// from a first build of the root).
std::vector<std::string> g_files;

void CollectFiles()
{
    g_files = {
        "data\\engine2d\\inis\\palettes\\palettes.ini",
        "data\\engine2d\\inis\\patterns\\pattern.ini",
        "data\\engine2d\\inis\\patterntransitions\\transitions.ini",
        "data\\engine2d\\inis\\landscapes\\landscapes.ini",
        "data\\engine2d\\inis\\houses\\houses.ini",
        "data\\engine2d\\inis\\mapmoveableanimations\\animations.ini",
        "data\\engine2d\\inis\\animals\\jobgraphics.ini",
        "data\\engine2d\\inis\\vehicles\\jobgraphics.ini",
        "data\\engine2d\\inis\\humans\\randompalette.ini",
        "data\\engine2d\\inis\\humans\\jobgraphics.ini",
        "data\\engine2d\\inis\\goods\\goodgraphics.ini",
        "data\\engine2d\\inis\\misc\\misc.ini",
        "Data\\Engine2D\\Inis\\Particel\\Particel.ini",
        "data\\engine2d\\inis\\particel\\particeleffects.ini",
        "Data\\Engine2D\\Inis\\Particel\\Generator.ini",
        NJ7Engine::CPaletteGraphics::kVertexColours,
    };
    NJ7Engine::CEngine2D engine;
    const auto& registry = *NJ7Engine::CBobLibraryRegistry::GetInstance();
    for (int i = 0; i < registry.GetCount(); ++i)
        g_files.push_back(registry.GetEntry(i).path);
    const auto& textures = *NJ7Engine::CPatternTextureList::GetInstance();
    for (int i = 0; i < textures.GetCount(); ++i)
        g_files.push_back(textures.GetEntry(i).path);
}

void BM_RawRead(benchmark::State& state)
{
    std::vector<char> buffer;
    for (auto _ : state)
        for (const std::string& path : g_files)
        {
            Grundbau::CFile file(path.c_str(), false);
            if (!file.OpenForReading(false))
                continue;
            buffer.resize(file.Size());
            benchmark::DoNotOptimize(file.Read(buffer.data(), int(buffer.size())));
        }
}

void BM_EngineRoot(benchmark::State& state)
{
    for (auto _ : state)
    {
        NJ7Engine::CEngine2D engine;
        benchmark::DoNotOptimize(NJ7Engine::CLandscapeGraphics::GetInstance());
    }
}

// Every landscape name, looked up in the order of the table, last one first.
std::vector<std::string> LandscapeNames()
{
    std::vector<std::string> names;
    const auto& landscapes = *NJ7Engine::CLandscapeGraphics::GetInstance();
    for (int i = landscapes.GetCount() - 1; i >= 0; --i)
        names.push_back(landscapes.GetLandscape(i)->name);
    return names;
}

void BM_PlainNameScan(benchmark::State& state)
{
    NJ7Engine::CEngine2D engine;
    const std::vector<std::string> names = LandscapeNames();
    std::vector<std::string> table(names.rbegin(), names.rend());
    for (auto _ : state)
        for (const std::string& name : names)
        {
            int found = -1;
            for (size_t i = 0; i < table.size() && found < 0; ++i)
                if (Grundbau::GB_EqualNoCase(table[i].c_str(), name.c_str()))
                    found = int(i);
            benchmark::DoNotOptimize(found);
        }
}

void BM_LandscapeByName(benchmark::State& state)
{
    NJ7Engine::CEngine2D engine;
    const std::vector<std::string> names = LandscapeNames();
    for (auto _ : state)
        for (const std::string& name : names)
            benchmark::DoNotOptimize(NJ7Engine::FindLandscapeIndex(name.c_str()));
}

BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNameScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandscapeByName)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::current_path(DEMO_ROOT_DIR);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    Grundbau::CLibArchive archive("datax\\libs\\demo0001.lib");
    Grundbau::GB_File_RegisterArchive(&archive);
    {
        NJ7Logic::CGame game;
        CollectFiles();
        benchmark::Initialize(&argc, argv);
        CRatioReporter reporter({{"BM_EngineRoot", "BM_RawRead"}, {"BM_LandscapeByName", "BM_PlainNameScan"}});
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    Grundbau::GB_File_UnregisterArchive(&archive);
    return 0;
}
