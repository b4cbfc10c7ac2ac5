// The height correction: the same heights as lowering one unit at a time with a change announced
// per unit, but each cell's final height set once.
#include "../display/GridFixture.h"

#include "StepwiseHeights.h"
#include "engine/access/TerrainHeights.h"
#include "engine/display/ViewList.h"

#include <cstdint>

using namespace NJ7Engine;
using EngineTest::CChangeLog;
using EngineTest::GridTest;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{

std::vector<uint8_t> Heights()
{
    std::vector<uint8_t> heights;
    for (int i = 0; i < NJ7Logic::g_LogicMapData.cellCount; ++i)
        heights.push_back(NJ7Logic::g_LogicMapData.cells[i].height);
    return heights;
}

void SetHeights(const std::vector<uint8_t>& heights)
{
    for (size_t i = 0; i < heights.size(); ++i)
        NJ7Logic::g_LogicMapData.cells[i].height = heights[i];
}

} // namespace

TEST_F(GridTest, HeightCorrectionLeavesAFlatMapAlone)
{
    PaintAll(m_meadow);
    SetHeight(10, 10, 15); // a small hill: 18 pixels, clear of the row above
    CChangeLog log;
    const int dirty = CViewList::GetInstance()->GetDirtyCount();
    CorrectTerrainHeights();
    EXPECT_TRUE(log.Entries().empty());
    // Nothing changed: no view is told to redraw.
    EXPECT_EQ(CViewList::GetInstance()->GetDirtyCount(), dirty);
}

TEST_F(GridTest, HeightCorrectionKeepsHillsInsideThePictureAndBelowTheRowAbove)
{
    PaintAll(m_meadow);
    // The third row's vertex lies at y 76: 250 units (300 pixels) lift it far above the top;
    // the first pass brings it to 63, the second to 20 (14 pixels below the flat row above).
    SetHeight(9, 2, 250);
    NJ7Logic::CLogicMap::GetCell(CMapPos(1, 5)).height = 250; // the border ring keeps its height
    CChangeLog log;
    CorrectTerrainHeights();
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(9, 2)).height, 20);
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(1, 5)).height, 250);
    EXPECT_EQ(log.Count(NJ7Logic::MC_Height), 1);
}

TEST_F(GridTest, HeightCorrectionGivesTheStepwiseHeightsWithOneChangePerCell)
{
    m_game.CreateGame(40, 36, false, nullptr);
    uint32_t state = 12345;
    std::vector<uint8_t> start(size_t(NJ7Logic::g_LogicMapData.cellCount));
    for (uint8_t& h : start)
    {
        state = state * 214013 + 2531011;
        h = uint8_t(((state >> 16) & 0x7FFF) % 251);
    }
    SetHeights(start);
    CChangeLog stepwise;
    EngineTest::CorrectHeightsStepByStep();
    const std::vector<uint8_t> expected = Heights();
    const int steps = stepwise.Count(NJ7Logic::MC_Height);
    stepwise.Clear();

    SetHeights(start);
    CChangeLog once;
    CorrectTerrainHeights();
    EXPECT_TRUE(Heights() == expected);
    int changed = 0;
    for (size_t i = 0; i < start.size(); ++i)
        changed += start[i] != expected[i];
    ASSERT_GT(changed, 100);
    EXPECT_EQ(once.Count(NJ7Logic::MC_Height), changed);
    EXPECT_GT(steps, 10 * changed);
}
