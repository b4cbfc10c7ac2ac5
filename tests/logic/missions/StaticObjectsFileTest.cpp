#include "StaticObjectsFixture.h"

#include "base/core/SystemClock.h"
#include "logic/core/GameState.h"
#include "logic/store/MapPersistence.h"
#include "logic/store/SaveGame.h"

#include <algorithm>
#include <cstring>

using namespace StaticObjectsTest;

namespace
{
const char* const kMapFiles[] = {"map.ini",  "mission.inc", "staticobjects.inc", "ai.inc", "player.inc",
                                 "misc.inc", "map.dat"};

// The raw bytes of every pool the writer reads.
std::string PoolBytes()
{
    std::string bytes;
    auto add = [&bytes](const void* data, size_t size)
    { bytes.append(static_cast<const char*>(data), static_cast<const char*>(data) + size); };
    add(CHouseList::GetRecords(), sizeof(CHouse) * CHouseList::kCapacity);
    add(CHumanList::GetRecords(), sizeof(CHumanCreature) * CHumanList::kCapacity);
    add(CVehicleList::GetRecords(), sizeof(CVehicleCreature) * CVehicleList::kCapacity);
    add(CAnimalList::GetRecords(), sizeof(CAnimalCreature) * CAnimalList::kCapacity);
    add(CMapMoveableList::GetRecords(), sizeof(CMapMoveable) * CMapMoveableList::kCapacity);
    add(g_LogicMapData.nodes, sizeof(SLogicMapNode) * size_t(g_LogicMapData.nodeCount));
    add(&g_GameState.identity, sizeof(g_GameState.identity));
    return bytes;
}

// The humans whose seat in a vehicle holds them.
int CountSeatsHolding(int human)
{
    int seats = 0;
    for (int v = 0; v < CVehicleList::kCapacity; ++v)
        if (const CVehicleCreature* vehicle = FindVehicle(v))
            for (const SVehicleSeat& seat : vehicle->seats)
                seats += seat.human == human;
    return seats;
}

// The line holding the marker and its follow-up lines, up to the next object or block.
std::string Block(const std::string& text, const std::string& marker)
{
    const size_t at = text.find(marker);
    if (at == std::string::npos)
        return "";
    const size_t start = text.rfind("\r\n", at) + 2;
    size_t end = text.find("\r\n\r\n", at);
    for (const char* next : {"\r\nsethouse", "\r\nsetvehicle", "\r\nsethuman"})
        end = std::min(end, text.find(next, at));
    return text.substr(start, end == std::string::npos ? std::string::npos : end + 2 - start);
}

int FindHumanWithId(int id)
{
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        if (const CHumanCreature* human = FindHuman(i); human && human->creationValue == id)
            return i;
    return -1;
}
} // namespace

