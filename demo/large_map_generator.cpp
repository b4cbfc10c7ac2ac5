#include "LargeDemoMap.h"
#include "map_objects.h"

#include "base/files/File.h"
#include "engine/EngineRegistration.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/Game.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LogicMap.h"
#include "logic/map/MapArea.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/queries/LogicQueries.h"
#include "logic/store/MapPersistence.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/Gates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

using namespace NJ7Logic;

namespace
{
constexpr int kSize = 64;
// Triangle pattern types of the demo data, one of each is used.
constexpr uint8_t kMeadow = 1, kForestFloor = 2, kFieldSoil = 3, kRock = 4, kMountain = 5, kSand = 6, kShallowWater = 7,
                  kDeepWater = 8, kIslandGrass = 9, kBorder = 10;
constexpr uint8_t kLandRegion = 1, kWaterRegion = 2;

int Distance2(int x, int y, int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); }

// The river runs from the mountains in the north-east down to the sea in the south-west; this is
// its column in a cell row.
int RiverColumn(int y) { return 44 - y / 2 + int(3.0 * std::sin(y * 0.35)); }

// The sea covers the west, its coast bending with the rows; a small island lies off the coast.
int CoastColumn(int y) { return 12 + int(4.0 * std::sin(y * 0.2)); }

struct SCell
{
    uint8_t pattern;
    int height;
};

SCell Terrain(int x, int y)
{
    if (x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2)
        return {kBorder, 0};
    const int coast = CoastColumn(y);
    if (Distance2(x, y, 6, 40) < 6)
        return {kIslandGrass, 24};
    if (x < coast - 3)
        return {kDeepWater, 0};
    if (x < coast)
        return {kShallowWater, 6};
    if (x < coast + 2)
        return {kSand, 14};
    const int river = RiverColumn(y);
    if (std::abs(x - river) <= 1 && y > 8)
        return {kShallowWater, 10};
    // Mountains in the north-east, rising to the full height at their peak.
    const int peak = Distance2(x, y, 52, 12);
    if (peak < 40)
        return {kMountain, 250 - peak * 2};
    if (peak < 90)
        return {kRock, 170 - (peak - 40)};
    if (Distance2(x, y, 26, 20) < 50)
        return {kForestFloor, 40 + (x + y) % 7};
    // The village ground south of the forest, east of the river and by the roads.
    if (x >= 24 && x < 43 && y >= 34 && y < 50)
        return {kFieldSoil, 30};
    return {kMeadow, 28 + ((x * 7 + y * 3) % 9)};
}

void DrawTerrain()
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const SCell terrain = Terrain(x, y);
            SLogicMapCell& cell = CLogicMap::GetCell(CMapPos(x, y));
            cell.patternA = cell.patternB = terrain.pattern;
            cell.height = uint8_t(std::clamp(terrain.height, 0, 250));
        }
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[kLandRegion].kind = 1;
    g_LogicMapData.regions[kWaterRegion].kind = 2;
    for (int y = 0; y < 2 * kSize; ++y)
        for (int x = 0; x < 2 * kSize; ++x)
        {
            SLogicMapNode& node = CLogicMap::GetNode(CMapPos(x, y));
            const uint8_t pattern = Terrain(x / 2, y / 2).pattern;
            const bool water = pattern == kDeepWater || pattern == kShallowWater;
            node.region = pattern == kBorder ? 0 : water ? kWaterRegion : kLandRegion;
            node.walkDirections = water || pattern == kBorder ? 0 : 0x3F;
            if (water || pattern == kBorder || pattern == kMountain)
                continue;
            // An east-west road through the village and a north-south road from it to the forest.
            if (y == 86 || (x == 58 && y >= 40 && y <= 86))
                node.marks |= kMarkRoad;
        }
}
// The first graphics pattern that shows a logic pattern; -1 when none does.
int GfxPatternOf(int logicType)
{
    const NJ7Engine::CPatternGraphics* patterns = NJ7Engine::CPatternGraphics::GetInstance();
    for (int i = 0; patterns && i < patterns->GetCount(); ++i)
        if (patterns->GetPattern(i)->logicType == logicType)
            return i;
    return -1;
}

