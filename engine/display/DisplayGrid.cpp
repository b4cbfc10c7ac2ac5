#include "engine/display/DisplayGrid.h"

#include "engine/Engine2D.h"
#include "logic/core/GameState.h"

#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/core/LogicEvents.h"
#include "logic/core/ZeroedArray.h"
#include "logic/map/EdgeTriangles.h"
#include "logic/map/LogicMap.h"
#include "logic/queries/LogicQueries.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/stream/HandedRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <emmintrin.h>
#include <iterator>
#include <memory>
#include <new>

namespace NJ7Engine
{

using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;

namespace
{
constexpr int kHandlerPriority = 10;
// The changes each batch handler collects.
constexpr NJ7Logic::TMapChangeKinds kHeightChangeKinds =
    NJ7Logic::MapChangeKinds({NJ7Logic::MC_Height, NJ7Logic::MC_LogicPattern});
constexpr NJ7Logic::TMapChangeKinds kPatternChangeKinds = NJ7Logic::MapChangeKindBit(NJ7Logic::MC_DisplayPattern);
constexpr int kEmptyBoxMin = 32000;
// A batch recomputes the cells of its change box widened by this many cells on every side.
constexpr int kRecomputeMargin = 3;
constexpr int kNeutralBrightness = 127;

// Transition variants by corner mask: triangle A at mask, triangle B at mask + 7.
constexpr int kCornerVariants[14] = {-1, 5, 3, 1, 4, 0, 2, -1, 5, 4, 0, 3, 1, 2};

// The steps from a cell's vertex node over the six nodes of each of its triangles.
constexpr int kTriangleAWalk[5] = {2, 0, 1, 3, 3};
constexpr int kTriangleBWalk[5] = {0, 0, 2, 3, 1};

std::vector<std::pair<TDisplayGridListener, void*>>& Listeners()
{
    static std::vector<std::pair<TDisplayGridListener, void*>> listeners;
    return listeners;
}

const SGfxPattern* PatternRecord(int index)
{
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
    return patterns ? patterns->GetPattern(index) : nullptr;
}

// Any group of the pattern is one of the point type's groups.
bool SharesGroup(const SGfxPattern& pattern, const SPatternPointType& pointType)
{
    int patternGroups = std::clamp(pattern.groupCount, 0, int(std::size(pattern.groups)));
    int pointGroups = std::clamp(pointType.groupCount, 0, int(std::size(pointType.groups)));
    for (int i = 0; i < patternGroups; ++i)
        for (int j = 0; j < pointGroups; ++j)
            if (pattern.groups[i] == pointType.groups[j])
                return true;
    return false;
}

uint8_t& TransitionSlot(SEngineMapCell& cell, int layer, bool triangleA)
{
    if (layer == 0)
        return triangleA ? cell.transitionA0 : cell.transitionB0;
    return triangleA ? cell.transitionA1 : cell.transitionB1;
}

int LogicHeight(int x, int y) { return NJ7Logic::CLogicMap::GetCell(CMapPos(x, y)).height; }
} // namespace

bool SDisplayGridChange::GetAffectedNodes(int& minX, int& minY, int& maxX, int& maxY) const
{
    const int nodeWidth = NJ7Logic::g_MapGridSizes.nodeWidth, nodeHeight = NJ7Logic::g_MapGridSizes.nodeHeight;
    minX = minY = INT32_MAX;
    maxX = maxY = INT32_MIN;
    if (HasCells())
    {
        // A cell's record reaches the triangles around its vertex node: its own two and those of
        // the cells up-left and left of it, one cell (two nodes) around the vertex.
        minX = 2 * cellMinX - 2;
        maxX = 2 * cellMaxX + 3;
        minY = 2 * cellMinY - 2;
        maxY = 2 * cellMaxY + 2;
    }
    if (HasNodes())
    {
        minX = std::min(minX, nodeMinX);
        minY = std::min(minY, nodeMinY);
        maxX = std::max(maxX, nodeMaxX);
        maxY = std::max(maxY, nodeMaxY);
    }
    minX = std::max(minX, 0);
    minY = std::max(minY, 0);
    maxX = std::min(maxX, nodeWidth - 1);
    maxY = std::min(maxY, nodeHeight - 1);
    return minX <= maxX && minY <= maxY;
}

void CEngineMap::SBox::Clear()
{
    minX = minY = kEmptyBoxMin;
    maxX = maxY = 0;
}

void CEngineMap::SBox::Add(int x, int y)
{
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

namespace
{
// The records of the grid that went, for the next grid: every load makes a grid anew, and records
// of the same count are filled where they are, in wide stores, instead of allocated and filled
// record by record. A deliberate cache, never freed at exit, like the spare layers.
struct SSpareRecords
{
    std::vector<SEngineMapCell> cells;
    std::vector<SEngineMapNode> nodes;
};

SSpareRecords& SpareRecords()
{
    static auto* spare = new SSpareRecords;
    return *spare;
}

// A record array of the grid held by a kept copy; it becomes the spare again when the copy goes.
template <class T>
class CHeldVector : public NJ7Logic::CHeldRecords
{
public:
    CHeldVector(std::vector<T>& records, std::vector<T> SSpareRecords::*spare) : m_spare(spare)
    {
        m_records.swap(records);
    }
    ~CHeldVector() override { (SpareRecords().*m_spare).swap(m_records); }
    const void* Data() const override { return m_records.data(); }
    size_t Bytes() const override { return m_records.size() * sizeof(T); }

private:
    std::vector<T> m_records;
    std::vector<T> SSpareRecords::*m_spare;
};

// The records go to the kept copy of this world that took them over, else to the spares.
template <class T>
void HandOverOrKeep(NJ7Logic::THandedRecords records, std::vector<T>& array, std::vector<T> SSpareRecords::*spare)
{
    if (NJ7Logic::CRecordHandOver::Wants(records, array.data()))
        NJ7Logic::CRecordHandOver::Give(records, std::make_unique<CHeldVector<T>>(array, spare));
    else
        (SpareRecords().*spare).swap(array);
}

template <class T>
void AssignFresh(std::vector<T>& records, std::vector<T>& spare, size_t count, const T& fresh)
{
    if (spare.size() != count)
    {
        records.assign(count, fresh);
        return;
    }
    records.swap(spare);
    NJ7Logic::FillWithRecord(records.data(), count, fresh);
}
} // namespace

CEngineMap::CEngineMap() : CDisplayGridChunks(SNoArrays{})
{
    s_pInstance = this;
    m_cellWidth = std::max<int>(NJ7Logic::g_MapGridSizes.cellWidth, 0);
    m_cellHeight = std::max<int>(NJ7Logic::g_MapGridSizes.cellHeight, 0);
    if (!NJ7Logic::g_LogicMapData.cells)
        m_cellWidth = m_cellHeight = 0;
    SEngineMapCell fresh{};
    fresh.transitionA0 = fresh.transitionB0 = fresh.transitionA1 = fresh.transitionB1 = kNoTransition;
    AssignFresh(m_cells, SpareRecords().cells, size_t(m_cellWidth) * size_t(m_cellHeight), fresh);
    AssignFresh(m_nodes, SpareRecords().nodes, size_t(GetNodeWidth()) * size_t(GetNodeHeight()), SEngineMapNode{-1, 0});
    // A save game's group brings the brightness of every cell: it is made only if it does not.
    if (NJ7Logic::CDisplayGridChunks::IsDerivedDataDeferred())
    {
        m_brightnessPending = true;
        m_brightnessOfFreshMap =
            NJ7Logic::CDisplayGridChunks::GetDeferredFrom() == NJ7Logic::CDisplayGridChunks::TDeferredFrom::FreshMap;
    }
    else
        l_ComputeAllBrightness();
    m_heightBox.Clear();
    m_patternBox.Clear();
    m_change =
        SDisplayGridChange{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    NJ7Logic::DeclareMapChangeKinds(&OnHeightBatch, kHeightChangeKinds);
    NJ7Logic::DeclareMapChangeKinds(&OnPatternBatch, kPatternChangeKinds);
    for (int event : {NJ7Logic::LE_MapChangeBegin, NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged})
        NJ7Logic::SubscribeLogicEvent(event, &OnHeightBatch, 0, kHandlerPriority);
    for (int event : {NJ7Logic::LE_MapChangeBegin, NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged})
        NJ7Logic::SubscribeLogicEvent(event, &OnPatternBatch, 0, kHandlerPriority);
    NJ7Logic::SetDisplayGridLandscapes(this);
}

CEngineMap::~CEngineMap()
{
    for (int event : {NJ7Logic::LE_MapChangeBegin, NJ7Logic::LE_MapChangeEnd, NJ7Logic::LE_MapChanged})
    {
        NJ7Logic::UnsubscribeLogicEvent(event, &OnHeightBatch, 0);
        NJ7Logic::UnsubscribeLogicEvent(event, &OnPatternBatch, 0);
    }
    if (NJ7Logic::GetDisplayGridLandscapes() == this)
        NJ7Logic::SetDisplayGridLandscapes(nullptr);
    if (s_pInstance == this)
        s_pInstance = nullptr;
    HandOverOrKeep(NJ7Logic::THandedRecords::GridCells, m_cells, &SSpareRecords::cells);
    HandOverOrKeep(NJ7Logic::THandedRecords::GridNodes, m_nodes, &SSpareRecords::nodes);
}

void CEngineMap::l_ComputeAllBrightness(bool freshMap)
{
    m_brightnessPending = false;
    const SDisplayGridChange change = m_change;
    // What ComputeCellBrightness asks of the six triangles around a cell's vertex, with the
    // answer for each logic pattern looked up once: whether its type data is there and no border.
    bool shades[256];
    for (int pattern = 0; pattern < 256; ++pattern)
    {
        const NJ7Logic::STrianglePatternTypeData* type = NJ7Logic::GetTrianglePatternTypeData(pattern);
        shades[pattern] = type && type->isBorder == 0;
    }
    for (int y = 0; y < m_cellHeight; ++y)
        for (int x = 0; x < m_cellWidth; ++x)
        {
            const CMapPos cell(x, y);
            bool shaded = !cell.IsCellOnMapBorder();
            if (shaded)
            {
                NJ7Logic::SEdgeTriangle triangles[6][2];
                NJ7Logic::GetNodeEdgeTriangles(NJ7Logic::CellVertexNode(cell), triangles);
                for (int direction = 1; direction < 6 && shaded; direction += 2)
                    for (const NJ7Logic::SEdgeTriangle& triangle : triangles[direction])
                    {
                        const NJ7Logic::SLogicMapCell* around = NJ7Logic::CLogicMap::GetCellChecked(triangle.cell);
                        const int pattern = !around || freshMap  ? 0
                                            : triangle.triangleA ? around->patternA
                                                                 : around->patternB;
                        shaded = shaded && around && shades[pattern];
                    }
            }
            l_SetCellBrightness(cell, shaded, freshMap);
        }
    m_change = change;
}

void CEngineMap::l_SettleBrightness()
{
    const bool freshMap = m_brightnessOfFreshMap;
    m_brightnessOfFreshMap = false;
    l_ComputeAllBrightness(freshMap);
}

void CEngineMap::SettleDerivedData()
{
    if (m_brightnessPending)
        l_SettleBrightness();
}

void CEngineMap::Register()
{
    CDisplayGridChunks::SetFactory([]() -> CDisplayGridChunks* { return new (std::nothrow) CEngineMap(); });
}

void CEngineMap::Unregister() { CDisplayGridChunks::SetFactory(nullptr); }

void CEngineMap::l_CellChanged(int x, int y)
{
    m_storedGroup.clear();
    m_change.cellMinX = std::min(m_change.cellMinX, x);
    m_change.cellMinY = std::min(m_change.cellMinY, y);
    m_change.cellMaxX = std::max(m_change.cellMaxX, x);
    m_change.cellMaxY = std::max(m_change.cellMaxY, y);
}

void CEngineMap::l_NodeChanged(int x, int y)
{
    m_storedGroup.clear();
    m_change.nodeMinX = std::min(m_change.nodeMinX, x);
    m_change.nodeMinY = std::min(m_change.nodeMinY, y);
    m_change.nodeMaxX = std::max(m_change.nodeMaxX, x);
    m_change.nodeMaxY = std::max(m_change.nodeMaxY, y);
}

void CEngineMap::SetCellPattern(const CMapPos& cell, bool triangleA, int pattern)
{
    SEngineMapCell* record = GetCell(cell);
    // The index is checked before it is stored: the renderer indexes the pattern table with it.
    const SGfxPattern* gfx = PatternRecord(pattern);
    if (!record || !gfx || cell.IsCellOnMapBorder())
        return;
    uint16_t& slot = triangleA ? record->patternA : record->patternB;
    // A fresh cell shows pattern 0 over the logic pattern "none": painting pattern 0 there must
    // still set its logic pattern, so a cell counts as unchanged only when both agree.
    const NJ7Logic::SLogicMapCell& logic = NJ7Logic::CLogicMap::GetCell(cell);
    if (slot == pattern && (triangleA ? logic.patternA : logic.patternB) == gfx->logicType)
        return;
    slot = uint16_t(pattern);
    l_CellChanged(cell.x, cell.y);
    NJ7Logic::CMapChangeBatch::NotifyCellChanged(NJ7Logic::MC_DisplayPattern, cell, 0);
    NJ7Logic::SetLogicCellPatternInBatch(cell, triangleA, gfx->logicType);
}

bool CEngineMap::PlaceLandscape(const CMapPos& node, int landscape, int valency, bool force, int variant)
{
    NJ7Logic::ILandscapeGfxData* data = NJ7Logic::GetLandscapeGfxData();
    if (landscape < 0 || !data || landscape >= data->GetCount() || !GetNode(node) || node.IsOnMapBorder())
        return false;
    return NJ7Logic::PlaceLogicLandscapeInBatch(node, data->GetLogicType(landscape), valency, landscape, force,
                                                variant);
}

void CEngineMap::SetCellVertexColor(const CMapPos& cell, int colour)
{
    SEngineMapCell* record = GetCell(cell);
    // The colour indexes the vertex colour table of 256 entries. An unchanged colour announces
    // nothing, so that the views redraw only what changed.
    if (!record || colour < 0 || colour > 255 || record->vertexColour == colour)
        return;
    record->vertexColour = uint8_t(colour);
    l_CellChanged(cell.x, cell.y);
    NJ7Logic::CMapChangeBatch::NotifyCellChanged(NJ7Logic::MC_VertexColor, cell, 0);
}

void CEngineMap::SetCellTransition(const CMapPos& cell, int transition, int layer, bool triangleA)
{
    SEngineMapCell* record = GetCell(cell);
    if (!record || (layer != 0 && layer != 1))
        return;
    const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
    const SPatternTransition* gfx = transitions && transition >= 0 ? transitions->GetTransition(transition) : nullptr;
    const SPatternPointType* pointType = gfx ? transitions->GetPointType(gfx->pointType) : nullptr;
    uint8_t value = kNoTransition;
    // A transition whose byte would not fit, or whose point type is missing, is none.
    if (pointType && transition * 6 + 5 < kNoTransition)
    {
        CMapPos corners[3] = {cell, cell, cell};
        if (triangleA)
        {
            corners[1].StepCell(1);
            corners[2] = corners[1];
            corners[2].DecX();
        }
        else
        {
            corners[1].IncX();
            corners[2] = corners[1];
            corners[2].StepCell(2);
        }
        // A corner counts when a triangle around its vertex node shares a group with the point
        // type: its edges are read one after the other until one has such a triangle.
        int mask = 0;
        for (int k = 0; k < 3; ++k)
        {
            const CMapPos node = NJ7Logic::CellVertexNode(corners[k]);
            for (int i = 0; i < 3 && !(mask & (1 << k)); ++i)
            {
                const SGfxPattern* pair[2];
                GetEdgePatterns(node, 1 + 2 * i, pair);
                for (const SGfxPattern* pattern : pair)
                    if (pattern && SharesGroup(*pattern, *pointType))
                        mask |= 1 << k;
            }
        }
        if (mask != 0 && mask != 7)
            value = uint8_t(kCornerVariants[triangleA ? mask : mask + 7] + 6 * transition);
    }
    uint8_t& slot = TransitionSlot(*record, layer, triangleA);
    if (slot == value)
        return;
    slot = value;
    l_CellChanged(cell.x, cell.y);
    NJ7Logic::CMapChangeBatch::NotifyCellChanged(NJ7Logic::MC_DisplayTransition, cell, 0);
}

int CEngineMap::GetCellTransition(const CMapPos& cell, int layer, bool triangleA) const
{
    const SEngineMapCell* record = GetCellXY(cell.x, cell.y);
    if (!record || (layer != 0 && layer != 1))
        return -1;
    uint8_t value = TransitionSlot(const_cast<SEngineMapCell&>(*record), layer, triangleA);
    return value == kNoTransition ? -1 : value / 6;
}

const SGfxPattern* CEngineMap::GetPatternOfTriangleA(const CMapPos& cell) const
{
    const SEngineMapCell* record = GetCellXY(cell.x, cell.y);
    if (!record || NJ7Logic::CLogicMap::GetCell(cell).patternA == 0)
        return nullptr;
    return PatternRecord(record->patternA);
}

const SGfxPattern* CEngineMap::GetPatternOfTriangleB(const CMapPos& cell) const
{
    const SEngineMapCell* record = GetCellXY(cell.x, cell.y);
    if (!record || NJ7Logic::CLogicMap::GetCell(cell).patternB == 0)
        return nullptr;
    return PatternRecord(record->patternB);
}

bool CEngineMap::GetEdgePatterns(const CMapPos& node, int direction, const SGfxPattern* (&out)[2]) const
{
    out[0] = out[1] = nullptr;
    NJ7Logic::SEdgeTriangle triangles[2];
    if (!NJ7Logic::GetEdgeTriangles(node, direction, triangles))
        return false;
    for (int side = 0; side < 2; ++side)
        out[side] = triangles[side].triangleA ? GetPatternOfTriangleA(triangles[side].cell)
                                              : GetPatternOfTriangleB(triangles[side].cell);
    return out[0] && out[1];
}

bool CEngineMap::GetNodePatterns(const CMapPos& node, const SGfxPattern* (&out)[6]) const
{
    bool all = true;
    for (int i = 0; i < 3; ++i)
    {
        const SGfxPattern* pair[2];
        all &= GetEdgePatterns(node, 1 + 2 * i, pair);
        out[2 * i] = pair[0];
        out[2 * i + 1] = pair[1];
    }
    return all;
}

void CEngineMap::ComputeCellBrightness(const CMapPos& cell)
{
    if (!GetCell(cell))
        return;
    // The fresh map's brightness that a map.dat's grid left for the group is made before a
    // cell of it changes, as it stood before.
    if (m_brightnessPending && m_brightnessOfFreshMap)
        l_SettleBrightness();
    const NJ7Logic::STrianglePatternTypeData* around[6];
    const bool shaded =
        !cell.IsCellOnMapBorder() &&
        NJ7Logic::CLogicMap::GetNodeTrianglePatterns(NJ7Logic::CellVertexNode(cell), around) &&
        std::none_of(std::begin(around), std::end(around), [](const auto* t) { return t->isBorder != 0; });
    l_SetCellBrightness(cell, shaded);
}

void CEngineMap::l_SetCellBrightness(const CMapPos& cell, bool shaded, bool flat)
{
    SEngineMapCell* record = GetCell(cell);
    const uint8_t before = record->brightness;
    int c = 0;
    if (shaded)
    {
        int d = 0;
        if (!flat)
        {
            const int x = cell.x, y = cell.y;
            const int hc = LogicHeight(x, y), ha = LogicHeight(x, y + 2), hb = LogicHeight(x - 1, y + 2);
            const int hd = (y & 1) ? LogicHeight(x - 1, y + 1) : LogicHeight(x - 2, y + 1);
            d = 3 * hc + ha - 3 * hb - hd;
        }
        c = kNeutralBrightness + (3 * d) / 2;
        if (c > 200)
            c = 200 + (c - 200) / 4;
        if (c < 60)
            c = 60 - (60 - c) / 4;
        c = std::clamp(c, 4, 255);
    }
    record->brightness = uint8_t(c);
    if (record->brightness != before)
        l_CellChanged(cell.x, cell.y);
}

int CEngineMap::GetNodeBrightness(const CMapPos& node) const
{
    const int nodeWidth = GetNodeWidth(), nodeHeight = GetNodeHeight();
    if (node.x <= 3 || node.x >= nodeWidth - 4 || node.y <= 3 || node.y >= nodeHeight - 4)
        return 0;
    int cx, cy, xPart, yPart;
    NJ7Logic::ConvertNodeToCell(node.x, node.y, cx, cy);
    NJ7Logic::GetNodePlaceInCell(node.x, node.y, xPart, yPart);
    const CMapPos cell(cx, cy);
    const SEngineMapCell* own = GetCellXY(cx, cy);
    if (!own)
        return 0;
    if (xPart == 0 && yPart == 0)
        return own->brightness;
    CMapPos other = cell;
    if (yPart == 0)
        other.IncX();
    else
        other.StepCell(xPart == 0 ? 2 : 1);
    const SEngineMapCell* neighbour = GetCellXY(other.x, other.y);
    return neighbour ? (own->brightness + neighbour->brightness) / 2 : own->brightness;
}

void CEngineMap::RebuildIfNamesUnknown()
{
    if (!m_unknownNames)
        return;
    // The flag goes first: the rebuild replaces this grid.
    m_unknownNames = false;
    RebuildMapFromSnapshot(0, 0);
}

void CEngineMap::RebuildMapFromSnapshot(int w, int h)
{
    const SEditorManagerHooks& hooks = GetEditorManagerHooks();
    if (!hooks.rebuildMap)
        return;
    uint8_t guid[sizeof NJ7Logic::g_GameState.identity.guid];
    std::copy(std::begin(NJ7Logic::g_GameState.identity.guid), std::end(NJ7Logic::g_GameState.identity.guid), guid);
    NJ7Logic::CMapChangeBatch::Begin();
    hooks.rebuildMap(w, h);
    NJ7Logic::CMapChangeBatch::End();
    std::copy(std::begin(guid), std::end(guid), NJ7Logic::g_GameState.identity.guid);
}

void CEngineMap::SetRoadVariant(const CMapPos& node, bool road)
{
    SEngineMapNode* record = GetNode(node);
    if (!record)
        return;
    uint8_t flags = uint8_t(record->flags & ~kNodeRoadVariants);
    if (road)
        flags |= (NJ7Logic::GetGameRandom() & 1) ? 0x04 : 0x08;
    if (flags != record->flags)
    {
        record->flags = flags;
        l_NodeChanged(node.x, node.y);
    }
    UpdateOverlayMasks(node);
}

void CEngineMap::SetHouseGroundVariant(const CMapPos& node, bool on)
{
    SEngineMapNode* record = GetNode(node);
    if (!record)
        return;
    // The house ground follows the houses, which a map keeps in staticobjects.inc and puts back
    // at every load (and a map save takes away first): it leaves the group as read current.
    std::vector<uint8_t> stored = std::move(m_storedGroup);
    uint8_t flags = uint8_t(record->flags & ~kNodeHouseGroundVariants);
    if (on)
        flags |= (NJ7Logic::GetGameRandom() & 1) ? 0x10 : 0x20;
    if (flags != record->flags)
    {
        record->flags = flags;
        l_NodeChanged(node.x, node.y);
    }
    l_UpdateOverlayMasks(node, true);
    m_storedGroup = std::move(stored);
}

void CEngineMap::UpdateOverlayMasks(const CMapPos& node) { l_UpdateOverlayMasks(node, false); }

void CEngineMap::l_UpdateOverlayMasks(const CMapPos& node, bool keepsGroup)
{
    if (!GetNode(node))
        return;
    CMapPos centre;
    centre.FromNodePos(node);
    CMapRect cells;
    cells.SetClippedToCells(centre.x - 2, centre.y - 2, 5, 5);
    const int x0 = cells.x, x1 = cells.x + cells.width;
    for (int y = cells.y; y < cells.y + cells.height; ++y)
    {
        // A cell near the edge reads nodes across it (the walks wrap), which an update there
        // does not reach: it is made at once, as the masks always were. The row's cells go left
        // to right: those at once before the inner ones, the inner ones (put off while deferred),
        // those at once after them.
        const bool innerRow = m_overlayDeferral != 0 && y >= kOverlayEdge && y < m_cellHeight - kOverlayEdge;
        const int innerFrom = innerRow ? std::clamp(kOverlayEdge, x0, x1) : x1;
        const int innerTo = innerRow ? std::clamp(m_cellWidth - kOverlayEdge, innerFrom, x1) : x1;
        for (int x = x0; x < innerFrom; ++x)
            l_UpdateCellOverlay(x, y);
        if (innerFrom < innerTo)
        {
            uint32_t* const rounds = m_overlayRound.data() + size_t(y) * size_t(m_cellWidth);
            for (int x = innerFrom; x < innerTo; ++x)
                if (rounds[x] != m_overlayRoundNumber)
                {
                    rounds[x] = m_overlayRoundNumber;
                    m_overlayCells.push_back(uint32_t(y) * uint32_t(m_cellWidth) + uint32_t(x));
                    m_overlayDropsGroup = m_overlayDropsGroup || !keepsGroup;
                }
        }
        for (int x = innerTo; x < x1; ++x)
            l_UpdateCellOverlay(x, y);
    }
}

void CEngineMap::BeginOverlayDeferral()
{
    if (m_overlayDeferral++ > 0)
        return;
    if (m_overlayRound.size() != m_cells.size() || ++m_overlayRoundNumber == 0)
    {
        m_overlayRound.assign(m_cells.size(), 0);
        m_overlayRoundNumber = 1;
    }
}

void CEngineMap::l_UpdateCellOverlay(int x, int y)
{
    auto carriesOverlay = [this](CMapPos at, const int(&walk)[5])
    {
        const SEngineMapNode* n = GetNodeXY(at.x, at.y);
        bool any = n && (n->flags & kNodeOverlayBits);
        for (int step : walk)
        {
            at.StepWrapped(step);
            n = GetNodeXY(at.x, at.y);
            any = any || (n && (n->flags & kNodeOverlayBits));
        }
        return any;
    };
    // The walks from a vertex (always on an even node row) are the same index offsets for every
    // cell whose walks stay inside the node grid without wrapping: the inner cells and most of
    // those near the edges.
    if (m_walkOffsetsWidth != GetNodeWidth())
    {
        m_walkOffsetsWidth = GetNodeWidth();
        m_walkReach = {0, 0, 0, 0};
        for (int triangle = 0; triangle < 2; ++triangle)
        {
            CMapPos at(0, 2 * kOverlayEdge);
            const int(&walk)[5] = triangle == 0 ? kTriangleAWalk : kTriangleBWalk;
            for (int k = 0; k < 5; ++k)
            {
                at.Step(walk[k]);
                const int dx = at.x, dy = at.y - 2 * kOverlayEdge;
                m_walkOffsets[triangle][k] = dy * m_walkOffsetsWidth + dx;
                m_walkReach = {std::min(m_walkReach.minX, dx), std::min(m_walkReach.minY, dy),
                               std::max(m_walkReach.maxX, dx), std::max(m_walkReach.maxY, dy)};
            }
        }
    }
    SEngineMapCell& record = *GetCellXY(x, y);
    const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(x, y));
    const int gridWidth = std::min(GetNodeWidth(), int(NJ7Logic::g_MapGridSizes.nodeWidth));
    const int gridHeight = std::min(GetNodeHeight(), int(NJ7Logic::g_MapGridSizes.nodeHeight));
    const bool direct =
        l_IsInnerCell(x, y) || (vertex.x + m_walkReach.minX >= 0 && vertex.y + m_walkReach.minY >= 0 &&
                                vertex.x + m_walkReach.maxX < gridWidth && vertex.y + m_walkReach.maxY < gridHeight);
    uint8_t mask = uint8_t(record.overlayMask & ~3);
    if (direct)
    {
        const SEngineMapNode* origin = &m_nodes[size_t(vertex.y) * size_t(GetNodeWidth()) + size_t(vertex.x)];
        const ptrdiff_t(&a)[5] = m_walkOffsets[0];
        const ptrdiff_t(&b)[5] = m_walkOffsets[1];
        const uint8_t atVertex = origin->flags;
        const uint8_t overA = uint8_t(atVertex | origin[a[0]].flags | origin[a[1]].flags | origin[a[2]].flags |
                                      origin[a[3]].flags | origin[a[4]].flags);
        const uint8_t overB = uint8_t(atVertex | origin[b[0]].flags | origin[b[1]].flags | origin[b[2]].flags |
                                      origin[b[3]].flags | origin[b[4]].flags);
        mask = uint8_t(mask | ((overA & kNodeOverlayBits) ? 1 : 0) | ((overB & kNodeOverlayBits) ? 2 : 0));
    }
    else
    {
        if (carriesOverlay(vertex, kTriangleAWalk))
            mask |= 1;
        if (carriesOverlay(vertex, kTriangleBWalk))
            mask |= 2;
    }
    if (mask != record.overlayMask)
    {
        record.overlayMask = mask;
        l_CellChanged(x, y);
    }
}

void CEngineMap::EndOverlayDeferral()
{
    if (m_overlayDeferral <= 0 || --m_overlayDeferral > 0)
        return;
    const bool dropsGroup = m_overlayDropsGroup;
    m_overlayDropsGroup = false;
    // Updates of the house ground alone leave the stored group as read (as each of them does).
    std::vector<uint8_t> stored;
    if (!dropsGroup)
        stored = std::move(m_storedGroup);
    for (uint32_t cell : m_overlayCells)
        l_UpdateCellOverlay(int(cell % uint32_t(m_cellWidth)), int(cell / uint32_t(m_cellWidth)));
    m_overlayCells.clear();
    if (!dropsGroup)
        m_storedGroup = std::move(stored);
}

// The cells of a node box, widened by the recompute margin and clamped into the cell grid.
static CMapRect WidenedCells(int minX, int minY, int maxX, int maxY)
{
    CMapPos low, high;
    low.FromNodePos(CMapPos(minX, minY));
    high.FromNodePos(CMapPos(maxX, maxY));
    low = CMapPos(low.x - kRecomputeMargin, low.y - kRecomputeMargin);
    high = CMapPos(high.x + kRecomputeMargin, high.y + kRecomputeMargin);
    low.ClampCell();
    high.ClampCell();
    return CMapRect(low.x, low.y, high.x - low.x + 1, high.y - low.y + 1);
}

void CEngineMap::l_RecomputeBrightness(const SBox& nodes)
{
    CMapRect cells = WidenedCells(nodes.minX, nodes.minY, nodes.maxX, nodes.maxY);
    for (int y = cells.y; y < cells.y + cells.height; ++y)
        for (int x = cells.x; x < cells.x + cells.width; ++x)
            ComputeCellBrightness(CMapPos(x, y));
}

void CEngineMap::l_RecomputeCellTransitions(const CMapPos& cell)
{
    const SEngineMapCell* record = GetCell(cell);
    for (int layer = 0; layer < 2; ++layer)
        for (bool triangleA : {true, false})
        {
            uint8_t value = TransitionSlot(const_cast<SEngineMapCell&>(*record), layer, triangleA);
            if (value != kNoTransition)
                SetCellTransition(cell, value / 6, layer, triangleA);
        }
}

void CEngineMap::l_RecomputeTransitions(const SBox& nodes)
{
    CMapRect cells = WidenedCells(nodes.minX, nodes.minY, nodes.maxX, nodes.maxY);
    for (int y = cells.y; y < cells.y + cells.height; ++y)
        for (int x = cells.x; x < cells.x + cells.width; ++x)
            l_RecomputeCellTransitions(CMapPos(x, y));
}

void CEngineMap::l_TellListeners()
{
    if (!m_change.HasCells() && !m_change.HasNodes())
        return;
    const SDisplayGridChange change = m_change;
    m_change =
        SDisplayGridChange{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // A copy: a listener may register or remove listeners while it is told.
    const auto listeners = Listeners();
    for (const auto& [listener, user] : listeners)
        listener(user, change);
}

void CEngineMap::AddChangeListener(TDisplayGridListener listener, void* user)
{
    auto& listeners = Listeners();
    if (listener && std::find(listeners.begin(), listeners.end(), std::make_pair(listener, user)) == listeners.end())
        listeners.emplace_back(listener, user);
}

void CEngineMap::RemoveChangeListener(TDisplayGridListener listener, void* user)
{
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), std::make_pair(listener, user)), listeners.end());
}

