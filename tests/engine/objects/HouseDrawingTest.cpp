// Houses drawn from the demo data: construction layers revealed by the build progress, the
// finished body with its door and overlays, fire points spreading one a tick over a damaged
// house, and the ruin of a demolished one with its smoke.
#include "ObjectScene.h"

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

} // namespace ObjectTest
