// Ini parsing, packed blocks and data archives, each printed as a ratio to a plain baseline run
// in the same process:
//   ini parse of a generated 20,000-line file with includes and defines / reading and splitting
//     the same bytes into lines;
//   rle8 and rle6 pack and unpack of a 1000 x 1000 byte layer (run-heavy, random, and of short
//     runs as a map's walk directions have them) / memcpy;
//   the chunk stream's block checksum of the random layer / memcpy;
//   opening members of a 10,000-member archive / opening a plain file directly.
#include "Ratio.h"
#include "base/core/Random.h"
#include "base/core/Util.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "base/files/LibArchive.h"
#include "base/files/NativePath.h"
#include "base/files/PackedBlock.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>
#include <vector>

namespace
{
std::filesystem::path g_root;
// A target rather than an exact count: MakeIniFiles ends up with 19,998 lines.
constexpr int kIniLines = 20000;
constexpr int kLayerSide = 1000;
constexpr int kMembers = 10000;

// ---------------------------------------------------------------------------------------------
// Ini

const char* const kIniFiles[] = {"Data/Logic/Main.ini", "Data/Logic/Part1.inc", "Data/Logic/Part2.inc",
                                 "Data/Logic/Part3.inc"};

// Spreads the lines over the main file and three includes. The 50 defines and 3 includes make
// written 53, so each of the four bodies gets (20000 - 53) / 4 = 4986 lines. With the heading
// comment that is 1 + 53 + 4 * 4986 = 19,998 lines.
void MakeIniFiles()
{
    std::filesystem::create_directories(g_root / "Data/Logic");
    int written = 0;
    std::ofstream main(g_root / kIniFiles[0]);
    main << "// generated for the benchmark\n";
    for (int i = 0; i < 50; ++i, ++written)
        main << "#define VALUE_" << i << " " << i * 7 << "\n";
    // The includes come after the defines and before the main file's own body, so the parts can
    // use the VALUE_ names when they are read in this place.
    for (int part = 1; part <= 3; ++part, ++written)
        main << "#include \"$inifilepath$\\Part" << part << ".inc\"\n";
    const int perFile = (kIniLines - written) / 4;
    for (int f = 0; f < 4; ++f)
    {
        // For f == 0 the main file is still open and its body is appended through main. Opening it
        // here a second time would truncate the defines and includes already written, so part
        // stays an unopened stream.
        std::ofstream part(f == 0 ? std::ofstream() : std::ofstream(g_root / kIniFiles[f]));
        std::ostream& out = f == 0 ? static_cast<std::ostream&>(main) : part;
        for (int i = 0; i < perFile; ++i)
        {
            if (i % 20 == 0)
                out << "[type_" << f << "_" << i / 20 << "]\n";
            else if (i % 5 == 0)
                out << "name = \"Type number " << i << ", part " << f << "\"  // a comment\n";
            else if (i % 3 == 0)
                out << "speed = #VALUE_" << i % 50 << ", " << i << "\n";
            else
                out << "\tvalues = " << i << ", " << i * 3 << ", -" << i % 17 << ", 0." << i % 10 << "\n";
        }
    }
}

// Baseline for the parser: it goes through the same CFile layer, so the ratio shows the cost of
// interpreting the text and not that of a different way to read it.
void BM_IniSplitLines(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (const char* name : kIniFiles)
    {
        std::ifstream in(g_root / name, std::ios::binary);
        texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int64_t lines = 0;
    for (auto _ : state)
    {
        // Read the same bytes through the file layer and split them into lines.
        std::vector<std::string_view> split;
        // Room for all 19,998 lines up front, so that growing the vector does not add to the
        // baseline.
        split.reserve(kIniLines + 100);
        for (const char* name : kIniFiles)
        {
            std::string path = std::string(name);
            // kIniFiles is written with forward slashes for std::filesystem; the file layer is
            // given the program's backslash form.
            for (char& c : path)
                if (c == '/')
                    c = '\\';
            Grundbau::CFile file(path.c_str(), true);
            std::string bytes(file.Size(), '\0');
            file.Read(bytes.data(), static_cast<int>(bytes.size()));
            const char* p = bytes.data();
            const char* end = p + bytes.size();
            while (p < end)
            {
                // A last line without a newline takes the rest of the text; p then lands behind
                // end and the loop stops. The views point into bytes, which lives only for this
                // one file, so after the loop over the files only the number of entries in split
                // may be used.
                const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
                if (!nl)
                    nl = end;
                split.emplace_back(p, static_cast<size_t>(nl - p));
                p = nl + 1;
            }
            benchmark::DoNotOptimize(split.data());
        }
        lines += static_cast<int64_t>(split.size());
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// One pass builds a reader from nothing and destroys it again. The lower-case name differs from
// the file on disk, so the case-insensitive lookup is part of the measured time.
void BM_IniParse(benchmark::State& state)
{
    int64_t lines = 0;
    for (auto _ : state)
    {
        Grundbau::CIniFileReader ini("data\\logic\\main.ini");
        benchmark::DoNotOptimize(ini.GetLineCount());
        // Counts the nominal 20,000 lines, while the split baseline counts the 19,998 it finds.
        // The two rates are therefore off by about 0.01 percent; the time ratio is not touched by
        // this.
        lines += kIniLines;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

// ---------------------------------------------------------------------------------------------
// Packed blocks

enum class TLayerKind
{
    Runs,
    Random,
    ShortRuns,
};

// Builds 1,000,000 bytes from a fixed seed, so pack, unpack, memcpy and checksum runs of one kind
// see identical data, also from one run of the program to the next.
std::vector<uint8_t> Layer(TLayerKind kind)
{
    std::vector<uint8_t> layer(kLayerSide * kLayerSide);
    Grundbau::CRandom random(4711);
    uint8_t value = 0;
    for (size_t i = 0; i < layer.size(); ++i)
    {
        // For Runs the old value is kept unless a draw hits one chance in 40, which gives runs of
        // about 40 equal bytes, the first of them starting with 0. For Random the left side of the
        // || already decides, so each byte takes just one draw and changes every time.
        if (kind == TLayerKind::ShortRuns)
            // One direction in seven closed: runs of a few values between single others, which
            // switch the packer between repeats and literals all the time.
            value = random.Next() % 7 == 0 ? 0x1F : 0x3F;
        else if (kind == TLayerKind::Random || random.Next() % 40 == 0)
            value = static_cast<uint8_t>(random.Next());
        layer[i] = value;
    }
    return layer;
}

// Shared baseline of the packers and the checksum. The time of a memcpy depends on the size and
// not on the content, so one random layer serves for all three kinds.
void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint8_t> a = Layer(TLayerKind::Random), b(a.size());
    for (auto _ : state)
    {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

void BM_BlockChecksum(benchmark::State& state)
{
    std::vector<uint8_t> a = Layer(TLayerKind::Random);
    for (auto _ : state)
        benchmark::DoNotOptimize(Grundbau::GB_ComputeBlockChecksum(a.data(), a.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

// Common body of the twelve pack and unpack runs. Buffers are allocated before the loop, so only
// the packing or unpacking itself is timed.
void PackBench(benchmark::State& state, uint32_t method, TLayerKind kind, bool unpack)
{
    std::vector<uint8_t> layer = Layer(kind);
    // Sized for the worst case, since random bytes offer hardly any runs and the packed form can
    // come out larger than the layer.
    std::vector<uint8_t> block(Grundbau::GB_PackBlock_MaxSize(static_cast<uint32_t>(layer.size())));
    // Packed once outside the timing in both directions: unpacking needs the block and its length
    // n, and packing needs n for the packed% counter.
    uint32_t n = Grundbau::PackBlock(method, layer.data(), static_cast<uint32_t>(layer.size()), block.data(),
                                     static_cast<uint32_t>(block.size()));
    std::vector<uint8_t> back(layer.size());
    for (auto _ : state)
    {
        if (unpack)
            benchmark::DoNotOptimize(
                Grundbau::UnpackBlock(block.data(), n, back.data(), static_cast<uint32_t>(back.size())));
        else
            benchmark::DoNotOptimize(Grundbau::PackBlock(method, layer.data(), static_cast<uint32_t>(layer.size()),
                                                         block.data(), static_cast<uint32_t>(block.size())));
    }
    // Counts unpacked bytes in both directions, so the rate compares directly with that of memcpy.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(layer.size()));
    // Packed size in percent of the layer: n = 250,000 of 1,000,000 bytes gives 25, and a value
    // above 100 means that the block grew.
    state.counters["packed%"] = 100.0 * n / static_cast<double>(layer.size());
}

constexpr TLayerKind kRuns = TLayerKind::Runs, kRandom = TLayerKind::Random, kShortRuns = TLayerKind::ShortRuns;
void BM_Rle8PackRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kRuns, false); }
void BM_Rle8UnpackRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kRuns, true); }
void BM_Rle8PackRandom(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kRandom, false); }
void BM_Rle8UnpackRandom(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kRandom, true); }
void BM_Rle8PackShortRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kShortRuns, false); }
void BM_Rle8UnpackShortRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE8, kShortRuns, true); }
// The runs named Rle6 use the method constant GB_PACK_RLE16. Their names are also the keys in the
// ratio list in main, so a rename has to be made in both places.
void BM_Rle6PackRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kRuns, false); }
void BM_Rle6UnpackRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kRuns, true); }
void BM_Rle6PackRandom(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kRandom, false); }
void BM_Rle6UnpackRandom(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kRandom, true); }
void BM_Rle6PackShortRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kShortRuns, false); }
void BM_Rle6UnpackShortRuns(benchmark::State& s) { PackBench(s, Grundbau::GB_PACK_RLE16, kShortRuns, true); }

