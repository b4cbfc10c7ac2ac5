// The weather grid: one cell of rain, snow and sand per 10 x 10 nodes, saved in the engine's
// save-game group as 'WhMa'. Stand-in until the weather comes: it keeps the grid (zero for a new
// map) and saves and loads it; nothing is drawn.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Logic
{
class CChunkStream;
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
