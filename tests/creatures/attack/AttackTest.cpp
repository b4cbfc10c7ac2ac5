// A human with a target: whom it attacks, how near it walks by the ranges of its weapon, how a
// posted soldier keeps to its post, and whether a won fight goes on.
#include "../humans/HumanWorld.h"

#include "creatures/attack/Attack.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/static/StaticWeaponTypes.h"

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kTribe = 1;
constexpr int kTestWeapon = 21; // a weapon type the demo tribe leaves unused, set per test
constexpr int kSoldier = 31;
constexpr int kEnemy = 1;
constexpr int kDeer = 30;

class AttackTest : public ::testing::Test
{
protected:
    AttackTest() : m_saved(Weapon())
    {
        SPlayerData& enemy = *CPlayerDataManager::GetInstance()->GetPlayer(kEnemy);
        enemy.present = 1;
        enemy.type = 1;
        enemy.tribe = kTribe;
        SetRelation(3);
    }
    ~AttackTest() override { Weapon() = m_saved; }

    static SWeaponTypeData& Weapon() { return g_pWeaponTypes[kTribe][kTestWeapon]; }
    static void SetWeapon(int minimum, int maximum, bool ranged, int mapDamage = 0)
    {
        Weapon().minimumRange = minimum;
        Weapon().maximumRange = maximum;
        Weapon().hasMunition = ranged;
        Weapon().damageValue[7] = mapDamage;
        Weapon().atomicActionType = AA_AttackSomeone;
    }
    static void SetRelation(int relation)
    {
        CPlayerDataManager::GetInstance()->GetPlayer(0)->relations[kEnemy] = relation;
        CPlayerDataManager::GetInstance()->GetPlayer(kEnemy)->relations[0] = relation;
    }
    // The node `steps` to the right of the attacker's node.
    static CMapPos Along(int steps)
    {
        CMapPos at = kOrigin;
        for (int i = 0; i < steps; ++i)
            at.Step(MD_Right);
        EXPECT_EQ(GetMapDistance(kOrigin, at), steps);
        return at;
    }
    static CHumanCreature& Attacker(int job = kGatherer)
    {
        CHumanCreature& h = CHumanWorld::H(CHumanWorld::Human(job, kOrigin));
        h.weapon = kTestWeapon;
        h.activity = HA_Attack;
        h.activityStatus = TS_NeedToStart;
        h.needs[NL_Food] = h.needs[NL_Stamina] = 10000;
        return h;
    }
    static CObjectRef EnemyHuman(const CMapPos& at, int player = kEnemy)
    {
        const int index = CreateHuman(player, kTribe, kGatherer, at, 0, 0);
        EXPECT_GE(index, 0);
        return CObjectRef::Object(ORK_Human, index, CHumanWorld::H(index).serial);
    }
    // The human goes, and with it its walk.
    static void Remove(int human) { CHumanList::GetInstance()->DeleteHuman(human); }
    static int WalkRange(const CHumanCreature& h) { return h.GetMoveable()->GetWalkRequest()->range; }

    static inline const CMapPos kOrigin{20, 40};
    CHumanWorld m_world;
    SWeaponTypeData m_saved;
};

// A ranged weapon walks halfway into its range, (2 max - min) / 2; others to their maximum; a
// minimum not below the maximum is the range.
TEST_F(AttackTest, TheApproachRadiusFollowsTheWeaponsRanges)
{
    struct SCase
    {
        int minimum, maximum;
        bool ranged;
        int range;
    };
    const SCase cases[] = {
        {2, 6, true, 5},  {1, 6, true, 5},  {0, 6, true, 6}, {0, 1, false, 1},
        {1, 1, false, 1}, {0, 6, false, 6}, {3, 3, true, 3}, {5, 2, true, 5},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << (c.ranged ? " ranged" : ""));
        SetWeapon(c.minimum, c.maximum, c.ranged);
        CHumanCreature& h = Attacker();
        h.attackTarget = EnemyHuman(Along(16));
        StartAttack(h);
        EXPECT_EQ(h.activity, HA_Move2Attack);
        EXPECT_EQ(h.activityStatus, TS_Running);
        EXPECT_EQ(WalkRange(h), c.range);
        Remove(h.attackTarget.index);
        Remove(h.index);
    }
}