// Every kind of object in its block, with its follow-up lines, as the file spells its keys.
TEST_F(StaticObjectsFixture, WritesEveryKindInItsBlockWithItsFollowUpLines)
{
    const SWorld w = BuildWorld();
    const std::string before = PoolBytes();
    const std::string text = WriteToText();
    EXPECT_TRUE(PoolBytes() == before) << "the writer changed the world";

    const size_t houses = text.find("\r\n// Houses\r\n"), vehicles = text.find("\r\n// Vehicles\r\n"),
                 humans = text.find("\r\n// Humans\r\n"), misc = text.find("\r\n// Humans Misc\r\n"),
                 animals = text.find("\r\n// Animals\r\n"), guides = text.find("\r\n// Guides\r\n");
    EXPECT_EQ(text.rfind("[StaticObjects]\r\n", 0), 0u);
    EXPECT_TRUE(houses < vehicles && vehicles < humans && humans < misc && misc < animals && animals < guides);

    const CHouse& dwelling = House(w.dwelling);
    EXPECT_TRUE(Has(text, "sethouse 1 \"house gfx 1\" 1 1 " + std::to_string(dwelling.position.x) + " 30 1001"))
        << text;
    EXPECT_TRUE(Has(text, "sethouse 1 \"house gfx 6\" 0 0 90 40 0"));
    EXPECT_TRUE(Has(text, "addgoods \"" + std::string(GetGoodTypeName(5)) + "\" 7"));
    EXPECT_TRUE(Has(text, "addgoods \"" + std::string(GetGoodTypeName(12)) + "\" 40"));

    EXPECT_TRUE(Has(text, "setvehicle 1 \"Vornlanders\" \"ox cart\" 70 70 21"));
    EXPECT_TRUE(Has(text, "addgoods \"" + std::string(GetGoodTypeName(kCartGood)) + "\" 4"));
    // Goods above 55 are cargo like the others.
    EXPECT_TRUE(Has(text, "addgoods \"" + std::string(GetGoodTypeName(kHighGood)) + "\" 3"));

    const std::string home =
        "attachtohouse " + std::to_string(dwelling.position.x) + " " + std::to_string(dwelling.position.y) + " 1";
    EXPECT_EQ(Block(text, "\"woman\" 40 50 11 0"),
              "sethuman 1 \"Vornlanders\" \"woman\" 40 50 11 0\r\n" + home + "\r\n");
    // The married man's home comes with the woman's "marry" line.
    const std::string man = Block(text, " 42 50 12 ");
    EXPECT_NE(man.find("\r\nsetexpierence 3 2000\r\nsetexpierence 40 7\r\nattachtohouse " +
                       std::to_string(House(w.woodcutter).position.x) + " 30 2\r\n"),
              std::string::npos)
        << man;
    EXPECT_EQ(man.find(home), std::string::npos);
    EXPECT_TRUE(Has(text, "attachtohouse 90 40 4"));
    EXPECT_EQ(text.find("setexpierence 5 300"), std::string::npos); // a computer player's man
    EXPECT_TRUE(Has(text, "setproducedgood \"" + std::string(GetGoodTypeName(65)) + "\""));

    // The seated driver stands at the cart's passenger node for a cart facing 2.
    CMapPos access;
    FindVehicle(w.cart)->GetPassengerNodeWithFacing(access, 0, 2);
    const std::string driver = Block(text, " " + std::to_string(access.x) + " " + std::to_string(access.y) + " 22 ");
    EXPECT_NE(driver.find("\r\nattachtovehicle 70 70\r\nmoveintovehicle\r\n"), std::string::npos) << driver;
    const std::string passenger = Block(text, " 74 72 23 ");
    EXPECT_NE(passenger.find("\r\nattachtovehicle 70 70\r\n"), std::string::npos) << passenger;
    EXPECT_EQ(passenger.find("moveintovehicle"), std::string::npos);
    EXPECT_TRUE(Has(text, "marry 40 50 42 50"));
    EXPECT_TRUE(Has(text, "childOfWoman 44 50 40 50"));
    EXPECT_TRUE(
        Has(text, "setanimal 20 \"deer\" \"" + std::string(g_pJobTypes[kGrownAnimalJob].name) + "\" 20 100 31 7"));
    EXPECT_TRUE(Has(text, "setguide 1 100 100"));
    EXPECT_TRUE(text.size() > 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);
}

