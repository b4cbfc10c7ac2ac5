// The display grid's group 'emmm' in map data and save games. Every graphics index is written
// with the table of the graphics' names it refers to, and translated through the names of the
// current graphics data when read, so that a map still loads when the data files change.
#include "engine/display/DisplayGrid.h"
#include "engine/display/GridRecordSpread.h"

#include "base/files/File.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/map/LogicMap.h"
#include "logic/static/TextTables.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>
#include <emmintrin.h>
#include <string>

namespace NJ7Engine
{

using Grundbau::GB_Tag;
using NJ7Logic::CChunkStream;

namespace
{
constexpr uint32_t kEngineMapTag = GB_Tag("XEma");
constexpr uint32_t kEngineMapVersion = 1;
constexpr uint32_t kGroupTag = GB_Tag("emmm");
constexpr uint32_t kTransitionTags[4] = {GB_Tag("emt1"), GB_Tag("emt2"), GB_Tag("emt3"), GB_Tag("emt4")};
// Only in the group of an own copy (a world kept in memory, read back by this run alone): the
// cell and node records in their memory form, with the graphics indices of the current data.
constexpr uint32_t kRecordsTag = GB_Tag("emrc");
constexpr uint32_t kRecordsVersion = 1;
// Beside them in an own copy, the group as a load read it when the grid keeps it (see
// m_storedGroup): its size, then its bytes.
constexpr uint32_t kStoredGroupTag = GB_Tag("emsg");
constexpr uint16_t kNoLandscape = 0xFFFF;
// The update text that tells a player that the map names graphics the data no longer have.
constexpr int kUnknownNamesText = 10;

// The game shows this text in its message line; the editor has none.
void ShowGameMessage(const char*) {}

template <class TTable, class TRecord>
std::vector<std::string> NamesOf(const TTable* table, const TRecord* (TTable::*get)(int) const)
{
    std::vector<std::string> names;
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        const TRecord* record = (table->*get)(i);
        names.emplace_back(record ? record->name : "");
    }
    return names;
}

// Stored index -> current index (-1 unknown), by the names of the current graphics data.
template <class TTable>
std::vector<int> Translation(const TTable* table, const std::vector<std::string>& names)
{
    return table ? table->FindByNames(names) : std::vector<int>(names.size(), -1);
}

int Translate(const std::vector<int>& map, int stored)
{
    return stored >= 0 && size_t(stored) < map.size() ? map[size_t(stored)] : -1;
}

// Whether the stored table names the current graphics of the same indices, all count of them
// known: the usual case, where a layer changes only at values beyond the table.
bool IsIdentity(const std::vector<int>& map, int count)
{
    if (map.empty() || map.size() > size_t(count))
        return false;
    for (size_t i = 0; i < map.size(); ++i)
        if (map[i] != int(i))
            return false;
    return true;
}

// Whether every value of the layer, plus shift (wrapping), is at most limit: 16 bytes at a time.
template <class T>
bool AllWithin(const std::vector<T>& layer, T shift, T limit)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2);
    constexpr size_t kLanes = 16 / sizeof(T);
    const size_t whole = layer.size() / kLanes * kLanes;
    const __m128i shifts = sizeof(T) == 1 ? _mm_set1_epi8(char(shift)) : _mm_set1_epi16(short(shift));
    const __m128i limits = sizeof(T) == 1 ? _mm_set1_epi8(char(limit)) : _mm_set1_epi16(short(limit));
    __m128i over = _mm_setzero_si128();
    for (size_t i = 0; i < whole; i += kLanes)
    {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(layer.data() + i));
        // Saturating: a lane is left above zero only where its value lies beyond the limit.
        if constexpr (sizeof(T) == 1)
            over = _mm_or_si128(over, _mm_subs_epu8(_mm_add_epi8(values, shifts), limits));
        else
            over = _mm_or_si128(over, _mm_subs_epu16(_mm_add_epi16(values, shifts), limits));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) != 0xFFFF)
        return false;
    for (size_t i = whole; i < layer.size(); ++i)
        if (T(layer[i] + shift) > limit)
            return false;
    return true;
}

