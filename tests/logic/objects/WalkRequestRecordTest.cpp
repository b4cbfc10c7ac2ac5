/*
 * Checks the byte layout of a walk request, its way through saving and loading the route record
 * pool, and the state it takes when a target is set. The tests fill records from the pool, save it
 * into a byte string, give up the old pool and load a new one, which then answers as the instance.
 * Records are addressed by index afterwards, so the tests count on a new pool handing out 0, 1, 2
 * in order.
 */
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"

#include "ChunkFiles.h"
#include "CreatureMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace NJ7Logic;
using namespace LogicTest;

namespace
{

// A 20 x 20 cell map (40 x 40 nodes) and the two lists a walk request lives with.
class WalkRequestRecords : public ::testing::Test
{
protected:
    SEventLog log;
    std::unique_ptr<CRouteRecordPool> walks{new CRouteRecordPool()};
    std::unique_ptr<CMapMoveableList> moveables{new CMapMoveableList()};
    std::unique_ptr<CLogicMap> map{new CLogicMap(20, 20)};

    WalkRequestRecords() { MarkAllNodesLand(); }
    ~WalkRequestRecords() override
    {
        // A load may have put another pool in place of the one built here, so both pointers give
        // up ownership first and the current instances are deleted instead. Without the release
        // the members would delete their lists a second time.
        moveables.release();
        walks.release();
        delete CMapMoveableList::GetInstance();
        delete CRouteRecordPool::GetInstance();
    }

    CWalkRequest& NewWalk()
    {
        CRouteRecordPool& pool = *CRouteRecordPool::GetInstance();
        return *pool.GetRecord(pool.AllocateWalkRequest());
    }
};

// A request in the middle of a walk, every field set.
void FillWalking(CWalkRequest& walk)
{
    walk.SetOwner(3, 2, true);
    walk.SetTargetCell(CMapPos(5, 6), CMapPos(30, 31), 40, true, true, false, true);
    // The state is written after SetTargetCell because that call chooses a state itself, such as
    // WRS_Arrived when start and target are the same node.
    walk.state = WRS_Walking;
    walk.directionA = 1;
    walk.directionB = 0;
    walk.stepsA = 7;
    walk.stepsB = 3;
    // A guide other than -1, so that a load which resets the request has something visible to
    // clear.
    walk.destinationGuide = 12;
    walk.destinationGuideSerial = 99;
    walk.runIndex = 1;
    walk.escapeSteps = 2;
    walk.runs[0] = {1, 4};
    // A run is a direction and a step count of one byte each; 255 is the largest count that fits.
    walk.runs[1] = {7, 255};
    walk.runs[2] = {0, 0};
}

std::string SavePool()
{
    return SaveChunks([](CChunkStream& s) { CRouteRecordPool::GetInstance()->Save(s); });
}

CRouteRecordPool& LoadPool(const std::string& bytes)
{
    SChunkReader reader(bytes);
    CRouteRecordPool* loaded = CRouteRecordPool::Load(reader.stream);
    // Holds for spoilt requests too: a bad field resets its own request and does not mark the
    // stream as damaged.
    EXPECT_FALSE(reader.stream.IsDamaged());
    return *loaded;
}

} // namespace

TEST_F(WalkRequestRecords, FieldsStandAtTheirStoredOffsets)
{
    CWalkRequest& walk = NewWalk();
    FillWalking(walk);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&walk);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 4), WRS_Walking);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 8), WTK_Node);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 12), 40);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 16), 2);
    // Five flags of one byte each; the single 0 is the one false given to SetTargetCell, so
    // exchanging it with a neighbour shows.
    EXPECT_EQ(std::vector<uint8_t>(bytes + 20, bytes + 25), (std::vector<uint8_t>{1, 1, 1, 0, 1}));
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 44), 3);
    EXPECT_EQ(Grundbau::GB_GetI16(bytes + 64), 5);
    EXPECT_EQ(Grundbau::GB_GetI16(bytes + 66), 6);
    EXPECT_EQ(Grundbau::GB_GetI16(bytes + 68), 30);
    EXPECT_EQ(Grundbau::GB_GetI32(bytes + 84), 1);
    // Runs start at byte 92 and take two bytes each, so runs[1] has its direction at 94 and its
    // count at 95.
    EXPECT_EQ(bytes[92 + 2], 7);
    EXPECT_EQ(bytes[92 + 3], 255);
}

TEST_F(WalkRequestRecords, WalkingRequestsRoundTripByteForByte)
{
    for (int i = 0; i < 5; ++i)
        FillWalking(NewWalk());
    CWalkRequest& arrived = NewWalk();
    arrived.SetTargetCell(CMapPos(8, 8), CMapPos(8, 8), 5, false, false, false, false);
    EXPECT_EQ(arrived.state, WRS_Arrived);
    // Leaves a hole between used records: six were allocated, and 0, 1, 3, 4 and 5 remain, hence
    // the count of 5 below.
    CRouteRecordPool::GetInstance()->FreeWalkRequest(2);
    const std::string first = SavePool();
    (void)walks.release();
    CRouteRecordPool& loaded = LoadPool(first);
    EXPECT_EQ(loaded.GetUsedCount(), 5);
    EXPECT_EQ(loaded.GetRecord(0)->state, WRS_Walking);
    EXPECT_EQ(SavePool(), first);
}

