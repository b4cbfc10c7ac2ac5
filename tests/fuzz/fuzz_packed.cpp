// The packed-block decoder on any bytes, and pack/unpack round trips of the same bytes.
#include "base/files/PackedBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    // As a block: the destination is exactly what the header asks for, bounded.
    uint32_t want = GB_PackBlock_UnpackedSize(data, static_cast<uint32_t>(size));
    if (want <= (1u << 20))
    {
        std::vector<uint8_t> out(want);
        const bool whole = UnpackBlock(data, static_cast<uint32_t>(size), out.data(), want);
        // Piece by piece (the piece size taken from the bytes): the same verdict and bytes.
        const uint32_t piece = size > 16 ? 1 + uint32_t(data[16]) * 23 : 1;
        CPackedBlockReader reader;
        bool pieced = reader.Begin(data, static_cast<uint32_t>(size), want);
        std::vector<uint8_t> back, buffer(piece + CPackedBlockReader::kSlack);
        for (uint32_t at = 0; pieced && at < want; at += piece)
        {
            const uint32_t bytes = std::min(piece, want - at);
            pieced = reader.Next(buffer.data(), bytes);
            back.insert(back.end(), buffer.begin(), buffer.begin() + bytes);
        }
        pieced = pieced && reader.Finish();
        if (pieced != whole || (whole && back != out))
            __builtin_trap();
    }
    // As a source: every method must give back the bytes.
    for (uint32_t method : {GB_PACK_NONE, GB_PACK_RLE8, GB_PACK_RLE16})
    {
        uint32_t length = static_cast<uint32_t>(method == GB_PACK_RLE16 ? size & ~size_t{1} : size);
        std::vector<uint8_t> block(GB_PackBlock_MaxSize(length));
        uint32_t n = PackBlock(method, data, length, block.data(), static_cast<uint32_t>(block.size()));
        if (n == 0)
            __builtin_trap();
        std::vector<uint8_t> back(length);
        if (!UnpackBlock(block.data(), n, back.data(), length) || (length && std::memcmp(back.data(), data, length)))
            __builtin_trap();
    }
    return 0;
}
