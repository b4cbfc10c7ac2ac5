// What the main view counts while it draws a frame: the houses it drew per player, and the grown
// animals it drew per animal type (counters 1..34, the animal type + 1). Each main-view frame
// starts them anew; another view neither counts nor clears them.
#include "CreatureScene.h"

#include "engine/core/DetailMode.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/render/CreatureDrawing.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticAnimalTypes.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace CreatureTest
{

class FrameCountersTest : public CreatureScene
{
protected:
    void SetUp() override
    {
        CreatureScene::SetUp();
        MakeCreatureMap(30, 30);
    }
    static CFrameObjectCounters& Counters() { return *CFrameObjectCounters::GetInstance(); }
    static int Hut(int player, int x, int y)
    {
        const int gfx = CHouseGraphics::GetInstance()->FindByName("hut 1");
        EXPECT_GE(gfx, 0);
        const int index = NJ7Logic::CreateHouse(player, gfx, 0, CMapPos(x, y), true, 0);
        EXPECT_GE(index, 0) << x << ", " << y;
        return index;
    }
    static int Animal(const char* type, int job, int x, int y)
    {
        const int index = NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(
            NJ7Logic::kNature, NJ7Logic::FindTribeTypeByName(type), job, CMapPos(x, y), 0, 0);
        EXPECT_GE(index, 0) << type;
        return index;
    }
    static int Slot(const char* type) { return NJ7Logic::FindTribeTypeByName(type) - NJ7Logic::kAnimalTribeFirst; }
    static std::unique_ptr<CMapView> OtherView(CBitmap& picture)
    {
        auto view = std::make_unique<CMapView>(&picture, false, nullptr);
        view->ResetMetrics();
        view->SetDisplayFlags(kViewExploredOnly, false);
        return view;
    }
};

TEST_F(FrameCountersTest, TheMainViewCountsTheHousesAndGrownAnimalsItDrew)
{
    ASSERT_NE(CFrameObjectCounters::GetInstance(), nullptr);
    Hut(1, 26, 26);
    Hut(1, 34, 26);
    Hut(2, 30, 33);
    Hut(2, 52, 28); // far outside the frame
    Animal("cattle", NJ7Logic::kGrownAnimalJob, 27, 30);
    Animal("cattle", NJ7Logic::kGrownAnimalJob, 29, 30);
    Animal("cattle", NJ7Logic::kYoungAnimalJob, 31, 30); // young: not counted
    const int hidden = Animal("cattle", NJ7Logic::kGrownAnimalJob, 33, 30);
    NJ7Logic::FindAnimal(hidden)->extraFlag = 1; // not drawn: not counted
    Animal("deer", NJ7Logic::kGrownAnimalJob, 30, 28);
    ASSERT_NE(Slot("cattle"), Slot("deer"));

    CBitmap picture(400, 220, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    ASSERT_TRUE(view->IsMainView());
    view->CenterOnNode(CMapPos(30, 29));
    // What an earlier frame left is cleared first; counter 0 is not the frame's.
    Counters()[Slot("cattle") + 1] = 9;
    Counters().CountDrawnHouse(1);
    Counters()[0] = 5;
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        view->DrawFrame();
        EXPECT_EQ(Counters().GetDrawnHouses(1), 2);
        EXPECT_EQ(Counters().GetDrawnHouses(2), 1);
        EXPECT_EQ(Counters().GetDrawnHouses(0), 0);
        EXPECT_EQ(Counters().GetAnimals(Slot("cattle")), 2);
        EXPECT_EQ(Counters().Get(Slot("cattle") + 1), 2);
        EXPECT_EQ(Counters().GetAnimals(Slot("deer")), 1);
        EXPECT_EQ(Counters()[0], 5);
    }

    // Another view draws the same without touching the counts.
    CBitmap other(400, 220, Grundbau::GB_PIXEL_32);
    auto second = OtherView(other);
    second->CenterOnNode(CMapPos(30, 29));
    Counters().CountDrawnHouse(2);
    second->DrawFrame();
    EXPECT_EQ(Counters().GetDrawnHouses(2), 2);
    EXPECT_EQ(Counters().GetAnimals(Slot("cattle")), 2);
}

// A forced draw (people in houses, hidden animals) counts nothing; types and players outside
// the counters' ranges are not counted.
TEST_F(FrameCountersTest, AForcedDrawAndOutOfRangeValuesCountNothing)
{
    const int cattle = Animal("cattle", NJ7Logic::kGrownAnimalJob, 30, 30);
    CBitmap picture(100, 100, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    Counters().ClearFrame();
    ASSERT_TRUE(DrawMapMoveable(NJ7Logic::FindAnimal(cattle)->moveable, picture, 50, 80, view.get(), true, 1));
    EXPECT_EQ(Counters().GetAnimals(Slot("cattle")), 0);
    ASSERT_TRUE(DrawMapMoveable(NJ7Logic::FindAnimal(cattle)->moveable, picture, 50, 80, view.get(), false, 1));
    EXPECT_EQ(Counters().GetAnimals(Slot("cattle")), 1);

    struct SCase
    {
        int value;
        bool counted;
    };
    for (const SCase& c : {SCase{-1, false}, SCase{0, true}, SCase{33, true}, SCase{34, false}})
    {
        Counters().ClearFrame();
        Counters().CountAnimal(c.value);
        int total = 0;
        for (int i = 1; i < CFrameObjectCounters::kCount; ++i)
            total += Counters().Get(i);
        EXPECT_EQ(total, c.counted ? 1 : 0) << "animal type " << c.value;
    }
    for (const SCase& c : {SCase{-1, false}, SCase{0, true}, SCase{20, true}, SCase{21, false}})
    {
        Counters().ClearFrame();
        Counters().CountDrawnHouse(c.value);
        EXPECT_EQ(Counters().GetDrawnHouses(c.value), c.counted ? 1 : 0) << "player " << c.value;
    }
}

} // namespace CreatureTest
