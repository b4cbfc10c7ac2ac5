/*
 * Runs animals through creation, death, following a leader, a change of owner and the choice of a
 * target house. The fixture adds land and two cadaver types to the creature world, so that a
 * deleted animal can leave something on its node for the tests to read back. Graphics, remains and
 * type tables are global, so what a test changes there has to be put back or set anew before it is
 * relied on.
 */
#include "../moveables/CreatureInvariants.h"
#include "../moveables/CreatureWorld.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"

#include "logic/moveables/CreatureRemains.h"
#include "logic/services/LandscapeGfx.h"

#include <vector>

using namespace NJ7Logic;
using namespace CreatureTest;

namespace
{

// What lies on a node after a death; {0, -1, 0} stands for nothing.
struct SPlaced
{
    int type, gfx, amount;
};
std::vector<SPlaced> g_placed;

// Landscape graphics: 0 and 1 of the hunted cadaver type 79 and the cadaver type 44.
class CCadaverGfx : public ILandscapeGfxData
{
public:
    int GetCount() const override { return 2; }
    int GetLogicType(int gfx) const override { return gfx == 0 ? 79 : 44; }
    int GetMaxValency(int) const override { return 20; }
    int GetStaticFlag(int) const override { return 0; }
    bool IsPileable(int) const override { return false; }
    const CMapArea* GetArea(int, unsigned, int) const override { return nullptr; }
    int GetFollowUp(int, int) const override { return -1; }
};

// Only the hunted cadaver has a graphic here, number 0; other types get -1.
int HuntedGfx(int, int type) { return type == 79 ? 0 : -1; }

class Animals_ : public CreatureWorld
{
protected:
    CCadaverGfx m_gfx;

    // The base comes first, since the cells and type tables filled here belong to the world it
    // sets up.
    void SetUp() override
    {
        CreatureWorld::SetUp();
        SetLandscapeGfxData(&m_gfx);
        SCreatureRemains remains;
        remains.tribeLandscapeGfx = &HuntedGfx;
        SetCreatureRemains(remains);
        STrianglePatternTypeData& land = g_pTrianglePatternTypes[1];
        land.island = land.humanCanWalkOn = land.bioCanGrowOn = 1;
        for (int i = 0; i < g_LogicMapData.cellCount; ++i)
            g_LogicMapData.cells[i].patternA = g_LogicMapData.cells[i].patternB = 1;
        g_pLandscapeTypes[44].allowedOnLand = g_pLandscapeTypes[79].allowedOnLand = 1;
        g_pLandscapeTypes[44].maximumValency = g_pLandscapeTypes[79].maximumValency = 20;
    }
    // The global pointer to m_gfx must be cleared before the fixture is destroyed, or it would
    // dangle. The silent switch is reset here because the cadaver test turns it on.
    void TearDown() override
    {
        SetCreatureRemains(SCreatureRemains());
        SetLandscapeGfxData(nullptr);
        bSilentDrops = 0;
        CreatureWorld::TearDown();
    }
    // Job 48 makes a young animal and 49 a grown one. The result is the animal's index, or -1 if
    // creation is refused.
    int NewAnimal(int player, int job, CMapPos at = {30, 30}, int type = kAnimalType)
    {
        return Animals().CreateAnimal(player, type, job, at, 11, 12);
    }
    static SPlaced Left(const CMapPos& node)
    {
        const SLogicMapNode& record = CLogicMap::GetNode(node);
        if (record.kind != NK_Landscape)
            return {0, -1, 0};
        return {record.LandscapeType(), GetNodeLandscapeGfx(node), record.Valency()};
    }
};

namespace
{
// A house of the logic's demo house graphics (the caller holds the table), of a type that
// stands on any ground.
int CreateDemoHouse(int player, const CMapPos& node)
{
    g_pHouseTypes[34].ignoreContinents = 1;
    return CHouseList::GetInstance()->CreateHouse(player, DemoHouseGfx::kTradingPost, 0, node, true, 0);
}
} // namespace

TEST_F(Animals_, CreationSetsPointsHitPointsAndMovement)
{
    const int young = NewAnimal(20, 48), grown = NewAnimal(3, 49);
    EXPECT_EQ(Animal(young).hitPoints, 50);
    EXPECT_EQ(Animal(grown).hitPoints, 120);
    EXPECT_EQ(Animal(young).stayPoint, CMapPos(30, 30));
    EXPECT_EQ(Animal(young).birthPoint, CMapPos(30, 30));
    EXPECT_EQ(Animal(young).behaviourState, 1u);
    EXPECT_EQ(Animal(young).leader, -1);
    EXPECT_EQ(Animal(young).value1, 11);
    // Both values vary from animal to animal, so only their ranges are checked: 0 to 2 and 0 to
    // 399.
    EXPECT_TRUE(Animal(young).variant >= 0 && Animal(young).variant < 3);
    EXPECT_TRUE(Animal(young).lifeCounter >= 0 && Animal(young).lifeCounter < 400);
    EXPECT_EQ(ListOf(1, 1, 20, SOL_Animals, &GetAnimalByIndex), std::vector<int>{young});
    EXPECT_EQ(ListOf(1, 1, 3, SOL_Animals, &GetAnimalByIndex), std::vector<int>{grown});
    // A grown animal of an aggressive type keeps to the aggressive list.
    const int wolf = NewAnimal(20, 49, {30, 30}, kAggressiveType);
    EXPECT_EQ(ListOf(1, 1, 20, SOL_AggressiveAnimals, &GetAnimalByIndex), std::vector<int>{wolf});
    for (int type : {7, 42, -1})
        EXPECT_EQ(NewAnimal(20, 49, {30, 30}, type), -1);
    // Player 20 is accepted above, so 21 is the first one past the end.
    EXPECT_EQ(NewAnimal(21, 49), -1);
    EXPECT_EQ(NewAnimal(20, 47), -1);
    // Comparing the whole list also proves that the refused creations raised no event.
    EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_Animal, 0, 1, 0}, {LE_Animal, 1, 1, 0}, {LE_Animal, 2, 1, 0}}));
}

