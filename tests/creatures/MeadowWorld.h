// The ground of the creature tests that need no terrain of their own: every cell a meadow, every
// node of one land region, walkable in all six directions at cost 1 with room for every vehicle
// size; and the players the test names made present, of tribe 1, with every house allowed.
#pragma once

#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"

#include <initializer_list>

namespace CreatureTest
{

inline void MakeMeadowOfOneRegion(int meadowPattern)
{
    using NJ7Logic::g_LogicMapData;
    for (int i = 0; i < g_LogicMapData.cellCount; ++i)
        g_LogicMapData.cells[i] = {uint8_t(meadowPattern), uint8_t(meadowPattern), 100};
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        g_LogicMapData.nodes[i].region = 1;
        g_LogicMapData.nodes[i].walkDirections = 0x3F;
        g_LogicMapData.nodes[i].walkState = uint8_t((1 << 3) | NJ7Logic::kNodeClearanceMask);
    }
    g_LogicMapData.regionCount = 2;
    g_LogicMapData.regions[1].kind = 1;
}

inline void MakePlayersPresent(std::initializer_list<int> players)
{
    NJ7Logic::CPlayerDataManager& data = *NJ7Logic::CPlayerDataManager::GetInstance();
    for (int p : players)
    {
        NJ7Logic::SPlayerData& player = *data.GetPlayer(p);
        player.present = 1;
        player.tribe = 1;
        for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
            player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
    }
}

} // namespace CreatureTest
