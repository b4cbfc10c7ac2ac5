#include "houses/HouseFixture.h"

#include "ChunkFiles.h"
#include "base/core/Random.h"

#include <algorithm>
#include <set>
#include <string>

using namespace HouseTest;
using LogicTest::SaveChunks;
using LogicTest::SChunkReader;

namespace
{
std::string SaveHouses()
{
    return SaveChunks([](CChunkStream& s) { CHouseList::GetInstance()->Save(s); });
}

// Loads the house list from bytes; false when the stream was damaged.
bool LoadHouses(const std::string& bytes)
{
    SChunkReader reader(bytes);
    if (!reader.atChunk)
        return false;
    CHouseList::Load(reader.stream);
    return !reader.stream.IsDamaged();
}

std::vector<int> Walk(CHouseIterator& it, int first, bool sectors)
{
    std::vector<int> found;
    for (int i = first; i != -1; i = sectors ? it.NextInSectors() : it.Next())
        found.push_back(i);
    return found;
}

// File offset of a field of the n-th stored house (list and pool headers, then {index, record}).
size_t StoredHouseField(int n, size_t field) { return 92 + size_t(n) * (4 + CHouse::kSize) + 4 + field; }
} // namespace

TEST_F(HouseFixture, TheIteratorFindsHousesByPlayerRangeKindAndSector)
{
    const int a = Create(DemoHouseGfx::kSchool, 0, CMapPos(12, 12), true, 1); // corner sector
    const int b = Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 60), true, 1);
    const int c = Create(DemoHouseGfx::kWoodcutter, 0, CMapPos(68, 60), true, 1);
    const int d = Create(DemoHouseGfx::kSchool, 0, CMapPos(60, 80), true, 2);
    const int tower = Create(DemoHouseGfx::kWatchtower, 0, CMapPos(80, 80), true, 1); // second chain
    for (int index : {a, b, c, d, tower})
        ASSERT_GE(index, 0);
    CHouseIterator it;
    EXPECT_EQ(Walk(it, it.StartAll(), false), (std::vector<int>{a, b, c, d, tower}));
    EXPECT_EQ(Walk(it, it.StartPlayer(1), false), (std::vector<int>{a, b, c, tower}));
    EXPECT_EQ(Walk(it, it.StartPlayerInRange(1, CMapPos(60, 60), 0), false), std::vector<int>{b});
    EXPECT_EQ(Walk(it, it.StartPlayerInRange(1, CMapPos(60, 60), 8), false), (std::vector<int>{b, c}));
    EXPECT_EQ(Walk(it, it.StartPlayerInRangeOfKind(1, CMapPos(60, 60), 8, DemoHouseGfx::kWoodcutter), false),
              std::vector<int>{c});
    EXPECT_EQ(it.Next(), -1);
    EXPECT_EQ(it.Next(), -1);

    // The sector walk: the corner's window is clamped to the grid.
    EXPECT_EQ(Walk(it, it.StartSectorsInRange(1, CMapPos(0, 0), 20, false), true), std::vector<int>{a});
    std::vector<int> near = Walk(it, it.StartSectorsInRange(1, CMapPos(60, 60), 30, false), true);
    EXPECT_EQ(std::set<int>(near.begin(), near.end()), (std::set<int>{b, c}));
    EXPECT_EQ(Walk(it, it.StartSectorsInRange(1, CMapPos(80, 80), 200, true), true), std::vector<int>{tower});
    EXPECT_EQ(Walk(it, it.StartSectorsInRange(2, CMapPos(60, 60), -1, false), true), std::vector<int>{d});

    // Both walks take a house at exactly the range and leave it one below.
    const int reach = GetMapDistance(CMapPos(60, 60), House(c).position);
    ASSERT_GT(reach, 0);
    EXPECT_EQ(Walk(it, it.StartPlayerInRange(1, CMapPos(60, 60), reach - 1), false), std::vector<int>{b});
    EXPECT_EQ(Walk(it, it.StartPlayerInRange(1, CMapPos(60, 60), reach), false), (std::vector<int>{b, c}));
    near = Walk(it, it.StartSectorsInRange(1, CMapPos(60, 60), reach - 1, false), true);
    EXPECT_EQ(std::set<int>(near.begin(), near.end()), std::set<int>{b});
    near = Walk(it, it.StartSectorsInRange(1, CMapPos(60, 60), reach, false), true);
    EXPECT_EQ(std::set<int>(near.begin(), near.end()), (std::set<int>{b, c}));
}

TEST_F(HouseFixture, MissionIdsContinueAboveTheHighestOnTheMap)
{
    EXPECT_EQ(GetNextMissionHouseId(), 1000);
    const int a = CreateHouse(1, DemoHouseGfx::kSchool, 0, CMapPos(40, 40), true, 1500);
    CreateHouse(1, DemoHouseGfx::kSchool, 0, CMapPos(80, 40), true, 7);
    EXPECT_EQ(FindHouseByMissionId(1500), a);
    EXPECT_EQ(FindHouseByMissionId(1501), -1);
    EXPECT_EQ(GetNextMissionHouseId(), 1501);
    // Nothing above the largest id: the lowest id from 1000 on that no house holds.
    House(a).missionHouseId = INT32_MAX;
    const int b = CreateHouse(1, DemoHouseGfx::kSchool, 0, CMapPos(40, 80), true, 1000);
    EXPECT_EQ(GetNextMissionHouseId(), 1001);
    House(b).missionHouseId = 1001;
    EXPECT_EQ(GetNextMissionHouseId(), 1000);
}

