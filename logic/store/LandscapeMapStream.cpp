#include "logic/store/LandscapeMapStream.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/core/System.h"
#include "base/files/PackedBlock.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/map/LogicMap.h"
#include "logic/map/UnfilledNodes.h"
#include "logic/services/CreatureServices.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredPayload.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace NJ7Logic
{
namespace
{
using Grundbau::GB_Tag;

constexpr uint32_t kMapHeader = GB_Tag("lgmm");
constexpr uint32_t kGameHeader = GB_Tag("xgma");
constexpr uint32_t kGameHeaderVersion = 1;
constexpr uint32_t kSizeTag = GB_Tag("lsiz");
constexpr uint32_t kRegionTag = GB_Tag("laco");
// The cell and node records in their memory form, only in an own copy of this run.
constexpr uint32_t kRecordsTag = GB_Tag("xmrc");
constexpr uint32_t kLayerVersion = 1;
constexpr int kRegionTableSize = 4 + kMaxRegions * int(sizeof(SMapRegion));
static_assert(kRegionTableSize == 4004);
constexpr uint16_t kNone16 = 0xFFFF;

SLogicMapCell& Cell(int i) { return g_LogicMapData.cells[i]; }
SLogicMapNode& Node(int i) { return g_LogicMapData.nodes[i]; }

void SetBit(uint8_t& byte, uint8_t bit, uint16_t value) { byte = uint8_t((value & 1) ? (byte | bit) : (byte & ~bit)); }

// One field of the cell or node records: how the writer gathers the layer from the records and
// how the reader spreads it over them.
struct SLayer
{
    uint32_t tag;
    bool nodes; // over nodes, else over cells
    bool wide;  // 16-bit values ('rle6'), else bytes ('rle8')
    void (*gather)(uint8_t* layer, int count);
    void (*spread)(const uint8_t* layer, int count);
};

// The per-record value functions are template arguments, so each layer's loop is one tight
// loop over the records.
template <auto Get, bool Wide>
void Gather(uint8_t* layer, int count)
{
    for (int i = 0; i < count; ++i)
        if constexpr (Wide)
            Grundbau::GB_PutU16(layer + 2 * i, Get(i));
        else
            layer[i] = uint8_t(Get(i));
}

template <auto Apply, bool Wide>
void Spread(const uint8_t* layer, int count)
{
    for (int i = 0; i < count; ++i)
        if constexpr (Wide)
            Apply(i, Grundbau::GB_GetU16(layer + 2 * i));
        else
            Apply(i, layer[i]);
}

// The map layers' value functions take the record itself.
template <auto Apply, bool Wide>
struct TLayerValue
{
    template <class TRecord>
    static void At(TRecord& record, const uint8_t* layer, int i)
    {
        if constexpr (Wide)
            Apply(record, Grundbau::GB_GetU16(layer + 2 * i));
        else
            Apply(record, layer[i]);
    }
};

template <auto Apply, bool Wide, bool Nodes>
void SpreadOver(const uint8_t* layer, int count)
{
    for (int i = 0; i < count; ++i)
        if constexpr (Nodes)
            TLayerValue<Apply, Wide>::At(Node(i), layer, i);
        else
            TLayerValue<Apply, Wide>::At(Cell(i), layer, i);
}

#define NJ7_LAYER(tag, nodes, wide, get, apply)                                                                        \
    SLayer { GB_Tag(tag), nodes, wide, &Gather<(+get), wide>, &Spread<(+apply), wide> }
// A layer of both forms: GatherMapLayers gathers them all at once.
#define NJ7_MAP_LAYER(tag, nodes, wide, apply)                                                                         \
    SLayer { GB_Tag(tag), nodes, wide, nullptr, &SpreadOver<(+apply), wide, nodes> }

// The value functions of the layers of both forms, shared by the layer reader and the reader
// of all of them at once.
constexpr auto kSetHeight = [](SLogicMapCell& r, uint16_t v) { r.height = uint8_t(v); };
constexpr auto kSetPatternA = [](SLogicMapCell& r, uint16_t v) { r.patternA = uint8_t(v); };
constexpr auto kSetPatternB = [](SLogicMapCell& r, uint16_t v) { r.patternB = uint8_t(v); };
constexpr auto kSetLandscapeType = [](SLogicMapNode& r, uint16_t v)
{
    // Every field is written, with its own value where the node stays as it is: no branch
    // on the landscapes, which lie scattered over the map.
    SLogicMapNode& n = r;
    const bool typed = v != 0;
    n.kind = typed ? uint8_t(NK_Landscape) : n.kind;
    n.data2 = typed ? uint8_t(v) : n.data2;
    n.data3 = typed ? uint8_t(1) : n.data3;
    n.owner = typed ? uint8_t(255) : n.owner;
};
constexpr auto kSetValency = [](SLogicMapNode& r, uint16_t v)
{
    SLogicMapNode& n = r;
    n.data3 = n.kind == NK_Landscape ? uint8_t(v) : n.data3;
};
constexpr auto kSetLandscapeOwner = [](SLogicMapNode& r, uint16_t v)
{
    SLogicMapNode& n = r;
    n.owner = n.kind == NK_Landscape ? uint8_t(v) : n.owner;
};
constexpr auto kSetRegion = [](SLogicMapNode& r, uint16_t v) { r.region = uint8_t(v); };
constexpr auto kSetWalkDirections = [](SLogicMapNode& r, uint16_t v) { r.walkDirections = uint8_t(v); };
constexpr auto kSetClearance = [](SLogicMapNode& r, uint16_t v)
{ r.walkState = uint8_t((r.walkState & ~kNodeClearanceMask) | (v & kNodeClearanceMask)); };
constexpr auto kSetWalkCost = [](SLogicMapNode& r, uint16_t v)
{ r.walkState = uint8_t((r.walkState & ~kNodeWalkCostMask) | ((v << 3) & kNodeWalkCostMask)); };
constexpr auto kSetBlocked = [](SLogicMapNode& r, uint16_t v) { SetBit(r.walkState, kNodeBlocked, v); };
constexpr auto kSetExtraArea = [](SLogicMapNode& r, uint16_t v) { SetBit(r.marks, kMarkExtraArea, v); };
constexpr auto kSetRoad = [](SLogicMapNode& r, uint16_t v) { SetBit(r.marks, kMarkRoad, v); };
constexpr auto kSetCreature = [](SLogicMapNode& r, uint16_t v) { SetBit(r.marks, kMarkCreature, v); };
constexpr auto kSetLandscapePart = [](SLogicMapNode& r, uint16_t v)
{
    SLogicMapNode& n = r;
    const bool part = v != 0;
    n.kind = part ? uint8_t(NK_LandscapePart) : n.kind;
    n.data2 = part ? uint8_t(v) : n.data2;
    n.data3 = part ? uint8_t(v >> 8) : n.data3;
};
constexpr auto kSetNoHouse = [](SLogicMapNode& r, uint16_t v) { SetBit(r.marks, kMarkNoHouseBuilding, v); };

// The layers of both forms, in their stored order. The order binds the reader: 'lmlt' makes
// the landscape nodes to which 'lmlv' and 'lmlp' apply.
const SLayer kMapLayers[] = {
    NJ7_MAP_LAYER("lmhe", false, false, kSetHeight),      NJ7_MAP_LAYER("lmpa", false, false, kSetPatternA),
    NJ7_MAP_LAYER("lmpb", false, false, kSetPatternB),    NJ7_MAP_LAYER("lmlt", true, false, kSetLandscapeType),
    NJ7_MAP_LAYER("lmlv", true, false, kSetValency),      NJ7_MAP_LAYER("lmlp", true, false, kSetLandscapeOwner),
    NJ7_MAP_LAYER("lmco", true, false, kSetRegion),       NJ7_MAP_LAYER("lmtw", true, false, kSetWalkDirections),
    NJ7_MAP_LAYER("lmms", true, false, kSetClearance),    NJ7_MAP_LAYER("lmpr", true, false, kSetWalkCost),
    NJ7_MAP_LAYER("lmwb", true, false, kSetBlocked),      NJ7_MAP_LAYER("lmbb", true, false, kSetExtraArea),
    NJ7_MAP_LAYER("lmro", true, false, kSetRoad),         NJ7_MAP_LAYER("lmsb", true, false, kSetCreature),
    NJ7_MAP_LAYER("lmao", true, true, kSetLandscapePart), NJ7_MAP_LAYER("lmhf", true, false, kSetNoHouse),
};
constexpr int kMapLayerCount = 16;
static_assert(std::size(kMapLayers) == kMapLayerCount);

// The layers of both forms gathered from the records into layers[k] (in the order of kMapLayers):
// one pass over the cells and one over the nodes, each record read once for all its layers
// instead of once per layer, and no value with a branch (the landscapes lie scattered over the
// map, and the node records do not fit the cache).
void l_GatherMapLayers(uint8_t* const (&layers)[kMapLayerCount])
{
    uint8_t* const height = layers[0];
    uint8_t* const patternA = layers[1];
    uint8_t* const patternB = layers[2];
    const SLogicMapCell* const cells = g_LogicMapData.cells;
    const int cellCount = g_LogicMapData.cellCount;
    for (int i = 0; i < cellCount; ++i)
    {
        const SLogicMapCell c = cells[i];
        height[i] = c.height;
        patternA[i] = c.patternA;
        patternB[i] = c.patternB;
    }
    static_assert(kNodeBlocked == 0x80 && kMarkExtraArea == 0x01);
    uint8_t* const type = layers[3];
    uint8_t* const valency = layers[4];
    uint8_t* const owner = layers[5];
    uint8_t* const region = layers[6];
    uint8_t* const walkDirections = layers[7];
    uint8_t* const clearance = layers[8];
    uint8_t* const walkCost = layers[9];
    uint8_t* const blocked = layers[10];
    uint8_t* const extraArea = layers[11];
    uint8_t* const road = layers[12];
    uint8_t* const creature = layers[13];
    uint8_t* const part = layers[14];
    uint8_t* const noHouse = layers[15];
    const SLogicMapNode* const nodes = g_LogicMapData.nodes;
    const int nodeCount = g_LogicMapData.nodeCount;
    for (int i = 0; i < nodeCount; ++i)
    {
        // A copy of the record, so that the stores into the layers do not make every field load
        // again.
        SLogicMapNode n;
        std::memcpy(&n, nodes + i, sizeof n);
        // All ones for a landscape with a type, else 0; the same for a landscape part.
        const uint8_t typed = uint8_t(-uint8_t((n.kind == NK_Landscape) & (n.data2 != 0)));
        const uint8_t isPart = uint8_t(-uint8_t(n.kind == NK_LandscapePart));
        type[i] = n.data2 & typed;
        valency[i] = n.data3 & typed;
        owner[i] = n.owner | uint8_t(~typed);
        region[i] = n.region;
        walkDirections[i] = n.walkDirections;
        clearance[i] = n.walkState & kNodeClearanceMask;
        walkCost[i] = uint8_t((n.walkState & kNodeWalkCostMask) >> 3);
        blocked[i] = n.walkState >> 7;
        extraArea[i] = n.marks & kMarkExtraArea;
        road[i] = uint8_t((n.marks & kMarkRoad) >> 1);
        creature[i] = uint8_t((n.marks & kMarkCreature) >> 4);
        part[2 * i] = n.data2 & isPart;
        part[2 * i + 1] = n.data3 & isPart;
        noHouse[i] = uint8_t((n.marks & kMarkNoHouseBuilding) >> 5);
    }
}

// The node layers only a save game holds.
const SLayer kGameLayers[] = {
    NJ7_LAYER(
        "smho", true, true,
        [](int i) -> uint16_t
        {
            const SLogicMapNode& n = Node(i);
            if (n.kind != NK_House)
                return kNone16;
            return uint16_t((n.HouseIndex() & 0x3FFF) | ((n.data2 & 1) << 15) | ((n.data2 & 2) << 13));
        },
        [](int i, uint16_t v)
        {
            if (v == kNone16)
                return;
            SLogicMapNode& n = Node(i);
            int index = v & 0x3FFF;
            n.kind = NK_House;
            n.owner = uint8_t(index);
            n.data5 = uint8_t(index >> 8);
            n.data2 = uint8_t(((v >> 15) & 1) | (((v >> 14) & 1) << 1));
        }),
    NJ7_LAYER(
        "smgu", true, true,
        [](int i) -> uint16_t { return Node(i).kind == NK_Guide ? uint16_t(Node(i).GuideIndex()) : kNone16; },
        [](int i, uint16_t v)
        {
            if (v == kNone16)
                return;
            SLogicMapNode& n = Node(i);
            n.kind = NK_Guide;
            n.data2 = uint8_t(v);
            n.data3 = uint8_t(v >> 8);
        }),
    NJ7_LAYER(
        "smex", true, true, [](int i) -> uint16_t { return Node(i).explored; },
        [](int i, uint16_t v) { Node(i).explored = v; }),
    NJ7_LAYER(
        "smfm", true, true, [](int i) -> uint16_t { return uint16_t(Node(i).firstMoveable); },
        [](int i, uint16_t v) { Node(i).firstMoveable = int16_t(v); }),
};

#undef NJ7_LAYER
#undef NJ7_MAP_LAYER

int LayerCount(const SLayer& layer) { return layer.nodes ? g_LogicMapData.nodeCount : g_LogicMapData.cellCount; }
int LayerBytes(const SLayer& layer) { return LayerCount(layer) * (layer.wide ? 2 : 1); }

// The layer buffer: one layer at a time, gathered from or spread over the records.
std::vector<uint8_t>& LayerBuffer()
{
    static std::vector<uint8_t> buffer;
    return buffer;
}

void WriteGatheredLayer(CChunkStream& stream, const SLayer& layer, const uint8_t* bytes)
{
    stream.BeginChunk(layer.tag, kLayerVersion);
    stream.WriteBlock(bytes, LayerBytes(layer), layer.wide ? TChunkPack::Rle16 : TChunkPack::Rle8);
    stream.EndChunk();
}

void WriteLayer(CChunkStream& stream, const SLayer& layer)
{
    std::vector<uint8_t>& buffer = LayerBuffer();
    buffer.resize(size_t(LayerBytes(layer)));
    layer.gather(buffer.data(), LayerCount(layer));
    WriteGatheredLayer(stream, layer, buffer.data());
}

// The layers of both forms, gathered at once: they keep the size they grew to, so that the next
// save neither allocates nor faults in their pages again.
std::vector<uint8_t> (&MapLayerBuffers())[kMapLayerCount]
{
    static std::vector<uint8_t> buffers[kMapLayerCount];
    return buffers;
}

// The nodes the spread of the map layers takes at a time: the fields that come from the layers
// alone are made for the whole block first, in loops of a fixed count that the compiler turns
// into vector code.
constexpr int kSpreadBlock = 64;

// The walk states ('lmms', 'lmpr' and 'lmwb' make all of it) and the marks of the layers
// ('lmbb', 'lmro', 'lmsb' and 'lmhf') of count nodes, from the values at at on.
template <class TCount>
void l_SpreadWalkStatesAndMarks(const uint8_t* const* nodeLayers, int at, TCount count, uint8_t* walkStates,
                                uint8_t* marks)
{
    static_assert((kNodeClearanceMask | kNodeWalkCostMask | kNodeBlocked) == 0xFF && kNodeBlocked == 0x80);
    static_assert(kMarkExtraArea == 0x01 && kMarkRoad == 0x02 && kMarkCreature == 0x10 && kMarkNoHouseBuilding == 0x20);
    const uint8_t* const clearance = nodeLayers[5] + at;
    const uint8_t* const walkCost = nodeLayers[6] + at;
    const uint8_t* const blocked = nodeLayers[7] + at;
    const uint8_t* const extraArea = nodeLayers[8] + at;
    const uint8_t* const road = nodeLayers[9] + at;
    const uint8_t* const creature = nodeLayers[10] + at;
    const uint8_t* const noHouse = nodeLayers[12] + at;
    for (int j = 0; j < int(count); ++j)
        walkStates[j] = uint8_t((clearance[j] & kNodeClearanceMask) | ((walkCost[j] << 3) & kNodeWalkCostMask) |
                                ((blocked[j] & 1) << 7));
    for (int j = 0; j < int(count); ++j)
        marks[j] =
            uint8_t((extraArea[j] & 1) | ((road[j] & 1) << 1) | ((creature[j] & 1) << 4) | ((noHouse[j] & 1) << 5));
}

// The node layers only a save game holds, at node j of their values, over a node the map layers
// were spread over: the value functions of kGameLayers in their stored order written out.
// 'smho': the house index in 14 bits and the two anchor bits above it; 'smgu': the guide index.
[[gnu::always_inline]] inline void SpreadHouseAndGuide(SLogicMapNode& n, const uint8_t* house, const uint8_t* guide,
                                                       int j)
{
    const uint16_t h = Grundbau::GB_GetU16(house + 2 * j);
    if (h != kNone16)
    {
        n.kind = NK_House;
        n.data2 = uint8_t(((h >> 15) & 1) | (((h >> 14) & 1) << 1));
        n.owner = uint8_t(h);
        n.data5 = uint8_t((h >> 8) & 0x3F);
    }
    const uint16_t g = Grundbau::GB_GetU16(guide + 2 * j);
    if (g != kNone16)
    {
        n.kind = NK_Guide;
        n.data2 = uint8_t(g);
        n.data3 = uint8_t(g >> 8);
    }
}

// 'smex' and 'smfm' as well.
[[gnu::always_inline]] inline void SpreadGameNode(SLogicMapNode& n, const uint8_t* const* gameLayers, int j)
{
    SpreadHouseAndGuide(n, gameLayers[0], gameLayers[1], j);
    n.explored = Grundbau::GB_GetU16(gameLayers[2] + 2 * j);
    n.firstMoveable = int16_t(Grundbau::GB_GetU16(gameLayers[3] + 2 * j));
}

#if defined(__SSE2__)
// Sixteen nodes at a time, with SSE2: the bytes 0 to 7 of sixteen records are turned into eight
// vectors of one field each (the fields of the nodes side by side), the fields are computed
// sixteen at once as the plain loop below computes them one by one, and turned back. Bytes 6 to
// 13 (a record is 14 bytes) take the walk state and the marks: stored over the same 8 bytes with
// the exploration and the first moveable as they were.
constexpr int kSpreadLanes = 16;

[[gnu::always_inline]] inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear)
{
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// fields[b] = byte b of each of the sixteen 8-byte rows from 14 bytes apart.
[[gnu::always_inline]] inline void LoadFields(const uint8_t* rows, __m128i (&fields)[8])
{
    __m128i pairs[8], quads[8], octs[2][4];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        pairs[k] = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + 28 * k)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows + 28 * k + 14)));
