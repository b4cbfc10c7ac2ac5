#include "FuzzFile.h"

#include "base/files/File.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

const char* FuzzWriteInput(const uint8_t* data, size_t size)
{
    static std::string path;
    if (path.empty())
    {
        char folder[] = "/tmp/fuzz-input-XXXXXX";
        if (!::mkdtemp(folder))
            std::abort();
        path = std::string(folder) + "/input.bin";
        Grundbau::GB_File_ClearTables();
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path.c_str();
}
