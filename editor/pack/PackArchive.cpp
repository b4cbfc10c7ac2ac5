/*
 * Forwards to the archive writer of Grundbau, which gets a root name string that is never null.
 */
#include "editor/pack/PackArchive.h"

#include "base/files/LibArchive.h"

namespace NJ7Editor
{

bool PackArchive(const char* directory, const char* pattern, bool recurse, const char* archivePath,
                 const char* rootName)
{
    return Grundbau::GB_LibArchive_Pack(directory, pattern, recurse, archivePath, rootName ? rootName : "");
}

} // namespace NJ7Editor
