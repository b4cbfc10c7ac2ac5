// The chunk stream reader on any bytes: a sequence walked as loaders walk it, descending into
// chunks, reading the primitives, strings and blocks a payload may hold.
#include "FuzzFile.h"

#include "base/files/File.h"
#include "logic/stream/ChunkStream.h"

#include <cstring>
#include <vector>

namespace
{

void Walk(NJ7Logic::CChunkStream& stream, int depth)
{
    static uint8_t block[1 << 16];
    for (int n = 0; n < 256 && stream.ReadNextChunk(); ++n)
    {
        int64_t end = stream.GetPayloadEnd();
        switch (stream.GetTag() & 3)
        {
        case 0:
            if (depth < 5)
                Walk(stream, depth + 1);
            break;
        case 1:
            (void)std::strlen(stream.ReadString());
            stream.ReadInt();
            break;
        case 2:
            stream.ReadBlock(block, int(stream.GetVersion() % sizeof(block)));
            break;
        default:
            stream.SkipChunk();
            continue;
        }
        if (stream.IsDamaged())
            return;
        if (end >= 0)
            stream.SeekTo(int(end));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    CFile file(FuzzWriteInput(data, size), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return 0;
    NJ7Logic::CChunkStream stream;
    stream.Attach(&file);
    stream.ExpectFileHeader(GB_Tag("logi"), 0);
    Walk(stream, 0);
    return 0;
}