// Only enemies are attacked: a friend, a neutral, a player without relation and the human's own
// player are dropped without a step.
TEST_F(AttackTest, OnlyEnemiesAreAttacked)
{
    SetWeapon(0, 1, false);
    struct SCase
    {
        int relation;
        bool own;
        bool attacked;
    };
    const SCase cases[] = {{3, false, true}, {0, false, false}, {1, false, false}, {2, false, false}, {4, true, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.relation);
        SetRelation(c.own ? 3 : c.relation);
        CHumanCreature& h = Attacker();
        h.attackTarget = EnemyHuman(Along(8), c.own ? 0 : kEnemy);
        const int before = h.atomicAction;
        StartAttack(h);
        if (c.attacked)
        {
            EXPECT_EQ(h.activity, HA_Move2Attack);
            EXPECT_EQ(h.attackTarget.kind, ORK_Human);
        }
        else
        {
            EXPECT_EQ(h.activityStatus, TS_Failed);
            EXPECT_EQ(h.attackTarget.kind, ORK_None);
            EXPECT_EQ(h.atomicAction, before) << "no walk";
        }
        Remove(h.attackTarget.index);
        Remove(h.index);
    }
}

TEST_F(AttackTest, AnAnimalNearByIsStruckAndOneFarAwayFollowed)
{
    SetWeapon(0, 1, false);
    const int near = CreateAnimal(20, kDeer, 49, Along(1), 0, 0);
    ASSERT_GE(near, 0);
    CHumanCreature& hunter = Attacker();
    hunter.attackTarget = CObjectRef::Object(ORK_Animal, near, FindAnimal(near)->serial);
    StartAttack(hunter);
    EXPECT_EQ(hunter.activity, HA_Attack);
    EXPECT_EQ(hunter.activityStatus, TS_Running);
    EXPECT_EQ(hunter.attackTarget.kind, ORK_Animal);
    Remove(hunter.index);

    const int far = CreateAnimal(20, kDeer, 49, Along(9), 0, 0);
    ASSERT_GE(far, 0);
    CHumanCreature& follower = Attacker();
    follower.attackTarget = CObjectRef::Object(ORK_Animal, far, FindAnimal(far)->serial);
    StartAttack(follower);
    EXPECT_EQ(follower.activity, HA_Move2Attack);
    EXPECT_EQ(WalkRange(follower), 1);
}

TEST_F(AttackTest, AHouseIsStruckFromBesideItAndApproachedFromAfar)
{
    SetWeapon(0, 1, false);
    const int house = CreateHouse(kEnemy, DemoHouseGfx::kWoodcutter, 0, CMapPos(50, 40), true, 0);
    ASSERT_GE(house, 0);
    const CObjectRef target = CObjectRef::Object(ORK_House, house, CHumanWorld::HouseAt(house).serial);
    CHumanCreature& far = Attacker();
    far.attackTarget = target;
    StartAttack(far);
    EXPECT_EQ(far.activity, HA_Move2Attack);
    EXPECT_EQ(far.activityStatus, TS_Running);
    // Beside the footprint the house is struck.
    CMapPos beside;
    ASSERT_TRUE(CHumanWorld::HouseAt(house).FindNearestCellBesideFootprint(kOrigin, beside, -1, false));
    const int index = CHumanWorld::Human(kGatherer, beside);
    ASSERT_GE(index, 0);
    CHumanCreature& near = CHumanWorld::H(index);
    near.weapon = kTestWeapon;
    near.attackTarget = target;
    near.activity = HA_Attack;
    StartAttack(near);
    EXPECT_EQ(near.activity, HA_Attack);
    EXPECT_EQ(near.activityStatus, TS_Running);

    // A failed attack on a house gives it up.
    near.activityStatus = TS_Failed;
    OnAttackFailed(near);
    EXPECT_EQ(near.attackTarget.kind, ORK_None);
}

