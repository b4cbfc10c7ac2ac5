/*
 * Marks, clears, tests and sums the map nodes covered by a shape of horizontal runs placed at an
 * anchor. An area is allocated with empty spans, filled through Span and then measured by
 * ComputeBounds, whose node total PickRandomNode depends on. The map operations leave the area
 * itself unchanged: they walk its spans and read or write the node records held by CLogicMap.
 * Apart from SetExtraMark, which clips whole runs itself, they go through one of three local
 * helpers that differ in what a node outside the grid means: skipped, answered with a fixed
 * result, or the end of the walk.
 */
#include "logic/map/MapArea.h"

#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace NJ7Logic
{

CMapArea::CMapArea(int spans)
    : m_spanCount(0), m_spans(nullptr), m_nodeTotal(0), m_minX(0), m_minY(0), m_maxX(0), m_maxY(0)
{
    // A count of 0 or less, or a failed allocation, leaves an area with no spans; the walks then
    // visit nothing, so callers must not index Span without checking GetSpanCount.
    if (spans > 0)
    {
        m_spans = new (std::nothrow) SSpan[size_t(spans)]();
        if (m_spans)
            m_spanCount = spans;
    }
}

CMapArea::~CMapArea() { delete[] m_spans; }

// Has to run again after spans are changed, since the total and the bounds are stored and not
// derived on demand. The bounds are raw span offsets, without the extra step AddOffset may add on
// odd rows.
void CMapArea::ComputeBounds()
{
    m_nodeTotal = 0;
    // Without spans these start values survive, so an empty area reports a minimum of 1000 and a
    // maximum of -1000.
    int minX = 1000, minY = 1000, maxX = -1000, maxY = -1000;
    for (int s = 0; s < m_spanCount; ++s)
    {
        const SSpan& span = m_spans[s];
        m_nodeTotal += span.length;
        minX = std::min(minX, int(span.dx));
        maxX = std::max(maxX, int(span.dx + span.length - 1));
        // Both ends of the span feed both limits, so the minimum stays at or below the maximum
        // even for an empty span: dx 5 with length 0 has its last x at 4 and gives 4 to 5.
        minX = std::min(minX, int(span.dx + span.length - 1));
        maxX = std::max(maxX, int(span.dx));
        minY = std::min(minY, int(span.dy));
        maxY = std::max(maxY, int(span.dy));
    }
    m_minX = int16_t(minX);
    m_minY = int16_t(minY);
    m_maxX = int16_t(maxX);
    m_maxY = int16_t(maxY);
}

namespace
{
// Helpers for the three ways the operations treat nodes outside the grid.
template <class F>
void ForInside(const CMapArea& area, const CMapPos& anchor, F&& visit)
{
    area.ForEachNode(anchor,
                     [&](const CMapPos& node)
                     {
                         if (node.IsInNodeGrid())
                             visit(node, CLogicMap::GetNode(node));
                         return true;
                     });
}

// The walk ends at the first node that fails. With outside true, nodes off the grid pass; with
// false, a single one fails the whole area. An area without nodes passes.
template <class F>
bool AllInside(const CMapArea& area, const CMapPos& anchor, F&& test, bool outside)
{
    return area.ForEachNode(anchor,
                            [&](const CMapPos& node)
                            {
                                if (!node.IsInNodeGrid())
                                    return outside;
                                return bool(test(node, CLogicMap::GetNode(node)));
                            });
}

template <class F>
void UntilOutside(const CMapArea& area, const CMapPos& anchor, F&& visit)
{
    // Returning false ends the walk over the whole area, not just the current span, so spans after
    // the first outside node are not reached.
    area.ForEachNode(anchor,
                     [&](const CMapPos& node)
                     {
                         if (!node.IsInNodeGrid())
                             return false;
                         visit(node, CLogicMap::GetNode(node));
                         return true;
                     });
}

// True only if the six patterns around the node could be fetched and each of them passes the test.
bool SixPatternsHave(const CMapPos& node, bool (*test)(const STrianglePatternTypeData&))
{
    const STrianglePatternTypeData* patterns[6];
    if (!CLogicMap::GetNodeTrianglePatterns(node, patterns))
        return false;
    return std::all_of(std::begin(patterns), std::end(patterns),
                       [&](const STrianglePatternTypeData* p) { return test(*p); });
}
} // namespace

void CMapArea::SetBlocked(const CMapPos& anchor, bool on) const
{
    ForInside(*this, anchor,
              [&](const CMapPos& node, SLogicMapNode& record)
              {
                  uint8_t state = uint8_t(on ? record.walkState | kNodeBlocked : record.walkState & ~kNodeBlocked);
                  // Nodes already in the wanted state are left out, so listeners hear only of real
                  // changes.
                  if (state == record.walkState)
                      return;
                  record.walkState = state;
                  CMapChangeBatch::NotifyNodeChanged(MC_Blocked, node, 0);
              });
}

bool CMapArea::IsFreeOfBlocked(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor, [](const CMapPos&, const SLogicMapNode& r) { return !r.IsBlocked(); }, true);
}