// The display grid painted in one batch as the editor would: the patterns of the logic cells,
// a transition where the ground changes towards the next row (water shore along water, meadow
// over sand elsewhere), the road overlays and the house grounds of the village.
void PaintDisplay()
{
    NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    const NJ7Engine::CPatternTransitions* transitions = NJ7Engine::CPatternTransitions::GetInstance();
    if (!grid || !transitions)
        return;
    const int shore = transitions->FindByName("water shore"), land = transitions->FindByName("meadow over sand");
    CMapChangeBatch::Begin();
    for (int y = 2; y < kSize - 2; ++y)
        for (int x = 2; x < kSize - 2; ++x)
        {
            const SLogicMapCell& cell = CLogicMap::GetCell(CMapPos(x, y));
            grid->SetCellPattern(CMapPos(x, y), true, GfxPatternOf(cell.patternA));
            grid->SetCellPattern(CMapPos(x, y), false, GfxPatternOf(cell.patternB));
        }
    for (int y = 2; y < kSize - 2; ++y)
        for (int x = 2; x < kSize - 2; ++x)
        {
            const int here = CLogicMap::GetCell(CMapPos(x, y)).patternA;
            const int below = CLogicMap::GetCell(CMapPos(x, y + 1)).patternA;
            if (here == below)
                continue;
            const bool water =
                here == kShallowWater || here == kDeepWater || below == kShallowWater || below == kDeepWater;
            grid->SetCellTransition(CMapPos(x, y), water ? shore : land, 0, true);
            grid->SetCellTransition(CMapPos(x, y), water ? shore : land, 0, false);
        }
    for (int y = 0; y < 2 * kSize; ++y)
        for (int x = 0; x < 2 * kSize; ++x)
            if (CLogicMap::GetNode(CMapPos(x, y)).marks & kMarkRoad)
                grid->SetRoadVariant(CMapPos(x, y), true);
    CMapChangeBatch::End();
    // The heights were drawn straight into the logic cells, without announcing them: the
    // shading follows them here.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            grid->ComputeCellBrightness(CMapPos(x, y));
}
// ---- the village by the crossroads ----

constexpr int kPlayer = 0, kTribe = 1;
constexpr int kOxCart = 2, kWoodcutterJob = 8, kOxCartDriver = 25;

int PlaceHouse(const char* gfx, int x, int y, bool finished) { return DemoObjects::PlaceHouse(gfx, x, y, finished, 0); }

CHumanCreature* PlaceHuman(int job, int x, int y) { return DemoObjects::PlaceHuman(job, x, y, 0); }

using DemoObjects::Join;

// The ground under every house, as the engine marks it when a house is placed.
void MarkHouseGrounds()
{
    NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    CHouseList* list = CHouseList::GetInstance();
    if (!grid || !list)
        return;
    CMapChangeBatch::Begin();
    for (int i = 0; i < list->GetCapacity(); ++i)
    {
        const CHouse* house = list->GetRecord(i);
        const CMapArea* footprint = house->used ? house->GetFootprintArea() : nullptr;
        if (footprint)
            footprint->ForEachNode(house->position,
                                   [&](const CMapPos& node)
                                   {
                                       if (node.IsInNodeGrid())
                                           grid->SetHouseGroundVariant(node, true);
                                       return true;
                                   });
    }
    CMapChangeBatch::End();
}

// A wall of the player along a node row, with a gate in its middle.
void BuildWall(int x0, int x1, int y)
{
    const int wall = NJ7Engine::FindLandscapeIndex("wall_01");
    NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    const int valency = NJ7Logic::GetLandscapeGfxMaxValency(wall);
    CMapChangeBatch::Begin();
    for (int x = x0; x <= x1; ++x)
        if (!grid || !grid->PlaceLandscape(CMapPos(x, y), wall, valency, true, kPlayer))
            std::fprintf(stderr, "demo village: no wall at %d, %d\n", x, y);
    CMapChangeBatch::End();
    if (!BuildGate(kPlayer, CMapPos((x0 + x1) / 2, y)))
        std::fprintf(stderr, "demo village: no gate in the wall at %d\n", y);
}

void PlaceTrees()
{
    NJ7Engine::CEngineMap* grid = NJ7Engine::CEngineMap::GetInstance();
    const int oak = NJ7Engine::FindLandscapeIndex("oak"), pine = NJ7Engine::FindLandscapeIndex("pine");
    CMapChangeBatch::Begin();
    // The forest north of the village.
    for (int y = 30; y < 52; y += 3)
        for (int x = 42 + (y % 2) * 2; x < 64; x += 4)
            if (Distance2(x / 2, y / 2, 26, 20) < 45 && grid)
                grid->PlaceLandscape(CMapPos(x, y), (x + y) % 3 ? oak : pine, 1 + (x * 3 + y) % 6, false, 255);
    CMapChangeBatch::End();
}

