// The running game of LogicFixture.h made walkable land: one land region, every walk direction
// open, every node explored by every player; piles of stones (good 3) and wood (good 5) may lie
// on it; walls (type 82, maximum valency 100) and gates block their node.
#pragma once

#include "LogicFixture.h"

#include "logic/static/StaticGoodTypes.h"
#include "logic/walls/PlanNodeRules.h"

namespace LogicTest
{

class LandMapTest : public LogicMapTest
{
protected:
    static constexpr int kTypePile = 10;
    static constexpr int kWallMax = 100;

    void SetUp() override
    {
        LogicMapTest::SetUp();
        using namespace NJ7Logic;
        g_LogicMapData.regionCount = 2;
        g_LogicMapData.regions[1].kind = 1;
        for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        {
            g_LogicMapData.nodes[i].region = 1;
            g_LogicMapData.nodes[i].walkDirections = 0x3F;
            g_LogicMapData.nodes[i].explored = 0xFFFF;
        }
        g_pLandscapeTypes[kTypePile].allowedOnLand = 1;
        g_pLandscapeTypes[kTypePile].maximumValency = 8;
        m_pile = m_gfx.AddRecord(kTypePile, 8);
        for (int good : {kRoadPlanGood, kWallPlanGood})
        {
            g_pGoodTypes[good].landscapeType = kTypePile;
            g_pGoodTypes[good].landscapeGfx = m_pile;
        }
        for (int type : {kLandscapeWall, kLandscapeGateClosed, kLandscapeGateOpen})
        {
            SLandscapeTypeData& data = g_pLandscapeTypes[type];
            data.allowedOnLand = 1;
            data.playerIdAllowed = 1;
            data.maximumValency = kWallMax;
        }
        m_wall = m_gfx.AddRecord(kLandscapeWall, kWallMax);
        m_gfx.AddArea(m_wall, MA_Block, 0, MakeArea({{0, 0, 1}}));
        m_gateClosed = m_gfx.AddRecord(kLandscapeGateClosed, kWallMax);
        m_gfx.AddArea(m_gateClosed, MA_Block, 0, MakeArea({{0, 0, 1}}));
        m_gateOpen = m_gfx.AddRecord(kLandscapeGateOpen, kWallMax);
        g_changes.clear();
    }

    bool PlaceWall(int x, int y, int player, int valency = kWallMax)
    {
        return Place(x, y, NJ7Logic::kLandscapeWall, valency, m_wall, true, player);
    }

    int m_pile = -1, m_wall = -1, m_gateClosed = -1, m_gateOpen = -1;
};

} // namespace LogicTest
