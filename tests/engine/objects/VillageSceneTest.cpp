// The village of the larger demo map as the engine shows it: a view of 640 x 480 in 16 and in 32
// bits at a fixed tick and time, and the whole-map picture at 25 % with its objects. The
// pictures are golden files (written anew with UPDATE_GOLDEN=1).
#include "ObjectScene.h"

#include "base/core/SystemClock.h"
#include "base/files/IniFile.h"
#include "engine/render/Mapshot.h"
#include "engine/weather/WeatherMap.h"
#include "logic/houses/House.h"
#include "logic/objects/ObjectLists.h"
#include "logic/store/MapPersistence.h"

using namespace NJ7Engine;
using Grundbau::CBitmap;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

namespace
{
uint32_t FixedClock() { return 123456; }
// The crossroads in the middle of the village.
const CMapPos kVillage(68, 86);
} // namespace

class VillageSceneTest : public ObjectScene
{
protected:
    void SetUp() override
    {
        ObjectScene::SetUp();
        Grundbau::GB_System_SetMillisecondSource(&FixedClock);
        // The map's ini stays open for the weather it sets when the game is ready.
        ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo02", false, true));
        NJ7Logic::g_GameState.identity.clock.tick = 600;
        // The map files keep neither hit points nor build progress: the cottage catches fire and
        // the two sites are a quarter and four fifths built, as a game would have them.
        const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance();
        for (int i = 0; houses && i < houses->GetCapacity(); ++i)
        {
            NJ7Logic::CHouse& house = *houses->GetRecord(i);
            if (!house.used)
                continue;
            if (house.position.x == 72 && house.position.y == 80)
                house.hitPoints = std::max(1, house.hitPoints / 10);
            if (house.state == NJ7Logic::HS_UnderConstruction)
                house.buildProgress = house.buildGoal * (house.position.x < 70 ? 25 : 80) / 100;
        }
    }
    void TearDown() override
    {
        delete NJ7Logic::g_GameState.keptMapIni;
        NJ7Logic::g_GameState.keptMapIni = nullptr;
        Grundbau::GB_System_SetMillisecondSource(nullptr);
        ObjectScene::TearDown();
    }

    void ExpectView(int pixelType, const char* golden)
    {
        CBitmap frame(640, 480, pixelType);
        auto view = MakeView(frame);
        view->CenterOnNode(kVillage);
        // The fire spreads by one point a tick: five ticks of frames up to the fixed tick.
        for (int tick = 596; tick <= 600; ++tick)
        {
            NJ7Logic::g_GameState.identity.clock.tick = tick;
            view->DrawFrame();
        }
        ExpectGolden(frame, golden);
    }
};

TEST_F(VillageSceneTest, TheVillageHoldsEveryKindOfObject)
{
    int finished = 0, sites = 0, burning = 0;
    const NJ7Logic::CHouseList* houses = NJ7Logic::CHouseList::GetInstance();
    ASSERT_NE(houses, nullptr);
    for (int i = 0; i < houses->GetCapacity(); ++i)
    {
        const NJ7Logic::CHouse* house = houses->GetRecord(i);
        if (!house->used)
            continue;
        finished += house->state == NJ7Logic::HS_Finished ? 1 : 0;
        sites += house->state == NJ7Logic::HS_UnderConstruction ? 1 : 0;
        burning += house->state == NJ7Logic::HS_Finished && house->IsDamaged() ? 1 : 0;
    }
    EXPECT_GE(finished, 5);
    EXPECT_EQ(sites, 2);
    EXPECT_EQ(burning, 1);
    int humans = 0, vehicles = 0, animals = 0;
    for (int i = 0; i < NJ7Logic::CHumanList::GetInstance()->GetCapacity(); ++i)
        humans += NJ7Logic::CHumanList::GetInstance()->GetRecord(i)->used ? 1 : 0;
    for (int i = 0; i < NJ7Logic::CVehicleList::GetInstance()->GetCapacity(); ++i)
        vehicles += NJ7Logic::CVehicleList::GetInstance()->GetRecord(i)->used ? 1 : 0;
    for (int i = 0; i < NJ7Logic::CAnimalList::GetInstance()->GetCapacity(); ++i)
        animals += NJ7Logic::CAnimalList::GetInstance()->GetRecord(i)->used ? 1 : 0;
    EXPECT_GE(humans, 7);
    EXPECT_EQ(vehicles, 1);
    EXPECT_EQ(animals, 3);
    // Rain in the south-east corner, snow on the mountain, none in the village.
    const CWeatherMap& weather = *CWeatherMap::GetInstance();
    EXPECT_EQ(weather.GetRain(CMapPos(120, 120)), 8000);
    EXPECT_GT(weather.GetSnow(CMapPos(104, 20)), 0);
    EXPECT_EQ(weather.GetRain(kVillage), 0);
}

TEST_F(VillageSceneTest, AViewOfTheVillageIn16Bits) { ExpectView(Grundbau::GB_PIXEL_16, "village16.bmp"); }

TEST_F(VillageSceneTest, AViewOfTheVillageIn32Bits) { ExpectView(Grundbau::GB_PIXEL_32, "village32.bmp"); }

TEST_F(VillageSceneTest, TheWholeMapAtAQuarterWithItsObjects)
{
    // A tick of its own: the burning spots move once per tick, whatever drew the house before.
    NJ7Logic::g_GameState.identity.clock.tick = 700;
    const std::string path = TestSupport::ScratchFile("demo02_objects.bmp");
    ASSERT_TRUE(RenderMapshot(path.c_str(), 25));
    const std::string picture = TestSupport::ReadNativeFile(path);
    ASSERT_EQ(picture.size(), size_t(54 + CBmpStripWriter::RowBytes(1088) * 608));
    const std::string golden = GoldenPath("demo02_objects_25.bmp");
    if (std::getenv("UPDATE_GOLDEN"))
        TestSupport::WriteNativeFile(golden, picture);
    EXPECT_TRUE(TestSupport::ReadNativeFile(golden) == picture) << "the picture differs from " << golden;
}

} // namespace ObjectTest

namespace ObjectTest
{

TEST_F(VillageSceneTest, AMapWithoutAWeatherSectionHasNoWeatherOnceLoaded)
{
    CWeatherMap& weather = *CWeatherMap::GetInstance();
    EXPECT_EQ(weather.GetSnow(CMapPos(104, 14)), 10000);
    delete NJ7Logic::g_GameState.keptMapIni;
    NJ7Logic::g_GameState.keptMapIni = nullptr;
    ASSERT_TRUE(NJ7Logic::LoadMapFromFolder("maps\\demo01", false, true));
    weather.SetRect(CMapPos(0, 0), CMapPos(63, 47), CWeatherMap::WK_Sand, 5000);
    // The game-ready pass reads the map's (missing) section and clears what was set.
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, false, 1, 0, 0);
    for (const SWeatherCell& cell : weather.GetCells())
        EXPECT_TRUE(cell.rain == 0 && cell.snow == 0 && cell.sand == 0);
    EXPECT_EQ(weather.GetWidth(), 7);
}

} // namespace ObjectTest
