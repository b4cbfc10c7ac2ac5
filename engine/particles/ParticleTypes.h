// The particle types (Particel.ini): which sprites a particle shows, by valency, how it
// animates and how it is blended; and the munition table that names the type of each missile.
#pragma once

#include "logic/core/Singleton.h"

#include <vector>

namespace Grundbau
{
class CBobManager;
}

namespace NJ7Engine
{

struct SParticleFrameList
{
    int value = 0;
    std::vector<int> frames; // at most 150 bob numbers
};

struct SParticleType
{
    static constexpr int kMaxFrameLists = 40;
    static constexpr int kMaxFrames = 150;

    char name[32] = {};
    bool hasSpawn = false;
    int spawnType = 0;
    Grundbau::CBobManager* bobLibrary = nullptr;
    int palette = -1;
    bool loop = false;
    bool directionValency = false;
    int maxValency = 0;
    std::vector<SParticleFrameList> frameLists; // ascending by value, equal values in file order
    int bobType = 0;
    int specialType = 0;

    // From the highest list down, the first whose value is not above the valency; null when none.
    const SParticleFrameList* FindFrameList(unsigned valency) const;
};

class CParticleTypes : public NJ7Logic::TSingletonManager<CParticleTypes>
{
public:
    static constexpr const char* kFile = "Data\\Engine2D\\Inis\\Particel\\Particel.ini";
    static constexpr int kCapacity = 30;
    static constexpr int kMunitionTypes = 4;

    CParticleTypes();

    int FindByName(const char* name) const;
    int GetCount() const { return int(m_types.size()); }
    const SParticleType* GetType(int index) const;
    // -1 for none or a munition type outside 0..3.
    int GetMunitionType(int munition) const;

private:
    std::vector<SParticleType> m_types;
    int m_munition[kMunitionTypes] = {-1, -1, -1, -1};
};

int FindParticleTypeIndex(const char* name);

} // namespace NJ7Engine
