// The ties of humans to houses: removing a house releases its members and gives back what they
// booked, a human made on a finished door stands inside, and workers show their post.
#include "HumanWorld.h"

#include "../../logic/ChunkFiles.h"

#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"
#include "creatures/jobs/JobSteps.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/MoveableItem.h"
#include "logic/vehicles/VehicleCreature.h"

#include <vector>

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
class HumanLinksTest : public ::testing::Test
{
protected:
    CHumanWorld m_world;
};

// Counts over the whole pool, where FindStationMarker stops at its first hit, so a marker left
// behind beside a new one shows. A slot has to be in use before its record is read.
int CountMarkersOf(int human)
{
    const CMoveableItemList& items = *CMoveableItemList::GetInstance();
    int count = 0;
    for (int i = 0; i < items.GetCapacity(); ++i)
        if (items.IsInUse(i) && items.GetRecord(i)->kindValue == 1 && items.GetRecord(i)->carrier == human)
            ++count;
    return count;
}
} // namespace

TEST_F(HumanLinksTest, RemovingAHouseLeavesNoneOfItsMembersLinks)
{
    const int dwelling = CHumanWorld::House(DemoHouseGfx::kDwelling, 20, 20);
    const int woodcutter = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 20);
    ASSERT_GE(dwelling, 0);
    ASSERT_GE(woodcutter, 0);
    const int woman = CHumanWorld::Human(JOB_Woman, CMapPos(30, 40));
    const int worker = CHumanWorld::Human(kGatherer, CMapPos(34, 40));
    ASSERT_TRUE(CHumanWorld::MoveIn(woman, dwelling));
    ASSERT_TRUE(CHumanWorld::StartWork(worker, woodcutter));
    // The worker now has two ties, to the woodcutter by its work and to the dwelling by its home,
    // so each removal can be seen to cut only its own.
    ASSERT_TRUE(CHumanWorld::MoveIn(worker, dwelling));

    RemoveHouseAt(CHumanWorld::HouseAt(woodcutter).position);
    // An empty link is index -1 together with serial 0; both have to be reset.
    EXPECT_EQ(CHumanWorld::H(worker).workHouse.index, -1);
    EXPECT_EQ(CHumanWorld::H(worker).workHouse.serial, 0u);
    EXPECT_EQ(CHumanWorld::H(worker).home.index, dwelling);

    RemoveHouseAt(CHumanWorld::HouseAt(dwelling).position);
    for (int human : {woman, worker})
    {
        EXPECT_EQ(CHumanWorld::H(human).home.index, -1) << human;
        EXPECT_EQ(CHumanWorld::H(human).home.serial, 0u) << human;
    }
}

TEST_F(HumanLinksTest, AHumanMadeOnAFinishedDoorStandsInsideAndOnASiteOutside)
{
    const int finished = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    // The last argument leaves the house unfinished. Its door has a position already, but nobody
    // can stand inside.
    const int site = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 20, false);
    ASSERT_GE(finished, 0);
    ASSERT_GE(site, 0);
    const int inside = CHumanWorld::Human(kGatherer, CHumanWorld::Door(finished));
    const int outside = CHumanWorld::Human(kGatherer, CHumanWorld::Door(site));
    const int beside = CHumanWorld::Human(kGatherer, CMapPos(30, 50));
    EXPECT_EQ(CHumanWorld::H(inside).insideHouse, 1);
    EXPECT_EQ(CHumanWorld::H(outside).insideHouse, 0);
    EXPECT_EQ(CHumanWorld::H(beside).insideHouse, 0);
    // A walk from the door leaves the house.
    CHumanCreature& walker = CHumanWorld::H(inside);
    ASSERT_TRUE(WalkTo(walker, CMapPos(30, 52), CMapPos(30, 52)));
    EXPECT_EQ(walker.insideHouse, 0);
    EXPECT_EQ(walker.activity, HA_Goto);
    EXPECT_EQ(walker.activityStatus, TS_Running);
}

