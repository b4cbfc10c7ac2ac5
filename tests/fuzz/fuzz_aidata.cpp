// The computer players' chunk 'xdax' on any bytes, read into the AI manager of a running game
// with two computer players. The first byte chooses the input's form:
//   0: the second byte is the chunk's version, the rest its payload;
//   1: the chunk of a game whose players have tasks, conditions and operations, patched by
//      {16-bit offset, byte} triples;
//   2: the same chunk with the triples' offsets inside the two players' brains, which have set
//      themselves up (districts, military module, roles).
// A refused chunk leaves the players as they were; an accepted one plays some turns, and its
// save, load and save come back byte for byte.
#include "FuzzFile.h"

#include "ai/AIRegistration.h"
#include "ai/manager/AIManager.h"
#include "base/files/File.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/stream/ChunkStream.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
NJ7AI::CAIManager& Manager() { return *NJ7AI::CAIManager::Get(); }

std::string SaveAI()
{
    return FuzzStreamed([](NJ7Logic::CChunkStream& stream) { Manager().Save(stream); });
}

// Reads the chunk bytes into the manager; false when the stream was found damaged.
bool LoadAI(const std::string& bytes)
{
    Grundbau::CFile file(FuzzWriteInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return false;
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    if (!stream.ReadNextChunk())
        return false;
    Manager().Load(stream);
    return !stream.IsDamaged();
}

void PlayTurns(int from, int ticks)
{
    for (int t = from; t < from + ticks; ++t)
    {
        NJ7Logic::g_GameState.identity.clock.tick = t;
        Manager().RunScheduler();
    }
}

std::string MakeWorld()
{
    NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
    for (int p : {0, 1})
    {
        NJ7Logic::SPlayerData& player = *players.GetPlayer(p);
        player.present = 1;
        player.type = NJ7Logic::PT_Computer;
        player.tribe = 1;
    }
    Manager().CreatePlayers(true);
    NJ7AI::SAITask attack{};
    attack.kind = NJ7AI::ATK_Attack;
    attack.priority = 20;
    attack.conditionId = 3;
    attack.node = NJ7AI::PackNode(20, 20);
    attack.rally = NJ7AI::PackNode(12, 14);
    Manager().AddTask(0, attack);
    attack.priority = 30;
    Manager().AddTask(0, attack);
    Manager().AddCondition(0, 3, NJ7AI::SAICondition::Make(NJ7AI::ACK_True, true, 0));
    NJ7AI::SAICondition timer = NJ7AI::SAICondition::Make(NJ7AI::ACK_OnTimer, false, 0);
    timer.Param(24) = 100;
    timer.Param(28) = 60;
    timer.Param(32) = 200;
    Manager().AddCondition(1, 0, timer);
    // Humans for both brains, which set themselves up on their first turns.
    for (int p : {0, 1})
        for (int i = 0; i < 3; ++i)
            NJ7Logic::CreateHuman(p, 1, i == 2 ? 5 : 6, NJ7Logic::CMapPos(6 + 2 * i + 20 * p, 8 + 10 * p), 0, 0);
    PlayTurns(0, 400);
    return SaveAI();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string base = []
    {
        FuzzQuietReports();
        NJ7Creatures::RegisterCreatureServices();
        NJ7AI::RegisterAIServices();
        auto* root = new NJ7Logic::CGame();
        root->CreateGame(20, 20, false, nullptr);
        return MakeWorld();
    }();
    // Every input starts from the same players.
    if (!LoadAI(base))
        std::abort();

    std::string input;
    const int mode = size > 0 ? data[0] % 3 : 0;
    if (mode == 0)
    {
        struct SPayload
        {
            static std::string& Bytes()
            {
                static std::string bytes;
                return bytes;
            }
            static uint32_t& Version()
            {
                static uint32_t version = 0;
                return version;
            }
        };
        SPayload::Version() = size > 1 ? data[1] : 5;
        SPayload::Bytes().assign(reinterpret_cast<const char*>(data) + (size > 2 ? 2 : size), size > 2 ? size - 2 : 0);
        input = FuzzStreamed(
            [](NJ7Logic::CChunkStream& stream)
            {
                stream.BeginChunk(Grundbau::GB_Tag("xdax"), SPayload::Version());
                stream.WriteBytes(SPayload::Bytes().data(), int(SPayload::Bytes().size()));
                stream.EndChunk();
            });
    }
    else if (mode == 1)
    {
        input = base;
        for (size_t i = 1; i + 3 <= size; i += 3)
            input[size_t(data[i] | data[i + 1] << 8) % input.size()] = char(data[i + 2]);
    }
    else
    {
        // The chunk header (32), the slot count (4), then per present slot a presence byte, the
        // AI player's image and the brain's bytes; slots 0 and 1 are the first.
        constexpr size_t kBrain = size_t(NJ7AI::CAIBrain::kStoredSize);
        constexpr size_t kSlot = 1 + size_t(NJ7AI::kAIPlayerImageSize) + kBrain;
        input = base;
        for (size_t i = 1; i + 4 <= size; i += 4)
        {
            const size_t at = size_t(data[i] | data[i + 1] << 8 | (data[i + 2] & 1) << 16) % (2 * kBrain);
            const size_t offset = 36 + (at / kBrain) * kSlot + 1 + size_t(NJ7AI::kAIPlayerImageSize) + at % kBrain;
            if (offset < input.size())
                input[offset] = char(data[i + 3]);
        }
    }

    if (!LoadAI(input))
    {
        // Refused: the players are those of the base game.
        if (SaveAI() != base)
            std::abort();
        return 0;
    }
    PlayTurns(400, 240);
    const std::string first = SaveAI();
    if (!LoadAI(first) || SaveAI() != first)
        std::abort();
    return 0;
}