// A soldier posted at a work house ignores a target beyond max + 5 (ranged) or 20 (others); a
// ranged one in reach goes back to its house to shoot from its door.
TEST_F(AttackTest, APostedSoldierIgnoresTargetsBeyondItsReach)
{
    const int post = CHumanWorld::House(DemoHouseGfx::kWoodcutter, 20, 60);
    ASSERT_GE(post, 0);
    struct SCase
    {
        bool ranged;
        int distance;
        bool kept;
    };
    const SCase cases[] = {{true, 11, true}, {true, 12, false}, {false, 20, true}, {false, 21, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.ranged ? "ranged " : "melee ") << c.distance);
        SetWeapon(c.ranged ? 2 : 0, c.ranged ? 6 : 1, c.ranged);
        CHumanCreature& soldier = Attacker(kSoldier);
        soldier.workHouse = {post, uint32_t(CHumanWorld::HouseAt(post).serial)};
        soldier.attackTarget = EnemyHuman(Along(c.distance));
        StartAttack(soldier);
        if (!c.kept)
        {
            EXPECT_EQ(soldier.activityStatus, TS_Failed);
            EXPECT_EQ(soldier.attackTarget.kind, ORK_None);
        }
        else
        {
            EXPECT_EQ(soldier.attackTarget.kind, ORK_Human);
            EXPECT_EQ(soldier.activityStatus, TS_Running);
            EXPECT_EQ(soldier.activity, c.ranged ? HA_Goto : HA_Move2Attack);
        }
        Remove(soldier.attackTarget.index);
        Remove(soldier.index);
    }
}

// In combat mode 3 a second target more than 18 from the post is given up and the human goes
// back to its post; one at 18 is attacked.
TEST_F(AttackTest, HoldingThePostGivesUpASecondTargetBeyond18)
{
    SetWeapon(0, 1, false);
    for (int distance : {18, 19})
    {
        SCOPED_TRACE(distance);
        CHumanCreature& h = Attacker();
        h.combatMode = 3;
        h.targetCell = kOrigin;
        h.secondTarget = EnemyHuman(Along(distance));
        const int target = h.secondTarget.index;
        StartAttack(h);
        if (distance == 18)
            EXPECT_EQ(h.activity, HA_Move2Attack);
        else
        {
            EXPECT_EQ(h.secondTarget.kind, ORK_None);
            EXPECT_EQ(h.activity, HA_Goto) << "back to the post";
        }
        Remove(target);
        Remove(h.index);
    }
}

// A civilian that won attacks again only while food and stamina are both above 8000; fighters
// go back to their job.
TEST_F(AttackTest, ARenewedAttackNeedsFoodAndStaminaAbove8000)
{
    struct SCase
    {
        int job, food, stamina, activity;
    };
    const SCase cases[] = {
        {kGatherer, 8001, 8001, HA_Attack},    {kGatherer, 8000, 8001, HA_Idle}, {kGatherer, 8001, 8000, HA_Idle},
        {kSoldier, 8001, 8001, HA_ExecuteJob}, {15, 100, 100, HA_ExecuteJob},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.job << " " << c.food << " " << c.stamina);
        CHumanCreature& h = Attacker(c.job);
        h.needs[NL_Food] = c.food;
        h.needs[NL_Stamina] = c.stamina;
        h.activity = HA_Move2Attack;
        h.activityStatus = TS_Done;
        FinishAttack(h);
        EXPECT_EQ(h.activity, c.activity);
        EXPECT_EQ(h.activityStatus, TS_NeedToStart);
        Remove(h.index);
    }
}

// A ranged weapon without 100 in damage entry 7 cannot attack a map position; a melee weapon
// strikes it.
TEST_F(AttackTest, AMapPositionNeedsAWeaponThatCanHarmIt)
{
    for (int damage : {99, 100})
    {
        SetWeapon(0, 6, true, damage);
        CHumanCreature& h = Attacker();
        h.attackTarget = CObjectRef::Place(ORK_MapPosition, Along(3));
        StartAttack(h);
        EXPECT_EQ(h.attackTarget.kind, damage >= 100 ? ORK_MapPosition : ORK_None) << damage;
        EXPECT_EQ(h.activityStatus, damage >= 100 ? TS_Running : TS_Failed) << damage;
        Remove(h.index);
    }
}

// A walk towards a target that failed drops both targets and does not retry the job.
TEST_F(AttackTest, AFailedWalkToATargetGivesBothUp)
{
    SetWeapon(0, 1, false);
    CHumanCreature& h = Attacker();
    h.attackTarget = EnemyHuman(Along(8));
    h.secondTarget = EnemyHuman(Along(10));
    h.activity = HA_Move2Attack;
    h.activityStatus = TS_Failed;
    h.failureReason = TF_NoPath;
    RunStateMachine(h);
    EXPECT_EQ(h.attackTarget.kind, ORK_None);
    EXPECT_EQ(h.secondTarget.kind, ORK_None);
    EXPECT_EQ(h.activity, HA_Idle);
}

} // namespace
