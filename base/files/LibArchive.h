// Data archives: a folder tree packed into one file, read through the file layer.
//
// Layout (unsigned 32-bit little-endian numbers, names without terminator):
//   header       version (1), folder count, file count
//   folder table per folder: name length, name, depth
//   file table   per file: name length, name, offset, size
//   data         every member's bytes, one after another
// Names are relative paths with backslashes; folder names end with a backslash and the first
// folder is "\" with depth 0. The file table is grouped by the name checksum (0 first, 255
// last); the data lies in the order the writer collected the files. Lookups ignore case.
#pragma once

#include "base/files/File.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Grundbau
{

// The sum of the lower-cased bytes of a name, modulo 256.
uint8_t GB_LibArchive_NameChecksum(const char* name);

class CLibArchive : public CArchiveMount
{
public:
    struct SFileEntry
    {
        const char* name; // in the archive's name pool
        uint32_t checksum;
        uint32_t offset;
        uint32_t size;
    };
    struct SFolderEntry
    {
        const char* name;
        uint32_t depth;
    };

    // Opens the archive and reads its tables. With fatalOnError a missing or damaged archive is a
    // fatal report; without, the archive stays unopened (IsOpen false, Reason tells why).
    explicit CLibArchive(const char* path, bool fatalOnError = true);
    ~CLibArchive() override;
    CLibArchive(const CLibArchive&) = delete;
    CLibArchive& operator=(const CLibArchive&) = delete;

    bool IsOpen() const { return m_open; }
    const std::string& Reason() const { return m_reason; }

    bool Contains(const char* name) const { return FindFile(name) >= 0; }
    uint32_t GetFileOffset(const char* name) const;
    uint32_t GetFileSize(const char* name) const;
    int FindFile(const char* name) const;

    uint32_t GetFileCount() const { return static_cast<uint32_t>(m_files.size()); }
    const SFileEntry& GetFileEntry(int index) const { return m_files[static_cast<size_t>(index)]; }
    const SFolderEntry& GetFolderEntry(int index) const { return m_folders[static_cast<size_t>(index)]; }

    // CArchiveMount
    const char* GetArchivePath() const override { return m_file.GetPath(); }
    bool LookupMember(const char* name, uint32_t& offset, uint32_t& size) const override;
    int GetMemberCount() const override { return m_open ? static_cast<int>(m_files.size()) : 0; }
    const char* GetMemberName(int index) const override;
    int GetFolderCount() const override { return m_open ? static_cast<int>(m_folders.size()) : 0; }
    const char* GetFolderName(int index) const override;

private:
    bool l_ReadTables();
    bool l_ReadName(uint32_t length, uint32_t archiveSize, uint32_t& poolOffset);
    void l_BuildIndex();
    void l_Clear();

    CFile m_file;
    bool m_open;
    std::string m_reason;
    std::vector<char> m_pool; // every name, each with a terminator
    std::vector<SFileEntry> m_files;
    std::vector<SFolderEntry> m_folders;
    // Open addressing over the lower-cased names: entry index + 1, 0 for empty. Only the first
    // entry of a name is indexed, so lookups give what a scan in table order gives.
    std::vector<int32_t> m_index;
};

// Packs the files of a folder into a new archive (the map pack writer and the demo data archive).
// One walk of the folder (sub-folders first when recursing, then the files matching the pattern,
// both in name order) collects every file; sub-folders whose name begins with '.' are left out,
// files of any name are not, and symbolic links are not followed. Each file is stored as
// prefix + "\" + its relative path, lower-cased, and the archive is written through a temporary
// file. Returns false, with the old archive kept, when the folder holds no readable file, when
// the tree cannot be stored (two names equal once lower-cased, a stored name over 259
// characters, a member or an archive beyond the format's 32-bit sizes; each is reported) or when
// writing fails.
bool GB_LibArchive_Pack(const char* folder, const char* pattern, bool recurse, const char* archivePath,
                        const char* prefix);

} // namespace Grundbau
