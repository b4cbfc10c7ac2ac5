// The map.dat reader and the whole-game layer reader on any bytes, over a small running game.
// The first byte picks the form and whether the rest of the input is the file itself or a list
// of byte edits ({offset low, offset high, value}) of a sound file of that form, which takes
// the fuzzer deep into the layers at once. A file read without a refusal leaves a map whose file
// of the same form reads back to the same bytes.
#include "FuzzFile.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/store/LandscapeMapStream.h"
#include "logic/store/MapPersistence.h"
#include "logic/stream/ChunkStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace NJ7Logic;

// The size of the demo root's map, so that its map.dat (a seed) is read into the map.
constexpr int kWidth = 32, kHeight = 24;

struct SGameRoot
{
    // The creature behaviour owns chunks of both forms (the derived map data, the sector map):
    // with its services registered, they are read as in the program.
    SGameRoot()
    {
        NJ7Creatures::RegisterCreatureServices();
        game.CreateGame(kWidth, kHeight, false, nullptr);
    }
    CGame game;
};

SGameRoot& Root()
{
    static SGameRoot root;
    return root;
}

std::string ReadAll(const char* path)
{
    Grundbau::CFile file(path, false);
    file.OpenForReading(true);
    std::string bytes(file.Size(), '\0');
    file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

// The file of the form that the running map writes.
std::string Written(bool wholeGame)
{
    const char* path = FuzzWriteInput(nullptr, 0);
    {
        Grundbau::CFile file(path, false);
        file.OpenForWriting(true);
        if (wholeGame)
        {
            CChunkWriter stream(&file);
            CLandscapeMapStream::WriteWholeGame(stream);
        }
        else
            WriteMapData(file);
    }
    return ReadAll(path);
}

// Reads the bytes as a file of the form into the running map; false when it was refused.
bool Read(const std::string& bytes, bool wholeGame)
{
    Grundbau::CFile file(FuzzWriteInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return false;
    if (!wholeGame)
        return ReadMapData(file);
    CChunkStream stream;
    stream.Attach(&file);
    return stream.ReadNextChunk() && stream.GetTag() == Grundbau::GB_Tag("xgma") &&
           CLandscapeMapStream::LoadWholeGame(stream) && !stream.IsDamaged();
}

// A sound file of each form, written once from a map with a few values in its layers.
const std::string& Seed(bool wholeGame)
{
    static std::string seeds[2];
    std::string& seed = seeds[wholeGame];
    if (seed.empty())
    {
        for (int i = 0; i < g_LogicMapData.nodeCount; i += 7)
        {
            g_LogicMapData.nodes[i].kind = uint8_t(i % 5);
            g_LogicMapData.nodes[i].data2 = uint8_t(i);
        }
        seed = Written(wholeGame);
    }
    return seed;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Root();
    if (size == 0)
        return 0;
    bool wholeGame = data[0] & 1;
    bool edits = data[0] & 2;
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (edits)
    {
        std::string edited = Seed(wholeGame);
        for (size_t i = 0; i + 3 <= bytes.size(); i += 3)
        {
            size_t at = uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8);
            if (at < edited.size())
                edited[at] = bytes[i + 2];
        }
        bytes.swap(edited);
    }
    if (Read(bytes, wholeGame))
    {
        const std::string written = Written(wholeGame);
        if (!Read(written, wholeGame) || Written(wholeGame) != written)
            std::abort();
    }
    // A map of another size may stand now; the next input starts from the small one.
    if (g_LogicMapData.cellWidth != kWidth || g_LogicMapData.cellHeight != kHeight || !g_LogicMapData.nodes)
        Root().game.CreateGame(kWidth, kHeight, false, nullptr);
    return 0;
}
