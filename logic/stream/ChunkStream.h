// The chunk stream: the binary container of map.dat and save games.
//
// Every manager stores its state as one chunk: a 32-byte header (magic 'hoix', tag, version,
// payload length, nesting level, payload checksum, 8 reserved bytes; all unsigned 32-bit
// little-endian) followed by the payload, which may hold nested chunks. Chunks are assembled in
// a growing memory buffer and reach the file when the outermost one is closed, since only then
// are its length and checksum known; for an in-memory file (CFile::OpenAnonymous) that buffer is
// the file's own memory behind its end, so that the chunk is not copied once more. Bare headers (a tag, a version and a
// value, level and checksum 0) are written straight to the file to open and close sequences of chunks; 'xend' ends a
// sequence.
//
// Readers walk a sequence with ReadNextChunk, dispatch on the tag, read what they know and skip
// the rest. The file of a stream that was not written by us may be damaged: loaders give it
// soft errors (CFile::SetSoftErrors), so that a read past the end yields zeros and marks the
// stream damaged (IsDamaged) instead of ending the program; the stream itself refuses headers
// whose payload would lie beyond the file and blocks that do not fit their destination.
#pragma once

#include "base/core/Bytes.h"
#include "base/core/Storable.h"
#include "logic/stream/HandedRecords.h"

#include <cstdint>
#include <vector>

namespace Grundbau
{
class CFile;
} // namespace Grundbau

namespace NJ7Logic
{

constexpr uint32_t kChunkMagic = Grundbau::GB_Tag("hoix");
constexpr uint32_t kChunkEndTag = Grundbau::GB_Tag("xend");
constexpr int kChunkHeaderSize = 32;
constexpr int kChunkMaxDepth = 5;
constexpr int kChunkStringBufferSize = 200;
// Strings of this length or longer are skipped by the reader and read as empty.
constexpr int kChunkMaxReadString = 199;
// The buffer size every writer starts with.
constexpr int kChunkBufferStep = 10000;

struct SChunkHeader
{
    uint32_t magic;
    uint32_t tag;
    uint32_t version;
    uint32_t length;
    uint32_t level;
    uint32_t checksum;
    uint32_t reserved[2];
};
static_assert(sizeof(SChunkHeader) == kChunkHeaderSize);

// Packing methods of WriteBlock (the packed block methods, and 'none' for raw data).
enum class TChunkPack : uint32_t
{
    None = Grundbau::GB_Tag("none"),
    Rle8 = Grundbau::GB_Tag("rle8"),
    Rle16 = Grundbau::GB_Tag("rle6"),
};

class CChunkStream
{
public:
    CChunkStream();
    ~CChunkStream();
    CChunkStream(const CChunkStream&) = delete;
    CChunkStream& operator=(const CChunkStream&) = delete;

    // Binds the file (not owned) and forgets any current header.
    void Attach(Grundbau::CFile* file);
    Grundbau::CFile* GetFile() const { return m_file; }
    // The growing buffer chunks are assembled in (not owned); the write position becomes 0.
    void SetWriteBuffer(Grundbau::CMemoryBlock* buffer);
    // Whether blocks are packed (straight into the chunk buffer); without packing they go raw.
    void SetPacking(bool on) { m_packing = on; }
    // Without checksums every chunk header holds 0 in their place: for copies that this run
    // reads back itself (no reader checks them), which spares hashing every byte once per
    // level of nesting.
    void SetChecksums(bool on) { m_checksums = on; }
    // An own copy: a copy of the game that this run writes and reads back itself, never a file.
    // Its writers may keep large records in their memory form beside the file, in memory (not
    // owned), copied once each way; only a reader given the same memory takes them back.
    void SetAside(std::vector<uint8_t>* aside) { m_aside = aside; }
    bool IsOwnCopy() const { return m_aside != nullptr; }
    // Appends the bytes beside the file and writes where they lie (offset and size) to the
    // stream; without memory beside the file, the bytes themselves.
    void WriteAside(const void* data, int length);
    // As WriteAside, except that bytes all of one value are written as that value alone, with
    // nothing beside the file (a display layer never drawn on): for bytes that often are.
    void WriteAsideOrValue(const void* data, int length);
    // As WriteAside, for records that their owner hands over to a copy that takes them
    // (HandedRecords.h): only their length and which records they are when the copy takes them.
    void WriteAsideOrHanded(const void* data, int length, THandedRecords records);
    // Takes back what WriteAside, WriteAsideOrValue or WriteAsideOrHanded wrote into a
    // destination of exactly that length; false, with the stream damaged, when the stream names
    // other bytes, lies beside no memory or names records that are not held.
    bool ReadAside(void* destination, int length);

