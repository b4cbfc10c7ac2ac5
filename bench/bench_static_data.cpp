// Building the logic root on the demo tree (its text tables and every static data manager), and
// the static data managers alone, against parsing the logic data files without interpreting
// them. Printed as ratios to the plain parse.
#include "Ratio.h"
#include "base/files/IniFile.h"
#include "logic/Game.h"
#include "logic/static/StaticDataSet.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <malloc.h>

namespace
{

const auto& kFiles = NJ7Logic::kStaticDataFiles;

void BM_ParseOnly(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const char* path : kFiles)
        {
            Grundbau::CIniFileReader reader(path, false);
            benchmark::DoNotOptimize(reader.IsLoaded());
        }
    }
}

void BM_StaticData(benchmark::State& state)
{
    for (auto _ : state)
    {
        NJ7Logic::CStaticDataSet data;
        benchmark::DoNotOptimize(NJ7Logic::g_pTribeTypes);
    }
}

void BM_LogicRoot(benchmark::State& state)
{
    for (auto _ : state)
    {
        NJ7Logic::CGame game;
        benchmark::DoNotOptimize(NJ7Logic::g_pTribeTypes);
    }
}

BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogicRoot)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::current_path(DEMO_ROOT_DIR);
    // Keep freed memory in the process: otherwise whichever run happens to shrink and regrow the
    // heap around the readers' line arrays pays page faults that have nothing to do with loading.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_StaticData", "BM_ParseOnly"}, {"BM_LogicRoot", "BM_ParseOnly"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