#pragma GCC unroll 8
    for (int m = 0; m < 4; ++m)
    {
        quads[2 * m] = _mm_unpacklo_epi16(pairs[2 * m], pairs[2 * m + 1]);
        quads[2 * m + 1] = _mm_unpackhi_epi16(pairs[2 * m], pairs[2 * m + 1]);
    }
#pragma GCC unroll 8
    for (int g = 0; g < 2; ++g)
    {
        octs[g][0] = _mm_unpacklo_epi32(quads[4 * g], quads[4 * g + 2]);
        octs[g][1] = _mm_unpackhi_epi32(quads[4 * g], quads[4 * g + 2]);
        octs[g][2] = _mm_unpacklo_epi32(quads[4 * g + 1], quads[4 * g + 3]);
        octs[g][3] = _mm_unpackhi_epi32(quads[4 * g + 1], quads[4 * g + 3]);
    }
#pragma GCC unroll 8
    for (int j = 0; j < 4; ++j)
    {
        fields[2 * j] = _mm_unpacklo_epi64(octs[0][j], octs[1][j]);
        fields[2 * j + 1] = _mm_unpackhi_epi64(octs[0][j], octs[1][j]);
    }
}

// The sixteen 8-byte rows of the fields, as 8-byte pairs: rows 2k and 2k + 1 in pairs[k].
[[gnu::always_inline]] inline void RowPairs(const __m128i (&fields)[8], __m128i (&pairs)[8])
{
    __m128i twos[4][2], fours[2][4];
#pragma GCC unroll 8
    for (int j = 0; j < 4; ++j)
    {
        twos[j][0] = _mm_unpacklo_epi8(fields[2 * j], fields[2 * j + 1]);
        twos[j][1] = _mm_unpackhi_epi8(fields[2 * j], fields[2 * j + 1]);
    }
#pragma GCC unroll 8
    for (int h = 0; h < 2; ++h)
    {
        fours[h][0] = _mm_unpacklo_epi16(twos[0][h], twos[1][h]);
        fours[h][1] = _mm_unpackhi_epi16(twos[0][h], twos[1][h]);
        fours[h][2] = _mm_unpacklo_epi16(twos[2][h], twos[3][h]);
        fours[h][3] = _mm_unpackhi_epi16(twos[2][h], twos[3][h]);
        pairs[4 * h] = _mm_unpacklo_epi32(fours[h][0], fours[h][2]);
        pairs[4 * h + 1] = _mm_unpackhi_epi32(fours[h][0], fours[h][2]);
        pairs[4 * h + 2] = _mm_unpacklo_epi32(fours[h][1], fours[h][3]);
        pairs[4 * h + 3] = _mm_unpackhi_epi32(fours[h][1], fours[h][3]);
    }
}

