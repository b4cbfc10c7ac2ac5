// The ground patterns (pattern.ini): each names a texture and the texture coordinates at which
// the upper and the lower triangle of a cell sample it, the logic pattern it writes to the logic
// map, and the editor groups it is listed in.
#pragma once

#include "engine/graphics/EditGroupTable.h"
#include "logic/core/Singleton.h"

#include <string>
#include <vector>

namespace NJ7Engine
{

struct STextureMapping
{
    int texture = -1;
    int coordsA[6] = {}; // three points (u, v) of the upper triangle
    int coordsB[6] = {}; // the lower triangle
};

struct SGfxPattern
{
    char name[40] = {}; // 39 characters kept
    int groupCount = 0;
    int groups[3] = {};
    int logicType = 0;
    STextureMapping mapping;
};

class CPatternGraphics : public CEditGroupTable, public NJ7Logic::TSingletonManager<CPatternGraphics>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\patterns\\pattern.ini";

    CPatternGraphics();
    ~CPatternGraphics() = default;

    int FindByName(const char* name) const;
    // FindByName of each name.
    std::vector<int> FindByNames(const std::vector<std::string>& names) const;
    int GetCount() const { return int(m_patterns.size()); }
    // Null for an index outside the table.
    const SGfxPattern* GetPattern(int index) const;
    // The fixed patterns, -1 when absent.
    int GetBorderPattern() const { return m_border; }
    int GetGridBorderPattern() const { return m_gridBorder; }
    int GetRoadOverlayPattern() const { return m_overlayRoad; }
    int GetHouseOverlayPattern() const { return m_overlayHouse; }

private:
    std::vector<SGfxPattern> m_patterns;
    int m_border = -1, m_gridBorder = -1, m_overlayRoad = -1, m_overlayHouse = -1;
};

} // namespace NJ7Engine
