// The soldiers' job: whom a soldier watches for by its post and its combat mode, that a new enemy
// takes the place of the one fought only when strictly closer, and when it walks back to its
// post; then soldiers in each combat mode run tick by tick on the game's per-tick driver, with
// the goods on the map unchanged on every tick and a save, load, save of the same bytes.
#include "../TickDriver.h"
#include "JobWorld.h"

#include "creatures/humans/HumanLinks.h"
#include "creatures/jobs/JobSteps.h"
#include "logic/static/StaticWeaponTypes.h"

#include <string>

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kTribe = 1;
constexpr int kSoldier = 31;
constexpr int kEnemy = 1;
constexpr int kGatherer = 8;
constexpr int kTestWeapon = 21; // a weapon type the demo tribe leaves unused, set per test
constexpr int kFarWeapon = 16;  // a weapon that watches its range and five more from where it stands

class SoldierJobTest : public ::testing::Test
{
protected:
    SoldierJobTest() : m_savedTest(Weapon(kTestWeapon)), m_savedFar(Weapon(kFarWeapon))
    {
        CreatureTest::MakePlayersPresent({kEnemy});
        SPlayerData& enemy = *CPlayerDataManager::GetInstance()->GetPlayer(kEnemy);
        enemy.type = 1;
        enemy.relations[kEnemy] = 4;
        enemy.relations[0] = 3;
        CPlayerDataManager::GetInstance()->GetPlayer(0)->relations[kEnemy] = 3;
        SetWeapon(kTestWeapon, 0, 1, false);
        SetWeapon(kFarWeapon, 2, 6, true);
    }
    ~SoldierJobTest() override
    {
        Weapon(kTestWeapon) = m_savedTest;
        Weapon(kFarWeapon) = m_savedFar;
    }

    static SWeaponTypeData& Weapon(int type) { return g_pWeaponTypes[kTribe][type]; }
    static void SetWeapon(int type, int minimum, int maximum, bool ranged)
    {
        Weapon(type).minimumRange = minimum;
        Weapon(type).maximumRange = maximum;
        Weapon(type).hasMunition = ranged;
        Weapon(type).atomicActionType = AA_AttackSomeone;
    }
    // `steps` nodes to the right of the node (to the left for negative steps).
    static CMapPos Along(const CMapPos& from, int steps)
    {
        CMapPos at = from;
        for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
            at.Step(steps < 0 ? MD_Left : MD_Right);
        EXPECT_EQ(GetMapDistance(from, at), steps < 0 ? -steps : steps);
        return at;
    }
    // A soldier of player 0 posted on its own node, in ExecuteJob; nothing plays.
    static CHumanCreature& Soldier(const CMapPos& at, int mode, int weapon = kTestWeapon)
    {
        const int index = CreateHuman(0, kTribe, kSoldier, at, 0, 0);
        EXPECT_GE(index, 0);
        CHumanCreature& h = CJobWorld::H(index);
        h.weapon = weapon;
        h.combatMode = mode;
        h.combatOn = 1;
        h.targetCell = at;
        h.behaviourFlags |= kNoNeedsFlag;
        h.activity = HA_ExecuteJob;
        h.activityStatus = TS_NeedToStart;
        ClearAtomicAction(h);
        return h;
    }
    // An enemy that stands where it is made.
    static CObjectRef Enemy(const CMapPos& at)
    {
        const int index = CreateHuman(kEnemy, kTribe, kGatherer, at, 0, 0);
        EXPECT_GE(index, 0);
        CHumanCreature& h = CJobWorld::H(index);
        h.behaviourFlags |= kNoNeedsFlag | kStaysIdleFlag;
        return CObjectRef::Object(ORK_Human, index, h.serial);
    }
    // A watchtower of player 0 (the jobs' world gives the first size of the others another
    // logic type): soldiers work there.
    static int Post(int x, int y)
    {
        const int house = CreateHouse(0, DemoHouseGfx::kBarracks, 1, CMapPos(x, y), true, 0);
        EXPECT_GE(house, 0);
        return house;
    }
    static void Remove(int human) { CHumanList::GetInstance()->DeleteHuman(human); }
    // A sector's fruitless scan is not repeated within 12 ticks: each case looks afresh.
    static void NextScan() { g_GameState.identity.clock.tick += 20; }
    // A soldier posted at the house: a member of it, its post the door, standing there unless
    // `stand` steps off it.
    int PostedSoldier(int house, int weapon = kTestWeapon, int stand = 0)
    {
        CHumanCreature& h = Soldier(Along(CJobWorld::HouseAt(house).door, stand), 2, weapon);
        EXPECT_TRUE(CJobWorld::HouseAt(house).AddMember(h.index, HR_Worker));
        h.SetWorkHouse(house);
        h.targetCell = CJobWorld::HouseAt(house).door;
        return h.index;
    }

