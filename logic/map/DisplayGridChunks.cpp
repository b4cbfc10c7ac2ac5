#include "logic/map/DisplayGridChunks.h"

#include "base/core/Bytes.h"
#include "logic/core/StreamEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredPayload.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace NJ7Logic
{
namespace
{
using Grundbau::GB_Tag;

constexpr uint32_t kGroupTag = GB_Tag("emmm");
constexpr uint32_t kChunkVersion = 1;
constexpr int kEventUser = 0;
constexpr int kEventPriority = 0;
constexpr uint8_t kNoTransition = 255;
constexpr uint16_t kNoLandscape = 0xFFFF;
// More names than any graphics table holds are damage.
constexpr int32_t kMaxNames = 65535;

constexpr uint32_t kTransitionTags[4] = {GB_Tag("emt1"), GB_Tag("emt2"), GB_Tag("emt3"), GB_Tag("emt4")};

// The arrays of the grid that went, for the next grid: every load makes a grid anew, and arrays
// of the same size are filled where they are instead of allocated and faulted in again. A
// deliberate cache, never freed at exit, so that a grid destroyed after the statics still finds it.
CDisplayGridChunks::SArrays& SpareArrays()
{
    static auto* spare = new CDisplayGridChunks::SArrays;
    return *spare;
}

} // namespace

CDisplayGridChunks::CDisplayGridChunks()
{
    m_cells = g_LogicMapData.cells ? g_LogicMapData.cellCount : 0;
    m_nodes = g_LogicMapData.nodes ? g_LogicMapData.nodeCount : 0;
    std::swap(m_arrays, SpareArrays());
    if (IsDerivedDataDeferred())
    {
        // Every layer of the group that follows replaces its array whole: filling them now
        // would be undone.
        const size_t cells = size_t(m_cells), nodes = size_t(m_nodes);
        for (std::vector<uint8_t>* layer :
             {&m_arrays.brightness, &m_arrays.vertexColour, &m_arrays.overlay, &m_arrays.transitions[0],
              &m_arrays.transitions[1], &m_arrays.transitions[2], &m_arrays.transitions[3]})
            layer->resize(cells);
        m_arrays.patternA.resize(cells);
        m_arrays.patternB.resize(cells);
        m_arrays.nodeFlags.resize(nodes);
        m_arrays.landscapes.resize(nodes);
        m_arrays.patternNames.clear();
        m_arrays.transitionNames.clear();
        m_arrays.landscapeNames.clear();
        m_unmade = true;
    }
    else
        l_ResetFresh();
    SubscribeLogicEvent(LE_MapDataWritten, &l_OnStreamEvent, kEventUser, kEventPriority);
    SubscribeLogicEvent(LE_MapDataRead, &l_OnStreamEvent, kEventUser, kEventPriority);
}

CDisplayGridChunks::CDisplayGridChunks(SNoArrays)
{
    SubscribeLogicEvent(LE_MapDataWritten, &l_OnStreamEvent, kEventUser, kEventPriority);
    SubscribeLogicEvent(LE_MapDataRead, &l_OnStreamEvent, kEventUser, kEventPriority);
}

CDisplayGridChunks::~CDisplayGridChunks()
{
    UnsubscribeLogicEvent(LE_MapDataWritten, &l_OnStreamEvent, kEventUser);
    UnsubscribeLogicEvent(LE_MapDataRead, &l_OnStreamEvent, kEventUser);
    std::swap(m_arrays, SpareArrays());
}

namespace
{
// count values whose two bytes are the same byte, filled as bytes (a fill of 16-bit values goes
// value by value).
void FillWords(std::vector<uint16_t>& layer, size_t count, uint8_t byte)
{
    layer.resize(count);
    if (count)
        std::memset(layer.data(), byte, count * sizeof(uint16_t));
}
static_assert(kNoLandscape == 0xFFFF);
} // namespace

uint32_t CDisplayGridChunks::LayerBit(uint32_t tag)
{
    switch (tag)
    {
    case GB_Tag("embr"):
        return LB_Brightness;
    case GB_Tag("emvc"):
        return LB_VertexColour;
    case GB_Tag("emm1"):
        return LB_Overlay;
    case GB_Tag("emmi"):
        return LB_NodeFlags;
    case GB_Tag("empa"):
        return LB_PatternA;
    case GB_Tag("empb"):
        return LB_PatternB;
    case GB_Tag("emt1"):
        return LB_Transitions << 0;
    case GB_Tag("emt2"):
        return LB_Transitions << 1;
    case GB_Tag("emt3"):
        return LB_Transitions << 2;
    case GB_Tag("emt4"):
        return LB_Transitions << 3;
    case GB_Tag("emla"):
        return LB_Landscapes;
    default:
        return 0;
    }
}

// The arrays keep their memory: every load fills them again.
void CDisplayGridChunks::l_ResetFresh()
{
    l_ResetLayers(0);
    m_arrays.patternNames.clear();
    m_arrays.transitionNames.clear();
    m_arrays.landscapeNames.clear();
    m_fresh = true;
}

void CDisplayGridChunks::l_ResetLayers(uint32_t keep)
{
    size_t cells = size_t(m_cells), nodes = size_t(m_nodes);
    auto reset = [keep](uint32_t bit) { return (keep & bit) == 0; };
    if (reset(LB_Brightness))
        m_arrays.brightness.assign(cells, 0);
    if (reset(LB_VertexColour))
        m_arrays.vertexColour.assign(cells, 0);
    if (reset(LB_Overlay))
        m_arrays.overlay.assign(cells, 0);
    for (int i = 0; i < 4; ++i)
        if (reset(LB_Transitions << i))
            m_arrays.transitions[i].assign(cells, kNoTransition);
    if (reset(LB_PatternA))
        FillWords(m_arrays.patternA, cells, 0);
    if (reset(LB_PatternB))
        FillWords(m_arrays.patternB, cells, 0);
    if (reset(LB_NodeFlags))
        m_arrays.nodeFlags.assign(nodes, 0);
    if (reset(LB_Landscapes))
        FillWords(m_arrays.landscapes, nodes, 0xFF);
    m_unmade = false;
}

void CDisplayGridChunks::l_MakeFresh()
{
    if (!m_fresh)
        l_ResetFresh();
}

void CDisplayGridChunks::SettleDerivedData()
{
    if (m_unmade)
        l_ResetFresh();
}

const CDisplayGridChunks::SArrays& CDisplayGridChunks::GetArrays() const
{
    // A grid is never made const: the arrays it left unmade are made on the first look.
    if (m_unmade)
        const_cast<CDisplayGridChunks*>(this)->l_ResetFresh();
    return m_arrays;
}

bool CDisplayGridChunks::l_OnStreamEvent(int event, int, int, int, int)
{
    CDisplayGridChunks* grid = GetInstance();
    CChunkStream* stream = GetEventStream();
    if (grid && stream)
    {
        if (event == LE_MapDataWritten)
            grid->SaveChunks(*stream);
        else
            grid->LoadChunks(*stream);
    }
    return true;
}

void CDisplayGridChunks::SaveChunks(CChunkStream& stream)
{
    if (m_unmade)
        l_ResetFresh();
    // The node landscapes are the display grid's when one is registered; written from where the
    // grid holds them when the world goes after this copy (CWorldGoesAfterCopy).
    const uint16_t* shownWords = nullptr;
    if (IDisplayGridLandscapes* grid = GetDisplayGridLandscapes(); grid && m_nodes)
    {
        int width = g_LogicMapData.nodeWidth;
        const int height = g_LogicMapData.nodeHeight;
        // A grid that holds the stored form is that layer as it stands.
        const uint16_t* words = size_t(width) * size_t(height) == m_arrays.landscapes.size()
                                    ? grid->GetNodeLandscapeWords(width, height)
                                    : nullptr;
        if (words && stream.IsOwnCopy() && s_worldGoesAfterCopy > 0)
            shownWords = words;
        else if (words)
            std::memcpy(m_arrays.landscapes.data(), words, m_arrays.landscapes.size() * sizeof(uint16_t));
        std::vector<int> row(words ? 0 : static_cast<size_t>(width));
        for (int y = 0; !words && y < height; ++y)
        {
            grid->GetNodeLandscapeRow(0, y, width, row.data());
            for (int x = 0; x < width; ++x)
            {
                int gfx = row[static_cast<size_t>(x)];
                m_arrays.landscapes[static_cast<size_t>(y * width + x)] = gfx < 0 ? kNoLandscape : uint16_t(gfx);
            }
        }
        m_fresh = false;
    }
    stream.WriteFileHeader(kGroupTag, 0, 0);
    WriteByteLayer(stream, GB_Tag("embr"), m_arrays.brightness);
    WriteByteLayer(stream, GB_Tag("emvc"), m_arrays.vertexColour);
    WriteByteLayer(stream, GB_Tag("emm1"), m_arrays.overlay);
    WriteByteLayer(stream, GB_Tag("emmi"), m_arrays.nodeFlags);
    WriteNames(stream, GB_Tag("eapd"), m_arrays.patternNames);
    WriteWordLayer(stream, GB_Tag("empa"), m_arrays.patternA);
    WriteWordLayer(stream, GB_Tag("empb"), m_arrays.patternB);
    WriteNames(stream, GB_Tag("eatd"), m_arrays.transitionNames);
    for (int i = 0; i < 4; ++i)
        WriteByteLayer(stream, kTransitionTags[i], m_arrays.transitions[i]);
    WriteNames(stream, GB_Tag("eald"), m_arrays.landscapeNames);
    if (shownWords)
        WriteWords(stream, GB_Tag("emla"), shownWords, m_arrays.landscapes.size());
    else
        WriteWordLayer(stream, GB_Tag("emla"), m_arrays.landscapes);
    stream.WriteEndMarker();
}

// An own copy of this run keeps the layers beside its file in their memory form: one copy each
// way, no packing and no conversion; a layer all of one byte (never drawn on) as that byte alone.
void CDisplayGridChunks::WriteByteLayer(CChunkStream& stream, uint32_t tag, const std::vector<uint8_t>& layer)
{
    stream.BeginChunk(tag, kChunkVersion);
    if (stream.IsOwnCopy())
        stream.WriteAsideOrValue(layer.data(), int(layer.size()));
    else
        stream.WriteBlock(layer.data(), int(layer.size()), TChunkPack::Rle8);
    stream.EndChunk();
}

void CDisplayGridChunks::WriteWordLayer(CChunkStream& stream, uint32_t tag, const std::vector<uint16_t>& layer)
{
    WriteWords(stream, tag, layer.data(), layer.size());
}

void CDisplayGridChunks::WriteWords(CChunkStream& stream, uint32_t tag, const uint16_t* words, size_t count)
{
    if (stream.IsOwnCopy())
    {
        stream.BeginChunk(tag, kChunkVersion);
        stream.WriteAsideOrValue(words, int(count * sizeof(uint16_t)));
        stream.EndChunk();
        return;
    }
    stream.BeginChunk(tag, kChunkVersion);
    if constexpr (std::endian::native == std::endian::little)
        // The values in memory are their stored bytes already.
        stream.WriteBlock(words, int(count * 2), TChunkPack::Rle16);
    else
    {
        std::vector<uint8_t> bytes(count * 2);
        for (size_t i = 0; i < count; ++i)
            Grundbau::GB_PutU16(&bytes[2 * i], words[i]);
        stream.WriteBlock(bytes.data(), int(bytes.size()), TChunkPack::Rle16);
    }
    stream.EndChunk();
}

void CDisplayGridChunks::WriteNames(CChunkStream& stream, uint32_t tag, const std::vector<std::string>& names)
{
    stream.BeginChunk(tag, kChunkVersion);
    stream.WriteInt(int32_t(names.size()));
    for (const std::string& name : names)
        stream.WriteString(name.c_str());
    stream.EndChunk();
}

namespace
{
// A layer is read into a spare of its size and swapped in whole, and the layer's old memory
// becomes the spare: the layer stays as it was unless the whole block is there, and no load
// allocates and clears fresh memory for it. The group holds layers of two sizes (over cells and over nodes): a spare
// for each, so that no spare changes its size from one layer to the next (a spare that grew would be allocated and
// cleared again for every layer of the other size).
template <class T>
std::vector<T>& SpareOfSize(size_t size)
{
    static std::vector<T> spares[2];
    static int lastUsed = 0;
    int pick = spares[0].size() == size ? 0 : spares[1].size() == size ? 1 : 1 - lastUsed;
    lastUsed = pick;
    spares[pick].resize(size);
    return spares[pick];
}
} // namespace

bool CDisplayGridChunks::ReadByteLayer(CChunkStream& stream, std::vector<uint8_t>& layer)
{
    std::vector<uint8_t>& spare = SpareOfSize<uint8_t>(layer.size());
    if (stream.IsOwnCopy() ? !stream.ReadAside(spare.data(), int(spare.size()))
                           : !ReadBlockOfSize(stream, spare.data(), uint32_t(spare.size())))
        return false;
    layer.swap(spare);
    return true;
}

bool CDisplayGridChunks::ReadWordLayer(CChunkStream& stream, std::vector<uint16_t>& layer)
{
    // Taken whole or not at all.
    if (stream.IsOwnCopy())
        return stream.ReadAside(layer.data(), int(layer.size() * sizeof(uint16_t)));
    std::vector<uint16_t>& spare = SpareOfSize<uint16_t>(layer.size());
    if (!ReadBlockOfSize(stream, spare.data(), uint32_t(spare.size() * 2)))
        return false;
    // The stored bytes are the values in memory already, except on a big-endian machine.
    if constexpr (std::endian::native != std::endian::little)
        for (uint16_t& value : spare)
            value = Grundbau::GB_GetU16(&value);
    layer.swap(spare);
    return true;
}

bool CDisplayGridChunks::ReadNames(CChunkStream& stream, std::vector<std::string>& names)
{
    names.clear();
    int64_t end = stream.GetPayloadEnd();
    int32_t count = stream.ReadInt();
    // Every name takes at least two bytes.
    if (count < 0 || count > kMaxNames || stream.GetPosition() + 2 * int64_t(count) > end)
        return false;
    names.reserve(size_t(count));
    for (int32_t i = 0; i < count && !stream.IsDamaged() && stream.GetPosition() < end; ++i)
        names.emplace_back(stream.ReadString());
    return !stream.IsDamaged() && int32_t(names.size()) == count;
}
CDisplayGridChunks::TGroupRead CDisplayGridChunks::ReadGroup(CChunkStream& stream,
                                                             const std::function<bool(uint32_t tag)>& readChunk)
{
    // Without the group header nothing of the stream is taken: what follows is read by others.
    int start = stream.GetPosition();
    if (!stream.ExpectFileHeader(kGroupTag, 0))
    {
        if (stream.IsDamaged())
            return TGroupRead::Damaged;
        stream.SeekTo(start);
        return TGroupRead::Absent;
    }
    bool ok = true;
    while (ok && stream.ReadNextChunk())
    {
        int64_t end = stream.GetPayloadEnd();
        ok = readChunk(stream.GetTag()) && !stream.IsDamaged() && stream.GetPosition() <= end;
        if (ok)
            stream.SeekTo(int(end));
    }
    if (!ok || !stream.IsAtEndMarker() || stream.IsDamaged())
    {
        stream.MarkDamaged();
        return TGroupRead::Damaged;
    }
    return TGroupRead::Read;
}

bool CDisplayGridChunks::l_ReadChunk(CChunkStream& stream, uint32_t tag)
{
    switch (tag)
    {
    case GB_Tag("embr"):
        return ReadByteLayer(stream, m_arrays.brightness);
    case GB_Tag("emvc"):
        return ReadByteLayer(stream, m_arrays.vertexColour);
    case GB_Tag("emm1"):
        return ReadByteLayer(stream, m_arrays.overlay);
    case GB_Tag("emmi"):
        return ReadByteLayer(stream, m_arrays.nodeFlags);
    case GB_Tag("eapd"):
        return ReadNames(stream, m_arrays.patternNames);
    case GB_Tag("empa"):
        return ReadWordLayer(stream, m_arrays.patternA);
    case GB_Tag("empb"):
        return ReadWordLayer(stream, m_arrays.patternB);
    case GB_Tag("eatd"):
        return ReadNames(stream, m_arrays.transitionNames);
    case GB_Tag("emt1"):
        return ReadByteLayer(stream, m_arrays.transitions[0]);
    case GB_Tag("emt2"):
        return ReadByteLayer(stream, m_arrays.transitions[1]);
    case GB_Tag("emt3"):
        return ReadByteLayer(stream, m_arrays.transitions[2]);
    case GB_Tag("emt4"):
        return ReadByteLayer(stream, m_arrays.transitions[3]);
    case GB_Tag("eald"):
        return ReadNames(stream, m_arrays.landscapeNames);
    case GB_Tag("emla"):
        return ReadWordLayer(stream, m_arrays.landscapes);
    default:
        stream.SkipChunk();
        return true;
    }
}

bool CDisplayGridChunks::LoadChunks(CChunkStream& stream)
{
    // A stream without the group leaves the arrays as they were: they are made fresh for the
    // group only when its first chunk comes (an empty group leaves them fresh). Arrays left
    // unmade are made after the group, only those of the layers it did not hold.
    bool started = false;
    const bool unmade = m_unmade;
    uint32_t read = 0;
    TGroupRead group = ReadGroup(stream,
                                 [&](uint32_t tag)
                                 {
                                     if (!started)
                                     {
                                         started = true;
                                         if (unmade)
                                         {
                                             m_arrays.patternNames.clear();
                                             m_arrays.transitionNames.clear();
                                             m_arrays.landscapeNames.clear();
                                         }
                                         else
                                             l_MakeFresh();
                                         m_fresh = false;
                                     }
                                     if (!l_ReadChunk(stream, tag))
                                         return false;
                                     read |= LayerBit(tag);
                                     return true;
                                 });
    if (group == TGroupRead::Absent)
        return true;
    if (group == TGroupRead::Damaged)
    {
        l_ResetFresh();
        return false;
    }
    if (!started)
        l_MakeFresh();
    else if (unmade)
        l_ResetLayers(read);
    // A landscape that the graphics data do not hold is none, and takes its logic landscape
    // with it, so that no logic landscape is left without its graphic. The grid is told of each
    // node whose graphic it does not show yet: a grid that is given the graphic it shows changes
    // nothing, and most nodes of a map show none. Both row by row, in one pass.
    ILandscapeGfxData* gfx = GetLandscapeGfxData();
    IDisplayGridLandscapes* grid = GetDisplayGridLandscapes();
    const int gfxCount = gfx ? gfx->GetCount() : 0;
    const int width = g_LogicMapData.nodeWidth;
    if (width <= 0)
        return true;
    const uint16_t* words = grid ? grid->GetNodeLandscapeWords(width, m_nodes / width) : nullptr;
    std::vector<int> row(grid && !words ? static_cast<size_t>(width) : 0);
    for (int y = 0; y < m_nodes / width; ++y)
    {
        uint16_t* const values = &m_arrays.landscapes[size_t(y) * size_t(width)];
        if (gfx)
            for (int x = 0; x < width; ++x)
                if (values[x] != kNoLandscape && values[x] >= gfxCount)
                {
                    values[x] = kNoLandscape;
                    SLogicMapNode& node = g_LogicMapData.nodes[y * width + x];
                    if (node.kind == NK_None || node.kind == NK_Landscape)
                        node.kind = NK_None;
                }
        if (!grid)
            continue;
        if (words)
        {
            // Both in the stored form: a node differs exactly where its words do.
            // Blocks that agree whole (most, on most maps) are passed over at once.
            const uint16_t* const shownRow = words + size_t(y) * size_t(width);
            constexpr int kBlock = 64;
            for (int from = 0; from < width; from += kBlock)
            {
                const int to = std::min(width, from + kBlock);
                if (std::memcmp(shownRow + from, values + from, size_t(to - from) * sizeof(uint16_t)) == 0)
                    continue;
                for (int x = from; x < to; ++x)
                    if (shownRow[x] != values[x])
                        grid->SetNodeLandscape(CMapPos(x, y), values[x] == kNoLandscape ? -1 : values[x]);
            }
            continue;
        }
        grid->GetNodeLandscapeRow(0, y, width, row.data());
        for (int x = 0; x < width; ++x)
        {
            const int shown = values[x] == kNoLandscape ? -1 : values[x];
            if (row[size_t(x)] != shown)
                grid->SetNodeLandscape(CMapPos(x, y), shown);
        }
    }
    return true;
}

} // namespace NJ7Logic
