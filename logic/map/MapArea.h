// A shape of nodes on the staggered node grid, kept as horizontal runs relative to an anchor
// node: the block area, extra margin, access area and footprint of a landscape graphic and the
// areas of a house graphic. Placed at an anchor it marks, unmarks, tests or sums the nodes it
// covers. A span's first node is the anchor moved by (dx, dy) with CMapPos::AddOffset (no
// wrapping); the following nodes are reached by x + 1.
#pragma once

#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Logic
{

enum TMapAreaKind : int
{
    MA_Block = 0,
    MA_Extra = 1,
    MA_Access = 2,
    MA_Footprint = 3
};

constexpr int kGoodCounterCount = 66;

class CMapArea
{
public:
    struct SSpan
    {
        int16_t dx, dy;
        int32_t length;
    };

    explicit CMapArea(int spans);
    ~CMapArea();
    CMapArea(const CMapArea&) = delete;
    CMapArea& operator=(const CMapArea&) = delete;

    int GetSpanCount() const { return m_spanCount; }
    SSpan& Span(int i) { return m_spans[i]; }
    const SSpan& Span(int i) const { return m_spans[i]; }
    int GetNodeTotal() const { return m_nodeTotal; }
    int16_t MinX() const { return m_minX; }
    int16_t MinY() const { return m_minY; }
    int16_t MaxX() const { return m_maxX; }
    int16_t MaxY() const { return m_maxY; }

    void ComputeBounds();

    void SetBlocked(const CMapPos& anchor, bool on) const;
    bool IsFreeOfBlocked(const CMapPos& anchor) const;
    void SetExtraMark(const CMapPos& anchor, bool on) const;
    bool IsFreeOfExtraMark(const CMapPos& anchor) const;
    void RemoveLandscapes(const CMapPos& anchor) const;
    bool AllowsLandscape(const CMapPos& anchor, int type) const;
    bool IsOnOneLandRegion(const CMapPos& anchor) const;
    bool AllowsHouseBuilding(const CMapPos& anchor) const;
    bool AllowsBio(const CMapPos& anchor) const;
    bool HasNoGuide(const CMapPos& anchor) const;
    bool HasNoBuildBlock(const CMapPos& anchor) const;
    bool IsFreeForFootprint(const CMapPos& anchor) const;
    void MarkFootprint(const CMapPos& anchor) const;
    void ClearFootprint(const CMapPos& anchor) const;
    void SumLandscapeGoods(const CMapPos& anchor, int (&counts)[kGoodCounterCount]) const;
    // Offsets of a random node of the area, drawn from the game's generator; false (and 0, 0)
    // for an area without nodes.
    bool PickRandomNode(int& dx, int& dy) const;

    // Calls visit(node) for every node of the area placed at the anchor, in span order and each
    // span from left to right, until visit returns false; the result is false in that case.
    template <class F>
    bool ForEachNode(const CMapPos& anchor, F&& visit) const
    {
        for (int s = 0; s < m_spanCount; ++s)
        {
            CMapPos node = anchor;
            node.AddOffset(m_spans[s].dx, m_spans[s].dy);
            for (int i = 0; i < m_spans[s].length; ++i, node.IncX())
                if (!visit(node))
                    return false;
        }
        return true;
    }

private:
    int32_t m_spanCount;
    SSpan* m_spans;
    int32_t m_nodeTotal;
    int16_t m_minX, m_minY, m_maxX, m_maxY;
};

} // namespace NJ7Logic
