// Writes the seed corpus of every fuzz target: the demo root's real files in the form each
// target reads, and what the project's own writers make for the forms the root lacks (save
// games, the whole-game layers, packed blocks, stored bitmaps and palettes, BMP pictures).
//   fuzz_seeds <demo root> <source root> <seed folder>
// The seed folder gets one folder per target; scripts/fuzz makes it afresh before each run.
#include "FuzzFile.h"

#include "base/core/Storable.h"
#include "base/core/StringArray.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/files/PackedBlock.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/Picture.h"
#include "base/raster/PictureWriter.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/store/LandscapeMapStream.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

fs::path g_out;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Seed(const char* target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(g_out / target);
    std::string file = name;
    std::replace(file.begin(), file.end(), '/', '_');
    std::ofstream(g_out / target / file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string U32(uint32_t v)
{
    return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char(v >> 24)};
}

// What a stored object, a chunk stream writer or a picture writer puts into a file.
template <class TWrite>
std::string Written(TWrite write)
{
    const fs::path path = g_out / "scratch.bin";
    write(path.string());
    std::string bytes = Read(path);
    fs::remove(path);
    return bytes;
}

std::string Stored(Grundbau::CStorable& object)
{
    return Written([&](const std::string& path) { object.Storable_SaveToFile(path.c_str(), true); });
}

void SeedFilesOfTheRoot(const fs::path& root, std::map<std::string, std::string>& byName)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
    {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), root).string();
        const std::string extension = Lower(entry.path().extension().string());
        const std::string bytes = Read(entry.path());
        byName[Lower(relative)] = bytes;
        if (extension == ".fnt" || extension == ".bmd" || extension == ".cif")
            Seed("fuzz_storable", relative, bytes);
        if (extension == ".ini" || extension == ".inc" || extension == ".cif")
            Seed("fuzz_ini", relative, bytes);
        if (extension == ".lib" || extension == ".j7m")
            Seed("fuzz_archive", relative, bytes);
        if (extension == ".j7m")
            Seed("fuzz_mappack", relative, bytes);
        if (extension == ".cif" && bytes.size() > 8)
            Seed("fuzz_stringarray", relative, bytes.substr(8));
        if (extension == ".pcx")
            Seed("fuzz_picture", relative, std::string(1, '\0') + bytes);
        if (extension == ".bmd")
            Seed("fuzz_bobs", relative, bytes);
        if (extension == ".fnt")
        {
            Seed("fuzz_font", relative, bytes);
            if (bytes.size() > 16)
                Seed("fuzz_bobs", relative + ".glyphs", bytes.substr(16)); // the nested library
        }
        if ((extension == ".ini" || extension == ".cif") && Lower(relative).find("macromaps") != std::string::npos)
            Seed("fuzz_macromap", relative, bytes);
        if (entry.path().filename() == "map.dat")
        {
            Seed("fuzz_mapdat", relative, std::string(1, '\0') + bytes);
            Seed("fuzz_chunkstream", relative, bytes);
        }
        if (extension == ".pcx" || extension == ".ini" || entry.path().filename() == "map.dat")
            for (uint32_t method : {Grundbau::GB_PACK_NONE, Grundbau::GB_PACK_RLE8, Grundbau::GB_PACK_RLE16})
            {
                const std::string source = bytes.substr(0, std::min<size_t>(bytes.size(), 4096) & ~size_t(1));
                std::string block(Grundbau::GB_PackBlock_MaxSize(uint32_t(source.size())), '\0');
                uint32_t n = Grundbau::PackBlock(method, source.data(), uint32_t(source.size()), block.data(),
                                                 uint32_t(block.size()));
                Seed("fuzz_packed", relative + "." + std::to_string(method), block.substr(0, n));
            }
    }
}