// The two records' first eight bytes, a record (14 bytes) apart: through the unaligned 64-bit
// moves, since a record's bytes are no double's.
[[gnu::always_inline]] inline void StoreRowPair(uint8_t* row, __m128i pair)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row), pair);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + 14), _mm_unpackhi_epi64(pair, pair));
}

[[gnu::always_inline]] inline __m128i LoadRowPair(const uint8_t* row)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 14)));
}

// With kFresh the records are taken to be fresh ones (UnfilledNodes.h) instead of read: every
// byte of each is stored, as the plain loop leaves a fresh record. With gameLayers (the node
// layers only a save game holds, spread over fresh records only) their values follow the map
// layers', as SpreadGameNode spreads them: the exploration and the first moveable are stored with
// the rest, and the few nodes of a house or a guide are spread again one by one.
template <bool kFresh, bool kGame>
void l_SpreadNodes16(const uint8_t* const* nodeLayers, const uint8_t* const* gameLayers, int at, int first)
{
    static_assert(kFresh || !kGame);
    static_assert(sizeof(SLogicMapNode) == 14 && offsetof(SLogicMapNode, walkState) == 12);
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    uint8_t* const rows = reinterpret_cast<uint8_t*>(g_LogicMapData.nodes + first);
    __m128i fields[8];
    if constexpr (kFresh)
        for (__m128i& field : fields)
            field = _mm_setzero_si128();
    else
        LoadFields(rows, fields);
    const __m128i zero = _mm_setzero_si128(), ones = _mm_cmpeq_epi8(zero, zero);
    const __m128i type = load(nodeLayers[0] + at);
    const __m128i part0 = load(nodeLayers[11] + 2 * at), part1 = load(nodeLayers[11] + 2 * at + 16);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i dx = _mm_packus_epi16(_mm_and_si128(part0, lowBytes), _mm_and_si128(part1, lowBytes));
    const __m128i dy = _mm_packus_epi16(_mm_srli_epi16(part0, 8), _mm_srli_epi16(part1, 8));
    // The masks of the plain loop: a type, a landscape after 'lmlt', a landscape part.
    const __m128i typed = _mm_xor_si128(_mm_cmpeq_epi8(type, zero), ones);
    const __m128i landscape = _mm_or_si128(typed, _mm_cmpeq_epi8(fields[0], _mm_set1_epi8(NK_Landscape)));
    const __m128i isPart = _mm_xor_si128(_mm_cmpeq_epi8(_mm_or_si128(dx, dy), zero), ones);
    fields[0] = Select(isPart, _mm_set1_epi8(NK_LandscapePart), Select(typed, _mm_set1_epi8(NK_Landscape), fields[0]));
    fields[2] = Select(isPart, dx, Select(typed, type, fields[2]));
    fields[3] = Select(isPart, dy, Select(landscape, load(nodeLayers[1] + at), fields[3]));
    fields[4] = Select(landscape, load(nodeLayers[2] + at), fields[4]);
    fields[6] = load(nodeLayers[3] + at);
    fields[7] = load(nodeLayers[4] + at);
    __m128i heads[8];
    RowPairs(fields, heads);
    // Bytes 6 to 13: the region and the walk directions again, the exploration and the first
    // moveable as they were, the walk state, and the marks of no layer as they were.
    // The walk state and the marks of the layers as l_SpreadWalkStatesAndMarks makes them; the
    // shifts of 16-bit lanes carry no bit into the next byte past the masks.
    auto bits = [&](int layer, int shift, uint8_t mask)
    { return _mm_and_si128(_mm_slli_epi16(load(nodeLayers[layer] + at), shift), _mm_set1_epi8(char(mask))); };
    const __m128i walkState = _mm_or_si128(_mm_or_si128(bits(5, 0, kNodeClearanceMask), bits(6, 3, kNodeWalkCostMask)),
                                           bits(7, 7, kNodeBlocked));
    const __m128i marks = _mm_or_si128(_mm_or_si128(bits(8, 0, kMarkExtraArea), bits(9, 1, kMarkRoad)),
                                       _mm_or_si128(bits(10, 4, kMarkCreature), bits(12, 5, kMarkNoHouseBuilding)));
    __m128i tailFields[8] = {fields[6], fields[7], zero, zero, zero, zero, walkState, marks};
    if constexpr (kGame)
    {
        // The low and the high bytes of the sixteen 16-bit values of 'smex' and 'smfm'.
        const __m128i explored0 = load(gameLayers[2] + 2 * at), explored1 = load(gameLayers[2] + 2 * at + 16);
        const __m128i moveable0 = load(gameLayers[3] + 2 * at), moveable1 = load(gameLayers[3] + 2 * at + 16);
        tailFields[2] = _mm_packus_epi16(_mm_and_si128(explored0, lowBytes), _mm_and_si128(explored1, lowBytes));
        tailFields[3] = _mm_packus_epi16(_mm_srli_epi16(explored0, 8), _mm_srli_epi16(explored1, 8));
        tailFields[4] = _mm_packus_epi16(_mm_and_si128(moveable0, lowBytes), _mm_and_si128(moveable1, lowBytes));
        tailFields[5] = _mm_packus_epi16(_mm_srli_epi16(moveable0, 8), _mm_srli_epi16(moveable1, 8));
    }
    __m128i tails[8];
    RowPairs(tailFields, tails);
    constexpr uint8_t kKeptMarks = uint8_t(~(kMarkExtraArea | kMarkRoad | kMarkCreature | kMarkNoHouseBuilding));
    // The game layers leave no byte of a fresh record's tail as it was.
    const __m128i kept =
        kGame ? _mm_set1_epi16(0)
              : _mm_set_epi8(char(kKeptMarks), 0, -1, -1, -1, -1, 0, 0, char(kKeptMarks), 0, -1, -1, -1, -1, 0, 0);
    __m128i oldTails[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
        // A fresh record's bytes 6 to 13 hold zero but for the first moveable, -1.
        oldTails[k] = kFresh ? _mm_set_epi16(0, -1, 0, 0, 0, -1, 0, 0) : LoadRowPair(rows + 28 * k + 6);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
    {
        StoreRowPair(rows + 28 * k, heads[k]);
        StoreRowPair(rows + 28 * k + 6, _mm_or_si128(_mm_and_si128(oldTails[k], kept), tails[k]));
    }
    if constexpr (kGame)
    {
        // Most nodes hold neither a house nor a guide (all ones in both layers).
        const uint8_t* const house = gameLayers[0] + 2 * at;
        const uint8_t* const guide = gameLayers[1] + 2 * at;
        const __m128i none =
            _mm_and_si128(_mm_and_si128(load(house), load(house + 16)), _mm_and_si128(load(guide), load(guide + 16)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(none, ones)) != 0xFFFF)
        {
            SLogicMapNode* const nodes = g_LogicMapData.nodes + first;
            for (int j = 0; j < kSpreadLanes; ++j)
                SpreadHouseAndGuide(nodes[j], house, guide, j);
        }
    }
}
#endif

// The node layers over count nodes from the first on, their values from at on, as their value
// functions leave them one layer after the other: each field is computed from the record's old fields in locals and
// stored once, with no branch (the landscapes lie scattered over the map).
// With kFresh the nodes were left unfilled (UnfilledNodes.h): they are spread as fresh records.
// With gameLayers (kGame, over fresh records only) the node layers only a save game holds follow,
// each node as SpreadGameNode spreads it.
template <bool kFresh, bool kGame = false>
void l_SpreadNodeBlock(const uint8_t* const* nodeLayers, int at, int first, int count,
                       const uint8_t* const* gameLayers = nullptr)
{
#if defined(__SSE2__)
    for (; count >= kSpreadLanes; at += kSpreadLanes, first += kSpreadLanes, count -= kSpreadLanes)
        l_SpreadNodes16<kFresh, kGame>(nodeLayers, gameLayers, at, first);
#endif
    if (kFresh)
        FillFreshMapNodes(first, count);
    uint8_t walkStates[kSpreadBlock], marks[kSpreadBlock];
    if (count == kSpreadBlock)
        l_SpreadWalkStatesAndMarks(nodeLayers, at, std::integral_constant<int, kSpreadBlock>(), walkStates, marks);
    else
        l_SpreadWalkStatesAndMarks(nodeLayers, at, count, walkStates, marks);
    const uint8_t* const type = nodeLayers[0] + at;
    const uint8_t* const valency = nodeLayers[1] + at;
    const uint8_t* const owner = nodeLayers[2] + at;
    const uint8_t* const region = nodeLayers[3] + at;
    const uint8_t* const walkDirections = nodeLayers[4] + at;
    const uint8_t* const part = nodeLayers[11] + 2 * at;
    constexpr uint8_t kKeptMarks = uint8_t(~(kMarkExtraArea | kMarkRoad | kMarkCreature | kMarkNoHouseBuilding));
    SLogicMapNode* const nodes = g_LogicMapData.nodes + first;
    for (int j = 0; j < count; ++j)
    {
        SLogicMapNode& n = nodes[j];
        // 'lmlt': a type makes a landscape of that type, of valency 1 and no owner. Each mask is
        // all ones where its value applies, else 0.
        const uint8_t t = type[j];
        const uint8_t typed = uint8_t(-uint8_t(t != 0));
        uint8_t kind = uint8_t((n.kind & ~typed) | (typed & NK_Landscape));
        uint8_t data2 = uint8_t((n.data2 & ~typed) | t);
        uint8_t data3 = uint8_t((n.data3 & ~typed) | (typed & 1));
        uint8_t nodeOwner = uint8_t(n.owner | typed);
        // 'lmlv' and 'lmlp' apply to the landscapes.
        const uint8_t landscape = uint8_t(-uint8_t(kind == NK_Landscape));
        data3 = uint8_t((data3 & ~landscape) | (valency[j] & landscape));
        nodeOwner = uint8_t((nodeOwner & ~landscape) | (owner[j] & landscape));
        // 'lmao': a part of a landscape, with the offsets to its anchor.
        const uint8_t dx = part[2 * j], dy = part[2 * j + 1];
        const uint8_t isPart = uint8_t(-uint8_t((dx | dy) != 0));
        n.kind = uint8_t((kind & ~isPart) | (isPart & NK_LandscapePart));
        n.data2 = uint8_t((data2 & ~isPart) | dx);
        n.data3 = uint8_t((data3 & ~isPart) | dy);
        n.owner = nodeOwner;
        n.region = region[j];
        n.walkDirections = walkDirections[j];
        n.walkState = walkStates[j];
        n.marks = uint8_t((n.marks & kKeptMarks) | marks[j]);
        if constexpr (kGame)
            SpreadGameNode(n, gameLayers, at + j);
    }
}

// The layers of both forms, spread over the records at once: one pass over the cells and one over
// the nodes, each record taken once for all its layers instead of once per layer (the node records
// do not fit the cache). The node pass is the value functions of kMapLayers in their stored order
// written out, and stores each field once: a copy of the record that the values were stored into
// byte by byte, copied back whole, stalled every record on loads of the bytes just stored. Each
// layer's value function touches only its own record, so the records end as they would after the
// layers one at a time, in their stored order.
// With freshNodes the nodes were left unfilled (UnfilledNodes.h): each is spread as the fresh
// record a map filled whole would hold, without being read.
// The cells' part: the cell layers over the cells.
#if defined(__x86_64__) || defined(__i386__)
// The byte shuffles that interleave sixteen cells' three fields into their 48 record bytes:
// kCellShuffles[k][f][j] takes byte j of the records' k-th 16 bytes from field f's vector (f in
// the records' order), or nothing (0x80).
struct SCellShuffles
{
    alignas(16) uint8_t masks[3][3][16];
};
constexpr SCellShuffles MakeCellShuffles()
{
    static_assert(sizeof(SLogicMapCell) == 3 && offsetof(SLogicMapCell, patternB) == 1 &&
                  offsetof(SLogicMapCell, height) == 2);
    SCellShuffles shuffles{};
    for (int k = 0; k < 3; ++k)
        for (int f = 0; f < 3; ++f)
            for (int j = 0; j < 16; ++j)
            {
                const int at = 16 * k + j;
                shuffles.masks[k][f][j] = uint8_t(at % 3 == f ? at / 3 : 0x80);
            }
    return shuffles;
}
constexpr SCellShuffles kCellShuffles = MakeCellShuffles();

// The cells [0, count - count % 16) from the layers, sixteen at a time, as the plain loop below
// spreads them.
__attribute__((target("avx2"))) int l_SpreadMapCells16(const uint8_t* height, const uint8_t* patternA,
                                                       const uint8_t* patternB, uint8_t* records, int count)
{
    int i = 0;
    for (; count - i >= 16; i += 16)
    {
        const __m128i fields[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(patternA + i)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(patternB + i)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(height + i))};
#pragma GCC unroll 3
        for (int k = 0; k < 3; ++k)
        {
            __m128i bytes = _mm_setzero_si128();
#pragma GCC unroll 3
            for (int f = 0; f < 3; ++f)
                bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(fields[f], _mm_load_si128(reinterpret_cast<const __m128i*>(
                                                                            kCellShuffles.masks[k][f]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(records + 3 * i + 16 * k), bytes);
        }
    }
    return i;
}
#endif

void l_SpreadMapCells(const uint8_t* const* layers)
{
    const uint8_t* const height = layers[0];
    const uint8_t* const patternA = layers[1];
    const uint8_t* const patternB = layers[2];
    SLogicMapCell* const cells = g_LogicMapData.cells;
    const int cellCount = g_LogicMapData.cellCount;
    int i = 0;
#if defined(__x86_64__) || defined(__i386__)
    if (Grundbau::GB_System_HasAvx2())
        i = l_SpreadMapCells16(height, patternA, patternB, reinterpret_cast<uint8_t*>(cells), cellCount);
#endif
    for (; i < cellCount; ++i)
    {
        SLogicMapCell& c = cells[i];
        c.patternA = patternA[i];
        c.patternB = patternB[i];
        c.height = height[i];
    }
}

void l_SpreadMapLayers(const uint8_t* const* layers, bool freshNodes)
{
    l_SpreadMapCells(layers);
    const int nodeCount = g_LogicMapData.nodeCount;
    for (int first = 0; first < nodeCount; first += kSpreadBlock)
    {
        const int count = std::min(kSpreadBlock, nodeCount - first);
        if (freshNodes)
            l_SpreadNodeBlock<true>(layers + 3, first, first, count);
        else
            l_SpreadNodeBlock<false>(layers + 3, first, first, count);
    }
}

// The node layers only a save game holds, spread over the nodes at once: the value functions of
// kGameLayers in their stored order written out. The houses and guides take a branch: they stand
// in runs of nodes (a house's footprint, a guide's line) and leave most nodes alone, which then
// keep their landscape fields unwritten.
void l_SpreadGameLayers(const uint8_t* const* layers, bool)
{
    const uint8_t* const house = layers[0];
    const uint8_t* const guide = layers[1];
    const uint8_t* const explored = layers[2];
    const uint8_t* const moveable = layers[3];
    SLogicMapNode* const nodes = g_LogicMapData.nodes;
    const int nodeCount = g_LogicMapData.nodeCount;
    auto spreadNode = [&](int i) { SpreadGameNode(nodes[i], layers, i); };
    int i = 0;
#if defined(__SSE2__)
    // Eight nodes at a time where none is a house or a guide, as most are: their exploration and
    // first moveable side by side, stored as the one 4-byte field they make in each record.
    static_assert(offsetof(SLogicMapNode, firstMoveable) == offsetof(SLogicMapNode, explored) + 2);
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i none = _mm_set1_epi16(-1);
    for (; nodeCount - i >= 8; i += 8)
    {
        const __m128i noHouse = _mm_cmpeq_epi16(load(house + 2 * i), none);
        const __m128i noGuide = _mm_cmpeq_epi16(load(guide + 2 * i), none);
        if (_mm_movemask_epi8(_mm_and_si128(noHouse, noGuide)) != 0xFFFF)
        {
            for (int j = 0; j < 8; ++j)
                spreadNode(i + j);
            continue;
        }
        const __m128i e = load(explored + 2 * i), m = load(moveable + 2 * i);
        uint32_t fields[8];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fields), _mm_unpacklo_epi16(e, m));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(fields + 4), _mm_unpackhi_epi16(e, m));
        for (int j = 0; j < 8; ++j)
            std::memcpy(&nodes[i + j].explored, &fields[j], 4);
    }
