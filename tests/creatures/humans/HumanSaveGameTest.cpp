// Humans in the states their actions and links leave them travel through a save game byte for
// byte, and the links a damaged file names outside their pools are none after a load.
#include "HumanWorld.h"

#include "../TickDriver.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

using namespace HumanTest;
using namespace NJ7Creatures;

// The humans are brought into their states by the behaviour's own calls and a few ticks, then
// saved, loaded into the same world and saved again. Equal files show that nothing was lost or
// changed on the way. The checks after that look each human up again by index instead of using
// references taken before the load.
TEST(HumanSaveGame, HumansWalkingWorkingInsideAndBookingSaveLoadAndSaveTheSame)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CHumanWorld world;
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int woodcutter = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 50, 40);
    const int dwelling = CHumanWorld::House(DemoHouseGfx::kDwelling, 20, 60);
    ASSERT_GE(store, 0);
    ASSERT_GE(woodcutter, 0);
    ASSERT_GE(dwelling, 0);
    const CMapPos storeAt = CHumanWorld::HouseAt(store).position, storeDoor = CHumanWorld::Door(store);

    const int fetcher = CHumanWorld::Human(kGatherer, CMapPos(40, 70));
    const int bringer = CHumanWorld::Human(kGatherer, CMapPos(44, 70));
    const int inside = CHumanWorld::Human(kGatherer, CHumanWorld::Door(woodcutter));
    const int posted = CHumanWorld::Human(kGatherer, CMapPos(60, 70));
    const int woman = CHumanWorld::Human(JOB_Woman, CMapPos(30, 50));
    ASSERT_TRUE(CHumanWorld::StartWork(fetcher, woodcutter));
    ASSERT_TRUE(CHumanWorld::StartWork(inside, woodcutter));
    ASSERT_TRUE(CHumanWorld::MoveIn(woman, dwelling));
    CHumanCreature& f = CHumanWorld::H(fetcher);
    // The good is set before the walk starts, and the walk is expected to book it: the
    // woodcutter's house must show one incoming wood after the load.
    f.goodInUse = kWood;
    ASSERT_TRUE(WalkToFetch(f, storeAt, storeDoor, false));
    CHumanCreature& b = CHumanWorld::H(bringer);
    // The carried wood is what the store must count as its one incoming unit after the load.
    b.carriedGood = kWood;
    ASSERT_TRUE(WalkToBring(b, storeAt, storeDoor));
    // The human stands at the door of its work house, and starting this action takes it inside,
    // which the next check confirms before anything is saved.
    ASSERT_TRUE(StartAtomicAction(CHumanWorld::H(inside), 24, -1));
    ASSERT_EQ(CHumanWorld::H(inside).insideHouse, 1);
    ASSERT_NE(FindStationMarker(CHumanWorld::H(posted)), -1);
    CreatureTest::CTickDriver driver;
    // Six ticks get the walks going without finishing the fetcher's, so the save catches a walk
    // request that is still active.
    for (int tick = 0; tick < 6; ++tick)
        driver.Tick();
    ASSERT_TRUE(f.GetMoveable()->GetWalkRequest()->IsActive());

    ASSERT_TRUE(WriteSaveFile(dir.Native("humans.sav").c_str(), "humans", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("humans.sav"));
    ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
    ASSERT_TRUE(ReadSaveFile(dir.Native("humans.sav").c_str()));
    // Title and number are the same as in the first save, so a difference between the files has to
    // come from the state of the game.
    ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), "humans", 1));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
    EXPECT_EQ(CHumanWorld::H(fetcher).houseAction, PA_FetchWork);
    EXPECT_EQ(CHumanWorld::H(bringer).houseAction, PA_Flush);
    EXPECT_EQ(CHumanWorld::H(inside).insideHouse, 1);
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 1);
    EXPECT_EQ(CHumanWorld::Incoming(woodcutter, kWood), 1);
    EXPECT_EQ(CHumanWorld::H(woman).home.index, dwelling);
}

// The links are written straight into the record, and the load alone decides which survive. Values
// on both sides of a limit show where it lies: a house link of 399 stays and 400 goes, a parent of
// 999 stays and 1000 goes.
TEST(HumanSaveGame, StoredLinksOutsideTheirPoolsAreNoneAfterALoad)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CHumanWorld world;
    const int index = CHumanWorld::Human(kGatherer, CMapPos(40, 40));
    const int kept = CHumanWorld::Human(kGatherer, CMapPos(44, 40));
    ASSERT_GE(index, 0);
    CHumanCreature& h = CHumanWorld::H(index);
    // One past each pool, far beyond and below -1; links inside the pools stay as stored.
    h.home = {400, 9};
    h.workHouse = {-2, 9};
    // No house is built in this test, yet the link has to survive with its serial: the load checks
    // the range of the index, not whether a house stands there.
    h.targetHouse = {399, 9};
    h.vehicle = {200, 9};
    h.tradeRoute = 1000;
    h.father = 1000;
    h.mother = 999;
    h.bondPartner = INT32_MIN;
    h.spouse = -1;
    h.child = 70000;
    // This action and the order kind below must both come back as none. The second human's
    // PA_Flush must stay, so a load that simply cleared every action would fail.
    h.houseAction = 7;
    h.currentOrder.kind = 9;
    CHumanWorld::H(kept).houseAction = PA_Flush;
    ASSERT_TRUE(WriteSaveFile(dir.Native("links.sav").c_str(), "links", 1));
    ASSERT_TRUE(ReadSaveFile(dir.Native("links.sav").c_str()));
    const CHumanCreature& loaded = CHumanWorld::H(index);
    EXPECT_EQ(loaded.home.index, -1);
    // A dropped link loses its serial as well as its index, so the stored 9 must not remain.
    EXPECT_EQ(loaded.home.serial, 0u);
    EXPECT_EQ(loaded.workHouse.index, -1);
    EXPECT_EQ(loaded.targetHouse.index, 399);
    EXPECT_EQ(loaded.targetHouse.serial, 9u);
    EXPECT_EQ(loaded.vehicle.index, -1);
    EXPECT_EQ(loaded.tradeRoute, -1);
    EXPECT_EQ(loaded.father, -1);
    EXPECT_EQ(loaded.mother, 999);
    EXPECT_EQ(loaded.bondPartner, -1);
    EXPECT_EQ(loaded.child, -1);
    EXPECT_EQ(loaded.houseAction, PA_None);
    EXPECT_EQ(loaded.currentOrder.kind, OK_None);
    EXPECT_EQ(CHumanWorld::H(kept).houseAction, PA_Flush);
}

