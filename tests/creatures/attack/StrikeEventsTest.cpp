// What a blow tells the display and the computer players: a ranged weapon's missile flies from
// the striker's node to the target's (event 35), and a human struck at has its event (event 39,
// the human by index and serial).
#include "../humans/HumanWorld.h"

#include "creatures/attack/Attack.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/EffectEvents.h"
#include "logic/core/LogicEvents.h"
#include "logic/static/StaticWeaponTypes.h"

#include <vector>

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
// Starts attacks with a weapon entry rewritten per test and checks what gets broadcast while the
// blow begins. Collect, subscribed to both event kinds by the fixture, copies each record it finds
// into one of two file-level vectors. The tests then compare those vectors with the nodes, indices
// and serials they set up themselves. The last test leaves out the attack and calls the broadcast
// functions directly, to pin down how long a record can be read.
constexpr int kTribe = 1;
constexpr int kTestWeapon = 21; // a weapon type the demo tribe leaves unused, set per test
constexpr int kEnemy = 1;
constexpr int kDeer = 30;
constexpr int kMunition = 1;
constexpr int kSoldier = 31; // a job whose tribe has the blow's animation

// Keeps the two plain event arguments beside the record, so that a test can check that both name
// the same human.
struct SHumanEventSeen
{
    int a, b;
    SHumanEventRecord record;
};

// At file level because Collect is a plain function and has no fixture to write to.
std::vector<SMissileRecord> g_missiles;
std::vector<SHumanEventSeen> g_humanEvents;

// Stores copies, not pointers: the getters return null again once the broadcast is over.
bool Collect(int event, int, int a, int b, int)
{
    // A particle event that carries no missile record is passed over, so the vector counts
    // missiles only.
    if (event == LE_ParticleSpawn && GetEventMissile())
        g_missiles.push_back(*GetEventMissile());
    if (event == LE_HumanEvent && GetEventHumanRecord())
        g_humanEvents.push_back({a, b, *GetEventHumanRecord()});
    return true;
}

class StrikeEventsTest : public ::testing::Test
{
protected:
    StrikeEventsTest() : m_saved(Weapon())
    {
        SPlayerData& enemy = *CPlayerDataManager::GetInstance()->GetPlayer(kEnemy);
        enemy.present = 1;
        enemy.type = 1;
        enemy.tribe = kTribe;
        // The relation is set in both directions; 3 is the value at which StartAttack accepts the
        // target.
        CPlayerDataManager::GetInstance()->GetPlayer(0)->relations[kEnemy] = 3;
        enemy.relations[0] = 3;
        g_missiles.clear();
        g_humanEvents.clear();
        SubscribeLogicEvent(LE_ParticleSpawn, &Collect, 77, 10);
        SubscribeLogicEvent(LE_HumanEvent, &Collect, 77, 10);
    }
    ~StrikeEventsTest() override
    {
        // Function and number must match those given when subscribing.
        UnsubscribeLogicEvent(LE_ParticleSpawn, &Collect, 77);
        UnsubscribeLogicEvent(LE_HumanEvent, &Collect, 77);
        // The weapon table outlives the fixture, so the changed entry is put back for later tests.
        Weapon() = m_saved;
    }

    static SWeaponTypeData& Weapon() { return g_pWeaponTypes[kTribe][kTestWeapon]; }
    // The minimum of 0 keeps a target on the neighbouring node in range for ranged weapons too.
    static void SetWeapon(int maximum, bool ranged)
    {
        Weapon().minimumRange = 0;
        Weapon().maximumRange = maximum;
        Weapon().hasMunition = ranged;
        Weapon().munitionType = ranged ? kMunition : 0;
        Weapon().atomicActionType = AA_AttackSomeone;
    }
    static CMapPos Along(int steps)
    {
        CMapPos at = kOrigin;
        at.StepTimes(MD_Right, steps);
        return at;
    }
    static CHumanCreature& Attacker()
    {
        CHumanCreature& h = CHumanWorld::H(CHumanWorld::Human(kSoldier, kOrigin));
        h.weapon = kTestWeapon;
        h.activity = HA_Attack;
        h.activityStatus = TS_NeedToStart;
        h.needs[NL_Food] = h.needs[NL_Stamina] = 10000;
        return h;
    }

    static inline const CMapPos kOrigin{20, 40};
    // Declared before m_saved, so the world is built before the weapon entry is copied, and the
    // entry is restored before the world goes.
    CHumanWorld m_world;
    SWeaponTypeData m_saved;
};