#endif
    for (; i < nodeCount; ++i)
        spreadNode(i);
}

// The layers only a save game holds, read before they are spread: buffers of their own, so that
// neither these nor the map layers' buffers change size from one load to the next (a buffer that
// grows is cleared first).
std::vector<uint8_t> (&GameLayerBuffers())[kMapLayerCount]
{
    static std::vector<uint8_t> buffers[kMapLayerCount];
    return buffers;
}

// A table of layers that are read in runs.
struct SLayerTable
{
    const SLayer* layers;
    int count;
    // The whole table at once, in one pass over the records; with freshNodes over nodes left
    // unfilled, each filled fresh first (only the map layers, which come first, take them so).
    void (*spreadAll)(const uint8_t* const* layers, bool freshNodes);
    bool takesUnfilled;
    // The buffers the layers are read into.
    std::vector<uint8_t> (&(*buffers)())[kMapLayerCount];
};

const SLayerTable kLayerTables[] = {
    {kMapLayers, kMapLayerCount, &l_SpreadMapLayers, true, &MapLayerBuffers},
    {kGameLayers, int(std::size(kGameLayers)), &l_SpreadGameLayers, false, &GameLayerBuffers},
};
static_assert(std::size(kGameLayers) <= kMapLayerCount);

// The map layers' blocks as they were read, kept packed until the whole run has come: a whole run
// over nodes left unfilled is then unpacked and spread a piece of nodes at a time, so that the
// unpacked layers never leave the cache. The buffers keep the size they grew to.
struct SStoredLayer
{
    std::vector<uint8_t> bytes;
    uint32_t length = 0;
    bool packed = false;
};

