/*
 * Reads and writes packed archives in two independent halves. The reader's constructor loads both
 * tables into memory, with the names in one character pool, then builds a hash index; lookups work
 * on that index alone and answer "not found" until loading has fully succeeded. The writer first
 * walks the folder and fixes names, sizes and checksums, then works out every offset before it
 * writes a byte, so tables and data go out in one forward run. Both halves share the case folding,
 * the name checksum and the entry size constants, so a change to the layout concerns both.
 */
#include "base/files/LibArchive.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/files/FileFinder.h"

#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace Grundbau
{
namespace
{

// Working on unsigned bytes makes a char above 127 enter the hash and the checksum as 128 to 255,
// not as a negative number.
inline uint8_t Lower(uint8_t c) { return static_cast<uint8_t>(GB_AsciiLower(static_cast<char>(c))); }

// FNV-1a over the lower-cased bytes. It must fold case as GB_EqualNoCase does: names that compare
// equal but hash apart would start probing at different slots, and a lookup could miss.
uint32_t HashNoCase(const char* s)
{
    uint32_t h = 2166136261u;
    for (; *s; ++s)
        h = (h ^ Lower(static_cast<uint8_t>(*s))) * 16777619u;
    return h;
}

// The reader uses these sizes as a lower bound for the tables, the writer to compute where the
// data begins.
constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kFolderEntryBytes = 8; // name length and depth
constexpr uint32_t kFileEntryBytes = 12;  // name length, offset and size

} // namespace

// Null gives 0, like an empty name. The sum wraps: "zzz" is 3 * 122 = 366, stored as 110.
uint8_t GB_LibArchive_NameChecksum(const char* name)
{
    uint8_t sum = 0;
    if (name)
        for (; *name; ++name)
            sum = static_cast<uint8_t>(sum + Lower(static_cast<uint8_t>(*name)));
    return sum;
}

// ---------------------------------------------------------------------------------------------
// Reader

CLibArchive::CLibArchive(const char* path, bool fatalOnError) : m_file(path, false), m_open(false)
{
    // Set before the open, so that the mode also covers the reading of the tables.
    m_file.SetSoftErrors(!fatalOnError);
    if (!m_file.OpenForReading(fatalOnError))
    {
        m_reason = std::string("cannot open ") + m_file.GetPath();
        return;
    }
    if (!l_ReadTables())
    {
        // The text is copied before the file is closed. Clearing then drops half-read entries,
        // whose name pointers may not be set yet, and brings GetFileCount back to 0.
        m_reason = m_file.DamageText();
        l_Clear();
        m_file.Close();
        return;
    }
    // The index compares names through the entries, so it can only be built once l_ReadTables has
    // set their pointers. m_open comes last because FindFile refuses to search without it.
    l_BuildIndex();
    m_open = true;
}

CLibArchive::~CLibArchive()
{
    // An archive deleted while registered must not stay behind in the file layer's slots.
    GB_File_UnregisterArchive(this);
    l_Clear();
    m_file.Close();
}

// These go together: entries point into the pool and the index holds positions in m_files. Name
// pointers handed out earlier are invalid from here on.
void CLibArchive::l_Clear()
{
    m_open = false;
    m_pool.clear();
    m_files.clear();
    m_folders.clear();
    m_index.clear();
}

// Appends one name and its terminator to the pool, with the file positioned just behind the length
// field. It hands back an offset, not a pointer, because a later resize may move the pool.
bool CLibArchive::l_ReadName(uint32_t length, uint32_t archiveSize, uint32_t& poolOffset)
{
    // The size is known: no need to ask the system for it on every name.
    const uint32_t left = archiveSize - static_cast<uint32_t>(m_file.Position());
    // Tested before the pool grows, so a damaged length cannot ask for gigabytes of memory.
    if (length > left)
    {
        m_file.ReportDamage("Grundbau::CLibArchive::CLibArchive\n\nfile %s - name of %u bytes, %u left",
                            m_file.GetPath(), length, left);
        return false;
    }
    poolOffset = static_cast<uint32_t>(m_pool.size());
    m_pool.resize(m_pool.size() + length + 1);
    // A length of 0 is accepted and leaves just the terminator, an empty name.
    if (length > 0 && m_file.Read(m_pool.data() + poolOffset, static_cast<int>(length)) < 0)
        return false;
    m_pool[poolOffset + length] = 0;
    return true;
}

bool CLibArchive::l_ReadTables()
{
    const char* method = "Grundbau::CLibArchive::CLibArchive";
    const uint32_t archiveSize = m_file.Size();
    if (archiveSize < kHeaderBytes)
    {
        m_file.ReportDamage("%s\n\nfile %s - %u bytes, no archive header", method, m_file.GetPath(), archiveSize);
        return false;
    }
    m_file.ReadU32(); // version: the reader ignores it
    const uint32_t folderCount = m_file.ReadU32();
    const uint32_t fileCount = m_file.ReadU32();
    // Every entry takes at least its fixed fields: counts that cannot fit are damage, before
    // anything is allocated for them.
    uint64_t least =
        static_cast<uint64_t>(folderCount) * kFolderEntryBytes + static_cast<uint64_t>(fileCount) * kFileEntryBytes;
    // The sum is formed in 64 bits: 0x20000000 folders of 8 bytes would wrap to 0 in 32 bits and
    // pass.
    if (m_file.IsDamaged() || least > m_file.Remaining())
    {
        m_file.ReportDamage("%s\n\nfile %s - %u folders and %u files do not fit %u bytes", method, m_file.GetPath(),
                            folderCount, fileCount, archiveSize);
        return false;
    }
    // Pool offsets are kept here until all names are read.
    std::vector<uint32_t> folderNames(folderCount), fileNames(fileCount);
    m_folders.resize(folderCount);
    for (uint32_t i = 0; i < folderCount; ++i)
    {
        uint32_t length = m_file.ReadU32();
        // ReadU32 returns only a number, so the damage flag must be checked before the length is
        // used.
        if (m_file.IsDamaged() || !l_ReadName(length, archiveSize, folderNames[i]))
            return false;
        // A failed read here is noticed at the next entry, or by the check after both loops.
        m_folders[i].depth = m_file.ReadU32();
    }
    m_files.resize(fileCount);
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        uint32_t length = m_file.ReadU32();
        if (m_file.IsDamaged() || !l_ReadName(length, archiveSize, fileNames[i]))
            return false;
        SFileEntry& e = m_files[i];
        e.offset = m_file.ReadU32();
        e.size = m_file.ReadU32();
        if (m_file.IsDamaged())
            return false;
        // Added in 64 bits, since offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and look
        // valid. An empty member may sit exactly at the end of the archive.
        if (static_cast<uint64_t>(e.offset) + e.size > archiveSize)
        {
            m_file.ReportDamage("%s\n\nfile %s - member %s lies outside the archive (offset %u, size %u)", method,
                                m_file.GetPath(), m_pool.data() + fileNames[i], e.offset, e.size);
            return false;
        }
    }
    // With no files in the archive, this is the check that catches a last folder depth that could
    // not be read.
    if (m_file.IsDamaged())
        return false;
    // The pool no longer moves: the entries point into it now.
    for (uint32_t i = 0; i < folderCount; ++i)
        m_folders[i].name = m_pool.data() + folderNames[i];
    for (uint32_t i = 0; i < fileCount; ++i)
    {
        m_files[i].name = m_pool.data() + fileNames[i];
        // The checksum is not stored in the archive; it is computed again from the name.
        m_files[i].checksum = GB_LibArchive_NameChecksum(m_files[i].name);
    }
    return true;
}