void CMapArea::SetExtraMark(const CMapPos& anchor, bool on) const
{
    // The mark is a bit of each node and tells nobody: each span's run inside the grid is set at
    // once (a re-marking sets the areas of every landscape of its square). The spans and the
    // grid's size are taken into locals: a byte written may alias them, and they would be read
    // anew for every span.
    const uint8_t keep = on ? uint8_t(0xFF) : uint8_t(~kMarkExtraArea), set = on ? kMarkExtraArea : uint8_t(0);
    const int width = g_MapGridSizes.nodeWidth, height = g_MapGridSizes.nodeHeight;
    const SSpan* const spans = m_spans;
    const int count = m_spanCount;
    for (int s = 0; s < count; ++s)
    {
        const SSpan span = spans[s];
        CMapPos start = anchor;
        start.AddOffset(span.dx, span.dy);
        // A span lies in a single row, so a row off the grid rules out the whole run.
        if (start.y < 0 || start.y >= height)
            continue;
        // The last x is start.x + length - 1 and must not exceed 32767: a start of 32760 with
        // length 8 just fits, with length 9 it wraps to -32768.
        if (int(start.x) + span.length > 32768)
        {
            // A run past the coordinates' range wraps round as the walk's steps do: node by node.
            CMapPos node = start;
            for (int i = 0; i < span.length; ++i, node.IncX())
                if (node.IsInNodeGrid())
                {
                    SLogicMapNode& record = CLogicMap::GetNode(node);
                    record.marks = uint8_t((record.marks & keep) | set);
                }
            continue;
        }
        // Cuts the run to the columns of the grid: a start of -2 with length 5 leaves x0 = 0 and
        // x1 = 3, nodes 0 to 2. A run wholly outside, or of no length, ends with x0 >= x1.
        const int x0 = std::max<int>(start.x, 0);
        const int x1 = std::min<int>(start.x + span.length, width);
        if (x0 >= x1)
            continue;
        // Indexing from the first record relies on the nodes of one row lying next to each other
        // in memory.
        SLogicMapNode* run = &CLogicMap::GetNode(CMapPos(x0, start.y));
        for (int i = 0; i < x1 - x0; ++i)
            run[i].marks = uint8_t((run[i].marks & keep) | set);
    }
}

bool CMapArea::IsFreeOfExtraMark(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor, [](const CMapPos&, const SLogicMapNode& r) { return !(r.marks & kMarkExtraArea); }, true);
}

void CMapArea::RemoveLandscapes(const CMapPos& anchor) const
{
    ForInside(*this, anchor, [](const CMapPos& node, SLogicMapNode&) { CLogicMap::RemoveLandscape(node); });
}

bool CMapArea::AllowsLandscape(const CMapPos& anchor, int type) const
{
    return AllInside(
        *this, anchor,
        [&](const CMapPos& node, const SLogicMapNode&) { return CLogicMap::IsLandscapeAllowedAt(node, type); }, true);
}

bool CMapArea::IsOnOneLandRegion(const CMapPos& anchor) const
{
    // The anchor sets the region the others are compared with, so it needs a node of its own and
    // region kind 1, even if no span covers it.
    const SLogicMapNode* home = CLogicMap::GetNodeChecked(anchor);
    if (!home || GetNodeRegionKind(*home) != 1)
        return false;
    int region = home->region;
    return AllInside(
        *this, anchor, [&](const CMapPos&, const SLogicMapNode& r) { return r.region == region; }, false);
}

