// The dangerous list and the waiting state of animals, alone and over some thousands of ticks
// of wandering, ageing, anger, births and deaths on a map of two pieces of land.
#include "../../logic/moveables/CreatureInvariants.h"
#include "RandomTerrain.h"
#include "TickDriver.h"

#include "creatures/animals/AnimalBehaviour.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/moveables/SectorLists.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/SaveGame.h"

#include "TestSupport.h"

#include <set>

using namespace CreatureTest;
using NJ7Logic::CAnimalCreature;

namespace
{
constexpr int kPeaceful = 30;
constexpr int kAggressive = 31;
constexpr int kFirstAnimalType = 8;

class AnimalBehaviourTest : public ::testing::Test
{
protected:
    AnimalBehaviourTest() : m_world(30, 30, kMeadow)
    {
        m_saved[0] = NJ7Logic::g_pAnimalTypes[kPeaceful - kFirstAnimalType];
        m_saved[1] = NJ7Logic::g_pAnimalTypes[kAggressive - kFirstAnimalType];
        NJ7Logic::g_pAnimalTypes[kPeaceful - kFirstAnimalType].aggressive = 0;
        NJ7Logic::g_pAnimalTypes[kAggressive - kFirstAnimalType].aggressive = 1;
    }
    ~AnimalBehaviourTest() override
    {
        NJ7Logic::g_pAnimalTypes[kPeaceful - kFirstAnimalType] = m_saved[0];
        NJ7Logic::g_pAnimalTypes[kAggressive - kFirstAnimalType] = m_saved[1];
    }
    static CAnimalCreature& NewAnimal(int type, int job, const CMapPos& at, int player = 20)
    {
        const int a = NJ7Logic::CreateAnimal(player, type, job, at, 0, 0);
        EXPECT_GE(a, 0);
        return *NJ7Logic::FindAnimal(a);
    }
    static int ListOf(const CAnimalCreature& animal)
    {
        const NJ7Logic::CMapMoveable* entry = animal.GetMoveable();
        const NJ7Logic::SSectorObjectList* dangerous = NJ7Logic::GetSectorObjectList(
            {entry->sectorX, entry->sectorY}, animal.player, NJ7Logic::SOL_AggressiveAnimals);
        for (int i = dangerous->first, n = 0; i != -1 && n < 600; i = NJ7Logic::FindAnimal(i)->sectorLink, ++n)
            if (i == animal.index)
                return NJ7Logic::SOL_AggressiveAnimals;
        return NJ7Logic::SOL_Animals;
    }

    TestSupport::CFixedClocks m_clocks; // before the game is made: its start time is stored
    CCreatureWorld m_world;
    NJ7Logic::SAnimalTypeData m_saved[2];
};
} // namespace

TEST_F(AnimalBehaviourTest, AggressiveAdultsAreFiledAsDangerous)
{
    CAnimalCreature& wolf = NewAnimal(kAggressive, 49, CMapPos(20, 20));
    EXPECT_EQ(wolf.inAggressiveList, 1) << "sorted on creation";
    EXPECT_EQ(ListOf(wolf), NJ7Logic::SOL_AggressiveAnimals);
    // A young one of an aggressive type stays in the ordinary list until it is grown and the
    // update runs again.
    CAnimalCreature& cub = NewAnimal(kAggressive, 48, CMapPos(22, 20));
    EXPECT_EQ(cub.inAggressiveList, 0);
    cub.job = 49;
    EXPECT_EQ(ListOf(cub), NJ7Logic::SOL_Animals);
    NJ7Creatures::UpdateDangerList(cub);
    EXPECT_EQ(ListOf(cub), NJ7Logic::SOL_AggressiveAnimals);
    // A grown aggressive one stays listed and keeps its anger countdown as it is.
    wolf.aggressiveDelay = 5;
    NJ7Creatures::UpdateDangerList(wolf);
    EXPECT_EQ(wolf.aggressiveDelay, 5);
    EXPECT_EQ(ListOf(wolf), NJ7Logic::SOL_AggressiveAnimals);
    EXPECT_EQ(CheckCreatureInvariants(), "");
}

