// Cursors that write and read the fields of a stored AI record one by one, little-endian,
// whatever this machine's byte order or padding; a record's walk hands every field in stored
// order to one of them.
#pragma once

#include "base/core/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace NJ7AI
{

class CImageWriter
{
public:
    explicit CImageWriter(uint8_t* bytes) : m_at(bytes) {}
    void operator()(const uint8_t& v) { *m_at++ = v; }
    void operator()(const int16_t& v)
    {
        *m_at++ = uint8_t(uint16_t(v));
        *m_at++ = uint8_t(uint16_t(v) >> 8);
    }
    void operator()(const int32_t& v)
    {
        Grundbau::GB_PutI32(m_at, v);
        m_at += 4;
    }
    void operator()(const uint32_t& v) { (*this)(int32_t(v)); }
    void operator()(const double& v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        for (int i = 0; i < 8; ++i)
            *m_at++ = uint8_t(bits >> (8 * i));
    }
    uint8_t* Cursor() const { return m_at; }

private:
    uint8_t* m_at;
};

class CImageReader
{
public:
    explicit CImageReader(const uint8_t* bytes) : m_at(bytes) {}
    void operator()(uint8_t& v) { v = *m_at++; }
    void operator()(int16_t& v)
    {
        v = int16_t(uint16_t(m_at[0] | (m_at[1] << 8)));
        m_at += 2;
    }
    void operator()(int32_t& v)
    {
        v = Grundbau::GB_GetI32(m_at);
        m_at += 4;
    }
    void operator()(uint32_t& v)
    {
        int32_t s;
        (*this)(s);
        v = uint32_t(s);
    }
    void operator()(double& v)
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(m_at[i]) << (8 * i);
        m_at += 8;
        std::memcpy(&v, &bits, sizeof(v));
    }
    const uint8_t* Cursor() const { return m_at; }

private:
    const uint8_t* m_at;
};

template <class V, class T, size_t N>
void Each(V& v, T (&array)[N])
{
    for (T& item : array)
        v(item);
}

// The checks of stored values: a count or index within [low, high].
inline bool InRange(int value, int low, int high) { return value >= low && value <= high; }

} // namespace NJ7AI
