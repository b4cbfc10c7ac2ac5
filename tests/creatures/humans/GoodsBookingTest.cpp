// The goods bookkeeping under random walks, cancels, resets, house removals and human removals:
// after every step the incoming amount each house announces is its own start value plus what
// the open pending actions aimed at it booked, so that nothing is ever booked twice or left
// behind.
#include "HumanWorld.h"

#include "../TickDriver.h"
#include "base/core/Random.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanLinks.h"
#include "creatures/humans/HumanVocabulary.h"

#include <map>
#include <vector>

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
// The index alone does not name a house for good once houses are removed, so FindHouse gets index
// and serial together and an entry whose house is gone is skipped.
struct SHouseEntry
{
    int index;
    uint32_t serial;
    int baseline;
};

// What the open pending action of a human books on a house: a fetch its work house or home,
// a bring or flush the house it goes to.
int BookedOn(const CHumanCreature& human, int house)
{
    const int ordered = human.GetOrderHouse();
    switch (human.houseAction)
    {
    // A fetch books at the house the good is meant for, so it is looked up through the human's
    // link and not through its order, which points at the source.
    case PA_FetchWork:
        return human.workHouse.index == house ? 1 : 0;
    case PA_FetchHome:
        return human.home.index == house ? 1 : 0;
    case PA_Bring:
    case PA_Flush:
        return ordered == house ? 1 : 0;
    default:
        return 0;
    }
}

// One seeded run: SetUp comes first, then Step and Holds in turn, and CancelAll before
// AllAtBaseline. It works on the shared creature and house lists, so a CHumanWorld has to exist
// around it.
class CBookingRun
{
public:
    explicit CBookingRun(uint32_t seed) : m_random(seed) {}

    void SetUp()
    {
        // The store has to be entry 0: StartWalk aims at it by that index and RemoveSomeHouse
        // leaves it out. It starts with 2 wood announced, so its baseline differs from that of an
        // empty house.
        AddHouse(DemoHouseGfx::kHeadquarters, 20, 20, 2);
        AddHouse(DemoHouseGfx::kWoodcutter, 50, 24, 0);
        AddHouse(DemoHouseGfx::kWoodcutter, 50, 56, 0);
        AddHouse(DemoHouseGfx::kDwelling, 20, 56, 0);
        for (int i = 0; i < 8; ++i)
            AddHuman(i);
    }

    // Gives 0 to n - 1, and n must be above 0. The run's own choices all go through m_random, so
    // the same seed draws the same series.
    int Draw(int n) { return int(m_random.Next() % uint32_t(n)); }

    void AddHouse(int gfx, int x, int y, int baseline)
    {
        const int index = CHumanWorld::House(gfx, x, y);
        ASSERT_GE(index, 0);
        CHouse& house = CHumanWorld::HouseAt(index);
        if (baseline > 0)
        {
            ASSERT_TRUE(house.AddIncoming(kWood, baseline, false));
        }
        // The baseline is read back from the house and not copied from the parameter.
        m_houses.push_back({index, uint32_t(house.serial), CHumanWorld::Incoming(index, kWood)});
    }

    void AddHuman(int i)
    {
        const int x = 24 + 6 * Draw(8), y = 30 + 4 * Draw(6);
        const bool woman = i % 4 == 3;
        const int human = CHumanWorld::Human(woman ? JOB_Woman : kGatherer, CMapPos(x, y));
        ASSERT_GE(human, 0);
        m_humans.push_back(human);
        // Workers of the two woodcutters, women of the dwelling, and free gatherers.
        const SHouseEntry& place = m_houses[size_t(1 + i % 3)];
        if (!FindHouse(place.index, place.serial))
            return;
        if (woman)
            CHumanWorld::MoveIn(human, place.index);
        else if (i % 4 != 2 && CHumanWorld::StartWork(human, place.index))
            CHumanWorld::H(human).currentGood = kWood;
    }

    void StartWalk(CHumanCreature& human)
    {
        const SHouseEntry& store = m_houses[0];
        // Drawn from all entries, the store included. With every house standing the store is the
        // target of 5 in 8 walks: half of them directly and a quarter of the other half.
        const SHouseEntry& other = m_houses[size_t(Draw(int(m_houses.size())))];
        if (!FindHouse(other.index, other.serial))
            return;
        const CHouse& target = Draw(2) ? CHumanWorld::HouseAt(store.index) : CHumanWorld::HouseAt(other.index);
        CMapPos door;
        target.CopyDoorPosition(door);
        human.goodInUse = kWood;
        // Two of the four draws bring, one fetches for the human itself and one for a house. The
        // results are not checked, since Holds reads the pending action that is open afterwards.
        switch (Draw(4))
        {
        case 0:
            WalkToFetch(human, target.position, door, true);
            break;
        case 1:
            WalkToFetch(human, target.position, door, false);
            break;
        default:
            human.carriedGood = kWood;
            WalkToBring(human, target.position, door);
            break;
        }
    }

