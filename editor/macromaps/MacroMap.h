// A macro map: a stamp of a piece of map (ground patterns and their transitions, landscape
// objects, heights, vertex colours, roads, houses, humans, animals and fish swarms), stored
// relative to the stamp's origin. Read from an ini file (or its compiled form) under
// data\edit\macromaps\, or captured from the current map, and pasted layer by layer.
//
// Cell lists (patterns, transitions, heights, vertex colours) hold cell positions, the others
// node positions.
#pragma once

#include "base/core/Rect.h"
#include "base/files/File.h"
#include "logic/map/MapPos.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace NJ7Editor
{

class IMacroMapWorld;

constexpr int kMacroMapNameLength = 40; // at most 39 characters used

struct SMacroMapName
{
    char name[kMacroMapNameLength];
    int32_t index; // graphics or transition index found at load, -1 when missing
};

struct SMacroPattern
{
    int16_t x, y;
    uint8_t triangleA;
    int32_t name; // into the pattern names
};

struct SMacroTransition
{
    int16_t x, y;
    int32_t slot; // 0 or 1
    uint8_t triangleA;
    int32_t name; // into the transition names
};

struct SMacroLandscape
{
    int16_t x, y;
    int32_t name; // into the landscape names
    int32_t amount;
    int32_t owner; // -1 none
};

struct SMacroValue
{
    int16_t x, y;
    uint8_t value;
};

struct SMacroNode
{
    int16_t x, y;
};

struct SMacroCreatureEntry
{
    int16_t x, y;
    int32_t job; // humans: -1 = skipped when pasted
    int32_t tribe;
    int32_t player;
};

struct SMacroHouseEntry
{
    int32_t player;
    int16_t x, y;
    int32_t graphics; // -1 when the name was unknown
    int32_t size;
    uint8_t finished;
};

struct SMacroFishSwarm
{
    int16_t x, y;
    int32_t amount;
};

class CMacroMap
{
public:
    // A filter may refuse single entries: (position, value) -> take it.
    using TFilter = std::function<bool(const NJ7Logic::CMapPos&, int)>;

    // No path: an empty stamp. A path that exists: loaded. A path that does not: an empty stamp
    // in use under that name.
    explicit CMacroMap(const char* path = nullptr);
    ~CMacroMap() = default;

    // Reads the file's section "map"; false leaves the macro map empty, without name and not in
    // use. Entries that name no entry of their name list are dropped.
    bool Load(const char* path);
    void Clear();

    // Copies the cell rectangle (x1, y1)..(x2, y2) of the world, optionally mirrored; objects
    // adds humans, animals and houses.
    void Capture(const IMacroMapWorld& world, const char* name, bool objects, int x1, int y1, int x2, int y2,
                 bool mirrorX, bool mirrorY);

    bool GetPatternExtent(Grundbau::CRect& rect) const;
    bool FindPattern(const NJ7Logic::CMapPos& position, bool triangleA, int& pattern) const;
    bool FindLandscape(const NJ7Logic::CMapPos& position, int& landscape, int& amount) const;
    bool FindHeight(const NJ7Logic::CMapPos& position, int& value) const;

    // Each paste puts the stamp's centre on the target cell. Entries whose graphics are unknown
    // are skipped: a paste never removes what stands on the map.
    void PastePatterns(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, const TFilter& filter = {}) const;
    void PasteTransitions(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, const TFilter& filter = {}) const;
    void PasteLandscapes(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, const TFilter& filter = {},
                         bool force = false) const;
    // Mode 0 sets the heights, 1 adds them, 2 subtracts them.
    void PasteHeights(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, int mode,
                      const TFilter& filter = {}) const;
    void PasteVertexColors(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, const TFilter& filter = {}) const;
    void PasteRoadNodes(IMacroMapWorld& world, const NJ7Logic::CMapPos& target, const TFilter& filter = {}) const;
    void PasteHumans(IMacroMapWorld& world, const NJ7Logic::CMapPos& target) const;
    void PasteAnimals(IMacroMapWorld& world, const NJ7Logic::CMapPos& target) const;
    void PasteHouses(IMacroMapWorld& world, const NJ7Logic::CMapPos& target) const;
    void PasteFishSwarms(IMacroMapWorld& world, const NJ7Logic::CMapPos& target) const;

    // Where an entry lands for the target cell.
    NJ7Logic::CMapPos CellTarget(int x, int y, const NJ7Logic::CMapPos& target) const;
    NJ7Logic::CMapPos NodeTarget(int x, int y, const NJ7Logic::CMapPos& target) const;

    bool IsInUse() const { return m_inUse; }
    const char* GetName() const { return m_name; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetCenterX() const { return m_centerX; }
    int GetCenterY() const { return m_centerY; }

    std::vector<SMacroMapName> patternNames;
    std::vector<SMacroPattern> patterns;
    std::vector<SMacroMapName> transitionNames;
    std::vector<SMacroTransition> transitions;
    std::vector<SMacroMapName> landscapeNames;
    std::vector<SMacroLandscape> landscapes;
    std::vector<SMacroValue> heights;
    std::vector<SMacroValue> vertexColors;
    std::vector<SMacroNode> roads;
    std::vector<SMacroCreatureEntry> humans;
    std::vector<SMacroCreatureEntry> animals;
    std::vector<SMacroHouseEntry> houses;
    std::vector<SMacroFishSwarm> fishSwarms;

private:
    friend class CMacroMapFileReader;
    void l_Mirror(bool mirrorX, bool mirrorY);

    bool m_inUse = false;
    char m_name[Grundbau::GB_MAX_PATH + 1] = {};
    int16_t m_width = 0, m_height = 0;
    int16_t m_centerX = 0, m_centerY = 0;
};

// A name entry: the name cut to 39 characters, and its index.
SMacroMapName MakeMacroMapName(const char* name, int index);
// The name entry's index, -1 when the entry names no entry of the list.
int MacroMapNameIndex(const std::vector<SMacroMapName>& names, int32_t entry);

} // namespace NJ7Editor
