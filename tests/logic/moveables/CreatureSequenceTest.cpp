/*
 * Runs the creature pools through seeded random operations, a save and load with full pools, and
 * records whose links are broken. Step draws one operation at a time from m_random and works on
 * whatever earlier steps left in the shared human, vehicle, animal and moveable lists, while
 * CheckCreatureInvariants returns an empty text as long as the links agree. The save test also
 * replaces the system time sources, because its two saves must match byte for byte. The last test
 * writes bad indices straight into the records and expects lookups to fall back and deletions to
 * still empty the creature lists.
 */
#include "CreatureInvariants.h"
#include "CreatureWorld.h"
#include "base/core/SystemClock.h"
#include "logic/core/GameState.h"
#include "store/SaveFiles.h"

#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/ObjectRef.h"

#include "logic/store/SaveGame.h"

#include "TestSupport.h"
#include "base/files/File.h"

#include <cstring>
#include <random>
#include <string>

using namespace NJ7Logic;
using namespace CreatureTest;
using LogicTest::ReadSaveBytes;

namespace
{

// Changes a human's owner as creature behaviour does: out of its sector list, links released
// without unbinding its vehicle, back into the new player's list.
void ChangeHumanOwner(CHumanCreature& human, int player)
{
    CMapMoveable* entry = human.GetMoveable();
    // Must come before the player changes: sector lists are kept per player, so afterwards the
    // human would be looked for in the new player's list and stay chained in the old one.
    if (entry->placed)
        human.UnlinkFromSector(entry->sectorX, entry->sectorY);
    human.ReleaseLinks(false);
    human.player = player;
    if (entry->placed)
        human.LinkIntoSector(entry->sectorX, entry->sectorY);
}

class CreatureSequences : public CreatureWorld
{
protected:
    std::mt19937 m_random;

    // Gives 0 to n - 1. n must be at least 1, as the remainder by zero is undefined.
    int Pick(int n) { return int(m_random() % unsigned(n)); }
    // Keeps six nodes clear of every edge: with 40 cells there are 80 nodes a side, and 6 +
    // Pick(68) gives 6 to 73.
    CMapPos AnyNode() { return CMapPos(6 + Pick(2 * m_cells - 12), 6 + Pick(2 * m_cells - 12)); }
    template <class TList>
    int AnyLive()
    {
        // Draws from the span between the lowest and highest used index and retries when it hits a
        // gap. The answer is -1 for an empty list, but also when 50 draws all hit free slots, so
        // callers have to skip on -1 even if creatures exist.
        TList& list = *TList::GetInstance();
        if (list.GetUsedCount() == 0)
            return -1;
        for (int tries = 0; tries < 50; ++tries)
        {
            const int i = list.GetLowestUsed() + Pick(list.GetHighestUsed() - list.GetLowestUsed() + 1);
            if (list.IsInUse(i))
                return i;
        }
        return -1;
    }

