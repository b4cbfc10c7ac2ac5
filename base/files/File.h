// Files with path aliases, on disk and inside registered data archives.
//
// A CFile is the one way the program reads and writes files. A path is first rewritten through
// the global alias table ("$gameroot$\data\x.ini"), then opened on disk, and when it is relative
// and missing on disk, from the first registered archive that lists it. Positions and sizes of an
// archive member are relative to the member, and no read or seek leaves it.
//
// Every failure is a fatal report unless the caller asks to be told instead. Loaders of files
// that the user chooses switch the file to soft errors: a short read or damaged data then marks
// the file damaged and the loader gives up, instead of ending the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Grundbau
{

constexpr int GB_MAX_PATH = 260; // a program path holds at most 259 characters
constexpr int GB_MAX_ALIASES = 5;
// Ten numbered data archives, the map pack being edited and the one a save game refers to, with
// room to spare.
constexpr int GB_MAX_ARCHIVES = 16;

// What the file layer needs of a mounted data archive.
class CArchiveMount
{
public:
    virtual ~CArchiveMount() = default;
    // Program path of the archive file itself; member opens reopen it.
    virtual const char* GetArchivePath() const = 0;
    // Whether the archive lists the name (ignoring case), with the member's place in the file.
    virtual bool LookupMember(const char* name, uint32_t& offset, uint32_t& size) const = 0;
    // The stored names of the members and folders, in table order, for listings.
    virtual int GetMemberCount() const { return 0; }
    virtual const char* GetMemberName(int /*index*/) const { return nullptr; }
    virtual int GetFolderCount() const { return 0; }
    virtual const char* GetFolderName(int /*index*/) const { return nullptr; }
};

class CFile
{
public:
    CFile();
    CFile(const char* path, bool open);
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Rebuilds the object for another path (closes first).
    void SetPath(const char* path);

    bool OpenForReading(bool fatalOnError);
    bool OpenForWriting(bool fatalOnError);
    // Writes go to a temporary file beside the target; Commit renames it into place. A file that
    // is closed without Commit, or whose writes failed, leaves the old target as it was. Write
    // errors of such a file are warnings, not fatal.
    bool OpenForReplacing(bool fatalOnError);
    // Writes out, syncs and closes the temporary file of a replacement without touching the
    // target, so that several files can all be complete before the first one replaces its old
    // file. Commit then only renames. False when a write failed (the temporary file is gone).
    bool FinishReplacement();
    bool Commit();
    // A file in memory only, with no path: written first, then read from its start after
    // StartReading. Write errors are warnings, as for a replaced file. Its bytes stay in the
    // program's memory (the descriptor only keeps it open), so that writing and reading it are
    // copies, not system calls.
    bool OpenAnonymous();
    bool StartReading();
    // An anonymous file written again from its start, keeping the memory its pages already
    // have; StartReading then ends the file where the new writes ended. False for a file that
    // is not anonymous.
    bool RewindAnonymous();
    // For a writer that builds its bytes where they are to lie in an anonymous file being
    // written, instead of handing them to Write: the file's memory at the position, at least count
    // bytes of it (room tells how many), valid until the next call on the file. Null, with room 0,
    // for any other file or once a write failed. The bytes are the file's only after WriteInPlace;
    // the file's own writes meanwhile would go over them, and what the file held there before
    // (a rewound file's old bytes) is gone once the caller writes it.
    unsigned char* ReserveInPlace(int count, int& room);
    // The next count bytes of the memory that ReserveInPlace gave become the file's, as if
    // written. False, with nothing written, where ReserveInPlace gives null or beyond its memory.
    bool WriteInPlace(int count);

    int Close();
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    int ReadByte(void* buffer) { return Read(buffer, 1); }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteTrue();
    void WriteFalse();
    void SeekToPosition(int offset);
    int Position();
    uint32_t Size();
    void Init();

    // Little-endian helpers over Read and Write.
    uint32_t ReadU32();
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    uint16_t ReadU16();
    uint8_t ReadU8();
    void WriteU32(uint32_t v);
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteU16(uint16_t v);
    void WriteU8(uint8_t v);

    // Bytes left between the position and the end (of the member for archive members).
    uint32_t Remaining();

    // Soft errors: short reads and ReportDamage mark the file damaged (reads then return -1 and
    // zero-fill) instead of ending the program.
    void SetSoftErrors(bool soft) { m_softErrors = soft; }
    bool IsSoftErrors() const { return m_softErrors; }
    bool IsDamaged() const { return m_damaged; }
    const std::string& DamageText() const { return m_damageText; }
    // Reports damaged content found by a loader: fatal with hard errors, else recorded (the first
    // text is kept) and the file counts as damaged.
    void ReportDamage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool IsOpen() const { return m_descriptor >= 0; }
    bool IsPathTooLong() const { return m_pathTooLong; }
    const char* GetPath() const { return m_path; }
    int GetArchiveSlot() const { return m_archiveSlot; }

private:
    bool l_FailOpen(const char* method, bool fatal, int error);
    void l_Fatal(const char* method, int error);
    bool l_FlushWrite();
    // Writes the bytes to the descriptor (or the memory of an anonymous file), past the buffer.
    bool l_WriteThrough(const unsigned char* bytes, int length);
    // Reads up to length bytes from the position kept (m_osPosition; reads never move the
    // descriptor's own): the count, 0 at the end, -1 on an error (errno set).
    int64_t l_ReadThrough(unsigned char* bytes, size_t length);
    bool l_SeekThrough(int64_t position);
    void l_MarkClosed();
    int64_t l_LogicalPosition() const;
    int64_t l_MemberEnd() const;
    bool l_WriteFailure(int error);
    static int l_CreateTemporary(const std::string& target, std::string& temp);

    int m_descriptor;
    char m_path[GB_MAX_PATH];
    int m_archiveSlot;
    uint32_t m_memberOffset;
    uint32_t m_memberSize;
    bool m_pathTooLong;
    bool m_softErrors;
    bool m_damaged;
    std::string m_damageText;

    enum class TMode
    {
        Closed,
        Reading,
        Writing
    } m_mode;
    int64_t m_osPosition; // where the next read or write of the descriptor falls
    unsigned char* m_buffer;
    int m_bufferLength; // valid bytes (reading) or pending bytes (writing)
    int m_bufferPos;    // next byte to hand out (reading)
    // Reading: the buffer was dropped by a seek away from it. Readers that walk the headers of a
    // file seek from header to header; the fill after such a seek is short, instead of a whole
    // buffer of which a header takes 32 bytes.
    bool m_seekedAway;

    // Replacing: the temporary native file and the target it becomes.
    bool m_replacing;
    bool m_finished; // replacing: the temporary file is complete and closed
    bool m_anonymous;
    bool m_writeFailed;
    // Anonymous: the file's bytes, of which the first m_memoryEnd are the file; what lies beyond
    // is memory kept from longer writes before a rewind.
    std::vector<unsigned char> m_memory;
    int64_t m_memoryEnd;
    std::string m_tempNative;
    std::string m_targetNative;
};

// While one lives, a replaced file is renamed into place without syncing its data first: for a
// work folder whose files only feed a result that is synced itself, and are then deleted. The
// rename still happens only once every file was written whole.
class CUnsyncedReplacements
{
public:
    CUnsyncedReplacements();
    ~CUnsyncedReplacements();
    CUnsyncedReplacements(const CUnsyncedReplacements&) = delete;
    CUnsyncedReplacements& operator=(const CUnsyncedReplacements&) = delete;
    static bool IsActive();
};

// Builds the program form of a path: aliases replaced, a leading ".\" dropped, doubled
// backslashes collapsed (a leading "\\" stays). False when the result is longer than 259
// characters; the output then holds the first 259 of them for messages.
bool GB_File_BuildPath(const char* path, char (&out)[GB_MAX_PATH]);

void GB_File_ClearTables();
int GB_File_SetPathAlias(const char* alias, const char* replacement);
bool GB_File_RemovePathAlias(const char* alias);
int GB_File_FindPathAlias(const char* alias);
const char* GB_File_GetPathAliasReplacement(int slot);

// The first free slot, or -1 (with a warning when every slot is taken).
int GB_File_RegisterArchive(CArchiveMount* archive);
int GB_File_UnregisterArchive(CArchiveMount* archive);
CArchiveMount* GB_File_GetArchive(int slot);

bool GB_File_ResolvePath(const char* path, char (&out)[GB_MAX_PATH]);
bool GB_File_Exists(const char* path);
// Native path of a program path (aliases applied) on disk, resolved case-insensitively.
std::string GB_File_NativePath(const char* path, bool forCreate = false);

void GB_File_CreateDirectories(const char* path);
bool GB_File_DeleteDirectoryTree(const char* path);
void GB_File_DeleteFilesInDirectory(const char* path);
bool GB_File_DeleteFile(const char* path);

// Names from outside (map names, archive members, names in data files) must stay inside the
// folder they belong to.
bool GB_File_IsSafeName(const char* name);         // one component: no separator, no "..", no drive
bool GB_File_IsSafeRelativePath(const char* path); // relative, no ".." component, no drive

} // namespace Grundbau