SStoredLayer (&StoredMapLayers())[kMapLayerCount]
{
    static SStoredLayer layers[kMapLayerCount];
    return layers;
}

// The layers only a save game holds, kept packed behind a kept run of the map layers.
constexpr int kGameLayerCount = int(std::size(kGameLayers));
SStoredLayer (&StoredGameLayers())[kGameLayerCount]
{
    static SStoredLayer layers[kGameLayerCount];
    return layers;
}

// Reads the current chunk's block (raw or packed) as ReadBlockOfSize does, keeping its bytes
// instead of unpacking them: false, with the stream damaged, for a block that ReadBlockOfSize
// refuses before it unpacks.
bool ReadStoredBlock(CChunkStream& stream, SStoredLayer& layer, uint32_t size)
{
    const uint8_t flag = stream.ReadByte();
    const uint32_t stored = stream.ReadUInt();
    bool ok = !stream.IsDamaged() && (flag == 0 || flag == 1) && stored <= stream.GetRemaining() &&
              (flag == 1 || stored == size);
    if (ok)
    {
        if (layer.bytes.size() < stored)
            layer.bytes.resize(stored);
        if (stored)
            stream.ReadBytes(layer.bytes.data(), int(stored));
        layer.length = stored;
        layer.packed = flag == 1;
    }
    if (!ok || stream.IsDamaged())
    {
        stream.MarkDamaged();
        return false;
    }
    return true;
}

// A kept block unpacked whole into the destination of exactly size bytes, as ReadBlockOfSize
// unpacks it.
bool UnpackStoredBlock(const SStoredLayer& layer, uint8_t* destination, uint32_t size)
{
    if (!layer.packed)
    {
        if (size)
            std::memcpy(destination, layer.bytes.data(), size);
        return true;
    }
    return Grundbau::GB_PackBlock_UnpackedSize(layer.bytes.data(), layer.length) == size &&
           Grundbau::UnpackBlock(layer.bytes.data(), layer.length, destination, size);
}

// The nodes unpacked and spread at a time: the pieces of all node layers and the records they go
// to stay in the second-level cache.
constexpr int kPieceNodes = 4096;
static_assert(kPieceNodes % kSpreadBlock == 0);

