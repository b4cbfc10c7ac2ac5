// The general map: the whole map in small, drawn into a target bitmap. The terrain layer (ground
// colours shaded by brightness, roads and walls) is kept in an own bitmap of the target's size:
// it is rebuilt when the scale changes, recoloured only over the nodes a map-change batch touched,
// and scrolled with the main view so that only the uncovered strips are coloured. Each draw copies
// it into the target and puts the buildings, signposts, people, animals, vehicles, chests and the
// main view's frame on top.
//
// Pixels and nodes: the pixel of node (0, 0) is (-offset x, -offset y); a scale of 256 is one
// node per pixel, larger scales put more nodes into a pixel.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <memory>

namespace NJ7Logic
{
struct SLogicMapNode;
}

namespace NJ7Engine
{
class CMapView;
struct SGfxPattern;
} // namespace NJ7Engine

namespace NJ7Editor
{

// What the general map shows besides the ground.
struct SMiniMapLayers
{
    bool humans = true;
    bool animals = true;
    bool vehicles = true;
    bool buildings = true;
    bool signposts = true;
    bool walls = true;
    // Ground without the special landscapes shown flat grey.
    bool flatTerrain = false;
    bool roads = true;
    bool chests = false;
    bool operator==(const SMiniMapLayers&) const = default;
};

class CMiniMap
{
public:
    static constexpr int kTextures = 256;
    static constexpr int kBlocks = 16;
    // The scale below which zooming in stops (in 1/256 node per pixel).
    static constexpr int kMinScale = 100;
    // The landscape types drawn specially.
    static constexpr int kForestType = 4;
    static constexpr int kRockType = 17;
    static constexpr int kFieldType = 27;
    static constexpr int kWallType = 82;
    static constexpr int kChestTypeA = 85;
    static constexpr int kChestTypeB = 86;
    // How many nodes beyond a changed one the ground's shading may change.
    static constexpr int kShadingReach = 4;

    // The target is not owned; it is cleared to black.
    explicit CMiniMap(Grundbau::CBitmap* target);
    ~CMiniMap();
    CMiniMap(const CMiniMap&) = delete;
    CMiniMap& operator=(const CMiniMap&) = delete;

    // Brings the picture up to date with the map and the view and draws everything into the
    // target; nothing without a view.
    void Draw(const NJ7Engine::CMapView* view);
    // Merges a node rectangle into the pending dirty rectangle.
    void AddDirtyRect(NJ7Logic::CMapPos minimum, NJ7Logic::CMapPos maximum);
    void SetPartialUpdate() { m_partialUpdate = true; }
    void SetRebuild()
    {
        m_rebuild = true;
        m_zoomOnly = false;
    }
    bool IsRebuildPending() const { return m_rebuild; }
    bool IsDirtyRectPending() const { return m_dirtyValid; }
    // +1 zooms in, -1 out; the divisor stays at least 1; a change asks for a rebuild.
    void Zoom(int delta);
    int GetZoomDivisor() const { return m_zoomDivisor; }

    int PixelToNodeX(int pixel) const;
    int PixelToNodeY(int pixel) const;
    int NodeToPixelX(int node) const;
    int NodeToPixelY(int node) const;
    // The node of a target pixel (not clamped into the grid).
    NJ7Logic::CMapPos PixelToNode(int x, int y) const { return NJ7Logic::CMapPos(PixelToNodeX(x), PixelToNodeY(y)); }

    SMiniMapLayers& Layers() { return m_layers; }
    const SMiniMapLayers& Layers() const { return m_layers; }
    void SetViewingPlayer(int player) { m_viewingPlayer = player; }

    int GetScale() const { return m_scaleX; }
    int GetOffsetX() const { return m_offsetX; }
    int GetOffsetY() const { return m_offsetY; }
    int GetBaseOffsetX() const { return m_baseOffsetX; }
    int GetBaseOffsetY() const { return m_baseOffsetY; }
    int GetExtentWidth() const { return m_extentWidth; }
    int GetExtentHeight() const { return m_extentHeight; }
    const Grundbau::CBitmap* GetTerrain() const { return m_own.get(); }
    Grundbau::CBitmap* GetTarget() const { return m_target; }

    // The mean colour of a pattern's texture block (cached); black for none.
    Grundbau::CColor TextureColor(const NJ7Engine::SGfxPattern* pattern);
    // The terrain colour of a node in the grid.
    Grundbau::CColor TerrainColor(NJ7Logic::CMapPos node);
    // The colour of one terrain pixel of a node in the grid (roads, walls, else the ground).
    Grundbau::CColor NodePixelColor(NJ7Logic::CMapPos node);

private:
    struct SCacheEntry
    {
        Grundbau::CColor colour;
        bool filled = false;
    };

    // Fit the scale to the target and recolour the whole picture; false when nothing can be
    // drawn (no map or an empty target).
    bool l_FitAndRebuild();
    // The colour of a road or wall node when its layer is on; false for other nodes.
    bool l_RoadOrWallColor(const NJ7Logic::SLogicMapNode& record, Grundbau::CColor& colour) const;
    // Recolours the pixels of a rectangle (clipped to the own bitmap).
    void l_ColorPixels(int x, int y, int width, int height);
    void l_FollowView(const NJ7Engine::CMapView& view);
    void l_DrawBuildings();
    void l_DrawSignposts();
    void l_DrawMoveables();
    void l_DrawChests();
    void l_DrawViewFrame(const NJ7Engine::CMapView& view);
    bool l_Inside(int x, int y) const;
    void l_Pixel(int x, int y, const Grundbau::CColor& colour);

    SCacheEntry m_cache[kTextures][kBlocks];
    int32_t m_offsetX = 0, m_offsetY = 0;
    int32_t m_scaleX = 0, m_scaleY = 0;
    std::unique_ptr<Grundbau::CBitmap> m_own;
    bool m_rebuild = true;
    // The pending rebuild was asked by a zoom alone: a zoom beyond the limit then changes nothing.
    bool m_zoomOnly = false;
    bool m_partialUpdate = false;
    int16_t m_dirtyMinX = 0, m_dirtyMaxX = 0, m_dirtyMinY = 0, m_dirtyMaxY = 0;
    bool m_dirtyValid = false;
    int32_t m_viewingPlayer = 0;
    int16_t m_extentWidth = 0, m_extentHeight = 0;
    int32_t m_baseOffsetX = 0, m_baseOffsetY = 0;
    int32_t m_zoomDivisor = 1;
    SMiniMapLayers m_layers;
    Grundbau::CBitmap* m_target;
};

} // namespace NJ7Editor
