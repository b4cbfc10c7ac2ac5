/*
 * Writes and reads the display engine's part of a save game as one group in the event's chunk
 * stream. Construction subscribes OnDataEvent, which fetches the current instance and stream and
 * calls Save or Load. Save puts the display grid's group behind a header of its own; Load walks
 * the chunks back, hands that group to the grid and skips the engine's other known chunks.
 */
#include "logic/store/EngineSaveGroup.h"

#include "logic/core/LogicEvents.h"
#include "logic/core/StreamEvents.h"
#include "logic/map/DisplayGridChunks.h"
#include "logic/stream/ChunkStream.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

namespace
{
constexpr uint32_t kEngineMapTag = GB_Tag("XEma");
constexpr uint32_t kEngineMapVersion = 1;
constexpr uint32_t kDisplayGridTag = GB_Tag("emmm");

// The chunks of the engine's group, each owned by one of the engine's managers.
constexpr uint32_t kEngineChunks[] = {GB_Tag("DDan"), GB_Tag("DDhm"), GB_Tag("DDho"), GB_Tag("DDve"),
                                      GB_Tag("MuMa"), GB_Tag("PaMa"), GB_Tag("WhMa")};

bool IsEngineChunk(uint32_t tag)
{
    for (uint32_t known : kEngineChunks)
        if (tag == known)
            return true;
    return false;
}

// The display grid group that follows 'XEma': a bare 'emmm' and its chunks up to its 'xend'.
void SkipDisplayGridGroup(CChunkStream& stream)
{
    if (!stream.ExpectFileHeader(kDisplayGridTag, 0))
        return;
    while (stream.ReadNextChunk())
        if (stream.SkipChunk() < 0)
            return;
}
} // namespace

CEngineSaveGroup::CEngineSaveGroup()
{
    SubscribeLogicEvent(LE_SaveGameWritten, &OnDataEvent, 0, 10);
    SubscribeLogicEvent(LE_SaveGameRead, &OnDataEvent, 0, 10);
}

CEngineSaveGroup::~CEngineSaveGroup()
{
    UnsubscribeLogicEvent(LE_SaveGameWritten, &OnDataEvent, 0);
    UnsubscribeLogicEvent(LE_SaveGameRead, &OnDataEvent, 0);
}

void CEngineSaveGroup::Save(CChunkStream& stream)
{
    stream.WriteFileHeader(kGroupTag, kGroupVersion, 0);
    if (CDisplayGridChunks* grid = CDisplayGridChunks::GetInstance())
    {
        stream.WriteFileHeader(kEngineMapTag, kEngineMapVersion, 0);
        grid->SaveChunks(stream);
    }
    // Written with or without a grid, so the group is closed either way.
    stream.WriteEndMarker();
}

void CEngineSaveGroup::Load(CChunkStream& stream)
{
    uint32_t version, length;
    if (!stream.ExpectChunk(kGroupTag, version, length))
        return;
    stream.SkipChunk();
    while (stream.ReadNextChunk() && !stream.IsDamaged())
    {
        uint32_t tag = stream.GetTag();
        if (tag == kEngineMapTag)
        {
            // The grid's group begins with the next header, so this one is passed first.
            stream.SkipChunk();
            // Without a grid its group must still be walked through, or its header would count as
            // a foreign chunk below and end the loop early.
            if (CDisplayGridChunks* grid = CDisplayGridChunks::GetInstance())
                grid->LoadChunks(stream);
            else
                SkipDisplayGridGroup(stream);
        }
        else if (IsEngineChunk(tag))
            stream.SkipChunk();
        else
            return; // a foreign chunk ends the group
    }
}

bool CEngineSaveGroup::OnDataEvent(int event, int, int, int, int)
{
    CEngineSaveGroup* group = GetInstance();
    CChunkStream* stream = GetEventStream();
    // With no instance or stream the event is left alone, with the same answer as a handled one.
    if (!group || !stream)
        return true;
    if (event == LE_SaveGameWritten)
        group->Save(*stream);
    else if (event == LE_SaveGameRead)
        group->Load(*stream);
    return true;
}

} // namespace NJ7Logic
