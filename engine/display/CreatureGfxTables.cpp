#include "engine/display/CreatureGfxTables.h"

#include "logic/stream/ChunkStream.h"

namespace NJ7Engine
{

void CKeptChunkTable::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(m_tag, m_kept ? m_version : kChunkVersion);
    if (m_kept)
        stream.WriteBytes(m_payload.data(), int(m_payload.size()));
    else
        stream.WriteInt(1);
    stream.EndChunk();
}

void CKeptChunkTable::Load(NJ7Logic::CChunkStream& stream)
{
    const int64_t end = stream.GetPayloadEnd();
    if (end < 0)
        return;
    const int length = int(end - stream.GetPosition());
    m_payload.resize(size_t(length > 0 ? length : 0));
    if (length > 0)
        stream.ReadBytes(m_payload.data(), length);
    m_version = stream.GetVersion();
    m_kept = !stream.IsDamaged();
    stream.SeekTo(int(end));
}

} // namespace NJ7Engine
