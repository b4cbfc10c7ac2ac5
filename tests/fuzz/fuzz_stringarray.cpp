// The string array loader on any bytes after its class header.
#include "FuzzFile.h"

#include "base/core/StringArray.h"
#include "base/files/File.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    CFile file(FuzzWriteInput(data, size), false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
        return 0;
    CStringArray array(file);
    // A constructor returns no result, so a failed load is asked of the file afterwards.
    if (file.IsDamaged())
        return 0;
    // Strlen walks each string to its terminator; the bound keeps a huge capacity from making the
    // run long.
    for (int i = 0; i < array.GetCapacity() && i < 4096; ++i)
        if (const char* s = array.GetString(i))
            (void)std::strlen(s);
    array.AddString("more");
    return 0;
}
