// The report of a loader that refuses what a chunk stores: the stream counts as damaged and its
// file keeps the first such text for the report of the whole load.
#pragma once

#include "base/files/File.h"
#include "logic/stream/ChunkStream.h"

#include <cstdint>

namespace NJ7Logic
{

inline void ReportStoredDamage(CChunkStream& stream, uint32_t tag, const char* what)
{
    // The tag's first letter is its highest byte.
    const char name[5] = {char(tag >> 24), char((tag >> 16) & 0xFF), char((tag >> 8) & 0xFF), char(tag & 0xFF), 0};
    stream.MarkDamaged();
    if (Grundbau::CFile* file = stream.GetFile(); file && file->IsSoftErrors())
        file->ReportDamage("chunk '%s': %s", name, what);
}

} // namespace NJ7Logic