// The forms the root has no file of, from the base library's writers.
void SeedStoredForms(const std::map<std::string, std::string>& byName)
{
    using namespace Grundbau;
    for (int type : {GB_PIXEL_8, GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap bitmap(7, 5, type);
        bitmap.Clear(3);
        Seed("fuzz_storable", "bitmap" + std::to_string(type), Stored(bitmap));
    }
    CPalette palette, other;
    for (int i = 0; i < 256; ++i)
    {
        palette[i] = CColor(i, 255 - i, i / 2);
        other[i] = CColor(i / 3, i, 7);
    }
    Seed("fuzz_storable", "palette", Stored(palette));
    CColorTable table(palette, other, 0, 255);
    Seed("fuzz_storable", "colortable", Stored(table));
    CMemoryBlock block(40, 9);
    Seed("fuzz_storable", "memoryblock", Stored(block));
    CStringArray strings;
    strings.AddString("first");
    strings.AddString("");
    strings.AddString("third line");
    const std::string stored = Stored(strings);
    Seed("fuzz_storable", "strings", stored);
    Seed("fuzz_stringarray", "strings", stored.substr(8));

    // The pictures of the root as BMP files, of each depth the writer takes.
    int n = 0;
    for (const auto& [name, bytes] : byName)
    {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".pcx") != 0 || n >= 3)
            continue;
        std::unique_ptr<CPicture> picture(
            CPicture::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ".pcx"));
        if (!picture)
            continue;
        ++n;
        Seed("fuzz_picture", name + ".bmp",
             std::string(1, '\1') +
                 Written([&](const std::string& path) { GB_Picture_WriteBMP24(path.c_str(), *picture->GetBitmap()); }));
    }
}

// The wave fixtures of the base library's tests.
// The editor documents made by hand from their layout, kept beside their tests.
void SeedDocuments(const fs::path& source)
{
    for (const auto& entry : fs::directory_iterator(source / "tests/editor/document/golden"))
        if (Lower(entry.path().extension().string()) == ".j7e")
            Seed("fuzz_document", entry.path().filename().string(), Read(entry.path()));
}

void SeedWaves(const fs::path& source)
{
    for (const auto& entry : fs::directory_iterator(source / "tests/base/sound/data"))
        if (Lower(entry.path().extension().string()) == ".wav")
            Seed("fuzz_wave", entry.path().filename().string(), Read(entry.path()));
}

void SeedStaticData(const std::map<std::string, std::string>& byName)
{
    for (int i = 0; i < kFuzzStaticFileCount; ++i)
    {
        std::string name = Lower(kFuzzStaticFiles[i]);
        std::replace(name.begin(), name.end(), '\\', '/');
        auto it = byName.find(name);
        if (it != byName.end())
            Seed("fuzz_static", name, std::string(1, char(i)) + it->second);
    }
}

// The files of a table of program paths, found in the root wherever they stand (the engine's
// data under the folder its archive is made from): the file's index byte, then the file.
template <size_t N>
void SeedFileTable(const char* target, const char* const (&files)[N], const std::map<std::string, std::string>& byName)
{
    for (size_t i = 0; i < N; ++i)
    {
        std::string wanted = Lower(files[i]);
        std::replace(wanted.begin(), wanted.end(), '\\', '/');
        for (const auto& [name, bytes] : byName)
            if (name == wanted || (name.size() > wanted.size() && name[name.size() - wanted.size() - 1] == '/' &&
                                   name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0))
                Seed(target, name, std::string(1, char(i)) + bytes);
    }
}

// Every text table and option file of the root, beside the ones the table names.
void SeedGameFiles(const std::map<std::string, std::string>& byName)
{
    SeedFileTable("fuzz_game_files", kFuzzGameFiles, byName);
    for (const auto& [name, bytes] : byName)
    {
        if (name.rfind("data/text/", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".ini") == 0)
            Seed("fuzz_game_files", name, std::string(1, char(kFuzzTextTableFile)) + bytes);
        if (name.rfind("saves/opt_", 0) == 0)
            Seed("fuzz_game_files", name, std::string(1, char(kFuzzOptionsFile)) + bytes);
    }
}

