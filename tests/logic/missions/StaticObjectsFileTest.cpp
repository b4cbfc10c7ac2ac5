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
const char* const kMapFiles[] = {"map.ini", "mission.inc", "staticobjects.inc", "ai.inc",
                                 "player.inc", "misc.inc", "map.dat"};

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

    const std::string home = "attachtohouse " + std::to_string(dwelling.position.x) + " " +
                             std::to_string(dwelling.position.y) + " 1";
    EXPECT_EQ(Block(text, "\"woman\" 40 50 11 0"), "sethuman 1 \"Vornlanders\" \"woman\" 40 50 11 0\r\n" + home + "\r\n");
    // The married man's home comes with the woman's "marry" line.
    const std::string man = Block(text, " 42 50 12 ");
    EXPECT_NE(man.find("\r\nsetexpierence 3 2000\r\nsetexpierence 40 7\r\nattachtohouse " + std::to_string(House(w.woodcutter).position.x) + " 30 2\r\n"),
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
    EXPECT_TRUE(Has(text, "setanimal 20 \"deer\" \"" + std::string(g_pJobTypes[kGrownAnimalJob].name) +
                              "\" 20 100 31 7"));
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
    Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 5000; });
    g_GameState.identity.clock.baseTime = 5000;
    const std::string first = TestSupport::ScratchFile("objects1.sav"), second = TestSupport::ScratchFile("objects2.sav");
    ASSERT_TRUE(WriteSaveFile(first.c_str(), "objects", 1));
    ASSERT_TRUE(ReadSaveFile(first.c_str()));
    ASSERT_TRUE(WriteSaveFile(second.c_str(), "objects", 1));
    Grundbau::GB_System_SetMillisecondSource(nullptr);
    EXPECT_TRUE(TestSupport::ReadNativeFile(first) == TestSupport::ReadNativeFile(second));
    EXPECT_EQ(CountInUse(CHumanList::GetInstance()), 8);
    EXPECT_EQ(Houses().GetUsedCount(), 4);
}
