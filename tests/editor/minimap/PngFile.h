// A small PNG writer for golden pictures: 24-bit RGB rows (filter "sub"), deflated with the fixed
// codes and a short hash-chain match search. Deterministic, so that golden files compare byte for
// byte, and compressed, so that they stay small.
#pragma once

#include "base/raster/Bitmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MiniMapPng
{

// Collects a deflate stream bit by bit. Bits fill each byte from its lowest bit upwards, and full
// bytes move to m_bytes. Finish comes last, because it closes the byte that is still open.
class CBitWriter
{
public:
    // Writes the lowest bit first: Bits(1, 2) gives 1 and then 0. A count of 0 writes nothing,
    // which suits match codes without extra bits.
    void Bits(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_byte |= uint8_t(((value >> i) & 1u) << m_used);
            if (++m_used == 8)
                l_Flush();
        }
    }
    // A Huffman code, most significant bit first.
    void Code(uint32_t code, int length)
    {
        // Deflate packs Huffman codes in the opposite order to other values, so the bits are sent
        // one at a time from the top.
        for (int i = length - 1; i >= 0; --i)
            Bits((code >> i) & 1u, 1);
    }
    std::vector<uint8_t> Finish()
    {
        // An incomplete last byte is stored with its unused high bits at zero.
        if (m_used > 0)
            l_Flush();
        return m_bytes;
    }

private:
    void l_Flush()
    {
        m_bytes.push_back(m_byte);
        m_byte = 0;
        m_used = 0;
    }
    std::vector<uint8_t> m_bytes;
    uint8_t m_byte = 0;
    // Between calls this is 0 to 7, the position of the next free bit in m_byte.
    int m_used = 0;
};