// A plain cadaver gets a third of the maximum size, a hunted one all of it. The rise to at least 1
// cannot follow the halving for young animals: with size 2 a young one would then leave 1, not
// nothing.
TEST_F(Animals_, CadaversByStateAndAge)
{
    struct SCase
    {
        int job, state, size;
        SPlaced want;
    };
    const SCase cases[] = {
        {48, 0, 7, {44, 1, 1}},                               // 7 / 3 = 2, halved
        {49, 0, 7, {44, 1, 2}},       {49, 0, 2, {44, 1, 1}}, // at least 1
        {48, 0, 2, {0, -1, 0}},                               // halved to nothing
        {49, -100000, 7, {79, 0, 7}},                         // hunted
        {49, 0, 0, {0, -1, 0}},                               // no cadaver
    };
    int x = 10;
    for (const SCase& c : cases)
    {
        g_pAnimalTypes[kAnimalType - kAnimalTribeFirst].maximumCadaverSize = c.size;
        // Each case gets a node of its own, x from 14 to 34, so no cadaver meets the one left
        // before it.
        const CMapPos at(x += 4, 30);
        const int a = NewAnimal(20, c.job, at);
        // Must be set before the deletion, which lays the cadaver according to this state.
        Animal(a).stateValue = c.state;
        Animals().DeleteAnimal(a);
        const SPlaced left = Left(at);
        EXPECT_EQ(left.type, c.want.type) << c.job << " " << c.state << " " << c.size;
        EXPECT_EQ(left.amount, c.want.amount);
    }
    bSilentDrops = 1;
    // The last case left the size at 0. Without this line nothing would be dropped anyway, and the
    // check of the silent switch would prove nothing; size 7 would normally leave 2.
    g_pAnimalTypes[kAnimalType - kAnimalTribeFirst].maximumCadaverSize = 7;
    Animals().DeleteAnimal(NewAnimal(20, 49, {50, 50}));
    EXPECT_EQ(Left({50, 50}).type, 0);
}

