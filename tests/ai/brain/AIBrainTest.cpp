#include "BrainWorld.h"

#include "ai/brain/AIDistrictGoods.h"
#include "logic/guides/Guide.h"
#include "logic/houses/Placement.h"
#include "logic/static/StaticGoodTypes.h"

#include <cstring>

using namespace AITest;
using namespace NJ7AI;
using NJ7Logic::CMapPos;

namespace
{

class AIBrainTest : public BrainWorld
{
};

// The first turn counts the humans that are not women and makes up the rest of four with new
// men of job 6 at the home node; a player with nothing at all loses his brain.
TEST_F(AIBrainTest, FirstTurnMakesUpFourMen)
{
    const struct
    {
        int men, children, women, created;
    } cases[] = {{2, 1, 3, 1}, {4, 0, 0, 0}, {3, 0, 5, 1}, {0, 1, 1, 3}};
    for (const auto& c : cases)
    {
        m_game.DestroyGame();
        SetUp();
        for (int i = 0; i < c.men; ++i)
            AddHuman(0, 6, 40 + 2 * i, 40);
        for (int i = 0; i < c.children; ++i)
            AddHuman(0, 4, 40 + 2 * i, 44);
        for (int i = 0; i < c.women; ++i)
            AddHuman(0, 5, 40 + 2 * i, 48);
        const int before = CountHumans(0);
        FirstTurn(0);
        EXPECT_EQ(CountHumans(0) - before, c.created) << c.men << " men, " << c.children << " children";
        EXPECT_EQ(CountHumans(0, 6), c.men + c.created);
        const SAIDistrictManager& dm = Brain(0).Image().districts;
        EXPECT_EQ(dm.count, 1);
        EXPECT_EQ(dm.districts[0].kind, ADK_Main);
        EXPECT_EQ(dm.districts[0].radius, 50);
        EXPECT_EQ(Brain(0).AreaIndexAt(Brain(0).GetHome()), 0);
        ExpectBrainRoundTrip(0);
    }
    // Player 1 owns nothing.
    Brain(1).Update(1);
    EXPECT_FALSE(Brain(1).IsEnabled());
}

// The home node is the door of the player's headquarters; every house outside the districts
// founds one of radius 25, up to eight.
TEST_F(AIBrainTest, HomeIsTheHeadquartersAndOutlyingHousesFoundDistricts)
{
    const int hq = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kHeadquarters, 0, CMapPos(30, 30), true, 0);
    ASSERT_GE(hq, 0);
    const CMapPos door = NJ7Logic::GetHouseChecked(hq)->door;
    const int far = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(100, 100), true, 0);
    ASSERT_GE(far, 0);
    const int near = NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(40, 34), true, 0);
    ASSERT_GE(near, 0);
    FirstTurn(0);
    EXPECT_EQ(Brain(0).GetHome(), door);
    const SAIDistrictManager& dm = Brain(0).Image().districts;
    ASSERT_EQ(dm.count, 2);
    EXPECT_EQ(CMapPos(dm.districts[1].centre.x, dm.districts[1].centre.y), NJ7Logic::GetHouseChecked(far)->door);
    EXPECT_EQ(dm.districts[1].radius, 25);
    EXPECT_EQ(dm.districts[1].kind, ADK_Expansion);
    EXPECT_EQ(dm.nextKey, 2);
    EXPECT_EQ(CountHumans(0, 6), 4);
    ExpectBrainRoundTrip(0);
}