TEST_F(AnimalBehaviourTest, AnAngryPeacefulAnimalLeavesOnlyOnceItsAngerIsGone)
{
    CAnimalCreature& deer = NewAnimal(kPeaceful, 49, CMapPos(20, 20));
    EXPECT_EQ(deer.inAggressiveList, 0);
    // Made angry for 3 ticks (and listed): three calls count down to 0, the fourth takes it out.
    deer.aggressiveDelay = 3;
    NJ7Logic::CMapMoveable* entry = deer.GetMoveable();
    deer.UnlinkFromSector(entry->sectorX, entry->sectorY);
    deer.inAggressiveList = 1;
    deer.LinkIntoSector(entry->sectorX, entry->sectorY);
    for (int call = 1; call <= 3; ++call)
    {
        NJ7Creatures::UpdateDangerList(deer);
        EXPECT_EQ(deer.aggressiveDelay, 3 - call);
        EXPECT_EQ(ListOf(deer), NJ7Logic::SOL_AggressiveAnimals) << call;
    }
    NJ7Creatures::UpdateDangerList(deer);
    EXPECT_EQ(deer.inAggressiveList, 0);
    EXPECT_EQ(ListOf(deer), NJ7Logic::SOL_Animals);
    EXPECT_EQ(CheckCreatureInvariants(), "");
    // The anger runs down also while the animal is not listed.
    deer.aggressiveDelay = 2;
    NJ7Creatures::UpdateDangerList(deer);
    EXPECT_EQ(deer.aggressiveDelay, 1);
    EXPECT_EQ(deer.inAggressiveList, 0);
}

TEST_F(AnimalBehaviourTest, StopAndWaitKeepsTheCounterOfAWaitingAnimal)
{
    CAnimalCreature& sheep = NewAnimal(kPeaceful, 49, CMapPos(20, 20));
    sheep.behaviourState = 3;
    sheep.behaviourSubstate = 17;
    EXPECT_EQ(NJ7Creatures::StopAndWait(sheep), 10);
    EXPECT_EQ(sheep.behaviourState, 10u);
    EXPECT_EQ(sheep.behaviourSubstate, 0u);
    sheep.behaviourSubstate = 5;
    EXPECT_EQ(NJ7Creatures::StopAndWait(sheep), 10);
    EXPECT_EQ(sheep.behaviourSubstate, 5u);
}

