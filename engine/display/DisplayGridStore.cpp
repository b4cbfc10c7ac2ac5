// The display grid's group 'emmm' in map data and save games. Every graphics index is written
// with the table of the graphics' names it refers to, and translated through the names of the
// current graphics data when read, so that a map still loads when the data files change.
#include "engine/display/DisplayGrid.h"

#include "base/files/File.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTransitions.h"
#include "logic/map/LogicMap.h"
#include "logic/static/TextTables.h"
#include "logic/stream/ChunkStream.h"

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
    std::vector<int> map;
    map.reserve(names.size());
    for (const std::string& name : names)
        map.push_back(table ? table->FindByName(name.c_str()) : -1);
    return map;
}

int Translate(const std::vector<int>& map, int stored)
{
    return stored >= 0 && size_t(stored) < map.size() ? map[size_t(stored)] : -1;
}

// The arrays of the group while it is read, taken over by the grid only when the whole group
// was read.
struct SLoadedGroup
{
    std::vector<uint8_t> brightness, vertexColour, overlay, nodeFlags, transitions[4];
    std::vector<uint16_t> patternA, patternB, landscapes;
    std::vector<int> patternMap, transitionMap, landscapeMap;
    bool unknownNames = false;
    bool lossy = false;
    bool brightnessRead = false; // 'embr' filled every cell
    // A logic landscape went with its unknown graphic: the group as read no longer matches the
    // logic map and must not be written back.
    bool logicCleared = false;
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
        for (size_t i = 0; i < grid.m_cells.size(); ++i)
        {
            SEngineMapCell& cell = grid.m_cells[i];
            cell.brightness = group.brightness[i];
            cell.vertexColour = group.vertexColour[i];
            cell.overlayMask = group.overlay[i];
            cell.patternA = group.patternA[i];
            cell.patternB = group.patternB[i];
            cell.transitionA0 = group.transitions[0][i];
            cell.transitionB0 = group.transitions[1][i];
            cell.transitionA1 = group.transitions[2][i];
            cell.transitionB1 = group.transitions[3][i];
        }
        for (size_t i = 0; i < grid.m_nodes.size(); ++i)
        {
            grid.m_nodes[i].flags = group.nodeFlags[i];
            uint16_t landscape = group.landscapes[i];
            grid.m_nodes[i].landscape = landscape == kNoLandscape ? int16_t(-1) : int16_t(landscape);
        }
    }

    // Stored pattern indices to current ones; an unknown one becomes the "border" pattern.
    static void TranslatePatterns(std::vector<uint16_t>& layer, SLoadedGroup& group)
    {
        const CPatternGraphics* patterns = CPatternGraphics::GetInstance();
        const int border = patterns && patterns->GetBorderPattern() >= 0 ? patterns->GetBorderPattern() : 0;
        const int count = patterns ? patterns->GetCount() : 0;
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

    static bool ReadChunk(CChunkStream& stream, uint32_t tag, SLoadedGroup& group)
    {
        std::vector<std::string> names;
        switch (tag)
        {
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
    // Between outermost chunks, as the group's own bare headers are written.
    Grundbau::CFile* file = stream.GetFile();
    if (!m_storedGroup.empty() && file && stream.GetOpenDepth() == 0)
    {
        file->Write(m_storedGroup.data(), int(m_storedGroup.size()));
        return;
    }
    SLoadedGroup group;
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
    CStore::Gather(*this, group);
    TGroupRead read = ReadGroup(stream, [&](uint32_t tag) { return CStore::ReadChunk(stream, tag, group); });
    if (m_brightnessPending && !(read == TGroupRead::Read && group.brightnessRead))
    {
        // The group did not bring the brightness that was left for it.
        l_ComputeAllBrightness();
        for (size_t i = 0; i < m_cells.size(); ++i)
            group.brightness[i] = m_cells[i].brightness;
    }
    m_brightnessPending = false;
    if (read != TGroupRead::Read)
        return read == TGroupRead::Absent;
    CStore::Spread(*this, group);
    m_storedGroup.clear();
    if (group.lossy && !group.logicCleared)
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