// A post a damaged file puts off the map comes back on its nearest node; posts on the map, at
// its corners too, stay as stored.
TEST(HumanSaveGame, APostOffTheMapIsMovedOntoItsNearestNodeByALoad)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CHumanWorld world;
    // Nodes count from 0, so the last one on each axis is one less than the grid size.
    const int16_t right = int16_t(NJ7Logic::g_MapGridSizes.nodeWidth - 1);
    const int16_t bottom = int16_t(NJ7Logic::g_MapGridSizes.nodeHeight - 1);
    struct SCase
    {
        CMapPos stored, loaded;
    };
    // Each coordinate is brought into range on its own: (-1, 10) becomes (0, 10) and keeps its
    // row, while (-32768, 32767) is moved on both axes and ends in the bottom left corner.
    const SCase cases[] = {
        {CMapPos(0, 0), CMapPos(0, 0)},
        {CMapPos(right, bottom), CMapPos(right, bottom)},
        {CMapPos(-1, 10), CMapPos(0, 10)},
        {CMapPos(10, -1), CMapPos(10, 0)},
        {CMapPos(int16_t(right + 1), 10), CMapPos(right, 10)},
        {CMapPos(10, int16_t(bottom + 1)), CMapPos(10, bottom)},
        {CMapPos(-32768, 32767), CMapPos(0, bottom)},
    };
    std::vector<int> humans;
    // Each case has its own human, placed at x = 30, 32 and so on up to 42, so one save and one
    // load cover all seven.
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        humans.push_back(CHumanWorld::Human(kGatherer, CMapPos(int16_t(30 + 2 * c), 40)));
        ASSERT_GE(humans.back(), 0);
        CHumanWorld::H(humans.back()).targetCell = cases[c].stored;
    }
    ASSERT_TRUE(WriteSaveFile(dir.Native("posts.sav").c_str(), "posts", 1));
    ASSERT_TRUE(ReadSaveFile(dir.Native("posts.sav").c_str()));
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_EQ(CHumanWorld::H(humans[c]).targetCell, cases[c].loaded) << c;
}

// Items raise need levels past their maximum of 10000, and a load keeps every such level: the
// world saves, loads and saves byte for byte. Only a level no play reaches is brought down, to
// where the items' additions cannot overflow it.
TEST(HumanSaveGame, NeedLevelsAboveTheirMaximumTravelThroughASaveGameAsTheyStand)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CHumanWorld world;
    // This is 1073741824, about half of INT32_MAX, so another 1073741823 can be added to a level
    // at the bound before it overflows.
    constexpr int32_t kBound = 1 << 30;
    struct SCase
    {
        int32_t stored, loaded;
    };
    // The order matters: the first four values are the ones used for the byte comparison, so they
    // must be levels that a load leaves alone. A value above kBound there would be lowered by the
    // load and make the second file differ. The -5 shows that negative levels are not raised to 0.
    const SCase cases[] = {{-5, -5},         {10000, 10000},       {10001, 10001},     {20000, 20000},
                           {kBound, kBound}, {kBound + 1, kBound}, {INT32_MAX, kBound}};
    const int human = CHumanWorld::Human(kGatherer, CMapPos(40, 40));
    ASSERT_GE(human, 0);
    CHumanCreature& h = CHumanWorld::H(human);
    // The first four levels of play travel byte for byte.
    for (int level = 0; level < 4; ++level)
        h.needs[level] = cases[level].stored;
    ASSERT_TRUE(WriteSaveFile(dir.Native("needs.sav").c_str(), "needs", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("needs.sav"));
    ASSERT_TRUE(ReadSaveFile(dir.Native("needs.sav").c_str()));
    ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), "needs", 1));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
    // The bound and both sides of it.
    for (size_t c = 0; c < std::size(cases); ++c)
    {
        // One human's first level takes the seven values in turn, so each needs its own save and
        // load. The human is looked up anew every round because the round before ended with a
        // load.
        CHumanWorld::H(human).needs[0] = cases[c].stored;
        ASSERT_TRUE(WriteSaveFile(dir.Native("bound.sav").c_str(), "bound", 1));
        ASSERT_TRUE(ReadSaveFile(dir.Native("bound.sav").c_str()));
        EXPECT_EQ(CHumanWorld::H(human).needs[0], cases[c].loaded) << c;
    }
}