// The map saver takes the houses and guides out before map.dat, the loader brings every object
// back, and the second save gives the same files; a save game of the loaded map round trips.
TEST_F(StaticObjectsFixture, MapWithObjectsOfEveryKindSavesLoadsAndSavesAgainTheSame)
{
    const SWorld w = BuildWorld();
    TestSupport::CTempDir dir;
    TestSupport::MakeNativeDirs(dir.Native("First"));
    TestSupport::WriteNativeFile(dir.Native("First/player.inc"), kPlayerInc);
    ASSERT_TRUE(SaveMap("First", false, false, 0, 0, false));
    EXPECT_EQ(Houses().GetUsedCount(), 0);
    EXPECT_EQ(CountInUse(CGuideNetManager::GetInstance()->GetGuideList()), 0);
    EXPECT_EQ(CountInUse(CHumanList::GetInstance()), 8); // the creatures stay
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        ASSERT_TRUE(g_LogicMapData.nodes[i].kind != NK_House && g_LogicMapData.nodes[i].kind != NK_Guide);

    ASSERT_TRUE(LoadMapFromFolder("First", false, false));
    EXPECT_EQ(Houses().GetUsedCount(), 4);
    EXPECT_EQ(CountInUse(CHumanList::GetInstance()), 8);
    EXPECT_EQ(CountInUse(CVehicleList::GetInstance()), 1);
    EXPECT_EQ(CountInUse(CAnimalList::GetInstance()), 2);
    EXPECT_EQ(CountInUse(CGuideNetManager::GetInstance()->GetGuideList()), 2);
    const int dwelling = FindHouseByMissionId(1001);
    ASSERT_GE(dwelling, 0);
    CHumanCreature& woman = Human(FindHumanWithId(11));
    CHumanCreature& man = Human(FindHumanWithId(12));
    CHumanCreature& child = Human(FindHumanWithId(13));
    EXPECT_EQ(woman.spouse, man.index);
    EXPECT_EQ(man.spouse, woman.index);
    EXPECT_EQ(child.mother, woman.index);
    EXPECT_EQ(child.father, man.index);
    for (const CHumanCreature* member : {&woman, &man, &child})
    {
        EXPECT_EQ(member->home.index, dwelling);
        EXPECT_GE(House(dwelling).FindMemberSlot(member->index), 0);
    }
    EXPECT_EQ(man.experience[3], 2000);
    EXPECT_TRUE(GetHouseChecked(man.workHouse.index) && House(man.workHouse.index).IsWorker(man.index));
    const CVehicleCreature& cart = *FindVehicle(Human(FindHumanWithId(22)).vehicle.index);
    EXPECT_EQ(cart.GetCargo(kCartGood), 4);
    EXPECT_EQ(cart.GetCargo(kHighGood), 3);
    // A seated human is placed once, in its vehicle: one seat, on no node.
    const CHumanCreature& driver = Human(FindHumanWithId(22));
    EXPECT_TRUE(driver.inVehicle);
    EXPECT_FALSE(driver.GetMoveable()->placed);
    EXPECT_EQ(CountSeatsHolding(driver.index), 1);
    EXPECT_TRUE(cart.seats[cart.GetDriverSeat()].seated);
    const CHumanCreature& passenger = Human(FindHumanWithId(23));
    EXPECT_EQ(CountSeatsHolding(passenger.index), 1);
    EXPECT_FALSE(passenger.inVehicle);
    EXPECT_TRUE(passenger.GetMoveable()->placed);

    TestSupport::MakeNativeDirs(dir.Native("Second"));
    TestSupport::WriteNativeFile(dir.Native("Second/player.inc"), kPlayerInc);
    ASSERT_TRUE(SaveMap("Second", true, false, 0, 0, false));
    for (const char* name : kMapFiles)
        EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native(std::string("First/") + name)) ==
                    TestSupport::ReadNativeFile(dir.Native(std::string("Second/") + name)))
            << name;
    (void)w;

    // The reload brought the objects back; a save game of them comes back byte for byte.
    EXPECT_EQ(Houses().GetUsedCount(), 4);
    TestSupport::CFixedClocks clocks;
    g_GameState.identity.clock.baseTime = 5000;
    const std::string first = TestSupport::ScratchFile("objects1.sav"),
                      second = TestSupport::ScratchFile("objects2.sav");
    ASSERT_TRUE(WriteSaveFile(first.c_str(), "objects", 1));
    ASSERT_TRUE(ReadSaveFile(first.c_str()));
    ASSERT_TRUE(WriteSaveFile(second.c_str(), "objects", 1));
    EXPECT_TRUE(TestSupport::ReadNativeFile(first) == TestSupport::ReadNativeFile(second));
    EXPECT_EQ(CountInUse(CHumanList::GetInstance()), 8);
    EXPECT_EQ(Houses().GetUsedCount(), 4);
}

// A human off the map and out of a vehicle is not written; a man whose wife rides a vehicle keeps
// his home through his own line; the vehicle the writer reads keeps its facing.
TEST_F(StaticObjectsFixture, WriterKeepsWhatTheFileCanHoldAndChangesNothing)
{
    const SWorld w = BuildWorld();
    Human(w.loner).GetMoveable()->RemoveFromNode();
    CVehicleCreature& cart = *FindVehicle(w.cart);
    cart.GetMoveable()->facing = 4;
    // The woman takes the passenger's seat and sits in it, off the map.
    CHumanCreature& woman = Human(w.woman);
    Human(w.passenger).vehicle = {-1, 0};
    cart.seats[0] = {-1, 0, 0, {}};
    woman.job = 26;
    ASSERT_TRUE(cart.TakeSeat(0, w.woman));
    woman.GetMoveable()->RemoveFromNode();
    woman.job = JOB_Woman;

    const std::string before = PoolBytes();
    const std::string text = WriteToText();
    EXPECT_TRUE(PoolBytes() == before);
    EXPECT_EQ(cart.GetMoveable()->facing, 4);
    EXPECT_EQ(text.find(" 15 0\r\n"), std::string::npos) << "a human without a position";
    EXPECT_EQ(text.find(" 0 0 15 "), std::string::npos);
    EXPECT_EQ(text.find("marry"), std::string::npos);
    const CHouse& home = House(w.dwelling);
    const std::string homeLine =
        "attachtohouse " + std::to_string(home.position.x) + " " + std::to_string(home.position.y) + " 1";
    EXPECT_NE(Block(text, " 42 50 12 ").find(homeLine), std::string::npos);

    ClearObjects();
    ReadText(text);
    const int man = FindHumanWithId(12);
    ASSERT_GE(man, 0);
    EXPECT_EQ(Human(man).home.index, FindHouseByMissionId(1001));
    EXPECT_EQ(FindHumanWithId(15), -1);
}

