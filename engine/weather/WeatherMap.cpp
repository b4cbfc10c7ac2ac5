/*
 * Holds a coarse grid of rain, snow and sand intensities and answers for single nodes by blending
 * neighbouring cells. Two logic events drive it: the map event sizes and zeroes the grid, and the
 * game-ready event fills it from the map ini when one is kept. The ini's rectangles go through
 * SetRect, which finds cells with the same CellOf that GetIntensity samples with, so writing and
 * reading agree on where a cell lies. An empty cell vector means there is no grid, and the methods
 * test for that before they index it. Save and Load carry the size and the raw cells.
 */
#include "engine/weather/WeatherMap.h"

#include "base/core/TagTable.h"
#include "base/files/IniFile.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/map/MapPos.h"
#include "logic/stream/ChunkStream.h"

#include <algorithm>

namespace NJ7Engine
{

namespace
{
// The null entry ends the table.
const Grundbau::TagTableEntry kWeatherKeys[] = {
    {"setrainrectangle", Grundbau::GB_Tag("srre")},
    {"setsnowrectangle", Grundbau::GB_Tag("ssre")},
    {"setsandrectangle", Grundbau::GB_Tag("ssan")},
    {nullptr, 0},
};

// The map ini kept open for the game-ready subscribers (a save game's weather stays as loaded).
bool OnGameReady(int, int, int, int, int)
{
    CWeatherMap* map = CWeatherMap::GetInstance();
    if (map && NJ7Logic::g_GameState.keptMapIni)
        map->ReadMapSection(*NJ7Logic::g_GameState.keptMapIni);
    return true;
}
} // namespace

void CWeatherMap::ReadMapSection(Grundbau::CIniFileReader& ini)
{
    if (m_cells.empty())
        return;
    // Cleared before the section is looked for, so a map without one ends up with no weather.
    std::fill(m_cells.begin(), m_cells.end(), SWeatherCell{0, 0, 0});
    if (!ini.SelectSection("misc_weather"))
        return;
    const Grundbau::CTagTable tags(kWeatherKeys);
    while (ini.NextKey())
    {
        const uint32_t tag = tags.GetTag(ini.GetName());
        const int kind = tag == Grundbau::GB_Tag("srre")   ? WK_Rain
                         : tag == Grundbau::GB_Tag("ssre") ? WK_Snow
                         : tag == Grundbau::GB_Tag("ssan") ? WK_Sand
                                                           : 0;
        if (kind == 0)
            continue;
        // Declarators are evaluated from left to right, so the corners are read in file order. The
        // intensity is the only read among the call's arguments, whose order of evaluation is not
        // fixed.
        const int x1 = ini.ReadInt(), y1 = ini.ReadInt(), x2 = ini.ReadInt(), y2 = ini.ReadInt();
        SetRect(NJ7Logic::CMapPos(x1, y1), NJ7Logic::CMapPos(x2, y2), kind, ini.ReadInt());
    }
}

CWeatherMap::CWeatherMap()
{
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnLogicMap, 0, 10);
    NJ7Logic::SubscribeLogicEvent(NJ7Logic::LE_GameReady, &OnGameReady, 0, 200);
    // If the map exists already, its event may have passed before this subscription, so the
    // handler is called directly to size the grid.
    if (NJ7Logic::g_MapGridSizes.nodeWidth > 0)
        l_OnLogicMap(NJ7Logic::LE_LogicMap, 0, 1, NJ7Logic::g_MapGridSizes.cellWidth,
                     NJ7Logic::g_MapGridSizes.cellHeight);
}

CWeatherMap::~CWeatherMap()
{
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_LogicMap, &l_OnLogicMap, 0);
    NJ7Logic::UnsubscribeLogicEvent(NJ7Logic::LE_GameReady, &OnGameReady, 0);
}

bool CWeatherMap::l_OnLogicMap(int, int, int a, int b, int c)
{
    CWeatherMap* map = GetInstance();
    if (!map)
        return true;
    if (a != 0 && b > 0 && c > 0)
    {
        // Cells of 10 x 10 nodes over the node grid of 2W x 2H.
        map->m_width = (2 * b + 9) / 10;
        // Rounded up, so that a partial last cell counts: c = 64 gives 128 nodes and (128 + 9) /
        // 10 = 13 cells.
        map->m_height = (2 * c + 9) / 10;
        map->m_cells.assign(size_t(map->m_width) * size_t(map->m_height), SWeatherCell{0, 0, 0});
    }
    else
    {
        map->m_width = map->m_height = 0;
        map->m_cells.clear();
    }
    return true;
}

void CWeatherMap::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The size is written even without a grid; Load then reads 0 x 0 and ends with an empty one.
    stream.WriteInt(m_width);
    stream.WriteInt(m_height);
    if (!m_cells.empty())
        stream.WriteBytes(m_cells.data(), int(m_cells.size() * sizeof(SWeatherCell)));
    stream.EndChunk();
}