// Every stored value that the walk would trust is checked: a request that could not be walked
// loads idle, without runs, escape steps or guide route; its neighbours load as stored.
TEST_F(WalkRequestRecords, RequestsThatCouldNotBeWalkedLoadIdle)
{
    struct SCase
    {
        const char* what;
        std::function<void(CWalkRequest&)> spoil;
    };
    // Most values lie just past their range: nodes run from 0 to 39, directions and size classes
    // from 0 to 7, owners from -1 to 20, and escape steps end at 20 * 255 = 5100. The moveable
    // cases switch the kind as well, because FillWalking aims at a node.
    const SCase cases[] = {
        {"state 4", [](CWalkRequest& w) { w.state = 4; }},
        {"state -1", [](CWalkRequest& w) { w.state = -1; }},
        {"kind 0 while walking", [](CWalkRequest& w) { w.targetKind = WTK_None; }},
        {"kind 3", [](CWalkRequest& w) { w.targetKind = 3; }},
        {"run index 21", [](CWalkRequest& w) { w.runIndex = 21; }},
        {"run index -1", [](CWalkRequest& w) { w.runIndex = -1; }},
        {"direction 8", [](CWalkRequest& w) { w.runs[1].direction = 8; }},
        {"current node off the grid", [](CWalkRequest& w) { w.currentNode = CMapPos(40, 3); }},
        {"target node off the grid", [](CWalkRequest& w) { w.targetNode = CMapPos(3, -1); }},
        {"moveable 2000", [](CWalkRequest& w) { w.targetKind = WTK_Moveable, w.targetMoveable = 2000; }},
        {"negative range", [](CWalkRequest& w) { w.targetKind = WTK_Moveable, w.targetMoveable = 1, w.range = -1; }},
        {"owner 21", [](CWalkRequest& w) { w.owner = 21; }},
        {"size class 8", [](CWalkRequest& w) { w.minimumSizeClass = 8; }},
        {"escape steps -1", [](CWalkRequest& w) { w.escapeSteps = -1; }},
        {"escape steps beyond the runs", [](CWalkRequest& w) { w.escapeSteps = 20 * 255 + 1; }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FillWalking(NewWalk());
        CWalkRequest& spoilt = NewWalk();
        FillWalking(spoilt);
        c.spoil(spoilt);
        FillWalking(NewWalk());
        // A copy, not a reference, since the pool holding record 2 is given up before the
        // comparison.
        CWalkRequest good = *CRouteRecordPool::GetInstance()->GetRecord(2);
        const std::string bytes = SavePool();
        (void)walks.release();
        CRouteRecordPool& loaded = LoadPool(bytes);
        const CWalkRequest& idle = *loaded.GetRecord(1);
        EXPECT_EQ(idle.used, 1);
        EXPECT_EQ(idle.state, WRS_Idle);
        EXPECT_EQ(idle.runIndex, 0);
        EXPECT_EQ(idle.runs[0].count, 0);
        EXPECT_EQ(idle.escapeSteps, 0);
        EXPECT_EQ(idle.destinationGuide, -1);
        // The owner and the size class need not be reset, but must lie in range after the load,
        // also in the cases that spoil them.
        EXPECT_TRUE(idle.owner >= -1 && idle.owner <= 20);
        EXPECT_TRUE(idle.minimumSizeClass >= 0 && idle.minimumSizeClass <= 7);
        EXPECT_TRUE(idle.IsConsistent());
        EXPECT_EQ(std::memcmp(loaded.GetRecord(2), &good, sizeof(good)), 0);
        EXPECT_EQ(loaded.GetRecord(0)->state, WRS_Walking);
        // The next case starts from an empty pool again.
        delete &loaded;
        // The pointer is empty after the release above, so this deletes nothing; it makes the
        // fixture own a pool again, whose indices restart at 0.
        walks.reset(new CRouteRecordPool());
    }
}

TEST_F(WalkRequestRecords, AMoveableTargetIsTakenOnlyWhilePlaced)
{
    const int m = moveables->CreateMoveable(MMK_Item, 0);
    ASSERT_GE(m, 0);
    CWalkRequest& walk = NewWalk();
    walk.SetTargetMoveable(CMapPos(5, 5), m, 2, 5, false, false, false, false);
    // The moveable exists but stands on no node, so there is nothing to walk to and the request
    // stays idle.
    EXPECT_EQ(walk.state, WRS_Idle);
    CMapMoveable& entry = *moveables->GetRecord(m);
    ASSERT_TRUE(entry.PlaceOnNode(CMapPos(8, 5)));
    // Distance 3 with range 2: a walk; range 3: there already.
    walk.SetTargetMoveable(CMapPos(5, 5), m, 2, 5, false, false, false, false);
    EXPECT_EQ(walk.state, WRS_NeedsPlan);
    EXPECT_EQ(walk.targetKind, WTK_Moveable);
    EXPECT_EQ(walk.range, 2);
    walk.SetTargetMoveable(CMapPos(5, 5), m, 3, 5, false, false, false, false);
    EXPECT_EQ(walk.state, WRS_Arrived);
    CMapPos node;
    EXPECT_TRUE(walk.GetTargetMoveableNode(node));
    EXPECT_EQ(node, CMapPos(8, 5));
    entry.RemoveFromNode();
    // The request still names the moveable, but the node is looked up from the moveable's present
    // place, so it is gone as soon as the moveable is taken off the map.
    EXPECT_FALSE(walk.GetTargetMoveableNode(node));
}
