// The data archive reader on any bytes: tables, lookups and member reads through the file layer.
#include "FuzzFile.h"

#include "base/files/File.h"
#include "base/files/LibArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Grundbau;
    CLibArchive archive(FuzzWriteInput(data, size), false);
    if (!archive.IsOpen())
        return 0;
    // A fixed name exercises the lookup whether or not the input lists it, so the result is
    // dropped.
    archive.Contains("data\\logic\\jobtypes.ini");
    if (GB_File_RegisterArchive(&archive) < 0)
        return 0;
    for (uint32_t i = 0; i < archive.GetFileCount() && i < 64; ++i)
    {
        const char* name = archive.GetFileEntry(static_cast<int>(i)).name;
        if (archive.FindFile(name) < 0)
            __builtin_trap(); // every listed name must be found
        CFile member(name, false);
        member.SetSoftErrors(true);
        if (!member.OpenForReading(false) || member.GetArchiveSlot() < 0)
            continue;
        uint8_t buffer[256];
        uint32_t n = member.Size() < sizeof buffer ? member.Size() : sizeof buffer;
        member.Read(buffer, static_cast<int>(n));
        // The second read starts in the middle: a 1000-byte member is asked for its first 256
        // bytes, then for the byte at 500.
        member.SeekToPosition(static_cast<int>(member.Size() / 2));
        member.Read(buffer, 1);
    }
    // The archive is a local whose address was registered, so it has to be unregistered before the
    // return destroys it.
    GB_File_UnregisterArchive(&archive);
    return 0;
}
