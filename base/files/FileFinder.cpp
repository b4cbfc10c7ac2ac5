/*
 * Walks one folder a step at a time, keeping its place between calls in m_state and the index
 * members. Start prepares the folder and extension and takes the first step; Next resumes behind
 * the last match and puts the new one in m_result. Disk entries are tested by wildcard, archive
 * entries by comparing their stored path with m_builtFolder. Once both are exhausted, a new Start
 * is needed.
 */
#include "base/files/FileFinder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace Grundbau
{

bool GB_File_MatchPattern(const char* pattern, const char* name)
{
    if (!pattern || !name)
        return false;
    // The general loop would demand a dot for "*.*", so that pattern is answered here.
    if (std::strcmp(pattern, "*.*") == 0 || std::strcmp(pattern, "*") == 0)
        return true;
    // Greedy matching with one backtrack point: the last '*' seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' || (*pattern && GB_AsciiLower(*pattern) == GB_AsciiLower(*name)))
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            // On a mismatch the last '*' takes one character more. "*ab" on "aab": 'b' fails
            // against the second 'a', so the pattern goes back to its 'a' and the name to index 1,
            // where "ab" fits.
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up: leftover stars match nothing, anything else left is a mismatch.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// A null or empty folder lists the current one; on failure entries is empty, without its old
// content.
bool GB_File_ListFolder(const char* folder, std::vector<SDiskEntry>& entries)
{
    entries.clear();
    std::string native = GB_File_NativePath(folder && folder[0] ? folder : ".");
    if (native.empty())
        native += '.';
    DIR* dir = ::opendir(native.c_str());
    if (!dir)
        return false;
    while (struct dirent* e = ::readdir(dir))
    {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        std::string child = native + "/" + e->d_name;
        struct stat st;
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        // lstat describes the link itself, so isFolder stays false for a link; its target is
        // checked below.
        bool isFolder = S_ISDIR(st.st_mode);
        if (S_ISLNK(st.st_mode))
        {
            if (::stat(child.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue; // a dangling link or a link to a folder
        }
        entries.push_back({e->d_name, isFolder});
    }
    ::closedir(dir);
    // readdir promises no order. Names equal when case is ignored are ordered by their bytes, so
    // "A.ini" comes before "a.ini" on every run.
    std::sort(entries.begin(), entries.end(),
              [](const SDiskEntry& a, const SDiskEntry& b)
              {
                  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                                      [](char x, char y)
                                                      { return GB_AsciiLower(x) < GB_AsciiLower(y); }) ||
                         (GB_EqualNoCase(a.name.c_str(), b.name.c_str()) && a.name < b.name);
              });
    return true;
}

// ---------------------------------------------------------------------------------------------

CFileFinder::CFileFinder() : m_state(0), m_foldersOnly(false), m_archiveSlot(0), m_entryIndex(0), m_diskIndex(0)
{
    m_folder[0] = m_builtFolder[0] = m_extension[0] = m_result[0] = 0;
}

CFileFinder::~CFileFinder() { Close(); }

// m_result is left alone, so the last name can still be read after the walk has ended.
void CFileFinder::Close()
{
    m_disk.clear();
    m_diskIndex = 0;
    m_state = 0;
}

bool CFileFinder::Start(const char* folder, const char* extension, bool foldersOnly)
{
    Close();
    std::string f = folder ? folder : "";
    if (f.empty() || f.back() != '\\')
        f += '\\';
    f.resize(std::min(f.size(), sizeof m_folder - 1));
    std::memcpy(m_folder, f.c_str(), f.size() + 1);
    GB_File_BuildPath(m_folder, m_builtFolder);
    m_foldersOnly = foldersOnly;
    // Sub-folders are not filtered by extension. Otherwise "ini" and ".ini" both become ".ini".
    if (foldersOnly || !extension || !extension[0])
        std::snprintf(m_extension, sizeof m_extension, ".*");
    else
        std::snprintf(m_extension, sizeof m_extension, "%s%s", extension[0] == '.' ? "" : ".", extension);
    m_state = 1;
    return Next();
}

bool CFileFinder::l_TestDiskEntry()
{
    const SDiskEntry& e = m_disk[m_diskIndex];
    if (e.isFolder != m_foldersOnly)
        return false;
    if (m_foldersOnly && e.name[0] == '.')
        return false;
    // An extension of ".*" gives "*.*", which lets names without a dot through as well.
    std::string pattern = std::string("*") + m_extension;
    if (!GB_File_MatchPattern(pattern.c_str(), e.name.c_str()))
        return false;
    std::string result = std::string(m_folder) + e.name + (m_foldersOnly ? "\\" : "");
    if (result.size() >= sizeof m_result)
        return false; // a path that cannot be opened is no result; it is never cut
    std::memcpy(m_result, result.c_str(), result.size() + 1);
    return true;
}

// The whole folder part must agree, so deeper entries fail. For m_builtFolder "data\maps\" (10
// characters) the member "data\maps\a.ini" fits; so does the folder "data\maps\north\", whose
// second-to-last backslash at index 9 gives a parent of 10 characters.
bool CFileFinder::l_ArchiveEntryMatches(const char* name) const
{
    if (!name)
        return false;
    const size_t folderLength = std::strlen(m_builtFolder);
    if (m_foldersOnly)
    {
        // The parent of a folder entry: the text up to and including its second-to-last backslash.
        const char* last = std::strrchr(name, '\\');
        if (!last)
            return false;
        const char* parentEnd = nullptr;
        for (const char* p = name; p < last; ++p)
            if (*p == '\\')
                parentEnd = p;
        if (!parentEnd)
            return false;
        size_t parentLength = static_cast<size_t>(parentEnd - name) + 1;
        return parentLength == folderLength && GB_EqualNoCaseN(name, m_builtFolder, parentLength);
    }
    const char* last = std::strrchr(name, '\\');
    size_t dirLength = last ? static_cast<size_t>(last - name) + 1 : 0;
    if (dirLength != folderLength || !GB_EqualNoCaseN(name, m_builtFolder, dirLength))
        return false;
    if (std::strcmp(m_extension, ".*") == 0)
        return true;
    // The search starts behind the folder part, so a dot in a folder's name is not taken for the
    // extension.
    const char* dot = std::strrchr(name + dirLength, '.');
    return dot && GB_EqualNoCase(dot, m_extension);
}

// Goes on from m_archiveSlot and m_entryIndex and leaves both on the match; the caller must step
// m_entryIndex before calling again, or it gets the same entry.
bool CFileFinder::l_WalkArchives()
{
    for (; m_archiveSlot < GB_MAX_ARCHIVES; ++m_archiveSlot, m_entryIndex = 0)
    {
        CArchiveMount* archive = GB_File_GetArchive(m_archiveSlot);
        if (!archive)
            continue;
        const int count = m_foldersOnly ? archive->GetFolderCount() : archive->GetMemberCount();
        for (; m_entryIndex < count; ++m_entryIndex)
        {
            const char* name =
                m_foldersOnly ? archive->GetFolderName(m_entryIndex) : archive->GetMemberName(m_entryIndex);
            if (l_ArchiveEntryMatches(name))
            {
                std::snprintf(m_result, sizeof m_result, "%s", name);
                return true;
            }
        }
    }
    return false;
}

bool CFileFinder::Next()
{
    switch (m_state)
    {
    case 1:
        if (GB_File_ListFolder(m_folder, m_disk) && !m_disk.empty())
        {
            // Set before the tests, so that after a match the next call resumes the disk walk.
            m_state = 2;
            for (m_diskIndex = 0; m_diskIndex < m_disk.size(); ++m_diskIndex)
                if (l_TestDiskEntry())
                    return true;
        }
        // A folder that is missing on disk, empty or without a match is no failure: the archives
        // may still have it.
        m_state = 3;
        return Next();
    case 2:
        // m_diskIndex still stands on the entry returned last, hence the step before the test.
        while (++m_diskIndex < m_disk.size())
            if (l_TestDiskEntry())
                return true;
        m_state = 3;
        return Next();
    case 3:
        m_disk.clear();
        m_archiveSlot = 0;
        m_entryIndex = 0;
        if (l_WalkArchives())
        {
            m_state = 4;
            return true;
        }
        Close();
        return false;
    case 4:
        ++m_entryIndex;
        if (l_WalkArchives())
            return true;
        // Back to state 0, where further calls return false.
        Close();
        return false;
    default:
        return false;
    }
}

int CFileFinder::CountMatchingFiles(const char* folder, const char* extension, bool foldersOnly)
{
    CFileFinder finder;
    int count = 0;
    for (bool found = finder.Start(folder, extension, foldersOnly); found; found = finder.Next())
        ++count;
    return count;
}

} // namespace Grundbau
