// The everyday outings: going home, opening a chest, building a guide at the post, exploring,
// boarding a vehicle that is gone, and a child's pastimes.
#include "LifeWorld.h"

#include "creatures/everyday/EverydaySupport.h"

#include "logic/houses/House.h"
#include "logic/humans/HouseLinks.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/vehicles/VehicleCreature.h"

#include <set>

using namespace LifeTest;

namespace
{
constexpr int kMan = HumanTest::kGatherer;

class OutingsTest : public ::testing::Test
{
protected:
    // Gives the human of the life world with its needs full, then clears its atomic action,
    // because the tests call the Start functions by hand and should find no action left over from
    // the making.
    CHumanCreature& Make(int job, const CMapPos& at)
    {
        CHumanCreature& human = CLifeWorld::Make(job, at);
        ClearAtomicAction(human);
        return human;
    }

    // Members are built from top to bottom and destroyed in reverse, so the clocks are fixed
    // before the world is built and stay fixed until it is gone.
    TestSupport::CTempDir m_dir;
    TestSupport::CFixedClocks m_clocks;
    CLifeWorld m_world;
};
} // namespace

TEST_F(OutingsTest, GoingHomeWalksToTheDoorAndTheDoorIsWhereLoveIsMade)
{
    const int home = CHumanWorld::House(DemoHouseGfx::kDwelling, 40, 40);
    CHumanCreature& man = Make(kMan, CMapPos(20, 60));
    man.activity = HA_GotoHome;
    StartGotoHome(man);
    EXPECT_EQ(man.activityStatus, TS_Failed) << "without a home";

    ASSERT_TRUE(CHumanWorld::MoveIn(man.index, home));
    man.activity = HA_GotoHome;
    // The failed start above left the human in TS_Failed, so activity and status are both set back
    // before the second try.
    man.activityStatus = TS_NeedToStart;
    StartGotoHome(man);
    EXPECT_EQ(man.activity, HA_Goto);
    EXPECT_EQ(man.GetOrderSecondCell(), CHumanWorld::Door(home));
    EXPECT_TRUE(HasCommandQueued(man, 6)) << "going home starts again on arrival";

    // The start is not called again by hand: Tick ends the walk and the state machine takes queued
    // command 6, which must lead to the door and into the new action within 400 ticks.
    ASSERT_TRUE(m_world.RunUntil(400, [&] { return man.atomicAction == AA_MakeLove; }));
    EXPECT_EQ(man.activity, HA_Interact);
    EXPECT_EQ(*man.GetPositionPtr(), CHumanWorld::Door(home));
    // Saved while the action still runs, so the byte comparison covers a human with an order and
    // an animation under way.
    CLifeWorld::ExpectSaveLoadSaveSame(m_dir);
}

TEST_F(OutingsTest, AChestIsOpenedWithTheChestsOwnAnimationAtTheReachedTarget)
{
    CHumanCreature& human = Make(kMan, CMapPos(40, 40));
    // The second cell of the order is the human's own cell, so the chest one column further counts
    // as reached and opening begins without a walk.
    human.SetOrderTarget(CMapPos(41, 40), CMapPos(40, 40));
    human.activity = HA_OpenChest;
    StartOpenChest(human);
    EXPECT_EQ(human.atomicAction, 91) << "91, not a pupil's exercise 90";
    EXPECT_EQ(human.activityStatus, TS_Running);

    // Far from the chest the human walks there to fetch for itself.
    ClearAtomicAction(human);
    // Both cells now lie 20 columns away, so the same start has to turn into a walk with a good
    // and a house action set for the arrival.
    human.SetOrderTarget(CMapPos(60, 40), CMapPos(60, 41));
    human.activityStatus = TS_NeedToStart;
    StartOpenChest(human);
    EXPECT_EQ(human.activity, HA_Goto);
    EXPECT_EQ(human.GetOrderKind(), OK_Landscape);
    EXPECT_EQ(human.goodInUse, 64);
    EXPECT_EQ(human.houseAction, PA_FetchSelf);

    // Without an order there is nothing to open.
    CHumanCreature& other = Make(kMan, CMapPos(20, 40));
    other.activity = HA_OpenChest;
    StartOpenChest(other);
    EXPECT_EQ(other.activityStatus, TS_Failed);
    EXPECT_EQ(other.failureReason, TF_Generic);
}

TEST_F(OutingsTest, AGuideIsBuiltAtThePostAfterTheWalkThere)
{
    CHumanCreature& human = Make(kMan, CMapPos(30, 40));
    human.targetCell = CMapPos(44, 40);
    human.activity = HA_BuildGuide;
    StartBuildGuide(human);
    EXPECT_EQ(human.activity, HA_Goto);
    EXPECT_TRUE(HasCommandQueued(human, 19));
    // The wait looks at the position alone, so some other action may be running when it ends. That
    // is why the action is cleared and the second start is made by hand.
    ASSERT_TRUE(m_world.RunUntil(300, [&] { return *human.GetPositionPtr() == human.targetCell; }));
    ClearAtomicAction(human);
    human.activity = HA_BuildGuide;
    human.activityStatus = TS_NeedToStart;
    StartBuildGuide(human);
    EXPECT_EQ(human.atomicAction, AA_BuildGuide);
    EXPECT_EQ(human.activityStatus, TS_Running);
}

