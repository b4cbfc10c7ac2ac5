// Reading the engine's data files: one ini file walked section by section, each key line handed
// to the manager by the tag its own tag table gives it (keys without a tag are skipped), and the
// values of the key line read in order.
#pragma once

#include "base/core/TagTable.h"
#include "base/files/IniFile.h"

#include "base/core/NoCase.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace NJ7Engine
{

class CEngineIni
{
public:
    explicit CEngineIni(const char* path) : m_reader(path) {}
    CEngineIni(const CEngineIni&) = delete;
    CEngineIni& operator=(const CEngineIni&) = delete;

    bool IsLoaded() const { return m_reader.IsLoaded(); }
    Grundbau::CIniFileReader& Reader() { return m_reader; }
    int CountSections(const char* name) const { return m_reader.CountSections(name); }

    // The sections of one name in file order: FirstSection, then NextSection until false.
    bool FirstSection(const char* name) { return m_reader.FindSection(name) != nullptr; }
    bool NextSection(const char* name) { return m_reader.FindNextSection(name) != nullptr; }
    // Back to the first key of the current section.
    void RewindSection() { m_reader.RewindSection(); }
    // The tag of the next key of the current section that has one; 0 at the section's end.
    uint32_t NextTag(const Grundbau::TagTableEntry* tags);
    // The number of key lines of the current section whose tag is the given one.
    int CountTags(const Grundbau::TagTableEntry* tags, uint32_t tag);

    bool HasNumber() { return m_reader.PeekValueType() == Grundbau::CIniFileReader::VT_Number; }
    bool HasString() { return m_reader.PeekValueType() == Grundbau::CIniFileReader::VT_String; }
    int ReadInt() { return m_reader.ReadInt(); }
    double ReadFloat() { return m_reader.ReadFloat(); }
    // A float times 256, truncated (8.8 fixed point); held to the range of an int.
    int ReadFixed256();
    // The next quoted string; "" when the line holds none. Valid until the next ReadString.
    const char* ReadString();
    // The next quoted string into out, at most 'kept' characters (kept < size); false (out
    // untouched) when the line holds none.
    bool ReadName(char* out, int size, int kept);

private:
    Grundbau::CIniFileReader m_reader;
};

// The index of the first record whose name equals the given one ignoring case; -1 when none.
template <class T>
int FindRecordByName(const std::vector<T>& records, const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < records.size(); ++i)
        if (Grundbau::GB_EqualNoCase(records[i].name, name))
            return int(i);
    return -1;
}

// FindRecordByName's answer for each of the names, the records looked through once instead of
// once per name: the first record of each name (ignoring case) stands in an index of the names
// lowered.
template <class T>
std::vector<int> FindRecordsByNames(const std::vector<T>& records, const std::vector<std::string>& names)
{
    auto lowered = [](const char* name)
    {
        std::string key(name);
        for (char& c : key)
            c = Grundbau::GB_AsciiLower(c);
        return key;
    };
    std::unordered_map<std::string, int> first;
    first.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        first.emplace(lowered(records[i].name), int(i));
    std::vector<int> found;
    found.reserve(names.size());
    for (const std::string& name : names)
    {
        const auto at = first.find(lowered(name.c_str()));
        found.push_back(at == first.end() ? -1 : at->second);
    }
    return found;
}

// Copies at most 'kept' characters (kept < size) and terminates.
void CopyName(char* out, int size, int kept, const char* text);

} // namespace NJ7Engine