    void Cancel(CHumanCreature& human)
    {
        // The booking is given back first, while goodInUse and carriedGood still name the good.
        CancelPendingAction(human);
        human.goodInUse = 0;
        human.carriedGood = 0;
    }

    void RemoveSomeHouse()
    {
        // Draws 1 to size - 1 and so never the store. A removed house keeps its entry, and drawing
        // it again does nothing.
        const size_t which = size_t(1 + Draw(int(m_houses.size()) - 1));
        SHouseEntry& entry = m_houses[which];
        if (!FindHouse(entry.index, entry.serial))
            return;
        RemoveHouseAt(CHumanWorld::HouseAt(entry.index).position);
        ++m_removals;
    }

    void ReplaceSomeHuman()
    {
        const size_t which = size_t(Draw(int(m_humans.size())));
        // The human may go with a booking open. BookedOn then no longer counts it, and Holds fails
        // unless the deletion gave the booking back.
        CHumanList::GetInstance()->DeleteHuman(m_humans[which]);
        const int x = 24 + 6 * Draw(8), y = 30 + 4 * Draw(6);
        m_humans[which] = CHumanWorld::Human(kGatherer, CMapPos(x, y));
        ASSERT_GE(m_humans[which], 0);
    }

    // A walk that ended settles its booking the way a job step at the target would give it up.
    void SettleArrivals()
    {
        for (int human : m_humans)
        {
            CHumanCreature& h = CHumanWorld::H(human);
            // The walk is over when it is still the atomic action but a new one could start.
            // Clearing it afterwards keeps the same walk from being settled again.
            if (h.atomicAction == AA_Walk && CanStartNewAction(h))
            {
                Cancel(h);
                ClearAtomicAction(h);
            }
        }
    }

    void Step()
    {
        CHumanCreature& human = CHumanWorld::H(m_humans[size_t(Draw(int(m_humans.size())))]);
        // Of 40 draws 16 start a walk, 8 cancel, 6 reset, 1 removes a house, 1 replaces a human
        // and 8 let time pass. In 600 steps that makes about 15 tries at a removal.
        const int op = Draw(40);
        if (op < 16)
        {
            // A human with an open pending action starts no second one, so BookedOn can answer
            // with 0 or 1.
            if (human.houseAction == PA_None && CanStartNewAction(human))
                StartWalk(human);
        }
        else if (op < 24)
            Cancel(human);
        else if (op < 30)
            ResetToIdle(human);
        else if (op == 30)
            RemoveSomeHouse();
        else if (op == 31)
            ReplaceSomeHuman();
        else
        {
            for (int t = 0; t < 3; ++t)
                m_driver.Tick();
            SettleArrivals();
        }
    }

    // Every live house announces its start value plus the open bookings aimed at it.
    bool Holds(int step)
    {
        bool ok = true;
        for (const SHouseEntry& entry : m_houses)
        {
            if (!FindHouse(entry.index, entry.serial))
                continue;
            // A store with baseline 2 and two humans flushing wood into it must announce 4.
            int expected = entry.baseline;
            for (int human : m_humans)
                expected += BookedOn(CHumanWorld::H(human), entry.index);
            const int incoming = CHumanWorld::Incoming(entry.index, kWood);
            EXPECT_EQ(incoming, expected) << "house " << entry.index << " after step " << step;
            ok = ok && incoming == expected;
        }
        return ok;
    }

    void CancelAll()
    {
        for (int human : m_humans)
            Cancel(CHumanWorld::H(human));
    }

    bool AllAtBaseline()
    {
        bool ok = true;
        for (const SHouseEntry& entry : m_houses)
            if (FindHouse(entry.index, entry.serial))
                ok = ok && CHumanWorld::Incoming(entry.index, kWood) == entry.baseline;
        return ok;
    }

    int m_removals = 0;

private:
    Grundbau::CRandom m_random;
    CreatureTest::CTickDriver m_driver;
    std::vector<SHouseEntry> m_houses;
    std::vector<int> m_humans;
};
} // namespace

TEST(GoodsBooking, IncomingAmountsEqualTheOpenBookingsUnderRandomWalksCancelsAndRemovals)
{
    int removals = 0;
    for (uint32_t seed : {7u, 1234u, 90001u})
    {
        SCOPED_TRACE(seed);
        CHumanWorld world;
        CBookingRun run(seed);
        run.SetUp();
        // An ASSERT in a helper leaves only that helper, so its failure has to be asked for here.
        if (::testing::Test::HasFatalFailure())
            return;
        for (int step = 0; step < 600; ++step)
        {
            run.Step();
            if (!run.Holds(step))
                return;
        }
        run.CancelAll();
        EXPECT_TRUE(run.AllAtBaseline());
        removals += run.m_removals;
    }
    // Without a removal in any of the three runs, the branch that gives back the bookings of a
    // lost house would have gone untested.
    EXPECT_GT(removals, 0) << "the runs removed no house";
}
