// What the files below the game root know of it. The map loader and the save-game reader build
// and tear down the running game through IGameRoot, which the root implements and registers
// while it lives; the root in turn starts loads through the loaders they register.
#pragma once

namespace Grundbau
{
class CIniFileReader;
} // namespace Grundbau

namespace NJ7Logic
{

class IGameRoot
{
public:
    // The living root; null before it is created and after it is gone.
    static IGameRoot* GetInstance() { return s_pInstance; }

    // Builds a running game of w x h cells with its per-game managers (tearing down the one
    // that runs); mapIni is the map's ini reader or null for an empty map.
    virtual void CreateGame(int w, int h, bool startClock, Grundbau::CIniFileReader* mapIni) = 0;
    virtual void DestroyGame() = 0;
    // Gives the running map a guid when it has none, or a new one.
    virtual void EnsureMapGuid() = 0;
    virtual void RenewMapGuid() = 0;
    // A mission's switch to a stored map and its return from one; false when nothing happened.
    virtual bool EnterStoredMap(int key1, int key2, int playerValue)
    {
        (void)key1, (void)key2, (void)playerValue;
        return false;
    }
    virtual bool ReturnFromStoredMap() { return false; }

protected:
    IGameRoot() = default;
    ~IGameRoot() = default;
    IGameRoot(const IGameRoot&) = delete;
    IGameRoot& operator=(const IGameRoot&) = delete;

    static IGameRoot* s_pInstance;
};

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

} // namespace NJ7Logic
