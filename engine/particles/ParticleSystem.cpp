#include "engine/particles/ParticleSystem.h"

#include "logic/stream/ChunkStream.h"

#include <cstring>

namespace NJ7Engine
{

void CParticleSystem::Reset()
{
    std::memset(m_emitters, 0, sizeof m_emitters);
    m_highest = 0;
}

bool CParticleSystem::AddEmitter(int generator, int nodeX, int nodeY, int offsetX, int offsetY, int probability,
                                 int key)
{
    for (int i = 0; i < kEmitters; ++i)
    {
        SParticleEmitter& emitter = m_emitters[i];
        if (emitter.used)
            continue;
        std::memset(&emitter, 0, sizeof emitter);
        emitter.nodeX = int16_t(nodeX);
        emitter.nodeY = int16_t(nodeY);
        emitter.offsetX = offsetX;
        emitter.offsetY = offsetY;
        emitter.probability = probability;
        emitter.generator = generator;
        emitter.key = key;
        emitter.used = 1;
        if (i + 1 > m_highest)
            m_highest = i + 1;
        return true;
    }
    return false;
}

void CParticleSystem::EnableEmitters(int key)
{
    for (int i = 0; i < m_highest && i < kEmitters; ++i)
        if (m_emitters[i].used && m_emitters[i].key == key)
            m_emitters[i].enabled = 1;
}

void CParticleSystem::RemoveEmitters(int key)
{
    for (int i = 0; i < m_highest && i < kEmitters; ++i)
        if (m_emitters[i].used && m_emitters[i].key == key)
        {
            m_emitters[i].key = -1;
            m_emitters[i].used = 0;
        }
    while (m_highest > 0 && !m_emitters[m_highest - 1].used)
        --m_highest;
}

void CParticleSystem::Save(NJ7Logic::CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    stream.WriteBytes(m_emitters, int(sizeof m_emitters));
    stream.WriteInt(m_highest);
    stream.EndChunk();
}

void CParticleSystem::Load(NJ7Logic::CChunkStream& stream)
{
    Reset();
    if (stream.GetVersion() != kChunkVersion)
    {
        stream.SkipChunk();
        return;
    }
    const int64_t end = stream.GetPayloadEnd();
    stream.ReadBytes(m_emitters, int(sizeof m_emitters));
    m_highest = stream.ReadInt();
    // A damaged count never reaches past the slots.
    if (m_highest < 0 || m_highest > kEmitters || stream.IsDamaged())
        Reset();
    if (end >= 0)
        stream.SeekTo(int(end));
}

} // namespace NJ7Engine
