// A game on the demo data over a meadow of one land region, with the demo house graphics (found
// by tribe and logic house type as the engine's table finds them) and some players present with
// every house allowed; the creature behaviour is registered.
#pragma once

#include "../logic/CurrentFolder.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace CreatureTest
{

class CTribeHouseGfx : public NJ7Logic::CMinimalHouseGfxTable
{
public:
    int FindForTribe(int after, int tribeType, int houseType, int* size) const override
    {
        for (int i = after + 1; i < GetCount(); ++i)
        {
            const NJ7Logic::SGfxHouseLogic* logic = GetLogic(i);
            if (!logic || (logic->tribeType != tribeType && logic->tribeType != 0))
                continue;
            for (int s = 0; s < logic->sizeCount && s < NJ7Logic::kHouseSizeCount; ++s)
                if (logic->logicTypes[s] == houseType)
                {
                    *size = s;
                    return i;
                }
        }
        return -1;
    }
};

class CDemoMeadowTest : public ::testing::Test
{
protected:
    static constexpr int kMeadowPattern = 1;

    // Cells x cells of meadow; the players of tribe 1, present, human controlled, every house
    // allowed.
    void CreateMeadow(int cells, std::initializer_list<int> players)
    {
        NJ7Creatures::RegisterCreatureServices();
        m_game.CreateGame(cells, cells, false, nullptr);
        for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
            NJ7Logic::g_LogicMapData.cells[i] = {uint8_t(kMeadowPattern), uint8_t(kMeadowPattern), 100};
        for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
            NJ7Logic::g_LogicMapData.nodes[i].region = 1;
        NJ7Logic::g_LogicMapData.regionCount = 2;
        NJ7Logic::g_LogicMapData.regions[1].kind = 1;
        NJ7Logic::AddDemoHouseGfxRecords(m_houseGfx);
        NJ7Logic::CPlayerDataManager& manager = *NJ7Logic::CPlayerDataManager::GetInstance();
        for (int p : players)
        {
            NJ7Logic::SPlayerData& player = *manager.GetPlayer(p);
            player.present = 1;
            player.type = 1;
            player.tribe = 1;
            for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
        }
    }
    void TearDown() override { NJ7Creatures::RegisterCreatureServices(); }

    // Every node walkable at cost 1 with room for vehicles of the given size, nothing blocked.
    static void OpenGround(int clearance)
    {
        for (int i = 0; i < NJ7Logic::g_LogicMapData.nodeCount; ++i)
        {
            NJ7Logic::g_LogicMapData.nodes[i].walkDirections = 0x3F;
            NJ7Logic::g_LogicMapData.nodes[i].walkState = uint8_t((1 << 3) | clearance);
        }
    }

    CCurrentFolder m_root{DEMO_ROOT_DIR};
    NJ7Logic::CGame m_game;
    NJ7Logic::CMinimalDisplayGrid m_grid;
    NJ7Logic::CMinimalLandscapeGfxTable m_landscapes;
    CTribeHouseGfx m_houseGfx;
};

} // namespace CreatureTest