// Codes of the fixed table for values 0 to 287. Byte 65 becomes 0x30 + 65 = 0x71 in 8 bits, byte
// 144 becomes 0x190 in 9 bits, and the end mark 256 becomes seven zero bits.
inline void WriteLiteral(CBitWriter& out, int value)
{
    if (value < 144)
        out.Code(0x30 + value, 8);
    else if (value < 256)
        out.Code(0x190 + value - 144, 9);
    else if (value < 280)
        out.Code(value - 256, 7);
    else
        out.Code(0xC0 + value - 280, 8);
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below the smallest base the searches
// would run off the front of the tables.
inline void WriteMatch(CBitWriter& out, int length, int distance)
{
    static const int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                          33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                          1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // Searching from the top gives length 258 its own last code without extra bits. Length 20
    // finds base 19 at index 12, so code 269 is written with 1 in two extra bits.
    int l = 28;
    while (kLengthBase[l] > length)
        --l;
    WriteLiteral(out, 257 + l);
    out.Bits(uint32_t(length - kLengthBase[l]), kLengthExtra[l]);
    // Distance 100 finds base 97 at index 13 and writes 3 in five extra bits. Distance codes are
    // plain 5-bit numbers in the fixed table.
    int d = 29;
    while (kDistanceBase[d] > distance)
        --d;
    out.Code(uint32_t(d), 5);
    out.Bits(uint32_t(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// A zlib stream of one fixed-code block.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data)
{
    // The window is the farthest distance the format can express. kChain limits the candidates
    // tried at each position, trading some compression for speed.
    constexpr int kWindow = 32768, kHashSize = 1 << 15, kChain = 32;
    CBitWriter out;
    out.Bits(1, 1); // final block
    out.Bits(1, 2); // fixed codes
    // head holds the latest position for a hash, previous links each position to the one before it
    // with the same hash, and -1 ends the chain.
    std::vector<int> head(kHashSize, -1), previous(data.size(), -1);
    auto hashAt = [&](size_t i)
    { return ((uint32_t(data[i]) << 10) ^ (uint32_t(data[i + 1]) << 5) ^ uint32_t(data[i + 2])) & (kHashSize - 1); };
    auto insert = [&](size_t i)
    {
        // The hash reads three bytes, so the last two positions are never entered.
        if (i + 2 >= data.size())
            return;
        const uint32_t h = hashAt(i);
        previous[i] = head[h];
        head[h] = int(i);
    };
    size_t i = 0;
    while (i < data.size())
    {
        int bestLength = 0, bestDistance = 0;
        if (i + 2 < data.size())
        {
            int candidate = head[hashAt(i)];
            for (int tries = 0; candidate >= 0 && tries < kChain; ++tries, candidate = previous[size_t(candidate)])
            {
                // Candidates come from newest to oldest, so once one is too far away the rest are
                // too.
                const int distance = int(i) - candidate;
                if (distance > kWindow)
                    break;
                // Different bytes can share a hash, so the match is counted from its first byte.
                // It may run past i into itself: a long run of one value is a match at distance 1.
                int length = 0;
                while (length < 258 && i + size_t(length) < data.size() &&
                       data[size_t(candidate) + size_t(length)] == data[i + size_t(length)])
                    ++length;
                // On equal length the earlier find stays, which is the nearest one.
                if (length > bestLength)
                {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
        }
        if (bestLength >= 3)
        {
            WriteMatch(out, bestLength, bestDistance);
            // Positions inside the match are entered as well, so later data can refer to them.
            for (int k = 0; k < bestLength; ++k)
                insert(i + size_t(k));
            i += size_t(bestLength);
        }
        else
        {
            WriteLiteral(out, data[i]);
            insert(i);
            ++i;
        }
    }
    WriteLiteral(out, 256);
    // The two-byte zlib header: deflate with a 32 KB window and no preset dictionary.
    std::vector<uint8_t> stream = {0x78, 0x01};
    const std::vector<uint8_t> body = out.Finish();
    stream.insert(stream.end(), body.begin(), body.end());
    // The Adler-32 checksum covers the uncompressed data and is appended with its highest byte
    // first. For empty data it is 1.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data)
    {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back(uint8_t(adler >> shift));
    return stream;
}

// Passing an earlier result as crc continues the checksum over further data, because the inversion
// at the end is undone at the start.
inline uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const std::array<uint32_t, 256> kTable = []
    {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = kTable[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

inline void AppendChunk(std::string& file, const char* tag, const std::vector<uint8_t>& payload)
{
    // The checksum covers the tag and the payload, while the size field counts the payload alone.
    // The tag must have four characters.
    std::vector<uint8_t> chunk(tag, tag + 4);
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    const uint32_t size = uint32_t(payload.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(char(uint8_t(size >> shift)));
    file.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
    const uint32_t crc = Crc32(chunk.data(), chunk.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(char(uint8_t(crc >> shift)));
}

// The bytes of a PNG file of a 32-bit bitmap (its red, green and blue bytes).
inline std::string EncodePng(const Grundbau::CBitmap& bitmap)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
    for (int y = 0; y < h; ++y)
    {
        raw.push_back(1); // filter "sub": each byte minus the one three to its left
        // Starts at zero for each row, so the first pixel is stored as it is.
        uint8_t left[3] = {0, 0, 0};
        for (int x = 0; x < w; ++x)
        {
            const Grundbau::CColor c(bitmap.GetPixel32(x, y));
            const uint8_t rgb[3] = {c.red, c.green, c.blue};
            for (int k = 0; k < 3; ++k)
            {
                // The difference wraps at 256: 10 after 250 is stored as 16, and a reader adds it
                // back the same way.
                raw.push_back(uint8_t(rgb[k] - left[k]));
                left[k] = rgb[k];
            }
        }
    }
    // The signature contains no zero byte, so a plain string literal carries it in full.
    std::string file = "\x89PNG\r\n\x1a\n";
    std::vector<uint8_t> header;
    for (uint32_t value : {uint32_t(w), uint32_t(h)})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(uint8_t(value >> shift));
    // Eight bits per channel, colour type 2 for RGB, then the standard compression and filter
    // methods and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", Deflate(raw));
    AppendChunk(file, "IEND", {});
    return file;
}

} // namespace MiniMapPng
