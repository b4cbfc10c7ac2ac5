/*
 * Checks how house records are read from text, with sizes, slots and points out of range among the
 * lines, and how the display's small calculations turn numbers into overlay frames, building
 * progress and fires. The loading tests write the house file first and then construct
 * CHouseGraphics, which reads it. The phase tests need no file and pass values in directly.
 */
#include "DataFiles.h"

#include "engine/display/HouseGfxTable.h"
#include "engine/graphics/HouseGraphics.h"

#include <string>

using namespace NJ7Engine;
using EngineTest::DataFileTest;

TEST_F(DataFileTest, HouseKeysTakeSizesBelowTheSizeCount)
{
    EngineTest::WriteDataFile(
        CHouseGraphics::kFile,
        "[GfxHouse]\neditname = \"keep\"\nlogictype = 0, 3\nlogicmaximumsize = 2\nlogictype = 0, "
        "7\nlogictype = 1, 8\n"
        "logictribetype = 4\nGfxOverlay = 3, 1, 1, 0, 0, 5, 1, 2\nGfxOverlay = 1, 2, 0, 4, 5, 0, 9, 8, 7\n"
        "gfxoverlaylandscape = 0, 2, 1, 1, \"x\"\ngfxoverlaylandscape = 0, 2, 9, 9, "
        "\"y\"\ngfxoverlaylandscape = 0, 10, 1, 1, \"z\"\n"
        "arrowSlotData = 1, 2, 3\narrowSlotData = 4, 5, 6\narrowSlotData = 7, 8, 9\narrowSlotData = 10, 11, "
        "12\n"
        "logicconstructiongoods = 1, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5\nlogicwalkblockarea = "
        "1, 0, 0, 3\n"
        "GfxFirePoint = 0, 1, 1\nGfxFirePoint = -1, 1, 1\nGfxSmokePoint = 1, 2, 2, 1\nlogichitpoints = 1, "
        "500\n"
        "gfxpalette = \"no palette\"\n"
        "[GfxHouse]\neditname = \"negative\"\nlogicmaximumsize = -3\nlogictype = 0, 9\nlogictribetype = 4\n"
        "[GfxHouse]\neditname = \"big\"\nlogicmaximumsize = 9\nlogictype = 4, 7\nlogictribetype = 4\n");
    CHouseGraphics houses;
    ASSERT_EQ(houses.GetCount(), 3);
    const SGfxHouse& keep = *houses.GetHouse(0);
    // Of two type lines for one size the later counts: 7 replaces 3.
    EXPECT_EQ(keep.logic.logicTypes[0], 7);
    EXPECT_EQ(keep.logic.logicTypes[1], 8);
    // Size 0 has no hit point line and keeps the default of 1000.
    EXPECT_EQ(keep.logic.hitPoints[0], 1000);
    EXPECT_EQ(keep.logic.hitPoints[1], 500);
    // One entry per GfxOverlay line; the invalid line's entry stays empty at the end.
    ASSERT_EQ(keep.overlays.size(), 2u);
    EXPECT_EQ(keep.overlays[0].size, 1);
    EXPECT_EQ(keep.overlays[0].frameCount, 3);
    EXPECT_EQ(keep.overlays[1].frameCount, 0);
    // Slot 2 is given twice, and here the first line stays: x is 1, not 9.
    EXPECT_EQ(keep.overlayLandscapes[0][2].x, 1);
    // Four lines are given but three slots exist; the fourth line is dropped.
    EXPECT_EQ(keep.logic.arrowSlotCount, 3);
    EXPECT_EQ(keep.logic.arrowSlots[2].value, 9);
    // The line lists more goods than fit, and the count stops at 15.
    EXPECT_EQ(keep.logic.constructionGoods[1].count, 15);
    EXPECT_NE(keep.logic.walkBlockAreas[1], nullptr);
    // A size without an area line holds null, so readers must check before use.
    EXPECT_EQ(keep.logic.walkBlockAreas[0], nullptr);
    EXPECT_EQ(keep.points[0].fire.size(), 1u);
    // The closing 1 on the smoke line puts the point among the front ones.
    EXPECT_EQ(keep.points[1].frontSmoke.size(), 1u);
    EXPECT_EQ(keep.GetPaletteForSerial(3), -1);
    EXPECT_EQ(houses.GetHouse(1)->logic.sizeCount, 0);
    // Size counts are held between 0 and 5: -3 becomes 0 and 9 becomes 5, so size 4 of the third
    // house is still valid.
    EXPECT_EQ(houses.GetHouse(2)->logic.sizeCount, 5);
    int size = -1;
    EXPECT_EQ(houses.FindForTribe(4, 8, &size), 0);
    EXPECT_EQ(size, 1);
    // The house naming type 9 has no sizes, so its type line has no effect.
    EXPECT_EQ(houses.FindForTribe(4, 9, &size), -1);
    // The search starts after house 0, which has type 7 itself, and reaches house 2 at size 4.
    EXPECT_EQ(houses.FindNextForTribe(0, 4, 7, &size), 2);
    EXPECT_EQ(size, 4);
}

