// The transition landscapes of the template map generator (TransitionLandscapes.ini): one record
// per section, naming the pattern edit groups it applies to and the landscape elements it places.
#pragma once

#include <cstdint>
#include <vector>

namespace NJ7Editor
{

class CLandscapeElementTable;

constexpr int kMaxTransitionLandscapeEntries = 25;

struct STransitionLandscapeEntry
{
    int32_t element; // into the landscape element table, -1 when not found
    int32_t amount;
    int32_t value;
};

struct STransitionLandscape
{
    char name[31];
    int32_t actionLimit;
    int32_t patternGroups[3];
    int32_t patternGroupCount; // at most 3
    STransitionLandscapeEntry entries[kMaxTransitionLandscapeEntries];
    int32_t entryCount; // at most 25
    int32_t totalAmount;
};

class CTransitionLandscapeTable
{
public:
    // Empty (without a message) when the file cannot be read.
    void Load(const CLandscapeElementTable& elements, const char* path = nullptr);
    void Free() { m_records.clear(); }

    int GetCount() const { return int(m_records.size()); }
    const STransitionLandscape* GetRecord(int index) const;

private:
    std::vector<STransitionLandscape> m_records;
};

} // namespace NJ7Editor
