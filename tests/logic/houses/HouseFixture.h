// A running game on the demo data (static types from the demo root) with a 60 x 60 cell map of
// meadow on one land region, the demo's house graphics, one pile graphic per good that can lie
// on the map and an oak; the house, guide and position events are recorded.
#pragma once

#include "CurrentFolder.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseInvariant.h"
#include "logic/houses/HouseList.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace HouseTest
{

using namespace NJ7Logic;

struct SEvent
{
    int event, a, b, c;
    bool operator==(const SEvent& o) const { return event == o.event && a == o.a && b == o.b && c == o.c; }
};
inline std::vector<SEvent> g_events;

inline bool RecordEvent(int event, int, int a, int b, int c)
{
    g_events.push_back({event, a, b, c});
    return true;
}

constexpr int kMeadow = 1;
constexpr int kMountain = 5;
constexpr int kOak = 4;

class HouseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_game.CreateGame(60, 60, false, nullptr);
        // Players 1 and 2 have every good enabled and every house type allowed and enabled for
        // tribe 1, the tribe of the demo's house graphics.
        for (int p : {1, 2})
        {
            SPlayerData& player = *CPlayerDataManager::GetInstance()->GetPlayer(p);
            for (int good = 0; good < kPlayerGoods; ++good)
                player.AllowedGood(1, good) = player.EnabledGood(1, good) = 1;
            for (int type = 0; type < kPlayerHouses; ++type)
                player.AllowedHouse(1, type) = player.EnabledHouse(1, type) = 1;
        }
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {uint8_t(kMeadow), uint8_t(kMeadow), 100};
        g_LogicMapData.regions[0].kind = 1;
        AddDemoHouseGfxRecords(m_houseGfx);
        for (int good = 1; good < kGoodTypeLinkedCount; ++good)
        {
            const int type = g_pGoodTypes[good].landscapeType;
            if (type != 0 && FindLandscapeGfxByLogicType(type, true) < 0)
                m_landscapes.Record(m_landscapes.AddRecord(type, 8)).pileable = true;
        }
        CStaticGoodTypeDataManager::LinkGraphics([](int type) { return FindLandscapeGfxByLogicType(type, true); });
        m_oak = m_landscapes.AddRecord(kOak, 10);
        for (int event : {LE_House, LE_Guide, LE_PositionEffect, LE_PlayerMessage, LE_HouseEffect, LE_HouseDemolished})
            SubscribeLogicEvent(event, &RecordEvent, 91, 1);
        g_events.clear();
    }
    void TearDown() override
    {
        bSilentDrops = bSilentRemains = 0;
        SetHouseHumanBehaviour(nullptr);
    }

    static CHouseList& Houses() { return *CHouseList::GetInstance(); }
    static CHouse& House(int index) { return *Houses().GetRecord(index); }
    static SLogicMapNode& Node(const CMapPos& node) { return CLogicMap::GetNode(node); }
    static int Create(int gfx, int size, const CMapPos& at, bool finished = true, int player = 1)
    {
        return CreateHouse(player, gfx, size, at, finished, 0);
    }
    // Units of the good lying anywhere on the map.
    static int GoodsOnMap(int good)
    {
        int units = 0;
        const int gfx = g_pGoodTypes[good].landscapeGfx;
        for (int y = 0; y < g_LogicMapData.nodeHeight; ++y)
            for (int x = 0; x < g_LogicMapData.nodeWidth; ++x)
                if (GetNodeLandscapeGfx(CMapPos(x, y)) == gfx && Node(CMapPos(x, y)).kind == NK_Landscape)
                    units += Node(CMapPos(x, y)).Valency();
        return units;
    }
    void ExpectInvariant() const { EXPECT_EQ(CheckHouseInvariants(), ""); }

    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
    int m_oak = -1;
};

// A human behaviour whose relatives, positions and pending house actions a test sets.
class CTestHumans : public CHouseHumanBehaviour
{
public:
    std::vector<std::pair<int, int>> relatives;
    std::vector<int> cleared; // humans whose home or work house was cleared
    bool AreRelatives(int human, int other) override
    {
        for (auto [a, b] : relatives)
            if ((a == human && b == other) || (a == other && b == human))
                return true;
        return false;
    }
    void ClearHomeHouse(int human) override { cleared.push_back(human); }
    void ClearWorkHouse(int human) override { cleared.push_back(human); }
};

} // namespace HouseTest
