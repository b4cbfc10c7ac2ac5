// The save-game loader on any bytes: the information block, the map identity, the managers'
// chunks and the display engine's group, read into the one logic root of the process. Whatever
// the input, a game must run afterwards. Inputs with an odd first byte get a well-formed
// information block in front of the rest, so that the managers' chunks are reached often.
#include "FuzzFile.h"

#include "base/Error.h"
#include "base/File.h"
#include "base/Storable.h"
#include "logic/ChunkStream.h"
#include "logic/Game.h"
#include "logic/LogicMap.h"
#include "logic/SaveGame.h"

#include <cstdlib>
#include <vector>

namespace
{
void Quiet(Grundbau::TReportKind, const char*, void*) {}

std::vector<uint8_t> MakeInformationBlock()
{
    using namespace Grundbau;
    const char* path = FuzzWriteInput(nullptr, 0);
    {
        CFile file(path, false);
        if (!file.OpenForWriting(false))
            std::abort();
        CMemoryBlock buffer(NJ7Logic::kChunkBufferStep);
        NJ7Logic::CChunkStream stream;
        stream.Attach(&file);
        stream.SetWriteBuffer(&buffer);
        NJ7Logic::WriteSaveGameInfo(stream, "fuzz", 1);
    }
    CFile file(path, false);
    file.OpenForReading(true);
    std::vector<uint8_t> bytes(file.Size());
    file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    static NJ7Logic::CGame* game = [] {
        GB_SetReportListener(&Quiet, nullptr);
        auto* root = new NJ7Logic::CGame();
        root->CreateGame(20, 20, false, nullptr, 0);
        return root;
    }();
    static const std::vector<uint8_t> info = MakeInformationBlock();

    std::vector<uint8_t> input;
    if (size > 0 && (data[0] & 1))
    {
        input = info;
        input.insert(input.end(), data + 1, data + size);
    }
    else
        input.assign(data, data + size);

    CFile file(FuzzWriteInput(input.data(), input.size()), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return 0;
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    NJ7Logic::ReadGameState(stream, false);

    // A usable game runs: a logic map of a sane size and the managers of a game.
    if (!NJ7Logic::CGame::IsGameRunning() || !NJ7Logic::CLogicMap::GetInstance() ||
        NJ7Logic::g_LogicMapData.cellCount <= 0)
        std::abort();
    (void)game;
    return 0;
}
