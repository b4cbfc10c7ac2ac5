// The engine's save-game group on any bytes: the display tables, particle emitters, music state
// and weather grid read into the one engine root of the process (built without data files, on a
// running game of 20 x 20 with a person, an animal and a cart where the data lets them be made).
// Whatever the input, the group must save again afterwards, and what it saves loads and saves
// to the same bytes. The first byte chooses how the input is read, so that the chunks are reached
// often:
//   0: the bytes as they are;
//   1: the group as the engine saves it, patched by {16-bit offset, byte} triples.
#include "FuzzFile.h"

#include "base/core/Error.h"
#include "base/core/Storable.h"
#include "base/files/File.h"
#include "engine/Engine2D.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/stream/ChunkStream.h"

#include <cstdlib>
#include <vector>

namespace
{
void Quiet(Grundbau::TReportKind, const char*, void*) {}

void Save(const char* path)
{
    Grundbau::CFile out(path, false);
    if (!out.OpenForWriting(false))
        return;
    Grundbau::CMemoryBlock buffer(NJ7Logic::kChunkBufferStep);
    NJ7Logic::CChunkStream stream;
    stream.Attach(&out);
    stream.SetWriteBuffer(&buffer);
    NJ7Engine::CEngine2D::SaveEngineGroup(stream);
}

void Load(const char* path)
{
    Grundbau::CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return;
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    NJ7Engine::CEngine2D::LoadEngineGroup(stream);
}

std::vector<uint8_t> SavedGroup()
{
    const char* path = FuzzWriteInput(nullptr, 0);
    Save(path);
    Grundbau::CFile file(path, false);
    file.OpenForReading(true);
    std::vector<uint8_t> bytes(file.Size());
    file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    static NJ7Engine::CEngine2D* engine = []
    {
        GB_SetReportListener(&Quiet, nullptr);
        FuzzFixClocks();
        // The engine first, so that the map's display grid is the engine's own and its reader is fuzzed.
        auto* root = new NJ7Logic::CGame();
        auto* engine = new NJ7Engine::CEngine2D();
        root->CreateGame(20, 20, false, nullptr);
        // A person, an animal and a cart, so that the display tables read records.
        NJ7Logic::g_LogicMapData.regions[0].kind = 1;
        NJ7Logic::CHumanList::GetInstance()->CreateHuman(0, 1, 5, NJ7Logic::CMapPos(20, 20), 0, 0);
        NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(20, 8, 49, NJ7Logic::CMapPos(24, 20), 0, 0);
        NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(0, 1, 1, NJ7Logic::CMapPos(28, 20), 0);
        return engine;
    }();
    (void)engine;
    static const std::vector<uint8_t> group = SavedGroup();
    std::vector<uint8_t> input(data, data + size);
    if (size > 0 && data[0] == 1)
    {
        input = group;
        for (size_t i = 1; i + 3 <= size; i += 3)
            input[(size_t(data[i]) | size_t(data[i + 1]) << 8) % input.size()] = data[i + 2];
    }
    else if (size > 0)
        input.erase(input.begin());
    Load(FuzzWriteInput(input.data(), input.size()));
    const std::vector<uint8_t> saved = SavedGroup();
    Load(FuzzWriteInput(saved.data(), saved.size()));
    if (SavedGroup() != saved)
        std::abort();
    return 0;
}