// The demo map, loaded by the logic with the creature behaviour: its folder as one input, the
// save game and the whole-game layers of the game it makes.
bool SeedGames(const fs::path& root, const std::map<std::string, std::string>& byName)
{
    std::string bundle;
    for (const char* file : kFuzzMapFolderFiles)
    {
        auto it = byName.find(std::string("maps/demo01/") + file);
        const std::string bytes = it != byName.end() ? it->second : std::string();
        bundle += U32(uint32_t(bytes.size())) + bytes;
    }
    Seed("fuzz_mapfolder", "demo01", bundle);
    // The demo map with a mission.inc of the reader's edges: rows given as numbers in and out of
    // the tables, names in any case, texts too long, a quote left open.
    std::string edges;
    for (const char* file : kFuzzMapFolderFiles)
    {
        auto it = byName.find(std::string("maps/demo01/") + file);
        std::string bytes = it != byName.end() ? it->second : std::string();
        if (std::string(file) == "mission.inc")
            bytes += "[MissionData]\r\ndebuginfo \"a label longer than its thirty characters\"\r\nactive 3\r\n"
                     "goal 28 100\r\ngoal 63 1\r\ngoal -1\r\ngoal \"BUILDHUMANS\" 1 \"Woman\" 4 -2\r\n"
                     "result 102 1 2 3 4 5\r\nresult 103\r\nresult \"SetHouse\" 1 \"a house name beyond the "
                     "thirty-one characters\" 2 1 5 6 7\r\nresult \"SetLandscape\" 1 2 \"open quote 3 1\r\n"
                     "result \"SetDiplomacy\" 0 1 \"enemy\" // -> MissionId_9\r\n[MissionData]\r\n";
        edges += U32(uint32_t(bytes.size())) + bytes;
    }
    Seed("fuzz_mapfolder", "demo01-mission-edges", edges);
    // The computer players' chunk: twenty empty slots of version 5, one slot of version 3, and
    // the fuzz target's own game unpatched.
    Seed("fuzz_aidata", "empty-v5", std::string(1, '\0') + std::string(1, '\5') + U32(20) + std::string(20, '\0'));
    Seed("fuzz_aidata", "short-v3", std::string(1, '\0') + std::string(1, '\3') + U32(1) + std::string(1, '\1'));
    Seed("fuzz_aidata", "game", std::string(1, '\1'));

    const fs::path previous = fs::current_path();
    fs::current_path(root);
    NJ7Creatures::RegisterCreatureServices();
    NJ7Logic::CGame game;
    const bool loaded = NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false);
    fs::current_path(previous);
    if (!loaded)
    {
        std::fprintf(stderr, "fuzz_seeds: the demo map does not load\n");
        return false;
    }
    const std::string save =
        FuzzStreamed([](NJ7Logic::CChunkStream& stream) { NJ7Logic::WriteGameState(stream, "seed", 1); });
    Seed("fuzz_savegame", "demo01.sav", std::string(1, '\0') + save);
    Seed("fuzz_chunkstream", "demo01.sav", save);
    Seed("fuzz_pools", "demo01.sav", save);
    Seed("fuzz_game_files", "demo01.sav", std::string(1, char(kFuzzSaveGameFile)) + save);
    const std::string whole =
        FuzzStreamed([](NJ7Logic::CChunkStream& stream) { NJ7Logic::CLandscapeMapStream::WriteWholeGame(stream); });
    Seed("fuzz_mapdat", "demo01.whole", std::string(1, '\1') + whole);
    Seed("fuzz_chunkstream", "demo01.whole", whole);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: fuzz_seeds <demo root> <source root> <seed folder>\n");
        return 2;
    }
    Grundbau::CSystemManager system;
    FuzzQuietReports();
    const fs::path root = fs::absolute(argv[1]);
    g_out = fs::absolute(argv[3]);
    fs::create_directories(g_out);
    std::map<std::string, std::string> byName;
    SeedFilesOfTheRoot(root, byName);
    SeedStoredForms(byName);
    SeedWaves(fs::absolute(argv[2]));
    SeedDocuments(fs::absolute(argv[2]));
    SeedStaticData(byName);
    SeedFileTable("fuzz_engine_data", kFuzzEngineDataFiles, byName);
    // The engine's files that the root holds only inside its data archive, from their source.
    std::map<std::string, std::string> archived;
    const fs::path libSource = fs::absolute(argv[2]) / "demo" / "root" / "LibSource";
    if (fs::is_directory(libSource))
        for (const auto& entry : fs::recursive_directory_iterator(libSource))
            if (entry.is_regular_file())
                archived[Lower("libsource/" + fs::relative(entry.path(), libSource).string())] = Read(entry.path());
    SeedFileTable("fuzz_engine_data", kFuzzEngineDataFiles, archived);
    SeedGameFiles(byName);
    return SeedGames(root, byName) ? 0 : 1;
}
