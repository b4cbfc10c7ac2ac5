// The ambient sounds of the map: for every block of 10 x 10 cells the three strongest ambient
// effects of its ground patterns and the three strongest of its landscapes, so that a sound
// player can blend ambient loops by what the player sees. Rebuilt when a map is created or a
// game becomes ready, and updated block by block at the end of every map-change batch. It
// follows the map only while a sample bank exists.
#pragma once

#include "logic/core/Singleton.h"

#include <cstdint>
#include <vector>

namespace NJ7Engine
{

struct SAmbientStrength
{
    int32_t effect; // ambient effect index
    int32_t strength;
};

struct SAmbientPart
{
    static constexpr int kKept = 3;
    int32_t count; // 0..3
    SAmbientStrength entries[kKept];
};

struct SAmbientBlock
{
    SAmbientPart patterns;   // strength 0..100: the share of the block's triangles
    SAmbientPart landscapes; // strength: the number of nodes
};

class CAmbientSoundMap : public NJ7Logic::TSingletonManager<CAmbientSoundMap>
{
public:
    static constexpr int kBlockCells = 10;
    static constexpr int kBlockNodes = 2 * kBlockCells;
    static constexpr int kUser = 50;
    static constexpr int kPriority = 200;

    CAmbientSoundMap();
    ~CAmbientSoundMap();

    // A zeroed grid for the current map size.
    void Allocate();
    void UpdateBlock(int bx, int by, bool patterns, bool landscapes);
    void RebuildAll();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Null outside the grid.
    const SAmbientBlock* GetBlock(int bx, int by) const;
    // A value of the sound player's own, reset with every map.
    int32_t GetPlayerValue() const { return m_playerValue; }
    void SetPlayerValue(int32_t value) { m_playerValue = value; }

private:
    static bool l_OnEvent(int event, int user, int a, int b, int c);
    void l_UpdatePatterns(int bx, int by, SAmbientPart& part);
    void l_UpdateLandscapes(int bx, int by, SAmbientPart& part);

    bool m_subscribed = false;
    int m_width = 0, m_height = 0;
    std::vector<SAmbientBlock> m_blocks;
    int32_t m_playerValue = 0;
    // What the open batch changed.
    int m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    bool m_patternsChanged = false, m_landscapesChanged = false;
};

} // namespace NJ7Engine