TEST_F(OutingsTest, ExploringFindsNothingWhereEverythingIsExploredAndEndsBackAtThePost)
{
    CHumanCreature& human = Make(kMan, CMapPos(40, 40));
    // Setting bit 0 on every node is enough to leave this human of player 0 nothing to explore;
    // the other bits keep their values.
    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].explored |= 1;
    human.activity = HA_ExploreArea;
    StartExploreArea(human);
    EXPECT_EQ(human.activityStatus, TS_Failed);
    EXPECT_EQ(human.failureReason, TF_NothingToDo);

    for (int i = 0; i < g_LogicMapData.nodeCount; ++i)
        g_LogicMapData.nodes[i].explored = 0;
    human.activityStatus = TS_NeedToStart;
    StartExploreArea(human);
    EXPECT_EQ(human.activity, HA_Goto);
    EXPECT_TRUE(HasCommandQueued(human, 20));

    human.activity = HA_ExploreArea;
    human.targetCell = CMapPos(10, 10);
    // Command 20 lives in slot 18, its code less 2. Emptying the slot first makes the next check
    // prove that FinishExploreArea queued the command itself and that it is not left from the
    // start above.
    human.commands[18].code = 0;
    FinishExploreArea(human);
    EXPECT_TRUE(HasCommandQueued(human, 20)) << "away from the post it explores on";
    EXPECT_EQ(human.activity, HA_ExecuteJob);
    EXPECT_EQ(human.GetOrderKind(), OK_None);
}

TEST_F(OutingsTest, BoardingAVehicleThatIsGoneDropsTheLinkAndFails)
{
    const int index = CreateVehicle(0, 1, 2, CMapPos(40, 64), 0);
    ASSERT_GE(index, 0);
    CHumanCreature& human = Make(25, CMapPos(30, 40));
    // The index points at a living vehicle but the serial is one too high, as when the slot had
    // been given to another vehicle. The index alone must not be enough to board.
    human.vehicle = {index, FindVehicle(index)->serial + 1};
    human.activity = HA_EnterVehicle;
    StartEnterVehicle(human);
    EXPECT_EQ(human.activityStatus, TS_Failed);
    EXPECT_EQ(human.vehicle.index, -1);

    // The vehicle there: the human walks to its passenger node.
    human.vehicle = {index, FindVehicle(index)->serial};
    // The failure above wiped the link, so the right index and serial are written anew and the
    // status is reset before the same start is tried again.
    human.activityStatus = TS_NeedToStart;
    StartEnterVehicle(human);
    EXPECT_EQ(human.activity, HA_Goto);
    EXPECT_EQ(human.GetOrderKind(), OK_Vehicle);
    EXPECT_EQ(human.currentOrder.objectIndex, index);
}

TEST_F(OutingsTest, ChildrenPickTheirPastimesAndAdultsOnlyTalk)
{
    CHumanCreature& child = Make(JOB_Boy, CMapPos(40, 40));
    std::set<int> picked;
    for (int i = 0; i < 60; ++i)
    {
        // StartGoodie overwrites the activity with its pick, so each of the 60 rounds puts the
        // general one back. The comparison below fails both when one of the five is missing and
        // when another turns up.
        child.activity = HA_Goodie;
        child.activityStatus = TS_NeedToStart;
        StartGoodie(child);
        picked.insert(child.activity);
    }
    EXPECT_EQ(picked, (std::set<int>{25, 26, 27, 28, 29}));

    CHumanCreature& adult = Make(kMan, CMapPos(60, 40));
    // Whichever pastime an adult is given, the outcome is the same; the child 20 columns away does
    // not count as someone to talk to.
    for (int pastime = HA_Goodie; pastime <= HA_Goodie5; ++pastime)
    {
        ClearAtomicAction(adult);
        adult.activity = pastime;
        adult.activityStatus = TS_NeedToStart;
        StartGoodie(adult);
        EXPECT_EQ(adult.activity, HA_Goodie1) << "nobody to talk to: the adult idles";
        EXPECT_EQ(adult.atomicAction, AA_IdleMedium);
    }
    // A listener at hand: the adult talks to it.
    CHumanCreature& listener = Make(kMan, CMapPos(61, 40));
    ClearAtomicAction(adult);
    adult.activity = HA_Goodie;
    adult.activityStatus = TS_NeedToStart;
    StartGoodie(adult);
    EXPECT_EQ(adult.activity, HA_Goodie1 + 3);
    EXPECT_EQ(adult.atomicAction, AA_Talk);
    EXPECT_EQ(adult.GetOrderKind(), kOrderHuman);
    EXPECT_EQ(adult.currentOrder.objectIndex, listener.index);
    EXPECT_EQ(listener.participants, 0) << "released again";
}