// Animals on an island and on the land around its lake wander to random targets, age, get angry, die and are born, for
// 3000 ticks; every tick each one's list is updated and the world is checked: the lists and chains agree, nobody stands
// on or names a freed slot, each animal is on the island it was born on and in the list its state asks for. The game
// then goes through a save, load, save byte for byte.
TEST_F(AnimalBehaviourTest, ThousandsOfTicksOnTwoPiecesOfLand)
{
    TestSupport::CTempDir dir;
    NJ7Logic::g_GameState.identity.random.SetSeed(77);
    Grundbau::CRandom random(5150);
    PaintRandomTerrain(random, m_world, 12);
    // An island (cells 9..20) in a lake, the rest of the map the land around it.
    CCreatureWorld::PaintRect(5, 5, 25, 25, kWater);
    CCreatureWorld::PaintRect(9, 9, 21, 21, kMeadow);
    std::map<int, int> birthRegion; // animal index -> region
    auto spawn = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const CMapPos at = PickPos(random, 4, 52, 4, 52);
            const SLogicMapNode& node = Node(at.x, at.y);
            if (node.IsBlocked() || NJ7Logic::GetNodeRegionKind(node) != 1)
                continue;
            const int type = (random.Next() & 1) ? kAggressive : kPeaceful;
            const int job = (random.Next() % 3) ? 49 : 48;
            const int a = NJ7Logic::CreateAnimal(20, type, job, at, 0, 0);
            if (a >= 0)
                birthRegion[a] = node.region;
        }
    };
    spawn(40);
    ASSERT_GT(birthRegion.size(), 20u);
    std::set<int> islands;
    for (const auto& [a, region] : birthRegion)
        islands.insert(region);
    ASSERT_GE(islands.size(), 2u) << "animals on both pieces of land";
    CTickDriver driver;
    int leftDangerous = 0, walks = 0;
    for (int tick = 0; tick < 3000; ++tick)
    {
        for (auto it = birthRegion.begin(); it != birthRegion.end();)
        {
            CAnimalCreature& animal = *NJ7Logic::FindAnimal(it->first);
            NJ7Logic::CMapMoveable& entry = *animal.GetMoveable();
            NJ7Logic::CWalkRequest& walk = *entry.GetWalkRequest();
            if ((walk.state == NJ7Logic::WRS_Idle || walk.state == NJ7Logic::WRS_Arrived) && !entry.stepping &&
                random.Next() % 8 == 0)
            {
                const CMapPos target = PickPos(random, 2, 56, 2, 56);
                static constexpr int kMovement[4] = {20, 1, 0, 0};
                walks += entry.WalkToNode(target, kMovement) ? 1 : 0;
            }
            if (random.Next() % 500 == 0 && animal.job == 48)
                animal.job = 49;
            if (random.Next() % 300 == 0)
            {
                // Made angry, as the animal tick does when it is attacked: filed as dangerous.
                animal.aggressiveDelay = int(random.Next() % 40);
                if (!animal.inAggressiveList && entry.placed)
                {
                    animal.UnlinkFromSector(entry.sectorX, entry.sectorY);
                    animal.inAggressiveList = 1;
                    animal.LinkIntoSector(entry.sectorX, entry.sectorY);
                }
            }
            const bool wasDangerous = animal.inAggressiveList != 0;
            NJ7Creatures::UpdateDangerList(animal);
            leftDangerous += wasDangerous && !animal.inAggressiveList;
            const bool shouldBe =
                NJ7Logic::g_pAnimalTypes[animal.animalType - kFirstAnimalType].aggressive && animal.job == 49;
            if (shouldBe)
            {
                ASSERT_EQ(animal.inAggressiveList, 1) << "tick " << tick;
            }
            else if (animal.aggressiveDelay > 0)
            {
                ASSERT_EQ(animal.inAggressiveList, wasDangerous ? 1 : 0) << "tick " << tick;
            }
            if (random.Next() % 1500 == 0)
            {
                driver.ForgetTrace(animal.moveable);
                NJ7Logic::CAnimalList::GetInstance()->DeleteAnimal(it->first);
                it = birthRegion.erase(it);
                continue;
            }
            ++it;
        }
        if (tick % 500 == 250)
            spawn(8);
        driver.Tick();
        for (const auto& [a, region] : birthRegion)
        {
            const CAnimalCreature* animal = NJ7Logic::FindAnimal(a);
            ASSERT_NE(animal, nullptr);
            const CMapPos at = *animal->GetPosition();
            ASSERT_EQ(int(Node(at.x, at.y).region), region) << "animal " << a << " left its island, tick " << tick;
        }
        const std::string broken = CheckCreatureInvariants();
        ASSERT_EQ(broken, "") << "tick " << tick;
    }
    EXPECT_GT(walks, 200);
    EXPECT_GT(leftDangerous, 0) << "angry animals calmed down";

    ASSERT_TRUE(NJ7Logic::WriteSaveFile(dir.Native("animals.sav").c_str(), "animals", 1));
    const std::string saved = TestSupport::ReadNativeFile(dir.Native("animals.sav"));
    ASSERT_FALSE(saved.empty()) << "the save lies where it is read";
    ASSERT_TRUE(NJ7Logic::ReadSaveFile(dir.Native("animals.sav").c_str()));
    EXPECT_EQ(CheckCreatureInvariants(), "");
    ASSERT_TRUE(NJ7Logic::WriteSaveFile(dir.Native("again.sav").c_str(), "animals", 1));
    const std::string again = TestSupport::ReadNativeFile(dir.Native("again.sav"));
    EXPECT_TRUE(again == saved);
}