    // ---- writing
    // Opens a chunk; null when five are open already (the fields written next then belong to
    // the enclosing chunk, and the matching EndChunk closes nothing).
    SChunkHeader* BeginChunk(uint32_t tag, uint32_t version);
    // Closes the innermost open chunk; the outermost one goes to the file.
    void EndChunk();
    void WriteInt(int32_t value);
    void WriteUInt(uint32_t value) { WriteInt(static_cast<int32_t>(value)); }
    void WriteByte(uint8_t value);
    void WriteFlag(bool value) { WriteByte(value ? 1 : 0); }
    // A length byte, the characters and a zero; texts beyond 255 characters are cut there.
    void WriteString(const char* text);
    // The most bytes WriteString writes, and how many characters of the text it keeps.
    static constexpr size_t kMostStringBytes = 257;
    static size_t StringLength(const char* text);
    // The bytes WriteString writes for the text's first length characters (length as
    // StringLength gives it) into out, which holds kMostStringBytes; how many they are. For
    // writers that gather a record's bytes before one write.
    static size_t PutString(uint8_t* out, const char* text, size_t length);
    void WriteBytes(const void* data, int length);
    // count copies of one byte.
    void WriteFill(uint8_t byte, int count);
    // A flag byte, a 32-bit size and the data, raw (flag 0) or as a packed block (flag 1).
    // False, with the data written raw and a warning, when the method cannot pack them (an
    // unknown method, an odd length for 'rle6').
    bool WriteBlock(const void* data, int length, TChunkPack method);
    // A whole chunk of the bytes given, between outermost chunks: written to the file as they
    // lie, behind the header, instead of copied into the chunk buffer first; the same bytes as
    // BeginChunk, WriteBytes and EndChunk give. False, with nothing written, inside an open chunk,
    // without a file or a buffer, or once a write failed: those three are to be called then.
    bool WriteWholeChunk(uint32_t tag, uint32_t version, const void* data, int length);
    // As WriteWholeChunk, the payload a few leading bytes (head) and then the data, for a stream
    // without checksums (an own copy); false, with nothing written, for one with them too.
    bool WriteWholeChunk(uint32_t tag, uint32_t version, const void* head, int headLength, const void* data,
                         int length);
    // Bare headers straight to the file, between outermost chunks.
    void WriteFileHeader(uint32_t tag, uint32_t version, uint32_t value);
    void WriteEndMarker() { WriteFileHeader(kChunkEndTag, 0, 0); }
    int GetOpenDepth() const { return m_depth; }
    // Bytes assembled and not yet written to the file.
    int GetWritePosition() const { return m_writePos; }
    // False once a write buffer could not grow; the chunks written since then are lost.
    bool IsWriteOk() const { return !m_writeFailed; }

    // ---- reading
    // Reads the next header; true for a chunk (right magic, tag not 'xend'). A wrong magic, a
    // payload beyond the file or a damaged file forget the header and give false.
    bool ReadNextChunk();
    // Reads the next header; with the right magic hands out version and length and tells
    // whether its tag is the expected one.
    bool ExpectChunk(uint32_t tag, uint32_t& version, uint32_t& length);
    bool ExpectChunk(uint32_t tag)
    {
        uint32_t version, length;
        return ExpectChunk(tag, version, length);
    }
    // Reads the next header; true when magic, tag and version are as given.
    bool ExpectFileHeader(uint32_t tag, uint32_t version);
    // Moves past the current chunk's payload and forgets it; -1 without a current chunk.
    int SkipChunk();

    const SChunkHeader& GetHeader() const { return m_header; }
    uint32_t GetTag() const { return m_header.tag; }
    uint32_t GetVersion() const { return m_header.version; }
    uint32_t GetLength() const { return m_header.length; }
    // True when the header last read was the 'xend' marker: a sequence ended as written.
    bool IsAtEndMarker() const { return m_header.magic == kChunkMagic && m_header.tag == kChunkEndTag; }
    bool HasCurrentChunk() const { return m_payloadStart >= 0; }
    // File position of the current chunk's payload end; -1 without a current chunk.
    int64_t GetPayloadEnd() const;

