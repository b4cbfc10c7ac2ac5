/*
 * Checks how a CObjectRef decides whether what it names still exists, and what it stands for at
 * the moment it is asked. References to creatures are tied to a serial, while references to places
 * are judged by the map node, so the tests change slots, seats or node fields after creating a
 * reference and ask it again. Two more tests cover the order in which approach nodes are offered
 * around a place and the watched key, which has a looser idea of validity.
 */
#include "CreatureWorld.h"

#include "logic/moveables/ObjectRef.h"

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

using ObjectRefs = CreatureWorld;

TEST_F(ObjectRefs, AReferenceHoldsWhileTheSerialMatches)
{
    const int h = NewHuman(1, 5, CMapPos(30, 30));
    const CObjectRef ref = CObjectRef::Object(ORK_Human, h, Human(h).serial);
    EXPECT_TRUE(ref.IsValid());
    EXPECT_EQ(ref.GetOwnerPlayer(), 1);
    Humans().DeleteHuman(h);
    EXPECT_FALSE(ref.IsValid());
    // The slot must really be reused, otherwise the next check would only repeat the case of an
    // empty slot.
    ASSERT_EQ(NewHuman(1, 5, CMapPos(30, 30)), h); // the same index, another serial
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(ref.GetOwnerPlayer(), 1); // effective as stored; the owner is read from the slot
    // Unknown kinds and indices outside a pool are invalid, never read.
    for (const CObjectRef& bad :
         {CObjectRef::Object(ORK_Human, -1, 0), CObjectRef::Object(ORK_Vehicle, 5000, 1),
          CObjectRef::Object(ORK_Animal, -7, 1), CObjectRef::Object(TObjectRefKind(9), 0, 0), CObjectRef()})
        EXPECT_FALSE(bad.IsValid());
}

TEST_F(ObjectRefs, AHumanInAVehicleStandsForTheVehicle)
{
    const int h = NewHuman(1, 5, CMapPos(30, 30));
    const int v = Vehicles().CreateVehicle(1, kTribe, 1, CMapPos(50, 40), 0);
    // Made before the human boards. The reference itself never changes below; only the effective
    // kind, index and serial follow the human's state.
    const CObjectRef ref = CObjectRef::Object(ORK_Human, h, Human(h).serial);
    ASSERT_TRUE(Vehicle(v).TakeSeat(0, h));
    EXPECT_EQ(ref.GetEffectiveKind(), ORK_Vehicle);
    EXPECT_EQ(ref.GetEffectiveIndex(), v);
    EXPECT_EQ(ref.GetEffectiveSerial(), int(Vehicle(v).serial));
    CMapPos at;
    ASSERT_TRUE(ref.GetPosition(at));
    EXPECT_EQ(at, CMapPos(50, 40));
    GetCreatureBehaviour().LeaveVehicle(Human(h));
    EXPECT_EQ(ref.GetEffectiveKind(), ORK_Human);
    ASSERT_TRUE(ref.GetPosition(at));
    // The human's own node was not moved along with the vehicle, so its old place counts again
    // after leaving.
    EXPECT_EQ(at, CMapPos(30, 30));
}

TEST_F(ObjectRefs, PlacesOnTheBorderRingAndLandscapesThatWentAreInvalid)
{
    EXPECT_FALSE(CObjectRef::Place(ORK_MapPosition, CMapPos(1, 1)).IsValid());
    EXPECT_TRUE(CObjectRef::Place(ORK_MapPosition, CMapPos(30, 30)).IsValid());
    SLogicMapNode& node = CLogicMap::GetNode(CMapPos(30, 30));
    const CObjectRef tree = CObjectRef::Place(ORK_LandscapeObject, CMapPos(30, 30));
    // The node holds no landscape object yet. The reference looks at the node anew each time, so
    // the same one becomes valid below.
    EXPECT_FALSE(tree.IsValid());
    node.kind = NK_Landscape;
    node.data2 = 5;
    node.owner = 3;
    EXPECT_TRUE(tree.IsValid());
    EXPECT_EQ(tree.GetOwnerPlayer(), 3);
    // An owner of 255 on the node means nobody and is reported as -1.
    node.owner = 255;
    EXPECT_EQ(tree.GetOwnerPlayer(), -1);
    node.kind = NK_None; // cut
    EXPECT_FALSE(tree.IsValid());
    EXPECT_EQ(CObjectRef::Place(ORK_MapPosition, CMapPos(30, 30)).GetOwnerPlayer(), -1);
}

TEST_F(ObjectRefs, TheApproachSearchTriesTheRegionsNeighboursStartingTowardsTheAsker)
{
    // A lake: everything around (30, 30) but its right and down-left neighbours is water.
    const CMapPos centre(30, 30);
    // Three regions cover indices 0 to 2, so kWaterRegion is a region that exists.
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[kWaterRegion].kind = 2;
    for (int d = 0; d < 6; ++d)
    {
        CMapPos n = centre;
        n.Step(d);
        CLogicMap::GetNode(n).region = d == MD_Right || d == MD_DownLeft ? 1 : kWaterRegion;
    }
    CObjectRef place = CObjectRef::Place(ORK_MapPosition, centre);
    // The asker stands down-left: that neighbour comes first, then the others in increasing
    // direction; only the land ones are offered.
    CMapPos asker = centre;
    asker.StepTimes(MD_DownLeft, 5);
    std::vector<int> found;
    // StartApproach already selects the first node and NextApproachNode the following one; both
    // return false when none is left.
    for (bool more = place.StartApproach(asker); more; more = place.NextApproachNode())
    {
        CMapPos n;
        place.GetApproachNode(n);
        // Turns the offered node back into a direction by stepping from the centre each way, so
        // the order can be compared.
        for (int d = 0; d < 6; ++d)
        {
            CMapPos s = centre;
            s.Step(d);
            if (s == n)
                found.push_back(d);
        }
    }
    // The search begins at MD_DownLeft and wraps round to reach MD_Right; the four water
    // neighbours are passed over.
    EXPECT_EQ(found, (std::vector<int>{MD_DownLeft, MD_Right}));
    EXPECT_FALSE(CObjectRef::Object(ORK_Human, 0, 0).IsValid());
    CObjectRef human = CObjectRef::Object(ORK_Human, 0, 0);
    EXPECT_FALSE(human.StartApproach(asker));
}

TEST_F(ObjectRefs, AWatchedKeyComparesItsOwnPairAndIgnoresTheUsedFlag)
{
    const int h = NewHuman(1, 5), a = Animals().CreateAnimal(20, kAnimalType, 49, CMapPos(30, 30), 0, 0);
    CWatchedObjectKey key;
    key.Reset();
    EXPECT_EQ(key.trailing, -1);
    // After Reset the key must not match -1, the value other code uses for no human.
    EXPECT_FALSE(key.IsHuman(-1));
    key.Watch(WOK_Human, h, int(Human(h).serial));
    EXPECT_TRUE(key.IsHuman(h));
    EXPECT_FALSE(key.IsAnimal(a)); // another kind
    // Watching another object replaces the former one, so the human no longer matches.
    key.Watch(WOK_Animal, a, int(Animal(a).serial));
    EXPECT_TRUE(key.IsAnimal(a));
    EXPECT_FALSE(key.IsHuman(h));
    Animals().DeleteAnimal(a);
    EXPECT_TRUE(key.IsAnimal(a)); // drawn objects may be on their way out
    key.Watch(WOK_Vehicle, 9999, 0);
    // An index outside the pool is refused even though it equals the watched one.
    EXPECT_FALSE(key.IsVehicle(9999));
}

} // namespace
