/*
 * Passes inputs and streamed output through one scratch file, input.bin, which FuzzWriteInput
 * truncates on each call. FuzzStreamed starts from that same file, so its output replaces the
 * input written before it, and a target must be done with one before asking for the other.
 * FuzzRunningGame streams a save, splits it with FuzzOutermostChunks and cuts off the front.
 */
#include "FuzzFile.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/core/Storable.h"
#include "base/core/System.h"
#include "base/core/SystemClock.h"
#include "base/files/File.h"
#include "logic/store/SaveGame.h"
#include "logic/stream/ChunkStream.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
void Drop(Grundbau::TReportKind, const char*, void*) {}
} // namespace

const std::string& FuzzScratchFolder()
{
    static const std::string folder = []
    {
        char name[] = "/tmp/fuzz-input-XXXXXX";
        if (!::mkdtemp(name))
            std::abort();
        return std::string(name);
    }();
    return folder;
}

void FuzzQuietReports()
{
    Grundbau::GB_IgnoreFileSizeSignal();
    Grundbau::GB_SetReportListener(&Drop, nullptr);
}

void FuzzWriteFile(const std::string& native, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(native.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
}

const char* FuzzWriteInput(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty())
    {
        path = FuzzScratchFolder() + "/input.bin";
        Grundbau::GB_File_ClearTables();
        Grundbau::GB_IgnoreFileSizeSignal();
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    // The static string keeps this pointer valid after the return.
    return path.c_str();
}

std::string FuzzStreamed(void (*write)(NJ7Logic::CChunkStream& stream))
{
    const char* path = FuzzWriteInput(nullptr, 0);
    {
        // This scope destroys the writer and then the file before the same path is opened again
        // for reading.
        Grundbau::CFile file(path, false);
        if (!file.OpenForWriting(false))
            std::abort();
        NJ7Logic::CChunkWriter stream(&file);
        write(stream);
    }
    Grundbau::CFile file(path, false);
    file.OpenForReading(true);
    std::string bytes(file.Size(), '\0');
    if (!bytes.empty())
        file.Read(bytes.data(), int(bytes.size()));
    return bytes;
}

void FuzzFixClocks()
{
    Grundbau::GB_System_SetMillisecondSource([]() -> uint32_t { return 1000; });
    Grundbau::GB_System_SetLocalTimeSource([] { return Grundbau::SLocalTime{2003, 6, 1, 2, 12, 30, 0}; });
}

std::vector<SFuzzSpan> FuzzOutermostChunks(const std::string& bytes)
{
    std::vector<SFuzzSpan> spans;
    for (size_t at = 0; at + 32 <= bytes.size();)
    {
        // Bytes 12 to 15 of the 32-byte header hold the payload length, so a value of 8 makes a
        // 40-byte span.
        const size_t length = 32 + size_t(Grundbau::GB_GetU32(bytes.data() + at + 12));
        // A length past the end is clipped: 132 at offset 40 of 100 bytes becomes 60. At least 32
        // bytes remain here, so the loop always advances.
        spans.push_back({at, length < bytes.size() - at ? length : bytes.size() - at});
        at += spans.back().length;
    }
    return spans;
}

std::string FuzzRunningGame()
{
    const std::string save =
        FuzzStreamed([](NJ7Logic::CChunkStream& stream) { NJ7Logic::WriteGameState(stream, "fuzz", 1); });
    const std::vector<SFuzzSpan> spans = FuzzOutermostChunks(save);
    // Fewer than three spans give an empty string; otherwise everything from the third on is kept.
    return spans.size() > 2 ? save.substr(spans[2].start) : std::string();
}

// Every target links this file: libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzQuietReports();
    return 0;
}
