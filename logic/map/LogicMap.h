// The logic's grid of the world for a map of W x H cells: per cell the two logic triangle
// patterns (A and B) and the height; per node the object standing there with its walking,
// exploration and marking bits; per node a 16-bit search mark for flood searches. It owns the
// managers that live as long as the map, and keeps the landscape objects consistent with their
// areas: placing, changing and removing one marks and unmarks its areas and announces every
// change inside a map-change batch.
#pragma once

#include "base/core/Rect.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

class CMapArea;
struct STrianglePatternTypeData;

struct SLogicMapCell
{
    uint8_t patternA;
    uint8_t patternB;
    uint8_t height; // 0 .. 250
};
static_assert(sizeof(SLogicMapCell) == 3);

enum TNodeKind : uint8_t
{
    NK_None = 0,
    NK_Landscape = 1,
    NK_House = 2,
    NK_Guide = 3,
    NK_LandscapePart = 4
};

// Bits of SLogicMapNode::walkState and SLogicMapNode::marks.
constexpr uint8_t kNodeClearanceMask = 0x07;
constexpr uint8_t kNodeWalkCostMask = 0x78;
constexpr uint8_t kNodeBlocked = 0x80;
constexpr uint8_t kMarkExtraArea = 0x01;
constexpr uint8_t kMarkRoad = 0x02;
constexpr uint8_t kMarkPlannedRoad = 0x04;
constexpr uint8_t kMarkPlannedWall = 0x08;
constexpr uint8_t kMarkCreature = 0x10;
constexpr uint8_t kMarkNoHouseBuilding = 0x20;

struct SLogicMapNode
{
    uint8_t kind; // TNodeKind
    uint8_t unused1;
    // Landscape: type; part: signed x offset to the anchor; house: bit 0 on the anchor node;
    // guide: low byte of the guide index.
    uint8_t data2;
    // Landscape: valency; part: signed y offset to the anchor; guide: high byte of the index.
    uint8_t data3;
    uint8_t owner; // landscape: owner player (255 none); house: low byte of the house index
    uint8_t data5; // house: high byte of the house index
    uint8_t region;
    uint8_t walkDirections; // bit d: the neighbour in direction d can be reached
    uint16_t explored;      // bit p: player p has explored the node
    int16_t firstMoveable;  // -1 none
    uint8_t walkState;      // clearance, walking cost, blocked
    uint8_t marks;

    uint8_t LandscapeType() const { return data2; }
    uint8_t Valency() const { return data3; }
    int GuideIndex() const { return data2 | (data3 << 8); }
    int HouseIndex() const { return owner | (data5 << 8); }
    bool IsHouseAnchor() const { return kind == NK_House && (data2 & 1) != 0; }
    bool IsBlocked() const { return (walkState & kNodeBlocked) != 0; }
};
static_assert(sizeof(SLogicMapNode) == 14);
static_assert(offsetof(SLogicMapNode, explored) == 8);
static_assert(offsetof(SLogicMapNode, firstMoveable) == 10);
static_assert(offsetof(SLogicMapNode, walkState) == 12);

struct SMapRegion
{
    int32_t kind; // 0 unknown, 1 land, 2 water
    CMapPos position;
    uint8_t labelling[8];
};
static_assert(sizeof(SMapRegion) == 16);

struct SDirtyBox
{
    int16_t minX, minY, maxX, maxY;
    void Empty()
    {
        minX = minY = 32000;
        maxX = maxY = 0;
    }
    bool IsEmpty() const { return minX > maxX || minY > maxY; }
    // Inline: every subscriber of the change events grows its box by every changed node.
    void Grow(const CMapPos& node)
    {
        minX = std::min(minX, node.x);
        minY = std::min(minY, node.y);
        maxX = std::max(maxX, node.x);
        maxY = std::max(maxY, node.y);
    }
};

constexpr int kMaxRegions = 250;

struct SLogicMapData
{
    int16_t nodeWidth, nodeHeight, cellWidth, cellHeight;
    int32_t cellCount, nodeCount;
    Grundbau::CRect nodeRect, cellRect;
    SLogicMapCell* cells;
    SLogicMapNode* nodes;
    uint16_t* searchMarks;
    int32_t regionCount;
    SMapRegion regions[kMaxRegions];
    // The four updaters of creature behaviour, then the logic map's own handler.
    SDirtyBox dirtyBoxes[5];
    uint16_t updaterValue;
};
extern SLogicMapData g_LogicMapData;

