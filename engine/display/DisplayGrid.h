// The display side of the logic map: for every cell the graphics pattern of its two triangles, a
// brightness from the terrain heights, a vertex colour, the overlay marks of roads and house
// grounds and two transition layers per triangle; for every node the landscape graphic standing
// there and a few display flags. The grid follows the logic through the map-change batch events
// and recomputes brightness and transition variants around every change; the renderer draws
// from it and learns after each batch which rectangle changed. It writes itself into map data
// and save games (the group 'emmm') with every graphics index replaced by the graphic's name.
//
// Triangles of cell (x, y), with V the cell itself (its vertex), R the cell to the right and DL,
// DR the cells one step down-left and down-right: triangle A is V, DR, DL (apex up), triangle B
// is V, R, DR (apex down).
#pragma once

#include "logic/map/DisplayGridChunks.h"
#include "logic/map/MapPos.h"
#include "logic/services/LandscapeGfx.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NJ7Engine
{

struct SGfxPattern;

constexpr uint8_t kNoTransition = 255;

struct SEngineMapCell
{
    uint16_t patternA;    // graphics pattern index of triangle A
    uint16_t patternB;    // graphics pattern index of triangle B
    uint8_t brightness;   // shading of the cell's vertex: 128 neutral, 0 black (border)
    uint8_t vertexColour; // index into the vertex colour table, 0 none
    uint8_t overlayMask;  // bit 0: a node of triangle A carries an overlay; bit 1: of triangle B
    // Transition index x 6 + variant (0 to 5), 255 none.
    uint8_t transitionA0;
    uint8_t transitionB0;
    uint8_t transitionA1;
    uint8_t transitionB1;
};
static_assert(offsetof(SEngineMapCell, patternA) == 0);
static_assert(offsetof(SEngineMapCell, patternB) == 2);
static_assert(offsetof(SEngineMapCell, brightness) == 4);
static_assert(offsetof(SEngineMapCell, vertexColour) == 5);
static_assert(offsetof(SEngineMapCell, overlayMask) == 6);
static_assert(offsetof(SEngineMapCell, transitionA0) == 7);
static_assert(offsetof(SEngineMapCell, transitionB1) == 10);
static_assert(sizeof(SEngineMapCell) == 12);

// Bits of SEngineMapNode::flags.
constexpr uint8_t kNodeMarked = 0x01;
constexpr uint8_t kNodeMarkedBright = 0x02;
constexpr uint8_t kNodeRoadVariants = 0x0C;        // exactly one set on a road node
constexpr uint8_t kNodeHouseGroundVariants = 0x30; // exactly one set on a house footprint node
constexpr uint8_t kNodeOverlayBits = 0x3C;

struct SEngineMapNode
{
    int16_t landscape; // landscape graphics index standing on the node, -1 none
    uint8_t flags;
};
static_assert(offsetof(SEngineMapNode, landscape) == 0);
static_assert(offsetof(SEngineMapNode, flags) == 2);
static_assert(sizeof(SEngineMapNode) == 4);

// What a batch changed in the grid, told to the change listeners after the grid has recomputed
// everything on the batch's end. Inclusive bounds; only records that really changed count.
struct SDisplayGridChange
{
    // Cells whose record (patterns, brightness, vertex colour, overlay mask, transitions)
    // changed; empty when cellMinX > cellMaxX.
    int cellMinX, cellMinY, cellMaxX, cellMaxY;
    // Nodes whose record (landscape, flags) changed; empty when nodeMinX > nodeMaxX.
    int nodeMinX, nodeMinY, nodeMaxX, nodeMaxY;

    bool HasCells() const { return cellMinX <= cellMaxX; }
    bool HasNodes() const { return nodeMinX <= nodeMaxX; }
    // The node rectangle (inclusive, clipped to the node grid) whose drawing the change can
    // reach: every node of every triangle that has a changed cell as a corner, and the changed
    // nodes. False when nothing changed.
    bool GetAffectedNodes(int& minX, int& minY, int& maxX, int& maxY) const;
};

// Called with the change of each batch that changed anything; 'user' as registered.
using TDisplayGridListener = void (*)(void* user, const SDisplayGridChange& change);

class CEngineMap : public NJ7Logic::CDisplayGridChunks, public NJ7Logic::IDisplayGridLandscapes
{
public:
    // Sized for the current logic map; subscribes the batch handlers and serves the logic's
    // node landscapes while it lives.
    CEngineMap();
    ~CEngineMap() override;

    static CEngineMap* GetInstance() { return s_pInstance; }
    // The factory the logic map creates its display grid with, and its removal.
    static void Register();
    static void Unregister();

    // Cell grid W x H, node grid 2W x 2H.
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }
    int GetNodeWidth() const { return 2 * m_cellWidth; }
    int GetNodeHeight() const { return 2 * m_cellHeight; }
    // Row-major arrays (index y * width + x).
    const SEngineMapCell* GetCells() const { return m_cells.data(); }
    const SEngineMapNode* GetNodes() const { return m_nodes.data(); }

    // Null outside the grids. Inline: every pattern, transition and brightness read of an edit
    // finds its record so.
    const SEngineMapCell* GetCellXY(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_cellWidth || y >= m_cellHeight)
            return nullptr;
        return &m_cells[size_t(y) * size_t(m_cellWidth) + size_t(x)];
    }
    const SEngineMapNode* GetNodeXY(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= GetNodeWidth() || y >= GetNodeHeight())
            return nullptr;
        return &m_nodes[size_t(y) * size_t(GetNodeWidth()) + size_t(x)];
    }
    SEngineMapCell* GetCellXY(int x, int y)
    {
        return const_cast<SEngineMapCell*>(static_cast<const CEngineMap*>(this)->GetCellXY(x, y));
    }
    SEngineMapNode* GetNodeXY(int x, int y)
    {
        return const_cast<SEngineMapNode*>(static_cast<const CEngineMap*>(this)->GetNodeXY(x, y));
    }
    SEngineMapCell* GetCell(const NJ7Logic::CMapPos& cell) { return GetCellXY(cell.x, cell.y); }
    SEngineMapNode* GetNode(const NJ7Logic::CMapPos& node) { return GetNodeXY(node.x, node.y); }

    void SetCellPattern(const NJ7Logic::CMapPos& cell, bool triangleA, int pattern);
    bool PlaceLandscape(const NJ7Logic::CMapPos& node, int landscape, int valency, bool force, int variant);
    void SetCellVertexColor(const NJ7Logic::CMapPos& cell, int colour);
    void SetCellTransition(const NJ7Logic::CMapPos& cell, int transition, int layer, bool triangleA);
    // The transition index of a slot; -1 none, outside the grid or for a layer other than 0, 1.
    int GetCellTransition(const NJ7Logic::CMapPos& cell, int layer, bool triangleA) const;

    // The graphics pattern record of a triangle; null outside the grid or while the triangle's
    // logic pattern is 0.
    const SGfxPattern* GetPatternOfTriangleA(const NJ7Logic::CMapPos& cell) const;
    const SGfxPattern* GetPatternOfTriangleB(const NJ7Logic::CMapPos& cell) const;
    // The display records of the triangles beside an edge and around a node; true only when
    // all exist.
    bool GetEdgePatterns(const NJ7Logic::CMapPos& node, int direction, const SGfxPattern* (&out)[2]) const;
    bool GetNodePatterns(const NJ7Logic::CMapPos& node, const SGfxPattern* (&out)[6]) const;

    void ComputeCellBrightness(const NJ7Logic::CMapPos& cell);
    // The brightness at a node: 0 near the edge, else its cell's or the mean along its edge.
    int GetNodeBrightness(const NJ7Logic::CMapPos& node) const;

    void SetRoadVariant(const NJ7Logic::CMapPos& node, bool road);
    void SetHouseGroundVariant(const NJ7Logic::CMapPos& node, bool on);
    void UpdateOverlayMasks(const NJ7Logic::CMapPos& node);
    // Puts the overlay masks off: until the outermost end, an update only notes its node, and the
    // end computes every cell that a noted node reaches once, from the node flags as they are
    // then. A mask depends on nothing but the flags of the nodes around its cell, so the masks
    // come out as if each update had run at once (cells near the map's edge, whose walks wrap
    // across it, are still made at once). Nothing may read a mask in between. The listeners
    // hear of the cells whose mask the end changed: of the same cells where the overlays only
    // come or only go (a house's ground), of fewer where a mask would change and change back.
    void BeginOverlayDeferral();
    void EndOverlayDeferral();

    // Batch handlers of events 49, 50 and 51.
    static bool OnHeightBatch(int event, int user, int a, int b, int c);
    static bool OnPatternBatch(int event, int user, int a, int b, int c);

    // The group 'emmm'; the save-game form puts the header 'XEma' version 1 before it.
    void SaveChunks(NJ7Logic::CChunkStream& stream) override;
    bool LoadChunks(NJ7Logic::CChunkStream& stream) override;
    void SettleDerivedData() override;
    void SaveEngineMapChunk(NJ7Logic::CChunkStream& stream);
    bool LoadEngineMapChunk(NJ7Logic::CChunkStream& stream) { return LoadChunks(stream); }
    // Set while loading when a stored graphic name is no longer known.
    bool HasUnknownNames() const { return m_unknownNames; }
    // When a load met unknown names: the map rebuilt from a snapshot of itself, and the flag
    // cleared.
    void RebuildIfNamesUnknown();
    // Captures the whole map into a macro map and makes the game anew from it at w x h cells (0:
    // the current size), keeping the map guid; the grid itself is replaced. Nothing without the
    // editor's macro maps.
    static void RebuildMapFromSnapshot(int w, int h);

    // Listeners told about each batch's change, kept across maps (a load deletes the grid and
    // makes a new one); a listener is registered once per user.
    static void AddChangeListener(TDisplayGridListener listener, void* user);
    static void RemoveChangeListener(TDisplayGridListener listener, void* user);

    // IDisplayGridLandscapes: the logic's view of the node landscapes.
    int GetNodeLandscape(const NJ7Logic::CMapPos& node) const override;
    void SetNodeLandscape(const NJ7Logic::CMapPos& node, int gfx) override;
    void GetNodeLandscapeRow(int x, int y, int count, int* out) const override;

