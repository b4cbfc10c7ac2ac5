/*
 * Checks how moveables are chained on map nodes and how their moves carry over to the sector lists
 * of the creatures that own them. The tests place and move entries through PlaceOnNode or their
 * owners, then read the node chain back with Occupants and the sector chain with ListOf. Order
 * matters in these comparisons, because new entries go to the head of a chain. Further tests cover
 * turning and stepping, a full pool, iteration over the pool, damaged chains and items with a
 * carrier.
 */
#include "CreatureInvariants.h"
#include "CreatureWorld.h"

#include "logic/moveables/MoveableItem.h"

#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

using MapMoveables = CreatureWorld;

// Returns the moveable indices on a node, head first. These are not human or item indices, which
// is why the tests compare with the moveable field of a record.
std::vector<int> Occupants(const CMapPos& node)
{
    std::vector<int> out;
    CMapMoveableIterator it;
    for (int m = it.StartNode(node); m != -1; m = it.Next())
        out.push_back(m);
    return out;
}

TEST_F(MapMoveables, OccupantChainsKeepTheirOrderAndTheirMembersThroughMoves)
{
    const CMapPos node(30, 30), other(31, 30);
    const int a = NewHuman(0, 5, node), b = NewHuman(0, 5, node), c = NewHuman(0, 5, node);
    const int ma = Human(a).moveable, mb = Human(b).moveable, mc = Human(c).moveable;
    // Latest placed first.
    EXPECT_EQ(Occupants(node), (std::vector<int>{mc, mb, ma}));
    // Taking the middle one out keeps the others linked.
    GetMapMoveableByIndex(mb)->PlaceOnNode(other);
    EXPECT_EQ(Occupants(node), (std::vector<int>{mc, ma}));
    EXPECT_EQ(Occupants(other), (std::vector<int>{mb}));
    // The head and the tail.
    GetMapMoveableByIndex(mc)->RemoveFromNode();
    // PlaceOnNode takes the entry out of its old chain by itself. As the newest arrival it then
    // stands ahead of mb on the other node.
    GetMapMoveableByIndex(ma)->PlaceOnNode(other);
    EXPECT_EQ(Occupants(node), std::vector<int>{});
    EXPECT_EQ(Occupants(other), (std::vector<int>{ma, mb}));
    // RemoveFromNode clears only the place on the map; the entry itself still exists and can be
    // read.
    EXPECT_FALSE(GetMapMoveableByIndex(mc)->placed);
    // A node outside the grid is refused and leaves the entry off the map.
    EXPECT_FALSE(GetMapMoveableByIndex(ma)->PlaceOnNode(CMapPos(-1, 5)));
    EXPECT_EQ(Occupants(other), (std::vector<int>{mb}));
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(MapMoveables, MovingAcrossASectorEdgeMovesTheOwnerBetweenSectorLists)
{
    // Sectors are 20 nodes wide, so (19, 10) is in sector (0, 0), while (20, 45) below is in
    // sector (1, 2).
    const int h = NewHuman(2, 5, CMapPos(19, 10));
    EXPECT_EQ(ListOf(0, 0, 2, SOL_Humans, &GetHumanByIndex), std::vector<int>{h});
    GetMapMoveableByIndex(Human(h).moveable)->PlaceOnNode(CMapPos(20, 45));
    EXPECT_EQ(ListOf(0, 0, 2, SOL_Humans, &GetHumanByIndex), std::vector<int>{});
    EXPECT_EQ(ListOf(1, 2, 2, SOL_Humans, &GetHumanByIndex), std::vector<int>{h});
    // The count is stored beside the chain and has to be kept in step with it, so it is checked
    // separately.
    EXPECT_EQ(GetSectorObjectList({1, 2}, 2, SOL_Humans)->count, 1);
    // A job change to a fighter moves it to the fighters' list of the same sector.
    GetCreatureBehaviour().SetJob(Human(h), 31);
    EXPECT_EQ(ListOf(1, 2, 2, SOL_Humans, &GetHumanByIndex), std::vector<int>{});
    EXPECT_EQ(ListOf(1, 2, 2, SOL_Fighters, &GetHumanByIndex), std::vector<int>{h});
    Humans().DeleteHuman(h);
    EXPECT_EQ(GetSectorObjectList({1, 2}, 2, SOL_Fighters)->count, 0);
}

TEST_F(MapMoveables, WalksTurnsAndCurrentNode)
{
    const int h = NewHuman(0, 5, CMapPos(30, 30));
    const int a = Animals().CreateAnimal(20, kAnimalType, 49, CMapPos(40, 30), 0, 0);
    CMapMoveable& human = *GetMapMoveableByIndex(Human(h).moveable);
    CMapMoveable& animal = *GetMapMoveableByIndex(Animal(a).moveable);
    EXPECT_EQ(human.turnMode, 1);
    EXPECT_EQ(human.stepTime, 1250);
    EXPECT_EQ(animal.turnMode, 0);
    // The speed comes from the moveSpeed of 4 that SetUp gives kAnimalType.
    EXPECT_EQ(animal.speed, 4);
    EXPECT_EQ(animal.stepTime, 2500);
    // A human only schedules the turn; an animal turns at once.
    human.SetFacing(4);
    // Still the old facing; the wanted one waits in targetFacing with turnPending set.
    EXPECT_EQ(human.facing, 2);
    EXPECT_EQ(human.turnPending, 1);
    EXPECT_EQ(human.targetFacing, 4u);
    animal.SetFacing(4);
    EXPECT_EQ(animal.facing, 4);
    // During a step the walk is refused and the node is the neighbour once the first half is over.
    const int movement[4] = {1, 2, 3, 4};
    // The step is faked by setting the fields directly, so no game time has to pass.
    human.stepping = 1;
    human.stepDirection = MD_Right;
    human.firstHalf = 1;
    EXPECT_FALSE(human.WalkToNode(CMapPos(35, 35), movement));
    CMapPos now;
    // GetCurrentNode depends on firstHalf: in the first half of a step to the right it gives the
    // start (30, 30), in the second half already (31, 30).
    human.GetCurrentNode(now);
    EXPECT_EQ(now, CMapPos(30, 30));
    human.firstHalf = 0;
    human.GetCurrentNode(now);
    EXPECT_EQ(now, CMapPos(31, 30));
    // WalkToNode refused this same target while stepping was set, so the flag has to be cleared
    // before the second attempt.
    human.stepping = 0;
    EXPECT_TRUE(human.WalkToNode(CMapPos(35, 35), movement));
    EXPECT_EQ(human.GetObjectSerial(), int(Human(h).serial));
    EXPECT_EQ(animal.GetObjectSerial(), int(Animal(a).serial));
}

TEST_F(MapMoveables, AFullMoveablePoolFailsItemsAndGivesTheirSlotBack)
{
    CMapMoveableList& moveables = *CMapMoveableList::GetInstance();
    CMoveableItemList& items = *CMoveableItemList::GetInstance();
    const int item = items.CreateItem(1, CMapPos(30, 30), -1);
    ASSERT_EQ(item, 0);
    EXPECT_EQ(GetMapMoveableByIndex(items.GetRecord(item)->moveable)->kind, MMK_Item);
    EXPECT_EQ(Occupants(CMapPos(30, 30)), std::vector<int>{items.GetRecord(item)->moveable});
    // Uses up the remaining entries directly, without items behind them, so the moveable pool is
    // full while the item and human lists still have room.
    while (moveables.GetUsedCount() < moveables.GetCapacity())
        ASSERT_NE(moveables.CreateMoveable(MMK_Item, 999), -1);
    EXPECT_EQ(moveables.CreateMoveable(MMK_Human, 1), -1);
    EXPECT_EQ(items.CreateItem(1, CMapPos(30, 30), -1), -1);
    // CreateItem needs a slot in both pools. Still counting one item shows that the slot taken
    // before the moveable failed was given back.
    EXPECT_EQ(items.GetUsedCount(), 1);
    // The same holds for humans: no moveable, no human, and no slot left in use.
    EXPECT_EQ(NewHuman(0, 5), -1);
    EXPECT_EQ(Humans().GetUsedCount(), 0);
    items.DeleteItem(item);
    EXPECT_EQ(Occupants(CMapPos(30, 30)), std::vector<int>{});
}

TEST_F(MapMoveables, TheIteratorWalksAllEntriesInIndexOrder)
{
    CMapMoveableIterator it;
    EXPECT_EQ(it.StartAll(), -1);
    // In a fresh game the five humans get moveables 0 to 4, so deleting humans 0 and 3 leaves
    // entries 1, 2 and 4.
    for (int i = 0; i < 5; ++i)
        NewHuman(0, 5, CMapPos(20 + i, 20));
    Humans().DeleteHuman(0);
    Humans().DeleteHuman(3);
    std::vector<int> seen;
    for (int m = it.StartAll(); m != -1; m = it.Next())
        seen.push_back(m);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4}));
    // Asking again after the end must keep giving -1 and not restart the walk.
    EXPECT_EQ(it.Next(), -1);
}

