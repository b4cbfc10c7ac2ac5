#include "houses/HouseFixture.h"
#include "logic/walls/RoadPlanManager.h"

#include "logic/houses/HouseStock.h"
#include "logic/houses/MapGoods.h"
#include "logic/map/MapArea.h"
#include "logic/moveables/ObjectRef.h"

#include "base/core/Random.h"

#include <optional>

using namespace HouseTest;

namespace
{
bool AllNodes(const CMapArea* area, const CMapPos& at, bool (*test)(const SLogicMapNode&))
{
    return area->ForEachNode(at, [&](const CMapPos& node) { return test(CLogicMap::GetNode(node)); });
}
bool Blocked(const SLogicMapNode& n) { return n.IsBlocked(); }
bool Free(const SLogicMapNode& n) { return !n.IsBlocked(); }
bool Extra(const SLogicMapNode& n) { return (n.marks & kMarkExtraArea) != 0; }
bool NoExtra(const SLogicMapNode& n) { return !(n.marks & kMarkExtraArea); }
} // namespace

TEST_F(HouseFixture, EveryKindAndSizeStandsOnTheMapWithItsMarksAndLeavesNoneBehind)
{
    const CMapPos at(60, 60);
    for (int gfx = 0; gfx < DemoHouseGfx::kRecordCount; ++gfx)
        for (int size = 0; size < GetHouseGfxLogicTypes(gfx)->sizeCount; ++size)
        {
            SCOPED_TRACE(::testing::Message() << "graphics " << gfx << " size " << size);
            const SGfxHouseLogic& logic = *GetHouseGfxLogicTypes(gfx);
            g_events.clear();
            const int index = Create(gfx, size, at);
            ASSERT_GE(index, 0);
            const CHouse& house = House(index);
            EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_House, index, 1, 0}}));
            EXPECT_EQ(house.position, at);
            EXPECT_EQ(house.logicType, logic.logicTypes[size]);
            EXPECT_EQ(house.state, HS_Finished);
            EXPECT_EQ(house.hitPoints, logic.hitPoints[size]);
            EXPECT_EQ(house.door, CMapPos(at.x, at.y + size + 2));
            EXPECT_TRUE(Node(at).IsHouseAnchor());
            EXPECT_EQ(GetHouseIndexAt(at), index);
            EXPECT_EQ(GetHouseIndexAt(house.door), index);
            EXPECT_TRUE(AllNodes(logic.walkBlockAreas[size], at, &Blocked));
            EXPECT_TRUE(AllNodes(logic.buildBlockArea, at, &Extra));
            EXPECT_TRUE(CLogicMap::IsExplored(1, CMapPos(at.x + 15, at.y)));
            ExpectInvariant();

            g_events.clear();
            RemoveHouseAt(house.door);
            EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_House, index, 0, 0}}));
            EXPECT_EQ(Houses().GetUsedCount(), 0);
            EXPECT_NE(Node(at).kind, NK_House); // the dropped goods may lie there
            EXPECT_EQ(GetHouseIndexAt(house.door), -1);
            EXPECT_TRUE(AllNodes(logic.buildBlockArea, at, &Free));
            EXPECT_TRUE(AllNodes(logic.buildBlockArea, at, &NoExtra));
            ExpectInvariant();
        }
}