// The layers of the group, as bits of SLoadedGroup::read, and what an own copy holds beside them.
using enum NJ7Logic::CDisplayGridChunks::TLayerBit;
enum : uint32_t
{
    LB_Records = 1u << 11,    // the records of an own copy
    LB_StoredGroup = 1u << 12 // the stored group of an own copy
};

// The arrays of the group while it is read, taken over by the grid only when the whole group
// was read. A layer that the group lacks leaves the grid's records as they were.
struct SLoadedGroup
{
    std::vector<uint8_t> brightness, vertexColour, overlay, nodeFlags, transitions[4];
    std::vector<uint16_t> patternA, patternB, landscapes;
    std::vector<SEngineMapCell> cells;
    std::vector<SEngineMapNode> nodes;
    std::vector<uint8_t> storedGroup;
    std::vector<int> patternMap, transitionMap, landscapeMap;
    uint32_t read = 0; // the TLayerBit of every layer read
    bool unknownNames = false;
    bool lossy = false;
    bool brightnessRead = false; // 'embr' (or the records) filled every cell
    // A logic landscape went with its unknown graphic: the group as read no longer matches the
    // logic map and must not be written back.
    bool logicCleared = false;
};

// The layers of the group a load or a save had, for the next one: every load of a map or a save
// game reads the group, and layers of the same size are filled where they are instead of
// allocated, cleared and faulted in again. A deliberate cache, never freed at exit, like the
// logic grid's spare arrays.
class CSpareLayers
{
public:
    // The group takes the spare layers while it lives.
    explicit CSpareLayers(SLoadedGroup& group) : m_group(group) { Swap(); }
    ~CSpareLayers() { Swap(); }
    CSpareLayers(const CSpareLayers&) = delete;
    CSpareLayers& operator=(const CSpareLayers&) = delete;

private:
    void Swap()
    {
        static auto* spare = new SLoadedGroup;
        m_group.brightness.swap(spare->brightness);
        m_group.vertexColour.swap(spare->vertexColour);
        m_group.overlay.swap(spare->overlay);
        m_group.nodeFlags.swap(spare->nodeFlags);
        for (int i = 0; i < 4; ++i)
            m_group.transitions[i].swap(spare->transitions[i]);
        m_group.patternA.swap(spare->patternA);
        m_group.patternB.swap(spare->patternB);
        m_group.landscapes.swap(spare->landscapes);
    }
    SLoadedGroup& m_group;
};
} // namespace

class CEngineMap::CStore
{
public:
    static void Gather(const CEngineMap& grid, SLoadedGroup& group)
    {
        const size_t cells = grid.m_cells.size(), nodes = grid.m_nodes.size();
        group.brightness.resize(cells);
        group.vertexColour.resize(cells);
        group.overlay.resize(cells);
        group.patternA.resize(cells);
        group.patternB.resize(cells);
        for (std::vector<uint8_t>& layer : group.transitions)
            layer.resize(cells);
        for (size_t i = 0; i < cells; ++i)
        {
            const SEngineMapCell& cell = grid.m_cells[i];
            group.brightness[i] = cell.brightness;
            group.vertexColour[i] = cell.vertexColour;
            group.overlay[i] = cell.overlayMask;
            group.patternA[i] = cell.patternA;
            group.patternB[i] = cell.patternB;
            group.transitions[0][i] = cell.transitionA0;
            group.transitions[1][i] = cell.transitionB0;
            group.transitions[2][i] = cell.transitionA1;
            group.transitions[3][i] = cell.transitionB1;
        }
        group.nodeFlags.resize(nodes);
        group.landscapes.resize(nodes);
        for (size_t i = 0; i < nodes; ++i)
        {
            group.nodeFlags[i] = grid.m_nodes[i].flags;
            int16_t landscape = grid.m_nodes[i].landscape;
            group.landscapes[i] = landscape < 0 ? kNoLandscape : uint16_t(landscape);
        }
    }

