// The one boundary between the program's paths and the operating system's.
//
// Inside the program every path keeps its Windows form: backslashes, any case, as the data
// files, archives and messages have them. At the boundary a backslash becomes a slash and every
// component is resolved case-insensitively against the real folders: an exact match first, then
// a cached listing of the folder. A data tree copied from Windows therefore works as it is, and
// "UserMaps" and "usermaps" are one folder.
#pragma once

#include <string>

namespace Grundbau
{

// Absolute program paths: a drive ("X:..."), a leading slash or backslash, or a network path
// ("\\server..."). Names from outside that are absolute never count as safe relative names.
bool GB_IsAbsolutePath(const char* path);

// Paths that name a drive ("X:..."): the only ones that are never looked up in archives. A path
// that begins with one backslash (an archive member stored without a prefix, "\map.ini") is.
bool GB_HasDrive(const char* path);

// Separators turned into slashes, a drive prefix dropped (there are no drives here: "X:\a" is
// "/a"); no lookup. A path that begins with one backslash names the root of the current drive,
// which has no counterpart here: it gives the empty path (no file on disk), never the root of
// the system's disk.
std::string GB_PlainNativePath(const char* path);

enum class TNativeResolve
{
    Existing, // every component must exist; resolved case-insensitively
    Create    // the last component may be new; an existing entry of another case is reused
};

// Resolves a program path to a native path. Components that do not exist keep their given
// spelling, so opening the result fails as it should. Returns whether every component was found.
bool GB_ResolveNativePath(const char* path, std::string& nativePath, TNativeResolve mode = TNativeResolve::Existing);

// Opens a program path with open(2) flags: first the path as spelled, then its case-insensitive
// resolution. Returns the descriptor or -1 with errno set.
int GB_OpenNative(const char* path, int flags, int mode = 0);

// Keeps the listing cache true after the program's own changes to a folder.
void GB_NativePath_NoteChanged(const std::string& nativePath);
void GB_NativePath_ClearCache();

} // namespace Grundbau
