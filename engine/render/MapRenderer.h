// The ground of the map drawn into a piece of a view's background buffer: every cell as two
// shaded, textured, optionally tinted triangles, up to two transition layers over each, and the
// road and house-ground overlays cut into quarter triangles around the nodes that carry them.
//
// The renderer reads the display grid and the graphics through two plain descriptions, so that
// it draws any grid (the engine's, or a test's) with any graphics tables; every index it reads
// from them is checked before use, and a triangle whose pattern, transition or texture is
// missing or of the wrong size is skipped.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "engine/display/DisplayGrid.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "engine/render/TriangleRasterizer.h"
#include "engine/view/MapProjection.h"

#include <cstdint>
#include <vector>

namespace NJ7Engine
{

// Display flags of a view that the ground drawing reads.
constexpr uint32_t kViewDrawObjects = 0x1;
constexpr uint32_t kViewDrawParticles = 0x2;
constexpr uint32_t kViewExploredOnly = 0x4;
constexpr uint32_t kViewNoTerrain = 0x400;
constexpr uint32_t kViewHideTransitions1 = 0x800;
constexpr uint32_t kViewHideTransitions2 = 0x1000;
constexpr uint32_t kViewPlanDetails = 0x10000;
constexpr uint32_t kViewHideHouses = 0x20000; // with kViewPlanDetails
constexpr uint32_t kViewHideLandscapes = 0x40000;

// The display grid as the renderer reads it: row-major cell and node records of the current
// logic map's size. Heights come from the logic map.
struct SMapDisplay
{
    int cellWidth = 0, cellHeight = 0;
    const SEngineMapCell* cells = nullptr;
    const SEngineMapNode* nodes = nullptr;

    const SEngineMapCell* Cell(int x, int y) const
    {
        return cells && x >= 0 && y >= 0 && x < cellWidth && y < cellHeight ? &cells[size_t(y) * cellWidth + x]
                                                                            : nullptr;
    }
    const SEngineMapNode* Node(int x, int y) const
    {
        return nodes && x >= 0 && y >= 0 && x < 2 * cellWidth && y < 2 * cellHeight
                   ? &nodes[size_t(y) * 2 * cellWidth + x]
                   : nullptr;
    }
};

// The engine's display grid seen as such; empty without one.
inline SMapDisplay DisplayOfEngineMap(const CEngineMap* map)
{
    SMapDisplay display;
    if (map)
    {
        display.cellWidth = map->GetCellWidth();
        display.cellHeight = map->GetCellHeight();
        display.cells = map->GetCells();
        display.nodes = map->GetNodes();
    }
    return display;
}

// The graphics tables: pattern and transition records, the textures with their palettes (by
// texture index), the vertex colour table and the fixed patterns and transitions (-1 absent).
struct SRenderGraphics
{
    std::vector<const SGfxPattern*> patterns;
    std::vector<const SPatternTransition*> transitions;
    std::vector<const Grundbau::CBitmap*> textures;
    std::vector<const Grundbau::CPalette*> palettes;
    const Grundbau::CPalette* vertexColours = nullptr;
    int borderPattern = -1, roadPattern = -1, housePattern = -1;
    int road1 = -1, road2 = -1, house1 = -1, house2 = -1;
};

// How the view wants the ground shaded.
struct SRenderSettings
{
    uint32_t displayFlags = 7;
    int watchedPlayer = 0;
    bool markShading = false;
};

// The logic height and display vertex colour of a cell; 0 outside the grid.
int GetCellHeightXY(int x, int y);
int GetCellVertexColorXY(const SMapDisplay& display, int x, int y);
// The brightness at a node: 0 within four nodes of the edge, else its cell's, or the mean of the
// two cells along the edge it lies on.
int GetNodeBrightnessXY(const SMapDisplay& display, int x, int y);

class CMapRenderer
{
public:
    // Corner variants of an overlay or transition triangle by the mask of its corners that carry
    // it: triangle A at mask, triangle B at mask + 7.
    static constexpr int kVariantTable[14] = {-1, 5, 3, 1, 4, 0, 2, -1, 5, 4, 0, 3, 1, 2};