    static void Spread(CEngineMap& grid, const SLoadedGroup& group)
    {
        constexpr uint32_t kAllCellLayers =
            LB_Brightness | LB_VertexColour | LB_Overlay | LB_PatternA | LB_PatternB | LB_Transitions * 0xF;
        // Every cell layer read (as a whole group brings them): one pass over the cells.
        const bool all = (group.read & kAllCellLayers) == kAllCellLayers;
        if (all)
            SpreadCellLayers({group.patternA.data(),
                              group.patternB.data(),
                              group.brightness.data(),
                              group.vertexColour.data(),
                              group.overlay.data(),
                              {group.transitions[0].data(), group.transitions[1].data(), group.transitions[2].data(),
                               group.transitions[3].data()}},
                             grid.m_cells.data(), grid.m_cells.size());
        auto spreadCells = [&](uint32_t bit, auto&& put)
        {
            if (!all && (group.read & bit))
                for (size_t i = 0; i < grid.m_cells.size(); ++i)
                    put(grid.m_cells[i], i);
        };
        spreadCells(LB_Brightness, [&](SEngineMapCell& cell, size_t i) { cell.brightness = group.brightness[i]; });
        spreadCells(LB_VertexColour,
                    [&](SEngineMapCell& cell, size_t i) { cell.vertexColour = group.vertexColour[i]; });
        spreadCells(LB_Overlay, [&](SEngineMapCell& cell, size_t i) { cell.overlayMask = group.overlay[i]; });
        spreadCells(LB_PatternA, [&](SEngineMapCell& cell, size_t i) { cell.patternA = group.patternA[i]; });
        spreadCells(LB_PatternB, [&](SEngineMapCell& cell, size_t i) { cell.patternB = group.patternB[i]; });
        spreadCells(LB_Transitions << 0,
                    [&](SEngineMapCell& cell, size_t i) { cell.transitionA0 = group.transitions[0][i]; });
        spreadCells(LB_Transitions << 1,
                    [&](SEngineMapCell& cell, size_t i) { cell.transitionB0 = group.transitions[1][i]; });
        spreadCells(LB_Transitions << 2,
                    [&](SEngineMapCell& cell, size_t i) { cell.transitionA1 = group.transitions[2][i]; });
        spreadCells(LB_Transitions << 3,
                    [&](SEngineMapCell& cell, size_t i) { cell.transitionB1 = group.transitions[3][i]; });
        // Both node layers (as a whole group brings them): one pass over the nodes.
        if ((group.read & (LB_NodeFlags | LB_Landscapes)) == (LB_NodeFlags | LB_Landscapes))
        {
            SpreadNodeLayers(group.nodeFlags.data(), group.landscapes.data(), grid.m_nodes.data(), grid.m_nodes.size());
            return;
        }
        if (group.read & LB_NodeFlags)
            for (size_t i = 0; i < grid.m_nodes.size(); ++i)
                grid.m_nodes[i].flags = group.nodeFlags[i];
        if (group.read & LB_Landscapes)
            for (size_t i = 0; i < grid.m_nodes.size(); ++i)
            {
                uint16_t landscape = group.landscapes[i];
                grid.m_nodes[i].landscape = landscape == kNoLandscape ? int16_t(-1) : int16_t(landscape);
            }
    }

    // The layers sized for the grid, their values left to the chunks that fill them.
    static void Size(const CEngineMap& grid, SLoadedGroup& group)
    {
        const size_t cells = grid.m_cells.size(), nodes = grid.m_nodes.size();
        for (std::vector<uint8_t>* layer :
             {&group.brightness, &group.vertexColour, &group.overlay, &group.transitions[0], &group.transitions[1],
              &group.transitions[2], &group.transitions[3]})
            layer->resize(cells);
        group.patternA.resize(cells);
        group.patternB.resize(cells);
        group.nodeFlags.resize(nodes);
        group.landscapes.resize(nodes);
    }

