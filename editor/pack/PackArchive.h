// The pack writer of the map exporter: a folder tree written as one archive in the format of the
// game's data archives, every stored name under the given root folder name.
#pragma once

namespace NJ7Editor
{

// Where the game's map loader looks inside a mounted map pack.
constexpr const char* kMapPackRootName = "currentusermap";

// Packs the files of 'directory' that match 'pattern' (with every sub-folder when 'recurse' is
// set) into 'archivePath'; a null root name counts as empty. False when no file was found or the
// tree cannot be stored; the archive that was there stays as it was.
bool PackArchive(const char* directory, const char* pattern, bool recurse, const char* archivePath,
                 const char* rootName);

} // namespace NJ7Editor