// A neutral player whose soldier stands in a district is checked every 20 turns; the sixth
// check in a row makes him an enemy. A visit without a soldier inside starts the count again.
TEST_F(AIBrainTest, TrespassingTurnsHostileAtTheSixthVisit)
{
    AddHuman(0, 6, 40, 40);
    FirstTurn(0);
    NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
    const int soldier = AddHuman(2, 31, 44, 42);
    auto visit = [&]
    {
        for (int i = 0; i < 20; ++i)
            Brain(0).UpdateDiplomacy();
    };
    for (int v = 1; v <= 5; ++v)
    {
        visit();
        EXPECT_EQ(players.GetDiplomacy(0, 2), NJ7Logic::REL_Neutral) << v;
        EXPECT_EQ(Brain(0).Image().diplomacy.trespass[2], v);
    }
    // Outside every district: the count starts again.
    MoveHuman(soldier, 110, 110);
    visit();
    EXPECT_EQ(Brain(0).Image().diplomacy.trespass[2], 0);
    MoveHuman(soldier, 44, 42);
    for (int v = 1; v <= 6; ++v)
    {
        EXPECT_EQ(players.GetDiplomacy(0, 2), NJ7Logic::REL_Neutral) << v;
        visit();
    }
    EXPECT_EQ(players.GetDiplomacy(0, 2), NJ7Logic::REL_Enemy);
    ExpectBrainRoundTrip(0);
}

// An ally's relation is lowered to what the other holds; a neutral one turns enemy at once
// when the other is hostile.
TEST_F(AIBrainTest, DiplomacyFollowsTheOthersRelation)
{
    AddHuman(0, 6, 40, 40);
    FirstTurn(0);
    NJ7Logic::CPlayerDataManager& players = *NJ7Logic::CPlayerDataManager::GetInstance();
    players.GetPlayer(0)->relations[2] = NJ7Logic::REL_Friend;
    players.GetPlayer(2)->relations[0] = NJ7Logic::REL_Neutral;
    for (int i = 0; i < 20; ++i)
        Brain(0).UpdateDiplomacy();
    EXPECT_EQ(players.GetDiplomacy(0, 2), NJ7Logic::REL_Neutral);
    players.GetPlayer(2)->relations[0] = NJ7Logic::REL_Enemy;
    for (int i = 0; i < 20; ++i)
        Brain(0).UpdateDiplomacy();
    EXPECT_EQ(players.GetDiplomacy(0, 2), NJ7Logic::REL_Enemy);
}

// Two guide networks of the player too far apart to link: the site lies on the way between
// them, and choosing it takes no walk request of the map's pool.
TEST_F(AIBrainTest, GuideSiteBetweenTwoNetworks)
{
    AddHuman(0, 6, 60, 60);
    FirstTurn(0);
    ASSERT_TRUE(NJ7Logic::PlaceGuide(0, CMapPos(20, 60), true));
    ASSERT_TRUE(NJ7Logic::PlaceGuide(0, CMapPos(100, 60), true));
    NJ7Logic::CGuideList& guides = *NJ7Logic::CGuideList::GetInstance();
    int nets[2] = {-1, -1}, n = 0;
    for (int i = 0; i < guides.GetCapacity() && n < 2; ++i)
        if (guides.IsInUse(i))
            nets[n++] = guides.GetRecord(i)->networkId;
    ASSERT_EQ(n, 2);
    ASSERT_NE(nets[0], nets[1]);
    auto poolInUse = []
    {
        NJ7Logic::CRouteRecordPool* pool = NJ7Logic::CRouteRecordPool::GetInstance();
        int used = 0;
        for (int i = 0; pool && i < pool->GetCapacity(); ++i)
            used += pool->IsInUse(i);
        return used;
    };
    const int before = poolInUse();
    for (int turn = 0; turn < 5; ++turn)
    {
        Brain(0).Image().guide.site = SAINode{-1, -1};
        Brain(0).UpdateGuideBuilder();
    }
    EXPECT_EQ(poolInUse(), before);
    const SAINode site = Brain(0).Image().guide.site;
    ASSERT_GE(site.x, 0);
    const CMapPos at(site.x, site.y);
    EXPECT_TRUE(NJ7Logic::CanPlaceGuideAt(0, at, true));
    const int span = NJ7Logic::GetMapDistance(CMapPos(20, 60), CMapPos(100, 60));
    EXPECT_LT(NJ7Logic::GetMapDistance(at, CMapPos(20, 60)), span);
    EXPECT_LT(NJ7Logic::GetMapDistance(at, CMapPos(100, 60)), span);
    // The site wants a human: the free man becomes the guide builder and is told to change job.
    Brain(0).Update(3);
    const SAIBrainRole& role = Brain(0).Image().guide.role;
    ASSERT_GE(role.human, 0);
    Brain(0).Update(5);
    EXPECT_TRUE(HasOrder(Human(role.human), 21));
    EXPECT_EQ(OrderArgument(Human(role.human), 21), 27);
    // The sector buffer is not part of the stored bytes.
    ExpectBrainRoundTrip(0);
}

