// The engine's group of a save game: a bare header 'XE2D', the display grid's group behind the
// header 'XEma', the display tables of humans, vehicles, animals and houses, the particle
// emitters, the music state and the weather grid, and the group's own 'xend'.
#include "engine/Engine2D.h"

#include "engine/display/CreatureGfxTables.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sound/MusicController.h"
#include "engine/weather/WeatherMap.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/stream/ChunkStream.h"

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
constexpr uint32_t kGroupTag = GB_Tag("XE2D");
constexpr uint32_t kGroupVersion = 0;
constexpr uint32_t kEngineMapTag = GB_Tag("XEma");
constexpr uint32_t kEngineMapVersion = 1;
constexpr uint32_t kDisplayGridTag = GB_Tag("emmm");

// A display grid group without a grid to take it: its bare header and chunks up to its 'xend'.
void SkipDisplayGridGroup(NJ7Logic::CChunkStream& stream)
{
    if (!stream.ExpectFileHeader(kDisplayGridTag, 0))
        return;
    while (stream.ReadNextChunk())
        if (stream.SkipChunk() < 0)
            return;
}

// A table that is missing still gets its chunk, in its empty form, so that the group keeps
// every chunk in its order.
void SaveEmpty(NJ7Logic::CChunkStream& stream, uint32_t tag)
{
    stream.BeginChunk(tag, 1);
    stream.WriteInt(1);
    stream.EndChunk();
}

template <class TTable>
void SaveTable(NJ7Logic::CChunkStream& stream)
{
    if (const TTable* table = TTable::GetInstance())
        table->Save(stream);
    else
        SaveEmpty(stream, TTable::kChunkTag);
}

template <class TManager>
bool LoadInto(NJ7Logic::CChunkStream& stream, void (TManager::*load)(NJ7Logic::CChunkStream&))
{
    TManager* manager = TManager::GetInstance();
    if (!manager)
        return stream.SkipChunk() >= 0;
    (manager->*load)(stream);
    return true;
}
} // namespace

void CEngine2D::SaveEngineGroup(NJ7Logic::CChunkStream& stream)
{
    stream.WriteFileHeader(kGroupTag, kGroupVersion, 0);
    stream.WriteFileHeader(kEngineMapTag, kEngineMapVersion, 0);
    if (NJ7Logic::CDisplayGridChunks* grid = NJ7Logic::CDisplayGridChunks::GetInstance())
        grid->SaveChunks(stream);
    else
    {
        // No map: the empty display grid group.
        stream.WriteFileHeader(kDisplayGridTag, 0, 0);
        stream.WriteEndMarker();
    }
    SaveTable<CHumanGfxTable>(stream);
    SaveTable<CVehicleGfxTable>(stream);
    SaveTable<CAnimalGfxTable>(stream);
    SaveTable<CHouseGfxTable>(stream);
    if (const CParticleSystem* particles = CParticleSystem::GetInstance())
        particles->Save(stream);
    else
    {
        // No emitters: all slots free, the highest index 0.
        stream.BeginChunk(CParticleSystem::kChunkTag, CParticleSystem::kChunkVersion);
        stream.WriteFill(0, int(sizeof(SParticleEmitter)) * CParticleSystem::kEmitters + 4);
        stream.EndChunk();
    }
    if (const CMusicController* music = CMusicController::GetInstance())
        music->SaveState(stream);
    if (const CWeatherMap* weather = CWeatherMap::GetInstance())
        weather->Save(stream);
    stream.WriteEndMarker();
}

void CEngine2D::LoadEngineGroup(NJ7Logic::CChunkStream& stream)
{
    uint32_t version, length;
    if (!stream.ExpectChunk(kGroupTag, version, length))
        return;
    stream.SkipChunk();
    while (stream.ReadNextChunk() && !stream.IsDamaged())
    {
        bool ok = true;
        switch (stream.GetTag())
        {
        case kEngineMapTag:
            stream.SkipChunk();
            if (NJ7Logic::CDisplayGridChunks* grid = NJ7Logic::CDisplayGridChunks::GetInstance())
                grid->LoadChunks(stream);
            else
                SkipDisplayGridGroup(stream);
            break;
        case CHumanGfxTable::kChunkTag:
            ok = LoadInto<CHumanGfxTable>(stream, &CHumanGfxTable::Load);
            break;
        case CVehicleGfxTable::kChunkTag:
            ok = LoadInto<CVehicleGfxTable>(stream, &CVehicleGfxTable::Load);
            break;
        case CAnimalGfxTable::kChunkTag:
            ok = LoadInto<CAnimalGfxTable>(stream, &CAnimalGfxTable::Load);
            break;
        case CHouseGfxTable::kChunkTag:
            ok = LoadInto<CHouseGfxTable>(stream, &CHouseGfxTable::Load);
            break;
        case CParticleSystem::kChunkTag:
            ok = LoadInto<CParticleSystem>(stream, &CParticleSystem::Load);
            break;
        case CMusicController::kChunkTag:
            ok = LoadInto<CMusicController>(stream, &CMusicController::LoadState);
            break;
        case CWeatherMap::kChunkTag:
            ok = LoadInto<CWeatherMap>(stream, &CWeatherMap::Load);
            break;
        default:
            // A chunk this engine does not know is passed over whole; the group ends at its
            // 'xend' only, so the chunks after it still load.
            ok = stream.SkipChunk() >= 0;
            break;
        }
        if (!ok)
            return;
    }
}

} // namespace NJ7Engine