// The target a few nodes away: the missile flies two ticks per node from the striker's node to
// the target's; a melee blow makes none. A human target has its event either way, an animal none.
TEST_F(StrikeEventsTest, ABlowSendsTheMissileOfARangedWeaponAndTheEventOfAStruckHuman)
{
    struct SCase
    {
        const char* what;
        bool ranged;
        bool human;
        int distance;
    };
    const SCase cases[] = {
        {"bow at a human", true, true, 4},       {"bow at a human beside", true, true, 1},
        {"bow at an animal", true, false, 3},    {"sword at a human", false, true, 1},
        {"sword at an animal", false, false, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The fixture empties the vectors once per test, but this loop runs several blows in one
        // test.
        g_missiles.clear();
        g_humanEvents.clear();
        SetWeapon(c.ranged ? 6 : 1, c.ranged);
        const CMapPos at = Along(c.distance);
        // An index into the human or the animal list depending on the case, so lookup and deletion
        // below must branch the same way.
        const int target =
            c.human ? CreateHuman(kEnemy, kTribe, kGatherer, at, 0, 0) : CreateAnimal(20, kDeer, 49, at, 0, 0);
        ASSERT_GE(target, 0);
        CHumanCreature& h = Attacker();
        h.attackTarget = c.human ? CObjectRef::Object(ORK_Human, target, FindHuman(target)->serial)
                                 : CObjectRef::Object(ORK_Animal, target, FindAnimal(target)->serial);
        StartAttack(h);
        ASSERT_EQ(h.atomicAction, AA_AttackSomeone) << "the blow started";
        // Must stop the test on a mismatch, since the first element is read next.
        ASSERT_EQ(g_missiles.size(), c.ranged ? 1u : 0u);
        if (c.ranged)
        {
            const SMissileRecord& m = g_missiles[0];
            EXPECT_EQ(m.from, kOrigin);
            EXPECT_EQ(m.to, at);
            EXPECT_EQ(m.munition, kMunition);
            // Two ticks per node: 8 for the target at distance 4, 2 for the one beside.
            EXPECT_EQ(m.ticks, 2 * c.distance);
            EXPECT_LT(m.fromOffsetY, m.toOffsetY) << "it leaves higher up than it comes down";
        }
        ASSERT_EQ(g_humanEvents.size(), c.human ? 1u : 0u);
        if (c.human)
        {
            const SHumanEventSeen& e = g_humanEvents[0];
            EXPECT_EQ(e.a, target);
            EXPECT_EQ(uint32_t(e.b), FindHuman(target)->serial);
            EXPECT_EQ(e.record.human, target);
            EXPECT_EQ(e.record.serial, FindHuman(target)->serial);
            // The first node is where the struck human stands, the second where the striker
            // stands.
            EXPECT_EQ(e.record.node, at);
            EXPECT_EQ(e.record.secondNode, kOrigin);
            EXPECT_EQ(e.record.value, 0) << "the striker's player";
        }
        // Both creatures go before the next case, which places a new attacker on the same origin
        // node.
        CHumanList::GetInstance()->DeleteHuman(h.index);
        if (c.human)
            CHumanList::GetInstance()->DeleteHuman(target);
        else
            CAnimalList::GetInstance()->DeleteAnimal(target);
    }
}

// No blow, no events: a target out of reach is walked to, and a friend is not attacked.
TEST_F(StrikeEventsTest, AWalkTowardATargetSendsNothing)
{
    SetWeapon(6, true);
    // Twelve nodes away against a maximum range of 6, so the attack has to begin with a walk.
    const int far = CreateHuman(kEnemy, kTribe, kGatherer, Along(12), 0, 0);
    ASSERT_GE(far, 0);
    CHumanCreature& h = Attacker();
    h.attackTarget = CObjectRef::Object(ORK_Human, far, FindHuman(far)->serial);
    StartAttack(h);
    EXPECT_EQ(h.activity, HA_Move2Attack);
    EXPECT_TRUE(g_missiles.empty());
    EXPECT_TRUE(g_humanEvents.empty());
}

// The records travel only while their broadcast runs.
TEST_F(StrikeEventsTest, TheRecordsAreThereOnlyDuringTheirBroadcast)
{
    EXPECT_EQ(GetEventMissile(), nullptr);
    EXPECT_EQ(GetEventHumanRecord(), nullptr);
    SMissileRecord missile;
    missile.munition = 2;
    BroadcastMissile(missile);
    SHumanEventRecord record;
    record.human = 5;
    record.serial = 9;
    BroadcastHumanEvent(record);
    ASSERT_EQ(g_missiles.size(), 1u);
    EXPECT_EQ(g_missiles[0].munition, 2);
    ASSERT_EQ(g_humanEvents.size(), 1u);
    // The plain arguments are filled from the record: human 5 arrives as a, serial 9 as b.
    EXPECT_EQ(g_humanEvents[0].a, 5);
    EXPECT_EQ(g_humanEvents[0].b, 9);
    EXPECT_EQ(GetEventMissile(), nullptr);
    EXPECT_EQ(GetEventHumanRecord(), nullptr);
}

} // namespace
