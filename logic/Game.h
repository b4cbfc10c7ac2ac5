// The root of the game logic. The application creates it once; its constructor creates every
// program-wide manager (static data, event hub, map-change batch, command queue) with one
// loading progress step each. CreateGame builds a running game of a map size with its per-game
// managers, DestroyGame tears it down. Every manager publishes itself through its own singleton
// pointer; the root keeps no pointers of its own. The state that files below it share lives in
// logic/core/GameState.h; they reach the root only through logic/core/GameRoot.h.
#pragma once

#include "logic/core/GameRoot.h"
#include "logic/core/GameState.h"
#include "logic/core/ManagerList.h"

#include <cstdint>

namespace NJ7Logic
{

class CGame final : public IGameRoot
{
public:
    static constexpr uint32_t kRandomSeed = 0x4A37u;

    CGame();
    ~CGame();

    static CGame* GetInstance() { return static_cast<CGame*>(s_pInstance); }

    void CreateGame(int w, int h, bool startClock, Grundbau::CIniFileReader* mapIni) override;
    void DestroyGame() override;
    static bool IsGameRunning() { return NJ7Logic::IsGameRunning(); }

    bool RunStartRequest();
    static unsigned Random() { return NextGameRandom(); }
    static int NextObjectSerial() { return NJ7Logic::NextObjectSerial(); }
    void EnsureMapGuid() override;
    void RenewMapGuid() override;
    void LinkGoodTypeGraphics();
    bool EnterStoredMap(int key1, int key2, int playerValue) override;
    bool ReturnFromStoredMap() override;

private:
    void l_ResetGameState();
};

} // namespace NJ7Logic
