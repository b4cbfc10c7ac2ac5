// Humans going about their day for some thousands of ticks on the game's per-tick driver:
// workers walking to fetch and bring, women at home, a hunter after a deer and a soldier after
// an enemy, resets and a house removed on the way. After every tick the goods announced to each
// house equal the open bookings aimed at it and nobody holds a booking for a house that is
// gone; at the end the save game saves, loads and saves again byte for byte.
#include "../TickDriver.h"
#include "../humans/HumanWorld.h"

#include "base/core/Random.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/humans/HumanActions.h"
#include "creatures/humans/HumanVocabulary.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

#include <vector>

using namespace HumanTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kDeer = 30;

// The house a human's open booking is aimed at: a fetch books at the house it fetches for, a
// bring or a flush at the house of its order.
int BookedHouse(const CHumanCreature& human)
{
    if (human.houseAction == PA_FetchWork)
        return human.workHouse.index;
    if (human.houseAction == PA_FetchHome)
        return human.home.index;
    if (human.houseAction == PA_Bring || human.houseAction == PA_Flush)
        return human.GetOrderHouse();
    return -1;
}

class CDayRun
{
public:
    explicit CDayRun(uint32_t seed) : m_random(seed) {}

    void SetUp()
    {
        SPlayerData& enemy = *CPlayerDataManager::GetInstance()->GetPlayer(1);
        enemy.present = 1;
        enemy.type = 2;
        enemy.tribe = 1;
        CPlayerDataManager::GetInstance()->GetPlayer(0)->relations[1] = 3;
        enemy.relations[0] = 3;
        m_store = AddHouse(DemoHouseGfx::kHeadquarters, 20, 20, 2);
        m_work[0] = AddHouse(DemoHouseGfx::kWoodcutter, 50, 24, 0);
        m_work[1] = AddHouse(DemoHouseGfx::kWoodcutter, 50, 56, 0);
        m_home = AddHouse(DemoHouseGfx::kDwelling, 20, 56, 0);
        for (int i = 0; i < 24; ++i)
        {
            const CMapPos at(24 + 2 * Draw(20), 30 + 2 * Draw(10));
            const bool woman = i % 4 == 3;
            const int human = CHumanWorld::Human(woman ? JOB_Woman : kGatherer, at);
            if (human < 0)
                continue;
            m_humans.push_back(human);
            if (woman)
                CHumanWorld::MoveIn(human, m_home);
            else if (i % 4 != 2 && CHumanWorld::StartWork(human, m_work[i % 2]))
                CHumanWorld::H(human).currentGood = kWood;
        }
        const int deer = CreateAnimal(20, kDeer, 49, CMapPos(70, 70), 0, 0);
        const int hunter = CHumanWorld::Human(kGatherer, CMapPos(60, 70));
        if (deer >= 0 && hunter >= 0)
        {
            CHumanCreature& h = CHumanWorld::H(hunter);
            h.attackTarget = CObjectRef::Object(ORK_Animal, deer, FindAnimal(deer)->serial);
            h.activity = HA_Attack;
            h.activityStatus = TS_NeedToStart;
            m_humans.push_back(hunter);
        }
        const int foe = CreateHuman(1, 1, kGatherer, CMapPos(70, 20), 0, 0);
        const int soldier = CHumanWorld::Human(31, CMapPos(60, 20));
        if (foe >= 0 && soldier >= 0)
        {
            CHumanCreature& s = CHumanWorld::H(soldier);
            s.attackTarget = CObjectRef::Object(ORK_Human, foe, CHumanWorld::H(foe).serial);
            s.activity = HA_Attack;
            s.activityStatus = TS_NeedToStart;
            m_humans.push_back(soldier);
            m_humans.push_back(foe);
        }
    }

    int Draw(int n) { return int(m_random.Next() % uint32_t(n)); }

