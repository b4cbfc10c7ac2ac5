// The drawing switches of the graphics detail mode, and the per-frame object counters of the
// main view.
#pragma once

#include "logic/core/Singleton.h"

namespace NJ7Engine
{

class CGraphicsDetailMode : public NJ7Logic::TSingletonManager<CGraphicsDetailMode>
{
public:
    static constexpr int kModeCount = 3;

    CGraphicsDetailMode() = default;
    int GetMode() const { return m_mode; }
    bool AllowsAlphaBlending() const { return kFlags[m_mode][0] != 0; }
    bool AllowsDisplaceEffects() const { return kFlags[m_mode][1] != 0; }
    bool HidesVoidLandscapes() const { return kFlags[m_mode][2] != 0; }

private:
    // Per mode: alpha blending, displacement effects, hide void landscapes.
    static constexpr int kFlags[kModeCount][3] = {{1, 0, 1}, {1, 0, 0}, {1, 1, 0}};
    int m_mode = 2;
};

// 35 counters: the creature drawer adds to them in the main view; the renderer clears 1..34 at
// the start of each main-view frame, the engine root clears 0 when a map display is created.
class CFrameObjectCounters : public NJ7Logic::TSingletonManager<CFrameObjectCounters>
{
public:
    static constexpr int kCount = 35;
    CFrameObjectCounters() = default;
    int& operator[](int index) { return m_counters[index]; }
    int Get(int index) const { return index >= 0 && index < kCount ? m_counters[index] : 0; }

private:
    int m_counters[kCount] = {};
};

} // namespace NJ7Engine