    // The records of an own copy, taken whole or not at all.
    static bool ReadRecords(CChunkStream& stream, const CEngineMap& grid, SLoadedGroup& group)
    {
        group.cells.resize(grid.m_cells.size());
        group.nodes.resize(grid.m_nodes.size());
        if (stream.GetVersion() != kRecordsVersion ||
            !stream.ReadAside(group.cells.data(), int(group.cells.size() * sizeof(SEngineMapCell))) ||
            !stream.ReadAside(group.nodes.data(), int(group.nodes.size() * sizeof(SEngineMapNode))))
            return false;
        group.read |= LB_Records;
        group.brightnessRead = true;
        return true;
    }

    static bool ReadStoredGroup(CChunkStream& stream, SLoadedGroup& group)
    {
        const int32_t size = stream.ReadInt();
        if (stream.IsDamaged() || size <= 0)
            return false;
        group.storedGroup.resize(size_t(size));
        if (!stream.ReadAside(group.storedGroup.data(), size))
            return false;
        group.read |= LB_StoredGroup;
        return true;
    }

    // The group of an own copy: the records (or only their length, when the copy takes them over
    // as the grid goes), and the stored group the grid keeps.
    static void WriteOwnCopy(CChunkStream& stream, const CEngineMap& grid)
    {
        stream.WriteFileHeader(kGroupTag, 0, 0);
        stream.BeginChunk(kRecordsTag, kRecordsVersion);
        stream.WriteAsideOrHanded(grid.m_cells.data(), int(grid.m_cells.size() * sizeof(SEngineMapCell)),
                                  NJ7Logic::THandedRecords::GridCells);
        stream.WriteAsideOrHanded(grid.m_nodes.data(), int(grid.m_nodes.size() * sizeof(SEngineMapNode)),
                                  NJ7Logic::THandedRecords::GridNodes);
        stream.EndChunk();
        if (!grid.m_storedGroup.empty())
        {
            stream.BeginChunk(kStoredGroupTag, kRecordsVersion);
            stream.WriteInt(int32_t(grid.m_storedGroup.size()));
            stream.WriteAside(grid.m_storedGroup.data(), int(grid.m_storedGroup.size()));
            stream.EndChunk();
        }
        stream.WriteEndMarker();
    }

    // Stored pattern indices to current ones; an unknown one becomes the "border" pattern.
    static void TranslatePatterns(std::vector<uint16_t>& layer, SLoadedGroup& group)
    {
        const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
        const int border = patterns && patterns->GetBorderPattern() >= 0 ? patterns->GetBorderPattern() : 0;
        const int count = patterns ? patterns->GetCount() : 0;
        // Under a table of the current patterns only values beyond it change.
        if (IsIdentity(group.patternMap, count) && group.patternMap.size() <= 0x10000 &&
            AllWithin(layer, uint16_t(0), uint16_t(group.patternMap.size() - 1)))
            return;
        for (uint16_t& value : layer)
        {
            int current = Translate(group.patternMap, value);
            if (current < 0 || current >= count)
            {
                group.unknownNames = group.lossy = true;
                current = border;
            }
            value = uint16_t(current);
        }
    }

    // Stored transition bytes to current ones; an unknown transition becomes none.
    static void TranslateTransitions(std::vector<uint8_t>& layer, SLoadedGroup& group)
    {
        const CPatternTransitions* transitions = CPatternTransitions::GetInstance();
        const int count = transitions ? transitions->GetCount() : 0;
        // Under a table of the current transitions only bytes beyond it (or beyond the last
        // transition whose six bytes lie below kNoTransition) change; kNoTransition wraps to 0.
        if (IsIdentity(group.transitionMap, count))
        {
            const size_t limit = std::min<size_t>(group.transitionMap.size() * 6, kNoTransition / 6 * 6);
            if (AllWithin(layer, uint8_t(1), uint8_t(limit)))
                return;
        }
        for (uint8_t& value : layer)
        {
            if (value == kNoTransition)
                continue;
            int current = Translate(group.transitionMap, value / 6);
            if (current < 0 || current >= count || current * 6 + 5 >= kNoTransition)
            {
                group.lossy = true;
                value = kNoTransition;
            }
            else
                value = uint8_t(current * 6 + value % 6);
        }
    }

