// The landscape elements of the template map generator (LandscapeElements.ini): one record per
// section, at most 100, each a weighted choice of landscape groups with settings the editor keeps
// as they stand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace NJ7Editor
{

constexpr int kMaxLandscapeElements = 100;
constexpr int kMaxElementGroups = 25;
constexpr int kMaxElementMasks = 5;

struct SLandscapeElement
{
    char name[32];
    std::string groupNames[kMaxElementGroups]; // empty when the group was not found
    int32_t groups[kMaxElementGroups];         // into the landscape groups, -1 when not found
    int32_t weights[kMaxElementGroups];
    int32_t totalWeight;
    int32_t groupCount; // at most 25
    char masks[kMaxElementMasks][40];
    int32_t maskCount; // at most 5
    uint8_t ignoreBlockBits;
    int32_t outerSettings[2];
    int32_t innerSettings[2];
    int32_t smallGroupSettings[3];
};

class CLandscapeElementTable
{
public:
    // Empty (without a message) when the file cannot be read. The landscape groups are looked up
    // in the random group tables, which are loaded first.
    void Load(const char* path = nullptr);
    void Free() { m_elements.clear(); }

    int GetCount() const { return int(m_elements.size()); }
    const SLandscapeElement* GetElement(int index) const;
    int FindByName(const char* name) const;

private:
    std::vector<SLandscapeElement> m_elements;
};

} // namespace NJ7Editor
