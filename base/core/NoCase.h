// Names in archives, ini files and option files compare ignoring ASCII case only, whatever the
// locale: checksums, indexes and comparisons must agree on what "equal" means.
#pragma once

#include <cstddef>

namespace Grundbau
{

inline char GB_AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

inline bool GB_EqualNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        char x = GB_AsciiLower(*a), y = GB_AsciiLower(*b);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

// The first count characters (or up to a common end) are equal ignoring case.
inline bool GB_EqualNoCaseN(const char* a, const char* b, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        char x = GB_AsciiLower(a[i]), y = GB_AsciiLower(b[i]);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
    return true;
}

} // namespace Grundbau