TEST_F(HumanLinksTest, StationMarkersStandOnThePostOfWorkersAwayFromTheirDoor)
{
    const int woodcutter = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 20, 20);
    const int gatherer = CHumanWorld::Human(kGatherer, CMapPos(30, 40));
    const int builder = CHumanWorld::Human(JOB_Builder, CMapPos(34, 40));
    const int woman = CHumanWorld::Human(JOB_Woman, CMapPos(38, 40));
    // A worker without a work house shows its post; a builder without road or wall work and a
    // woman show none.
    EXPECT_EQ(CountMarkersOf(gatherer), 1);
    const int item = FindStationMarker(CHumanWorld::H(gatherer));
    ASSERT_NE(item, -1);
    // The marker has no position of its own: the item names a moveable, and the moveable stands on
    // the map.
    EXPECT_EQ(GetMapMoveableByIndex(CMoveableItemList::GetInstance()->GetRecord(item)->moveable)->position,
              CMapPos(30, 40));
    EXPECT_EQ(CountMarkersOf(builder), 0);
    EXPECT_EQ(CountMarkersOf(woman), 0);

    // Posted at its work house's door the marker goes; posted away from it, it comes back there.
    CHumanCreature& worker = CHumanWorld::H(gatherer);
    ASSERT_TRUE(CHumanWorld::StartWork(gatherer, woodcutter));
    // Aiming sets targetCell to the door and brings the marker up to date by itself.
    AimAtHouseDoor(worker, woodcutter, false);
    EXPECT_EQ(worker.targetCell, CHumanWorld::Door(woodcutter));
    EXPECT_EQ(CountMarkersOf(gatherer), 0);
    // Written directly, so the marker knows nothing of the new post until UpdateStationMarker
    // runs.
    worker.targetCell = CMapPos(26, 44);
    UpdateStationMarker(worker);
    ASSERT_EQ(CountMarkersOf(gatherer), 1);
    EXPECT_EQ(GetMapMoveableByIndex(CMoveableItemList::GetInstance()->GetRecord(FindStationMarker(worker))->moveable)
                  ->position,
              CMapPos(26, 44));

    // The marker goes with its human.
    CHumanList::GetInstance()->DeleteHuman(gatherer);
    // The index serves only as a number to compare carriers with; the human behind it is gone.
    EXPECT_EQ(CountMarkersOf(gatherer), 0);
}

