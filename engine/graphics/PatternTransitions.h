// The transitions between ground patterns (transitions.ini): point types name the pattern groups
// a transition blends over; each transition holds up to six coordinate lines per triangle, one
// per corner variant the display grid picks.
#pragma once

#include "logic/core/Singleton.h"

#include <string>
#include <vector>

namespace NJ7Engine
{

struct SPatternPointType
{
    char name[40] = {};
    int groupCount = 0;
    int groups[5] = {};
};

struct SPatternTransition
{
    static constexpr int kLines = 6;
    char name[40] = {};
    int pointType = 0;
    int texture = -1;
    int alphaTexture = -1;
    int lineCountA = 0, lineCountB = 0;
    int coordsA[kLines][6] = {};
    int coordsB[kLines][6] = {};
};

class CPatternTransitions : public NJ7Logic::TSingletonManager<CPatternTransitions>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\patterntransitions\\transitions.ini";
    // A file with more transition sections than this holds no transitions at all.
    static constexpr int kMaxTransitions = 42;

    CPatternTransitions();
    ~CPatternTransitions() = default;

    int FindByName(const char* name) const;
    // FindByName of each name.
    std::vector<int> FindByNames(const std::vector<std::string>& names) const;
    int FindPointType(const char* name) const;
    int GetCount() const { return int(m_transitions.size()); }
    int GetPointTypeCount() const { return int(m_pointTypes.size()); }
    const SPatternTransition* GetTransition(int index) const;
    const SPatternPointType* GetPointType(int index) const;
    // -1 when absent or when no transition was read.
    int GetRoadOverlay(int n) const { return n == 1 ? m_road1 : n == 2 ? m_road2 : -1; }
    int GetHouseOverlay(int n) const { return n == 1 ? m_house1 : n == 2 ? m_house2 : -1; }

private:
    std::vector<SPatternPointType> m_pointTypes;
    std::vector<SPatternTransition> m_transitions;
    int m_road1 = -1, m_road2 = -1, m_house1 = -1, m_house2 = -1;
};

} // namespace NJ7Engine