    // Stored landscape indices to current ones; an unknown landscape becomes none and takes its
    // logic landscape with it, so that no logic landscape is left without its graphic.
    static void TranslateLandscapes(std::vector<uint16_t>& layer, SLoadedGroup& group)
    {
        const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
        const int count = landscapes ? landscapes->GetCount() : 0;
        // Under a table of the current landscapes only values beyond it change; kNoLandscape
        // wraps to 0.
        if (IsIdentity(group.landscapeMap, count) && group.landscapeMap.size() <= size_t(INT16_MAX) + 1 &&
            AllWithin(layer, uint16_t(1), uint16_t(group.landscapeMap.size())))
            return;
        for (size_t i = 0; i < layer.size(); ++i)
        {
            uint16_t& value = layer[i];
            if (value == kNoLandscape)
                continue;
            int current = Translate(group.landscapeMap, value);
            if (current >= 0 && current < count && current <= INT16_MAX)
            {
                value = uint16_t(current);
                continue;
            }
            group.unknownNames = group.lossy = true;
            value = kNoLandscape;
            NJ7Logic::SLogicMapNode* node = NJ7Logic::CLogicMap::GetNodeByIndex(int(i));
            if (node && node->kind == NJ7Logic::NK_Landscape)
            {
                node->kind = NJ7Logic::NK_None;
                group.logicCleared = true;
            }
        }
    }

    static bool ReadChunk(CChunkStream& stream, uint32_t tag, const CEngineMap& grid, SLoadedGroup& group)
    {
        const bool read = ReadLayerChunk(stream, tag, grid, group);
        if (read)
            group.read |= LayerBit(tag);
        return read;
    }

    static bool ReadLayerChunk(CChunkStream& stream, uint32_t tag, const CEngineMap& grid, SLoadedGroup& group)
    {
        std::vector<std::string> names;
        switch (tag)
        {
        case kRecordsTag:
        case kStoredGroupTag:
            // A file is no own copy: there the chunks are ones the group does not know.
            if (!stream.IsOwnCopy())
                return stream.SkipChunk() >= 0;
            return tag == kRecordsTag ? ReadRecords(stream, grid, group) : ReadStoredGroup(stream, group);
        case GB_Tag("embr"):
            return group.brightnessRead = ReadByteLayer(stream, group.brightness);
        case GB_Tag("emvc"):
            return ReadByteLayer(stream, group.vertexColour);
        case GB_Tag("emm1"):
            return ReadByteLayer(stream, group.overlay);
        case GB_Tag("emmi"):
            return ReadByteLayer(stream, group.nodeFlags);
        case GB_Tag("eapd"):
            if (!ReadNames(stream, names))
                return false;
            group.patternMap = Translation(CPatternGraphics::GetInstance(), names);
            return true;
        case GB_Tag("eatd"):
            if (!ReadNames(stream, names))
                return false;
            group.transitionMap = Translation(CPatternTransitions::GetInstance(), names);
            return true;
        case GB_Tag("eald"):
            if (!ReadNames(stream, names))
                return false;
            group.landscapeMap = Translation(CLandscapeGraphics::GetInstance(), names);
            return true;
        case GB_Tag("empa"):
        case GB_Tag("empb"):
        {
            std::vector<uint16_t>& layer = tag == GB_Tag("empa") ? group.patternA : group.patternB;
            if (!ReadWordLayer(stream, layer))
                return false;
            TranslatePatterns(layer, group);
            return true;
        }
        case GB_Tag("emt1"):
        case GB_Tag("emt2"):
        case GB_Tag("emt3"):
        case GB_Tag("emt4"):
        {
            std::vector<uint8_t>& layer = group.transitions[tag == GB_Tag("emt1")   ? 0
                                                            : tag == GB_Tag("emt2") ? 1
                                                            : tag == GB_Tag("emt3") ? 2
                                                                                    : 3];
            if (!ReadByteLayer(stream, layer))
                return false;
            TranslateTransitions(layer, group);
            return true;
        }
        case GB_Tag("emla"):
            if (!ReadWordLayer(stream, group.landscapes))
                return false;
            TranslateLandscapes(group.landscapes, group);
            return true;
        default:
            return stream.SkipChunk() >= 0;
        }
    }
};

