#include "FuzzFile.h"

#include "base/core/Error.h"
#include "base/core/Storable.h"
#include "base/core/System.h"
#include "base/files/File.h"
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
    return path.c_str();
}

std::string FuzzStreamed(void (*write)(NJ7Logic::CChunkStream& stream))
{
    const char* path = FuzzWriteInput(nullptr, 0);
    {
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

// Every target links this file: libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzQuietReports();
    return 0;
}
