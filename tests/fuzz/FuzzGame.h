// What the targets that load maps and save games share: the one logic root of the process with
// the creature behaviour's services registered and the display engine over it, as in the program
// (their chunks and groups are read by their own subscribers), made on the demo root's data (so
// that the houses, people and vehicles of a map's static objects are placed), over a game of
// 20 x 20 on a still clock; and the checks after a load.
#pragma once

#include "FuzzFile.h"

#include "creatures/CreatureRegistration.h"
#include "engine/Engine2D.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"

#include <cstdlib>
#include <filesystem>
#include <string>

struct SFuzzGame
{
    NJ7Logic::CGame* root;
    std::string running; // the running game's bytes (FuzzRunningGame) after the last input
};

// Made on first use.
inline SFuzzGame& FuzzGame()
{
    static SFuzzGame game = []
    {
        FuzzFixClocks();
        NJ7Creatures::RegisterCreatureServices();
        // The roots read their data while they are made, from the folder they are made in.
        const std::filesystem::path folder = std::filesystem::current_path();
        std::filesystem::current_path(DEMO_ROOT_DIR);
        auto* root = new NJ7Logic::CGame();
        (void)new NJ7Engine::CEngine2D();
        std::filesystem::current_path(folder);
        root->CreateGame(20, 20, false, nullptr);
        return SFuzzGame{root, FuzzRunningGame()};
    }();
    return game;
}

// After a load, whatever its input: a usable game runs (a logic map of a sane size and the
// managers of a game), and a load that was refused left the running game as it was. Gives the
// running game's bytes.
inline const std::string& FuzzCheckLoad(bool loaded)
{
    SFuzzGame& game = FuzzGame();
    if (!NJ7Logic::CGame::IsGameRunning() || !NJ7Logic::CLogicMap::GetInstance() ||
        NJ7Logic::g_LogicMapData.cellCount <= 0)
        std::abort();
    std::string now = FuzzRunningGame();
    if (!loaded && now != game.running)
        std::abort();
    game.running = std::move(now);
    return game.running;
}
