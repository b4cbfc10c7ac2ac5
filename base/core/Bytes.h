// Little-endian integer helpers and four-letter tags.
//
// Every integer in a file of the game is little-endian; all reads and writes of file integers go
// through these helpers so that the byte order is decided in one place.
#pragma once

#include <cstdint>
#include <cstring>

namespace Grundbau
{

inline uint16_t GB_GetU16(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t GB_GetU32(const void* p)
{
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
inline int16_t GB_GetI16(const void* p) { return static_cast<int16_t>(GB_GetU16(p)); }
inline int32_t GB_GetI32(const void* p) { return static_cast<int32_t>(GB_GetU32(p)); }

inline void GB_PutU16(void* p, uint16_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
}
inline void GB_PutU32(void* p, uint32_t v)
{
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = static_cast<uint8_t>(v);
    b[1] = static_cast<uint8_t>(v >> 8);
    b[2] = static_cast<uint8_t>(v >> 16);
    b[3] = static_cast<uint8_t>(v >> 24);
}
inline void GB_PutI16(void* p, int16_t v) { GB_PutU16(p, static_cast<uint16_t>(v)); }
inline void GB_PutI32(void* p, int32_t v) { GB_PutU32(p, static_cast<uint32_t>(v)); }

// A four-letter tag: the first character in the most significant byte, the value a
// multi-character constant such as 'xend' has. Stored little-endian, its bytes read reversed
// in a file ("dnex").
constexpr uint32_t GB_Tag(const char (&s)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

} // namespace Grundbau