    int32_t ReadInt();
    uint32_t ReadUInt() { return static_cast<uint32_t>(ReadInt()); }
    uint8_t ReadByte();
    bool ReadFlag() { return ReadByte() != 0; }
    void ReadBytes(void* buffer, int length);
    void Skip(int length);
    // The text stays valid until the next ReadString; over-long texts read as "".
    const char* ReadString();
    // Reads a block written by WriteBlock into the destination. False, with the destination
    // unchanged and the block skipped, when it does not fit or cannot be unpacked.
    bool ReadBlock(void* destination, int capacity);

    // Bytes left in the file after the read position.
    uint32_t GetRemaining() const;
    int GetPosition() const;
    void SeekTo(int position);
    // True once a read ran past the file or a header or block was found damaged.
    bool IsDamaged() const;
    // Marks the stream damaged (a loader found a value it cannot take).
    void MarkDamaged() { m_damaged = true; }

private:
    bool l_Reserve(int extra);
    // Where the bytes assembled lie: the file's memory or the write buffer.
    uint8_t* l_Out() const;
    // Moves the open chunk's bytes from the file's memory into the write buffer, for a write to
    // the file that goes ahead of them.
    void l_LeaveFile();
    bool l_CheckPayload();
    bool l_ReadHeader();
    int64_t l_FileSize() const;

    Grundbau::CFile* m_file;
    char* m_stringBuffer;
    SChunkHeader m_header;
    int64_t m_payloadStart;
    Grundbau::CMemoryBlock* m_writeBuffer;
    int m_writePos;
    int m_openOffsets[kChunkMaxDepth];
    int m_depth;
    int m_refused; // BeginChunk calls refused while five were open, not yet ended
    bool m_writeFailed;
    bool m_damaged;
    bool m_checksums = true;
    bool m_packing = false;
    std::vector<uint8_t>* m_aside = nullptr;
    // The open outermost chunk as it is assembled in the file's memory (CFile::ReserveInPlace),
    // and the room there; null while chunks are assembled in the write buffer.
    uint8_t* m_inFile = nullptr;
    int m_inFileRoom = 0;
    // The size of the attached file, -1 until asked (and after a write to it).
    mutable int64_t m_fileSize = -1;
};

// A chunk stream that writes: it assembles chunks, their blocks packed in place, in a growing
// buffer. The buffer is the program's spare one when no other writer holds it (it keeps the size
// it grew to, so that the next save does not grow and fill it anew; a save grows it to its
// largest chunk), else its own of the first size every writer starts with.
class CChunkWriter : public CChunkStream
{
public:
    explicit CChunkWriter(Grundbau::CFile* file);
    ~CChunkWriter();
    CChunkWriter(const CChunkWriter&) = delete;
    CChunkWriter& operator=(const CChunkWriter&) = delete;

    struct SBuffers;

protected:
    // Without packing: blocks go raw.
    CChunkWriter(Grundbau::CFile* file, bool pack);

private:
    SBuffers* m_buffers;
    bool m_spare;
};

// A chunk stream for a copy of the game that only this run reads back (a world kept while a
// load or a store puts it at risk): the same chunks, with their blocks raw and no checksums,
// and the map's records in their memory form beside the file, so that taking the copy costs
// little more than copying the records once. Never for a stored file.
class CUnpackedChunkWriter : public CChunkWriter
{
public:
    // With memory beside the file, an own copy (SetAside); the memory is emptied first.
    explicit CUnpackedChunkWriter(Grundbau::CFile* file, std::vector<uint8_t>* aside = nullptr);
};

// Steps over headers without reading payloads, bare headers and chunks alike (a bare header's
// value, 0 as this system writes them, taken as its payload length), up to a header of the stop
// tag (the stream then stands behind it), or with stop tag 0 up to the end of the file. False
// when a header is cut, has another magic or a payload beyond the file, or the stop tag is not
// found.
bool WalkHeaders(CChunkStream& stream, uint32_t stopTag);

// A chunk whose payload is one fixed-size state, stored raw.
void SaveRawChunk(CChunkStream& stream, uint32_t tag, uint32_t version, const void* state, int size);
// For the current chunk: reads the state when the version is the known one and the payload has
// exactly the state's size (true); otherwise skips the chunk, leaving the state as it was, and
// marks the stream damaged when a known version has another size.
bool LoadRawChunk(CChunkStream& stream, uint32_t version, void* state, int size);

} // namespace NJ7Logic