    void Step()
    {
        // Pick(12) below indexes this table, so its bound must follow the number of entries.
        static const int kJobs[] = {1, 2, 3, 4, 5, 7, 12, 24, 31, 38, 42, 47};
        // Twelve equally likely cases. Humans are created by two of them and deleted by one, so
        // their number tends to grow during a run. Return values are ignored, since a refused
        // operation must leave the links as intact as one that succeeds.
        switch (Pick(12))
        {
        case 0:
        case 1:
            Humans().CreateHuman(Pick(4), kTribe, kJobs[Pick(12)], AnyNode(), 0, 0);
            break;
        case 2:
            Vehicles().CreateVehicle(Pick(4), kTribe, 1 + Pick(6), AnyNode(), 0);
            break;
        case 3:
            Animals().CreateAnimal(Pick(2) ? 20 : Pick(4), Pick(2) ? kAnimalType : kAggressiveType, 48 + Pick(2),
                                   AnyNode(), 0, 0);
            break;
        case 4: // move something
            if (int m = AnyLive<CMapMoveableList>(); m != -1)
                GetMapMoveableByIndex(m)->PlaceOnNode(AnyNode());
            break;
        case 5: // marry or raise a child
        {
            // Both draws come from the same list and may hit the same human, hence the a == b test
            // before linking.
            const int a = AnyLive<CHumanList>(), b = AnyLive<CHumanList>();
            if (a == -1 || b == -1 || a == b)
                break;
            if (Human(a).IsMarriageable() && Human(b).IsMarriageable())
            {
                // Marriage is stored on both sides, so both records are written in the same step.
                Human(a).spouse = b;
                Human(b).spouse = a;
            }
            else if (!Human(a).HasChild() && (Human(a).IsFemale() ? Human(b).mother : Human(b).father) == -1)
            {
                // The parent's sex picks which field of b is filled. The test above made sure that
                // very field is still -1 and that a has no child, so no existing family link is
                // overwritten.
                Human(a).child = b;
                (Human(a).IsFemale() ? Human(b).mother : Human(b).father) = a;
            }
            break;
        }
        case 6: // enter a vehicle
        {
            const int h = AnyLive<CHumanList>(), v = AnyLive<CVehicleList>();
            // Asks for seats -1 to 3, while the fixture gives the vehicle types three passenger
            // slots, so numbers beyond 0 to 2 are tried as well.
            if (h != -1 && v != -1)
                Vehicle(v).TakeSeat(Pick(5) - 1, h);
            break;
        }
        case 7: // leave it
            if (int h = AnyLive<CHumanList>(); h != -1 && Human(h).HasValidVehicle())
            {
                // Both ways of leaving run in a row, so LeaveVehicle also has to cope with the
                // state LeaveVehicleAt has just produced.
                GetCreatureBehaviour().LeaveVehicleAt(Human(h), AnyNode());
                GetCreatureBehaviour().LeaveVehicle(Human(h));
            }
            break;
        case 8:
            if (int h = AnyLive<CHumanList>(); h != -1)
                Humans().DeleteHuman(h);
            break;
        case 9:
            if (int v = AnyLive<CVehicleList>(); v != -1)
                Vehicles().DeleteVehicle(v);
            if (int a = AnyLive<CAnimalList>(); a != -1)
                Animals().DeleteAnimal(a);
            break;
        case 10: // owner changes
            // Humans change owner through the helper above, which does the unlinking and relinking
            // by hand; animals have a method for it.
            if (int h = AnyLive<CHumanList>(); h != -1)
                ChangeHumanOwner(Human(h), Pick(4));
            if (int a = AnyLive<CAnimalList>(); a != -1)
                Animal(a).ChangeOwner(Pick(2) ? 20 : Pick(4));
            break;
        case 11: // follow a leader, change jobs
            // Nothing keeps a and b apart here, so an animal may be told to follow itself.
            if (int a = AnyLive<CAnimalList>(), b = AnyLive<CAnimalList>(); a != -1 && b != -1)
                Animal(a).FollowLeader(b);
            if (int h = AnyLive<CHumanList>(); h != -1)
                GetCreatureBehaviour().SetJob(Human(h), kJobs[Pick(12)]);
            break;
        }
    }
};

TEST_F(CreatureSequences, TheInvariantHoldsOnEverySeededSequence)
{
    // The seeds share one game, so each run has to hand empty pools to the next; the deletions at
    // the end of the loop body see to that.
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        m_random.seed(seed);
        for (int step = 0; step < 600; ++step)
        {
            Step();
            // Checks after steps 24, 49 and so on up to 599. A failure reported at step 74
            // therefore arose in steps 50 to 74.
            if (step % 25 == 24)
            {
                const std::string failure = CheckCreatureInvariants();
                ASSERT_EQ(failure, "") << "seed " << seed << " step " << step;
            }
        }
        ASSERT_EQ(CheckCreatureInvariants(), "") << "seed " << seed;
        // Everything removed leaves every chain and list empty.
        for (int i = 0; i < CHumanList::kCapacity; ++i)
            Humans().DeleteHuman(i);
        // These loops run over whole pools, so the delete calls also receive indices that are not
        // in use.
        for (int i = 0; i < CVehicleList::kCapacity; ++i)
            Vehicles().DeleteVehicle(i);
        for (int i = 0; i < CAnimalList::kCapacity; ++i)
            Animals().DeleteAnimal(i);
        ASSERT_EQ(CheckCreatureInvariants(), "") << "seed " << seed;
        // Moveables and route records are not deleted here directly. A count above zero means that
        // deleting a creature left one of its entries behind.
        EXPECT_EQ(CMapMoveableList::GetInstance()->GetUsedCount(), 0);
        EXPECT_EQ(CRouteRecordPool::GetInstance()->GetUsedCount(), 0);
    }
}