// A house shows at most 200 burning points: fire points beyond its display record's flags are
// refused at load; holy fire points are not limited.
TEST_F(DataFileTest, FirePointsBeyondTheBurningFlagsAreRefused)
{
    std::string text = "[GfxHouse]\neditname = \"many\"\nlogicmaximumsize = 1\nlogictype = 0, 3\n";
    for (int i = 0; i < 205; ++i)
        text += "GfxFirePoint = 0, " + std::to_string(i) + ", 1\nGfxHolyFirePoint = 0, 1, 1\n";
    EngineTest::WriteDataFile(CHouseGraphics::kFile, text);
    CHouseGraphics houses;
    ASSERT_EQ(houses.GetCount(), 1);
    const SHousePoints& points = houses.GetHouse(0)->points[0];
    ASSERT_EQ(points.fire.size(), size_t(SHouseDisplayState::kFlags));
    // The x values count up from 0, so a last x of 199 shows that the first 200 points stay in
    // file order.
    EXPECT_EQ(points.fire.back().x, SHouseDisplayState::kFlags - 1);
    EXPECT_EQ(points.holyFire.size(), 205u);
}

TEST(HousePhases, ValuesFromDataNeverDivideByZero)
{
    SHouseOverlay overlay;
    overlay.frameCount = 3;
    overlay.frames[0] = 10;
    overlay.frames[1] = 11;
    overlay.frames[2] = 12;
    overlay.period = 4;
    // 9 / 4 = 2 picks the third frame. With a period of 0 the time counts as it is: 4 modulo 3
    // frames gives index 1, bob 11.
    EXPECT_EQ(HouseOverlayBob(overlay, 9), 12);
    overlay.period = 0;
    EXPECT_EQ(HouseOverlayBob(overlay, 4), 11);
    overlay.frameCount = 0;
    EXPECT_EQ(HouseOverlayBob(overlay, 4), -1);

    SHouseConstructionLayer layer;
    layer.from = 20;
    layer.to = 60;
    // Halfway from 20 to 60: 20 * 255 / 40 = 127, rounded down. Beyond the end the result is 256,
    // one more than the 255 of the last step.
    EXPECT_EQ(ConstructionLayerTime(layer, 40), 127);
    EXPECT_EQ(ConstructionLayerTime(layer, 61), 256);
    layer.from = layer.to = 50;
    EXPECT_EQ(ConstructionLayerTime(layer, 50), 255);
    EXPECT_EQ(ConstructionLayerTime(layer, 40), 0);
    EXPECT_EQ(RuinTime(10, 0), 255);
    EXPECT_EQ(RuinTime(50, 100), 127);

    EXPECT_EQ(WantedBurningSpots(10, 1000, 500), 5);
    // One lost point of 1000 already lights a spot, as the share is rounded up; hit points below
    // zero stay capped at the 3 points there are.
    EXPECT_EQ(WantedBurningSpots(3, 1000, 999), 1);
    EXPECT_EQ(WantedBurningSpots(3, 1000, -20), 3);
    EXPECT_EQ(WantedBurningSpots(3, 0, 0), 0);
}

TEST(HousePhases, FiresSpreadAndDieDownOnePointAtATime)
{
    SHouseDisplayState state = {};
    for (int frame = 0; frame < 5; ++frame)
    {
        // Five spots are wanted, but each call lights just one, so the count follows the number of
        // calls.
        StepBurningSpots(state, 10, WantedBurningSpots(10, 1000, 500), unsigned(frame * 7));
        EXPECT_EQ(state.burningCount, frame + 1);
    }
    StepBurningSpots(state, 10, 5, 3);
    EXPECT_EQ(state.burningCount, 5);
    int lit = 0;
    for (uint8_t flag : state.burning)
        lit += flag;
    // The count and the set flags must agree, since both describe the same fires.
    EXPECT_EQ(lit, 5);
    StepBurningSpots(state, 10, 0, 0);
    EXPECT_EQ(state.burningCount, 4);
}