// The region table of the current chunk read and checked, into regions; false when it is damaged.
bool ReadRegionTable(CChunkStream& stream, uint8_t (&regions)[kRegionTableSize])
{
    uint8_t table[kRegionTableSize];
    if (stream.GetLength() != uint32_t(kRegionTableSize))
        return false;
    stream.ReadBytes(table, kRegionTableSize);
    int32_t count = Grundbau::GB_GetI32(table);
    if (stream.IsDamaged() || count < 0 || count > kMaxRegions)
        return false;
    std::memcpy(regions, table, kRegionTableSize);
    return true;
}

void SetRegions(const uint8_t (&regions)[kRegionTableSize])
{
    g_LogicMapData.regionCount = Grundbau::GB_GetI32(regions);
    std::memcpy(g_LogicMapData.regions, regions + 4, sizeof(g_LogicMapData.regions));
}

bool ReadRegions(CChunkStream& stream)
{
    uint8_t regions[kRegionTableSize];
    if (!ReadRegionTable(stream, regions))
        return false;
    SetRegions(regions);
    return true;
}

// A run of the layers of one table read in their stored order from its first on, kept unspread
// until the run ends: a whole table is spread at once, a part of one layer by layer as it came.
// A whole run of the map layers kept packed over nodes left unfilled may wait behind the region
// table for the run of the layers only a save game holds, which is then kept packed too, and both
// are spread at once, a piece of nodes at a time: one pass over the node records instead of two.
class CLayerRun
{
public:
    // Whether the chunk continues the open run, or, with none open, starts one. A waiting run of
    // the map layers is spread before another run of them starts.
    bool Takes(uint32_t tag) const
    {
        if (m_table)
            return m_count < m_table->count && m_table->layers[m_count].tag == tag;
        for (const SLayerTable& table : kLayerTables)
            if (table.layers[0].tag == tag)
                return !m_mapWaits || &table == &kLayerTables[1];
        return false;
    }
    // Whether the nodes are still left unfilled for a waiting run of the map layers.
    bool MapWaits() const { return m_mapWaits; }
    // The region table behind a waiting run: it is set once the run's layers are spread whole,
    // as it would have been read after them.
    bool ReadWaitingRegions(CChunkStream& stream)
    {
        if (!ReadRegionTable(stream, m_regions))
            return false;
        m_regionsWait = true;
        return true;
    }
    bool Read(CChunkStream& stream)
    {
        if (!m_table)
        {
            for (const SLayerTable& table : kLayerTables)
                if (table.layers[0].tag == stream.GetTag())
                    m_table = &table;
            // Over nodes left unfilled the map layers are kept packed until the run ends, and
            // behind such a run the game layers as well.
            m_kept = m_table->takesUnfilled ? AreMapNodesUnfilled() : m_mapWaits;
        }
        const uint32_t size = uint32_t(LayerBytes(m_table->layers[m_count]));
        if (m_kept)
        {
            SStoredLayer* const stored = m_table->takesUnfilled ? StoredMapLayers() : StoredGameLayers();
            if (!ReadStoredBlock(stream, stored[m_count], size))
                return false;
            ++m_count;
            return true;
        }
        std::vector<uint8_t>& buffer = m_table->buffers()[m_count];
        buffer.resize(size);
        if (!ReadBlockOfSize(stream, buffer.data(), uint32_t(buffer.size())))
            return false;
        ++m_count;
        return true;
    }
    // The open run ends at a chunk of the tag next, which it does not take: a whole run of the map
    // layers kept packed waits when the chunk is the region table or starts the game layers, and
    // a waiting one goes on waiting at such a chunk; anything else is spread (Spread).
    bool End(uint32_t next)
    {
        const bool waitable = next == kRegionTag || next == kGameLayers[0].tag;
        if (m_table == &kLayerTables[0] && m_kept && m_count == m_table->count && AreMapNodesUnfilled() && waitable)
        {
            m_mapWaits = true;
            m_table = nullptr;
            m_count = 0;
            m_kept = false;
            return true;
        }
        if (!m_table && m_mapWaits && waitable)
            return true;
        return Spread();
    }
    // Spreads a waiting run and the open one. False when a kept layer cannot be unpacked: the
    // layers before the first such are spread, as they would have been had it been refused while
    // it was read.
    bool Spread()
    {
        bool spread = true;
        if (m_mapWaits)
        {
            const bool game = m_table == &kLayerTables[1];
            // A whole run of the game layers goes with the map layers; a part of one after them.
            bool mapSpread = false;
            spread = l_SpreadKeptInPieces(game && m_count == m_table->count, mapSpread);
            if (mapSpread && m_regionsWait)
                SetRegions(m_regions);
            m_mapWaits = m_regionsWait = false;
            if (game && m_count < m_table->count)
                spread = spread && l_SpreadKeptGameLayers();
        }
        else if (m_table)
        {
            bool mapSpread = false;
            if (m_kept && m_count == m_table->count && AreMapNodesUnfilled())
                spread = l_SpreadKeptInPieces(false, mapSpread);
            else
            {
                if (m_kept)
                    for (int k = 0; k < m_count; ++k)
                        if (!l_UnpackKept(StoredMapLayers()[k], k))
                        {
                            m_count = k;
                            spread = false;
                            break;
                        }
                l_SpreadUnpacked();
            }
        }
        m_table = nullptr;
        m_count = 0;
        m_kept = false;
        return spread;
    }

private:
    bool l_UnpackKept(const SStoredLayer& layer, int k)
    {
        std::vector<uint8_t>& buffer = m_table->buffers()[k];
        buffer.resize(size_t(LayerBytes(m_table->layers[k])));
        return UnpackStoredBlock(layer, buffer.data(), uint32_t(buffer.size()));
    }

    // The layers [0, m_count) from their buffers.
    void l_SpreadUnpacked()
    {
        std::vector<uint8_t>(&buffers)[kMapLayerCount] = m_table->buffers();
        const bool whole = m_count == m_table->count;
        // Nodes left unfilled are taken by a whole run of the map layers, else filled first.
        const bool fresh = whole && m_table->takesUnfilled && AreMapNodesUnfilled();
        if (fresh)
            TakeUnfilledMapNodes();
        else
            FillUnfilledMapNodes();
        if (whole)
        {
            const uint8_t* layers[kMapLayerCount];
            for (int k = 0; k < m_count; ++k)
                layers[k] = buffers[k].data();
            m_table->spreadAll(layers, fresh);
        }
        else
            for (int k = 0; k < m_count; ++k)
                m_table->layers[k].spread(buffers[k].data(), LayerCount(m_table->layers[k]));
    }

    // The open run of the game layers kept packed, [0, m_count), after the map layers were
    // spread: unpacked one after the other as they came and spread, up to the first that fails.
    bool l_SpreadKeptGameLayers()
    {
        for (int k = 0; k < m_count; ++k)
            if (!l_UnpackKept(StoredGameLayers()[k], k))
            {
                m_count = k;
                l_SpreadUnpacked();
                return false;
            }
        l_SpreadUnpacked();
        return true;
    }