// Lines the reader refuses or bounds: absent players with their follow-up lines, numbers outside
// the experience and good tables, follow-up lines without their object, cargo beyond the space.
TEST_F(StaticObjectsFixture, ReaderChecksPlayersExperienceAndGoodsAgainstTheirTables)
{
    const std::string good3 = GetGoodTypeName(kCartGood);
    ReadText("[StaticObjects]\r\n"
             "sethouse 1 \"house gfx 1\" 1 1 30 30 7\r\n"
             "setguide 1 100 100\r\n"
             "addgoods \"" +
             good3 +
             "\" 5\r\n"
             "sethouse 25 \"house gfx 2\" 0 1 60 30 8\r\n"
             "sethouse 5 \"house gfx 2\" 0 1 60 30 9\r\n"
             "sethuman 1 \"Vornlanders\" \"gatherer\" 40 50 1 0\r\n"
             "setexpierence 3 2000\r\n"
             "setexpierence 3 9000\r\n"
             "setexpierence 78 5\r\n"
             "setexpierence -1 5\r\n"
             "setproducedgood 65\r\n"
             "allowjob 3\r\n"
             "sethuman 7 \"Vornlanders\" \"gatherer\" 42 50 2 0\r\n"
             "setexpierence 4 100\r\n"
             "attachtohouse 29 30 1\r\n"
             "sethuman 1 \"Vornlanders\" \"woman\" 44 50 3 0\r\n"
             "setproducedgood 70\r\n"
             "setvehicle 1 \"Vornlanders\" \"ox cart\" 70 70 4\r\n"
             "addgoods 70 5\r\n"
             "addgoods -3 5\r\n"
             "addgoods 64 1\r\n"
             "addgoods \"" +
             good3 +
             "\" 30\r\n"
             "setanimal 30 \"deer\" \"grown animal\" 20 100 5 0\r\n"
             "setanimal 20 \"deer\" \"grown animal\" 22 100 6 0\r\n"
             "addgoods \"" +
             good3 +
             "\" 5\r\n"
             "setvehicle 1 \"Vornlanders\" \"ox cart\" 80 70 5\r\n"
             "addgoods 60 30\r\n"
             "addgoods \"" +
             good3 +
             "\" 30\r\n"
             "marry 1 1 2 2\r\n"
             "childOfWoman 200 200 44 50\r\n");
    EXPECT_EQ(Houses().GetUsedCount(), 1);
    const int house = FindHouseByMissionId(7);
    ASSERT_GE(house, 0);
    EXPECT_EQ(House(house).GetStock(kCartGood, false), 0) << "goods after a guide line belong to nothing";
    EXPECT_EQ(CountInUse(CGuideNetManager::GetInstance()->GetGuideList()), 1);

    const int gatherer = FindHumanWithId(1);
    ASSERT_GE(gatherer, 0);
    EXPECT_EQ(Human(gatherer).experience[3], 10000);
    EXPECT_EQ(Human(gatherer).experience[4], 0);
    EXPECT_EQ(Human(gatherer).currentGood, 65);
    EXPECT_EQ(Human(gatherer).home.index, -1);
    EXPECT_EQ(FindHumanWithId(2), -1);
    EXPECT_EQ(Human(FindHumanWithId(3)).currentGood, 0);
    EXPECT_EQ(Human(FindHumanWithId(3)).spouse, -1);

    // Goods outside the table or the type's cargo, and goods after an animal line, load nothing;
    // the second cart takes what its space holds.
    const CVehicleCreature* first = FindVehicle(0);
    const CVehicleCreature* second = FindVehicle(1);
    ASSERT_TRUE(first && second);
    auto loaded = [](const CVehicleCreature& cart)
    {
        int units = 0;
        for (int good = 0; good < kGoodTypeCount; ++good)
            units += cart.GetCargo(good);
        return units;
    };
    EXPECT_EQ(first->GetCargo(kCartGood), 30);
    EXPECT_EQ(loaded(*first), 30);
    EXPECT_EQ(second->GetCargo(kHighGood), 30);
    EXPECT_EQ(second->GetCargo(kCartGood), g_pVehicleTypes[kOxCart].stockSlots - 30);
    EXPECT_EQ(loaded(*second), g_pVehicleTypes[kOxCart].stockSlots);
    EXPECT_EQ(CountInUse(CAnimalList::GetInstance()), 1);
}

