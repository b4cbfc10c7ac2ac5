// A whole-map picture of the edit tests: one pixel per node, coloured by the ground pattern of
// the node's cell (triangle A on the left node of a cell, triangle B on the right), shaded by the
// cell's height, with transitions lighter and objects marked (landscapes dark, houses red,
// signposts yellow, creatures white, roads grey). Written as a 24-bit BMP a person can open.
#pragma once

#include "TestSupport.h"
#include "base/raster/Bitmap.h"
#include "base/raster/PictureWriter.h"
#include "engine/access/EngineAccess.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"

#include <fstream>
#include <iterator>
#include <string>

namespace EditTest
{

inline std::string GoldenPath(const char* file, const char* name)
{
    const std::string here = file;
    return here.substr(0, here.find_last_of('/')) + "/golden/" + name;
}

inline std::string MapPictureBytes()
{
    using NJ7Logic::CMapPos;
    static const Grundbau::CColor kPatterns[] = {{90, 160, 60},   {60, 110, 50},   {140, 110, 70}, {130, 130, 130},
                                                 {170, 160, 150}, {220, 200, 130}, {70, 130, 200}, {30, 60, 150},
                                                 {110, 190, 80},  {40, 40, 40},    {20, 20, 20},   {200, 200, 200},
                                                 {230, 120, 40}};
    const int w = NJ7Logic::g_MapGridSizes.nodeWidth, h = NJ7Logic::g_MapGridSizes.nodeHeight;
    Grundbau::CBitmap picture(w, h, Grundbau::GB_PIXEL_32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const CMapPos node(x, y);
            CMapPos cell;
            cell.FromNodePos(node);
            const bool triangleA = ((x - (y & 1)) & 1) == 0;
            const int pattern = triangleA ? NJ7Engine::GetCellPatternA(cell) : NJ7Engine::GetCellPatternB(cell);
            Grundbau::CColor c = pattern >= 0 && pattern < 13 ? kPatterns[pattern] : Grundbau::CColor(255, 0, 255);
            const int height = cell.IsInCellGrid() ? NJ7Logic::GetCellHeight(cell) : 0;
            const int shade = 70 + height * 130 / 250;
            c.Set(c.red * shade / 135, c.green * shade / 135, c.blue * shade / 135);
            if (NJ7Engine::GetCellTransitionInfo(cell, 0, triangleA) >= 0)
                c.Set((c.red + 255) / 2, (c.green + 255) / 2, (c.blue + 255) / 2);
            const NJ7Logic::SLogicMapNode& record = NJ7Logic::CLogicMap::GetNode(node);
            if (record.marks & NJ7Logic::kMarkRoad)
                c.Set(150, 150, 150);
            if (record.kind == NJ7Logic::NK_Landscape || record.kind == NJ7Logic::NK_LandscapePart)
                c.Set(c.red / 3, c.green / 3, c.blue / 3);
            else if (record.kind == NJ7Logic::NK_House)
                c.Set(200, 30, 30);
            else if (record.kind == NJ7Logic::NK_Guide)
                c.Set(240, 220, 0);
            if (record.firstMoveable >= 0)
                c.Set(255, 255, 255);
            picture.SetPixel32(x, y, c.GetValue());
        }
    const std::string path = TestSupport::ScratchFile("picture.bmp");
    EXPECT_TRUE(Grundbau::GB_Picture_WriteBMP24(path.c_str(), picture));
    return TestSupport::ReadNativeFile(path);
}

// Compares the picture with its golden file; a missing golden file is written (for a person to
// look at) and fails the test.
inline void ExpectGoldenPicture(const char* file, const char* name)
{
    const std::string bytes = MapPictureBytes();
    const std::string golden = GoldenPath(file, name);
    std::ifstream in(golden, std::ios::binary);
    if (!in)
    {
        TestSupport::WriteNativeFile(golden, bytes);
        ADD_FAILURE() << "golden picture written: " << golden;
        return;
    }
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes == expected) << "differs from " << golden;
}

} // namespace EditTest
