// The soldiers' target scan of the sector map: the throttle of fruitless scans, the wide flag
// and the order of the pickers.
#include "../../logic/CurrentFolder.h"
#include "creatures/CreatureRegistration.h"
#include "creatures/mapdata/SectorMap.h"
#include "logic/Game.h"
#include "logic/core/GameState.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"

#include <gtest/gtest.h>

using namespace NJ7Logic;
using namespace NJ7Creatures;

namespace
{
constexpr int kSoldierJob = 31;

// A 40 x 40 cell meadow on the demo data; players 0 and 1 present and hostile.
class TargetScan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCreatureServices();
        m_game.CreateGame(40, 40, false, nullptr);
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i] = {1, 1, 100};
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
            g_LogicMapData.nodes[i].region = 1;
        g_LogicMapData.regionCount = 2;
        g_LogicMapData.regions[1].kind = 1;
        CPlayerDataManager& players = *CPlayerDataManager::GetInstance();
        for (int p : {0, 1})
        {
            SPlayerData& player = *players.GetPlayer(p);
            player.present = 1;
            player.type = 1;
            player.tribe = 1;
            player.relations[p] = 4;
            player.relations[1 - p] = 3;
        }
    }

    static void SetTick(int tick) { g_GameState.identity.clock.tick = tick; }
    static void EnemyLandscape(const CMapPos& at)
    {
        SLogicMapNode& node = CLogicMap::GetNode(at);
        node.kind = NK_Landscape;
        node.data2 = 4;
        node.owner = 1;
    }
    static CCreatureSectorMap& Sectors() { return *CCreatureSectorMap::Get(); }

    CCurrentFolder m_root{DEMO_ROOT_DIR};
    CGame m_game;
    CMinimalDisplayGrid m_grid;
    CMinimalLandscapeGfxTable m_landscapes;
    CMinimalHouseGfxTable m_houseGfx;
};

} // namespace

// A fruitless scan at t holds the next scans of the same player around the node until t + 12.
TEST_F(TargetScan, AFruitlessScanIsNotRepeatedForTwelveTicks)
{
    const CMapPos soldier(30, 30);
    CObjectRef out;
    SetTick(100);
    EXPECT_FALSE(Sectors().ScanForTarget(0, soldier, 0, 5, out, false, false));
    ASSERT_GE(CreateHuman(1, 1, kSoldierJob, CMapPos(33, 30), 0, 0), 0);
    struct SCase
    {
        int tick;
        bool found;
    };
    for (const SCase& c : {SCase{100, false}, SCase{111, false}, SCase{112, true}})
    {
        SetTick(c.tick);
        EXPECT_EQ(Sectors().ScanForTarget(0, soldier, 0, 5, out, false, false), c.found) << c.tick;
    }
    EXPECT_EQ(out.kind, ORK_Human);
    // Once a sector of the window had a target, the scan runs at once again.
    SetTick(113);
    EXPECT_TRUE(Sectors().ScanForTarget(0, soldier, 0, 5, out, false, false));
    // Another player's scans are his own.
    SetTick(114);
    EXPECT_FALSE(Sectors().ScanForTarget(1, CMapPos(70, 70), 0, 5, out, false, false));
    EXPECT_TRUE(Sectors().ScanForTarget(0, soldier, 0, 5, out, false, false));
}

TEST_F(TargetScan, OnlyComputerPlayersTakeEnemyLandscapeAndOnlyInAWideScan)
{
    const CMapPos soldier(30, 30);
    CMapPos at = soldier;
    at.StepTimes(MD_Right, 4);
    EnemyLandscape(at);
    CObjectRef out;
    // A human player is never offered it, wide or not.
    EXPECT_FALSE(Sectors().ChooseTarget(0, soldier, 0, 10, out, false, true));
    CPlayerDataManager::GetInstance()->GetPlayer(0)->type = 2;
    EXPECT_FALSE(Sectors().ChooseTarget(0, soldier, 0, 10, out, false, false));
    ASSERT_TRUE(Sectors().ChooseTarget(0, soldier, 0, 10, out, false, true));
    EXPECT_EQ(out.kind, ORK_LandscapeObject);
    EXPECT_EQ(out.GetStoredPosition(), at);
    // The wide flag holds once per 60 ticks in a sector.
    struct SCase
    {
        int tick;
        bool found;
    };
    for (const SCase& c : {SCase{100, true}, SCase{130, false}, SCase{160, false}, SCase{161, true}})
    {
        SetTick(c.tick);
        EXPECT_EQ(Sectors().ScanForTarget(0, soldier, 0, 10, out, false, true), c.found) << c.tick;
    }
}

TEST_F(TargetScan, SoldiersComeBeforeOtherTargets)
{
    const CMapPos soldier(30, 30);
    CPlayerDataManager::GetInstance()->GetPlayer(0)->type = 2;
    CMapPos at = soldier;
    at.StepTimes(MD_Right, 2);
    EnemyLandscape(at);
    const int civilian = CreateHuman(1, 1, 8, CMapPos(32, 32), 0, 0);
    const int fighter = CreateHuman(1, 1, kSoldierJob, CMapPos(36, 30), 0, 0);
    ASSERT_GE(civilian, 0);
    ASSERT_GE(fighter, 0);
    CObjectRef out;
    ASSERT_TRUE(Sectors().ChooseTarget(0, soldier, 0, 10, out, false, true));
    EXPECT_EQ(out.kind, ORK_Human);
    EXPECT_EQ(out.index, fighter);
    EXPECT_EQ(uint32_t(out.serial), FindHuman(fighter)->serial);
    // Outside the distance band the soldier does not count; the others follow in their order.
    ASSERT_TRUE(Sectors().ChooseTarget(0, soldier, 0, 5, out, false, true));
    EXPECT_EQ(out.index, civilian);
}