    // The whole run of the map layers kept packed, over nodes left unfilled, with game the whole
    // run of the game layers kept packed behind it: the cell layers unpacked whole and spread,
    // then the node layers a piece of nodes at a time, each piece spread as l_SpreadMapLayers and
    // then l_SpreadGameLayers spread it. A layer whose codes fail on the way makes the nodes fresh
    // again, and the layers are unpacked whole one after the other as they came, up to the first
    // that fails: the records end exactly as they would had each been unpacked as it was read.
    // mapSpread tells whether the map layers were spread whole.
    bool l_SpreadKeptInPieces(bool game, bool& mapSpread)
    {
        mapSpread = false;
        SStoredLayer(&stored)[kMapLayerCount] = StoredMapLayers();
        SStoredLayer(&storedGame)[kGameLayerCount] = StoredGameLayers();
        std::vector<uint8_t>(&buffers)[kMapLayerCount] = MapLayerBuffers();
        constexpr int kCellLayers = 3;
        const uint8_t* layers[kMapLayerCount];
        for (int k = 0; k < kCellLayers; ++k)
        {
            buffers[k].resize(size_t(LayerBytes(kMapLayers[k])));
            if (!UnpackStoredBlock(stored[k], buffers[k].data(), uint32_t(buffers[k].size())))
            {
                FillUnfilledMapNodes();
                for (int j = 0; j < k; ++j)
                    kMapLayers[j].spread(buffers[j].data(), LayerCount(kMapLayers[j]));
                return false;
            }
            layers[k] = buffers[k].data();
        }
        l_SpreadMapCells(layers);
        // One piece of each node layer and of each game layer, with the room a piece may be
        // written past.
        constexpr int kNodeLayers = kMapLayerCount - kCellLayers;
        struct SPieces
        {
            uint8_t bytes[kNodeLayers + kGameLayerCount][2 * kPieceNodes + Grundbau::CPackedBlockReader::kSlack];
        };
        static SPieces* const s_pieces = new SPieces;
        Grundbau::CPackedBlockReader readers[kNodeLayers + kGameLayerCount];
        const uint8_t* pieces[kNodeLayers + kGameLayerCount];
        const int readerCount = kNodeLayers + (game ? kGameLayerCount : 0);
        bool ok = true;
        for (int r = 0; r < readerCount; ++r)
        {
            const bool node = r < kNodeLayers;
            const SStoredLayer& layer = node ? stored[r + kCellLayers] : storedGame[r - kNodeLayers];
            const uint32_t size =
                uint32_t(LayerBytes(node ? kMapLayers[r + kCellLayers] : kGameLayers[r - kNodeLayers]));
            if (layer.packed)
                ok = readers[r].Begin(layer.bytes.data(), layer.length, size) && ok;
            else
                readers[r].BeginRaw(layer.bytes.data(), size);
            pieces[r] = s_pieces->bytes[r];
        }
        // The byte layers go two at a time, the one of 16-bit values ('lmao') alone: the two of
        // each pair as alike in their packed sizes as the layers allow, so that neither goes on
        // alone long after the other ended its piece. The game layers are of 16-bit values.
        constexpr int kByteLayers = 12, kWideLayer = 14 - kCellLayers;
        static_assert(kNodeLayers == kByteLayers + 1);
        int pairs[kByteLayers];
        for (int k = 0, j = 0; k < kNodeLayers; ++k)
            if (k != kWideLayer)
                pairs[j++] = k;
        std::stable_sort(std::begin(pairs), std::end(pairs),
                         [&](int a, int b) { return stored[a + kCellLayers].length > stored[b + kCellLayers].length; });
        const int nodeCount = g_LogicMapData.nodeCount;
        if (ok)
            TakeUnfilledMapNodes();
        for (int first = 0; ok && first < nodeCount; first += kPieceNodes)
        {
            const int count = std::min(kPieceNodes, nodeCount - first);
            for (int k = 0; ok && k < kByteLayers; k += 2)
            {
                const int a = pairs[k], b = pairs[k + 1];
                ok = Grundbau::CPackedBlockReader::NextTwo(readers[a], s_pieces->bytes[a], readers[b],
                                                           s_pieces->bytes[b], uint32_t(count));
            }
            ok = ok && readers[kWideLayer].Next(s_pieces->bytes[kWideLayer], 2 * uint32_t(count));
            for (int r = kNodeLayers; ok && r < readerCount; ++r)
                ok = readers[r].Next(s_pieces->bytes[r], 2 * uint32_t(count));
            for (int at = 0; ok && at < count; at += kSpreadBlock)
                if (game)
                    l_SpreadNodeBlock<true, true>(pieces, at, first + at, std::min(kSpreadBlock, count - at),
                                                  pieces + kNodeLayers);
                else
                    l_SpreadNodeBlock<true>(pieces, at, first + at, std::min(kSpreadBlock, count - at));
        }
        for (int r = 0; r < readerCount; ++r)
            ok = ok && readers[r].Finish();
        mapSpread = ok;
        if (ok)
            return true;
        // The nodes as fresh as FillUnfilledMapNodes leaves them, and the layers one at a time.
        TakeUnfilledMapNodes();
        FillFreshMapNodes(0, nodeCount);
        for (int k = kCellLayers; k < kMapLayerCount; ++k)
        {
            buffers[k].resize(size_t(LayerBytes(kMapLayers[k])));
            if (!UnpackStoredBlock(stored[k], buffers[k].data(), uint32_t(buffers[k].size())))
            {
                for (int j = kCellLayers; j < k; ++j)
                    kMapLayers[j].spread(buffers[j].data(), LayerCount(kMapLayers[j]));
                return false;
            }
            layers[k] = buffers[k].data();
        }
        // Every map layer unpacks whole: the run as l_SpreadMapLayers spreads it, then the game
        // layers up to the first that fails.
        l_SpreadMapLayers(layers, false);
        mapSpread = true;
        if (!game)
            return true;
        std::vector<uint8_t>(&gameBuffers)[kMapLayerCount] = GameLayerBuffers();
        const uint8_t* gameLayers[kGameLayerCount];
        for (int k = 0; k < kGameLayerCount; ++k)
        {
            gameBuffers[k].resize(size_t(LayerBytes(kGameLayers[k])));
            if (!UnpackStoredBlock(storedGame[k], gameBuffers[k].data(), uint32_t(gameBuffers[k].size())))
            {
                for (int j = 0; j < k; ++j)
                    kGameLayers[j].spread(gameBuffers[j].data(), LayerCount(kGameLayers[j]));
                return false;
            }
            gameLayers[k] = gameBuffers[k].data();
        }
        l_SpreadGameLayers(gameLayers, false);
        return true;
    }

    const SLayerTable* m_table = nullptr;
    int m_count = 0;
    // The layers of the run are kept packed in StoredMapLayers, or in StoredGameLayers.
    bool m_kept = false;
    // A whole run of the map layers kept packed waits to be spread with the game layers, and the
    // region table read behind it waits with it.
    bool m_mapWaits = false;
    bool m_regionsWait = false;
    uint8_t m_regions[kRegionTableSize];
};

bool ReadLayer(CChunkStream& stream, const SLayer& layer)
{
    std::vector<uint8_t>& buffer = LayerBuffer();
    buffer.resize(size_t(LayerBytes(layer)));
    if (!ReadBlockOfSize(stream, buffer.data(), uint32_t(buffer.size())))
        return false;
    layer.spread(buffer.data(), LayerCount(layer));
    return true;
}

void WriteSize(CChunkStream& stream)
{
    stream.BeginChunk(kSizeTag, kLayerVersion);
    stream.WriteInt(g_LogicMapData.cellWidth);
    stream.WriteInt(g_LogicMapData.cellHeight);
    stream.EndChunk();
}

void WriteRegions(CChunkStream& stream)
{
    uint8_t regions[kRegionTableSize];
    Grundbau::GB_PutI32(regions, g_LogicMapData.regionCount);
    std::memcpy(regions + 4, g_LogicMapData.regions, sizeof(g_LogicMapData.regions));
    stream.BeginChunk(kRegionTag, kLayerVersion);
    stream.WriteBytes(regions, kRegionTableSize);
    stream.EndChunk();
}

void WriteCommonLayers(CChunkStream& stream)
{
    WriteSize(stream);
    std::vector<uint8_t>(&buffers)[kMapLayerCount] = MapLayerBuffers();
    uint8_t* layers[kMapLayerCount];
    for (int k = 0; k < kMapLayerCount; ++k)
    {
        buffers[k].resize(size_t(LayerBytes(kMapLayers[k])));
        layers[k] = buffers[k].data();
    }
    l_GatherMapLayers(layers);
    for (int k = 0; k < kMapLayerCount; ++k)
        WriteGatheredLayer(stream, kMapLayers[k], layers[k]);
    WriteRegions(stream);
}

int CellBytes() { return g_LogicMapData.cellCount * int(sizeof(SLogicMapCell)); }
int NodeBytes() { return g_LogicMapData.nodeCount * int(sizeof(SLogicMapNode)); }

// An own copy holds the records whole, beside its file, instead of the layers: one copy of their
// bytes, or none when the copy takes them over (HandedRecords.h), which also brings back what no
// layer stores.
void WriteRecords(CChunkStream& stream)
{
    stream.BeginChunk(kRecordsTag, kLayerVersion);
    stream.WriteAsideOrHanded(g_LogicMapData.cells, CellBytes(), THandedRecords::MapCells);
    stream.WriteAsideOrHanded(g_LogicMapData.nodes, NodeBytes(), THandedRecords::MapNodes);
    stream.EndChunk();
}

bool ReadRecords(CChunkStream& stream)
{
    if (stream.GetVersion() != kLayerVersion)
        return false;
    return stream.ReadAside(g_LogicMapData.cells, CellBytes()) && stream.ReadAside(g_LogicMapData.nodes, NodeBytes());
}