    // Draws a rectangle of map pixels whose top-left is (mapX, mapY) into a piece of the buffer:
    // cleared when it lies off the map or the view draws no terrain.
    void DrawMapRect(bool outside, int mapX, int mapY, Grundbau::CBitmap& piece);

    // The shade of a cell's vertex: its brightness, 0 where the watched player has not explored it,
    // changed by the node marks with mark shading.
    int GetCellShade(int x, int y) const;
    // The shade of a node for the objects standing on it: its brightness (1 for 0) changed by
    // the node marks with mark shading (0 outside the grid or for brightness 0 then).
    int GetNodeShade(int x, int y) const;
    // The light of a sprite on a node: 0 where the watched player has not explored it, else
    // twice the node shade.
    int GetSpriteShade(int x, int y) const;
    // 128; with mark shading 0 outside the grid, 192 and 64 for bright and dark marks.
    int GetNodeMarkLevel(int x, int y) const;

    void SetSources(const SMapDisplay* display, const SRenderGraphics* graphics)
    {
        m_display = display;
        m_graphics = graphics;
    }
    const SMapDisplay* GetDisplay() const { return m_display; }
    const SRenderGraphics* GetGraphics() const { return m_graphics; }
    SRenderSettings& Settings() { return m_settings; }
    const SRenderSettings& Settings() const { return m_settings; }
    const SViewMetrics& Metrics() const { return m_metrics; }
    void SetMetrics(const SViewMetrics& metrics) { m_metrics = metrics; }

    // One corner of a triangle as the renderer places it: pixel position, shade, tint and the
    // flags of its display node (overlays).
    struct SCorner
    {
        int x, y, shade;
        int colour;
        uint8_t nodeFlags;
    };

    bool DrawTerrainCell(int cellX, int cellY, Grundbau::CBitmap& piece, int fixedX, int fixedY);

private:
    void l_DrawTerrainRect(Grundbau::CBitmap& piece, int cx, int cy, int firstX, int firstY, int columns, int rows);
    // A triangle's pattern (none when missing) and, for a cell given, its transition layers over
    // it, in the corner order (apex or first, second, third).
    void l_DrawGround(int pattern, const SEngineMapCell* transitions, bool shapeA, const SCorner& p1, const SCorner& p2,
                      const SCorner& p3, bool tinted);
    // The rasteriser's vertices at the corners, with their tint or the neutral one.
    void l_SetCorners(bool shapeA, const SCorner& p1, const SCorner& p2, const SCorner& p3, bool tinted);
    // A pattern's texture line as a layer, plain or tinted; false when it cannot be drawn.
    bool l_PatternLayer(int pattern, bool shapeA, bool tinted, SRasterLayer& layer) const;
    // The shown transition layers of a cell's triangle, the second first; returns how many.
    int l_TransitionLayers(const SEngineMapCell& cell, bool shapeA, SRasterLayer* layers) const;
    // A transition's variant as a layer blended over the triangle: tinted through its alpha
    // texture, or masked (overlays, no tint); false when it cannot be drawn.
    bool l_BlendedLayer(int transition, int variant, bool masked, bool shapeA, SRasterLayer& layer) const;
    void l_DrawOverlayTriangle(bool shapeA, const SCorner& p1, const SCorner& p2, const SCorner& p3);
    void l_DrawOverlays(bool shapeA, int cellX, int cellY, const SCorner& v, const SCorner& second,
                        const SCorner& third);
    // The texture of an index when it is an 8-bit texture of 256 x 256 texels in one block.
    const uint8_t* l_Texture(int index, const Grundbau::CPalette** palette) const;
    uint8_t l_NodeFlags(int x, int y) const;

    const SMapDisplay* m_display = nullptr;
    const SRenderGraphics* m_graphics = nullptr;
    SRenderSettings m_settings;
    SViewMetrics m_metrics;
    CTriangleRasterizer m_rasterizer;
};

} // namespace NJ7Engine
