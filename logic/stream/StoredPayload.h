// The stored state of a manager whose behaviour is built later: the payload of its chunk as it
// was read, written back unchanged, so that files keep every byte until the manager that
// understands them arrives. A manager without a kept payload writes its fresh (empty) form.
#pragma once

#include <cstdint>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

class CStoredPayload
{
public:
    bool IsKept() const { return m_kept; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    void Clear()
    {
        m_bytes.clear();
        m_kept = false;
    }

    // For the stream's current chunk: keeps the payload when the chunk has the version and the
    // checker accepts its bytes (true). Otherwise the chunk is skipped and nothing is kept; a
    // payload of the known version that the checker refuses marks the stream damaged.
    using TChecker = bool (*)(const uint8_t* payload, uint32_t length);
    bool Load(CChunkStream& stream, uint32_t version, TChecker check);
    // The kept payload as a chunk of the tag and version.
    void Save(CChunkStream& stream, uint32_t tag, uint32_t version) const;

private:
    std::vector<uint8_t> m_bytes;
    bool m_kept = false;
};

// Reads the whole payload of the current chunk into bytes (false, and the chunk skipped, when
// the file ends first or the payload is larger than maxLength).
bool ReadChunkPayload(CChunkStream& stream, std::vector<uint8_t>& bytes, uint32_t maxLength);

// Reads a block (raw or packed) that must hold exactly size bytes into the destination. A block
// of another size, or one that cannot be unpacked, leaves the destination as it was, marks the
// stream damaged and gives false.
bool ReadBlockOfSize(CChunkStream& stream, void* destination, uint32_t size);

} // namespace NJ7Logic