TEST_F(MapMoveables, ADamagedChainFromAFileEndsTheWalkInsteadOfLooping)
{
    const CMapPos node(30, 30);
    const int a = NewHuman(0, 5, node), b = NewHuman(0, 5, node);
    // The human placed last heads the chain, so b's entry is first and a's is the tail.
    CMapMoveable& first = *GetMapMoveableByIndex(Human(b).moveable);
    CMapMoveable& second = *GetMapMoveableByIndex(Human(a).moveable);
    second.nextOnNode = int32_t(first.index); // a loop
    // Only the end of the walk is required, with the pool's capacity as upper limit; how often the
    // loop is followed is left open.
    EXPECT_LE(Occupants(node).size(), size_t(CMapMoveableList::kCapacity));
    second.nextOnNode = 1999; // a free entry
    // Both real entries are still reported; the walk stops at the free one.
    EXPECT_EQ(Occupants(node).size(), 2u);
    // Restores the proper tail, without which the invariant check would fail on the damage done
    // above.
    second.nextOnNode = -1;
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(MapMoveables, AnItemMovesWithItsMoveableAndShowsItsCarriersPlayer)
{
    CMoveableItemList& items = *CMoveableItemList::GetInstance();
    const int h = NewHuman(6, 5);
    // The last argument is the carrying human's index, or -1 for an item that nobody carries.
    const int item = items.CreateItem(1, CMapPos(30, 30), h), loose = items.CreateItem(1, CMapPos(30, 30), -1);
    CMoveableItem& marker = *items.GetRecord(item);
    EXPECT_EQ(marker.GetCarrierPlayer(), 6);
    EXPECT_EQ(items.GetRecord(loose)->GetCarrierPlayer(), -1);
    EXPECT_NE(marker.serial, items.GetRecord(loose)->serial);
    marker.MoveTo(CMapPos(33, 31));
    EXPECT_EQ(Occupants(CMapPos(33, 31)), std::vector<int>{marker.moveable});
    // The loose item shared the node and must stay behind alone.
    EXPECT_EQ(Occupants(CMapPos(30, 30)), std::vector<int>{items.GetRecord(loose)->moveable});
    EXPECT_EQ(GetMapMoveableByIndex(marker.moveable)->GetObjectSerial(), marker.serial);
    Humans().DeleteHuman(h);
    // The item outlives its carrier and then reports no player instead of the one it had.
    EXPECT_EQ(marker.GetCarrierPlayer(), -1);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

} // namespace
