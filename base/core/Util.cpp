/*
 * Independent helpers without shared state: clearing memory, copying a string, a 32-bit checksum
 * and a name comparison. The checksum is stored with data, so any change to its constants or steps
 * would make blocks written earlier fail to match.
 */
#include "base/core/Util.h"

#include "base/core/Bytes.h"

#include <cstring>
#include <strings.h>

namespace Grundbau
{

void GB_ZeroMemory(void* buffer, std::size_t size)
{
    if (buffer && size)
        std::memset(buffer, 0, size);
}

char* GB_DuplicateString(const char* text)
{
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

uint32_t GB_ComputeBlockChecksum(const void* data, std::size_t length)
{
    // Two running values from fixed constants; each group of four bytes (the last one padded
    // with zeros) is mixed into both, the second also taking the group's position. Whole groups
    // are read as one little-endian word each.
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint32_t a = 0x3C6EF372u;
    uint32_t b = 0xA54FF53Au;
    uint32_t index = 0;
    const auto mix = [&](uint32_t word)
    {
        a = (a ^ word) * 0x01000193u;
        a = (a << 13) | (a >> 19);
        // The position makes equal words count differently: a word at index 0 is added as it is,
        // the same word at index 1 is first combined with 0x9E3779B9.
        b += word ^ (index * 0x9E3779B9u);
        b = ((b << 7) | (b >> 25)) ^ a;
        ++index;
    };
    const std::size_t whole = length / 4;
    for (std::size_t group = 0; group < whole; ++group)
        mix(GB_GetU32(p + 4 * group));
    if (const std::size_t rest = length % 4)
    {
        uint32_t word = 0;
        // The first byte goes lowest: the two rest bytes 0x11 and 0x22 give 0x00002211.
        for (std::size_t k = 0; k < rest; ++k)
            word |= static_cast<uint32_t>(p[4 * whole + k]) << (8 * k);
        mix(word);
    }
    // The length separates blocks that differ only in zeros at the end of the last group, which
    // mix as the same words.
    return a ^ (b * 0x85EBCA6Bu) ^ static_cast<uint32_t>(length);
}

namespace
{
char PlainVowel(unsigned char c)
{
    switch (c)
    {
    case 0xC4:
        return 'A';
    case 0xD6:
        return 'O';
    case 0xDC:
        return 'U';
    case 0xE4:
        return 'a';
    case 0xF6:
        return 'o';
    case 0xFC:
        return 'u';
    default:
        return 0;
    }
}
} // namespace

int CompareNamesUmlaut(const char* a, const char* b)
{
    // Null sorts before any text, and two nulls are equal.
    if (!a || !b)
        return (a ? 1 : 0) - (b ? 1 : 0);
    if (!PlainVowel(static_cast<unsigned char>(a[0])) && !PlainVowel(static_cast<unsigned char>(b[0])))
        return strcasecmp(a, b);
    // The first letter has to be changed, so copies are compared; on this path only the first 99
    // characters count.
    char ca[100], cb[100];
    std::strncpy(ca, a, 99);
    ca[99] = 0;
    std::strncpy(cb, b, 99);
    cb[99] = 0;
    if (char v = PlainVowel(static_cast<unsigned char>(ca[0])))
        ca[0] = v;
    if (char v = PlainVowel(static_cast<unsigned char>(cb[0])))
        cb[0] = v;
    return strcasecmp(ca, cb);
}

} // namespace Grundbau
