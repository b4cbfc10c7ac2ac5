// The text lines of the info overlay, the debug texts and the object labels: which lines an
// object gets, in which order, with which names and marks.
#include "ObjectScene.h"

#include "engine/display/CreatureGfxTables.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/overlay/DebugOverlays.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/TextTables.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

using namespace NJ7Engine;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

namespace
{
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
std::string Str(const char* text) { return text ? text : ""; }
std::string GoodName(int good) { return Str(NJ7Logic::GetGoodName(good, 1)); }
std::string JobName(int job) { return Str(NJ7Logic::GetJobName(job, 1)); }
} // namespace

class DebugOverlayLinesTest : public ObjectScene
{
protected:
    void SetUp() override
    {
        ObjectScene::SetUp();
        MakeMap(40, 20);
    }
    static NJ7Logic::CHouse& Build(const char* record, int x, int y)
    {
        const int gfx = CHouseGraphics::GetInstance()->FindByName(record);
        EXPECT_GE(gfx, 0) << record;
        const int index = NJ7Logic::CreateHouse(1, gfx, 0, CMapPos(x, y), true, 0);
        EXPECT_GE(index, 0) << record;
        return *NJ7Logic::GetHouseChecked(index);
    }
    static const NJ7Logic::CMapMoveable& MoveableOf(int moveable) { return *NJ7Logic::FindMapMoveable(moveable); }
};

TEST_F(DebugOverlayLinesTest, AHousesStockLinesTakeTheirMarkFromTheStockListsFlag)
{
    // The hut keeps food, goods 17 and 23 as what comes in; the farm makes good 4 out of good 55.
    NJ7Logic::CHouse& hut = Build("hut 1", 8, 12);
    NJ7Logic::CHouse& farm = Build("farm 1", 24, 12);
    ASSERT_TRUE(hut.AddStock(17, 2, false));
    ASSERT_TRUE(farm.AddStock(55, 3, false));
    ASSERT_TRUE(farm.AddStock(4, 5, false));
    const std::vector<std::string> hutLines = HouseInfoLines(hut, 1);
    ASSERT_FALSE(hutLines.empty());
    EXPECT_EQ(hutLines.front(), Str(NJ7Logic::GetHouseName(hut.logicType, 1)));
    EXPECT_TRUE(Has(hutLines, GoodName(17) + " 2.0 <")) << "a dwelling's input";
    const std::vector<std::string> farmLines = HouseInfoLines(farm, 1);
    EXPECT_TRUE(Has(farmLines, GoodName(55) + " 3.0 <"));
    EXPECT_TRUE(Has(farmLines, GoodName(4) + " 5.0 >"));
    EXPECT_TRUE(HouseInfoLines(farm, 2).empty()) << "another player's house shows nothing";

    // The debug texts name the house type by its debug name.
    const std::vector<std::string> debug = HouseDebugLines(7, farm);
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.front(), "7: farm");
}

TEST_F(DebugOverlayLinesTest, AHumanShowsItsShownNameAndACarrierTheGoodItCarries)
{
    const int index = NJ7Logic::CreateHuman(1, 1, 8, CMapPos(20, 20), 44, 0);
    ASSERT_GE(index, 0);
    NJ7Logic::CHumanCreature& human = *NJ7Logic::FindHuman(index);
    human.currentGood = 16;
    human.SetCarriedGood(5);
    const NJ7Logic::CMapMoveable& moveable = MoveableOf(human.moveable);

    // Label: the job, then for a carrier the good it carries (not the one it is working on).
    ASSERT_NE(GoodName(5), GoodName(16));
    const std::vector<std::string> label = MoveableLabelLines(moveable);
    ASSERT_EQ(label.size(), 2u);
    EXPECT_EQ(label[0], JobName(8));
    EXPECT_EQ(label[1], GoodName(5));

    // Info: the shown name first (a human is given one when it is made), then the job for the
    // watched player only.
    CHumanGfxTable::GetInstance()->SetShownName(index, "Aldo");
    EXPECT_EQ(MoveableInfoLines(moveable, 1), (std::vector<std::string>{"Aldo", JobName(8)}));
    EXPECT_EQ(MoveableInfoLines(moveable, 2), std::vector<std::string>{"Aldo"});

    // Debug texts: ids, player and the mission id the human was made with.
    const std::vector<std::string> debug = MoveableDebugLines(moveable);
    EXPECT_EQ(debug, (std::vector<std::string>{"humanId: " + std::to_string(index), "player: 1", "missionId: 44"}));
    human.creationValue = 0;
    EXPECT_FALSE(Has(MoveableDebugLines(moveable), "missionId: 0")) << "no line for mission id 0";
}

TEST_F(DebugOverlayLinesTest, AVehiclesDebugTextsEndWithItsMissionId)
{
    const int index = NJ7Logic::CreateVehicle(1, 1, 1, CMapPos(20, 20), 77);
    ASSERT_GE(index, 0);
    const NJ7Logic::CVehicleCreature& vehicle = *NJ7Logic::FindVehicle(index);
    const std::vector<std::string> debug = MoveableDebugLines(MoveableOf(vehicle.moveable));
    ASSERT_FALSE(debug.empty());
    EXPECT_EQ(debug.front(), "vehicleId: " + std::to_string(index));
    EXPECT_EQ(debug.back(), "missionId: 77");
}

} // namespace ObjectTest