TEST_F(HumanLinksTest, RemovingAHouseEndsTheActivitiesOfItsMembersAndGivesBackTheirBookings)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int woodcutter = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 40);
    ASSERT_GE(store, 0);
    ASSERT_GE(woodcutter, 0);
    // With 3 already announced at the store, a booking wrongly added there and one wrongly given
    // back would both show.
    ASSERT_TRUE(CHumanWorld::HouseAt(store).AddIncoming(kWood, 3, false));
    const int walking = CHumanWorld::Human(kGatherer, CMapPos(30, 60));
    // Made on the door of a finished house, so the worker starts inside it. The removal later has
    // to put it out.
    const int working = CHumanWorld::Human(kGatherer, CHumanWorld::Door(woodcutter));
    const int idle = CHumanWorld::Human(JOB_Woman, CMapPos(50, 60));
    const int dwelling = CHumanWorld::House(DemoHouseGfx::kDwelling, 60, 20);
    ASSERT_TRUE(CHumanWorld::MoveIn(idle, dwelling));
    for (int human : {walking, working})
    {
        ASSERT_TRUE(CHumanWorld::StartWork(human, woodcutter)) << human;
        CHumanWorld::H(human).currentGood = kWood;
    }

    // The walker fetches wood from the store for its work house.
    CHumanCreature& walker = CHumanWorld::H(walking);
    // The good is named before the walk starts, since the walk books the good in goodInUse.
    walker.goodInUse = kWood;
    // The last argument is false: the fetch is for a house and not for the human itself. With a
    // work house linked it becomes PA_FetchWork.
    ASSERT_TRUE(WalkToFetch(walker, CHumanWorld::HouseAt(store).position, CHumanWorld::Door(store), false));
    EXPECT_EQ(walker.houseAction, PA_FetchWork);
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 3) << "a fetch books nothing at its source";
    EXPECT_EQ(CHumanWorld::Incoming(woodcutter, kWood), 1);

    // The worker plays an animation inside its house.
    CHumanCreature& worker = CHumanWorld::H(working);
    ASSERT_EQ(worker.insideHouse, 1);
    ASSERT_TRUE(StartAtomicAction(worker, 24, -1));
    // Activity and status are set by hand, as if a job were under way, so that the reset to Idle
    // has something to end.
    worker.activity = HA_ExecuteJob;
    worker.activityStatus = TS_Running;
    worker.needs[NL_Food] = 0; // urgent, yet not looked at in the step of the removal

    RemoveHouseAt(CHumanWorld::HouseAt(woodcutter).position);
    RemoveHouseAt(CHumanWorld::HouseAt(dwelling).position);
    // The fetch was booked at the woodcutter only, so its end must leave the 3 of the store alone.
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 3);
    EXPECT_EQ(walker.houseAction, PA_None);
    EXPECT_EQ(walker.goodInUse, 0);
    EXPECT_EQ(walker.atomicAction, AA_Walk) << "a walk goes on";
    EXPECT_EQ(worker.insideHouse, 0);
    // The harvest stopped; the step from Idle may have started an idle animation of its own.
    EXPECT_NE(worker.atomicAction, 24);
    // The worker was reset to Idle and ran one step from there: the idle start ran, and the
    // step's end cleared its per-step flags.
    EXPECT_NE(worker.activity, HA_ExecuteJob);
    EXPECT_NE(worker.activity, HA_FulfillNeeds);
    EXPECT_NE(worker.activityStatus, TS_NeedToStart);
    EXPECT_EQ(worker.commandTakenThisTick, 0);
    EXPECT_EQ(worker.needsCheckedThisTick, 0);
    EXPECT_EQ(worker.failureReason, TF_NothingToDo);
    EXPECT_EQ(GetMapMoveableByIndex(worker.moveable)->facing, 2);
    EXPECT_EQ(CHumanWorld::H(idle).activity, HA_Idle);
    for (int human : {walking, working, idle})
    {
        const CHumanCreature& h = CHumanWorld::H(human);
        EXPECT_EQ(h.workHouse.index, -1) << human;
        EXPECT_EQ(h.home.index, -1) << human;
        // The order of a member must not name the removed house any more, or a later cancel would
        // go to a house that is gone.
        EXPECT_NE(h.GetOrderHouse(), woodcutter) << human;
    }
}

// A worker fetching a good for its work house booked it there through its link: when the link
// goes, by leaving the work or by the demolition of the house, the booking goes with it, whether
// the good is the one it works on or another (an input).
TEST_F(HumanLinksTest, LosingTheWorkHouseGivesBackWhatAFetchForItBookedThere)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const CMapPos storeAt = CHumanWorld::HouseAt(store).position, storeDoor = CHumanWorld::Door(store);
    // Two ways of losing the work house, each with the fetched good as the one worked on and as
    // another. The good in use is wood in every case; only currentGood changes.
    const struct
    {
        const char* name;
        int currentGood;
        bool demolish;
    } cases[] = {{"leaving, the good worked on", kWood, false},
                 {"leaving, another good", 0, false},
                 {"demolished, the good worked on", kWood, true},
                 {"demolished, another good", 0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case builds its own house and worker on the same cells, so both are taken away
        // again at the end of the pass.
        const int work = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 40);
        ASSERT_GE(work, 0);
        const int index = CHumanWorld::Human(kGatherer, CMapPos(30, 60));
        ASSERT_TRUE(CHumanWorld::StartWork(index, work));
        CHumanCreature& h = CHumanWorld::H(index);
        h.currentGood = c.currentGood;
        h.goodInUse = kWood;
        ASSERT_TRUE(WalkToFetch(h, storeAt, storeDoor, false));
        ASSERT_EQ(h.houseAction, PA_FetchWork);
        ASSERT_EQ(CHumanWorld::Incoming(work, kWood), 1);
        // Demolish ends the work link but leaves the house readable, so the incoming amount can
        // still be checked below. RemoveHouseAt takes it away later.
        if (c.demolish)
            CHumanWorld::HouseAt(work).Demolish();
        else
            ASSERT_TRUE(CHumanWorld::HouseAt(work).RemoveMember(index, HR_Worker));
        EXPECT_EQ(h.workHouse.index, -1);
        // Nothing here cancels the walk directly: the loss of the link alone has to end the
        // pending action and give the 1 back.
        EXPECT_EQ(h.houseAction, PA_None);
        EXPECT_EQ(CHumanWorld::Incoming(work, kWood), 0);
        CHumanList::GetInstance()->DeleteHuman(index);
        RemoveHouseAt(CHumanWorld::HouseAt(work).position);
    }
}