void CEngineMap::SaveChunks(CChunkStream& stream)
{
    // A copy that only this run reads back (a kept world) takes the records as they are in
    // memory, beside the file.
    if (stream.IsOwnCopy())
    {
        CStore::WriteOwnCopy(stream, *this);
        return;
    }
    // Between outermost chunks, as the group's own bare headers are written.
    Grundbau::CFile* file = stream.GetFile();
    if (!m_storedGroup.empty() && file && stream.GetOpenDepth() == 0)
    {
        file->Write(m_storedGroup.data(), int(m_storedGroup.size()));
        return;
    }
    SLoadedGroup group;
    const CSpareLayers spare(group);
    CStore::Gather(*this, group);
    stream.WriteFileHeader(kGroupTag, 0, 0);
    WriteByteLayer(stream, GB_Tag("embr"), group.brightness);
    WriteByteLayer(stream, GB_Tag("emvc"), group.vertexColour);
    WriteByteLayer(stream, GB_Tag("emm1"), group.overlay);
    WriteByteLayer(stream, GB_Tag("emmi"), group.nodeFlags);
    WriteNames(stream, GB_Tag("eapd"), NamesOf(CPatternGraphics::GetInstance(), &CPatternGraphics::GetPattern));
    WriteWordLayer(stream, GB_Tag("empa"), group.patternA);
    WriteWordLayer(stream, GB_Tag("empb"), group.patternB);
    WriteNames(stream, GB_Tag("eatd"),
               NamesOf(CPatternTransitions::GetInstance(), &CPatternTransitions::GetTransition));
    for (int i = 0; i < 4; ++i)
        WriteByteLayer(stream, kTransitionTags[i], group.transitions[i]);
    WriteNames(stream, GB_Tag("eald"), NamesOf(CLandscapeGraphics::GetInstance(), &CLandscapeGraphics::GetLandscape));
    WriteWordLayer(stream, GB_Tag("emla"), group.landscapes);
    stream.WriteEndMarker();
}

bool CEngineMap::LoadChunks(CChunkStream& stream)
{
    const int start = stream.GetPosition();
    m_unknownNames = false;
    // Chunks the group lacks leave their records as they were.
    SLoadedGroup group;
    const CSpareLayers spare(group);
    CStore::Size(*this, group);
    TGroupRead read = ReadGroup(stream, [&](uint32_t tag) { return CStore::ReadChunk(stream, tag, *this, group); });
    if (m_brightnessPending && !(read == TGroupRead::Read && group.brightnessRead))
        // The group did not bring the brightness that was left for it.
        l_SettleBrightness();
    m_brightnessPending = m_brightnessOfFreshMap = false;
    if (read != TGroupRead::Read)
        return read == TGroupRead::Absent;
    if (group.read & LB_Records)
    {
        m_cells.swap(group.cells);
        m_nodes.swap(group.nodes);
    }
    CStore::Spread(*this, group);
    m_storedGroup.clear();
    if (group.read & LB_StoredGroup)
        m_storedGroup.swap(group.storedGroup);
    else if (group.lossy && !group.logicCleared)
    {
        const int end = stream.GetPosition();
        m_storedGroup.resize(size_t(end - start));
        stream.SeekTo(start);
        stream.ReadBytes(m_storedGroup.data(), end - start);
    }
    m_unknownNames = group.unknownNames;
    if (m_unknownNames)
    {
        if (const char* text = NJ7Logic::GetUpdateText(kUnknownNamesText))
            ShowGameMessage(text);
        m_unknownNames = false;
    }
    return true;
}

void CEngineMap::SaveEngineMapChunk(CChunkStream& stream)
{
    stream.WriteFileHeader(kEngineMapTag, kEngineMapVersion, 0);
    SaveChunks(stream);
}

} // namespace NJ7Engine
