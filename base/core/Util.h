// Small helpers of the base library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Grundbau
{

void GB_ZeroMemory(void* buffer, std::size_t size);
// An owned copy (free with delete[]); null for null.
char* GB_DuplicateString(const char* text);
// The library's keyed block checksum, stored in every chunk header of the chunk stream.
uint32_t GB_ComputeBlockChecksum(const void* data, std::size_t length);

// Character classes of the ini parser (ASCII only, as the parser has them).
inline bool GB_IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool GB_IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool GB_IsNameChar(char c) { return GB_IsLetter(c) || GB_IsDigit(c) || c == '_'; }

// Case-insensitive comparison; a name beginning with an umlaut (Windows-1252 A, O, U with
// diaeresis, capital or small) is compared as if it began with the plain vowel.
int CompareNamesUmlaut(const char* a, const char* b);

} // namespace Grundbau
