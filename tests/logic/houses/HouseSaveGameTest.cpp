/*
 * Writes houses in several states to a save game, loads it back and writes a second one, which
 * must match the first byte for byte. The local time and the millisecond clock are pinned before
 * the first save, since a time that ends up in the file could otherwise differ. Between the two
 * saves the map marks, members and chains are checked directly.
 */
#include "base/core/SystemClock.h"
#include "houses/HouseFixture.h"
#include "logic/core/GameState.h"

#include "logic/store/SaveGame.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

using namespace HouseTest;

namespace
{
Grundbau::SLocalTime FixedTime() { return {2026, 12, 15, 16, 0, 0, 0}; }

std::string ReadFile(const std::string& path)
{
    // Binary, so that no line end translation alters the bytes that are compared.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// Houses of every state in a save game: written, read and written again, the same bytes; the
// map marks, chains and members come back as they were.
TEST_F(HouseFixture, HousesInASaveGameComeBackByteForByte)
{
    TestSupport::CTempDir dir;
    Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
    CTestHumans humans;
    SetHouseHumanBehaviour(&humans);
    const int store = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 30), true, 0);
    const int hut = Create(DemoHouseGfx::kDwelling, 1, CMapPos(60, 30), true, 1);
    const int site = Create(DemoHouseGfx::kFortress, 2, CMapPos(90, 40), false, 2);
    const int ruin = Create(DemoHouseGfx::kWoodcutter, 1, CMapPos(30, 80), true, 1);
    const int gone = Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 80), true, 3);
    const int tower = Create(DemoHouseGfx::kWatchtower, 0, CMapPos(90, 90), true, 1);
    for (int index : {store, hut, site, ruin, gone, tower})
        ASSERT_GE(index, 0);
    House(store).AddStock(16, 25, false);
    House(store).AddStockWithTenths(5, 3, 7, false);
    House(hut).AddMember(CHumanList::GetInstance()->CreateHuman(1, 1, 1, CMapPos(50, 50), 0, 0), HR_Resident);
    House(site).DeliverMaterial(2);
    House(site).BuildInMaterial();
    House(ruin).Demolish();
    // Moves the tower from player 1 to player 0, whose chain must hold it after the load.
    House(tower).ChangeOwner(0);
    House(tower).StartEffectTimer(1, 120);
    House(tower).SetUserFlag(3, 1);
    // Leaves a hole in the pool: five of six houses remain, and they must keep their indices
    // through the load.
    Houses().RemoveHouse(gone);

    // A load measures the game clock from its own time: the same time for both saves.
    Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 5000; });
    g_GameState.identity.clock.baseTime = 5000;
    ASSERT_TRUE(WriteSaveFile("first.sav", "houses", 1));
    ASSERT_TRUE(ReadSaveFile("first.sav"));
    EXPECT_EQ(Houses().GetUsedCount(), 5);
    EXPECT_EQ(GetHouseIndexAt(CMapPos(90, 40)), site);
    EXPECT_EQ(GetHouseIndexAt(CMapPos(60, 80)), -1);
    EXPECT_EQ(House(hut).CountMembersWithRole(HR_Resident), 1);
    EXPECT_TRUE(House(ruin).demolished);
    CHouseIterator it;
    EXPECT_EQ(it.StartSectorsInRange(0, CMapPos(90, 90), 10, true), tower);
    ExpectInvariant();
    ASSERT_TRUE(WriteSaveFile("second.sav", "houses", 1));
    const std::string first = ReadFile("first.sav"), second = ReadFile("second.sav");
    // Two files that could not be read would both be empty and equal; asking for more than five
    // house records rules that out.
    EXPECT_GT(first.size(), size_t(5 * CHouse::kSize));
    // Compared with EXPECT_TRUE, as EXPECT_EQ would print the contents of both files on a
    // mismatch.
    EXPECT_TRUE(first == second);
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}
