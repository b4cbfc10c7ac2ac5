/*
 * Implements the in-memory settings store as a map of sections, each a map of keys to text.
 * Integers are written as decimal text and parsed again on reading, so both kinds of value share
 * one storage and an integer can be read back as a string.
 */
#include "editor/app/Profile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace NJ7Editor
{

// On failure value is left untouched. For example " 42" followed by a line end gives 42, while
// "42x" is refused because text remains after the number.
bool ParseProfileInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    if (*begin == '\0')
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    // The int limits matter where long is wider than int.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    if (*end != '\0')
        return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string CMemoryProfile::GetProfileString(const std::string& section, const std::string& key,
                                             const std::string& fallback) const
{
    // Uses find because operator[] would create the section, which a const read must not do.
    const auto s = m_sections.find(section);
    if (s == m_sections.end())
        return fallback;
    const auto k = s->second.find(key);
    return k == s->second.end() ? fallback : k->second;
}

int CMemoryProfile::GetProfileInt(const std::string& section, const std::string& key, int fallback) const
{
    int value = 0;
    // A missing key and a text that is no integer both end in the fallback.
    return ParseProfileInt(GetProfileString(section, key, std::string()), value) ? value : fallback;
}

void CMemoryProfile::WriteProfileString(const std::string& section, const std::string& key, const std::string& value)
{
    m_sections[section][key] = value;
}

void CMemoryProfile::WriteProfileInt(const std::string& section, const std::string& key, int value)
{
    m_sections[section][key] = std::to_string(value);
}

void CMemoryProfile::DeleteProfileKey(const std::string& section, const std::string& key)
{
    const auto s = m_sections.find(section);
    if (s != m_sections.end())
        s->second.erase(key);
}

bool CMemoryProfile::Has(const std::string& section, const std::string& key) const
{
    const auto s = m_sections.find(section);
    return s != m_sections.end() && s->second.count(key) != 0;
}

} // namespace NJ7Editor
