// Packed blocks: a self-describing run-length encoded copy of a byte buffer.
//
// A 16-byte header (unsigned 32-bit little-endian: the tag 'Xpck', the method, the unpacked size
// and the total size with the header) is followed by the packed data:
//   'none'  the source bytes;
//   'rle8'  codes: n with bit 7 set repeats the next byte n & 0x7F times, n with bit 7 clear
//           copies the next n bytes;
//   'rle6'  the same codes on 16-bit little-endian values (the source has an even length).
#pragma once

#include "base/core/Bytes.h"

#include <cstdint>

namespace Grundbau
{

constexpr uint32_t GB_PACK_MAGIC = GB_Tag("Xpck");
constexpr uint32_t GB_PACK_NONE = GB_Tag("none");
constexpr uint32_t GB_PACK_RLE8 = GB_Tag("rle8");
constexpr uint32_t GB_PACK_RLE16 = GB_Tag("rle6");
constexpr uint32_t GB_PACK_HEADER_SIZE = 16;

// The largest block PackBlock can make of length bytes: a destination of this size never makes
// the pack fail for want of room.
uint32_t GB_PackBlock_MaxSize(uint32_t length);

// Writes header and packed data into the destination; returns the total size, or 0 for an
// unknown method, an odd 'rle6' source, or a destination too small. The bytes of the destination
// past the block may be written as well (never past destinationSize).
uint32_t PackBlock(uint32_t method, const void* source, uint32_t length, void* destination, uint32_t destinationSize);

// Decodes a block of packedLength bytes (what the caller actually has). False, with nothing
// written past the unpacked size, for a wrong magic, an unknown method, a total size beyond the
// bytes at hand, a destination smaller than the unpacked size, codes that run out of data, or
// codes that do not produce exactly the unpacked size.
bool UnpackBlock(const void* packed, uint32_t packedLength, void* destination, uint32_t destinationSize);

// The unpacked size a block's header announces (0 when the header is not one).
uint32_t GB_PackBlock_UnpackedSize(const void* packed, uint32_t packedLength);

// Unpacks a block piece by piece, each piece into a small buffer, so that a reader that spreads
// the bytes elsewhere never has the whole unpacked block in memory. It takes exactly the blocks
// that UnpackBlock takes, with a destination of the unpacked size, and gives the same bytes; a
// block that UnpackBlock refuses fails at some piece or at Finish (not necessarily the first).
class CPackedBlockReader
{
public:
    // A piece is written into a buffer of its size and this many bytes more.
    static constexpr uint32_t kSlack = 256;

    // The block of packedLength bytes, which must unpack to exactly unpacked bytes; false when
    // its header says otherwise.
    bool Begin(const void* packed, uint32_t packedLength, uint32_t unpacked);
    // Bytes stored as they are, read piece by piece the same way.
    void BeginRaw(const void* bytes, uint32_t length);
    // The next bytes of the unpacked block into out (room for bytes + kSlack); false once the
    // codes are damaged or run out before.
    bool Next(uint8_t* out, uint32_t bytes);
    // The next bytes of two blocks at once, as Next of each: the codes of two blocks of bytes
    // (rle8) go in turn, so that neither waits on its own last code alone.
    static bool NextTwo(CPackedBlockReader& a, uint8_t* outA, CPackedBlockReader& b, uint8_t* outB, uint32_t bytes);
    // Whether the codes after the last piece end the block as UnpackBlock wants (every byte
    // was taken by a piece).
    bool Finish();

private:
    // The piece from written on, past what the carry gave.
    bool l_NextFrom(uint8_t* out, uint32_t written, uint32_t bytes);

    const uint8_t* m_data = nullptr;
    uint32_t m_length = 0;
    uint32_t m_at = 0;
    uint32_t m_left = 0; // unpacked bytes not yet written by a code
    uint32_t m_method = 0;
    // The bytes the last code wrote past the piece it ended, for the next piece.
    uint8_t m_carry[kSlack];
    uint32_t m_carried = 0;
};

// For tests: while set, the unpacker stores 16 bytes at a time even where the processor has
// wider stores, so that both ways are held to the same bytes on one machine.
void GB_PackBlock_SetNarrowStores(bool narrow);
// For tests: stores no wider than this many bytes (16 or 32; 0 for the widest the processor
// has), so that every width is held to the same bytes on one machine.
void GB_PackBlock_LimitStores(uint32_t bytes);

} // namespace Grundbau