bool CEngineMap::OnHeightBatch(int event, int, int a, int b, int)
{
    CEngineMap* grid = GetInstance();
    if (!grid)
        return true;
    switch (event)
    {
    case NJ7Logic::LE_MapChangeBegin:
        grid->m_heightBox.Clear();
        break;
    case NJ7Logic::LE_MapChanged:
        if (NJ7Logic::IsMapChangeKindIn(a, kHeightChangeKinds))
        {
            CMapPos node;
            node.SetPacked(b);
            grid->m_heightBox.Add(node.x, node.y);
        }
        break;
    case NJ7Logic::LE_MapChangeEnd:
        if (!grid->m_heightBox.IsEmpty())
            grid->l_RecomputeBrightness(grid->m_heightBox);
        break;
    default:
        break;
    }
    return true;
}

bool CEngineMap::OnPatternBatch(int event, int, int a, int b, int)
{
    CEngineMap* grid = GetInstance();
    if (!grid)
        return true;
    switch (event)
    {
    case NJ7Logic::LE_MapChangeBegin:
        grid->m_patternBox.Clear();
        break;
    case NJ7Logic::LE_MapChanged:
        if (NJ7Logic::IsMapChangeKindIn(a, kPatternChangeKinds))
        {
            CMapPos node;
            node.SetPacked(b);
            grid->m_patternBox.Add(node.x, node.y);
        }
        break;
    case NJ7Logic::LE_MapChangeEnd:
        if (!grid->m_patternBox.IsEmpty())
            grid->l_RecomputeTransitions(grid->m_patternBox);
        // Both handlers have run: the grid is up to date for this batch.
        grid->l_TellListeners();
        break;
    default:
        break;
    }
    return true;
}