private:
    class CStore; // the group 'emmm'
    struct SBox
    {
        int minX, minY, maxX, maxY;
        void Clear();
        void Add(int x, int y);
        bool IsEmpty() const { return minX > maxX; }
    };
    void l_RecomputeBrightness(const SBox& nodes);
    void l_RecomputeTransitions(const SBox& nodes);
    void l_RecomputeCellTransitions(const NJ7Logic::CMapPos& cell);
    void l_CellChanged(int x, int y);
    void l_NodeChanged(int x, int y);
    void l_TellListeners();
    // keepsGroup: the caller keeps the stored group as read (the house ground).
    void l_UpdateOverlayMasks(const NJ7Logic::CMapPos& node, bool keepsGroup);
    void l_UpdateCellOverlay(int x, int y);

    static inline CEngineMap* s_pInstance = nullptr;
    int m_cellWidth = 0, m_cellHeight = 0;
    std::vector<SEngineMapCell> m_cells;
    std::vector<SEngineMapNode> m_nodes;
    bool m_unknownNames = false;
    // The node boxes of the two batch handlers (heights and logic patterns; display patterns).
    SBox m_heightBox{}, m_patternBox{};
    SDisplayGridChange m_change{};
    // The group as a load read it, when the load could not translate every graphic: written
    // back unchanged while no record has changed since, so that a map whose names the current
    // data lack keeps them. Empty otherwise, and when the load took a logic landscape away with
    // its unknown graphic (the copy would bring the graphic back without it).
    std::vector<uint8_t> m_storedGroup;
    // Made for a save game's or a map.dat's map: the brightness of the cells waits for the
    // group; made for a map.dat, what no group gives is the brightness of the fresh map.
    bool m_brightnessPending = false;
    bool m_brightnessOfFreshMap = false;
    // The overlay updates put off: their cells, whether one of them would have dropped the stored
    // group, and per cell the deferral it was noted in (a cell reached twice is made once).
    static constexpr int kOverlayEdge = 3;
    bool l_IsInnerCell(int x, int y) const
    {
        return x >= kOverlayEdge && y >= kOverlayEdge && x < m_cellWidth - kOverlayEdge &&
               y < m_cellHeight - kOverlayEdge;
    }
    int m_overlayDeferral = 0;
    std::vector<uint32_t> m_overlayCells;
    bool m_overlayDropsGroup = false;
    std::vector<uint32_t> m_overlayRound;
    uint32_t m_overlayRoundNumber = 0;
    // The node index offsets of the walks over a cell's two triangles from its vertex, for the
    // cells whose walks stay inside a node grid this wide, and how far the walks reach from the
    // vertex in x and y.
    int m_walkOffsetsWidth = 0;
    ptrdiff_t m_walkOffsets[2][5] = {};
    struct SWalkReach
    {
        int minX, minY, maxX, maxY;
    } m_walkReach{};
    // The brightness of every cell from the terrain, with no change recorded. With freshMap
    // from the terrain of a fresh map of this size (every height and pattern 0) instead, as the
    // grid made for it finds it.
    void l_ComputeAllBrightness(bool freshMap = false);
    // The pending brightness, from the map the deferral names.
    void l_SettleBrightness();
    // The cell's brightness from the heights around its vertex (all 0 with flat), or 0 where it
    // is not shaded.
    void l_SetCellBrightness(const NJ7Logic::CMapPos& cell, bool shaded, bool flat = false);
};

} // namespace NJ7Engine