TEST_F(HouseFixture, CreationSnapsToTheCellVertexLevelsTheGroundAndRefusesBadArguments)
{
    // Node (61, 60) is the midpoint of the right edge of cell (30, 30), whose vertex is (60, 60).
    CLogicMap::GetCell(CMapPos(31, 30)).height = 140;
    CLogicMap::GetCell(CMapPos(29, 30)).height = 95;
    const int index = Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(61, 60));
    ASSERT_GE(index, 0);
    EXPECT_EQ(House(index).position, CMapPos(60, 60));
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(31, 30)).height, 130); // at most 10 towards the anchor
    EXPECT_EQ(CLogicMap::GetCell(CMapPos(29, 30)).height, 100);
    EXPECT_GT(House(index).serial, 0);

    g_events.clear();
    EXPECT_EQ(CreateHouse(1, -1, 0, CMapPos(20, 20), true, 0), -1);
    EXPECT_TRUE(g_events.empty());
    // An unknown graphics record, a size it does not have, a player beyond 19: refused, and the
    // reservation is given back.
    EXPECT_EQ(Create(DemoHouseGfx::kRecordCount, 0, CMapPos(20, 20)), -1);
    EXPECT_EQ(Create(DemoHouseGfx::kSchool, 1, CMapPos(20, 20)), -1);
    EXPECT_EQ(Create(DemoHouseGfx::kSchool, 0, CMapPos(20, 20), true, 20), -1);
    EXPECT_EQ(Houses().GetUsedCount(), 1);
    // The same place again is refused: its anchor is a house node.
    EXPECT_EQ(Create(DemoHouseGfx::kHeadquarters, 0, CMapPos(60, 60)), -1);
    ExpectInvariant();
}

TEST_F(HouseFixture, PilesUnderANewHouseAreDroppedAgainAroundItsDoor)
{
    const CMapPos at(60, 60);
    const int wood = 2, stone = 3;
    ASSERT_TRUE(DropGoodsNear(wood, 12, at, 3, false));
    ASSERT_TRUE(DropOneGoodAt(stone, CMapPos(at.x, at.y + 2), false)); // the door of size 0
    // An oak on the footprint is removed and gives nothing.
    CMapChangeBatch::Begin();
    ASSERT_TRUE(CLogicMap::PlaceLandscape(CMapPos(at.x + 1, at.y), kOak, 3, m_oak, false, -1));
    CMapChangeBatch::End();
    const int index = Create(DemoHouseGfx::kDwelling, 0, at);
    ASSERT_GE(index, 0);
    EXPECT_EQ(GoodsOnMap(wood), 12);
    EXPECT_EQ(GoodsOnMap(stone), 1);
    const CMapArea* footprint = House(index).GetFootprintArea();
    EXPECT_TRUE(footprint->ForEachNode(
        at, [](const CMapPos& node) { return CLogicMap::GetNode(node).IsBlocked() && GetNodeLandscapeGfx(node) < 0; }));
    EXPECT_GT(CountGoodsNear(wood, House(index).door, 10), 0);
    ExpectInvariant();
}

// A new house takes its footprint and its door from planned roads, in the plans of every player.
TEST_F(HouseFixture, ANewHouseRemovesPlannedRoadsUnderItAndOnItsDoor)
{
    const int probe = Create(DemoHouseGfx::kDwelling, 0, CMapPos(20, 20));
    ASSERT_GE(probe, 0);
    const CMapPos doorOffset(House(probe).door.x - 20, House(probe).door.y - 20);
    Houses().RemoveHouse(probe);

    const CMapPos at(60, 60), footprint(at.x + 1, at.y), door(at.x + doorOffset.x, at.y + doorOffset.y);
    const CMapPos away(at.x + 12, at.y);
    SetPlanPlayerQuery([](int player) { return player < 3; });
    CRoadPlanManager& plans = *CRoadPlanManager::GetInstance();
    plans.ResetFresh();
    ASSERT_TRUE(plans.AppendPlannedNode(2, footprint));
    ASSERT_TRUE(plans.AppendPlannedNode(0, door));
    ASSERT_TRUE(plans.AppendPlannedNode(2, away));
    const int index = Create(DemoHouseGfx::kDwelling, 0, at);
    SetPlanPlayerQuery(nullptr);
    ASSERT_GE(index, 0);
    ASSERT_EQ(House(index).door, door);
    for (const CMapPos& node : {footprint, door})
    {
        EXPECT_FALSE(plans.IsPlannedByAnyPlayer(node));
        EXPECT_EQ(Node(node).marks & kMarkPlannedRoad, 0);
    }
    EXPECT_TRUE(plans.IsPlannedBy(2, away));
    ExpectInvariant();
}

