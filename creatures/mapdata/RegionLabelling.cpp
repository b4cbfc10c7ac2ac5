#include "creatures/mapdata/RegionLabelling.h"

#include "creatures/mapdata/TriangleFlags.h"

#include "base/core/Bytes.h"
#include "creatures/search/NodeGrid.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/EdgeTriangles.h"
#include "logic/map/NodeCellPlace.h"
#include "logic/services/CreatureServices.h"
#include "logic/static/StaticData.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace NJ7Creatures
{

using NJ7Logic::CMapPos;
using NJ7Logic::g_LogicMapData;
using NJ7Logic::SDirtyBox;
using NJ7Logic::SLogicMapNode;
using NJ7Logic::SMapRegion;

namespace
{
constexpr int kRegionsBox = 3; // the labelling's dirty box among the updaters' boxes
constexpr uint8_t kUnlabelled = 255;
constexpr int kNoLabel = -1;
constexpr int kMovedLabel = -2; // collected for a move to another id

SDirtyBox g_relabelled = {32000, 32000, 0, 0};

// The labelling's fields of a region record: node count (int32) and the valid flag.
void SetRegionRecord(int id, int kind, int x, int y, int count)
{
    SMapRegion& region = g_LogicMapData.regions[id];
    region.kind = kind;
    region.position = CMapPos(x, y);
    std::memset(region.labelling, 0, sizeof(region.labelling));
    Grundbau::GB_PutI32(region.labelling, count);
    region.labelling[4] = 1;
}

void ClearRegionRecord(int id) { std::memset(static_cast<void*>(&g_LogicMapData.regions[id]), 0, sizeof(SMapRegion)); }

// An id a node carries, as the labelling takes it: ids not below the count are no region.
int NodeRegion(const SLogicMapNode& node) { return node.region < g_LogicMapData.regionCount ? node.region : 0; }

bool EdgeTouchesLand(int x, int y, int direction)
{
    const NJ7Logic::STrianglePatternTypeData* triangles[2];
    return NJ7Logic::CLogicMap::GetEdgeTrianglePatterns(CMapPos(x, y), direction, triangles) &&
           (triangles[0]->island || triangles[1]->island);
}

// Whether p (of kind) and its neighbour in the direction (of neighbourKind) lie in one region.
bool IsRegionEdge(int x, int y, int direction, int kind, int neighbourKind)
{
    if (kind == 0 || neighbourKind != kind)
        return false;
    return kind == 2 || EdgeTouchesLand(x, y, direction);
}

void GrowArea(SDirtyBox& box, int x, int y) { box.Grow(CMapPos(x, y)); }

// A node's region id changes; the relabelled area follows.
void SetNodeRegion(int x, int y, int id)
{
    SLogicMapNode& node = NodeAt(x, y);
    if (node.region != id)
    {
        node.region = uint8_t(id);
        GrowArea(g_relabelled, x, y);
    }
}

// A node of a rectangle whose pieces are being cut: its index, its old id and whether the id's
// region is of the node's kind.
struct SOpenNode
{
    int32_t index;
    uint8_t id;
    bool ownKind;
};
static_assert(kRegionSlots <= 256, "an old id fits a byte");

// Work data kept between updates so that they allocate only when the map grows.
struct SWork
{
    std::vector<int32_t> label; // per node; kNoLabel outside an update
    std::vector<int32_t> queue; // node indices of the flood under way
    // The entries of a piece's flood; as long as the largest rectangle's nodes, so that it never
    // grows during one.
    std::vector<int32_t> pieceQueue;
    std::vector<SOpenNode> openNodes; // the nodes no piece holds yet, of the pieces being cut
    // The kinds of the rectangle whose pieces are being cut, framed by a node of kFrameKind on
    // every side, so that a piece's flood tells a step off the rectangle by the kind alone.
    std::vector<uint8_t> framedKinds;
    std::vector<uint8_t> kinds;     // per node, for the whole map
    std::vector<uint8_t> previous;  // per node, the ids of a whole-map relabelling
    std::vector<uint8_t> landEdges; // per node, the directions whose edge touches land
    CNodeTriangleFlags triangles;   // of the rectangle being read

    void Prepare()
    {
        size_t count = size_t(g_LogicMapData.nodeCount);
        if (label.size() != count)
            label.assign(count, kNoLabel);
    }
};
SWork g_work;

// The kind (as GetNodeKind) and the edges that touch land (as EdgeTouchesLand) of every node of
// the inclusive rectangle on the grid, in row order, from its twelve edge triangles' flags.
// The kind and land edges of one node from the table: the edges whose two triangles both have
// pattern data and one of them land, and the kind of its six triangles (those of its edges in
// directions 1, 3 and 5): none unless all have data, land if one is, water if all are.
void ReadNodeKind(const CNodeTriangleFlags& triangles, int x, int y, uint8_t& kind, uint8_t& landEdges)
{
    const uint8_t* cell = triangles.Cell(x, y);
    const int(&offset)[6][2] = triangles.Offsets(x, y);
    uint8_t mask = 0;
    uint8_t all = TF_Present | TF_Island | TF_Water, any = 0;
    for (int d = 0; d < 6; ++d)
    {
        const uint8_t a = cell[offset[d][0]], b = cell[offset[d][1]];
        // Both triangles with pattern data and one of them land, without a branch.
        static_assert(TF_Present == 1 && TF_Island == 2);
        mask = uint8_t(mask | ((a & b & ((a | b) >> 1) & 1u) << d));
        if (d & 1)
        {
            all = uint8_t(all & a & b);
            any = uint8_t(any | a | b);
        }
    }
    landEdges = mask;
    kind = !(all & TF_Present) ? 0 : (any & TF_Island) ? 1 : (all & TF_Water) ? 2 : 0;
}

// ReadNodeKind of the kRowBlock nodes of row y from x on, the two column parities' apart.
void ReadNodeKindsOfBlock(const CNodeTriangleFlags& triangles, int x, int y, uint8_t* kinds, uint8_t* landEdges)
{
    const __m128i one = _mm_set1_epi8(1);
    __m128i kind[2], edges[2];
    for (int parity = 0; parity < 2; ++parity)
    {
        const uint8_t* cell = triangles.Cell(x + parity, y);
        const int(&offset)[6][2] = triangles.Offsets(x + parity, y);
        __m128i mask = _mm_setzero_si128(), all = _mm_set1_epi8(TF_Present | TF_Island | TF_Water),
                any = _mm_setzero_si128();
        for (int d = 0; d < 6; ++d)
        {
            const __m128i a = EveryOtherByte(cell + offset[d][0]), b = EveryOtherByte(cell + offset[d][1]);
            // Bit 1 of each byte moves to bit 0 (the bit coming in from the next byte is cut
            // off), and bit 0 to bit d, inside the byte as d < 8.
            const __m128i edge =
                _mm_and_si128(_mm_and_si128(_mm_and_si128(a, b), _mm_srli_epi16(_mm_or_si128(a, b), 1)), one);
            mask = _mm_or_si128(mask, _mm_slli_epi16(edge, d));
            if (d & 1)
            {
                all = _mm_and_si128(all, _mm_and_si128(a, b));
                any = _mm_or_si128(any, _mm_or_si128(a, b));
            }
        }
        // Land 1 if one triangle is, else water 2 if all are, with pattern data in all six.
        const __m128i island = HasFlags(any, TF_Island), water = HasFlags(all, TF_Water);
        const __m128i ofKind = _mm_or_si128(island, _mm_slli_epi16(_mm_andnot_si128(island, water), 1));
        kind[parity] = _mm_and_si128(_mm_sub_epi8(_mm_setzero_si128(), HasFlags(all, TF_Present)), ofKind);
        edges[parity] = mask;
    }
    StoreInterleaved(kinds, kind[0], kind[1]);
    StoreInterleaved(landEdges, edges[0], edges[1]);
}

void ReadNodeKinds(int x0, int y0, int x1, int y1, std::vector<uint8_t>& kinds, std::vector<uint8_t>& landEdges)
{
    CNodeTriangleFlags& triangles = g_work.triangles;
    triangles.Build(x0, y0, x1, y1);
    const int width = x1 - x0 + 1;
    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* rowKinds = &kinds[size_t(y - y0) * size_t(width)];
        uint8_t* rowEdges = &landEdges[size_t(y - y0) * size_t(width)];
        ForRowBlocks(
            x0, x1, [&](int x) { ReadNodeKindsOfBlock(triangles, x, y, rowKinds + (x - x0), rowEdges + (x - x0)); },
            [&](int x) { ReadNodeKind(triangles, x, y, rowKinds[x - x0], rowEdges[x - x0]); });
    }
}

int IndexX(int32_t index) { return index % g_LogicMapData.nodeWidth; }
int IndexY(int32_t index) { return index / g_LogicMapData.nodeWidth; }

// ---- the local update

struct SPiece
{
    int kind;
    int size;
    int seedX, seedY;
    int group;
    // The regions whose node of their own kind, the last in the rectangle's row order, the piece
    // holds: the first is the one it was cut from, the others it met while it was cut.
    std::vector<int> old;
};

struct SContact
{
    int piece;
    int region;
    int32_t node; // the node outside the rectangle
};

struct SFragment
{
    int region;
    int begin, end; // into the fragment node list
};

struct SUnionFind
{
    std::vector<int> parent;
    void Reset(int n)
    {
        parent.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            parent[size_t(i)] = i;
    }
    int Find(int i)
    {
        while (parent[size_t(i)] != i)
            i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    void Join(int a, int b)
    {
        a = Find(a), b = Find(b);
        if (a != b)
            parent[size_t(std::max(a, b))] = std::min(a, b);
    }
};

struct SGroup
{
    int kind;
    int size;
    int firstPiece;
    int id;
    int seedPiece; // the piece whose seed the region record takes
};

class CLocalRelabel
{
public:
    CLocalRelabel(int x0, int y0, int x1, int y1) : m_x0(x0), m_y0(y0), m_x1(x1), m_y1(y1) {}

    // False when the table has no slot left for a new region; nothing has been changed then.
    bool Run();

private:
    bool Inside(int x, int y) const { return x >= m_x0 && x < m_x1 && y >= m_y0 && y < m_y1; }
    // The node kinds and land edges are read for the rectangle and a rim of one node around it on
    // the grid, where the neighbours of its nodes lie.
    size_t RectIndex(int x, int y) const { return size_t(y - m_ky0) * size_t(m_kw) + size_t(x - m_kx0); }
    uint8_t& RectKind(int x, int y) { return m_rectKinds[RectIndex(x, y)]; }
    // IsRegionEdge for a node of the rectangle or its rim of the kind.
    bool IsRectRegionEdge(int x, int y, int direction, int kind, int neighbourKind) const
    {
        if (kind == 0 || neighbourKind != kind)
            return false;
        return kind == 2 || (m_rectLandEdges[RectIndex(x, y)] & (1u << direction)) != 0;
    }

    void l_ScanRect();
    void l_CutPieces();
    void l_MatchPieces();
    int l_HeirPiece(int region) const;
    void l_Compact();
    void l_FrameKinds();
    void l_FloodPieceInRect(int x, int y, int piece);
    void l_FindContacts();
    void l_FloodFragments();
    void l_FloodFragment(int32_t start, int region, int kind);
    void l_BuildGroups();
    void l_ChooseIds();
    bool l_AssignNewIds();
    void l_Write();
    void l_ResetLabels();

    int m_x0, m_y0, m_x1, m_y1;
    int m_kx0 = 0, m_ky0 = 0, m_kw = 0; // the rectangle with its rim, of the kinds
    int m_count = 0;
    std::vector<uint8_t> m_rectKinds;
    std::vector<uint8_t> m_rectLandEdges; // the directions whose edge touches land
    int m_firstSeen[kRegionSlots] = {};
    int m_oldInRect[kRegionSlots] = {};
    std::vector<SPiece> m_pieces;
    std::vector<SContact> m_contacts;
    int m_contactPieces[kRegionSlots] = {}; // distinct pieces touching the region outside
    int m_contactPiece[kRegionSlots] = {};  // the first of them
    std::vector<SFragment> m_fragments;
    std::vector<int32_t> m_fragmentNodes;
    SUnionFind m_union;
    std::vector<SGroup> m_groups;
    bool m_involved[kRegionSlots] = {};
    int m_heir[kRegionSlots] = {}; // the group that keeps the region's id, -1 none
    std::vector<int> m_newGroups;
    // Per region, the pieces that meet it in piece order: those cut from it or meeting its
    // node of its own kind, and those meeting its nodes outside the rectangle.
    std::vector<int> m_matched[kRegionSlots];
    bool m_joined[kRegionSlots] = {}; // joined into a region of another id by this update
};

void CLocalRelabel::l_ScanRect()
{
    m_count = g_LogicMapData.regionCount;
    std::fill(std::begin(m_firstSeen), std::end(m_firstSeen), INT_MAX);
    m_kx0 = std::max(m_x0 - 1, 0);
    m_ky0 = std::max(m_y0 - 1, 0);
    const int kx1 = std::min<int>(m_x1, g_LogicMapData.nodeWidth - 1);
    m_kw = kx1 - m_kx0 + 1;
    GetNodeKindsInRect(m_kx0, m_ky0, kx1, std::min<int>(m_y1, g_LogicMapData.nodeHeight - 1), m_rectKinds,
                       m_rectLandEdges);
    int order = 0;
    for (int y = m_y0; y < m_y1; ++y)
        for (int x = m_x0; x < m_x1; ++x)
        {
            int old = NodeRegion(NodeAt(x, y));
            if (m_firstSeen[old] == INT_MAX)
                m_firstSeen[old] = order++;
            ++m_oldInRect[old];
            m_involved[old] = old != 0;
        }
}

// The connected pieces of the rectangle on their own: land through edges touching land, water
// through water neighbours; nodes of kind 0 belong to none. The pieces are cut in passes, and
// their order decides which ids they keep or get: each pass notes the ids the unlabelled nodes
// carry, in the order they first appear, and cuts a piece from each id's last node of the
// id's own kind; only when no such node is left, from each id's last node of another kind.
void CLocalRelabel::l_CutPieces()
{
    std::vector<int> noted;
    int32_t sameKind[kRegionSlots], otherKind[kRegionSlots];
    // The nodes a pass reads, in row order: those of a kind other than 0 that no piece holds yet.
    // Neither their kinds nor their ids change while pieces are cut, so they are read once, with
    // whether the id's region is of the node's own kind, and each pass drops the nodes the
    // pieces of the pass before took.
    std::vector<SOpenNode>& open = g_work.openNodes;
    open.clear();
    l_FrameKinds();
    for (int y = m_y0; y < m_y1; ++y)
        for (int x = m_x0; x < m_x1; ++x)
        {
            const int kind = RectKind(x, y);
            const int32_t n = int32_t(NodeIndex(x, y));
            if (kind == 0 || g_work.label[n] != kNoLabel)
                continue;
            const int id = NodeRegion(NodeAt(x, y));
            open.push_back({n, uint8_t(id), id != 0 && kind == g_LogicMapData.regions[id].kind});
        }
    for (;;)
    {
        noted.clear();
        std::fill(std::begin(sameKind), std::end(sameKind), -1);
        std::fill(std::begin(otherKind), std::end(otherKind), -1);
        size_t kept = 0;
        for (const SOpenNode& node : open)
        {
            if (g_work.label[node.index] != kNoLabel)
                continue;
            open[kept++] = node;
            const int id = node.id;
            if (sameKind[id] == -1 && otherKind[id] == -1)
                noted.push_back(id);
            (node.ownKind ? sameKind : otherKind)[id] = node.index;
        }
        open.resize(kept);
        const bool ownKind = std::any_of(noted.begin(), noted.end(), [&](int id) { return sameKind[id] != -1; });
        if (noted.empty())
            break;
        const int32_t* samples = ownKind ? sameKind : otherKind;
        const int firstOfPass = int(m_pieces.size());
        for (int id : noted)
        {
            const int32_t sample = samples[id];
            if (sample == -1)
                continue;
            const int label = g_work.label[sample];
            if (label == kNoLabel)
            {
                l_FloodPieceInRect(IndexX(sample), IndexY(sample), int(m_pieces.size()));
                if (ownKind)
                    m_pieces.back().old.push_back(id);
            }
            else if (ownKind && label >= firstOfPass)
                m_pieces[size_t(label)].old.push_back(id);
        }
    }
}

// No node is of this kind (kinds are 0 to 2), nor of a piece's.
constexpr uint8_t kFrameKind = 0xFF;

void CLocalRelabel::l_FrameKinds()
{
    const int width = m_x1 - m_x0 + 2, height = m_y1 - m_y0 + 2;
    std::vector<uint8_t>& framed = g_work.framedKinds;
    framed.assign(size_t(width) * size_t(height), kFrameKind);
    for (int y = m_y0; y < m_y1; ++y)
        std::copy_n(&RectKind(m_x0, y), m_x1 - m_x0, &framed[size_t(y - m_y0 + 1) * size_t(width) + 1]);
}

void CLocalRelabel::l_FloodPieceInRect(int x, int y, int piece)
{
    const int kind = RectKind(x, y);
    // queue holds each node as x | y << 16. The rectangle lies on the grid, so a neighbour
    // inside it needs no grid test; a piece's nodes are of a kind other than 0, so of the
    // tests of IsRectRegionEdge only the land edges and the neighbour's kind are left. A step off
    // the rectangle meets the frame of the framed kinds, whose kind is no piece's. Each node of
    // the rectangle enters the queue once at most.
    std::vector<int32_t>& queue = g_work.pieceQueue;
    queue.resize(std::max(queue.size(), size_t(m_x1 - m_x0) * size_t(m_y1 - m_y0)));
    int32_t* const entries = queue.data();
    size_t count = 0;
    entries[count++] = int32_t(x | y << 16);
    int32_t* label = g_work.label.data();
    label[NodeIndex(x, y)] = piece;
    const uint8_t* const framed = g_work.framedKinds.data();
    const int framedWidth = m_x1 - m_x0 + 2;
    // The same steps in node indices, in the framed kinds' indices and in the queue's entries.
    const SIndexMoves moves(g_LogicMapData.nodeWidth), framedMoves(framedWidth), entryMoves(1 << 16);
    for (size_t head = 0; head < count; ++head)
    {
        const int32_t entry = entries[head];
        const int px = entry & 0xFFFF, py = entry >> 16;
        const ptrdiff_t at = ptrdiff_t(NodeIndex(px, py));
        const ptrdiff_t framedAt = ptrdiff_t(py - m_y0 + 1) * framedWidth + (px - m_x0 + 1);
        const unsigned edges = kind == 2 ? 63u : m_rectLandEdges[RectIndex(px, py)];
        const int(&nodeStep)[6] = moves.offset[py & 1];
        const int(&framedStep)[6] = framedMoves.offset[py & 1];
        const int(&entryStep)[6] = entryMoves.offset[py & 1];
        for (unsigned left = edges; left != 0; left &= left - 1)
        {
            const int d = std::countr_zero(left);
            if (framed[framedAt + framedStep[d]] != kind)
                continue;
            int32_t& seen = label[at + nodeStep[d]];
            if (seen != kNoLabel)
                continue;
            seen = piece;
            entries[count++] = entry + entryStep[d];
        }
    }
    m_pieces.push_back({kind, int(count), x, y, -1, {}});
}

// Where a piece meets nodes outside the rectangle through a region edge. Those edges lie beyond
// the change, so they are as they were, and the outside node's old id tells the region the
// piece reaches.
void CLocalRelabel::l_FindContacts()
{
    std::fill(std::begin(m_contactPiece), std::end(m_contactPiece), -1);
    auto visit = [&](int x, int y)
    {
        int piece = g_work.label[NodeIndex(x, y)];
        if (piece == kNoLabel)
            return;
        int kind = m_pieces[size_t(piece)].kind;
        for (int d = 0; d < 6; ++d)
        {
            int nx, ny;
            if (!StepNode(x, y, d, nx, ny) || Inside(nx, ny))
                continue;
            int region = NodeRegion(NodeAt(nx, ny));
            if (!IsRectRegionEdge(x, y, d, kind, RectKind(nx, ny)))
                continue;
            m_contacts.push_back({piece, region, int32_t(NodeIndex(nx, ny))});
            if (region == 0)
                continue;
            m_involved[region] = true;
            if (m_contactPiece[region] == -1)
            {
                m_contactPiece[region] = piece;
                m_contactPieces[region] = 1;
            }
            else if (m_contactPiece[region] != piece)
                m_contactPieces[region] = 2;
        }
    };
    for (int x = m_x0; x < m_x1; ++x)
    {
        visit(x, m_y0);
        if (m_y1 - 1 > m_y0)
            visit(x, m_y1 - 1);
    }
    for (int y = m_y0 + 1; y < m_y1 - 1; ++y)
    {
        visit(m_x0, y);
        if (m_x1 - 1 > m_x0)
            visit(m_x1 - 1, y);
    }
}

// A region met by one piece only lies wholly on that piece's side: every part of it outside the
// rectangle reaches the rectangle through an unchanged edge, and so that piece. A region met by
// two or more pieces may have fallen apart; its parts outside are flooded to see which pieces
// they join. So are the nodes without a region that a piece meets: sets too small to be a
// region, which the piece may now make large enough.
void CLocalRelabel::l_FloodFragments()
{
    for (const SContact& contact : m_contacts)
    {
        if (contact.region != 0 && m_contactPieces[contact.region] == 1)
            continue;
        if (g_work.label[contact.node] == kNoLabel)
            l_FloodFragment(contact.node, contact.region, m_pieces[size_t(contact.piece)].kind);
    }
    m_union.Reset(int(m_pieces.size() + m_fragments.size()));
    for (const SContact& contact : m_contacts)
        if (contact.region == 0 || m_contactPieces[contact.region] > 1)
            m_union.Join(contact.piece, g_work.label[contact.node]);
}

void CLocalRelabel::l_FloodFragment(int32_t start, int region, int kind)
{
    const int label = int(m_pieces.size() + m_fragments.size());
    const int begin = int(m_fragmentNodes.size());
    m_fragmentNodes.push_back(start);
    g_work.label[start] = label;
    for (size_t head = size_t(begin); head < m_fragmentNodes.size(); ++head)
    {
        int px = IndexX(m_fragmentNodes[head]), py = IndexY(m_fragmentNodes[head]);
        for (int d = 0; d < 6; ++d)
        {
            int nx, ny;
            if (!StepNode(px, py, d, nx, ny) || Inside(nx, ny))
                continue;
            int32_t n = int32_t(NodeIndex(nx, ny));
            if (g_work.label[n] != kNoLabel || NodeRegion(NodeAt(nx, ny)) != region)
                continue;
            // Outside the rectangle a region's nodes are of its kind; nodes without a region
            // are looked at.
            int neighbourKind = region != 0 ? kind : GetNodeKind(CMapPos(nx, ny));
            if (!IsRegionEdge(px, py, d, kind, neighbourKind))
                continue;
            g_work.label[n] = label;
            m_fragmentNodes.push_back(n);
        }
    }
    m_fragments.push_back({region, begin, int(m_fragmentNodes.size())});
}

// The new connected sets: pieces joined through the fragments they meet, each with the whole
// outside part of every region only it meets.
void CLocalRelabel::l_BuildGroups()
{
    std::vector<int> groupOfRoot(m_pieces.size() + m_fragments.size(), -1);
    for (size_t p = 0; p < m_pieces.size(); ++p)
    {
        int root = m_union.Find(int(p));
        if (groupOfRoot[size_t(root)] == -1)
        {
            groupOfRoot[size_t(root)] = int(m_groups.size());
            m_groups.push_back({m_pieces[p].kind, 0, int(p), 0, int(p)});
        }
        m_pieces[p].group = groupOfRoot[size_t(root)];
        m_groups[size_t(m_pieces[p].group)].size += m_pieces[p].size;
    }
    const int base = int(m_pieces.size());
    for (size_t f = 0; f < m_fragments.size(); ++f)
    {
        int group = groupOfRoot[size_t(m_union.Find(base + int(f)))];
        m_groups[size_t(group)].size += m_fragments[f].end - m_fragments[f].begin;
    }
    for (int region = 1; region < m_count; ++region)
        if (m_contactPieces[region] == 1)
        {
            int outside = std::max(0, GetRegionNodeCount(region) - m_oldInRect[region]);
            m_groups[size_t(m_pieces[size_t(m_contactPiece[region])].group)].size += outside;
        }
}

// The pieces matched with each region, in piece order.
void CLocalRelabel::l_MatchPieces()
{
    auto add = [this](int region, int piece)
    {
        std::vector<int>& list = m_matched[region];
        if (std::find(list.begin(), list.end(), piece) == list.end())
            list.push_back(piece);
    };
    for (size_t p = 0; p < m_pieces.size(); ++p)
        for (int region : m_pieces[p].old)
            add(region, int(p));
    for (const SContact& contact : m_contacts)
        if (contact.region != 0)
            add(contact.region, contact.piece);
    for (std::vector<int>& list : m_matched)
        std::sort(list.begin(), list.end());
}

// The piece whose set keeps the region's id: the largest piece it is matched with, the first
// in piece order among equals; -1 when it meets none.
int CLocalRelabel::l_HeirPiece(int region) const
{
    int best = -1;
    for (int piece : m_matched[region])
        if (best == -1 || m_pieces[size_t(piece)].size > m_pieces[size_t(best)].size)
            best = piece;
    return best;
}

// A region touched keeps its id in the set of its heir piece; a set that keeps several ids (a
// join) takes the first region its first piece was cut from or met. Sets that keep no id and
// reach the size of a region are new regions: first those cut from nodes of no region's kind,
// in piece order, then those split from a region, by region and piece.
void CLocalRelabel::l_ChooseIds()
{
    l_MatchPieces();
    for (int region = 1; region < m_count; ++region)
    {
        const int piece = m_involved[region] ? l_HeirPiece(region) : -1;
        m_heir[region] = piece == -1 ? -1 : m_pieces[size_t(piece)].group;
    }
    struct SNewSet
    {
        int split; // 0 cut from no region, else 1 + the region it split from
        int piece;
        int group;
    };
    std::vector<SNewSet> fresh;
    for (size_t g = 0; g < m_groups.size(); ++g)
    {
        SGroup& group = m_groups[g];
        group.id = 0;
        if (group.size < kMinRegionSize || group.kind == 0)
            continue;
        int chosen = 0;
        for (size_t p = size_t(group.firstPiece); p < m_pieces.size() && chosen == 0; ++p)
            if (m_pieces[p].group == int(g))
                for (int region : m_pieces[p].old)
                    if (m_heir[region] == int(g))
                    {
                        chosen = region;
                        break;
                    }
        for (int region = 1; region < m_count && chosen == 0; ++region)
            if (m_heir[region] == int(g))
                chosen = region;
        group.id = chosen;
        if (chosen != 0)
        {
            // The region takes the seed of the piece that kept its id.
            group.seedPiece = l_HeirPiece(chosen);
            continue;
        }
        SNewSet set{0, group.firstPiece, int(g)};
        for (int region = 1; region < m_count && set.split == 0; ++region)
            for (int piece : m_matched[region])
                if (m_pieces[size_t(piece)].group == int(g))
                {
                    set = {1 + region, piece, int(g)};
                    group.seedPiece = piece;
                    break;
                }
        fresh.push_back(set);
    }
    std::stable_sort(fresh.begin(), fresh.end(),
                     [](const SNewSet& a, const SNewSet& b)
                     { return a.split != b.split ? a.split < b.split : a.piece < b.piece; });
    for (const SNewSet& set : fresh)
        m_newGroups.push_back(set.group);
    for (int region = 1; region < m_count; ++region)
    {
        const int heir = m_heir[region];
        m_joined[region] = heir != -1 && m_groups[size_t(heir)].id != 0 && m_groups[size_t(heir)].id != region;
    }
}

// New regions take the ids after the last; the compaction then moves regions from the end into
// the slots this update and earlier ones left free.
bool CLocalRelabel::l_AssignNewIds()
{
    int count = m_count;
    for (int g : m_newGroups)
    {
        if (count >= kRegionSlots)
            return false;
        m_groups[size_t(g)].id = count++;
    }
    m_count = count;
    return true;
}

void CLocalRelabel::l_Write()
{
    const int base = int(m_pieces.size());
    // Regions that lie wholly on one piece's side but lose their id: their nodes outside the
    // rectangle, reached from where the piece meets them. All are collected before any is
    // rewritten, so that each flood follows the old ids.
    struct SMove
    {
        int id;
        int begin, end;
    };
    std::vector<SMove> moves;
    std::vector<int32_t>& moved = g_work.queue;
    moved.clear();
    for (int region = 1; region < m_count; ++region)
    {
        if (m_contactPieces[region] != 1)
            continue;
        int id = m_groups[size_t(m_pieces[size_t(m_contactPiece[region])].group)].id;
        if (id == region)
            continue;
        const int begin = int(moved.size());
        for (const SContact& contact : m_contacts)
            if (contact.region == region && g_work.label[contact.node] == kNoLabel)
            {
                g_work.label[contact.node] = kMovedLabel;
                moved.push_back(contact.node);
            }
        for (size_t head = size_t(begin); head < moved.size(); ++head)
        {
            int px = IndexX(moved[head]), py = IndexY(moved[head]);
            for (int d = 0; d < 6; ++d)
            {
                int nx, ny;
                if (!StepNode(px, py, d, nx, ny) || Inside(nx, ny))
                    continue;
                int32_t n = int32_t(NodeIndex(nx, ny));
                if (g_work.label[n] != kNoLabel || NodeAt(nx, ny).region != region)
                    continue;
                g_work.label[n] = kMovedLabel;
                moved.push_back(n);
            }
        }
        moves.push_back({id, begin, int(moved.size())});
    }
    for (const SMove& move : moves)
        for (int i = move.begin; i < move.end; ++i)
        {
            int32_t n = moved[size_t(i)];
            g_work.label[n] = kNoLabel;
            SetNodeRegion(IndexX(n), IndexY(n), move.id);
        }
    for (size_t f = 0; f < m_fragments.size(); ++f)
    {
        int id = m_groups[size_t(m_pieces[size_t(m_union.Find(base + int(f)))].group)].id;
        for (int i = m_fragments[f].begin; i < m_fragments[f].end; ++i)
            SetNodeRegion(IndexX(m_fragmentNodes[size_t(i)]), IndexY(m_fragmentNodes[size_t(i)]), id);
    }
    for (int y = m_y0; y < m_y1; ++y)
        for (int x = m_x0; x < m_x1; ++x)
        {
            int piece = g_work.label[NodeIndex(x, y)];
            SetNodeRegion(x, y, piece == kNoLabel ? 0 : m_groups[size_t(m_pieces[size_t(piece)].group)].id);
        }

    // The table: every region touched that no set kept is freed, every set with an id takes
    // its kind, seed and node count; free slots at the end leave the count.
    for (int region = 1; region < m_count; ++region)
        if (m_involved[region])
            ClearRegionRecord(region);
    for (const SGroup& group : m_groups)
        if (group.id != 0)
        {
            const SPiece& seed = m_pieces[size_t(group.seedPiece)];
            SetRegionRecord(group.id, group.kind, seed.seedX, seed.seedY, group.size);
        }
    g_LogicMapData.regionCount = m_count;
    l_Compact();
}

// Slots of regions that are gone are filled from the end of the table: a free slot takes the
// last region (its nodes take the slot's id), and the count drops. A region joined into
// another by this update keeps its slot, not valid any more, until a later update.
void CLocalRelabel::l_Compact()
{
    SMapRegion* regions = g_LogicMapData.regions;
    int count = g_LogicMapData.regionCount;
    int origin[kRegionSlots];
    for (int id = 0; id < kRegionSlots; ++id)
        origin[id] = id;
    bool moved = false;
    for (int l = 1; l < count;)
    {
        if (IsRegionValid(l) || m_joined[origin[l]])
        {
            ++l;
            continue;
        }
        --count;
        if (m_joined[origin[count]])
        {
            ++l;
            continue;
        }
        if (count == l)
        {
            regions[l].labelling[4] = 0;
            break;
        }
        regions[l] = regions[count];
        regions[count].labelling[4] = 0;
        origin[l] = origin[count];
        moved = true;
        l = 2;
    }
    g_LogicMapData.regionCount = count;
    if (!moved)
        return;
    int newId[256];
    for (int id = 0; id < 256; ++id)
        newId[id] = id;
    for (int id = 1; id < count; ++id)
        newId[origin[id]] = id;
    for (int32_t i = 0; i < g_LogicMapData.nodeCount; ++i)
    {
        const int id = g_LogicMapData.nodes[i].region;
        if (newId[id] != id)
            SetNodeRegion(IndexX(i), IndexY(i), newId[id]);
    }
}

void CLocalRelabel::l_ResetLabels()
{
    for (int y = m_y0; y < m_y1; ++y)
        std::fill_n(&g_work.label[NodeIndex(m_x0, y)], m_x1 - m_x0, kNoLabel);
    for (int32_t node : m_fragmentNodes)
        g_work.label[size_t(node)] = kNoLabel;
}

bool CLocalRelabel::Run()
{
    g_work.Prepare();
    l_ScanRect();
    l_CutPieces();
    l_FindContacts();
    l_FloodFragments();
    l_BuildGroups();
    l_ChooseIds();
    bool fits = l_AssignNewIds();
    if (fits)
        l_Write();
    l_ResetLabels();
    return fits;
}
} // namespace

int GetNodeKind(const CMapPos& node) { return NJ7Logic::GetNodeTerrainKind(node); }

void GetNodeKindsInRect(int x0, int y0, int x1, int y1, std::vector<uint8_t>& kinds, std::vector<uint8_t>& landEdges)
{
    const size_t count = ClipToGrid(x0, y0, x1, y1) ? size_t(x1 - x0 + 1) * size_t(y1 - y0 + 1) : 0;
    kinds.resize(count);
    landEdges.resize(count);
    if (count > 0)
        ReadNodeKinds(x0, y0, x1, y1, kinds, landEdges);
}

int GetRegionNodeCount(int region)
{
    if (region < 0 || region >= kRegionSlots)
        return 0;
    return Grundbau::GB_GetI32(g_LogicMapData.regions[region].labelling);
}

bool IsRegionValid(int region)
{
    return region > 0 && region < kRegionSlots && g_LogicMapData.regions[region].labelling[4] != 0;
}

const SDirtyBox& GetRelabelledArea() { return g_relabelled; }

void GetNodeKindsOfMap(std::vector<uint8_t>& kinds, std::vector<uint8_t>& landEdges)
{
    GetNodeKindsInRect(0, 0, g_LogicMapData.nodeWidth - 1, g_LogicMapData.nodeHeight - 1, kinds, landEdges);
}

void RelabelAllRegions()
{
    const int width = g_LogicMapData.nodeWidth, height = g_LogicMapData.nodeHeight;
    const int32_t nodeCount = g_LogicMapData.nodeCount;
    if (nodeCount <= 0)
        return;
    std::vector<uint8_t>& kinds = g_work.kinds;
    std::vector<uint8_t>& landEdges = g_work.landEdges;
    GetNodeKindsOfMap(kinds, landEdges);
    // The ids are worked out in a byte per node and then written into the node records at once,
    // where the nodes whose id changes are noted: the floods read and write one dense layer.
    std::vector<uint8_t>& labels = g_work.previous;
    labels.assign(static_cast<size_t>(nodeCount), kUnlabelled);
    std::memset(static_cast<void*>(g_LogicMapData.regions), 0, sizeof(g_LogicMapData.regions));
    int count = 1;
    std::vector<int32_t>& queue = g_work.queue;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t seed = NodeIndex(x, y);
            if (labels[seed] != kUnlabelled)
                continue;
            const int kind = kinds[seed];
            if (kind == 0 || count >= kRegionSlots)
            {
                labels[seed] = 0;
                continue;
            }
            // Land through edges touching land, water through water neighbours (the regions'
            // floods); kind 0 nodes belong to no region, whichever side they are met from. The
            // queue holds each node as x | y << 16.
            queue.clear();
            queue.push_back(int32_t(x | y << 16));
            labels[seed] = uint8_t(count);
            for (size_t head = 0; head < queue.size(); ++head)
            {
                const int px = queue[head] & 0xFFFF, py = queue[head] >> 16;
                const unsigned edges = kind == 1 ? landEdges[NodeIndex(px, py)] : 63u;
                for (int d = 0; d < 6; ++d)
                {
                    int nx, ny;
                    if (!(edges & (1u << d)) || !StepNode(px, py, d, nx, ny))
                        continue;
                    const size_t n = NodeIndex(nx, ny);
                    if (labels[n] != kUnlabelled || kinds[n] != kind)
                        continue;
                    labels[n] = uint8_t(count);
                    queue.push_back(int32_t(nx | ny << 16));
                }
            }
            if (int(queue.size()) >= kMinRegionSize)
            {
                SetRegionRecord(count, kind, x, y, int(queue.size()));
                ++count;
            }
            else
                for (int32_t n : queue)
                    labels[NodeIndex(n & 0xFFFF, n >> 16)] = 0;
        }
    g_LogicMapData.regionCount = count;
    for (int32_t i = 0; i < nodeCount; ++i)
    {
        uint8_t& region = g_LogicMapData.nodes[i].region;
        if (region != labels[size_t(i)])
        {
            region = labels[size_t(i)];
            GrowArea(g_relabelled, IndexX(i), IndexY(i));
        }
    }
}