    TestSupport::CTempDir m_dir;
    TestSupport::CFixedClocks m_clocks;
    CJobWorld m_world{60};
    SWeaponTypeData m_savedTest, m_savedFar;
};

// The watch by the post and the combat mode, with a case on each side of every range: a posted
// soldier around its post 0..18; weapon 16 around itself 0..max + 5; combat mode 1 around itself
// 0..18; mode 2 around the post 0..18; mode 3 around itself within the weapon's ranges; any other
// mode not at all.
TEST_F(SoldierJobTest, TheWatchFollowsThePostTheCombatModeAndTheWeapon)
{
    const int house = Post(60, 30);
    ASSERT_GE(house, 0);
    const CMapPos door = CJobWorld::HouseAt(house).door;
    const CMapPos free(40, 80);
    struct SCase
    {
        const char* what;
        bool posted;
        int mode, weapon;
        int standOff; // the soldier's node from the post, to the right
        int enemy;    // the enemy's node from the post, to the right
        bool found;
    };
    const SCase cases[] = {
        {"posted 18", true, 2, kTestWeapon, 0, 18, true},
        {"posted 19", true, 2, kTestWeapon, 0, 19, false},
        // Weapon 16 (maximum range 6) watches 0..11 from where it stands, 4 off its post.
        {"far weapon 11", true, 2, kFarWeapon, 4, 15, true},
        {"far weapon 12", true, 2, kFarWeapon, 4, 16, false},
        {"mode 1 at 18", false, 1, kTestWeapon, 0, 18, true},
        {"mode 1 at 19", false, 1, kTestWeapon, 0, 19, false},
        // Mode 2 measures from the post; the soldier stands 3 to its left.
        {"mode 2 at 18", false, 2, kTestWeapon, -3, 18, true},
        {"mode 2 at 19", false, 2, kTestWeapon, -3, 19, false},
        // Mode 3 with ranges 2..6 of weapon 16.
        {"mode 3 at 1", false, 3, kFarWeapon, 0, 1, false},
        {"mode 3 at 2", false, 3, kFarWeapon, 0, 2, true},
        {"mode 3 at 6", false, 3, kFarWeapon, 0, 6, true},
        {"mode 3 at 7", false, 3, kFarWeapon, 0, 7, false},
        {"mode 0 at 1", false, 0, kTestWeapon, 0, 1, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        NextScan();
        const CMapPos post = c.posted ? door : free;
        CHumanCreature* soldier = nullptr;
        if (c.posted)
            soldier = &CJobWorld::H(PostedSoldier(house, c.weapon, c.standOff));
        else
        {
            soldier = &Soldier(Along(post, c.standOff), c.mode, c.weapon);
            soldier->targetCell = post;
        }
        const CObjectRef enemy = Enemy(Along(post, c.enemy));
        ExecuteJobSoldier(*soldier);
        if (c.found)
        {
            EXPECT_EQ(soldier->secondTarget.kind, ORK_Human);
            EXPECT_EQ(soldier->secondTarget.index, enemy.index);
            EXPECT_EQ(soldier->activity, HA_Attack);
            EXPECT_EQ(soldier->activityStatus, TS_NeedToStart);
        }
        else
        {
            EXPECT_EQ(soldier->secondTarget.kind, ORK_None);
            EXPECT_NE(soldier->activity, HA_Attack);
        }
        if (c.posted)
            CJobWorld::HouseAt(house).RemoveMember(soldier->index, HR_Worker);
        Remove(soldier->index);
        Remove(enemy.index);
    }
}

// An enemy found near the watched centre replaces the one the soldier fights only when it is
// strictly closer to the soldier; the same enemy found again changes nothing.
TEST_F(SoldierJobTest, ANewEnemyReplacesTheTargetOnlyWhenStrictlyCloser)
{
    const CMapPos here(60, 60);
    const CMapPos centre = Along(here, 30);
    struct SCase
    {
        int current; // the current target's distance from the soldier, to its left; 0 none
        bool same;   // the current target is the enemy found
        bool taken;
    };
    const SCase cases[] = {
        {0, false, true}, {31, false, true}, {30, false, false}, {29, false, false}, {0, true, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << (c.same ? " same" : ""));
        NextScan();
        CHumanCreature& soldier = Soldier(here, 1);
        const CObjectRef found = Enemy(centre);
        CObjectRef current;
        if (c.current > 0)
            current = Enemy(Along(here, -c.current));
        soldier.secondTarget = c.same ? found : current;
        CObjectRef out;
        EXPECT_EQ(FindEnemyTarget(soldier, centre, 0, 5, out), c.taken);
        if (c.taken)
        {
            EXPECT_EQ(out.index, found.index);
        }
        Remove(soldier.index);
        Remove(found.index);
        if (c.current > 0)
            Remove(current.index);
    }
}

// Without an enemy a free soldier walks back only when more than 18 from its post; a posted one
// always goes back to its house's door, and stays once there.
TEST_F(SoldierJobTest, ASoldierWalksBackBeyond18FromItsPostAndAlwaysToItsHouse)
{
    const CMapPos post(40, 60);
    for (int distance : {18, 19})
    {
        SCOPED_TRACE(distance);
        NextScan();
        CHumanCreature& soldier = Soldier(Along(post, distance), 2);
        soldier.targetCell = post;
        ExecuteJobSoldier(soldier);
        if (distance == 18)
            EXPECT_EQ(soldier.activity, HA_Idle);
        else
        {
            EXPECT_EQ(soldier.activity, HA_Goto);
            EXPECT_EQ(soldier.activityStatus, TS_Running);
            EXPECT_EQ(soldier.GetOrderCell(), post);
        }
        Remove(soldier.index);
    }

    const int house = Post(60, 30);
    ASSERT_GE(house, 0);
    const CMapPos door = CJobWorld::HouseAt(house).door;
    CHumanCreature& posted = CJobWorld::H(PostedSoldier(house, kTestWeapon, 3));
    posted.targetCell = Along(door, 3); // the house sets the post back to its door
    NextScan();
    ExecuteJobSoldier(posted);
    EXPECT_EQ(posted.targetCell, door);
    EXPECT_EQ(posted.activity, HA_Goto);
    EXPECT_EQ(posted.GetOrderCell(), door);

    // Arrived, it stays.
    CreatureTest::CTickDriver driver;
    for (int t = 0; t < 100 && *posted.GetPositionPtr() != door; ++t)
        driver.Tick();
    ASSERT_EQ(*posted.GetPositionPtr(), door);
    ClearAtomicAction(posted);
    NextScan();
    ExecuteJobSoldier(posted);
    EXPECT_EQ(posted.activity, HA_Idle);
}

// A post taken over by another player is left: the soldier is no member of it any more.
TEST_F(SoldierJobTest, ASoldierLeavesAPostTakenOverByAnotherPlayer)
{
    const int house = Post(60, 30);
    ASSERT_GE(house, 0);
    CHumanCreature& soldier = CJobWorld::H(PostedSoldier(house));
    ExecuteJobSoldier(soldier);
    EXPECT_EQ(soldier.workHouse.index, house) << "its own player's post is kept";
    CJobWorld::HouseAt(house).player = kEnemy;
    NextScan();
    ExecuteJobSoldier(soldier);
    EXPECT_EQ(soldier.workHouse.index, -1);
    EXPECT_EQ(CJobWorld::HouseAt(house).FindMemberSlot(soldier.index), -1);
    CJobWorld::HouseAt(house).player = 0;
}

// Soldiers in combat modes 1, 2 and 3, each with an enemy in its watch, and one far from its
// post with none, tick by tick on the game's driver: modes 1 and 2 close in on their enemy, mode
// 3 strikes from where it stands, the far one walks back to its post. The goods on the map stay
// what they were on every tick, and the save game saves, loads and saves the same bytes.
TEST_F(SoldierJobTest, SoldiersInEachCombatModeRunTickByTick)
{
    const CMapPos post1(30, 30), post2(30, 70), post3(80, 30), post4(80, 80);
    CHumanCreature& hunter = Soldier(post1, 1);
    const CObjectRef foe1 = Enemy(Along(post1, 12));
    CHumanCreature& guard = Soldier(Along(post2, -3), 2);
    guard.targetCell = post2;
    const CObjectRef foe2 = Enemy(Along(post2, 15));
    CHumanCreature& holder = Soldier(post3, 3, kFarWeapon);
    const CObjectRef foe3 = Enemy(Along(post3, 4));
    CHumanCreature& stray = Soldier(Along(post4, -19), 2);
    stray.targetCell = post4;
    const int hunterIndex = hunter.index, guardIndex = guard.index, holderIndex = holder.index,
              strayIndex = stray.index;

    const auto start = CJobWorld::CountAllGoods();
    CreatureTest::CTickDriver driver;
    driver.SetNeedDecay(0, 0);
    int closest1 = 99, closest2 = 99;
    bool hunterFought = false, guardFought = false, holderStruck = false, holderMoved = false;
    for (int tick = 0; tick < 400; ++tick)
    {
        ++g_GameState.identity.clock.tick;
        driver.GameTick();
        m_world.ExpectGoodsConserved(start, "soldiers");
        const CHumanCreature& h = CJobWorld::H(hunterIndex);
        const CHumanCreature& g = CJobWorld::H(guardIndex);
        const CHumanCreature& k = CJobWorld::H(holderIndex);
        hunterFought |= h.secondTarget.index == foe1.index && (h.activity == HA_Attack || h.activity == HA_Move2Attack);
        guardFought |= g.secondTarget.index == foe2.index && (g.activity == HA_Attack || g.activity == HA_Move2Attack);
        holderStruck |= k.secondTarget.index == foe3.index && k.atomicAction == AA_AttackSomeone;
        holderMoved |= *k.GetPositionPtr() != post3;
        closest1 = std::min(closest1, GetMapDistance(*h.GetPositionPtr(), *CJobWorld::H(foe1.index).GetPositionPtr()));
        closest2 = std::min(closest2, GetMapDistance(*g.GetPositionPtr(), *CJobWorld::H(foe2.index).GetPositionPtr()));
    }
    EXPECT_TRUE(hunterFought);
    EXPECT_TRUE(guardFought);
    EXPECT_LE(closest1, 1) << "mode 1 closes in";
    EXPECT_LE(closest2, 1) << "mode 2 closes in";
    EXPECT_TRUE(holderStruck);
    EXPECT_FALSE(holderMoved) << "mode 3 strikes from its place";
    EXPECT_LE(GetMapDistance(*CJobWorld::H(strayIndex).GetPositionPtr(), post4), 18) << "back near its post";

    CJobWorld::ExpectSaveLoadSaveSame(m_dir, "soldiers");
}
} // namespace