TEST_F(HumanLinksTest, CancellingEachPendingActionUndoesWhatItsWalkBooked)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int woodcutter = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 40);
    // The store starts at 2 and the woodcutter at 0, so the two amounts cannot be mistaken for
    // each other.
    ASSERT_TRUE(CHumanWorld::HouseAt(store).AddIncoming(kWood, 2, false));
    const int human = CHumanWorld::Human(kGatherer, CMapPos(30, 60));
    ASSERT_TRUE(CHumanWorld::StartWork(human, woodcutter));
    CHumanCreature& h = CHumanWorld::H(human);
    const CMapPos storeAt = CHumanWorld::HouseAt(store).position, storeDoor = CHumanWorld::Door(store);
    const CMapPos woodAt = CHumanWorld::HouseAt(woodcutter).position, woodDoor = CHumanWorld::Door(woodcutter);
    struct SCase
    {
        const char* name;
        int action;
        // How much each house has to announce above its start value while the walk is open.
        int storeBooked, woodBooked;
    };
    // Each pass starts the walk, checks the action and both amounts, cancels, and checks that both
    // are back at 2 and 0. It then clears the carried good and the atomic action, so the next case
    // starts from a human without a load or a walk.
    auto run = [&](const SCase& c, auto&& walk)
    {
        SCOPED_TRACE(c.name);
        h.goodInUse = kWood;
        ASSERT_TRUE(walk());
        EXPECT_EQ(h.houseAction, c.action);
        EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 2 + c.storeBooked);
        EXPECT_EQ(CHumanWorld::Incoming(woodcutter, kWood), c.woodBooked);
        CancelPendingAction(h);
        EXPECT_EQ(h.houseAction, PA_None);
        EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 2);
        EXPECT_EQ(CHumanWorld::Incoming(woodcutter, kWood), 0);
        h.carriedGood = 0;
        ClearAtomicAction(h);
    };
    // A fetch for the human itself books at neither house.
    run({"fetch for itself", PA_FetchSelf, 0, 0}, [&] { return WalkToFetch(h, storeAt, storeDoor, true); });
    run({"fetch for its work house", PA_FetchWork, 0, 1}, [&] { return WalkToFetch(h, storeAt, storeDoor, false); });
    // Set again before each bring, because the end of every pass clears it.
    h.carriedGood = kWood;
    run({"bring to its work house", PA_Bring, 0, 1}, [&] { return WalkToBring(h, woodAt, woodDoor); });
    h.carriedGood = kWood;
    // The same call as the bring before it: the target decides. The human's own work house makes
    // it PA_Bring, another house PA_Flush, and the store goes from 2 to 3.
    run({"flush into the store", PA_Flush, 1, 0}, [&] { return WalkToBring(h, storeAt, storeDoor); });
    // A position order books nothing back.
    h.goodInUse = kWood;
    // A pending action put together by hand, with nothing booked for it. The woodcutter stands at
    // 0, so a cancel that gave something back would take it off an amount that holds nothing.
    h.houseAction = PA_FetchWork;
    h.currentOrder.kind = OK_Position;
    CancelPendingAction(h);
    EXPECT_EQ(CHumanWorld::Incoming(woodcutter, kWood), 0);
    EXPECT_EQ(h.houseAction, PA_None);
}

