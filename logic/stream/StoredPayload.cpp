#include "logic/stream/StoredPayload.h"

#include "logic/stream/ChunkStream.h"

#include "base/files/PackedBlock.h"

namespace NJ7Logic
{

bool ReadChunkPayload(CChunkStream& stream, std::vector<uint8_t>& bytes, uint32_t maxLength)
{
    uint32_t length = stream.GetLength();
    if (!stream.HasCurrentChunk() || length > maxLength || length > stream.GetRemaining())
    {
        stream.SkipChunk();
        return false;
    }
    bytes.resize(length);
    if (length)
        stream.ReadBytes(bytes.data(), int(length));
    return !stream.IsDamaged();
}

bool ReadBlockOfSize(CChunkStream& stream, void* destination, uint32_t size)
{
    uint8_t flag = stream.ReadByte();
    uint32_t stored = stream.ReadUInt();
    bool ok = !stream.IsDamaged() && (flag == 0 || flag == 1) && stored <= stream.GetRemaining();
    if (ok && flag == 0)
    {
        ok = stored == size;
        if (ok)
            stream.ReadBytes(destination, int(size));
    }
    else if (ok)
    {
        // The packed bytes go through one buffer that keeps the size it grew to: a load reads
        // some megabytes of layers, and a fresh buffer for each would be allocated, cleared and
        // freed (the large ones faulted in page by page) for every layer.
        static std::vector<uint8_t> s_packed;
        if (s_packed.size() < stored)
            s_packed.resize(stored);
        if (stored)
            stream.ReadBytes(s_packed.data(), int(stored));
        ok = !stream.IsDamaged() && Grundbau::GB_PackBlock_UnpackedSize(s_packed.data(), stored) == size &&
             Grundbau::UnpackBlock(s_packed.data(), stored, destination, size);
    }
    if (!ok || stream.IsDamaged())
    {
        stream.MarkDamaged();
        return false;
    }
    return true;
}

bool CStoredPayload::Load(CChunkStream& stream, uint32_t version, TChecker check)
{
    Clear();
    if (stream.GetVersion() != version)
    {
        stream.SkipChunk();
        return false;
    }
    // No stored manager state comes near this size.
    constexpr uint32_t kMaxPayload = 64u << 20;
    std::vector<uint8_t> bytes;
    if (!ReadChunkPayload(stream, bytes, kMaxPayload) || !check(bytes.data(), uint32_t(bytes.size())))
    {
        stream.MarkDamaged();
        return false;
    }
    m_bytes.swap(bytes);
    m_kept = true;
    return true;
}

void CStoredPayload::Save(CChunkStream& stream, uint32_t tag, uint32_t version) const
{
    stream.BeginChunk(tag, version);
    if (!m_bytes.empty())
        stream.WriteBytes(m_bytes.data(), int(m_bytes.size()));
    stream.EndChunk();
}

} // namespace NJ7Logic
