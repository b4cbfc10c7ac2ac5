#include "LargeDemoMap.h"

#include "engine/display/DisplayGrid.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/Game.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/store/MapPersistence.h"

#include <algorithm>
#include <cmath>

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
    // The village ground south of the forest, by the road.
    if (x >= 24 && x < 34 && y >= 40 && y < 48)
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
    // House grounds of the village, on both sides of the road.
    for (int y = 82; y < 94; ++y)
        for (int x = 50; x < 66; ++x)
            if ((y < 85 || y > 88) && x % 6 < 4)
                grid->SetHouseGroundVariant(CMapPos(x, y), true);
    CMapChangeBatch::End();
    // The heights were drawn straight into the logic cells, without announcing them: the
    // shading follows them here.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            grid->ComputeCellBrightness(CMapPos(x, y));
}
} // namespace

bool SaveLargeDemoMap(CGame& game, const char* folder)
{
    // The engine's display grid over the demo data's graphics, so that the map stores its
    // display patterns, transitions and roads by name.
    NJ7Engine::CPatternTextureList textures;
    NJ7Engine::CPatternGraphics patterns;
    NJ7Engine::CPatternTransitions transitions;
    NJ7Engine::CEngineMap::Register();
    game.CreateGame(kSize, kSize, false, nullptr);
    DrawTerrain();
    PaintDisplay();
    const bool saved = SaveMap(folder, false, false, 0, 0, false);
    game.DestroyGame();
    NJ7Engine::CEngineMap::Unregister();
    return saved;
}