TEST_F(HouseFixture, AConstructionSiteGetsTheMaterialOfAllItsSizes)
{
    // Sizes 0..2 of the dwelling: wood, stone; wood, stone, clay twice; wood, stone, clay three
    // times.
    const int index = Create(DemoHouseGfx::kDwelling, 2, CMapPos(60, 60), false);
    ASSERT_GE(index, 0);
    const CHouse& house = House(index);
    EXPECT_EQ(house.state, HS_UnderConstruction);
    EXPECT_EQ(house.hitPoints, 1);
    ASSERT_EQ(house.material.count, 3);
    EXPECT_EQ(house.material.entries[0].good, 2);
    EXPECT_EQ(house.material.entries[0].needed, 6);
    EXPECT_EQ(house.material.entries[2].good, 1);
    EXPECT_EQ(house.material.entries[2].needed, 5);
    EXPECT_EQ(house.material.totalNeeded, 17);
    EXPECT_EQ(house.buildGoal, 17 * 30);
    EXPECT_EQ(house.GetBuildPercent(), 0);
    SBuildingMaterialList upgrade;
    ComputeBuildingMaterial(DemoHouseGfx::kDwelling, 2, true, upgrade);
    EXPECT_EQ(upgrade.totalNeeded, 9);
}

TEST_F(HouseFixture, ARuinLastsAsLongAsTheSiteWasBuiltAndAnEmptySiteGoesAtOnce)
{
    struct SCase
    {
        int progress; // of a goal of 100
        int duration;
        std::vector<SEvent> events; // after the index is known: -1 stands for it
    };
    const SCase cases[] = {
        {50, 12, {{LE_PositionEffect, 42, CMapPos(60, 60).GetPacked(), 1}}},
        {20, 4, {{LE_HouseDemolished, -1, 0, 0}}},
        {0, 0, {{LE_House, -1, 0, 0}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.progress);
        const int index = Create(DemoHouseGfx::kDwelling, 0, CMapPos(60, 60), false);
        ASSERT_GE(index, 0);
        CHouse& house = House(index);
        house.buildGoal = 100;
        house.buildProgress = c.progress;
        g_events.clear();
        house.Demolish();
        std::vector<SEvent> expected = c.events;
        for (SEvent& e : expected)
            e.a = e.a == -1 ? index : e.a;
        EXPECT_EQ(g_events, expected);
        if (c.duration == 0)
        {
            EXPECT_FALSE(Houses().IsInUse(index));
            continue;
        }
        EXPECT_EQ(house.ruinDuration, c.duration);
        EXPECT_TRUE(house.demolished);
        EXPECT_FALSE(house.CanUpgrade());
        Houses().RemoveHouse(index);
    }
    // A goal of 0 is fully built: the ruin lasts the whole time; a duration of 0 has faded.
    const int index = Create(DemoHouseGfx::kDwelling, 0, CMapPos(60, 60), false);
    CHouse& house = House(index);
    house.buildGoal = 0;
    EXPECT_EQ(house.GetBuildPercent(), 100);
    house.Demolish();
    EXPECT_EQ(house.ruinDuration, 24);
    house.ruinDuration = 0;
    EXPECT_EQ(house.GetRuinFade(), 255);
    ExpectInvariant();
}

TEST_F(HouseFixture, RemovalDropsStockAndHalfTheMaterialUnlessDropsAreSilent)
{
    const CMapPos at(60, 60);
    for (bool silent : {false, true})
    {
        SCOPED_TRACE(silent);
        const int index = Create(DemoHouseGfx::kHeadquarters, 0, at);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(House(index).AddStock(16, 7, false));
        ASSERT_TRUE(House(index).AddStock(5, 4, false));
        bSilentDrops = silent;
        Houses().RemoveHouse(index);
        // Headquarters material: 1 wood, 1 stone, half of each rounded up.
        EXPECT_EQ(GoodsOnMap(16), silent ? 0 : 7);
        EXPECT_EQ(GoodsOnMap(5), silent ? 0 : 4);
        EXPECT_EQ(GoodsOnMap(2), silent ? 0 : 1);
        EXPECT_EQ(GoodsOnMap(3), silent ? 0 : 1);
        TakeGoodsNear(16, 100, at, 10);
        TakeGoodsNear(5, 100, at, 10);
        TakeGoodsNear(2, 100, at, 10);
        TakeGoodsNear(3, 100, at, 10);
    }
}

TEST_F(HouseFixture, ResidentsFormHouseholdsAndAFullDwellingEvictsABuilder)
{
    CTestHumans humans;
    SetHouseHumanBehaviour(&humans);
    // A hut (home size 2) under construction.
    const int hut = Create(DemoHouseGfx::kDwelling, 0, CMapPos(60, 60), false);
    ASSERT_GE(hut, 0);
    CHouse& house = House(hut);
    std::vector<int> people;
    for (int i = 0; i < 21; ++i)
        people.push_back(CHumanList::GetInstance()->CreateHuman(1, 1, i < 18 ? 1 : 7, CMapPos(40, 40), 0, 0));
    const int stranger = CHumanList::GetInstance()->CreateHuman(2, 1, 1, CMapPos(40, 40), 0, 0);
    EXPECT_FALSE(house.AddMember(stranger, HR_Resident)); // another player's
    EXPECT_TRUE(house.AddMember(people[0], HR_Resident));
    EXPECT_TRUE(house.AddMember(people[1], HR_Resident));
    EXPECT_FALSE(house.AddMember(people[2], HR_Resident)); // two households already
    humans.relatives = {{people[2], people[0]}};
    EXPECT_TRUE(house.AddMember(people[2], HR_Resident)); // a child of a resident
    int32_t households[kHouseMemberSlots];
    EXPECT_EQ(house.CountResidentHouseholds(households), 2);
    EXPECT_EQ(households[2], 0);
    EXPECT_FALSE(house.AddMember(people[0], HR_Worker)); // no workers in a dwelling

    // Two builders (job 7), as many as the hut's two units of material allow; relatives fill
    // the remaining slots.
    EXPECT_TRUE(house.AddMember(people[18], HR_Builder));
    EXPECT_TRUE(house.AddMember(people[19], HR_Builder));
    EXPECT_FALSE(house.AddMember(people[20], HR_Builder));
    EXPECT_EQ(house.CountMembersWithRole(HR_Builder), 2);
    for (int i = 3; i < 18; ++i)
    {
        humans.relatives.push_back({people[i], people[0]});
        EXPECT_TRUE(house.AddMember(people[i], HR_Resident)) << i;
    }
    EXPECT_EQ(house.CountMembers(), 20);
    const int evicted = people[18]; // the first slot that only builds
    const int late = CHumanList::GetInstance()->CreateHuman(1, 1, 1, CMapPos(40, 40), 0, 0);
    humans.relatives.push_back({late, people[0]});
    humans.cleared.clear();
    EXPECT_TRUE(house.AddMember(late, HR_Resident));
    EXPECT_EQ(humans.cleared, std::vector<int>{evicted});
    EXPECT_EQ(house.FindMemberSlot(evicted), -1);
    EXPECT_EQ(house.GetMemberHuman(house.FindMemberSlot(late)), late);
    EXPECT_EQ(house.FindMemberSlot(late), 3);
    ExpectInvariant();

    // Removing roles, then demolition releases everyone, builders first.
    EXPECT_TRUE(house.RemoveMember(people[1], HR_Resident));
    EXPECT_EQ(house.FindMemberSlot(people[1]), -1);
    EXPECT_FALSE(house.RemoveMember(people[1], HR_Resident));
    humans.cleared.clear();
    house.Demolish();
    EXPECT_EQ(house.CountMembers(), 0);
    EXPECT_EQ(humans.cleared.size(), 19u);
    EXPECT_FALSE(house.AddMember(people[1], HR_Resident)); // a ruin takes nobody
    ExpectInvariant();
}

TEST_F(HouseFixture, WorkersPupilsAndBuildersByJobAndCount)
{
    // Woodcutter: two workers of job 8; a school of ten pupils; builders only while not whole.
    const int cutter = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(40, 40));
    const int school = Create(DemoHouseGfx::kSchool, 0, CMapPos(80, 40));
    ASSERT_GE(cutter, 0);
    ASSERT_GE(school, 0);
    auto human = [](int job) { return CHumanList::GetInstance()->CreateHuman(1, 1, job, CMapPos(60, 80), 0, 0); };
    CHouse& wood = House(cutter);
    const int w1 = human(8), w2 = human(8), w3 = human(8), miner = human(9), builder = human(7);
    EXPECT_TRUE(wood.AddMember(w1, HR_Worker));
    EXPECT_TRUE(wood.NeedsWorkerOfJob(8));
    EXPECT_TRUE(wood.AddMember(w2, HR_Worker));
    EXPECT_FALSE(wood.NeedsWorkerOfJob(8));
    EXPECT_FALSE(wood.AddMember(w3, HR_Worker));
    EXPECT_FALSE(wood.AddMember(miner, HR_Worker));
    EXPECT_TRUE(wood.IsWorker(w1));
    EXPECT_EQ(wood.CountWorkersWithJob(8), 2);
    EXPECT_FALSE(wood.AddMember(builder, HR_Builder)); // finished and whole
    wood.ChangeHitPoints(-50);
    EXPECT_TRUE(wood.IsDamaged());
    EXPECT_EQ(wood.GetMaxBuilders(), 5); // little material, damaged
    EXPECT_TRUE(wood.AddMember(builder, HR_Builder));
    EXPECT_EQ(wood.CountNonBuilderMembers(), 2);

    CHouse& pupils = House(school);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(pupils.AddMember(human(1), HR_Pupil));
    const int eleventh = human(1);
    EXPECT_FALSE(pupils.AddMember(eleventh, HR_Pupil));
    const int first = pupils.GetMemberHuman(0);
    pupils.SetPupilFirstSetting(first, 5);
    pupils.SetPupilSecondSetting(first, 6);
    EXPECT_EQ(pupils.GetMemberSlot(0)->firstSetting, 5);
    EXPECT_TRUE(pupils.RemoveMember(first, HR_Pupil));
    EXPECT_EQ(pupils.GetMemberSlot(0)->firstSetting, 0);
    EXPECT_TRUE(pupils.AddMember(eleventh, HR_Pupil));
    ExpectInvariant();
}

