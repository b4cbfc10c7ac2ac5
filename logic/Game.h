// The root of the game logic. The application creates it once; its constructor creates every
// program-wide manager (static data, event hub, map-change batch, command queue) with one
// loading progress step each. CreateGame builds a running game of a map size with its per-game
// managers, DestroyGame tears it down. Every manager publishes itself through its own singleton
// pointer; the root keeps no pointers of its own.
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
    Grundbau::CIniFileReader* keptMapIni;     // owned; kept by the map loader when asked
    uint8_t loadedFromSave;                   // the running game was read from a save game
    uint32_t loadTimeMs;                      // system milliseconds of that load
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
    int32_t mode; // 0 none, 1 stored map by guid, 2 save game by list id, 3 stored map with player setup, 4 "sys_continue"
    uint8_t mapGuid[16];
    int32_t saveGameId;
    uint8_t setupMapGuid[16];
    SPlayerSetup players[20];
    int32_t gameKind;

    SGameStartRequest& Clear();
    void Reset() { Clear(); }
};
extern SGameStartRequest g_GameStartRequest;

// The loaders of maps and save games, which live in the persistence code; without them the
// start request and the stored-map switch find nothing to load.
struct SGameLoaders
{
    bool (*loadMapFromPack)(const char* pack, bool startClock, bool keep) = nullptr;
    bool (*loadMapFromFolder)(const char* folder, bool startClock, bool keep) = nullptr;
    bool (*loadGame)(const char* name, bool continueGame) = nullptr;
    bool (*saveGame)(const char* name, int slot) = nullptr;
};
void SetGameLoaders(const SGameLoaders& loaders);
const SGameLoaders& GetGameLoaders();

// Told of every manager the roots and the logic map create and delete, in order; for tests and
// diagnostics. Null: nobody is told.
using TManagerTrace = void (*)(const char* manager, bool created, void* user);
void SetManagerTrace(TManagerTrace trace, void* user);
void TraceManager(const char* manager, bool created);

class CGame
{
public:
    static constexpr uint32_t kRandomSeed = 0x4A37u;

    CGame();
    ~CGame();
    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;

    static CGame* GetInstance() { return s_pInstance; }

    void CreateGame(int w, int h, bool startClock, Grundbau::CIniFileReader* mapIni, int ignored);
    void DestroyGame();
    static bool IsGameRunning() { return g_GameState.running != 0; }

    bool RunStartRequest();
    static unsigned Random();
    static int NextObjectSerial();
    void EnsureMapGuid();
    void RenewMapGuid();
    void LinkGoodTypeGraphics();
    bool EnterStoredMap(int key1, int key2, int playerValue);
    bool ReturnFromStoredMap();

private:
    void l_ResetGameState();

    static CGame* s_pInstance;
};

// "Vantrel - Version 1.00 - Build date Jun 19 2003 11:00:34"
void GetVersionLine(char* out, std::size_t size);
// A fresh map guid from the system's generator; all zero when it fails.
void MakeNewGuid(uint8_t (&guid)[16]);

} // namespace NJ7Logic
