// A scratch game root for the map store: its own current folder (the store writes tempedit and
// usermaps there, and tests run in parallel) whose data folders lead to the demo root, a game
// with the engine's house graphics, and the demo map loaded.
#pragma once

#include "creatures/CreatureRegistration.h"
#include "engine/EngineRegistration.h"
#include "engine/graphics/HouseGraphics.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionData.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/store/MapPersistence.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace StoreTest
{

class CScratchRoot
{
public:
    CScratchRoot()
    {
        for (const char* folder : {"Data", "Maps", "Saves"})
            std::filesystem::create_directory_symlink(std::string(DEMO_ROOT_DIR) + "/" + folder, m_dir.Native(folder));
    }
    const TestSupport::CTempDir& Dir() const { return m_dir; }

private:
    TestSupport::CTempDir m_dir;
};

inline std::string WorldBytes()
{
    using NJ7Logic::g_LogicMapData;
    const auto* n = reinterpret_cast<const char*>(g_LogicMapData.nodes);
    const auto* c = reinterpret_cast<const char*>(g_LogicMapData.cells);
    return std::string(n, n + g_LogicMapData.nodeCount * sizeof(NJ7Logic::SLogicMapNode)) +
           std::string(c, c + g_LogicMapData.cellCount * sizeof(NJ7Logic::SLogicMapCell));
}

// Every house in use by index, position, player and type.
inline std::string HouseList()
{
    std::string text;
    for (int i = 0; i < 400; ++i)
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(i))
            text += std::to_string(house->player) + ":" + std::to_string(house->logicType) + "@" +
                    std::to_string(house->position.x) + "," + std::to_string(house->position.y) + " ";
    return text;
}

// What a store must keep or bring back: the map, the houses, the humans and the missions.
struct SWorldSummary
{
    std::string bytes, houses;
    int humans, missions;
    bool operator==(const SWorldSummary&) const = default;
};

inline SWorldSummary Summary()
{
    return {WorldBytes(), HouseList(), NJ7Logic::CHumanList::GetInstance()->GetUsedCount(),
            NJ7Logic::CMissionDataManager::GetInstance()->GetMissionCount()};
}

class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NJ7Creatures::RegisterCreatureServices();
        NJ7Engine::RegisterEngineServices();
        m_game = std::make_unique<NJ7Logic::CGame>();
        m_houseGfx = std::make_unique<NJ7Engine::CHouseGraphics>();
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, false));
        NJ7Logic::bSilentDrops = NJ7Logic::bSilentRemains = 1;
    }
    void TearDown() override
    {
        NJ7Logic::bSilentDrops = NJ7Logic::bSilentRemains = 0;
        m_houseGfx.reset();
        m_game.reset();
    }

    // A present player of tribe 1 who may build every house.
    static void MakePlayer(int p, int type)
    {
        NJ7Logic::SPlayerData& player = *NJ7Logic::CPlayerDataManager::GetInstance()->GetPlayer(p);
        player.present = 1;
        player.type = type;
        player.tribe = 1;
        player.colour = p;
        for (int t = 0; t < NJ7Logic::kPlayerHouses; ++t)
            player.AllowedHouse(1, t) = player.EnabledHouse(1, t) = 1;
    }
    static int PlaceHouse(int player, const char* gfx, int x, int y, int missionId)
    {
        return NJ7Logic::CreateHouse(player, NJ7Logic::FindHouseGfxByName(gfx), 0, NJ7Logic::CMapPos(x, y), true,
                                     missionId);
    }

    // Save games store the local time: the worlds compared byte for byte are saved at one time.
    TestSupport::CFixedClocks m_clocks;
    CScratchRoot m_root;
    TestSupport::CReportCapture m_reports;
    std::unique_ptr<NJ7Logic::CGame> m_game;
    std::unique_ptr<NJ7Engine::CHouseGraphics> m_houseGfx;
};

} // namespace StoreTest