TEST_F(HouseFixture, HitPointsTimersFlagsDefenceAndOwner)
{
    const int index = Create(DemoHouseGfx::kWatchtower, 0, CMapPos(60, 60));
    ASSERT_GE(index, 0);
    CHouse& house = House(index);
    EXPECT_TRUE(house.HasFullHitPoints());
    house.ChangeHitPoints(-150);
    EXPECT_EQ(house.hitPoints, 50);
    house.ChangeHitPoints(-500);
    EXPECT_EQ(house.hitPoints, 0);
    house.ChangeHitPoints(1000);
    EXPECT_EQ(house.hitPoints, 200);
    house.invulnerable = 1;
    house.ChangeHitPoints(-10);
    EXPECT_EQ(house.hitPoints, 200);

    g_events.clear();
    house.StartEffectTimer(2, 30); // 3 seconds
    house.StartEffectTimer(2, 13); // shorter: stays
    house.StartEffectTimer(2, 60);
    house.StartEffectTimer(5, 60); // no such slot
    EXPECT_EQ(house.effectTimers[2], 5u);
    EXPECT_TRUE(house.IsEffectTimerActive(2));
    house.StopAllEffectTimers();
    EXPECT_FALSE(house.IsEffectTimerActive(2));
    EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_HouseEffect, index, 2, 1}, {LE_HouseEffect, index, 2, 0}}));

    house.SetUserFlag(9, 1);
    house.SetUserFlag(10, 1);
    EXPECT_EQ(house.GetUserFlag(9), 1);
    EXPECT_EQ(house.GetUserFlag(10), 0);
    EXPECT_EQ(house.GetUserFlag(-1), 0);

    g_events.clear();
    EXPECT_TRUE(house.CanEnableDefenceMode());
    house.SetDefenceMode(true);
    house.SetDefenceMode(true);
    EXPECT_EQ(g_events, (std::vector<SEvent>{{LE_PlayerMessage, 1, 3, 0}}));
    EXPECT_EQ(house.defenceMode, 1);

    CHouseIterator it;
    house.ChangeOwner(4);
    EXPECT_EQ(house.player, 4);
    EXPECT_EQ(it.StartSectorsInRange(1, house.position, 50, true), -1);
    EXPECT_EQ(it.StartSectorsInRange(4, house.position, 50, true), index);
    house.ChangeOwner(25); // no such player: nothing changes
    EXPECT_EQ(house.player, 4);
    ExpectInvariant();
}