// Taking a good out of the work house to carry it off books nothing there: giving the walk up
// leaves the house's incoming amount as the walks of others made it.
TEST_F(HumanLinksTest, GivingUpATakeOutOfTheWorkHouseLeavesItsIncomingAmountAsItWas)
{
    const int work = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 40, 40);
    const CMapPos workAt = CHumanWorld::HouseAt(work).position, workDoor = CHumanWorld::Door(work);
    // The amount has to stay as it was whether nobody, one or several others have booked at the
    // house.
    for (const int others : {0, 1, 3})
    {
        SCOPED_TRACE(others);
        const int worker = CHumanWorld::Human(kGatherer, CMapPos(30, 60));
        ASSERT_TRUE(CHumanWorld::StartWork(worker, work));
        ASSERT_TRUE(CHumanWorld::HouseAt(work).AddStock(kWood, 2, false));
        std::vector<int> bringers;
        for (int i = 0; i < others; ++i)
        {
            bringers.push_back(CHumanWorld::Human(kGatherer, CMapPos(34 + 2 * i, 60)));
            CHumanCreature& bringer = CHumanWorld::H(bringers.back());
            bringer.carriedGood = kWood;
            // Each bringer books 1 at the house, so it announces as many as there are bringers.
            ASSERT_TRUE(WalkToBring(bringer, workAt, workDoor));
        }
        CHumanCreature& h = CHumanWorld::H(worker);
        // A flush with its order at the work house looks just like a bring that booked there, and
        // for that a cancel gives 1 back. Here nothing was booked: with three bringers the amount
        // must stay 3 and not fall to 2.
        h.houseAction = PA_Flush;
        h.goodInUse = kWood;
        TakeOutOfWorkHouse(h);
        ASSERT_EQ(h.GetOrderHouse(), work);
        EXPECT_EQ(CHumanWorld::Incoming(work, kWood), others);
        CancelPendingAction(h);
        EXPECT_EQ(h.houseAction, PA_None);
        EXPECT_EQ(CHumanWorld::Incoming(work, kWood), others);
        // The bringers' own bookings have to be still there to be given back, which takes the
        // amount to exactly 0.
        for (const int bringer : bringers)
            CancelPendingAction(CHumanWorld::H(bringer));
        EXPECT_EQ(CHumanWorld::Incoming(work, kWood), 0);
        // The next pass uses the same cells and the same work house, so all humans of this one go.
        for (const int human : bringers)
            CHumanList::GetInstance()->DeleteHuman(human);
        CHumanList::GetInstance()->DeleteHuman(worker);
    }
}

TEST_F(HumanLinksTest, AFetchLeavesItsSourceAsItWasEvenAfterABringToItIsCancelled)
{
    const int store = CHumanWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const CMapPos storeAt = CHumanWorld::HouseAt(store).position, storeDoor = CHumanWorld::Door(store);
    CHumanCreature& fetcher = CHumanWorld::H(CHumanWorld::Human(kGatherer, CMapPos(30, 60)));
    CHumanCreature& bringer = CHumanWorld::H(CHumanWorld::Human(kGatherer, CMapPos(34, 60)));
    fetcher.goodInUse = kWood;
    // A fetch for the human itself, so the store announces nothing, neither now nor after the
    // cancel at the end.
    ASSERT_TRUE(WalkToFetch(fetcher, storeAt, storeDoor, true));
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 0);
    bringer.carriedGood = kWood;
    ASSERT_TRUE(WalkToBring(bringer, storeAt, storeDoor));
    EXPECT_EQ(bringer.houseAction, PA_Flush);
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 1);
    CancelPendingAction(bringer);
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 0);
    // Cancelled last, when the bringer's 1 is already gone: a fetch that gave something back at
    // its source would show here.
    CancelPendingAction(fetcher);
    EXPECT_EQ(CHumanWorld::Incoming(store, kWood), 0);
}

