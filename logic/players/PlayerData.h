// The player data of a game: 20 player slots and the game kind, stored whole as chunk 'xgco'.
// What is kept here is the stored block; reading the players from the map's player lines, the
// diplomacy and the tribe rules come with the player data's own code. Until then a fresh game
// holds no players.
#pragma once

#include "base/core/Bytes.h"
#include "logic/store/StoredBlock.h"

#include <cstddef>
#include <cstdint>

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Logic
{

constexpr int kPlayerSlots = 20;

struct SPlayerData
{
    static constexpr int kSize = 19072;

    uint8_t present;
    uint8_t spare1[3];
    int32_t type; // 1 human, 2 computer
    uint8_t died;
    uint8_t spare9[3];
    int32_t tribe;
    int32_t colour;
    int32_t setupValue;
    uint8_t body[kSize - 24];
};
static_assert(sizeof(SPlayerData) == SPlayerData::kSize);
static_assert(offsetof(SPlayerData, type) == 4 && offsetof(SPlayerData, died) == 8);
static_assert(offsetof(SPlayerData, tribe) == 12 && offsetof(SPlayerData, colour) == 16);
static_assert(offsetof(SPlayerData, setupValue) == 20);

struct SPlayerDataBlock
{
    SPlayerData players[kPlayerSlots];
    int32_t gameKind;
};
static_assert(sizeof(SPlayerDataBlock) == 381444);
static_assert(offsetof(SPlayerDataBlock, gameKind) == 381440);

class CPlayerDataManager : public TStoredBlockManager<CPlayerDataManager, SPlayerDataBlock>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xgco");
    static constexpr uint32_t kChunkVersion = 1;

    // The game kind comes from a pending start request, else from a stored-map switch (which
    // is taken over and cleared).
    explicit CPlayerDataManager(Grundbau::CIniFileReader* mapIni);
    // Load constructor: version 1 reads the block; any other version leaves every player absent.
    explicit CPlayerDataManager(CChunkStream& stream);

    static bool IsValidBlock(const SPlayerDataBlock&) { return true; }

    // A game kind for the next game's player data, taken over and cleared when it is created.
    static inline int32_t s_gameKindOverride = 0;
    static inline bool s_hasGameKindOverride = false;

private:
    CHeldSubscription m_playersMet;
};

} // namespace NJ7Logic