// The names and palettes of humans in misc.inc reach the display records by mission id: a name
// the first human of the id, a palette every one.
TEST_F(StaticObjectsFixture, NamesAndPalettesOfHumansGoToTheirMissionIds)
{
    static std::vector<std::string> calls;
    calls.clear();
    SHumanDisplaySetters setters;
    setters.setNameFromMapText = [](int human, int text)
    { calls.push_back("name " + std::to_string(human) + " " + std::to_string(text)); };
    setters.applyRandomPalette = [](int human, const char* palette)
    { calls.push_back("palette " + std::to_string(human) + " " + palette); };
    SetHumanDisplaySetters(setters);
    const int a = NewHuman(1, JOB_Woman, 40, 50, 5), b = NewHuman(1, 8, 42, 50, 5), c = NewHuman(1, 8, 44, 50, 6);
    ReadText("[misc_humannames]\r\nsetname 5 100\r\nsetname 9 101\r\nsetname 6 102\r\n"
             "[misc_humangraphics]\r\nsetpalette 5 \"red coat\"\r\nsetpalette 6 \"blue\"\r\nsetpalette 7 \"x\"\r\n"
             "[misc_humannames]\r\nsetname 6 103\r\n");
    const std::string A = std::to_string(a), B = std::to_string(b), C = std::to_string(c);
    EXPECT_EQ(calls, (std::vector<std::string>{"name " + A + " 100", "name " + C + " 102", "palette " + A + " red coat",
                                               "palette " + B + " red coat", "palette " + C + " blue"}));
}

// Goods beyond what a slot holds fill it to the limit; the rest of the line is dropped.
TEST_F(StaticObjectsFixture, GoodsBeyondTheSlotLimitFillItToTheLimit)
{
    ReadText("[StaticObjects]\r\n"
             "sethouse 1 \"house gfx 2\" 0 1 30 30 7\r\n"
             "addgoods 5 600\r\n"
             "addgoods 5 399\r\n"
             "sethouse 1 \"house gfx 2\" 0 1 60 30 8\r\n"
             "addgoods 5 600\r\n"
             "addgoods 5 600\r\n");
    const int below = FindHouseByMissionId(7), beyond = FindHouseByMissionId(8);
    ASSERT_GE(below, 0);
    ASSERT_GE(beyond, 0);
    EXPECT_EQ(House(below).GetStock(5, false), 999);
    EXPECT_EQ(House(beyond).GetStock(5, false), 1000);
}

// A produced good other than 65 is kept as the file gives it (a human just created knows none of
// its goods yet), and written back the same.
TEST_F(StaticObjectsFixture, AProducedGoodIsKeptAsTheFileGivesIt)
{
    ReadText("[StaticObjects]\r\n"
             "sethuman 1 \"Vornlanders\" \"gatherer\" 40 50 1 0\r\n"
             "setproducedgood 12\r\n"
             "sethuman 1 \"Vornlanders\" \"gatherer\" 42 50 2 0\r\n"
             "setproducedgood \"" +
             std::string(GetGoodTypeName(5)) + "\"\r\n");
    const CHumanCreature& first = Human(FindHumanWithId(1));
    const CHumanCreature& second = Human(FindHumanWithId(2));
    EXPECT_EQ(first.currentGood, 12);
    EXPECT_EQ(first.goodChoiceCursor, 12);
    EXPECT_EQ(second.currentGood, 5);
    const std::string text = WriteToText();
    EXPECT_TRUE(Has(text, "setproducedgood \"" + std::string(GetGoodTypeName(12)) + "\""));
    EXPECT_TRUE(Has(text, "setproducedgood \"" + std::string(GetGoodTypeName(5)) + "\""));
}