void CLibArchive::l_BuildIndex()
{
    // The capacity is a power of two, so that the mask can replace a modulo, and at least twice
    // the file count: 8 files get 16 slots, 9 files get 32. At least half the slots stay empty,
    // which is what ends the probe loops here and in FindFile.
    size_t capacity = 16;
    while (capacity < m_files.size() * 2)
        capacity *= 2;
    m_index.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_files.size(); ++i)
    {
        size_t slot = HashNoCase(m_files[i].name) & mask;
        bool duplicate = false;
        while (m_index[slot] != 0)
        {
            if (GB_EqualNoCase(m_files[static_cast<size_t>(m_index[slot] - 1)].name, m_files[i].name))
            {
                duplicate = true; // the earlier entry answers for this name
                break;
            }
            slot = (slot + 1) & mask;
        }
        // A duplicate stays in m_files and can be reached by position, but not by name. Storing i
        // + 1 keeps entry 0 apart from an empty slot.
        if (!duplicate)
            m_index[slot] = static_cast<int32_t>(i + 1);
    }
}

// Follows the same slot sequence as l_BuildIndex and stops at the first empty slot. The result is
// a position in table order, valid for GetFileEntry and GetMemberName, or -1.
int CLibArchive::FindFile(const char* name) const
{
    if (!m_open || !name || m_index.empty())
        return -1;
    const size_t mask = m_index.size() - 1;
    for (size_t slot = HashNoCase(name) & mask; m_index[slot] != 0; slot = (slot + 1) & mask)
    {
        int index = m_index[slot] - 1;
        if (GB_EqualNoCase(m_files[static_cast<size_t>(index)].name, name))
            return index;
    }
    return -1;
}

