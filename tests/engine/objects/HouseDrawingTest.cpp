// Houses drawn from the demo data: construction layers revealed by the build progress, the
// finished body with its door and overlays, fire points spreading one a tick over a damaged
// house, and the ruin of a demolished one with its smoke.
#include "ObjectScene.h"

#include "base/raster/BobManager.h"
#include "base/raster/Font.h"

#include "engine/display/HouseGfxTable.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/render/HouseDrawing.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::GB_PIXEL_32;
using NJ7Logic::CHouse;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

class HouseDrawingTest : public ObjectScene
{
protected:
    void SetUp() override
    {
        ObjectScene::SetUp();
        MakeMap(40, 20);
    }
    // A finished house of the record at the node; its index.
    static int Build(const char* record, int x, int y)
    {
        const int gfx = CHouseGraphics::GetInstance()->FindByName(record);
        EXPECT_GE(gfx, 0) << record;
        const int index = NJ7Logic::CreateHouse(1, gfx, 0, CMapPos(x, y), true, 0);
        EXPECT_GE(index, 0) << record << " at " << x << ", " << y;
        return index;
    }
    static CHouse& House(int index) { return *NJ7Logic::GetHouseChecked(index); }
    static void SetProgress(int index, int percent)
    {
        CHouse& house = House(index);
        house.state = NJ7Logic::HS_UnderConstruction;
        house.buildGoal = 100;
        house.buildProgress = percent;
    }
};

constexpr uint32_t kBackground = 0x708060;

// One house at 0, 20, 40, 70 % of its construction (layers from 0 to 40 and 40 to 100), finished,
// and finished with its work overlay showing.
TEST_F(HouseDrawingTest, ConstructionLayers)
{
    const int percents[4] = {0, 20, 40, 70};
    int houses[6];
    for (int k = 0; k < 6; ++k)
        houses[k] = Build("headquarters 1", 8 + 8 * k, 12);
    for (int k = 0; k < 4; ++k)
        SetProgress(houses[k], percents[k]);
    House(houses[5]).StartEffectTimer(3, 100);
    CBitmap picture(360, 70, GB_PIXEL_32);
    picture.Fill32(kBackground);
    auto view = MakeView(picture);
    for (int k = 0; k < 6; ++k)
        DrawHouse(houses[k], picture, 30 + 60 * k, 60, 256, *view);
    ExpectGolden(picture, "house_construction.bmp");
    EXPECT_EQ(ConstructionLayerTime({false, 0, -1, 20, 60}, 40), 127);
}

// Nine tenths of the hit points lost: one more of the fire points burns with each tick until two of the
// three do; repaired, they go out one a tick. A demolished house smokes as it fades.
TEST_F(HouseDrawingTest, FirePointsAndRuins)
{
    const int burning = Build("headquarters 1", 8, 12), ruin = Build("hut 1", 16, 12);
    CHouse& house = House(burning);
    house.hitPoints = house.GetMaxHitPoints() / 10;
    SHouseDisplayState* state = CHouseGfxTable::GetInstance()->GetRecord(burning);
    ASSERT_NE(state, nullptr);
    const int points = int(CHouseGraphics::GetInstance()->GetHouse(house.graphicsIndex)->points[0].fire.size());
    const int wanted = WantedBurningSpots(points, house.GetMaxHitPoints(), house.hitPoints);
    for (int tick = 1; tick <= 5; ++tick)
    {
        NJ7Logic::g_GameState.identity.clock.tick = tick;
        UpdateBurningSpots(burning);
        UpdateBurningSpots(burning); // once per tick
        EXPECT_EQ(state->burningCount, std::min(tick, wanted));
    }
    CBitmap picture(140, 70, GB_PIXEL_32);
    picture.Fill32(kBackground);
    auto view = MakeView(picture);
    House(ruin).Demolish();
    House(ruin).ruinElapsed = int16_t(House(ruin).ruinDuration / 2);
    DrawHouse(burning, picture, 35, 60, 256, *view);
    DrawHouse(ruin, picture, 100, 60, 256, *view);
    ExpectGolden(picture, "house_fire.bmp");
    house.SetFullHitPoints();
    for (int tick = 6; tick <= 10; ++tick)
    {
        NJ7Logic::g_GameState.identity.clock.tick = tick;
        UpdateBurningSpots(burning);
    }
    EXPECT_EQ(state->burningCount, 0);
}

// The spots move once a tick for the house that stands at an index: a house of a new map at the
// same index, at the tick the old one last moved at, catches fire as the first one did.
TEST_F(HouseDrawingTest, AHouseOfANewMapMovesItsSpotsAtTheTickTheOldOneMovedAt)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        if (round == 1)
            MakeMap(40, 20);
        const int index = Build("headquarters 1", 8, 12);
        CHouse& house = House(index);
        house.hitPoints = house.GetMaxHitPoints() / 10;
        NJ7Logic::g_GameState.identity.clock.tick = 1;
        UpdateBurningSpots(index);
        EXPECT_EQ(CHouseGfxTable::GetInstance()->GetRecord(index)->burningCount, 1);
    }
}

// With plan details (display flag 16) a house shows, in the label font, its record's name below
// it and a line "ovly %d" for each effect slot that runs, 10 pixels apart.
TEST_F(HouseDrawingTest, PlanDetailsNameTheRecordAndItsRunningEffectSlots)
{
    // A font of blocks: each character a 3 x 4 block of index 200.
    Grundbau::CBobEncoder glyphs(0);
    for (int ch = 32; ch < 256; ++ch)
    {
        CBitmap cell(3, 5, Grundbau::GB_PIXEL_8);
        cell.Clear(0);
        cell.FillRect(Grundbau::CRect(0, 1, 3, 4), 200);
        glyphs.AddSprite(cell, 0, 0, 0);
    }
    Grundbau::CFont font(77, 9, glyphs.Finish());
    const int index = Build("headquarters 1", 8, 12);
    constexpr int kX = 60, kY = 60;
    auto draw = [&](bool labelled)
    {
        auto picture = std::make_unique<CBitmap>(120, 140, GB_PIXEL_32);
        picture->Fill32(kBackground);
        NJ7Engine::CMapView view(picture.get(), true, labelled ? &font : nullptr);
        view.ResetMetrics();
        view.SetDisplayFlags(kViewPlanDetails, true);
        DrawHouse(index, *picture, kX, kY, 256, view);
        return picture;
    };
    // The rows below the house where the view's label font drew something.
    auto textRows = [&]()
    {
        const auto plain = draw(false), labelled = draw(true);
        std::vector<int> rows;
        for (int y = kY + 8; y < labelled->GetHeight(); ++y)
            for (int x = 0; x < labelled->GetWidth(); ++x)
                if (labelled->GetPixel32(x, y) != plain->GetPixel32(x, y))
                {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<int> nameOnly = textRows();
    ASSERT_FALSE(nameOnly.empty()) << "the name is drawn";
    EXPECT_LT(nameOnly.back(), kY + 22) << "one line of text";
    House(index).StartEffectTimer(2, 100);
    const std::vector<int> withSlot = textRows();
    ASSERT_FALSE(withSlot.empty());
    // "ovly 2" stands at y + 30.
    EXPECT_TRUE(std::find(withSlot.begin(), withSlot.end(), kY + 31) != withSlot.end());
    EXPECT_TRUE(std::find(nameOnly.begin(), nameOnly.end(), kY + 31) == nameOnly.end());
}

} // namespace ObjectTest