void RelabelRegionsInRect(const CMapPos& min, const CMapPos& max)
{
    int x0 = std::max<int>(0, min.x), y0 = std::max<int>(0, min.y);
    int x1 = std::min<int>(g_LogicMapData.nodeWidth, max.x), y1 = std::min<int>(g_LogicMapData.nodeHeight, max.y);
    if (x0 >= x1 || y0 >= y1)
        return;
    CLocalRelabel update(x0, y0, x1, y1);
    if (!update.Run())
        RelabelAllRegions();
}

bool OnRegionMapEvent(int event, int, int a, int b, int)
{
    SDirtyBox& box = g_LogicMapData.dirtyBoxes[kRegionsBox];
    uint16_t& patternChanged = g_LogicMapData.updaterValue;
    if (event == NJ7Logic::LE_MapChangeBegin)
    {
        box.Empty();
        patternChanged = 0;
        g_relabelled.Empty();
    }
    else if (event == NJ7Logic::LE_MapChanged)
    {
        if (NJ7Logic::IsMapChangeKindIn(a, kRegionChangeKinds))
        {
            CMapPos node;
            node.SetPacked(b);
            box.Grow(node);
            patternChanged = 1;
        }
    }
    else if (event == NJ7Logic::LE_MapChangeEnd)
    {
        g_relabelled.Empty();
        if (patternChanged && box.minX != 32000 && g_LogicMapData.nodeCount > 0)
        {
            // The changed triangles lie within two nodes of the cells' vertex nodes; the margin
            // keeps every edge that crosses the rectangle's rim as it was.
            int x0 = std::clamp(box.minX - 5, 0, int(g_LogicMapData.nodeWidth));
            int y0 = std::clamp(box.minY - 5, 0, int(g_LogicMapData.nodeHeight));
            int x1 = std::clamp(box.maxX + 6, 0, int(g_LogicMapData.nodeWidth));
            int y1 = std::clamp(box.maxY + 6, 0, int(g_LogicMapData.nodeHeight));
            if (int64_t(x1 - x0) * int64_t(y1 - y0) > int64_t(g_LogicMapData.nodeCount) * 3 / 4)
                RelabelAllRegions();
            else
                RelabelRegionsInRect(CMapPos(x0, y0), CMapPos(x1, y1));
        }
        box.Empty();
        patternChanged = 0;
    }
    return true;
}

} // namespace NJ7Creatures
