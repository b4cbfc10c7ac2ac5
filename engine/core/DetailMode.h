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

// What the main view drew in its last frame: 35 counters, of which 1..34 count the grown animals
// of the animal types 0..33 (animal type + 1); the renderer clears 1..34 at the start of each
// main-view frame, the engine root clears 0 when a map display is created. Beside them, the
// houses drawn per player (0..20), cleared with them.
class CFrameObjectCounters : public NJ7Logic::TSingletonManager<CFrameObjectCounters>
{
public:
    static constexpr int kCount = 35;
    static constexpr int kPlayers = 21;
    CFrameObjectCounters() = default;
    int& operator[](int index) { return m_counters[index]; }
    int Get(int index) const { return index >= 0 && index < kCount ? m_counters[index] : 0; }

    // The start of a main-view frame: counters 1..34 and the drawn houses.
    void ClearFrame()
    {
        for (int i = 1; i < kCount; ++i)
            m_counters[i] = 0;
        for (int& houses : m_drawnHouses)
            houses = 0;
    }
    // Animal types outside 0..33 and players outside 0..20 are not counted.
    void CountAnimal(int animalType)
    {
        if (animalType >= 0 && animalType + 1 < kCount)
            ++m_counters[animalType + 1];
    }
    int GetAnimals(int animalType) const { return animalType >= 0 ? Get(animalType + 1) : 0; }
    void CountDrawnHouse(int player)
    {
        if (player >= 0 && player < kPlayers)
            ++m_drawnHouses[player];
    }
    int GetDrawnHouses(int player) const { return player >= 0 && player < kPlayers ? m_drawnHouses[player] : 0; }

private:
    int m_counters[kCount] = {};
    int m_drawnHouses[kPlayers] = {};
};

} // namespace NJ7Engine
