// A running game on the demo data with the creature behaviour registered: a meadow of one
// land region with its walking values derived, the demo house graphics, and player 0 of tribe 1
// present. Helpers make humans, houses and members the way the behaviour binds them.
#pragma once

#include "../../logic/CurrentFolder.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/NodePassability.h"
#include "logic/Game.h"
#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include <gtest/gtest.h>

namespace HumanTest
{

using namespace NJ7Logic;

constexpr int kMeadow = 1;
constexpr int kGatherer = 8; // works at its post, may have a work house (the woodcutter's)
constexpr int kWood = 5;     // the woodcutter's good

class CHumanWorld
{
public:
    explicit CHumanWorld(int cells = 40)
    {
        NJ7Creatures::RegisterCreatureServices();
        m_game.CreateGame(cells, cells, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        NJ7Creatures::RecomputeAllDerivedData();
        AddDemoHouseGfxRecords(m_houseGfx);
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        SPlayerData& player = *players.GetPlayer(0);
        player.present = 1;
        player.type = 1;
        player.tribe = 1;
        for (int type = 0; type < kPlayerHouses; ++type)
            player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
        player.relations[0] = 4;
    }

    static int House(int gfx, int x, int y, bool finished = true)
    {
        return CreateHouse(0, gfx, 0, CMapPos(x, y), finished, 0);
    }
    static CHouse& HouseAt(int index) { return *FindHouse(index); }
    static CMapPos Door(int house)
    {
        CMapPos door;
        GetHouseDoor(house, door);
        return door;
    }
    static int Human(int job, const CMapPos& at) { return CreateHuman(0, 1, job, at, 0, 0); }
    static CHumanCreature& H(int index) { return *FindHuman(index); }
    static int Incoming(int house, int good)
    {
        const CHouse& record = HouseAt(house);
        const int slot = record.GetStockSlot(good);
        return slot >= 0 ? record.incoming[slot] : 0;
    }
    // The links the behaviour makes when a human moves in or starts work.
    static bool MoveIn(int human, int house)
    {
        if (!HouseAt(house).AddMember(human, HR_Resident))
            return false;
        H(human).home = {house, uint32_t(HouseAt(house).serial)};
        return true;
    }
    static bool StartWork(int human, int house)
    {
        if (!HouseAt(house).AddMember(human, HR_Worker))
            return false;
        H(human).SetWorkHouse(house);
        return true;
    }

private:
    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
};

} // namespace HumanTest