// The dispatcher hands soldiers and heroes (jobs 31..47) to their job: with nobody in its watch
// one stays at its post, with an enemy in it the attack starts.
TEST_F(SoldierJobTest, TheDispatcherGivesSoldiersAndHeroesTheirJob)
{
    const CMapPos post(40, 60);
    for (const int job : {31, 41, 42, 47})
    {
        for (const bool enemy : {false, true})
        {
            SCOPED_TRACE(testing::Message() << job << (enemy ? " with an enemy" : ""));
            NextScan();
            CHumanCreature& soldier = Soldier(post, 1);
            soldier.job = job;
            const CObjectRef foe = enemy ? Enemy(Along(post, 5)) : CObjectRef();
            StartJobStep(soldier);
            EXPECT_EQ(soldier.activity, enemy ? HA_Attack : HA_Idle);
            EXPECT_EQ(soldier.activityStatus, TS_NeedToStart);
            Remove(soldier.index);
            if (enemy)
                Remove(foe.index);
        }
    }
}

// A post off the node grid, as a damaged file may hold it, watches nothing and walks nowhere.
TEST_F(SoldierJobTest, APostOffTheMapWatchesNothing)
{
    CHumanCreature& soldier = Soldier(CMapPos(40, 60), 2);
    Enemy(Along(CMapPos(40, 60), 3));
    for (const CMapPos post : {CMapPos(-1, -1), CMapPos(30000, 5)})
    {
        NextScan();
        soldier.targetCell = post;
        CObjectRef out;
        EXPECT_FALSE(FindEnemyTarget(soldier, post, 0, 18, out));
        ExecuteJobSoldier(soldier);
        EXPECT_EQ(soldier.secondTarget.kind, ORK_None);
        EXPECT_NE(soldier.activity, HA_Attack);
        soldier.activity = HA_ExecuteJob;
        soldier.activityStatus = TS_NeedToStart;
        soldier.ClearOrder();
        ClearAtomicAction(soldier);
    }
}