    // Now and then a human starts a booked walk, or is reset; once a woodcutter goes.
    void Disturb(int tick)
    {
        if (tick == 1500 && FindHouse(m_work[1]))
            RemoveHouseAt(CHumanWorld::HouseAt(m_work[1]).position);
        if (tick % 7 != 0)
            return;
        CHumanCreature* human = FindHuman(m_humans[size_t(Draw(int(m_humans.size())))]);
        if (!human || human->player != 0)
            return;
        if (Draw(5) == 0)
        {
            ResetToIdle(*human);
            return;
        }
        // A busy human is passed over for another of a few drawn.
        auto free = [](const CHumanCreature* h)
        {
            return h && h->player == 0 && h->houseAction == PA_None && CanStartNewAction(*h) &&
                   h->activityStatus != TS_Running;
        };
        for (int tries = 0; tries < 3 && !free(human); ++tries)
            human = FindHuman(m_humans[size_t(Draw(int(m_humans.size())))]);
        if (!free(human))
            return;
        const int to = Draw(2) ? m_store : m_work[Draw(2)];
        const CHouse* target = FindHouse(to);
        if (!target)
            return;
        CMapPos door;
        target->CopyDoorPosition(door);
        human->goodInUse = kWood;
        if (Draw(2))
            WalkToFetch(*human, target->position, door, false);
        else
        {
            human->carriedGood = kWood;
            WalkToBring(*human, target->position, door);
        }
        ++m_walks;
    }

    void Check(int tick)
    {
        for (const SHouse& entry : m_houses)
        {
            if (!FindHouse(entry.index, entry.serial))
                continue;
            int expected = entry.baseline;
            for (int index : m_humans)
                if (const CHumanCreature* human = FindHuman(index))
                    expected += BookedHouse(*human) == entry.index ? 1 : 0;
            ASSERT_EQ(CHumanWorld::Incoming(entry.index, kWood), expected)
                << "house " << entry.index << " tick " << tick;
        }
        for (int index : m_humans)
        {
            const CHumanCreature* human = FindHuman(index);
            if (!human)
                continue;
            ASSERT_GE(human->activity, 0);
            ASSERT_LT(human->activity, HA_Count);
            for (const SObjectLink* link : {&human->home, &human->workHouse})
                ASSERT_TRUE(link->index == -1 || FindHouse(link->index, link->serial))
                    << "human " << index << " names a freed house slot at tick " << tick;
            if (human->houseAction != PA_None && human->GetOrderKind() == OK_House)
            {
                ASSERT_TRUE(human->IsOrderValid())
                    << "human " << index << " books for a house that went, tick " << tick;
            }
            if (human->activityStatus == TS_Running)
                ++m_running;
            m_attacking += human->activity == HA_Attack || human->activity == HA_Move2Attack;
        }
    }

    int m_walks = 0;
    int m_running = 0;
    int m_attacking = 0;

private:
    struct SHouse
    {
        int index;
        uint32_t serial;
        int baseline;
    };

    int AddHouse(int gfx, int x, int y, int baseline)
    {
        const int index = CHumanWorld::House(gfx, x, y);
        EXPECT_GE(index, 0);
        if (index < 0)
            return -1;
        CHouse& house = CHumanWorld::HouseAt(index);
        if (baseline > 0)
            house.AddIncoming(kWood, baseline, false);
        m_houses.push_back({index, uint32_t(house.serial), CHumanWorld::Incoming(index, kWood)});
        return index;
    }

    Grundbau::CRandom m_random;
    std::vector<SHouse> m_houses;
    std::vector<int> m_humans;
    int m_store = -1, m_work[2] = {-1, -1}, m_home = -1;
};
} // namespace

