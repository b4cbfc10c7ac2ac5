// Walks under way travel through a save game: saved, loaded and saved again the file is the
// same byte for byte, and the walkers go on to arrive.
#include "RandomTerrain.h"
#include "TickDriver.h"

#include "logic/objects/ObjectLists.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

using namespace CreatureTest;

// Sends up to three walkers over random terrain, runs ten ticks so their walks are under way, then
// writes the game, loads it and writes it again. The two files must match byte for byte. A second
// tick driver then runs the loaded state until idle, and each walker must have arrived at its
// target.
TEST(WalkSaveGame, WalksUnderWayAreSavedAndGoOnAfterALoad)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CCreatureWorld world(40, 40, kMeadow);
    Grundbau::CRandom random(101);
    PaintRandomTerrain(random, world, 30);
    NJ7Logic::CMoveableItemList& items = *NJ7Logic::CMoveableItemList::GetInstance();
    std::vector<std::pair<int, CMapPos>> walkers;
    const CMapPos targets[] = {CMapPos(60, 60), CMapPos(20, 62), CMapPos(62, 18)};
    for (int i = 0; i < 3; ++i)
    {
        // Starts lie four nodes apart on row 14: (12, 14), (16, 14) and (20, 14). A blocked end or
        // two ends in different regions drops the walker here.
        const CMapPos start(12 + 4 * i, 14);
        if (Node(start.x, start.y).IsBlocked() || Node(targets[i].x, targets[i].y).IsBlocked() ||
            Node(start.x, start.y).region != Node(targets[i].x, targets[i].y).region)
            continue;
        const int m = items.GetRecord(items.CreateItem(1, start, -1))->moveable;
        NJ7Logic::CWalkRequest& walk = *NJ7Logic::GetMapMoveableByIndex(m)->GetWalkRequest();
        walk.SetOwner(-1, 0, true);
        walk.SetTargetCell(start, targets[i], 60, i == 1, true, false, false);
        walkers.push_back({m, targets[i]});
    }
    // A dropped walker fails the test here, so it cannot pass with fewer walks than intended.
    ASSERT_EQ(walkers.size(), 3u);
    CTickDriver driver;
    for (int tick = 0; tick < 10; ++tick)
        driver.Tick();
    ASSERT_TRUE(NJ7Logic::WriteSaveFile(dir.Native("walks.sav").c_str(), "walks", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("walks.sav"));
    ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
    ASSERT_TRUE(NJ7Logic::ReadSaveFile(dir.Native("walks.sav").c_str()));
    ASSERT_TRUE(NJ7Logic::WriteSaveFile(dir.Native("again.sav").c_str(), "walks", 1));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
    CTickDriver after;
    after.RunUntilIdle(600);
    // The moveable indices were taken before the load, so this also relies on the load keeping
    // them.
    for (const auto& [m, target] : walkers)
    {
        EXPECT_EQ(after.Trace(m).result, NJ7Creatures::WSR_Arrived) << m;
        EXPECT_EQ(NJ7Logic::GetMapMoveableByIndex(m)->position, target) << m;
    }
}