uint32_t CLibArchive::GetFileOffset(const char* name) const
{
    int index = FindFile(name);
    return index < 0 ? 0 : m_files[static_cast<size_t>(index)].offset;
}

// An empty member also gives 0; Contains or LookupMember tells it from a missing one.
uint32_t CLibArchive::GetFileSize(const char* name) const
{
    int index = FindFile(name);
    return index < 0 ? 0 : m_files[static_cast<size_t>(index)].size;
}

// On a miss, offset and size are left untouched.
bool CLibArchive::LookupMember(const char* name, uint32_t& offset, uint32_t& size) const
{
    int index = FindFile(name);
    if (index < 0)
        return false;
    offset = m_files[static_cast<size_t>(index)].offset;
    size = m_files[static_cast<size_t>(index)].size;
    return true;
}

// Positions follow the file table, duplicates included. The pointer leads into the pool and must
// not outlive the archive object.
const char* CLibArchive::GetMemberName(int index) const
{
    if (!m_open || index < 0 || static_cast<size_t>(index) >= m_files.size())
        return nullptr;
    return m_files[static_cast<size_t>(index)].name;
}

const char* CLibArchive::GetFolderName(int index) const
{
    if (!m_open || index < 0 || static_cast<size_t>(index) >= m_folders.size())
        return nullptr;
    return m_folders[static_cast<size_t>(index)].name;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace
{

// One member as the walk found it. The file is opened again later through readPath, which keeps
// the spelling from the disk, while stored is lower-cased.
struct SPackItem
{
    std::string readPath; // program path of the file on disk
    std::string stored;   // name in the archive
    uint8_t checksum;
    uint32_t size; // measured when collected
};

// One walk of the tree collects the members; it stops at the first file the format cannot hold.
struct SPackWalk
{
    const char* pattern;
    bool recurse;
    // Held without a closing backslash, because CollectFiles adds the separator.
    std::string prefix;
    std::vector<SPackItem> items;
    std::unordered_set<std::string> names; // the stored names so far
    bool refused = false;
};

// Only reports and sets the flag. The caller must return by itself; outer levels of the recursion
// see the flag before they take another folder or file.
void Refuse(SPackWalk& walk, const std::string& file, const char* why)
{
    GB_Warning("Grundbau::GB_LibArchive_Pack\n\nfile %s - %s; nothing written", file.c_str(), why);
    walk.refused = true;
}

// relative is empty at the top and otherwise ends with a backslash. With prefix "pak", the file
// "A.txt" in sub-folder "Maps" is stored as "pak\maps\a.txt"; with an empty prefix the name begins
// with the backslash.
void CollectFiles(const std::string& folder, const std::string& relative, SPackWalk& walk)
{
    std::vector<SDiskEntry> entries;
    if (!GB_File_ListFolder(folder.c_str(), entries))
        return;
    // Only sub-folders whose name begins with '.' are left out; such files are members like any.
    if (walk.recurse)
        for (const SDiskEntry& e : entries)
            if (e.isFolder && e.name[0] != '.' && !walk.refused)
                CollectFiles(folder + "\\" + e.name, relative + e.name + "\\", walk);
    for (const SDiskEntry& e : entries)
    {
        if (walk.refused)
            return;
        // The pattern is matched against the bare file name and does not limit which sub-folders
        // are entered.
        if (e.isFolder || !GB_File_MatchPattern(walk.pattern, e.name.c_str()))
            continue;
        SPackItem item;
        item.readPath = folder + "\\" + e.name;
        // Symbolic links are not followed: the pack holds what lies in the tree itself.
        struct stat st;
        const std::string native = GB_File_NativePath(item.readPath.c_str());
        if (::lstat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        item.stored = walk.prefix + "\\" + relative + e.name;
        for (char& c : item.stored)
            c = static_cast<char>(Lower(static_cast<uint8_t>(c)));
        // The terminator must fit within GB_MAX_PATH too, hence the refusal at equality.
        if (item.stored.size() >= static_cast<size_t>(GB_MAX_PATH))
        {
            Refuse(walk, item.readPath, "the stored name would be longer than 259 characters");
            return;
        }
        if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu)
        {
            Refuse(walk, item.readPath, "larger than an archive member can be");
            return;
        }
        // "Readme.txt" and "README.TXT" in one folder collide here. If both were stored, the
        // reader would index just the first, and the other could not be found by name.
        if (!walk.names.insert(item.stored).second)
        {
            Refuse(walk, item.readPath, "another file has the same name when lower-cased");
            return;
        }
        // Tried last, so a file that cannot be opened still refuses the whole pack if its name or
        // size does not fit.
        CFile file(item.readPath.c_str(), false);
        if (!file.OpenForReading(false))
            continue; // files that cannot be opened are skipped
        item.size = static_cast<uint32_t>(st.st_size);
        item.checksum = GB_LibArchive_NameChecksum(item.stored.c_str());
        walk.items.push_back(std::move(item));
    }
}

uint32_t Depth(const std::string& folderName)
{
    // The number of named levels: "\" is 0, "a\" is 1, "a\b\" is 2.
    uint32_t depth = 0;
    // Only a backslash that closes a name counts, so a leading or doubled one adds nothing: "\a\"
    // is 1.
    bool inName = false;
    for (char c : folderName)
    {
        if (c == '\\')
        {
            depth += inName ? 1 : 0;
            inName = false;
        }
        else
            inName = true;
    }
    return depth;
}

} // namespace

bool GB_LibArchive_Pack(const char* folder, const char* pattern, bool recurse, const char* archivePath,
                        const char* prefix)
{
    const char* method = "Grundbau::GB_LibArchive_Pack";
    std::vector<SDiskEntry> top;
    // The listing itself is not used; it tells a folder that cannot be listed, which CollectFiles
    // would pass over silently.
    if (!folder || !archivePath || !GB_File_ListFolder(folder, top))
        return false;
    std::string base = folder;
    // CollectFiles adds its own separator. A lone "\" is kept, as stripping it would leave an
    // empty path.
    while (base.size() > 1 && base.back() == '\\')
        base.pop_back();
    SPackWalk walk;
    walk.pattern = pattern ? pattern : "*.*";
    walk.recurse = recurse;
    // A prefix given with a closing backslash must not double the separator of the stored names.
    walk.prefix = prefix ? prefix : "";
    while (!walk.prefix.empty() && walk.prefix.back() == '\\')
        walk.prefix.pop_back();
    CollectFiles(base, "", walk);
    if (walk.refused || walk.items.empty())
        return false;
    const std::vector<SPackItem>& items = walk.items;

    // Folders: "\" first, then every directory prefix of the stored names in collection order.
    std::vector<std::string> folders{"\\"};
    // Cutting at each backslash from left to right puts a parent before its children:
    // "pak\maps\a.txt" adds "pak\" and then "pak\maps\".
    std::unordered_set<std::string> seen{"\\"};
    for (const SPackItem& item : items)
        for (size_t i = 0; i < item.stored.size(); ++i)
            if (item.stored[i] == '\\')
            {
                std::string name = item.stored.substr(0, i + 1);
                if (seen.insert(name).second)
                    folders.push_back(std::move(name));
            }

    // Must match the bytes written below exactly, or every offset is wrong. For a single 10-byte
    // "pak\a.txt": 12 for the header, 9 for "\", 12 for "pak\" and 21 for the file entry make 54,
    // so the data starts at 54 and the archive ends at 64.
    uint64_t headerSize = kHeaderBytes;
    for (const std::string& f : folders)
        headerSize += f.size() + kFolderEntryBytes;
    for (const SPackItem& item : items)
        headerSize += item.stored.size() + kFileEntryBytes;
    std::vector<uint32_t> offsets(items.size());
    uint64_t at = headerSize;
    for (size_t i = 0; i < items.size(); ++i)
    {
        offsets[i] = static_cast<uint32_t>(at);
        at += items[i].size;
        // Testing the end after each member also covers the cast above: an offset that did not fit
        // makes this same step fail.
        if (at > 0xFFFFFFFFu)
        {
            GB_Warning("%s\n\narchive %s - more than 4 GiB of members", method, archivePath);
            return false;
        }
    }

    // Opened only after the size checks, so a refused tree never gets as far as the output file.
    CFile out(archivePath, false);
    if (!out.OpenForReplacing(false))
    {
        GB_Warning("%s\n\narchive %s - cannot be created", method, out.GetPath());
        return false;
    }
    out.WriteU32(1);
    out.WriteU32(static_cast<uint32_t>(folders.size()));
    out.WriteU32(static_cast<uint32_t>(items.size()));
    for (const std::string& f : folders)
    {
        out.WriteU32(static_cast<uint32_t>(f.size()));
        out.Write(f.data(), static_cast<int>(f.size()));
        out.WriteU32(Depth(f));
    }
    // The file table grouped by checksum, collection order within a group.
    std::vector<std::vector<size_t>> groups(256);
    // Only the table is regrouped. offsets[i] still belongs to items[i], because the data below is
    // written in collection order.
    for (size_t i = 0; i < items.size(); ++i)
        groups[items[i].checksum].push_back(i);
    for (const std::vector<size_t>& group : groups)
        for (size_t i : group)
        {
            out.WriteU32(static_cast<uint32_t>(items[i].stored.size()));
            out.Write(items[i].stored.data(), static_cast<int>(items[i].stored.size()));
            out.WriteU32(offsets[i]);
            out.WriteU32(items[i].size);
        }
    // The data: exactly the measured size of every member, so that the table stays true even
    // when a file changed after it was measured; a file that shrank fails the pack.
    std::vector<uint8_t> buffer(64 * 1024);
    for (const SPackItem& item : items)
    {
        CFile in(item.readPath.c_str(), false);
        in.SetSoftErrors(true);
        if (!in.OpenForReading(false) || in.Size() < item.size)
        {
            GB_Warning("%s\n\nfile %s - changed while it was packed; archive %s not written", method,
                       item.readPath.c_str(), out.GetPath());
            return false;
        }
        for (uint32_t left = item.size; left > 0;)
        {
            // A member of 100000 bytes is copied as 65536 and then 34464; an empty one skips the
            // loop.
            int n = static_cast<int>(left < buffer.size() ? left : buffer.size());
            if (in.Read(buffer.data(), n) < 0)
            {
                GB_Warning("%s\n\nfile %s - cannot be read; archive %s not written", method, item.readPath.c_str(),
                           out.GetPath());
                return false;
            }
            out.Write(buffer.data(), n);
            left -= static_cast<uint32_t>(n);
        }
    }
    // The single writes are not checked above, so success rests on the result of Commit. The
    // earlier returns leave without calling it.
    return out.Commit();
}

} // namespace Grundbau