TEST_F(HumanLinksTest, LeavingAVehicleStandsOnTheCellAndClearingTheLinkFreesTheSeat)
{
    const int v = CreateVehicle(0, 1, 1, CMapPos(40, 40), 0);
    ASSERT_GE(v, 0);
    CVehicleCreature& cart = *FindVehicle(v);
    const int rider = CHumanWorld::Human(kGatherer, CMapPos(30, 60));
    CHumanCreature& h = CHumanWorld::H(rider);
    // Taking the seat is what marks the human as riding.
    ASSERT_TRUE(cart.TakeSeat(cart.GetDriverSeat(), rider));
    ASSERT_EQ(h.inVehicle, 1);
    CMapMoveable& entry = *h.GetMoveable();
    // Takes the rider off the map by hand, so that IsPlaced below can only come from leaving the
    // vehicle.
    entry.RemoveFromNode();

    LeaveVehicleAt(h, CMapPos(36, 44));
    EXPECT_EQ(h.inVehicle, 0);
    EXPECT_EQ(h.activityStatus, TS_Done);
    EXPECT_TRUE(entry.IsPlaced());
    EXPECT_EQ(entry.position, CMapPos(36, 44));
    // The cell becomes the post as well, not only the position, and so a marker appears for the
    // human.
    EXPECT_EQ(h.targetCell, CMapPos(36, 44));
    EXPECT_NE(FindStationMarker(h), -1) << "the marker follows the post";

    // Set by hand to show that clearing the vehicle link also ends a pending action.
    h.houseAction = PA_Bring;
    ClearVehicle(h);
    EXPECT_EQ(h.vehicle.index, -1);
    EXPECT_EQ(h.houseAction, PA_None);
    EXPECT_EQ(cart.FindSeatOf(rider), -1);

    // A stale link only goes.
    h.vehicle = {v, cart.serial + 1};
    ClearVehicle(h);
    EXPECT_EQ(h.vehicle.index, -1);
}

TEST_F(HumanLinksTest, AHouseInDefenceModeIsDefendedByWhoStandsOnItOrIsOrderedThere)
{
    const int tower = CHumanWorld::House(DemoHouseGfx::kWatchtower, 20, 20);
    ASSERT_GE(tower, 0);
    CHumanCreature& inside = CHumanWorld::H(CHumanWorld::Human(31, CHumanWorld::Door(tower)));
    CHumanCreature& ordered = CHumanWorld::H(CHumanWorld::Human(31, CMapPos(40, 60)));
    // This one only has its order at the tower and stands elsewhere. It counts as a defender all
    // the same, until the order is cleared.
    ordered.SetOrderTarget(CHumanWorld::HouseAt(tower).position, CHumanWorld::Door(tower));
    // Standing on the house is not enough while defence mode is off.
    EXPECT_EQ(GetDefendedHouseHere(inside), -1);
    CHumanWorld::HouseAt(tower).defenceMode = 1;
    EXPECT_EQ(GetDefendedHouseHere(inside), tower);
    EXPECT_EQ(GetDefendedHouseHere(ordered), tower);
    ordered.ClearOrder();
    EXPECT_EQ(GetDefendedHouseHere(ordered), -1);
}

