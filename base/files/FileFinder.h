// Listing the files (or sub-folders) of one folder: first on disk, then among the members of the
// registered data archives, so that a folder of data files is enumerated the same way whether it
// is unpacked or packed. A file both on disk and in an archive is listed twice.
#pragma once

#include "base/core/NoCase.h"
#include "base/files/File.h"

#include <string>
#include <vector>

namespace Grundbau
{

// Case-insensitive wildcard match with '*' and '?'; "*.*" matches every name, also one without
// a dot.
bool GB_File_MatchPattern(const char* pattern, const char* name);

struct SDiskEntry
{
    std::string name;
    bool isFolder;
};
// The entries of a folder on disk (without "." and ".."), in name order; false when the folder
// cannot be listed. Symbolic links to folders are left out, so walks never loop.
bool GB_File_ListFolder(const char* folder, std::vector<SDiskEntry>& entries);

class CFileFinder
{
public:
    CFileFinder();
    ~CFileFinder();
    CFileFinder(const CFileFinder&) = delete;
    CFileFinder& operator=(const CFileFinder&) = delete;

    // Starts a listing of folder (a backslash is added when missing) for the extension (with or
    // without its dot; ".*" lists every file), or of its sub-folders; returns Next().
    bool Start(const char* folder, const char* extension, bool foldersOnly);
    bool Next();
    // The current result: the folder and the disk entry's name (with a backslash in folders-only
    // mode), or the archive entry's stored name.
    const char* GetName() const { return m_result; }
    void Close();

    static int CountMatchingFiles(const char* folder, const char* extension, bool foldersOnly);

private:
    bool l_TestDiskEntry();
    bool l_WalkArchives();
    bool l_ArchiveEntryMatches(const char* name) const;

    int m_state; // 0 idle, 1 start, 2 walking the disk, 3 disk done, 4 walking the archives
    char m_folder[GB_MAX_PATH];
    char m_builtFolder[GB_MAX_PATH]; // the folder as archive names have it (aliases applied)
    char m_extension[256];
    bool m_foldersOnly;
    int m_archiveSlot;
    int m_entryIndex;
    std::vector<SDiskEntry> m_disk; // the disk search: a snapshot of the folder
    size_t m_diskIndex;
    char m_result[GB_MAX_PATH];
};

} // namespace Grundbau