TEST_F(HouseFixture, LoadingRestoresTheChainsAndRefusesHousesThatCannotBe)
{
    for (int i = 0; i < 6; ++i)
        ASSERT_GE(Create(DemoHouseGfx::kSchool, 0, CMapPos(30 + 6 * i, 30), true, 1), 0);
    Houses().RemoveHouse(2);
    House(4).ChangeOwner(3);
    const std::string saved = SaveHouses();

    // Back exactly: the chains from the houses' own links.
    ASSERT_TRUE(LoadHouses(saved));
    ExpectInvariant();
    EXPECT_EQ(SaveHouses(), saved);

    // Links that disagree with the pool are rebuilt.
    for (size_t field : {offsetof(CHouse, sectorNext), offsetof(CHouse, sectorPrevious)})
        for (uint32_t value : {0u, 2u, 399u, 400u, 0xFFFFFFF0u})
        {
            SCOPED_TRACE(::testing::Message() << field << " = " << value);
            std::string bytes = saved;
            for (int n = 0; n < 2; ++n)
                LogicTest::PutU32At(bytes, StoredHouseField(n, field), value);
            ASSERT_TRUE(LoadHouses(bytes));
            ExpectInvariant();
            CHouseIterator it;
            EXPECT_EQ(Walk(it, it.StartSectorsInRange(1, CMapPos(40, 30), 100, false), true).size(), 4u);
        }

    // A house with another index, owner, size or graphics than any it can have refuses the chunk.
    const std::pair<size_t, uint32_t> bad[] = {
        {offsetof(CHouse, index), 3}, {offsetof(CHouse, player), 20},    {offsetof(CHouse, size), 5},
        {offsetof(CHouse, size), 1},  {offsetof(CHouse, logicType), 55}, {offsetof(CHouse, graphicsIndex), 99}};
    for (auto [field, value] : bad)
    {
        SCOPED_TRACE(field);
        std::string bytes = saved;
        LogicTest::PutU32At(bytes, StoredHouseField(1, field), value);
        EXPECT_FALSE(LoadHouses(bytes));
        EXPECT_EQ(Houses().GetUsedCount(), 0);
        EXPECT_EQ(GetHouseIndexAt(CMapPos(30, 30)), -1); // marks of the map name no house in use
    }
}

// Seeded sequences of creating, growing, demolishing, removing, owner changes and members on the
// demo data; after every step the map, the chains, the pool and the members agree, and a save
// and load of the list in between gives the same bytes.
TEST_F(HouseFixture, TheInvariantHoldsAfterSeededRandomSequences)
{
    CTestHumans humans;
    SetHouseHumanBehaviour(&humans);
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u})
    {
        SCOPED_TRACE(seed);
        SetUp();
        SetHouseHumanBehaviour(&humans);
        Grundbau::CCrtRandom random(seed);
        auto pick = [&](int n) { return int(random.Next() % uint32_t(n)); };
        std::vector<int> people;
        for (int i = 0; i < 60; ++i)
            people.push_back(CHumanList::GetInstance()->CreateHuman(pick(3), 1, pick(3) == 0 ? 7 : 1 + pick(40),
                                                                    CMapPos(20 + pick(80), 20 + pick(80)), 0, 0));
        for (int step = 0; step < 300; ++step)
        {
            SCOPED_TRACE(step);
            const int op = pick(10);
            CHouseIterator it;
            std::vector<int> all = Walk(it, it.StartAll(), false);
            const int some = all.empty() ? -1 : all[size_t(pick(int(all.size())))];
            if (op < 4 || some < 0)
            {
                const int gfx = pick(DemoHouseGfx::kRecordCount);
                const int size = pick(GetHouseGfxLogicTypes(gfx)->sizeCount);
                Create(gfx, size, CMapPos(8 + pick(104), 8 + pick(104)), pick(2) == 0, pick(4));
            }
            else if (op == 4)
                House(some).Upgrade();
            else if (op == 5)
                House(some).Demolish();
            else if (op == 6)
                RemoveHouseAt(House(some).door);
            else if (op == 7)
                House(some).ChangeOwner(pick(4));
            else if (op == 8)
                House(some).AddMember(people[size_t(pick(60))], 1 << pick(4));
            else
                House(some).RemoveMember(House(some).GetMemberHuman(pick(20)), 1 << pick(4));
            ASSERT_EQ(CheckHouseInvariants(), "");
            if (step % 60 == 59)
            {
                const std::string saved = SaveHouses();
                ASSERT_TRUE(LoadHouses(saved));
                ASSERT_EQ(CheckHouseInvariants(), "");
                ASSERT_EQ(SaveHouses(), saved);
            }
        }
        EXPECT_GT(Houses().GetUsedCount(), 5);
        TearDown();
    }
}

TEST_F(HouseFixture, UnlinkingAHouseThatIsNotInItsChainLeavesTheChainAlone)
{
    const int a = Create(DemoHouseGfx::kSchool, 0, CMapPos(44, 44));
    const int b = Create(DemoHouseGfx::kSchool, 0, CMapPos(50, 44));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    CSectorMap::SObjectList* chain = GetHouseChain(CMapPos(44, 44), 1, false);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(*chain, (CSectorMap::SObjectList{b, 2}));
    // Taken out by hand, the walk for it ends at the chain's end; the count stays.
    House(b).sectorNext = -1;
    chain->count = 1;
    House(a).sectorPrevious = -1;
    House(a).UnlinkFromSectorList();
    EXPECT_EQ(*chain, (CSectorMap::SObjectList{b, 1}));
    // The head's removal needs no walk and never reads before the first house.
    House(b).UnlinkFromSectorList();
    EXPECT_EQ(*chain, (CSectorMap::SObjectList{-1, 0}));
}
