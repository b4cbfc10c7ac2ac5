// The save-game loader on any bytes: the information block, the map identity, the managers'
// chunks and the display engine's group, read into the one logic root of the process over the
// demo root's static data. Whatever
// the input, a game must run afterwards; a refused file leaves the running game as it was (it
// saves to the same bytes again), and the game of an accepted one saves, loads and saves alike.
// The first byte chooses how the input is read, so that the managers' chunks are reached often:
//   0: the bytes as they are;
//   1: a well-formed information block, then the bytes;
//   2: the save game of the demo map (its houses with goods and residents, its cart with its
//      driver and its people), cut where the next two bytes say (a fraction of its
//      length in 65536ths; 0: not cut) and patched by {chunk, 24-bit offset, byte} edits: the
//      chunk picks one of the outermost headers and chunks of the save (modulo their count), the
//      offset a byte in it (modulo its length), so that every manager's chunk is reached, however
//      far into the save of a megabyte it stands.
#include "FuzzGame.h"

#include "base/core/Storable.h"
#include "base/files/File.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Reads the bytes as a save game into the running game; false when the load was refused.
bool Load(const std::vector<uint8_t>& bytes)
{
    Grundbau::CFile file(FuzzWriteInput(bytes.data(), bytes.size()), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return false;
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    return NJ7Logic::ReadGameState(stream);
}

void Write(NJ7Logic::CChunkStream& stream) { NJ7Logic::WriteGameState(stream, "fuzz", 1); }

// The demo map's game, made the running game, as it saves.
std::string DemoGameSave()
{
    SFuzzGame& game = FuzzGame();
    if (!NJ7Logic::LoadMapFromFolder(DEMO_ROOT_DIR "/maps/demo01", false, false))
        std::abort();
    game.running = FuzzRunningGame();
    return FuzzStreamed(&Write);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    static const std::string save = DemoGameSave();
    static const std::string info =
        FuzzStreamed([](NJ7Logic::CChunkStream& stream) { NJ7Logic::WriteSaveGameInfo(stream, "fuzz", 1); });
    static const std::vector<SFuzzSpan> chunks = FuzzOutermostChunks(save);

    std::vector<uint8_t> input;
    int mode = size > 0 ? data[0] % 3 : 0;
    if (mode == 0)
        input.assign(data, data + size);
    else if (mode == 1)
    {
        input.assign(info.begin(), info.end());
        input.insert(input.end(), data + 1, data + size);
    }
    else
    {
        input.assign(save.begin(), save.end());
        const size_t cut = size >= 3 ? size_t(data[1] | data[2] << 8) * input.size() / 65536 : 0;
        for (size_t i = 3; i + 5 <= size && !chunks.empty(); i += 5)
        {
            const SFuzzSpan& chunk = chunks[data[i] % chunks.size()];
            input[chunk.start + size_t(data[i + 1] | data[i + 2] << 8 | data[i + 3] << 16) % chunk.length] =
                data[i + 4];
        }
        if (cut > 0 && cut < input.size())
            input.resize(cut);
    }

    const bool loaded = Load(input);
    const std::string& now = FuzzCheckLoad(loaded);
    // An accepted file was read whole: what it made saves, loads and saves to the same bytes.
    if (loaded)
    {
        const std::string again = FuzzStreamed(&Write);
        if (!Load(std::vector<uint8_t>(again.begin(), again.end())) || FuzzRunningGame() != now)
            std::abort();
    }
    return 0;
}
