// Opening a file through the case-insensitive resolver, with a cold and a warm folder cache,
// against opening the same native path directly. Printed as ratios to the direct open.
#include "Ratio.h"
#include "base/files/File.h"
#include "base/files/NativePath.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
std::filesystem::path g_root;
// Both constants name one file. The program's spelling differs in case and separators, so only the
// resolver can open it on a case-sensitive system.
const char* kProgramPath = "data\\engine2d\\inis\\landscapes\\landscapetypes.ini";
const char* kNativePath = "Data/Engine2D/Inis/Landscapes/LandscapeTypes.INI";

// The process id in the folder name keeps parallel runs apart. The final change of directory is
// needed because both path constants are relative.
void MakeTree()
{
    g_root = std::filesystem::temp_directory_path() / ("bench-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_root / "Data/Engine2D/Inis/Landscapes");
    // Folders with company, as a real data tree has.
    for (int i = 0; i < 200; ++i)
        std::ofstream(g_root / "Data/Engine2D/Inis/Landscapes" / ("File" + std::to_string(i) + ".ini")) << "x";
    std::ofstream(g_root / kNativePath) << "[landscapes]\n";
    std::filesystem::current_path(g_root);
}

void BM_NativeOpen(benchmark::State& state)
{
    for (auto _ : state)
    {
        int fd = ::open(kNativePath, O_RDONLY);
        benchmark::DoNotOptimize(fd);
        ::close(fd);
    }
}

void BM_ResolverWarm(benchmark::State& state)
{
    // The open before the loop is not timed. It fills the folder cache, so the timed opens find it
    // warm.
    Grundbau::CFile file;
    file.SetPath(kProgramPath);
    file.OpenForReading(true);
    file.Close();
    for (auto _ : state)
    {
        file.OpenForReading(true);
        file.Close();
    }
}

void BM_ResolverCold(benchmark::State& state)
{
    Grundbau::CFile file;
    file.SetPath(kProgramPath);
    for (auto _ : state)
    {
        // An open fills the cache again, so it must be emptied in every pass. The clearing lies
        // inside the timed loop and counts towards the cold figure.
        Grundbau::GB_NativePath_ClearCache();
        file.OpenForReading(true);
        file.Close();
    }
}

BENCHMARK(BM_NativeOpen);
BENCHMARK(BM_ResolverWarm);
BENCHMARK(BM_ResolverCold);

} // namespace

int main(int argc, char** argv)
{
    MakeTree();
    benchmark::Initialize(&argc, argv);
    CRatioReporter reporter({{"BM_ResolverWarm", "BM_NativeOpen"}, {"BM_ResolverCold", "BM_NativeOpen"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Step out of the tree before deleting it, as it is still the current directory.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(g_root);
    return 0;
}