TEST_F(Animals_, LeadersCountTheirFollowers)
{
    const int leader = NewAnimal(20, 49), a = NewAnimal(20, 48), b = NewAnimal(20, 48), other = NewAnimal(3, 49);
    EXPECT_TRUE(Animal(a).FollowLeader(leader));
    EXPECT_TRUE(Animal(b).FollowLeader(leader));
    // An animal cannot follow itself.
    EXPECT_FALSE(Animal(b).FollowLeader(b));
    EXPECT_FALSE(Animal(other).FollowLeader(leader)); // another player
    EXPECT_EQ(Animal(leader).followers, 2);
    EXPECT_TRUE(Animal(a).IsLeaderValid());
    Animals().DeleteAnimal(a);
    EXPECT_EQ(Animal(leader).followers, 1);
    Animals().DeleteAnimal(leader);
    // The follower still holds its reference after the leader is gone; it is the check that fails,
    // so callers must ask before using the leader.
    EXPECT_FALSE(Animal(b).IsLeaderValid());
    // The newcomer has the old leader's index, so an index alone would take it for the leader. The
    // serial tells them apart.
    EXPECT_EQ(NewAnimal(20, 49), leader); // the slot again, another serial
    EXPECT_FALSE(Animal(b).IsLeaderValid());
    Animal(b).ReleaseLeader();
    // Releasing the outdated reference must not count down the newcomer, which would end at -1.
    EXPECT_EQ(Animal(leader).followers, 0);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(Animals_, ChangingTheOwnerMovesItBetweenThePlayersLists)
{
    const int a = NewAnimal(20, 49);
    // Gives the animal a target, so that the check below shows that the change of owner clears it.
    Animal(a).target = CObjectRef::Place(ORK_MapPosition, CMapPos(30, 30));
    Animal(a).ChangeOwner(4);
    EXPECT_EQ(ListOf(1, 1, 20, SOL_Animals, &GetAnimalByIndex), std::vector<int>{});
    EXPECT_EQ(ListOf(1, 1, 4, SOL_Animals, &GetAnimalByIndex), std::vector<int>{a});
    EXPECT_EQ(Animal(a).target.kind, ORK_None);
    // A refused change leaves the animal with player 4 and in that player's list.
    Animal(a).ChangeOwner(25); // refused
    EXPECT_EQ(Animal(a).player, 4);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(Animals_, ATargetHouseMustStillBeTheSameHouse)
{
    const int a = NewAnimal(3, 49);
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    const int house = CreateDemoHouse(3, CMapPos(40, 40));
    ASSERT_NE(house, -1);
    Animal(a).SetTargetHouse(house);
    EXPECT_TRUE(Animal(a).IsTargetHouseValid());
    // A house target does not pass as a vehicle target.
    EXPECT_FALSE(Animal(a).IsTargetVehicleValid());
    // The animal is not told of the removal; validity is found out when asked.
    CHouseList::GetInstance()->RemoveHouse(house);
    EXPECT_FALSE(Animal(a).IsTargetHouseValid());
    Animal(a).SetTargetHouse(house); // no longer there: nothing changes
    EXPECT_FALSE(Animal(a).IsTargetHouseValid());
}

// An owned animal takes its player's first standing farm house (main type 1) of its region as its
// target; the stay point follows at the next update. Nature's animals, other main types, houses
// of another region and demolished houses are passed by.
TEST_F(Animals_, AnOwnedAnimalIsReHomedAtItsPlayersFarmHouse)
{
    CMinimalHouseGfxTable houseGfx;
    AddDemoHouseGfxRecords(houseGfx);
    const int house = CreateDemoHouse(3, CMapPos(40, 40));
    ASSERT_NE(house, -1);
    // The type table outlives this test, so the main type is kept here and restored at the end.
    const int mainType = g_pHouseTypes[34].mainType;
    const CMapPos start(30, 30);
    struct SCase
    {
        const char* what;
        int player, mainType;
        bool otherRegion, demolished, rehomed;
    };
    // Each case after the first differs from it in one condition, so a failure points at the rule
    // that broke.
    const SCase cases[] = {{"farm", 3, 1, false, false, true},
                           {"nature", 20, 1, false, false, false},
                           {"other type", 3, 6, false, false, false},
                           {"other region", 3, 1, true, false, false},
                           {"demolished", 3, 1, false, true, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int a = NewAnimal(c.player, 49, start);
        ASSERT_GE(a, 0);
        g_pHouseTypes[34].mainType = c.mainType;
        SLogicMapNode& anchor = CLogicMap::GetNode(CHouseList::GetInstance()->GetRecord(house)->position);
        const uint8_t region = anchor.region;
        // Moving only the house's anchor node to another region is enough, since the animal's own
        // node keeps the old one.
        if (c.otherRegion)
            anchor.region = uint8_t(region + 1);
        CHouseList::GetInstance()->GetRecord(house)->demolished = c.demolished;
        Animal(a).UpdateStayPoint();
        EXPECT_EQ(Animal(a).IsTargetHouseValid(), c.rehomed);
        // The first update only sets the target, so even the re-homed animal still has its old
        // stay point. The second update below moves it to the house's door.
        EXPECT_EQ(Animal(a).stayPoint, start);
        if (c.rehomed)
        {
            Animal(a).UpdateStayPoint();
            EXPECT_EQ(Animal(a).stayPoint, CHouseList::GetInstance()->GetRecord(house)->door);
        }
        // All cases share one house, so region and demolished flag are undone before the next one;
        // otherwise a later case could fail to re-home for the wrong reason.
        anchor.region = region;
        CHouseList::GetInstance()->GetRecord(house)->demolished = 0;
        Animals().DeleteAnimal(a);
    }
    g_pHouseTypes[34].mainType = mainType;
}

} // namespace