// ---------------------------------------------------------------------------------------------
// Archives

void MakeArchive()
{
    // Writes the members as loose files in 100 folders of 100 each, packs them into one archive
    // and deletes the loose files.
    std::filesystem::create_directories(g_root / "Src/Members");
    for (int i = 0; i < kMembers; ++i)
    {
        std::filesystem::path folder = g_root / "Src/Members" / ("Group" + std::to_string(i % 100));
        // The first 100 members touch every folder once, so later ones find theirs in place:
        // member 1234 goes to Group34, which was made at i = 34.
        if (i < 100)
            std::filesystem::create_directories(folder);
        std::ofstream(folder / ("Member" + std::to_string(i) + ".ini")) << "[member]\nindex " << i << "\n";
    }
    std::filesystem::create_directories(g_root / "Datax/Libs");
    // Without the archive the later benchmarks would only time failed lookups, so a failed pack
    // ends the program.
    if (!Grundbau::GB_LibArchive_Pack("src\\members", "*.*", true, "datax\\libs\\data0001.lib", "data"))
        std::abort();
    // From here on the members exist only inside the archive.
    std::filesystem::remove_all(g_root / "Src");
    std::ofstream(g_root / "plain.ini") << "[member]\nindex 1\n";
}

// Must give the names that MakeArchive packs, with "Data" in front: 1234 becomes
// Data\Group34\Member1234.ini.
std::string MemberName(int i)
{
    return "Data\\Group" + std::to_string(i % 100) + "\\Member" + std::to_string(i) + ".ini";
}

