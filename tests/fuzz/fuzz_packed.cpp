// The packed-block decoder on any bytes, and pack/unpack round trips of the same bytes.
#include "base/files/PackedBlock.h"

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
        UnpackBlock(data, static_cast<uint32_t>(size), out.data(), want);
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