// With a house in a sector without a guide, the site is the sector's centre node.
TEST_F(AIBrainTest, GuideSiteInAHouseSectorWithoutGuide)
{
    ASSERT_GE(NJ7Logic::CreateHouse(0, NJ7Logic::DemoHouseGfx::kDwelling, 0, CMapPos(44, 44), true, 0), 0);
    FirstTurn(0);
    Brain(0).Image().guide.site = SAINode{-1, -1};
    Brain(0).UpdateGuideBuilder();
    const SAINode site = Brain(0).Image().guide.site;
    EXPECT_EQ(site.x, 50);
    EXPECT_EQ(site.y, 50);
    EXPECT_EQ(Brain(0).Image().guide.scanDone, 1);
}

// A good whose static data names itself among its ingredients is asked once and counted once.
TEST_F(AIBrainTest, AskEndsOnAGoodThatNeedsItself)
{
    AddHuman(0, 6, 40, 40);
    FirstTurn(0);
    ASSERT_NE(NJ7Logic::g_pGoodTypes, nullptr);
    NJ7Logic::SGoodTypeData& good = NJ7Logic::g_pGoodTypes[30];
    const NJ7Logic::SGoodTypeData saved = good;
    good.distinctInputCount = 3;
    good.distinctInputs[0] = 30;
    good.distinctInputs[1] = 31;
    good.distinctInputs[2] = 99; // outside the goods: not asked
    NJ7Logic::g_pGoodTypes[31].distinctInputCount = 1;
    const NJ7Logic::SGoodTypeData saved31 = NJ7Logic::g_pGoodTypes[31];
    NJ7Logic::g_pGoodTypes[31].distinctInputs[0] = 30;
    SAIDistrict& main = Brain(0).Image().districts.districts[0];
    main.goods[30].listed = main.goods[31].listed = 1;
    const uint32_t asked30 = main.goods[30].requestCount, asked31 = main.goods[31].requestCount;
    EXPECT_TRUE(CAIDistrictGoods(main).Ask(30, true));
    EXPECT_EQ(main.goods[30].requestCount, asked30 + 1);
    EXPECT_EQ(main.goods[31].requestCount, asked31 + 1);
    main.goods[31].listed = 0;
    EXPECT_FALSE(CAIDistrictGoods(main).Ask(30, true));
    EXPECT_TRUE(CAIDistrictGoods(main).Ask(30, false));
    good = saved;
    NJ7Logic::g_pGoodTypes[31] = saved31;
}

// Equipping asks the districts for good 30 (a wish), then orders the next adult without his
// item inside a district to fetch it; a turn without the good resets the cursor.
TEST_F(AIBrainTest, EquipsOneHumanPerTurnWhileGoodThirtyIsMade)
{
    const int a = AddHuman(0, 6, 40, 40);
    const int child = AddHuman(0, 4, 41, 40);
    const int b = AddHuman(0, 6, 42, 40);
    FirstTurn(0);
    SAIDistrict& main = Brain(0).Image().districts.districts[0];
    const uint32_t asked = main.goods[30].requestCount;
    Brain(0).Image().equipCursor = -1;
    Brain(0).EquipNextHuman();
    EXPECT_EQ(main.goods[30].requestCount, asked + 1);
    EXPECT_EQ(Brain(0).Image().equipCursor, -1);
    EXPECT_FALSE(HasOrder(Human(a), 79));
    for (SAIDistrictGood& g : main.goods)
        g.listed = 1;
    for (int i = 0; i < 3; ++i)
        Brain(0).EquipNextHuman();
    EXPECT_TRUE(HasOrder(Human(a), 79));
    EXPECT_EQ(OrderArgument(Human(a), 79), 30);
    EXPECT_FALSE(HasOrder(Human(child), 79));
    EXPECT_TRUE(HasOrder(Human(b), 79));
}