int CEngineMap::GetNodeLandscape(const CMapPos& node) const
{
    const SEngineMapNode* record = GetNodeXY(node.x, node.y);
    return record ? record->landscape : -1;
}

void CEngineMap::SetNodeLandscape(const CMapPos& node, int gfx)
{
    SEngineMapNode* record = GetNode(node);
    if (!record)
        return;
    const int16_t value = gfx >= 0 && gfx <= INT16_MAX ? int16_t(gfx) : int16_t(-1);
    if (record->landscape == value)
        return;
    record->landscape = value;
    l_NodeChanged(node.x, node.y);
}

void CEngineMap::GetNodeLandscapeRow(int x, int y, int count, int* out) const
{
    if (y < 0 || y >= GetNodeHeight() || x < 0 || count < 0 || x + count > GetNodeWidth())
    {
        IDisplayGridLandscapes::GetNodeLandscapeRow(x, y, count, out);
        return;
    }
    const SEngineMapNode* row = &m_nodes[size_t(y) * size_t(GetNodeWidth()) + size_t(x)];
    // Four records of four bytes at once, eight a step: the graphic is each record's low half,
    // sign-extended by a shift to the top of its lane and back.
    static_assert(sizeof(SEngineMapNode) == 4 && offsetof(SEngineMapNode, landscape) == 0);
    auto four = [&](int i)
    {
        const __m128i records = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_srai_epi32(_mm_slli_epi32(records, 16), 16));
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        four(i);
        four(i + 4);
    }
    if (i + 4 <= count)
    {
        four(i);
        i += 4;
    }
    for (; i < count; ++i)
        out[i] = row[i].landscape;
}

} // namespace NJ7Engine