TEST_F(HouseFixture, WorkPlacesAreTheNearestFreeNodesOfTheWorkAreaAndBesideTheFootprint)
{
    // The school's work area: the row of nodes (59..61, 63).
    const int index = Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 60));
    ASSERT_GE(index, 0);
    const CHouse& school = House(index);
    CMapPos out;
    EXPECT_TRUE(school.FindNearestWorkCell(CMapPos(70, 63), out, 0));
    EXPECT_EQ(out, CMapPos(61, 63));
    Node(CMapPos(61, 63)).walkState |= kNodeBlocked;
    EXPECT_TRUE(school.FindNearestFreeWorkCell(CMapPos(70, 63), out, true, -1, 0));
    EXPECT_EQ(out, CMapPos(60, 63));
    EXPECT_FALSE(school.FindNearestWorkCell(CMapPos(70, 63), out, 1)); // no node of region 1
    // Beside the footprint: the nearest footprint node's first free neighbour, up-right first.
    EXPECT_TRUE(school.FindNearestCellBesideFootprint(CMapPos(70, 60), out, -1, true));
    EXPECT_EQ(out, CMapPos(61, 59)); // up-right of (61, 60)
    const int tower = Create(DemoHouseGfx::kStatue, 0, CMapPos(90, 60));
    House(tower).state = HS_Upgrading; // an upgrade works on the next size's area: none here
    EXPECT_FALSE(House(tower).FindNearestWorkCell(CMapPos(90, 70), out, 0));
    EXPECT_FALSE(House(tower).FindNearestCellBesideFootprint(CMapPos(90, 70), out, -1, false));
}