// A record with an out-of-range count, kind or index is refused and the brain stays as it was.
TEST_F(AIBrainTest, DamagedBytesAreRefused)
{
    AddHuman(0, 6, 40, 40);
    FirstTurn(0);
    const std::string good = BrainBytes(0);
    auto put = [](std::string& b, size_t at, int32_t v) { Grundbau::GB_PutI32(b.data() + at, v); };
    const struct
    {
        size_t offset;
        int32_t value;
    } cases[] = {
        {28, 9},              // district count
        {28 + 8 + 3304, 7},   // the main district's kind
        {26548 + 756, 21},    // resource kind count
        {26548 + 404, 40},    // a landscape's resource kind
        {30072 + 4 + 24, 50}, // a request's task slot
        {30072 + 6256, 20},   // scout cursor
        {38176 + 4, 9},       // requesters of a sharing entry
        {43460, 20},          // diplomacy cursor
        {43544 + 12, 100},    // guide builder escort
        {0, 1},               // player
    };
    for (const auto& c : cases)
    {
        std::string bytes = good;
        put(bytes, c.offset, c.value);
        uint8_t raw[CAIBrain::kStoredSize];
        std::memcpy(raw, bytes.data(), sizeof(raw));
        EXPECT_FALSE(Brain(0).Read(raw, 0)) << c.offset;
        EXPECT_EQ(BrainBytes(0), good);
    }
}

} // namespace

namespace
{

// With at least 2 animals of both wanted types on the map the animal seeker walks home and is
// released once he stands idle within 50 nodes of it; with too few he is made a hunter.
TEST_F(AIBrainTest, AnimalSeekerGoesHomeWhenAnimalsSuffice)
{
    AddHuman(0, 6, 30, 30);
    FirstTurn(0);
    SAIAnimalSeeker& seeker = Brain(0).Image().seeker;
    ASSERT_GE(seeker.role.human, 0);
    const int man = seeker.role.human;
    Brain(0).UpdateAnimalSeeker();
    EXPECT_TRUE(HasOrder(Human(man), 21));
    EXPECT_EQ(OrderArgument(Human(man), 21), 27);
    for (int type : {10, 10, 19, 19})
        ASSERT_GE(NJ7Logic::CreateAnimal(NJ7Logic::kNaturePlayer, type, 49, CMapPos(100, 20 + 4 * type), 0, 0), 0);
    Human(man).job = 27;
    MoveHuman(man, 110, 110);
    std::memset(Human(man).commands, 0, sizeof(Human(man).commands));
    Brain(0).UpdateAnimalSeeker();
    EXPECT_EQ(seeker.wanted[0].census, 2);
    EXPECT_EQ(seeker.wanted[1].census, 2);
    ASSERT_TRUE(HasOrder(Human(man), 4));
    EXPECT_EQ(OrderArgument(Human(man), 4), Brain(0).GetHome().GetPacked());
    EXPECT_EQ(seeker.role.human, man);
    const CMapPos home = Brain(0).GetHome();
    MoveHuman(man, home.x + 20, home.y);
    Brain(0).UpdateAnimalSeeker();
    EXPECT_EQ(seeker.role.human, -1);
    EXPECT_TRUE(HasOrder(Human(man), 21));
    EXPECT_EQ(OrderArgument(Human(man), 21), 6);
    ExpectBrainRoundTrip(0);
}

} // namespace