// The house code registers how a house re-marks its block and extra areas.
using THouseAreaRemarker = void (*)(int houseIndex);
void SetHouseAreaRemarker(THouseAreaRemarker remarker);
// The house code registers how the area of the house standing on a node is explored.
using THouseAreaExplorer = bool (*)(int player, const CMapPos& node);
void SetHouseAreaExplorer(THouseAreaExplorer explorer);

class CLogicMap : public TSingletonManager<CLogicMap>
{
public:
    CLogicMap(int w, int h);
    // The whole-game load's map: allocated, its managers created, but announced (event 2) by
    // Announce only once its layers are read.
    enum TUnannounced
    {
        Unannounced
    };
    CLogicMap(int w, int h, TUnannounced);
    ~CLogicMap();
    static void Announce();

    // The largest map the 16-bit node grid holds.
    static constexpr int kMaxCells = 16383;

    static bool Allocate(int w, int h);

    static SLogicMapCell& GetCell(const CMapPos& cell)
    {
        return g_LogicMapData.cells[size_t(cell.y) * size_t(g_LogicMapData.cellWidth) + size_t(cell.x)];
    }
    static SLogicMapNode& GetNode(const CMapPos& node)
    {
        return g_LogicMapData.nodes[size_t(node.y) * size_t(g_LogicMapData.nodeWidth) + size_t(node.x)];
    }
    static SLogicMapCell* GetCellChecked(const CMapPos& cell) { return cell.IsInCellGrid() ? &GetCell(cell) : nullptr; }
    static SLogicMapNode* GetNodeChecked(const CMapPos& node) { return node.IsInNodeGrid() ? &GetNode(node) : nullptr; }
    static SLogicMapCell* GetCellAt(int x, int y);
    static SLogicMapNode* GetNodeAt(int x, int y);
    static SLogicMapNode* GetNodeByIndex(int i);

    static uint16_t GetSearchMark(const CMapPos& node);
    static void SetSearchMark(const CMapPos& node, uint16_t value);
    static void ClearSearchMarks(const CMapPos& node, int radius);

    // Editing; every operation refuses the two-cell border ring.
    static bool SetCellPattern(const CMapPos& cell, bool triangleA, int pattern);
    static void SetCellHeight(const CMapPos& cell, int height);
    static void AddCellHeight(const CMapPos& cell, int delta);
    static bool SetRoad(const CMapPos& node, bool on);
    static bool PlaceLandscape(const CMapPos& node, int type, int valency, int gfx, bool force, int player);
    static void RemoveLandscape(const CMapPos& node);
    static int ApplyLandscapeAction(const CMapPos& node, int action);

    // Queries.
    static int GetNodeHeight(const CMapPos& node);
    static bool GetEdgeTrianglePatterns(const CMapPos& node, int direction, const STrianglePatternTypeData* (&out)[2]);
    static bool GetNodeTrianglePatterns(const CMapPos& node, const STrianglePatternTypeData* (&out)[6]);
    static bool IsLandscapeAllowedAt(const CMapPos& node, int type);
    static bool IsNodeWalkable(const CMapPos& node);
    static bool FindWalkableNodeNearLandscape(const CMapPos& node, CMapPos& out);

    // Exploration by players 0 to 15.
    static bool ExploreArea(int player, const CMapPos& node, int radius);
    static bool ExploreAreaShape(int player, const CMapPos& anchor, const CMapArea* area);
    static bool ExploreHouseArea(int player, const CMapPos& node);
    static bool ExploreAll(int player);
    static bool IsExplored(int player, const CMapPos& node);

    // While one stands, the exploration only grows: nothing clears a bit, and a map freed or
    // made anew starts another round. Explorers may then remember what a player has explored
    // whole: the same call again would find every node explored and change nothing. Reading a
    // map's objects stands one.
    class CGrowingExplorationScope
    {
    public:
        CGrowingExplorationScope();
        ~CGrowingExplorationScope();
        CGrowingExplorationScope(const CGrowingExplorationScope&) = delete;
        CGrowingExplorationScope& operator=(const CGrowingExplorationScope&) = delete;
    };
    // The round of the scopes standing, never 0 while one does; 0 without one.
    static uint32_t GetGrowingExplorationRound();

    static void RemarkAreasInRect(const CMapRect& rect);
    static bool OnMapChangeEvent(int event, int user, int a, int b, int c);

private:
    static void l_Free();
    static void l_SubscribeEvents(bool on);
    static bool l_SetExplored(int player, const CMapPos& node);
    // PlaceLandscape past its first check: a call where something may stand.
    static bool l_PlaceLandscape(const CMapPos& node, int type, int valency, int gfx, bool force, int player);
};

// The kind of the node's region: 1 land, 2 water, 0 unknown.
int GetNodeRegionKind(const SLogicMapNode& node);

} // namespace NJ7Logic