// A dwelling of size 0 keeps the hexagon of radius 1, size 1 that of radius 2: while it upgrades,
// the cells beside its footprint lie beside the larger one.
TEST_F(HouseFixture, AnUpgradingHouseWorksBesideTheNextSizesFootprint)
{
    const int index = Create(DemoHouseGfx::kDwelling, 0, CMapPos(60, 60));
    ASSERT_GE(index, 0);
    CHouse& hut = House(index);
    const CMapPos from(70, 60);
    CMapPos finished, upgrading;
    ASSERT_TRUE(hut.FindNearestCellBesideFootprint(from, finished, -1, false));
    hut.state = HS_Upgrading;
    ASSERT_TRUE(hut.FindNearestCellBesideFootprint(from, upgrading, -1, false));
    hut.state = HS_Finished;
    // Beside the nearest node of each hexagon: one step farther out for the larger one.
    EXPECT_LE(GetMapDistance(finished, hut.position), 2);
    EXPECT_GE(GetMapDistance(upgrading, hut.position), 2);
    EXPECT_EQ(GetMapDistance(from, upgrading), GetMapDistance(from, finished) - 1)
        << finished.x << "," << finished.y << " " << upgrading.x << "," << upgrading.y;
}

// A reference to a house stands at the house's anchor, not at its door.
TEST_F(HouseFixture, AReferenceToAHouseGivesItsAnchor)
{
    const int index = Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 60));
    ASSERT_GE(index, 0);
    const CHouse& school = House(index);
    ASSERT_NE(school.door, school.position);
    const CObjectRef ref = CObjectRef::Object(ORK_House, index, school.serial);
    CMapPos at(-1, -1);
    ASSERT_TRUE(ref.GetPosition(at));
    EXPECT_EQ(at, school.position);
}

