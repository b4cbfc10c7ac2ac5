/*
 * Writes and reads nested, tagged chunks, each a header followed by its payload. A chunk being
 * written gathers in the write buffer, or directly in the memory of a file that allows it, because
 * its length is known only when it ends; closing the outermost chunk hands everything to the file.
 * Reading works on the file itself: a header is read first and sets where the payload starts, then
 * the values follow. A failed write drops the writes after it, and a damaged stream reads as
 * zeros, so callers may check once at the end. A stream needs a file and a write buffer before
 * chunks are begun, which the chunk writers at the end set up.
 */
#include "logic/stream/ChunkStream.h"

#include "base/core/Error.h"
#include "base/core/Storable.h"
#include "base/core/Util.h"
#include "base/files/File.h"
#include "base/files/PackedBlock.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace Grundbau;

namespace NJ7Logic
{

namespace
{
// In place of an offset beside the file: the bytes are all of the value that follows the length.
constexpr int32_t kAsideValue = -1;
// In place of an offset beside the file: the records that follow the length were handed over.
constexpr int32_t kAsideHanded = -2;

// The offsets are shared knowledge: EndChunk patches the length at 12 and the checksum at 20, and
// l_ReadHeader reads the same places. Change them together.
void PutHeader(uint8_t* out, const SChunkHeader& h)
{
    GB_PutU32(out + 0, h.magic);
    GB_PutU32(out + 4, h.tag);
    GB_PutU32(out + 8, h.version);
    GB_PutU32(out + 12, h.length);
    GB_PutU32(out + 16, h.level);
    GB_PutU32(out + 20, h.checksum);
    GB_PutU32(out + 24, h.reserved[0]);
    GB_PutU32(out + 28, h.reserved[1]);
}

// Level, length, checksum and the reserved fields start as zero; the callers fill in what they
// need.
SChunkHeader NewHeader(uint32_t tag, uint32_t version)
{
    SChunkHeader h{};
    h.magic = kChunkMagic;
    h.tag = tag;
    h.version = version;
    return h;
}

} // namespace

CChunkStream::CChunkStream()
    : m_file(nullptr), m_stringBuffer(nullptr), m_header{}, m_payloadStart(-1), m_writeBuffer(nullptr),
      m_writePos(0), m_openOffsets{}, m_depth(0), m_refused(0), m_writeFailed(false), m_damaged(false)
{
}

CChunkStream::~CChunkStream() { delete[] m_stringBuffer; }

void CChunkStream::Attach(CFile* file)
{
    // A chunk may still be open in the old file's memory. It is moved to the write buffer first,
    // so it can be finished and then goes to the new file.
    if (file != m_file)
        l_LeaveFile();
    m_file = file;
    // A negative size makes l_FileSize ask the newly attached file.
    m_fileSize = -1;
    if (!m_stringBuffer)
        m_stringBuffer = new char[kChunkStringBufferSize];
    m_stringBuffer[0] = 0;
    m_header = {};
    m_payloadStart = -1;
}

void CChunkStream::SetWriteBuffer(CMemoryBlock* buffer)
{
    // The stream does not own this buffer; its destructor frees only the string buffer. The write
    // position starts over, so the buffer is to be set between chunks, not inside one.
    m_writeBuffer = buffer;
    m_writePos = 0;
    m_inFile = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Makes room for extra more bytes. The buffer grows geometrically (at least by the step), so a
// save of many megabytes needs only a few reallocations.
bool CChunkStream::l_Reserve(int extra)
{
    // Failure sticks: once one write found no room, the later ones are dropped too, and EndChunk
    // passes nothing on. Otherwise a chunk with a gap in it would reach the file.
    if (m_writeFailed || !m_writeBuffer)
    {
        m_writeFailed = true;
        return false;
    }
    // Compared by subtraction, because the sum of position and extra could itself overflow an int.
    if (extra < 0 || m_writePos > INT_MAX - extra)
    {
        m_writeFailed = true;
        GB_Warning("NJ7Logic::CChunkStream\n\nchunk data beyond 2 GB");
        return false;
    }
    int needed = m_writePos + extra;
    int size = m_inFile ? m_inFileRoom : m_writeBuffer->GetSize();
    if (needed <= size)
        return true;
    if (m_inFile)
    {
        // The file's memory grows geometrically itself.
        m_inFile = m_file->ReserveInPlace(needed, m_inFileRoom);
        if (m_inFile)
            return true;
        m_writeFailed = true;
        return false;
    }
    // Computed in 64 bits, as twice the size may exceed an int. The larger of twice the old size
    // and the needed size plus one step wins, cut to INT_MAX.
    int64_t grown = static_cast<int64_t>(size) * 2;
    if (grown < static_cast<int64_t>(needed) + kChunkBufferStep)
        grown = static_cast<int64_t>(needed) + kChunkBufferStep;
    if (grown > INT_MAX)
        grown = INT_MAX;
    if (!m_writeBuffer->Resize(static_cast<int>(grown), true, 0))
    {
        m_writeFailed = true;
        GB_Warning("NJ7Logic::CChunkStream\n\nno memory for %d bytes of chunk data", static_cast<int>(grown));
        return false;
    }
    return true;
}

uint8_t* CChunkStream::l_Out() const { return m_inFile ? m_inFile : m_writeBuffer->GetData(); }

void CChunkStream::l_LeaveFile()
{
    if (!m_inFile)
        return;
    // The file's memory stays as it is until the next call on the file.
    const uint8_t* assembled = m_inFile;
    const int length = m_writePos;
    // Both are reset before l_Reserve, so that it makes room in the write buffer and not in the
    // file. The offsets of open chunks stay right, since they count from the start of the
    // outermost chunk. If there is no room, the position stays 0 and the write counts as failed.
    m_inFile = nullptr;
    m_writePos = 0;
    if (l_Reserve(length))
    {
        std::memcpy(m_writeBuffer->GetData(), assembled, static_cast<size_t>(length));
        m_writePos = length;
    }
}

SChunkHeader* CChunkStream::BeginChunk(uint32_t tag, uint32_t version)
{
    // A chunk nested too deep is only counted. EndChunk takes the count down first, so the
    // matching end does not close the enclosing chunk by mistake.
    if (m_depth >= kChunkMaxDepth)
    {
        ++m_refused;
        return nullptr;
    }
    if (m_depth == 0)
    {
        m_writePos = 0;
        m_inFile = nullptr;
        // Into an in-memory file the outermost chunk is assembled where it is to lie; the same
        // conditions hold as for the write buffer.
        if (m_file && m_writeBuffer && !m_writeFailed)
            m_inFile = m_file->ReserveInPlace(kChunkHeaderSize, m_inFileRoom);
    }
    if (!l_Reserve(kChunkHeaderSize))
        return nullptr;
    SChunkHeader h = NewHeader(tag, version);
    h.level = static_cast<uint32_t>(m_depth);
    uint8_t* at = l_Out() + m_writePos;
    PutHeader(at, h);
    // An offset is kept and not a pointer, because the buffer may move when it grows. The level
    // written above is the depth before this step: 0 for the outermost chunk, 1 for its children.
    m_openOffsets[m_depth++] = m_writePos;
    m_writePos += kChunkHeaderSize;
    // The header as it lies in the buffer; valid until the next write.
    return reinterpret_cast<SChunkHeader*>(at);
}

void CChunkStream::EndChunk()
{
    if (m_refused > 0)
    {
        --m_refused;
        return;
    }
    if (m_depth == 0)
        return;
    int offset = m_openOffsets[--m_depth];
    // Nothing is patched after a failure; only the depth is unwound, and the position starts over
    // once the outermost chunk has ended.
    if (m_writeFailed)
    {
        if (m_depth == 0)
        {
            m_writePos = 0;
            m_inFile = nullptr;
        }
        return;
    }
    uint8_t* data = l_Out();
    int payload = offset + kChunkHeaderSize;
    // Everything written since the header counts, nested chunks with their headers included. With
    // 32-byte headers, an outer chunk at 0 holding 8 bytes and then a child of 4 bytes ends at 76:
    // the child, begun at 40, gets length 4 and the outer one 44.
    uint32_t length = static_cast<uint32_t>(m_writePos - payload);
    GB_PutU32(data + offset + 12, length);
    // Children end before their parent, so the parent's checksum covers child headers that are
    // already final.
    GB_PutU32(data + offset + 20, m_checksums ? GB_ComputeBlockChecksum(data + payload, length) : 0);
    if (m_depth == 0)
    {
        if (m_inFile)
        {
            // Refused only where the file was written to behind the stream's back: the chunk is
            // not in the file, so the write is not ok.
            if (!m_file->WriteInPlace(m_writePos))
                m_writeFailed = true;
            // The file has changed, so the remembered size no longer holds.
            m_fileSize = -1;
            m_inFile = nullptr;
        }
        else if (m_file)
        {
            m_file->Write(data, m_writePos);
            m_fileSize = -1;
        }
        m_writePos = 0;
    }
}

void CChunkStream::WriteInt(int32_t value)
{
    if (!l_Reserve(4))
        return;
    GB_PutI32(l_Out() + m_writePos, value);
    m_writePos += 4;
}

void CChunkStream::WriteByte(uint8_t value)
{
    if (!l_Reserve(1))
        return;
    l_Out()[m_writePos++] = value;
}

size_t CChunkStream::StringLength(const char* text)
{
    const size_t n = text ? std::strlen(text) : 0;
    return n > 255 ? 255 : n; // the length byte holds no more; cut rather than wrap
}

// Lays out the length byte, the characters and a closing zero: "abc" becomes 3, a, b, c, 0. The
// caller provides length + 2 bytes and a length of at most 255, as StringLength gives it.
size_t CChunkStream::PutString(uint8_t* out, const char* text, size_t length)
{
    out[0] = static_cast<uint8_t>(length);
    if (length > 0)
        std::memcpy(out + 1, text, length);
    out[length + 1] = 0;
    return length + 2;
}

void CChunkStream::WriteString(const char* text)
{
    uint8_t bytes[kMostStringBytes];
    WriteBytes(bytes, static_cast<int>(PutString(bytes, text, StringLength(text))));
}

void CChunkStream::WriteBytes(const void* data, int length)
{
    if (length <= 0 || !l_Reserve(length))
        return;
    std::memcpy(l_Out() + m_writePos, data, static_cast<size_t>(length));
    m_writePos += length;
}

void CChunkStream::WriteFill(uint8_t byte, int count)
{
    if (count <= 0 || !l_Reserve(count))
        return;
    std::memset(l_Out() + m_writePos, byte, static_cast<size_t>(count));
    m_writePos += count;
}

// The block is a flag byte (1 packed, 0 plain), the size of the stored bytes and the bytes, as
// ReadBlock expects them. False means that the packing asked for was not done; the data then goes
// out plain, unless the stream has failed.
bool CChunkStream::WriteBlock(const void* data, int length, TChunkPack method)
{
    if (length < 0)
        length = 0;
    if (method != TChunkPack::None && m_packing)
    {
        uint32_t packMethod = static_cast<uint32_t>(method);
        uint32_t room = GB_PackBlock_MaxSize(static_cast<uint32_t>(length));
        constexpr int kBlockHead = 5; // the flag byte and the size
        // The 16-bit method takes only an even length, and the last condition keeps head plus room
        // within an int for l_Reserve.
        bool canPack = (packMethod == GB_PACK_RLE8 || packMethod == GB_PACK_RLE16) &&
                       !(packMethod == GB_PACK_RLE16 && (length & 1)) &&
                       room <= static_cast<uint32_t>(INT_MAX - kBlockHead);
        // The block is packed straight behind its flag and size in the chunk buffer, with room for
        // the largest block the method can make, so that one pass always suffices and the packed
        // bytes are not copied again.
        uint32_t packed = 0;
        if (canPack && l_Reserve(kBlockHead + static_cast<int>(room)))
        {
            uint8_t* at = l_Out() + m_writePos;
            packed = PackBlock(packMethod, data, static_cast<uint32_t>(length), at + kBlockHead, room);
            if (packed > 0)
            {
                at[0] = 1;
                GB_PutI32(at + 1, static_cast<int32_t>(packed));
                // Only the bytes used are counted, not the room reserved: a block packed to 120
                // bytes moves the position by 125, and the next write reuses the rest.
                m_writePos += kBlockHead + static_cast<int>(packed);
                return true;
            }
        }
        GB_Warning("NJ7Logic::CChunkStream::WriteBlock\n\n%d bytes cannot be packed with method 0x%08X; "
                   "written unpacked",
                   length, packMethod);
        // The position has not moved since the attempt, so the plain block overwrites whatever
        // packing left there.
        WriteByte(0);
        WriteInt(length);
        WriteBytes(data, length);
        return false;
    }
    WriteByte(0);
    WriteInt(length);
    WriteBytes(data, length);
    return true;
}

bool CChunkStream::WriteWholeChunk(uint32_t tag, uint32_t version, const void* data, int length)
{
    return WriteWholeChunk(tag, version, nullptr, 0, data, length);
}

bool CChunkStream::WriteWholeChunk(uint32_t tag, uint32_t version, const void* head, int headLength, const void* data,
                                   int length)
{
    // The checksum of a payload in two parts would have to be made of both.
    if ((m_checksums && headLength > 0) || m_depth != 0 || m_refused > 0 || !m_file || !m_writeBuffer ||
        m_writeFailed || headLength < 0 || length < 0 || headLength > INT_MAX - length)
        return false;
    SChunkHeader h = NewHeader(tag, version);
    h.length = static_cast<uint32_t>(headLength + length);
    // With checksums on, a head part was refused above, so data is the whole payload here.
    h.checksum = m_checksums ? GB_ComputeBlockChecksum(data, static_cast<size_t>(length)) : 0;
    uint8_t bytes[kChunkHeaderSize];
    PutHeader(bytes, h);
    m_writePos = 0;
    m_file->Write(bytes, kChunkHeaderSize);
    if (headLength > 0)
        m_file->Write(head, headLength);
    if (length > 0)
        m_file->Write(data, length);
    m_fileSize = -1;
    return true;
}

void CChunkStream::WriteFileHeader(uint32_t tag, uint32_t version, uint32_t value)
{
    if (!m_file)
        return;
    // Inside an open chunk the header goes to the file ahead of it.
    l_LeaveFile();
    SChunkHeader h = NewHeader(tag, version);
    // The length field carries a plain value with no payload behind it. Such a header must be read
    // with ExpectFileHeader; the chunk readers would take the value for a payload length.
    h.length = value;
    uint8_t bytes[kChunkHeaderSize];
    PutHeader(bytes, h);
    m_file->Write(bytes, kChunkHeaderSize);
    m_fileSize = -1;
}

void CChunkStream::WriteAside(const void* data, int length)
{
    if (length < 0)
        length = 0;
    // Without a side buffer the bytes go into the chunk itself. With one, the chunk gets only
    // offset and length: if 100 bytes lie aside already, 20 more are noted as 100 and 20.
    if (!m_aside)
    {
        WriteBytes(data, length);
        return;
    }
    const size_t offset = m_aside->size();
    // Keeps offset plus length within an int. A real offset is therefore never negative, which
    // leaves the negative numbers free for the two marks.
    if (offset > size_t(INT_MAX) - size_t(length))
    {
        m_writeFailed = true;
        GB_Warning("NJ7Logic::CChunkStream\n\nchunk data beyond 2 GB");
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_aside->insert(m_aside->end(), bytes, bytes + length);
    WriteInt(static_cast<int32_t>(offset));
    WriteInt(length);
}

void CChunkStream::WriteAsideOrValue(const void* data, int length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Each byte equal to the one after it: one comparison, which ends at the first other byte.
    if (!m_aside || length <= 0 || std::memcmp(bytes, bytes + 1, size_t(length) - 1) != 0)
    {
        WriteAside(data, length);
        return;
    }
    // Four bytes of 7 are stored as -1, 4, 7, and nothing is added to the side buffer.
    WriteInt(kAsideValue);
    WriteInt(length);
    WriteInt(bytes[0]);
}

void CChunkStream::WriteAsideOrHanded(const void* data, int length, THandedRecords records)
{
    // The mark is written only when Promise accepts the records; otherwise they are copied aside
    // like other data.
    if (!m_aside || length <= 0 || !CRecordHandOver::Promise(records, data, size_t(length)))
    {
        WriteAside(data, length);
        return;
    }
    WriteInt(kAsideHanded);
    WriteInt(length);
    WriteInt(int32_t(records));
}

// ---------------------------------------------------------------------------------------------
// Reading

bool CChunkStream::ReadAside(void* destination, int length)
{
    // Undoes the three aside writers and needs the side buffer that was filled while writing. The
    // third number exists only behind a mark, so it is read before anything is judged. The length
    // asked for must be exactly the one written; a mismatch marks the stream damaged.
    const int32_t offset = ReadInt();
    const int32_t stored = ReadInt();
    const int32_t value = offset == kAsideValue || offset == kAsideHanded ? ReadInt() : 0;
    bool valid = !IsDamaged() && m_aside && stored == length;
    if (valid && offset == kAsideHanded)
    {
        valid = value >= 0 && value < int32_t(THandedRecords::Count) && length > 0 &&
                CRecordHandOver::CopyBack(THandedRecords(value), destination, size_t(length));
        if (!valid)
            m_damaged = true;
        return valid;
    }
    if (valid && offset == kAsideValue)
        valid = value >= 0 && value <= 255 && length > 0;
    else if (valid)
        valid = offset >= 0 && size_t(offset) + size_t(length) <= m_aside->size();
    if (!valid)
    {
        m_damaged = true;
        return false;
    }
    if (offset == kAsideValue)
        std::memset(destination, value, static_cast<size_t>(length));
    else if (length > 0)
        std::memcpy(destination, m_aside->data() + offset, static_cast<size_t>(length));
    return true;
}

bool CChunkStream::l_ReadHeader()
{
    // Cleared first, so that after any failure there is no current chunk, and SkipChunk and
    // GetPayloadEnd answer -1. Too few bytes for a header mark the stream damaged, while a wrong
    // magic number only gives false.
    m_payloadStart = -1;
    m_header = {};
    if (!m_file || IsDamaged())
        return false;
    if (GetRemaining() < static_cast<uint32_t>(kChunkHeaderSize))
    {
        m_damaged = true;
        return false;
    }
    uint8_t bytes[kChunkHeaderSize];
    m_file->Read(bytes, kChunkHeaderSize);
    if (m_file->IsDamaged())
        return false;
    m_header.magic = GB_GetU32(bytes + 0);
    m_header.tag = GB_GetU32(bytes + 4);
    m_header.version = GB_GetU32(bytes + 8);
    m_header.length = GB_GetU32(bytes + 12);
    m_header.level = GB_GetU32(bytes + 16);
    m_header.checksum = GB_GetU32(bytes + 20);
    m_header.reserved[0] = GB_GetU32(bytes + 24);
    m_header.reserved[1] = GB_GetU32(bytes + 28);
    if (m_header.magic != kChunkMagic)
        return false;
    // A bare header's length field is a value, not a payload; the callers that read chunks
    // check that the payload lies inside the file.
    m_payloadStart = m_file->Position();
    return true;
}

// A chunk's payload must lie inside the file.
bool CChunkStream::l_CheckPayload()
{
    // The file stands right behind the header here, so the bytes remaining are the most the
    // payload can have.
    if (m_header.length <= GetRemaining())
        return true;
    m_damaged = true;
    m_payloadStart = -1;
    return false;
}

bool CChunkStream::ReadNextChunk()
{
    if (!l_ReadHeader() || !l_CheckPayload())
        return false;
    // False stands for the end marker as well as for a failed read. After the marker its header is
    // still the current one.
    return m_header.tag != kChunkEndTag;
}

bool CChunkStream::ExpectChunk(uint32_t tag, uint32_t& version, uint32_t& length)
{
    if (!l_ReadHeader() || !l_CheckPayload())
        return false;
    // Set even when the tag is another one, so the caller can look at the chunk or skip it. They
    // stay untouched when the header could not be read.
    version = m_header.version;
    length = m_header.length;
    return m_header.tag == tag;
}

bool CChunkStream::ExpectFileHeader(uint32_t tag, uint32_t version)
{
    if (!l_ReadHeader())
        return false;
    return m_header.tag == tag && m_header.version == version;
}

int64_t CChunkStream::GetPayloadEnd() const
{
    if (m_payloadStart < 0)
        return -1;
    return m_payloadStart + m_header.length;
}

int CChunkStream::SkipChunk()
{
    if (m_payloadStart < 0 || !m_file)
        return -1;
    // The target comes from the header and not from the current position, so a partly read chunk
    // is skipped correctly, with its children. The chunk is used up by this: a second call gives
    // -1.
    int64_t end = GetPayloadEnd();
    m_payloadStart = -1;
    if (end > l_FileSize())
    {
        m_damaged = true;
        return -1;
    }
    m_file->SeekToPosition(static_cast<int>(end));
    return 0;
}

int32_t CChunkStream::ReadInt()
{
    uint8_t b[4] = {};
    ReadBytes(b, 4);
    return GB_GetI32(b);
}

uint8_t CChunkStream::ReadByte()
{
    uint8_t b = 0;
    ReadBytes(&b, 1);
    return b;
}

void CChunkStream::ReadBytes(void* buffer, int length)
{
    if (length <= 0)
        return;
    // The limit is the end of the file, not of the chunk. A reader that must stay inside its
    // payload compares with GetPayloadEnd, as the snapshot's load constructor does.
    if (!m_file || IsDamaged() || static_cast<uint32_t>(length) > GetRemaining())
    {
        // Past the end: zeros, and the stream is damaged.
        std::memset(buffer, 0, static_cast<size_t>(length));
        m_damaged = true;
        return;
    }
    m_file->Read(buffer, length);
}

void CChunkStream::Skip(int length)
{
    if (length <= 0 || !m_file)
        return;
    if (static_cast<uint32_t>(length) > GetRemaining())
    {
        m_damaged = true;
        return;
    }
    m_file->SeekToPosition(m_file->Position() + length);
}

const char* CChunkStream::ReadString()
{
    if (!m_stringBuffer)
        m_stringBuffer = new char[kChunkStringBufferSize];
    // The text lies in a buffer shared by all calls, so it must be copied before the next
    // ReadString or Attach. Each string takes n + 1 bytes after its length, the closing zero
    // included. One too long for the buffer is skipped whole and read as empty, which keeps the
    // following values in place.
    int n = ReadByte();
    if (n < kChunkMaxReadString)
    {
        ReadBytes(m_stringBuffer, n + 1);
        m_stringBuffer[n] = 0;
    }
    else
    {
        Skip(n + 1);
        m_stringBuffer[0] = 0;
    }
    return m_stringBuffer;
}

bool CChunkStream::ReadBlock(void* destination, int capacity)
{
    uint8_t flag = ReadByte();
    uint32_t size = ReadUInt();
    if (IsDamaged())
        return false;
    if ((flag != 0 && flag != 1) || size > GetRemaining())
    {
        m_damaged = true;
        return false;
    }
    if (capacity < 0)
        capacity = 0;
    if (flag == 0)
    {
        // A plain block too big for the destination is stepped over, so the next value can still
        // be read: false without damage. A smaller block leaves the rest of the destination
        // untouched.
        if (size > static_cast<uint32_t>(capacity))
        {
            Skip(static_cast<int>(size));
            return false;
        }
        ReadBytes(destination, static_cast<int>(size));
        return !IsDamaged();
    }
    std::vector<uint8_t> packed(size);
    ReadBytes(packed.data(), static_cast<int>(size));
    if (IsDamaged())
        return false;
    // The packed bytes have been read by now, so the stream stands behind the block even when the
    // unpacked data would not fit.
    if (GB_PackBlock_UnpackedSize(packed.data(), size) > static_cast<uint32_t>(capacity))
        return false;
    return UnpackBlock(packed.data(), size, destination, static_cast<uint32_t>(capacity));
}

// The size of the file being read, asked of the file once per Attach: a reader checks it for
// every value it reads, and the file answers with a system call.
int64_t CChunkStream::l_FileSize() const
{
    if (!m_file)
        return 0;
    if (m_fileSize < 0)
        m_fileSize = static_cast<int64_t>(m_file->Size());
    return m_fileSize;
}

uint32_t CChunkStream::GetRemaining() const
{
    if (!m_file)
        return 0;
    const int64_t left = l_FileSize() - m_file->Position();
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

int CChunkStream::GetPosition() const { return m_file ? m_file->Position() : 0; }

void CChunkStream::SeekTo(int position)
{
    if (!m_file)
        return;
    // The end of the file itself is a valid position. Any other target outside the file marks the
    // stream damaged and does not move it.
    if (position < 0 || position > l_FileSize())
    {
        m_damaged = true;
        return;
    }
    m_file->SeekToPosition(position);
}

bool CChunkStream::IsDamaged() const { return m_damaged || (m_file && m_file->IsDamaged()); }

// ---------------------------------------------------------------------------------------------

struct CChunkWriter::SBuffers
{
    CMemoryBlock write{kChunkBufferStep, 0};
};

namespace
{
// The spare writer buffer and whether a writer holds it.
CChunkWriter::SBuffers* g_spareBuffers = nullptr;
bool g_spareHeld = false;
} // namespace

CChunkWriter::CChunkWriter(CFile* file) : CChunkWriter(file, true) {}

// One buffer is kept from writer to writer, so its grown size serves the next save. A writer made
// while another holds it gets a buffer of its own, which its destructor deletes.
CChunkWriter::CChunkWriter(CFile* file, bool pack) : m_buffers(nullptr), m_spare(!g_spareHeld)
{
    if (m_spare)
    {
        if (!g_spareBuffers)
            g_spareBuffers = new SBuffers;
        g_spareHeld = true;
        m_buffers = g_spareBuffers;
    }
    else
        m_buffers = new SBuffers;
    Attach(file);
    SetWriteBuffer(&m_buffers->write);
    SetPacking(pack);
}

CChunkWriter::~CChunkWriter()
{
    if (m_spare)
        g_spareHeld = false;
    else
        delete m_buffers;
}

CUnpackedChunkWriter::CUnpackedChunkWriter(CFile* file, std::vector<uint8_t>* aside) : CChunkWriter(file, false)
{
    // With checksums off, WriteWholeChunk also accepts a payload in two parts. The side buffer
    // belongs to the caller and is emptied so that offsets start at 0; it must outlive the writer
    // and be set on the stream that reads the chunks back.
    SetChecksums(false);
    if (aside)
        aside->clear();
    SetAside(aside);
}

bool WalkHeaders(CChunkStream& stream, uint32_t stopTag)
{
    // With a stop tag the walk ends at that chunk and leaves it as the current one; running out of
    // file before it is a failure. With 0 it goes on to the end of the file. Children are passed
    // over with their parents.
    while (stopTag != 0 || stream.GetRemaining() > 0)
    {
        uint32_t version, length;
        bool stop = stream.ExpectChunk(stopTag, version, length);
        // ExpectChunk is also false for a sound chunk with another tag, so a bad header has to be
        // recognised by there being no current chunk.
        if (!stream.HasCurrentChunk() || stream.IsDamaged())
            return false;
        if (stop && stopTag != 0)
            return true;
        if (stream.SkipChunk() < 0)
            return false;
    }
    return true;
}

void SaveRawChunk(CChunkStream& stream, uint32_t tag, uint32_t version, const void* state, int size)
{
    // The direct way is refused inside an open chunk, for example; the state then goes through the
    // buffer.
    if (stream.WriteWholeChunk(tag, version, state, size))
        return;
    stream.BeginChunk(tag, version);
    stream.WriteBytes(state, size);
    stream.EndChunk();
}

bool LoadRawChunk(CChunkStream& stream, uint32_t version, void* state, int size)
{
    if (stream.GetVersion() == version && stream.GetLength() == static_cast<uint32_t>(size))
    {
        stream.ReadBytes(state, size);
        return !stream.IsDamaged();
    }
    // Another version is skipped as merely unknown, but the right version with a wrong size counts
    // as damage. In both cases the state keeps its old contents, whereas a failed read above
    // zeroes it or leaves it incomplete.
    if (stream.GetVersion() == version)
        stream.MarkDamaged();
    stream.SkipChunk();
    return false;
}

} // namespace NJ7Logic