// Houses of every size and stage, people at work, a cart, animals, fish, signposts, a wall with
// a gate and a burning house, round the crossroads of the two roads.
void BuildVillage()
{
    PlaceTrees();
    // North of the east-west road.
    const int hq = PlaceHouse("headquarters 1", 60, 80, true);
    const int hut = PlaceHouse("hut 1", 66, 80, true);
    const int burning = PlaceHouse("cottage 1", 72, 80, true);
    const int woodcutter = PlaceHouse("woodcutter 1", 64, 74, true);
    // South of it.
    const int home = PlaceHouse("house 1", 60, 92, true);
    const int siteEarly = PlaceHouse("storehouse 1", 66, 92, false);
    PlaceHouse("manor 1", 72, 92, true);
    const int siteLate = PlaceHouse("granary 1", 77, 90, false);
    // The map's files keep neither build progress nor hit points: the sites start at 0 % and the
    // cottage whole; a game (and the scene test) takes them on from there.
    (void)siteEarly, (void)siteLate, (void)burning;
    if (CHouse* record = GetHouseChecked(hq))
    {
        record->AddStock(5, 20, false);
        record->AddStock(3, 12, false);
        record->AddStock(16, 8, false);
    }
    if (CHouse* record = GetHouseChecked(woodcutter))
        record->AddStock(5, 3, false);

    CHumanCreature* woman = PlaceHuman(JOB_Woman, 62, 88);
    CHumanCreature* man = PlaceHuman(kWoodcutterJob, 67, 77);
    CHumanCreature* boy = PlaceHuman(JOB_Boy, 60, 88);
    for (CHumanCreature* member : {woman, man, boy})
        Join(member, home, HR_Resident);
    Join(man, woodcutter, HR_Worker);
    Join(PlaceHuman(JOB_Builder, 68, 89), siteEarly, HR_Builder);
    Join(PlaceHuman(JOB_Builder, 75, 88), siteLate, HR_Builder);
    Join(PlaceHuman(JOB_Woman, 68, 84), hut, HR_Resident);

    if (CVehicleCreature* cart = FindVehicle(CreateVehicle(kPlayer, kTribe, kOxCart, CMapPos(68, 86), 0)))
    {
        cart->SetCargo(5, 6);
        cart->SetCargo(3, 2);
        CMapPos access;
        cart->GetPassengerNode(access, 0);
        if (CHumanCreature* driver = PlaceHuman(kOxCartDriver, access.x, access.y);
            driver && cart->TakeSeat(cart->GetDriverSeat(), driver->index))
            driver->GetMoveable()->RemoveFromNode();
    }
    CreateAnimal(kPlayer, FindTribeTypeByName("cattle"), kGrownAnimalJob, CMapPos(76, 83), 0, 0);
    CreateAnimal(kPlayer, FindTribeTypeByName("cattle"), kYoungAnimalJob, CMapPos(77, 84), 0, 0);
    CreateAnimal(kNature, FindTribeTypeByName("deer"), kGrownAnimalJob, CMapPos(46, 62), 0, 0);
    if (CFishSwarmManager* fish = CFishSwarmManager::GetInstance())
        for (int y : {60, 90, 104})
            fish->AddFish(CMapPos(2 * CoastColumn(y / 2) - 12, y), 40, 6);
    PlaceGuide(kPlayer, CMapPos(57, 84), false);
    PlaceGuide(kPlayer, CMapPos(79, 86), false);
    // The village's wall to the south, with a gate in its middle.
    BuildWall(56, 80, 97);
    MarkHouseGrounds();
}

// Rain over the south-east corner of the map, snow on the mountain top.
bool AddMapWeather(const char* folder)
{
    return DemoObjects::AppendToMisc(
        folder, "[misc_weather]\r\nsetrainrectangle 96 96 127 127 8000\r\nsetsnowrectangle 96 12 112 32 10000\r\n");
}
} // namespace

bool SaveLargeDemoMap(CGame& game, const char* folder)
{
    // The engine's display grid over the demo data's graphics, so that the map stores its
    // display patterns, transitions and roads by name.
    NJ7Engine::CPatternTextureList textures;
    NJ7Engine::CPatternGraphics patterns;
    NJ7Engine::CPatternTransitions transitions;
    // Houses, walls and trees stand on the engine's graphics.
    std::unique_ptr<NJ7Engine::CLandscapeGraphics> landscapes;
    if (!NJ7Engine::CLandscapeGraphics::GetInstance())
        landscapes = std::make_unique<NJ7Engine::CLandscapeGraphics>();
    std::unique_ptr<NJ7Engine::CHouseGraphics> houses;
    if (!NJ7Engine::CHouseGraphics::GetInstance())
        houses = std::make_unique<NJ7Engine::CHouseGraphics>();
    NJ7Engine::RegisterEngineServices();
    DemoObjects::WritePlayerLines(folder);
    NJ7Engine::CEngineMap::Register();
    game.CreateGame(kSize, kSize, false, nullptr);
    DrawTerrain();
    PaintDisplay();
    BuildVillage();
    const bool saved = SaveMap(folder, false, false, 0, 0, false) && AddMapWeather(folder);
    game.DestroyGame();
    NJ7Engine::CEngineMap::Unregister();
    return saved;
}
