// A running game on the demo data with the creature behaviour and the computer players
// registered: a 60 x 60 cell meadow of one land region, open ground, with the demo house
// graphics; players 0, 1 and 2 are present,
// 0 and 1 computer players, 2 a human player; 0 and 1 are enemies. The statistics and the AI
// objects are made again for these players.
#pragma once

#include "../logic/CurrentFolder.h"
#include "ai/AIRegistration.h"
#include "ai/assessment/PlayerAssessment.h"
#include "ai/manager/AIManager.h"
#include "creatures/CreatureRegistration.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/services/HouseGfx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace AITest
{

constexpr int kMeadow = 1;
// The logic jobs of a soldier and of a craftsman in the demo data.
constexpr int kSoldierJob = 31;
constexpr int kCraftJob = 10;

inline void SetTick(int tick) { NJ7Logic::g_GameState.identity.clock.tick = tick; }

class AIWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NJ7Creatures::RegisterCreatureServices();
        NJ7AI::RegisterAIServices();
        m_game.CreateGame(60, 60, false, nullptr);
        using NJ7Logic::g_LogicMapData;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        // Every node walkable at cost 1, nothing blocked.
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            g_LogicMapData.nodes[i].region = 1;
            g_LogicMapData.nodes[i].walkDirections = 0x3F;
            g_LogicMapData.nodes[i].walkState = uint8_t((1 << 3) | 3);
        }
        g_LogicMapData.regionCount = 2;
        g_LogicMapData.regions[1].kind = 1;
        NJ7Logic::AddDemoHouseGfxRecords(m_houseGfx);
        NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
        for (int p : {0, 1, 2})
        {
            NJ7Logic::SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            player.type = p == 2 ? NJ7Logic::PT_Human : NJ7Logic::PT_Computer;
            player.tribe = 1;
            for (int type = 0; type < NJ7Logic::kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
            for (int q : {0, 1, 2})
                player.relations[q] = p == q ? 4 : 2;
        }
        players.GetPlayer(0)->relations[1] = 3;
        players.GetPlayer(1)->relations[0] = 3;
        RenewStatistics();
        Manager().CreatePlayers(true);
        SetTick(0);
    }

    void TearDown() override { m_game.DestroyGame(); }

    static void RenewStatistics()
    {
        delete NJ7Logic::CPlayerStatisticsManager::GetInstance();
        (void)new NJ7Logic::CPlayerStatisticsManager();
    }

    static NJ7AI::CAIManager& Manager()
    {
        NJ7AI::CAIManager* manager = NJ7AI::CAIManager::Get();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    static NJ7AI::CAIPlayer& Player(int p) { return *Manager().GetPlayer(p); }
    static NJ7AI::SAIPlayerImage& Image(int p) { return Player(p).Image(); }

    // The demo root holds the static data the game loads.
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    NJ7Logic::CGame m_game;
    NJ7Logic::CMinimalHouseGfxTable m_houseGfx;
};

} // namespace AITest