// Open, read of up to 8 bytes and close, the same steps as in the archive member run, but straight
// through the system calls.
void BM_PlainOpen(benchmark::State& state)
{
    for (auto _ : state)
    {
        int fd = ::open("plain.ini", O_RDONLY);
        char b[8];
        benchmark::DoNotOptimize(::read(fd, b, sizeof b));
        ::close(fd);
    }
}

void BM_ArchiveMemberOpen(benchmark::State& state)
{
    Grundbau::CLibArchive archive("datax\\libs\\data0001.lib");
    // The file layer is handed the address of a local object, so it has to be unregistered before
    // this function returns.
    Grundbau::GB_File_RegisterArchive(&archive);
    std::vector<std::string> names;
    // Every 37th member gives 271 names. As 37 and 100 share no factor, the names are spread over
    // all 100 folders instead of staying in a few.
    for (int i = 0; i < kMembers; i += 37)
        names.push_back(MemberName(i));
    size_t next = 0;
    // Members are looked up first on disk (a missing path), then in the archive.
    for (auto _ : state)
    {
        Grundbau::CFile file(names[next].c_str(), true);
        char b[8];
        file.Read(b, sizeof b);
        benchmark::DoNotOptimize(b);
        next = (next + 1) % names.size();
    }
    Grundbau::GB_File_UnregisterArchive(&archive);
}

