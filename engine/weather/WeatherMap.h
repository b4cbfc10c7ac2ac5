// The weather grid: one cell of rain, snow and sand per 10 x 10 nodes, saved in the engine's
// save-game group as 'WhMa'. Rectangles of it are set by node corners; a node's intensity is
// sampled bilinearly between the centres of the four cells around it. The map ini's section
// [misc_weather] sets it when a map's game is ready; mission actions change it.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{
class CChunkStream;
}

namespace Grundbau
{
class CIniFileReader;
}

namespace NJ7Engine
{

struct SWeatherCell
{
    int32_t rain, snow, sand; // 0..10000
};
static_assert(sizeof(SWeatherCell) == 12);

class CWeatherMap : public NJ7Logic::TSingletonManager<CWeatherMap>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("WhMa");
    static constexpr uint32_t kChunkVersion = 1;
    // Larger stored grids are refused: a map holds at most this many cells across.
    static constexpr int kMaxCells = 1024;

    CWeatherMap();
    ~CWeatherMap();

    static constexpr int kMaxIntensity = 10000;
    enum TKind
    {
        WK_Rain = 1,
        WK_Snow = 2,
        WK_Sand = 3,
    };

    // Sets the kind's intensity (clamped to 0..10000) of every cell from the cell of corner a to
    // that of corner b, the corners clamped into the node grid and taken in either order.
    void SetRect(const NJ7Logic::CMapPos& a, const NJ7Logic::CMapPos& b, int kind, int value);
    // The kind's intensity at a node, 0..10000; 0 for another kind or without a grid.
    int GetIntensity(int kind, const NJ7Logic::CMapPos& node) const;
    int GetRain(const NJ7Logic::CMapPos& node) const { return GetIntensity(WK_Rain, node); }
    int GetSnow(const NJ7Logic::CMapPos& node) const { return GetIntensity(WK_Snow, node); }
    int GetSand(const NJ7Logic::CMapPos& node) const { return GetIntensity(WK_Sand, node); }
    // Every cell zeroed, then the rectangles of the section [misc_weather] in file order;
    // nothing without a grid.
    void ReadMapSection(Grundbau::CIniFileReader& ini);
    // The cell with x and y clamped into the grid; null without one.
    const SWeatherCell* GetCell(int x, int y) const;

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    const std::vector<SWeatherCell>& GetCells() const { return m_cells; }
    void Save(NJ7Logic::CChunkStream& stream) const;
    void Load(NJ7Logic::CChunkStream& stream);

private:
    static bool l_OnLogicMap(int event, int user, int a, int b, int c);
    int m_width = 0, m_height = 0;
    std::vector<SWeatherCell> m_cells;
};

} // namespace NJ7Engine