// A removed house of a computer player leaves at most 25 units of each good it kept; one of a
// human player leaves all of them.
TEST_F(HouseFixture, AComputerPlayersHouseLeavesAtMostTwentyFiveOfAGood)
{
    constexpr int kWood = 5;
    SPlayerData& human = *CPlayerDataManager::GetInstance()->GetPlayer(1);
    SPlayerData& computer = *CPlayerDataManager::GetInstance()->GetPlayer(2);
    human.present = computer.present = 1;
    human.type = PT_Human;
    computer.type = PT_Computer;
    struct SCase
    {
        int player, stock, dropped;
    };
    const SCase cases[] = {{1, 30, 30}, {2, 24, 24}, {2, 25, 25}, {2, 26, 25}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "player " << c.player << ", " << c.stock);
        const CMapPos at(60, 60);
        const int index = Create(DemoHouseGfx::kWoodcutter, 0, at, true, c.player);
        ASSERT_GE(index, 0);
        House(index).stock[House(index).GetStockSlot(kWood)] = c.stock;
        CHouseList::GetInstance()->RemoveHouse(index);
        EXPECT_EQ(CountGoodsNear(kWood, at, 20), c.dropped);
        TakeGoodsNear(kWood, 1000, at, 20);
    }
}

namespace
{
// Every exploring event heard while it lives, in order.
class CExploredLog
{
public:
    CExploredLog()
    {
        heard.clear();
        SubscribeLogicEvent(LE_ExploredChanged, &Hear, 92, 1);
    }
    ~CExploredLog() { UnsubscribeLogicEvent(LE_ExploredChanged, &Hear, 92); }
    static bool Hear(int, int, int a, int b, int c)
    {
        heard.push_back({a, b, c});
        return true;
    }
    static inline std::vector<std::vector<int>> heard;
};
} // namespace