// Asks the archive object directly, without registering it. This leaves out the disk lookup and
// the read, and shows how much of a member open is the name search alone.
void BM_ArchiveLookup(benchmark::State& state)
{
    Grundbau::CLibArchive archive("datax\\libs\\data0001.lib");
    std::vector<std::string> names;
    for (int i = 0; i < kMembers; i += 37)
        names.push_back(MemberName(i));
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(archive.FindFile(names[next].c_str()));
        next = (next + 1) % names.size();
    }
}

// Builds and destroys the archive object in each pass. Its ratio sets the set-up for 10,000
// members against the open of a single plain file, so a large figure is to be expected.
void BM_ArchiveLoadTables(benchmark::State& state)
{
    for (auto _ : state)
    {
        Grundbau::CLibArchive archive("datax\\libs\\data0001.lib");
        benchmark::DoNotOptimize(archive.GetFileCount());
    }
}

// Google Benchmark runs these in the order of registration; each baseline stands ahead of the runs
// that are compared with it.
BENCHMARK(BM_IniSplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8PackRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8UnpackRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8PackRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8UnpackRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6PackRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6UnpackRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6PackRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6UnpackRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8PackShortRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle8UnpackShortRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6PackShortRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rle6UnpackShortRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlockChecksum)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainOpen);
BENCHMARK(BM_ArchiveMemberOpen);
BENCHMARK(BM_ArchiveLookup);
BENCHMARK(BM_ArchiveLoadTables)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    g_root = std::filesystem::temp_directory_path() / ("bench-formats-" + std::to_string(::getpid()));
    std::filesystem::create_directories(g_root);
    // Has to come before the files are made: GB_LibArchive_Pack and the benchmarks use paths
    // relative to g_root.
    std::filesystem::current_path(g_root);
    Grundbau::GB_File_ClearTables();
    MakeIniFiles();
    MakeArchive();
    benchmark::Initialize(&argc, argv);
    // Each pair is a run and its baseline, written exactly as the function names registered above.
    CRatioReporter reporter({{"BM_IniParse", "BM_IniSplitLines"},
                             {"BM_Rle8PackRuns", "BM_Memcpy"},
                             {"BM_Rle8UnpackRuns", "BM_Memcpy"},
                             {"BM_Rle8PackRandom", "BM_Memcpy"},
                             {"BM_Rle8UnpackRandom", "BM_Memcpy"},
                             {"BM_Rle6PackRuns", "BM_Memcpy"},
                             {"BM_Rle6UnpackRuns", "BM_Memcpy"},
                             {"BM_Rle6PackRandom", "BM_Memcpy"},
                             {"BM_Rle6UnpackRandom", "BM_Memcpy"},
                             {"BM_Rle8PackShortRuns", "BM_Memcpy"},
                             {"BM_Rle8UnpackShortRuns", "BM_Memcpy"},
                             {"BM_Rle6PackShortRuns", "BM_Memcpy"},
                             {"BM_Rle6UnpackShortRuns", "BM_Memcpy"},
                             {"BM_BlockChecksum", "BM_Memcpy"},
                             {"BM_ArchiveMemberOpen", "BM_PlainOpen"},
                             {"BM_ArchiveLookup", "BM_PlainOpen"},
                             {"BM_ArchiveLoadTables", "BM_PlainOpen"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Leave the folder before it is removed, as it is still the current directory.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(g_root);
    return 0;
}