void CWeatherMap::Load(NJ7Logic::CChunkStream& stream)
{
    // A chunk of another version is skipped and the present grid stays.
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    int width = stream.ReadInt();
    int height = stream.ReadInt();
    const int64_t bytes = int64_t(width) * int64_t(height) * int64_t(sizeof(SWeatherCell));
    // The size comes from the chunk: it must be sane and its cells must be there.
    if (width < 0 || height < 0 || width > kMaxCells || height > kMaxCells || end < 0 ||
        stream.GetPosition() + bytes > end)
    {
        // A refused chunk leaves the grid untouched, and the stream moves to the chunk's end when
        // that is known, so reading can go on behind it.
        stream.MarkDamaged();
        if (end >= 0)
            stream.SeekTo(int(end));
        return;
    }
    m_width = width;
    m_height = height;
    m_cells.assign(size_t(width) * size_t(height), SWeatherCell{0, 0, 0});
    if (bytes > 0)
        stream.ReadBytes(m_cells.data(), int(bytes));
    // Intensities beyond the scale, from a damaged or foreign file, are held to it.
    for (SWeatherCell& cell : m_cells)
        for (int32_t* value : {&cell.rain, &cell.snow, &cell.sand})
            *value = std::clamp<int32_t>(*value, 0, kMaxIntensity);
    stream.SeekTo(int(end));
}

namespace
{
// The cell of a node coordinate: (v - 5) / 10 truncated, held to 0..n - 1.
int CellOf(int v, int n) { return std::clamp((v - 5) / 10, 0, std::max(n - 1, 0)); }

// How far past its cell's centre a node coordinate lies, in percent; 0 outside the grid.
int FractionOf(int v, int n)
{
    // Cell centres lie at 5, 15, 25 and so on: node 27 gives cell 2 and 20 percent of the way to
    // cell 3. Nodes before the first centre give a negative remainder and so 0, which leaves the
    // first cell's value unblended.
    const int q = (v - 5) / 10, f = ((v - 5) % 10) * 100 / 10;
    return q < 0 || q >= n || f < 0 ? 0 : f;
}

// Gives SetRect a place to write and GetIntensity a place to read; null for an unknown kind, which
// makes SetRect change nothing.
int32_t* Intensity(SWeatherCell& cell, int kind)
{
    switch (kind)
    {
    case CWeatherMap::WK_Rain:
        return &cell.rain;
    case CWeatherMap::WK_Snow:
        return &cell.snow;
    case CWeatherMap::WK_Sand:
        return &cell.sand;
    default:
        return nullptr;
    }
}
} // namespace

void CWeatherMap::SetRect(const NJ7Logic::CMapPos& a, const NJ7Logic::CMapPos& b, int kind, int value)
{
    if (m_cells.empty())
        return;
    NJ7Logic::CMapPos p = a, q = b;
    p.Clamp();
    q.Clamp();
    const int x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    value = std::clamp(value, 0, kMaxIntensity);
    // Both ends are included, and cells are chosen by nearest centre below, not by tens: nodes 20
    // to 40 set cells 1 to 3. A later rectangle overwrites an earlier one of the same kind where
    // they overlap.
    for (int cy = CellOf(y0, m_height); cy <= CellOf(y1, m_height); ++cy)
        for (int cx = CellOf(x0, m_width); cx <= CellOf(x1, m_width); ++cx)
            if (int32_t* target = Intensity(m_cells[size_t(cy) * size_t(m_width) + size_t(cx)], kind))
                *target = value;
}

const SWeatherCell* CWeatherMap::GetCell(int x, int y) const
{
    if (m_cells.empty())
        return nullptr;
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    return &m_cells[size_t(y) * size_t(m_width) + size_t(x)];
}

int CWeatherMap::GetIntensity(int kind, const NJ7Logic::CMapPos& node) const
{
    // The kind is checked here because the lambda below dereferences Intensity's result without a
    // test.
    if (m_cells.empty() || kind < WK_Rain || kind > WK_Sand)
        return 0;
    NJ7Logic::CMapPos p = node;
    p.Clamp();
    const int cx = CellOf(p.x, m_width), cy = CellOf(p.y, m_height);
    const int fx = FractionOf(p.x, m_width), fy = FractionOf(p.y, m_height);
    auto at = [&](int x, int y)
    {
        // A copy, since GetCell returns a const cell and Intensity takes a mutable one.
        SWeatherCell cell = *GetCell(x, y);
        return *Intensity(cell, kind);
    };
    // At the right and bottom edges GetCell clamps the neighbour back to the same cell, so the
    // blend stays level there.
    const int i00 = at(cx, cy), i10 = at(cx + 1, cy), i01 = at(cx, cy + 1), i11 = at(cx + 1, cy + 1);
    // Blends along x first, then y: 1000 and 3000 at 20 percent give a top of 1400; with a bottom
    // of 2400 and fy 50 the result is 1900.
    const int top = i00 + (i10 - i00) * fx / 100, bottom = i01 + (i11 - i01) * fx / 100;
    return std::clamp(top + (bottom - top) * fy / 100, 0, kMaxIntensity);
}

} // namespace NJ7Engine