TEST_F(HumanLinksTest, AHumansMarkerIsItsFirstInPoolOrderAmongItemsOfEveryKind)
{
    const int gatherer = CHumanWorld::Human(kGatherer, CMapPos(30, 40));
    const int other = CHumanWorld::Human(kGatherer, CMapPos(34, 40));
    const CHumanCreature& human = CHumanWorld::H(gatherer);
    CMoveableItemList& items = *CMoveableItemList::GetInstance();
    // Items of another kind and markers of another human before, between and after two markers
    // of the human, with freed slots among them.
    const int own = FindStationMarker(human);
    ASSERT_NE(own, -1);
    // The marker that came with the human would be found before the others, so it goes first.
    items.DeleteItem(own);
    std::vector<int> made;
    for (int i = 0; i < 12; ++i)
    {
        // Items 5 and 9 are the human's markers. Items 0, 3 and 6 are of kind 2 but carried by the
        // same human, so a search by carrier alone would stop at 0. The remaining ones are markers
        // of the other human.
        const bool ownMarker = i == 5 || i == 9;
        const int kind = ownMarker || i % 3 != 0 ? 1 : 2;
        const int carrier = ownMarker || kind == 2 ? gatherer : other;
        made.push_back(items.CreateItem(kind, CMapPos(20 + i, 30), carrier));
        ASSERT_NE(made.back(), -1);
    }
    // Frees one slot before the first marker and one between the two, an item of each kind.
    items.DeleteItem(made[3]);
    items.DeleteItem(made[7]);
    // Slot by slot, as the pool gives them out: the first in-use marker of the human is found.
    auto plain = [&]
    {
        for (int i = 0; i < items.GetCapacity(); ++i)
            if (items.IsInUse(i) && items.GetRecord(i)->kindValue == 1 && items.GetRecord(i)->carrier == gatherer)
                return i;
        return -1;
    };
    EXPECT_EQ(FindStationMarker(human), made[5]);
    EXPECT_EQ(FindStationMarker(human), plain());
    // With the first marker gone the search has to go on to the second, past the freed slots and
    // the other's markers.
    items.DeleteItem(made[5]);
    EXPECT_EQ(FindStationMarker(human), made[9]);
    EXPECT_EQ(FindStationMarker(human), plain());
    items.DeleteItem(made[9]);
    // Items 0 and 6 still name the human as carrier, but they are no markers and must not be
    // returned.
    EXPECT_EQ(FindStationMarker(human), -1);
    EXPECT_EQ(plain(), -1);
    // The scan takes the carriers four at a time: the marker at each place of a group and among
    // the items left after the last group, with one to nine items beside the other's marker.
    for (int index : made)
        if (items.IsInUse(index))
            items.DeleteItem(index);
    // The number of items runs from 1 to 9 and the place over each item, with -1 for no marker of
    // the human at all. That makes 54 rounds, among them counts below, at and above one and two
    // groups of four.
    for (int count = 1; count <= 9; ++count)
        for (int place = -1; place < count; ++place)
        {
            SCOPED_TRACE(::testing::Message() << count << " items, the marker at " << place);
            std::vector<int> range;
            for (int i = 0; i < count; ++i)
                range.push_back(items.CreateItem(1, CMapPos(20 + i, 32), i == place ? gatherer : other));
            // With place -1 all items belong to the other human and the search must return -1, not
            // a slot past the end of a group.
            EXPECT_EQ(FindStationMarker(human), place < 0 ? -1 : range[size_t(place)]);
            EXPECT_EQ(FindStationMarker(human), plain());
            // Every round empties the range again, so no marker of an earlier round can be found
            // in the next.
            for (int index : range)
                items.DeleteItem(index);
        }
}

TEST_F(HumanLinksTest, AMarkerReadBackWithTheItemsIsFoundAgain)
{
    const int gatherer = CHumanWorld::Human(kGatherer, CMapPos(30, 40));
    const int other = CHumanWorld::Human(kGatherer, CMapPos(34, 40));
    const int marker = FindStationMarker(CHumanWorld::H(gatherer));
    ASSERT_NE(marker, -1);
    // The other's marker is deleted before saving, so the stored items hold none for it. That lets
    // the last check tell a search by carrier from one that takes any marker.
    CMoveableItemList::GetInstance()->DeleteItem(FindStationMarker(CHumanWorld::H(other)));
    // Only the items are written and read back; the humans stay as they are. The marker therefore
    // has to be found through the carrier stored with it.
    const std::string stored =
        LogicTest::SaveChunks([](CChunkStream& s) { CMoveableItemList::GetInstance()->Save(s); });
    LogicTest::SChunkReader reader(stored);
    ASSERT_TRUE(reader.atChunk);
    ASSERT_NE(CMoveableItemList::Load(reader.stream), nullptr);
    // The same index as before saving: the items come back in their old slots.
    EXPECT_EQ(FindStationMarker(CHumanWorld::H(gatherer)), marker);
    EXPECT_EQ(FindStationMarker(CHumanWorld::H(other)), -1);
}
