// Draws the demo map folder of the demo game root: a small island map with a lake, a hill, a
// road and a few trees, saved by the logic's own map saver (map.ini and its includes, map.dat).
// Run after the data generator, with the game root as the current folder.

#include "base/core/Error.h"
#include "base/files/File.h"
#include "logic/Game.h"
#include "logic/map/LogicMap.h"
#include "logic/store/MapPersistence.h"

#include "GameRootArgument.h"
#include "LargeDemoMap.h"
#include "demo_missions.h"
#include "map_objects.h"

#include <cstdio>
#include <string>

using namespace NJ7Logic;

namespace
{
constexpr int kWidth = 32, kHeight = 24;
// Triangle pattern types of the demo data.
constexpr uint8_t kMeadow = 1, kSand = 6, kShallowWater = 7, kDeepWater = 8, kBorder = 10;
// Landscape types of the demo data.
constexpr uint8_t kOak = 4, kPine = 6;
constexpr uint8_t kLandRegion = 1, kWaterRegion = 2;

int Distance2(int x, int y, int cx, int cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); }

uint8_t CellPattern(int x, int y)
{
    if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2)
        return kBorder;
    int d = Distance2(x, y, 20, 12);
    return d < 10 ? kDeepWater : d < 18 ? kShallowWater : d < 26 ? kSand : kMeadow;
}

void DrawMap()
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            SLogicMapCell& cell = CLogicMap::GetCell(CMapPos(x, y));
            cell.patternA = cell.patternB = CellPattern(x, y);
            int hill = 60 - 4 * Distance2(x, y, 9, 9);
            cell.height = uint8_t(cell.patternA == kDeepWater ? 2 : 20 + (hill > 0 ? hill : 0));
        }
    g_LogicMapData.regionCount = 3;
    g_LogicMapData.regions[kLandRegion].kind = 1;
    g_LogicMapData.regions[kWaterRegion].kind = 2;
    for (int y = 0; y < 2 * kHeight; ++y)
        for (int x = 0; x < 2 * kWidth; ++x)
        {
            SLogicMapNode& node = CLogicMap::GetNode(CMapPos(x, y));
            uint8_t pattern = CellPattern(x / 2, y / 2);
            bool water = pattern == kDeepWater || pattern == kShallowWater;
            node.region = pattern == kBorder ? 0 : water ? kWaterRegion : kLandRegion;
            node.walkDirections = water || pattern == kBorder ? 0 : 0x3F;
            // A road across the meadow, a row of trees along the top.
            if (!water && pattern != kBorder && y == 30)
                node.marks |= kMarkRoad;
            if (pattern == kMeadow && y == 6 && x % 3 == 0)
            {
                node.kind = NK_Landscape;
                node.data2 = x % 2 ? kOak : kPine;
                node.data3 = uint8_t(1 + x % 8);
                node.owner = 255;
                node.walkState |= kNodeBlocked;
            }
        }
}

// Appends the map's music to its misc.inc: the music type picks the map music of the segment
// player and the CD track.
bool AddMapMusic(const char* folder, int musicType)
{
    return DemoObjects::AppendToMisc(folder, "[misc_music]\r\nmusictype " + std::to_string(musicType) + "\r\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (int failed = EnterGameRoot(argc, argv))
        return failed;
    CGame game;
    game.CreateGame(kWidth, kHeight, false, nullptr);
    DrawMap();
    AddDemoMissions();
    PlaceDemoMapObjects("Maps\\Demo01");
    // The folder's case differs from the name the tests use on purpose.
    if (!SaveMap("Maps\\Demo01", false, false, 0, 0, false))
    {
        std::fprintf(stderr, "cannot save the demo map\n");
        return 1;
    }
    if (!AddMapMusic("Maps\\Demo01", 13))
    {
        std::fprintf(stderr, "cannot write the demo map's music\n");
        return 1;
    }
    return SaveLargeDemoMap(game, "Maps\\Demo02") && AddMapMusic("Maps\\Demo02", 21) ? 0 : 1;
}