// While the exploration only grows, a house remembers the players that explored its build block
// area whole. Held to the same calls without the scope on random houses and random layers: rings
// of every size around and near the houses, the houses' own areas by any player (the players
// outside 0 to 15 among them), and between the calls a house that goes and another that takes its
// index at another place, of other graphics. The layer, every return value and every event come
// out the same.
TEST_F(HouseFixture, RememberedHouseAreasExploreAsExploringAgainWould)
{
    bSilentDrops = bSilentRemains = 1;
    Grundbau::CRandom random(4242);
    std::vector<int> houses;
    for (int tries = 0; tries < 200 && houses.size() < 14; ++tries)
    {
        const CMapPos at(int(8 + random.Next() % 104), int(8 + random.Next() % 104));
        const int index = Create(int(random.Next() % DemoHouseGfx::kRecordCount), 0, at, random.Next() % 2 == 0,
                                 1 + int(random.Next() % 2));
        if (index >= 0)
            houses.push_back(index);
    }
    ASSERT_GE(houses.size(), 8u);
    const int nodes = g_LogicMapData.nodeCount;
    const int players[] = {-1, 0, 1, 2, 3, 15, 16};
    for (int round = 0; round < 12; ++round)
    {
        std::vector<uint16_t> layer(static_cast<size_t>(nodes));
        for (uint16_t& bits : layer)
            bits = uint16_t(round % 3 == 0 ? 0 : random.Next() % 4 == 0 ? 0xFFFF : random.Next() & 0x0F0F);
        const int moved = houses[random.Next() % houses.size()];
        const CMapPos from = House(moved).position;
        const int gfx = House(moved).graphicsIndex;
        const uint32_t seed = random.Next();
        std::vector<std::vector<int>> results[2], events[2];
        std::vector<uint16_t> after[2];
        for (int scoped = 0; scoped < 2; ++scoped)
        {
            for (int i = 0; i < nodes; ++i)
                g_LogicMapData.nodes[i].explored = layer[size_t(i)];
            Grundbau::CRandom calls(seed);
            CExploredLog log;
            std::optional<CLogicMap::CGrowingExplorationScope> scope;
            if (scoped)
                scope.emplace();
            EXPECT_EQ(CLogicMap::GetGrowingExplorationRound() != 0, scoped == 1);
            int placedAgain = -1;
            for (int call = 0; call < 80; ++call)
            {
                if (call == 40)
                {
                    // The house goes; the next one created takes its index elsewhere.
                    Houses().RemoveHouse(moved);
                    for (int tries = 0; tries < 50 && placedAgain < 0; ++tries)
                        placedAgain = Create(int(calls.Next() % DemoHouseGfx::kRecordCount), 0,
                                             CMapPos(int(8 + calls.Next() % 104), int(8 + calls.Next() % 104)));
                    results[scoped].push_back({placedAgain});
                }
                const int player = players[calls.Next() % std::size(players)];
                const int house = houses[calls.Next() % houses.size()];
                const bool changed =
                    calls.Next() % 2 == 0
                        ? CLogicMap::ExploreHouseArea(player,
                                                      GetHouseChecked(house) ? House(house).position : CMapPos(0, 0))
                        : CLogicMap::ExploreArea(player,
                                                 CMapPos(int(calls.Next() % 130) - 5, int(calls.Next() % 130) - 5),
                                                 int(calls.Next() % 26));
                results[scoped].push_back({player, house, changed});
            }
            events[scoped] = log.heard;
            for (int i = 0; i < nodes; ++i)
                after[scoped].push_back(g_LogicMapData.nodes[i].explored);
            // The house back at its place, with its index, for the run without the scope.
            if (placedAgain >= 0)
                Houses().RemoveHouse(placedAgain);
            ASSERT_EQ(Create(gfx, 0, from, true, House(moved).player), moved) << round;
        }
        EXPECT_EQ(results[1], results[0]) << round;
        EXPECT_EQ(events[1], events[0]) << round;
        ASSERT_EQ(after[1], after[0]) << round;
    }
    EXPECT_EQ(CLogicMap::GetGrowingExplorationRound(), 0u);
}

// A map made anew under the scope starts another round: what was remembered of the map before
// holds for nothing on the new one.
TEST_F(HouseFixture, AMapMadeAnewUnderTheScopeStartsAnotherRound)
{
    const CLogicMap::CGrowingExplorationScope scope;
    const uint32_t first = CLogicMap::GetGrowingExplorationRound();
    ASSERT_NE(first, 0u);
    {
        const CLogicMap::CGrowingExplorationScope inner;
        EXPECT_EQ(CLogicMap::GetGrowingExplorationRound(), first);
    }
    EXPECT_EQ(CLogicMap::GetGrowingExplorationRound(), first);
    const CMapPos at(60, 60);
    ASSERT_GE(Create(DemoHouseGfx::kSchool, 0, at, true, 1), 0);
    EXPECT_FALSE(CLogicMap::ExploreHouseArea(1, at)); // explored when it was made
    m_game.CreateGame(60, 60, false, nullptr);
    const uint32_t second = CLogicMap::GetGrowingExplorationRound();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
}