TEST(BehaviourScenario, ThreeThousandTicksKeepTheBookingsHonestAndSaveLoadSaveTheSame)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CHumanWorld world;
    CDayRun run(4711);
    run.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    CreatureTest::CTickDriver driver;
    driver.SetNeedDecay(1, 3);
    driver.AfterEachTick([&](int tick) { run.Check(tick); });
    for (int tick = 0; tick < 3000 && !::testing::Test::HasFatalFailure(); ++tick)
    {
        run.Disturb(tick);
        driver.GameTick();
    }
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The disturbances start walks only for humans whose activity is not running; the jobs and
    // everyday routines keep most of them busy.
    EXPECT_GT(run.m_walks, 15);
    EXPECT_GT(run.m_running, 0);
    EXPECT_GT(run.m_attacking, 0);

    ASSERT_TRUE(WriteSaveFile(dir.Native("day.sav").c_str(), "day", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("day.sav"));
    ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
    ASSERT_TRUE(ReadSaveFile(dir.Native("day.sav").c_str()));
    ASSERT_TRUE(WriteSaveFile(dir.Native("again.sav").c_str(), "day", 1));
    EXPECT_TRUE(TestSupport::ReadNativeFile(dir.Native("again.sav")) == saved);
}

// The driver ends a running walk when it arrives and fails it with reason 1 when no path
// leads there; an atomic action runs for its animation's length and sends its events.
TEST(BehaviourScenario, TheDriverEndsWalksAndAnimationsAndSendsTheirEvents)
{
    CHumanWorld world;
    CreatureTest::CTickDriver driver;
    driver.SetNeedDecay(0, 0);
    CHumanCreature& walker = CHumanWorld::H(CHumanWorld::Human(kGatherer, CMapPos(20, 40)));
    ASSERT_TRUE(WalkTo(walker, CMapPos(30, 40), CMapPos(30, 40)));
    walker.activity = HA_Wait4User; // nothing follows its end: the status stays as the driver left it
    int ticks = 0;
    while (walker.activityStatus == TS_Running && ticks < 200)
    {
        driver.GameTick();
        ++ticks;
    }
    EXPECT_EQ(walker.activityStatus, TS_Done);
    EXPECT_EQ(*walker.GetPositionPtr(), CMapPos(30, 40));

    // The target is closed once the walk is under way: no path leads there any more.
    CHumanCreature& lost = CHumanWorld::H(CHumanWorld::Human(kGatherer, CMapPos(20, 50)));
    ASSERT_TRUE(WalkTo(lost, CMapPos(60, 50), CMapPos(60, 50)));
    lost.activity = HA_Wait4User;
    const CMapPos target(60, 50);
    CLogicMap::GetNode(target).walkState |= kNodeBlocked;
    for (int t = 0; t < 200 && lost.activityStatus == TS_Running; ++t)
        driver.GameTick();
    CLogicMap::GetNode(target).walkState &= uint8_t(~kNodeBlocked);
    EXPECT_EQ(lost.activityStatus, TS_Failed);
    EXPECT_EQ(lost.failureReason, TF_NoPath);

    int animation = -1;
    for (int a = 0; a < NJ7Logic::g_AtomicAnimationCount && animation == -1; ++a)
        if (NJ7Logic::g_pAtomicAnimations[a].length > 2 && NJ7Logic::g_pAtomicAnimations[a].eventCount > 0)
            animation = a;
    ASSERT_NE(animation, -1);
    const NJ7Logic::SAtomicAnimationData& data = NJ7Logic::g_pAtomicAnimations[animation];
    CHumanCreature& worker = CHumanWorld::H(CHumanWorld::Human(kGatherer, CMapPos(40, 60)));
    worker.activity = HA_Wait4User;
    worker.activityStatus = TS_Running;
    worker.atomicAction = AA_HarvestTree;
    worker.animation = animation;
    worker.animationTime = 0;
    worker.animationRunning = 1;
    std::vector<int> events;
    driver.OnAnimationEvent([&](CHumanCreature& human, const NJ7Logic::SAtomicAnimationEvent& event)
                            { events.push_back(human.index == worker.index ? event.time : -1); });
    int length = 0;
    while (worker.animationRunning && length < 1000)
    {
        driver.GameTick();
        ++length;
    }
    EXPECT_EQ(length, data.length);
    EXPECT_EQ(worker.activityStatus, TS_Done);
    EXPECT_EQ(int(events.size()), data.eventCount);
    for (int e = 0; e < data.eventCount && e < int(events.size()); ++e)
        EXPECT_EQ(events[size_t(e)], data.events[e].time);
}