int32_t g_time[7] = {2026, 12, 15, 16, 0, 0, 0};
Grundbau::SLocalTime FixedTime()
{
    return {g_time[0], g_time[1], g_time[2], g_time[3], g_time[4], g_time[5], g_time[6]};
}
// Equals the baseTime set in the save test, so the clock base is the same number before the first
// save and after the load.
uint32_t FixedMilliseconds() { return 5000; }

TEST_F(CreatureSequences, SaveGamesWithFullPoolsLoadAndSaveToTheSameBytes)
{
    TestSupport::CTempDir dir;
    Grundbau::GB_System_SetLocalTimeSource(&FixedTime);
    // A load measures the game clock from its own time: the same time for every save.
    Grundbau::GB_System_SetMillisecondSource(&FixedMilliseconds);
    g_GameState.identity.clock.baseTime = 5000;
    m_random.seed(7);
    for (int i = 0; i < CHumanList::kCapacity; ++i)
    {
        const int player = Pick(5), job = 1 + Pick(47);
        const CMapPos at = AnyNode();
        // Expecting index i back proves the pool fills without gaps, which the direct use of
        // indices further down relies on.
        ASSERT_EQ(Humans().CreateHuman(player, kTribe, job, at, i, 0), i);
    }
    for (int i = 0; i < CVehicleList::kCapacity; ++i)
        ASSERT_EQ(Vehicles().CreateVehicle(Pick(5), kTribe, 1 + Pick(6), AnyNode(), i), i);
    for (int i = 0; i < CAnimalList::kCapacity; ++i)
        ASSERT_EQ(Animals().CreateAnimal(Pick(2) ? 20 : 1, kAnimalType + Pick(2), 48 + Pick(2), AnyNode(), i, 0), i);
    // Sixty random attempts to seat one of the 1000 humans in one of the 200 vehicles. Some may be
    // refused, so the results are not checked.
    for (int i = 0; i < 60; ++i)
        Vehicle(Pick(200)).TakeSeat(Pick(4), Pick(1000));
    // Pairs neighbours: 0 follows 1, 2 follows 3, up to 498 following 499.
    for (int i = 0; i < 500; i += 2)
        Animal(i).FollowLeader(i + 1);
    // With all slots taken, creation has to report -1 rather than reuse a slot.
    EXPECT_EQ(Humans().CreateHuman(0, kTribe, 5, AnyNode(), 0, 0), -1);
    ASSERT_EQ(CheckCreatureInvariants(), "");

    ASSERT_TRUE(SaveGame("full", "full pools", 1));
    // A new, smaller game stands between save and load, so the creatures counted below can only
    // come from the file.
    m_game.CreateGame(20, 20, false, nullptr);
    ASSERT_TRUE(LoadGame("full", false));
    EXPECT_EQ(Humans().GetUsedCount(), 1000);
    EXPECT_EQ(Vehicles().GetUsedCount(), 200);
    EXPECT_EQ(Animals().GetUsedCount(), 500);
    EXPECT_EQ(CheckCreatureInvariants(), "");
    // Description and last argument repeat those of the first save, because the two files are
    // compared as a whole.
    ASSERT_TRUE(SaveGame("again", "full pools", 1));
    const std::string first = ReadSaveBytes("full"), second = ReadSaveBytes("again");
    // Guards the comparison below: two empty or cut-off reads would also be equal.
    EXPECT_GT(first.size(), size_t(1000 * CHumanCreature::kSize));
    // Compared inside EXPECT_TRUE so that a mismatch does not print two entire save games.
    EXPECT_TRUE(first == second);

    // The loaded creatures go as created ones do.
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        Humans().DeleteHuman(i);
    for (int i = 0; i < CVehicleList::kCapacity; ++i)
        Vehicles().DeleteVehicle(i);
    EXPECT_EQ(CheckCreatureInvariants(), "");
    Grundbau::GB_System_SetLocalTimeSource(nullptr);
    Grundbau::GB_System_SetMillisecondSource(nullptr);
}

