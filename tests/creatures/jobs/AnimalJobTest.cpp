// The jobs around animals, tick by tick on the demo data: a hunter carves a cadaver and brings
// the meat in, and without a cadaver goes hunting; a breeder breeds with exactly two kept
// animals and slaughters the one at its door from three on.
#include "JobWorld.h"

#include "logic/animals/AnimalCreature.h"

using namespace JobTest;
using namespace NJ7Creatures;

namespace
{
constexpr int kHunterJob = 15;
constexpr int kBreederJob = 16;
constexpr int kMeat = 9;
constexpr int kHide = 21; // what a cattle cadaver gives, and what the lodge keeps
constexpr int kKeptSheep = 57;
constexpr int kSheepType = 19;
constexpr int kCattleCadaver = 80;
constexpr int kAdult = 49;

int Sheep(int player, const CMapPos& at, int house)
{
    const int animal = CAnimalList::GetInstance()->CreateAnimal(player, kSheepType, kAdult, at, 0, 0);
    EXPECT_GE(animal, 0);
    if (animal >= 0 && house >= 0)
        FindAnimal(animal)->SetTargetHouse(house);
    return animal;
}

int CountAnimals()
{
    int n = 0;
    for (int a = 0; a < CAnimalList::GetInstance()->GetCapacity(); ++a)
        n += FindAnimal(a) != nullptr;
    return n;
}
} // namespace

TEST(HunterJob, CarvesACadaverAndBringsWhatItGivesIn)
{
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    const int store = CJobWorld::House(DemoHouseGfx::kHeadquarters, 20, 20);
    const int lodge = CJobWorld::House(kHunter, 40, 24);
    ASSERT_GE(store, 0);
    ASSERT_GE(lodge, 0);
    const CMapPos cadaver(46, 36);
    ASSERT_TRUE(world.PlaceLandscape(cadaver, kCattleCadaver, 1));
    const int hunter = world.Worker(kHunterJob, lodge, kMeat, CMapPos(44, 40));
    ASSERT_GE(hunter, 0);
    const auto start = CJobWorld::CountAllGoods();
    const bool stored = world.RunUntil(1500,
                                       [&]
                                       {
                                           world.ExpectGoodsConserved(start, "hunter");
                                           return CJobWorld::Stock(store, kHide) + CJobWorld::Stock(lodge, kHide) == 1;
                                       });
    ASSERT_TRUE(stored);
    EXPECT_EQ(world.CountEnded(hunter, AA_HarvestCadaver), 1);
    EXPECT_EQ(world.Made(kHide), 1);
    EXPECT_EQ(CJobWorld::LandscapeAt(cadaver), 0);
    EXPECT_EQ(CJobWorld::Incoming(store, kHide), 0);
    EXPECT_EQ(CJobWorld::Incoming(lodge, kHide), 0);

    CJobWorld::ExpectSaveLoadSaveSame(dir, "hunter");
}

TEST(HunterJob, WithoutACadaverHuntsTheNearestAnimalOrFindsNothing)
{
    CJobWorld world;
    const int lodge = CJobWorld::House(kHunter, 40, 24);
    const int hunter = world.Worker(kHunterJob, lodge, kMeat, CMapPos(44, 40));
    CHumanCreature& h = CJobWorld::H(hunter);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NoGood);

    const int prey = Sheep(CAnimalList::kNaturePlayer, CMapPos(50, 44), -1);
    h.activityStatus = TS_NeedToStart;
    StartJobStep(h);
    EXPECT_EQ(h.activity, HA_Attack);
    EXPECT_EQ(h.activityStatus, TS_NeedToStart);
    EXPECT_EQ(h.attackTarget.kind, ORK_Animal);
    EXPECT_EQ(h.attackTarget.index, prey);
    EXPECT_EQ(h.goodInUse, 56);
}

namespace
{
struct SBreederCase
{
    int kept;
    int action; // what the breeder ends up doing
};
class BreederJob : public ::testing::TestWithParam<SBreederCase>
{
};

// The demo data lets breeders work on their products only and names no breeding atomic for
// kept sheep; while this lives, kept sheep are a good of the breeder's with its own atomic (the
// data is loaded with the world).
class CSheepBreeding
{
public:
    CSheepBreeding() : m_atomic(g_pGoodTypes[kKeptSheep].atomicForProduction)
    {
        g_pGoodTypes[kKeptSheep].atomicForProduction = AA_BreedSheep;
    }
    ~CSheepBreeding() { g_pGoodTypes[kKeptSheep].atomicForProduction = m_atomic; }
    static int Breeder(CJobWorld& world, int farm)
    {
        const int breeder = world.Worker(kBreederJob, farm, kKeptSheep, CMapPos(44, 40));
        if (breeder >= 0)
            CJobWorld::H(breeder).knownGoods.flags[kKeptSheep] = 1;
        return breeder;
    }

private:
    int m_atomic;
    CJobGoodEnabled m_enabled{kBreederJob, kKeptSheep};
};
} // namespace

TEST_P(BreederJob, BreedsWithTwoKeptAnimalsAndSlaughtersFromThree)
{
    const SBreederCase c = GetParam();
    TestSupport::CTempDir dir;
    TestSupport::CFixedClocks clocks;
    CJobWorld world;
    CSheepBreeding breeding;
    const int farm = CJobWorld::House(kBreeder, 40, 24);
    ASSERT_GE(farm, 0);
    const CMapPos door = CJobWorld::HouseAt(farm).door;
    // The first of them waits on the door, the others graze beside the farm.
    for (int i = 0; i < c.kept; ++i)
        Sheep(0, i == 0 ? door : CMapPos(48 + 2 * i, 40), farm);
    const int breeder = CSheepBreeding::Breeder(world, farm);
    ASSERT_GE(breeder, 0);
    const auto start = CJobWorld::CountAllGoods();
    const int animals = CountAnimals();
    const bool acted = world.RunUntil(600,
                                      [&]
                                      {
                                          world.ExpectGoodsConserved(start, "breeder");
                                          return world.CountEnded(breeder, c.action) > 0;
                                      });
    EXPECT_TRUE(acted);
    EXPECT_EQ(world.CountEnded(breeder, c.action == AA_SlaySheep ? AA_BreedSheep : AA_SlaySheep), 0);
    EXPECT_EQ(CountAnimals(), animals - (c.action == AA_SlaySheep ? 1 : 0));
    // The census counts the kept animals into the farm's stock of kept sheep.
    EXPECT_GE(CJobWorld::Stock(farm, kKeptSheep), c.action == AA_SlaySheep ? c.kept - 1 : c.kept);
    CJobWorld::ExpectSaveLoadSaveSame(dir, "breeder");
}

INSTANTIATE_TEST_SUITE_P(KeptAnimals, BreederJob,
                         ::testing::Values(SBreederCase{2, AA_BreedSheep}, SBreederCase{3, AA_SlaySheep},
                                           SBreederCase{4, AA_SlaySheep}));

TEST(BreederJob, OneKeptAnimalIsTooFewToBreed)
{
    CJobWorld world;
    CSheepBreeding breeding;
    const int farm = CJobWorld::House(kBreeder, 40, 24);
    Sheep(0, CMapPos(50, 40), farm);
    const int breeder = CSheepBreeding::Breeder(world, farm);
    CHumanCreature& h = CJobWorld::H(breeder);
    StartJobStep(h);
    EXPECT_EQ(h.activityStatus, TS_Failed);
    EXPECT_EQ(h.failureReason, TF_NoGood);
    EXPECT_EQ(CJobWorld::Stock(farm, kKeptSheep), 1);
}
