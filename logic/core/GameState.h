// The small state of the running game that files all over the logic share: the game state
// record (stored whole in save games), the silent flags of object removal, the start request,
// the object serial counter, the game's random generator, the map guid maker and the version
// line. It lives at the bottom of the logic, below every manager; the game root only sets it up.
#pragma once

#include "base/core/Random.h"
#include "logic/core/GameClock.h"

#include <cstddef>
#include <cstdint>

namespace Grundbau
{
class CArchiveMount;
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

// The map identity of the running game, stored whole in save games.
struct SGameMapIdentity
{
    uint8_t guid[16]; // all zero: no identity yet
    int32_t mapType;
    int32_t unused20;
    CGameClock clock;
    int32_t value128;
    uint8_t unused132[8];
    Grundbau::CRandom random;
    int32_t objectSerial;
};
static_assert(sizeof(Grundbau::CRandom) == 8);
static_assert(sizeof(SGameMapIdentity) == 152);
static_assert(offsetof(SGameMapIdentity, mapType) == 16);
static_assert(offsetof(SGameMapIdentity, clock) == 24);
static_assert(offsetof(SGameMapIdentity, value128) == 128);
static_assert(offsetof(SGameMapIdentity, random) == 140);
static_assert(offsetof(SGameMapIdentity, objectSerial) == 148);

struct SGameState
{
    uint8_t running;
    SGameMapIdentity identity;
    char keptMapFolder[260];
    Grundbau::CIniFileReader* keptMapIni; // owned; kept by the map loader when asked
    uint8_t loadedFromSave;               // the running game was read from a save game
    uint32_t loadTimeMs;                  // system milliseconds of that load
};
extern SGameState g_GameState;

// While set, removing objects leaves nothing behind: no dropped goods, cadavers or loss counts
// (drops), no ground landscapes or wrecks of removed houses and vehicles (remains).
extern uint8_t bSilentDrops;
extern uint8_t bSilentRemains;

struct SPlayerSetup
{
    int32_t controlType; // 1 human, 2 computer; other values leave the slot unused
    int32_t colour;
    int32_t value;
};

struct SGameStartRequest
{
    int32_t
        mode; // 0 none, 1 stored map by guid, 2 save game by list id, 3 stored map with player setup, 4 "sys_continue"
    uint8_t mapGuid[16];
    int32_t saveGameId;
    uint8_t setupMapGuid[16];
    SPlayerSetup players[20];
    int32_t gameKind;

    SGameStartRequest& Clear();
    void Reset() { Clear(); }
};
extern SGameStartRequest g_GameStartRequest;

inline bool IsGameRunning() { return g_GameState.running != 0; }
// The next number of the game's random generator.
inline unsigned NextGameRandom() { return g_GameState.identity.random.Next(); }
// Counts the object serial up and returns the new value.
inline int NextObjectSerial() { return ++g_GameState.identity.objectSerial; }

// "Vantrel - Version 1.00 - Build date Jun 19 2003 11:00:34"
void GetVersionLine(char* out, std::size_t size);
// A fresh map guid from the system's random bytes; all zero when they fail.
void MakeNewGuid(uint8_t (&guid)[16]);

} // namespace NJ7Logic