bool ReadSize(CChunkStream& stream, int32_t& w, int32_t& h)
{
    if (stream.GetLength() != 8)
        return false;
    w = stream.ReadInt();
    h = stream.ReadInt();
    return !stream.IsDamaged() && CLandscapeMapStream::IsStoredSizeValid(w, h);
}

// A manager's chunk call on the current instance of the manager; a chunk without its manager
// is passed over.
template <class T, auto Method>
void Load(CChunkStream& stream)
{
    if (T* manager = T::GetInstance())
        std::invoke(Method, *manager, stream);
    else
        stream.SkipChunk();
}

template <class T, auto Method>
void Save(CChunkStream& stream)
{
    if (T* manager = T::GetInstance())
        std::invoke(Method, *manager, stream);
}

struct SManagerChunk
{
    uint32_t tag;
    void (*load)(CChunkStream& stream);
};

// The chunks of the map's managers, in either form.
const SManagerChunk kManagerChunks[] = {
    {GB_Tag("lasw"), &Load<CSectorConnectivity, &CSectorConnectivity::LoadMapPart>},
    {GB_Tag("sasw"), &Load<CSectorConnectivity, &CSectorConnectivity::Load>},
    {GB_Tag("saam"), &Load<CSectorMap, &CSectorMap::Load>},
    {GB_Tag("satm"), &Load<CLandscapeTransitionTimers, &CLandscapeTransitionTimers::Load>},
    {GB_Tag("sagr"), &Load<CLandscapeLifetimeTimers, &CLandscapeLifetimeTimers::Load>},
    {GB_Tag("lafm"), &Load<CFishSwarmManager, &CFishSwarmManager::LoadMapLayer>},
    {GB_Tag("sfim"), &Load<CFishSwarmManager, &CFishSwarmManager::Load>},
    {GB_Tag("srod"), &Load<CRoadPlanManager, &CRoadPlanManager::Load>},
    {GB_Tag("srow"), &Load<CWallPlanManager, &CWallPlanManager::Load>},
};

// The run-time states of the whole-game form, in their stored order.
void (*const kGameStateWriters[])(CChunkStream&) = {
    &Save<CSectorConnectivity, &CSectorConnectivity::Save>,
    &Save<CSectorMap, &CSectorMap::Save>,
    &Save<CLandscapeTransitionTimers, &CLandscapeTransitionTimers::Save>,
    &Save<CLandscapeLifetimeTimers, &CLandscapeLifetimeTimers::Save>,
    &Save<CFishSwarmManager, &CFishSwarmManager::Save>,
    &Save<CRoadPlanManager, &CRoadPlanManager::Save>,
    &Save<CWallPlanManager, &CWallPlanManager::Save>,
};

// One chunk of the layer sequence; false when it is damaged.
bool ReadLayerChunk(CChunkStream& stream, uint32_t tag)
{
    if (tag == kSizeTag)
    {
        int32_t w = 0, h = 0;
        return ReadSize(stream, w, h) && w == g_LogicMapData.cellWidth && h == g_LogicMapData.cellHeight;
    }
    if (tag == kRegionTag)
        return ReadRegions(stream);
    // Records in memory form are taken from no file.
    if (tag == kRecordsTag && stream.IsOwnCopy())
        return ReadRecords(stream);
    for (const SLayer& layer : kMapLayers)
        if (layer.tag == tag)
            return ReadLayer(stream, layer);
    for (const SLayer& layer : kGameLayers)
        if (layer.tag == tag)
            return ReadLayer(stream, layer);
    for (const SManagerChunk& chunk : kManagerChunks)
        if (chunk.tag == tag)
        {
            chunk.load(stream);
            return !stream.IsDamaged();
        }
    stream.SkipChunk();
    return !stream.IsDamaged();
}
// The sector links of a map that was never built are built before anything is written: building
// them marks nodes, and those marks are stored with the nodes ahead of the links.
void l_BuildBeforeSave()
{
    if (CSectorConnectivity* links = CSectorConnectivity::GetInstance())
        links->BuildBeforeSave();
}
} // namespace

void CLandscapeMapStream::WriteWholeGame(CChunkStream& stream)
{
    l_BuildBeforeSave();
    stream.WriteFileHeader(kGameHeader, kGameHeaderVersion, 0);
    if (g_LogicMapData.nodes)
    {
        if (stream.IsOwnCopy())
        {
            WriteSize(stream);
            WriteRecords(stream);
            WriteRegions(stream);
        }
        else
        {
            WriteCommonLayers(stream);
            for (const SLayer& layer : kGameLayers)
                WriteLayer(stream, layer);
        }
        for (auto write : kGameStateWriters)
            write(stream);
    }
    stream.WriteEndMarker();
}

bool CLandscapeMapStream::WriteMapOnly(CChunkStream& stream)
{
    l_BuildBeforeSave();
    stream.WriteFileHeader(kMapHeader, 0, 0);
    if (g_LogicMapData.nodes)
    {
        WriteCommonLayers(stream);
        Save<CSectorConnectivity, &CSectorConnectivity::SaveMapPart>(stream);
        Save<CFishSwarmManager, &CFishSwarmManager::SaveMapLayer>(stream);
    }
    stream.WriteEndMarker();
    return true;
}

bool CLandscapeMapStream::LoadWholeGame(CChunkStream& stream)
{
    uint32_t version = 0, length = 0;
    int32_t w = 0, h = 0;
    if (!stream.ExpectChunk(kSizeTag, version, length) || !ReadSize(stream, w, h))
    {
        Grundbau::GB_Warning("CLandscapeMapStream::LoadWholeGame\n\nthe map size is missing or out of range");
        stream.MarkDamaged();
        return false;
    }
    stream.SkipChunk();
    delete CLogicMap::GetInstance();
    // The layers read next write every node: the map leaves them unfilled until then, and the
    // constructors of its managers read none.
    CLogicMap* map;
    {
        const CUnfilledMapNodes unfilled;
        map = new (std::nothrow) CLogicMap(w, h, CLogicMap::Unannounced);
    }
    if (!map || !g_LogicMapData.nodes)
    {
        FillUnfilledMapNodes();
        stream.MarkDamaged();
        return false;
    }
    // The map's listeners hear of it only once it holds its terrain.
    if (!ReadLayers(stream))
        return false;
    CLogicMap::Announce();
    return true;
}

bool CLandscapeMapStream::ReadMapOnly(CChunkStream& stream)
{
    if (!stream.ExpectFileHeader(kMapHeader, 0))
        return false;
    return ReadLayers(stream);
}

bool CLandscapeMapStream::ReadLayers(CChunkStream& stream)
{
    if (!g_LogicMapData.nodes)
    {
        stream.MarkDamaged();
        return false;
    }
    // The layers of a run are spread before any other chunk is read, and before a failure
    // returns: the records are as the layers one at a time leave them. Nodes left unfilled are
    // filled however the read ends.
    struct SFillAtEnd
    {
        ~SFillAtEnd() { FillUnfilledMapNodes(); }
    } fillAtEnd;
    CLayerRun run;
    while (stream.ReadNextChunk())
    {
        int64_t end = stream.GetPayloadEnd();
        const uint32_t tag = stream.GetTag();
        // A chunk that does not continue the open run ends it, and may start the next one.
        if (!run.Takes(tag) && !run.End(tag))
        {
            stream.MarkDamaged();
            return false;
        }
        // Any other chunk's reader may look at the nodes: those left unfilled are filled first.
        // The size chunk, which a map's layers come behind, is only held to the map's size, and
        // the region table, which a waiting run of the map layers stays unspread over, holds no
        // node.
        if (!run.Takes(tag) && tag != kSizeTag && !run.MapWaits())
            FillUnfilledMapNodes();
        const bool read = run.Takes(tag)                        ? run.Read(stream)
                          : run.MapWaits() && tag == kRegionTag ? run.ReadWaitingRegions(stream)
                                                                : ReadLayerChunk(stream, tag);
        if (!read || stream.IsDamaged() || stream.GetPosition() > end)
        {
            run.Spread();
            stream.MarkDamaged();
            return false;
        }
        // Whatever a chunk's reader left of its payload is passed over.
        stream.SeekTo(int(end));
    }
    if (!run.Spread() || !stream.IsAtEndMarker() || stream.IsDamaged())
    {
        stream.MarkDamaged();
        return false;
    }
    return true;
}

} // namespace NJ7Logic