TEST_F(CreatureSequences, IndicesAndSerialsReadFromAFileAreCheckedBeforeUse)
{
    // Records as a damaged save game could hold them: every link out of its pool or to a free
    // slot, chains that name free entries.
    const int h = NewHuman(0, 12, CMapPos(30, 30)), other = NewHuman(0, 5, CMapPos(30, 30));
    const int v = Vehicles().CreateVehicle(0, kTribe, 1, CMapPos(40, 40), 0);
    const int a = Animals().CreateAnimal(20, kAnimalType, 49, CMapPos(50, 50), 0, 0);
    CHumanCreature& human = Human(h);
    human.vehicle = {150000, 1};
    human.inVehicle = 1;
    human.spouse = -77;
    human.child = 99999;
    human.father = 4000;
    // The first index past the human pool, which ends at 999.
    human.bondPartner = 1000;
    human.job = 200;
    human.tribe = -5;
    human.weapon = 9999;
    human.armour = -3;
    human.currentCommand = 500;
    human.goodInUse = 11;
    Human(other).moveable = 5000;
    Vehicle(v).seats[0] = {7777, 1, 1, {}};
    Vehicle(v).seats[1] = {-5, 0, 1, {}};
    Vehicle(v).carried = 1;
    Vehicle(v).carrier = 9999;
    Vehicle(v).type = 40;
    Animal(a).leader = 100000;
    Animal(a).leaderSerial = 3;
    Animal(a).animalType = 2;
    // Index 1999 lies inside the moveable pool but is free, unlike the 5000 given to the other
    // human, which lies outside it.
    CLogicMap::GetNode(CMapPos(60, 60)).firstMoveable = 1999;
    GetSectorObjectList({3, 3}, 0, SOL_Humans)->first = 5000;
    // The vehicle at (40, 40) stands in sector (2, 2), so this replaces the head of its own list
    // with a free slot. That is why the range search below finds nothing.
    GetSectorObjectList({2, 2}, 0, SOL_Vehicles)->first = 150;

    // The vehicle link is unusable although inVehicle is set, so the position comes from the
    // human's own moveable, which was left intact.
    EXPECT_EQ(*human.GetPositionPtr(), CMapPos(30, 30));
    // Here the moveable itself is out of range and targetCell is the fallback.
    EXPECT_EQ(*Human(other).GetPositionPtr(), Human(other).targetCell);
    EXPECT_EQ(Vehicle(v).GetMapPosition(), CMapPos(40, 40));
    EXPECT_EQ(human.GetWeaponGood(), 0);
    EXPECT_EQ(human.GetArmorGood(), 0);
    EXPECT_FALSE(human.IsGoodEnabledForJob(4));
    EXPECT_FALSE(Animal(a).IsLeaderValid());
    EXPECT_EQ(Animal(a).GetMaxHitPoints(), 0);
    // Has no expectation of its own; the call only has to return with goodInUse and the other
    // fields out of order.
    human.UnequipGood(11);
    CMapMoveableIterator nodes;
    EXPECT_EQ(nodes.StartNode(CMapPos(60, 60)), -1);
    CHumanIterator humans;
    int found = 0;
    for (int i = humans.StartSectorsAll(0, false); i != -1; i = humans.NextInSectors())
        ++found;
    // Only two humans exist. The walk may lose them to a damaged list, but must end and must not
    // count anything else.
    EXPECT_LE(found, 2);
    CVehicleIterator vehicles;
    EXPECT_EQ(vehicles.StartSectorsInRange(0, CMapPos(40, 40), 5, false), -1);
    // Either the reference is invalid or it still stands for the human; the broken vehicle link
    // must not turn it into a vehicle.
    EXPECT_FALSE(CObjectRef::Object(ORK_Human, h, human.serial).IsValid() &&
                 CObjectRef::Object(ORK_Human, h, human.serial).GetEffectiveKind() != ORK_Human);

    // Removal goes through whatever the records name and frees what is really theirs.
    Humans().DeleteHuman(h);
    Humans().DeleteHuman(other);
    Vehicles().DeleteVehicle(v);
    Animals().DeleteAnimal(a);
    EXPECT_EQ(Humans().GetUsedCount(), 0);
    EXPECT_EQ(Vehicles().GetUsedCount(), 0);
    EXPECT_EQ(Animals().GetUsedCount(), 0);
}

} // namespace
