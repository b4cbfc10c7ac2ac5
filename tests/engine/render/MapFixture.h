// A small set of terrain graphics and a display grid painted over a logic map, for drawing whole
// map views in tests and benchmarks: six ground patterns, the border and both overlay patterns,
// land and water transitions, road and house-ground transitions, a vertex colour table, and
// cells with patterns, heights, brightness, transitions, vertex colours, roads and house ground.
// A pattern without a texture and one whose texture has the wrong size are painted too, so that
// their triangles are seen to be skipped.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/render/MapRenderer.h"
#include "logic/map/LogicMap.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace RenderTest
{

// Pattern indices of the fixture.
constexpr int kGroundPatterns = 6; // 1 to 6
constexpr int kBorderPattern = 7, kRoadPattern = 8, kHousePattern = 9;
constexpr int kNoTexturePattern = 10, kWrongSizePattern = 11;
// Transition indices.
constexpr int kLandTransition = 0, kWaterTransition = 1;

class CFixtureGraphics
{
public:
    CFixtureGraphics()
    {
        // Textures 0 to 5 ground, 6 border, 7 road, 8 house ground, 9 and 10 alpha, 11 too narrow.
        const int hues[9][3] = {{70, 150, 40}, {40, 100, 30}, {150, 110, 60},  {130, 130, 130}, {220, 200, 140},
                                {40, 90, 190}, {20, 20, 30},  {170, 150, 120}, {190, 90, 70}};
        for (int t = 0; t < 12; ++t)
        {
            const int width = t == 11 ? 128 : 256;
            auto bitmap = std::make_unique<Grundbau::CBitmap>(width, 256, Grundbau::GB_PIXEL_8);
            auto palette = std::make_unique<Grundbau::CPalette>();
            for (int i = 0; i < 256; ++i)
            {
                const int* h = hues[t < 9 ? t : 0];
                const int d = (i % 64) - 32;
                (*palette)[i].Set(std::clamp(h[0] + d, 0, 255), std::clamp(h[1] + d, 0, 255),
                                  std::clamp(h[2] + d / 2, 0, 255));
            }
            for (int v = 0; v < 256; ++v)
                for (int u = 0; u < width; ++u)
                {
                    uint8_t value;
                    if (t == 9)
                        value = uint8_t(std::min(255, (u + v) / 2)); // soft ramp
                    else if (t == 10)
                        value = ((u / 32 + v / 32) & 1) ? 255 : 0; // hard checks
                    else
                        value = uint8_t((u * (t + 3) + v * (7 - t % 5)) ^ ((u / 8) * (v / 8)));
                    bitmap->SetPixel(u, v, value);
                }
            textures.push_back(std::move(bitmap));
            palettes.push_back(std::move(palette));
        }
        auto pattern = [](int texture)
        {
            SPattern p{};
            p.mapping.texture = texture;
            // Apex V, then DR, DL (triangle A); V, R, DR (triangle B).
            const int a[6] = {34 + texture * 9, 0, 68 + texture * 9, 38, texture * 9, 38};
            const int b[6] = {100, 120 + texture, 168, 120 + texture, 134, 158 + texture};
            std::copy(a, a + 6, p.mapping.coordsA);
            std::copy(b, b + 6, p.mapping.coordsB);
            return p;
        };
        patterns.push_back(pattern(0));
        for (int i = 0; i < kGroundPatterns; ++i)
            patterns.push_back(pattern(i));
        patterns.push_back(pattern(6));
        patterns.push_back(pattern(7));
        patterns.push_back(pattern(8));
        patterns.push_back(pattern(-1));
        patterns.push_back(pattern(11));
        auto transition = [](int texture, int alpha)
        {
            NJ7Engine::SPatternTransition t{};
            t.texture = texture;
            t.alphaTexture = alpha;
            t.lineCountA = t.lineCountB = NJ7Engine::SPatternTransition::kLines;
            for (int line = 0; line < t.lineCountA; ++line)
            {
                const int u = (line % 3) * 64, v = (line / 3) * 128;
                const int a[6] = {u + 32, v, u + 64, v + 55, u, v + 55};
                const int b[6] = {u, v, u + 64, v, u + 32, v + 55};
                std::copy(a, a + 6, t.coordsA[line]);
                std::copy(b, b + 6, t.coordsB[line]);
            }
            return t;
        };
        transitions = {transition(0, 9),  transition(5, 10), transition(7, 9),
                       transition(7, 10), transition(8, 9),  transition(8, 10)};
        for (int i = 0; i < 256; ++i)
            vertexColours[i].Set(128 + (i * 37) % 128, 128 - (i * 53) % 100, 128 + (i * 11) % 90);
        vertexColours[0].Set(128, 128, 128);
        for (const SPattern& p : patterns)
            graphics.patterns.push_back(&p);
        for (const NJ7Engine::SPatternTransition& t : transitions)
            graphics.transitions.push_back(&t);
        for (size_t i = 0; i < textures.size(); ++i)
        {
            graphics.textures.push_back(textures[i].get());
            graphics.palettes.push_back(palettes[i].get());
        }
        graphics.vertexColours = &vertexColours;
        graphics.borderPattern = kBorderPattern;
        graphics.roadPattern = kRoadPattern;
        graphics.housePattern = kHousePattern;
        graphics.road1 = 2;
        graphics.road2 = 3;
        graphics.house1 = 4;
        graphics.house2 = 5;
    }
    CFixtureGraphics(const CFixtureGraphics&) = delete;
    CFixtureGraphics& operator=(const CFixtureGraphics&) = delete;

    using SPattern = NJ7Engine::SGfxPattern;
    std::vector<std::unique_ptr<Grundbau::CBitmap>> textures;
    std::vector<std::unique_ptr<Grundbau::CPalette>> palettes;
    std::vector<SPattern> patterns;
    std::vector<NJ7Engine::SPatternTransition> transitions;
    Grundbau::CPalette vertexColours;
    NJ7Engine::SRenderGraphics graphics;
};

// A logic map of w x h cells with its display grid, painted cell by cell.
class CFixtureMap
{
public:
    CFixtureMap(int w, int h) : width(w), height(h)
    {
        NJ7Logic::CLogicMap::Allocate(w, h);
        cells.assign(size_t(w) * size_t(h), NJ7Engine::SEngineMapCell{});
        nodes.assign(size_t(w) * size_t(h) * 4, NJ7Engine::SEngineMapNode{-1, 0});
        display.cellWidth = w;
        display.cellHeight = h;
        display.cells = cells.data();
        display.nodes = nodes.data();
        Paint();
    }
    ~CFixtureMap() { NJ7Logic::CLogicMap::Allocate(0, 0); }
    CFixtureMap(const CFixtureMap&) = delete;
    CFixtureMap& operator=(const CFixtureMap&) = delete;

    NJ7Engine::SEngineMapCell& Cell(int x, int y) { return cells[size_t(y) * size_t(width) + size_t(x)]; }
    NJ7Engine::SEngineMapNode& Node(int x, int y) { return nodes[size_t(y) * size_t(2 * width) + size_t(x)]; }
    static int Height(int x, int y) { return NJ7Engine::GetCellHeightXY(x, y); }
    static void SetHeight(int x, int y, int h)
    {
        NJ7Logic::CLogicMap::GetCell(NJ7Logic::CMapPos(x, y)).height = uint8_t(h);
    }
    bool OnBorder(int x, int y) const { return x < 2 || y < 2 || x >= width - 2 || y >= height - 2; }

    // Brightness from the slope towards the row below; 0 on the border ring.
    void Shade(int x, int y)
    {
        Cell(x, y).brightness =
            OnBorder(x, y) ? 0 : uint8_t(std::clamp(127 + 2 * (Height(x, y) - Height(x, y + 1)), 4, 255));
    }

    void Paint()
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const int dx = x - width / 3, dy = y - height / 2;
                const int hill = 160 - 9 * (dx * dx + dy * dy);
                const bool pit = (x - 3 * width / 4) * (x - 3 * width / 4) + (y - 4) * (y - 4) < 5;
                SetHeight(x, y, pit ? 0 : std::clamp(20 + hill, 20, 250));
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                NJ7Engine::SEngineMapCell& c = Cell(x, y);
                c.transitionA0 = c.transitionA1 = c.transitionB0 = c.transitionB1 = NJ7Engine::kNoTransition;
                if (OnBorder(x, y))
                {
                    c.patternA = c.patternB = kBorderPattern;
                    continue;
                }
                c.patternA = uint16_t(1 + (x / 4 + y / 3) % kGroundPatterns);
                c.patternB = uint16_t(1 + (x / 4 + (y + 1) / 3) % kGroundPatterns);
                if (x % 5 == 2)
                {
                    c.transitionA0 = uint8_t(kLandTransition * 6 + (x + y) % 6);
                    c.transitionB1 = uint8_t(kWaterTransition * 6 + y % 6);
                }
                if (x % 7 == 4)
                    c.transitionB0 = uint8_t(kWaterTransition * 6 + (x * y) % 6);
                if (y % 4 == 1)
                    c.transitionA1 = uint8_t(kLandTransition * 6 + 5);
                // An index beyond the table, and variant 5 of it, are skipped.
                if (x == 3 && y == 5)
                    c.transitionA0 = 250;
                if (x >= width / 2 && x < width / 2 + 3 && y >= 3 && y < 6)
                    c.vertexColour = uint8_t(1 + (x + y) % 3);
                c.overlayMask = 3;
                Shade(x, y);
            }
        Cell(4, 3).patternA = kNoTexturePattern;
        Cell(5, 3).patternB = kWrongSizePattern;
        Cell(6, 3).patternA = 999; // beyond the pattern table
        // A road along a node row, and a house ground block.
        for (int x = 6; x < 2 * width - 8 && 2 * height > 9; ++x)
            Node(x, 2 * height - 9).flags = (x % 3) ? 0x04 : 0x08;
        for (int y = 8; y < std::min(13, 2 * height); ++y)
            for (int x = std::max(2 * width - 16, 0); x < 2 * width - 10; ++x)
                Node(x, y).flags = (x + y) % 2 ? 0x10 : 0x20;
    }

    int width, height;
    std::vector<NJ7Engine::SEngineMapCell> cells;
    std::vector<NJ7Engine::SEngineMapNode> nodes;
    NJ7Engine::SMapDisplay display;
};

} // namespace RenderTest