bool CMapArea::AllowsHouseBuilding(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor,
        [](const CMapPos& node, const SLogicMapNode&)
        { return SixPatternsHave(node, [](const STrianglePatternTypeData& p) { return p.houseCanBeBuildOn != 0; }); },
        false);
}

bool CMapArea::AllowsBio(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor,
        [](const CMapPos& node, const SLogicMapNode&)
        {
            return SixPatternsHave(node, [](const STrianglePatternTypeData& p)
                                   { return p.bioCanGrowOn != 0 && p.bioCanPlantOn != 0; });
        },
        false);
}

bool CMapArea::HasNoGuide(const CMapPos& anchor) const
{
    // Nodes off the grid fail here, so a false result does not prove that a guide was found.
    return AllInside(
        *this, anchor, [](const CMapPos&, const SLogicMapNode& r) { return r.kind != NK_Guide; }, false);
}

bool CMapArea::HasNoBuildBlock(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor, [](const CMapPos&, const SLogicMapNode& r) { return !(r.marks & kMarkNoHouseBuilding); }, false);
}

bool CMapArea::IsFreeForFootprint(const CMapPos& anchor) const
{
    return AllInside(
        *this, anchor,
        [](const CMapPos&, const SLogicMapNode& r) { return r.kind == NK_None || r.kind == NK_Landscape; }, false);
}

void CMapArea::MarkFootprint(const CMapPos& anchor) const
{
    UntilOutside(*this, anchor,
                 [&](const CMapPos& node, SLogicMapNode& record)
                 {
                     // Nodes that already hold something keep it; this includes the landscape
                     // nodes that IsFreeForFootprint lets through.
                     if (record.kind != NK_None)
                         return;
                     record.kind = NK_LandscapePart;
                     // Stores the way back to the anchor as signed bytes, so each difference must
                     // lie in -128 to 127. With the anchor at (10, 20), the node (12, 19) gets -2,
                     // kept as 254, and 1.
                     record.data2 = uint8_t(int8_t(anchor.x - node.x));
                     record.data3 = uint8_t(int8_t(anchor.y - node.y));
                 });
}

void CMapArea::ClearFootprint(const CMapPos& anchor) const
{
    // Stops at the same node as MarkFootprint for the same anchor. The kind is reset whatever it
    // was, and data2 and data3 keep their old values.
    UntilOutside(*this, anchor, [](const CMapPos&, SLogicMapNode& record) { record.kind = NK_None; });
}

void CMapArea::SumLandscapeGoods(const CMapPos& anchor, int (&counts)[kGoodCounterCount]) const
{
    // Cleared before the table is looked up, so the caller gets zeros and not old counts when
    // there is no table.
    std::fill(std::begin(counts), std::end(counts), 0);
    const CLandscapeGoodTable* table = CLandscapeGoodTable::GetInstance();
    if (!table)
        return;
    ForInside(*this, anchor,
              [&](const CMapPos&, SLogicMapNode& record)
              {
                  if (record.kind != NK_Landscape || record.data2 == 0)
                      return;
                  int good = table->GetPileGood(record.data2);
                  // Keeps the index inside counts; good 0 is not counted, so counts[0] stays 0.
                  if (good > 0 && good < kGoodCounterCount)
                      counts[good] += record.data3;
              });
}

bool CMapArea::PickRandomNode(int& dx, int& dy) const
{
    dx = dy = 0;
    // An area without nodes has nothing to pick; the generator is not drawn from.
    if (m_nodeTotal <= 0)
        return false;
    // Each node has its own number in span order. With lengths 3 and 4 the total is 7; a draw of 5
    // passes the first span, becomes 2 and picks the third node of the second. One number is drawn
    // per call, whatever the spans look like.
    int r = int(NextGameRandom() % unsigned(m_nodeTotal));
    for (int s = 0; s < m_spanCount; ++s)
    {
        const SSpan& span = m_spans[s];
        // Subtracting a negative length would raise r and shift the pick, so such spans are passed
        // over.
        if (span.length <= 0)
            continue;
        if (r < span.length)
        {
            dx = span.dx + r;
            dy = span.dy;
            return true;
        }
        r -= span.length;
    }
    return false;
}

} // namespace NJ7Logic
