/*
 * Reads and writes files under the program's own path names, with one class for plain files,
 * members of mounted archives, replacements written beside their target and files held in memory.
 * A path first passes the alias table and is then resolved to a native name; reading falls back to
 * the archives in slot order. One buffer serves reading or writing, depending on the mode, and
 * together with m_osPosition it gives the logical position. A replacement takes effect only at
 * Commit. The free functions manage files and folders and tell the native path layer what changed.
 */
#include "base/files/File.h"

#include "base/core/Error.h"
#include "base/files/NativePath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Grundbau
{
namespace
{

// This is also the limit from which Read and Write pass a request by the buffer.
constexpr int kBufferSize = 64 * 1024;
// The first fill after a seek away from the buffer.
constexpr int kFillAfterSeek = 4 * 1024;
constexpr mode_t kNewFileMode = 0666;

// A slot of zero bytes is a free slot, which lets GB_File_ClearTables and GB_File_RemovePathAlias
// free slots by clearing their memory.
struct SPathAlias
{
    bool used;
    char alias[263];
    int length;
    char replacement[GB_MAX_PATH];
};

SPathAlias g_aliases[GB_MAX_ALIASES];
// These pointers are not owned. An archive must be unregistered before it is deleted, because each
// open that searches the archives calls through them.
CArchiveMount* g_archives[GB_MAX_ARCHIVES];

// The result is cut to size - 1 characters and closed with a zero; null becomes the empty string.
void CopyCut(char* dest, size_t size, const char* src) { std::snprintf(dest, size, "%s", src ? src : ""); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Paths and tables

bool GB_File_BuildPath(const char* path, char (&out)[GB_MAX_PATH])
{
    std::string result = path ? path : "";
    for (int i = 0; i < GB_MAX_ALIASES; ++i)
    {
        const SPathAlias& a = g_aliases[i];
        // The alias matches as a prefix, ignoring case, and the lowest matching slot wins, not the
        // longest alias. With alias "maps:" and replacement "C:\game\maps\", the path
        // "MAPS:one.txt" becomes "C:\game\maps\one.txt".
        if (a.used && a.length > 0 && result.size() >= static_cast<size_t>(a.length) &&
            strncasecmp(result.c_str(), a.alias, static_cast<size_t>(a.length)) == 0)
        {
            result = std::string(a.replacement) + result.substr(static_cast<size_t>(a.length));
            break; // only one alias is replaced
        }
    }
    if (result.size() > 2)
    {
        if (result[0] == '.' && result[1] == '\\')
            result.erase(0, 2);
        std::string collapsed;
        collapsed.reserve(result.size());
        // Runs of backslashes shrink to one, so "a\\\b" becomes "a\b"; at the very start two
        // remain, so "\\\srv" becomes "\\srv".
        for (size_t i = 0; i < result.size(); ++i)
        {
            // The two backslashes that begin a network path stay.
            if (i > 1 && result[i] == '\\' && collapsed.back() == '\\')
                continue;
            if (i == 1 && result[1] == '\\' && result[0] == '\\')
            {
                collapsed += '\\';
                continue;
            }
            collapsed += result[i];
        }
        result.swap(collapsed);
    }
    CopyCut(out, sizeof out, result.c_str());
    // False means that out holds only the first GB_MAX_PATH - 1 characters: enough to show in a
    // report, but not a path to open.
    return result.size() < static_cast<size_t>(GB_MAX_PATH);
}

void GB_File_ClearTables()
{
    std::memset(g_aliases, 0, sizeof g_aliases);
    for (CArchiveMount*& a : g_archives)
        a = nullptr;
}

int GB_File_FindPathAlias(const char* alias)
{
    if (!alias)
        return -1;
    for (int i = 0; i < GB_MAX_ALIASES; ++i)
        if (g_aliases[i].used && strcasecmp(g_aliases[i].alias, alias) == 0)
            return i;
    return -1;
}

int GB_File_SetPathAlias(const char* alias, const char* replacement)
{
    if (!alias || !alias[0])
        return -1;
    // An alias that is already set keeps its slot, and with it its place in the search order; only
    // its replacement changes.
    int slot = GB_File_FindPathAlias(alias);
    if (slot < 0)
    {
        for (int i = 0; i < GB_MAX_ALIASES && slot < 0; ++i)
            if (!g_aliases[i].used)
                slot = i;
        if (slot < 0)
            return -1;
        SPathAlias& a = g_aliases[slot];
        a.used = true;
        CopyCut(a.alias, sizeof a.alias, alias);
        // Measured on the stored copy, so that the length fits the alias even when the copy was
        // cut.
        a.length = static_cast<int>(std::strlen(a.alias));
    }
    CopyCut(g_aliases[slot].replacement, sizeof g_aliases[slot].replacement, replacement);
    return slot;
}

bool GB_File_RemovePathAlias(const char* alias)
{
    int slot = GB_File_FindPathAlias(alias);
    if (slot < 0)
        return false;
    std::memset(&g_aliases[slot], 0, sizeof g_aliases[slot]);
    return true;
}

const char* GB_File_GetPathAliasReplacement(int slot)
{
    if (slot < 0 || slot >= GB_MAX_ALIASES || !g_aliases[slot].used)
        return nullptr;
    return g_aliases[slot].replacement;
}

int GB_File_RegisterArchive(CArchiveMount* archive)
{
    if (!archive)
        return -1;
    // The lowest free slot is taken, and reading searches the slots upwards. An archive that gets
    // a freed slot 0 therefore comes before those in slots 1 and up when member names are equal.
    for (int i = 0; i < GB_MAX_ARCHIVES; ++i)
        if (!g_archives[i])
        {
            g_archives[i] = archive;
            return i;
        }
    GB_Warning("Grundbau::GB_File_RegisterArchive\n\narchive %s - all %d archive slots are taken",
               archive->GetArchivePath(), GB_MAX_ARCHIVES);
    return -1;
}

int GB_File_UnregisterArchive(CArchiveMount* archive)
{
    if (!archive)
        return -1;
    for (int i = 0; i < GB_MAX_ARCHIVES; ++i)
        if (g_archives[i] == archive)
        {
            g_archives[i] = nullptr;
            return i;
        }
    return -1;
}

CArchiveMount* GB_File_GetArchive(int slot)
{
    return (slot >= 0 && slot < GB_MAX_ARCHIVES) ? g_archives[slot] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CFile

CFile::CFile() : m_buffer(nullptr) { Init(); }

CFile::CFile(const char* path, bool open) : m_buffer(nullptr)
{
    Init();
    SetPath(path);
    if (open)
        OpenForReading(true);
}

CFile::~CFile()
{
    Close();
    delete[] m_buffer;
}

void CFile::Init()
{
    // The buffer pointer is left alone here: the constructors set it to null, and Read or Write
    // allocates it on first use.
    m_descriptor = -1;
    m_path[0] = 0;
    m_archiveSlot = -1;
    m_memberOffset = 0;
    m_memberSize = 0;
    m_pathTooLong = false;
    m_softErrors = false;
    m_damaged = false;
    m_damageText.clear();
    m_mode = TMode::Closed;
    m_osPosition = 0;
    m_bufferLength = 0;
    m_bufferPos = 0;
    m_seekedAway = false;
    m_replacing = false;
    m_finished = false;
    m_anonymous = false;
    m_writeFailed = false;
    m_memory.clear();
    m_memoryEnd = 0;
    m_tempNative.clear();
    m_targetNative.clear();
}

void CFile::SetPath(const char* path)
{
    // Closing first also discards a replacement that was not committed, since its target belongs
    // to the old path.
    if (IsOpen())
        Close();
    m_pathTooLong = !GB_File_BuildPath(path, m_path);
}

void CFile::l_Fatal(const char* method, int error)
{
    GB_FatalError("Grundbau::CFile::%s\n\nfile %s - errno %d: %s", method, m_path, error, std::strerror(error));
}

// Gives false without a report when the error is not fatal, except for a path that is too long,
// which is then warned about.
bool CFile::l_FailOpen(const char* method, bool fatal, int error)
{
    if (m_pathTooLong)
    {
        // Never cut a path silently: the open is refused and said so.
        if (fatal)
            GB_FatalError("Grundbau::CFile::%s\n\nfile %s... - path longer than %d characters", method, m_path,
                          GB_MAX_PATH - 1);
        GB_Warning("Grundbau::CFile::%s\n\nfile %s... - path longer than %d characters", method, m_path,
                   GB_MAX_PATH - 1);
        return false;
    }
    if (fatal)
        l_Fatal(method, error);
    return false;
}

bool CFile::OpenForReading(bool fatalOnError)
{
    Close();
    if (m_pathTooLong)
        return l_FailOpen("OpenForReading", fatalOnError, ENAMETOOLONG);
    int fd = GB_OpenNative(m_path, O_RDONLY);
    // Kept at once, because the archive search below may change errno before the failure is
    // reported.
    int error = errno;
    // A plain file is tried first and so hides an archive member of the same name. A path with a
    // drive cannot name a member.
    if (fd < 0 && !GB_HasDrive(m_path))
    {
        for (int slot = 0; slot < GB_MAX_ARCHIVES; ++slot)
        {
            CArchiveMount* archive = g_archives[slot];
            uint32_t offset = 0, size = 0;
            if (!archive || !archive->LookupMember(m_path, offset, size))
                continue;
            fd = GB_OpenNative(archive->GetArchivePath(), O_RDONLY);
            error = errno;
            if (fd < 0)
                break; // later archives are not tried
            m_archiveSlot = slot;
            m_memberOffset = offset;
            m_memberSize = size;
            // The descriptor is that of the whole archive, so positions inside CFile count from
            // the archive's start. For a member at offset 4096, m_osPosition 4096 is what Position
            // reports as 0.
            m_osPosition = offset;
            break;
        }
    }
    if (fd < 0)
        return l_FailOpen("OpenForReading", fatalOnError, error);
    m_descriptor = fd;
    m_mode = TMode::Reading;
    if (m_archiveSlot < 0)
        m_osPosition = 0;
    return true;
}

// The old content is gone as soon as this open succeeds. Use OpenForReplacing where it must
// survive a failed save.
bool CFile::OpenForWriting(bool fatalOnError)
{
    Close();
    if (m_pathTooLong)
        return l_FailOpen("OpenForWriting", fatalOnError, ENAMETOOLONG);
    // A new file gets the mode every program gives its files: read and write for all, less what
    // the user's umask takes away.
    int fd = GB_OpenNative(m_path, O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
    if (fd < 0)
        return l_FailOpen("OpenForWriting", fatalOnError, errno);
    m_descriptor = fd;
    m_mode = TMode::Writing;
    m_osPosition = 0;
    return true;
}

bool CFile::OpenForReplacing(bool fatalOnError)
{
    Close();
    if (m_pathTooLong)
        return l_FailOpen("OpenForReplacing", fatalOnError, ENAMETOOLONG);
    std::string target;
    GB_ResolveNativePath(m_path, target, TNativeResolve::Create);
    if (target.empty())
        return l_FailOpen("OpenForReplacing", fatalOnError, ENOENT);
    // The temporary file lies beside its target, because a rename can put it into place in one
    // step only within the same file system.
    std::string temp;
    int fd = l_CreateTemporary(target, temp);
    if (fd < 0)
        return l_FailOpen("OpenForReplacing", fatalOnError, errno);
    // The replacement keeps the mode of the file it replaces; a new file has the mode that the
    // user's umask leaves of the usual one, which the temporary file got when it was created.
    struct stat old;
    // Only a regular file passes on its mode. Unlike the mode given at creation, the one set by
    // fchmod is not reduced by the umask.
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    m_descriptor = fd;
    m_mode = TMode::Writing;
    m_osPosition = 0;
    m_replacing = true;
    m_writeFailed = false;
    m_tempNative = temp;
    m_targetNative = target;
    return true;
}

int CFile::l_CreateTemporary(const std::string& target, std::string& temp)
{
    // Created exclusively under a name no one else uses, with the usual mode so that the umask
    // applies (a temporary file of the system's own would be private to the owner).
    static std::atomic<uint32_t> counter{0};
    // Goes on only while the name is taken; any other error returns at once with errno set for the
    // caller. For target "a.txt" in process 812 the first name is "a.txt.812-0.tmp", and the
    // counter makes the next one differ.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%d-%u.tmp", int(::getpid()), unsigned(counter++));
        temp = target + suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

namespace
{
int g_unsyncedReplacements = 0;
}

// The count lets these objects nest: replacements are synced again once the last of them is gone.
CUnsyncedReplacements::CUnsyncedReplacements() { ++g_unsyncedReplacements; }

CUnsyncedReplacements::~CUnsyncedReplacements() { --g_unsyncedReplacements; }

bool CUnsyncedReplacements::IsActive() { return g_unsyncedReplacements > 0; }

// Does all of Commit but the rename, so that a caller can complete several files before putting
// any into place. A repeated call returns the first result. On failure the temporary file is
// removed and the target stays untouched.
bool CFile::FinishReplacement()
{
    if (!m_replacing)
        return false;
    if (m_finished)
        return !m_writeFailed;
    if (m_descriptor < 0)
        return false;
    bool ok = l_FlushWrite() && !m_writeFailed;
    // The bytes must reach the disk before the rename; otherwise a power loss could leave the
    // target's name on an incomplete file.
    if (ok && !CUnsyncedReplacements::IsActive() && ::fsync(m_descriptor) != 0)
        ok = l_WriteFailure(errno);
    // The number is forgotten before the close, so no later step uses a closed descriptor. A
    // failed close counts as a failed write, since some file systems report write errors only
    // there.
    int fd = m_descriptor;
    m_descriptor = -1;
    if (::close(fd) != 0 && ok)
        ok = l_WriteFailure(errno);
    m_finished = true;
    if (!ok)
        ::unlink(m_tempNative.c_str());
    return ok;
}

bool CFile::Commit()
{
    // Accepts a replacement that is still open as well as one that FinishReplacement has already
    // completed and closed.
    if (!m_replacing || (m_descriptor < 0 && !m_finished))
        return false;
    bool ok = FinishReplacement();
    if (ok && ::rename(m_tempNative.c_str(), m_targetNative.c_str()) != 0)
    {
        ok = l_WriteFailure(errno);
        ::unlink(m_tempNative.c_str());
    }
    GB_NativePath_NoteChanged(m_targetNative);
    l_MarkClosed();
    return ok;
}

// The bytes live in m_memory; the descriptor is there so that the checks for an open file hold.
// The file starts in writing mode, and StartReading turns it round.
bool CFile::OpenAnonymous()
{
    Close();
    int fd = ::memfd_create("anonymous", MFD_CLOEXEC);
    if (fd < 0)
    {
        GB_Warning("Grundbau::CFile::OpenAnonymous\n\nerrno %d: %s", errno, std::strerror(errno));
        return false;
    }
    std::snprintf(m_path, sizeof m_path, "(in memory)");
    m_pathTooLong = false;
    m_descriptor = fd;
    m_mode = TMode::Writing;
    m_osPosition = 0;
    m_anonymous = true;
    m_writeFailed = false;
    m_memoryEnd = 0;
    return true;
}

// Turns an anonymous file from writing to reading at position 0. If 100 bytes were written, the
// file was rewound and 40 were written, reading ends at 40. Called again while reading, it starts
// over and keeps the end.
bool CFile::StartReading()
{
    if (!m_anonymous || m_descriptor < 0)
        return false;
    if (m_mode == TMode::Writing)
    {
        if (!l_FlushWrite() || m_writeFailed)
            return false;
        // A rewound file may hold more of what was written before: it ends where this write did.
        m_memoryEnd = m_osPosition;
    }
    m_mode = TMode::Reading;
    m_osPosition = 0;
    m_bufferLength = m_bufferPos = 0;
    return true;
}

// Returns to writing at position 0 and clears an earlier write failure or damage. Bytes still in
// the buffer are dropped, and the memory stays allocated for the next copy.
bool CFile::RewindAnonymous()
{
    if (!m_anonymous || m_descriptor < 0)
        return false;
    m_mode = TMode::Writing;
    m_osPosition = 0;
    m_bufferLength = m_bufferPos = 0;
    m_writeFailed = false;
    m_damaged = false;
    m_damageText.clear();
    return true;
}

namespace
{
// Makes an anonymous file's memory hold at least end bytes; false without memory for them. Grown
// by doubling: a copy written again after a rewind finds its memory there.
bool GrowMemory(std::vector<unsigned char>& memory, size_t end)
{
    if (end <= memory.size())
        return true;
    try
    {
        // The larger of the two is taken, so an empty file asked for 10 bytes gets 10, and one of
        // 10 bytes asked for 11 gets 20.
        memory.resize(std::max(end, 2 * memory.size()));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}
} // namespace

// Lends the caller memory at the write position, to be filled directly and then counted with
// WriteInPlace. Buffered bytes are flushed first because they belong before it. The room may
// exceed the count asked for, and the pointer holds only until the memory grows again or the file
// is closed.
unsigned char* CFile::ReserveInPlace(int count, int& room)
{
    room = 0;
    if (!m_anonymous || m_descriptor < 0 || m_mode != TMode::Writing || m_writeFailed || count < 0 || !l_FlushWrite())
        return nullptr;
    if (!GrowMemory(m_memory, static_cast<size_t>(m_osPosition) + static_cast<size_t>(count)))
    {
        l_WriteFailure(ENOMEM);
        return nullptr;
    }
    room = static_cast<int>(std::min<size_t>(m_memory.size() - static_cast<size_t>(m_osPosition), INT_MAX));
    return m_memory.data() + m_osPosition;
}

// Counts bytes that the caller has put into the memory from ReserveInPlace; it may be fewer than
// were reserved. A filled buffer means that Write was called in between, and its bytes would lie
// at the same position, so the call is refused.
bool CFile::WriteInPlace(int count)
{
    if (!m_anonymous || m_descriptor < 0 || m_mode != TMode::Writing || m_writeFailed || count < 0 ||
        m_bufferLength != 0 || static_cast<size_t>(m_osPosition) + static_cast<size_t>(count) > m_memory.size())
        return false;
    // As l_WriteThrough: zero bytes between the end and a position beyond it.
    if (m_osPosition > m_memoryEnd)
        std::memset(m_memory.data() + m_memoryEnd, 0, static_cast<size_t>(m_osPosition - m_memoryEnd));
    m_osPosition += count;
    m_memoryEnd = std::max(m_memoryEnd, m_osPosition);
    return true;
}

// Warns about the first failure only and returns false, so callers can pass the result straight
// on. The mark then makes Write refuse further bytes and keeps FinishReplacement from succeeding.
bool CFile::l_WriteFailure(int error)
{
    if (!m_writeFailed)
        GB_Warning("Grundbau::CFile::Write\n\nfile %s - errno %d: %s - the file was not replaced", m_path, error,
                   std::strerror(error));
    m_writeFailed = true;
    return false;
}

// The damage mark and its text are not cleared, so they can still be asked for after the close.
void CFile::l_MarkClosed()
{
    m_descriptor = -1;
    m_archiveSlot = -1;
    m_memberOffset = m_memberSize = 0;
    m_mode = TMode::Closed;
    m_replacing = false;
    m_finished = false;
    m_anonymous = false;
    m_bufferLength = m_bufferPos = 0;
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<unsigned char>().swap(m_memory);
    m_memoryEnd = 0;
}

int CFile::Close()
{
    if (m_replacing && m_finished)
    {
        // Complete but never committed: the old file stays as it was.
        ::unlink(m_tempNative.c_str());
        l_MarkClosed();
        return 0;
    }
    if (m_descriptor < 0)
        return -1;
    if (m_replacing)
    {
        // Closed without Commit: the old file stays as it was.
        ::close(m_descriptor);
        ::unlink(m_tempNative.c_str());
        l_MarkClosed();
        return 0;
    }
    // The flush has to come before l_MarkClosed, which empties the buffer and forgets the
    // descriptor.
    l_FlushWrite();
    int fd = m_descriptor;
    l_MarkClosed();
    if (::close(fd) != 0)
        l_Fatal("Close", errno);
    return 0;
}

// While writing, the buffered bytes lie behind m_osPosition; while reading, m_osPosition is
// already past the whole buffer. With m_osPosition and m_bufferLength at 65536 and m_bufferPos at
// 100, the reader stands at 100.
int64_t CFile::l_LogicalPosition() const
{
    if (m_mode == TMode::Writing)
        return m_osPosition + m_bufferLength;
    return m_osPosition - (m_bufferLength - m_bufferPos);
}

// Added in 64 bits, since the sum of two 32-bit values may not fit into 32.
int64_t CFile::l_MemberEnd() const { return static_cast<int64_t>(m_memberOffset) + m_memberSize; }

bool CFile::l_FlushWrite()
{
    if (m_mode != TMode::Writing || m_bufferLength == 0)
        return true;
    const int length = m_bufferLength;
    // Emptied before the write, so that a failed flush is not tried again with bytes that may be
    // partly written.
    m_bufferLength = 0;
    return l_WriteThrough(m_buffer, length);
}

bool CFile::l_WriteThrough(const unsigned char* p, int left)
{
    if (m_anonymous)
    {
        if (left <= 0)
            return true;
        if (!GrowMemory(m_memory, static_cast<size_t>(m_osPosition) + static_cast<size_t>(left)))
            return l_WriteFailure(ENOMEM);
        // Writing past the end leaves zero bytes between, as a seek and a write in a file do.
        if (m_osPosition > m_memoryEnd)
            std::memset(m_memory.data() + m_memoryEnd, 0, static_cast<size_t>(m_osPosition - m_memoryEnd));
        std::memcpy(m_memory.data() + m_osPosition, p, static_cast<size_t>(left));
        m_osPosition += left;
        m_memoryEnd = std::max(m_memoryEnd, m_osPosition);
        return true;
    }
    while (left > 0)
    {
        ssize_t n = ::write(m_descriptor, p, static_cast<size_t>(left));
        if (n <= 0)
        {
            // A write that takes no bytes sets no errno, so it is reported as a full disk.
            int error = n < 0 ? errno : ENOSPC;
            if (n < 0 && errno == EINTR)
                continue;
            // A replacement can fail softly because its target still has the old content. In a
            // plain file the old content is already gone, so the failure is a fatal report.
            if (m_replacing || m_anonymous)
                return l_WriteFailure(error);
            l_Fatal("Write", error);
        }
        p += n;
        left -= static_cast<int>(n);
        m_osPosition += n;
    }
    return true;
}

// With hard errors this is a fatal report. With soft errors the file is marked and only the first
// text is kept, since later damage may merely follow from it.
void CFile::ReportDamage(const char* format, ...)
{
    char text[GB_REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!m_softErrors)
        GB_FatalError("%s", text);
    if (!m_damaged)
        m_damageText = text;
    m_damaged = true;
}

// Gives the full count or -1. In a file open for reading, bytes that could not be read are set to
// zero, so with soft errors ReadU32 and its like still build their value from defined bytes.
int CFile::Read(void* buffer, int count)
{
    if (m_descriptor < 0 || m_mode != TMode::Reading)
        return -1;
    // After damage each read gives zeros, so a loader can read several fields in a row and ask
    // IsDamaged once, as the CStringArray load constructor does.
    if (count < 0 || m_damaged)
    {
        if (count > 0)
            std::memset(buffer, 0, static_cast<size_t>(count));
        return -1;
    }
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int wanted = count;
    // The whole request is checked before any byte is taken: 20 bytes asked at position 90 of a
    // 100-byte member fail as a whole, and the position stays at 90.
    if (m_archiveSlot >= 0 && l_LogicalPosition() + count > l_MemberEnd())
    {
        // Never read past the member into its neighbour.
        std::memset(buffer, 0, static_cast<size_t>(count));
        if (!m_softErrors)
            l_Fatal("Read", EIO);
        ReportDamage("Grundbau::CFile::Read\n\nfile %s - %d bytes asked, %d left", m_path, count,
                     static_cast<int>(l_MemberEnd() - l_LogicalPosition()));
        return -1;
    }
    if (!m_buffer)
        m_buffer = new unsigned char[kBufferSize];
    int error = 0;
    while (count > 0)
    {
        // Each round first hands out what the buffer holds. Only when it is empty does the loop
        // read again, either straight into the caller's memory or into the buffer.
        int have = m_bufferLength - m_bufferPos;
        if (have > 0)
        {
            int n = have < count ? have : count;
            std::memcpy(out, m_buffer + m_bufferPos, static_cast<size_t>(n));
            m_bufferPos += n;
            out += n;
            count -= n;
            continue;
        }
        m_bufferLength = m_bufferPos = 0;
        // What is still wanted would fill the buffer at least once, so it goes directly to the
        // caller. It cannot run past an archive member, because the check above covered the whole
        // request.
        if (count >= kBufferSize)
        {
            int64_t n = l_ReadThrough(out, static_cast<size_t>(count));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                error = n < 0 ? errno : 0;
                break;
            }
            m_osPosition += n;
            out += n;
            count -= static_cast<int>(n);
            continue;
        }
        // A reader that hops from header to header would otherwise fetch 64 KB for a few bytes
        // each time. If it reads on from there, the next fill is a full one.
        size_t ask = m_seekedAway ? kFillAfterSeek : kBufferSize;
        m_seekedAway = false;
        if (m_archiveSlot >= 0)
        {
            // More than 0 here: the check before the loop made sure that the member holds all that
            // is still wanted, and the buffer is empty at this point.
            int64_t left = l_MemberEnd() - m_osPosition;
            if (left < static_cast<int64_t>(ask))
                ask = static_cast<size_t>(left);
        }
        int64_t n = l_ReadThrough(m_buffer, ask);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // Zero bytes without an error is the end of the file, reported as error 0.
            error = n < 0 ? errno : 0;
            break;
        }
        m_osPosition += n;
        m_bufferLength = static_cast<int>(n);
    }
    if (count > 0)
    {
        std::memset(out, 0, static_cast<size_t>(count));
        if (!m_softErrors)
            l_Fatal("Read", error);
        ReportDamage("Grundbau::CFile::Read\n\nfile %s - %d bytes asked, %d read", m_path, wanted, wanted - count);
        return -1;
    }
    return wanted;
}

int CFile::Write(const void* buffer, int count)
{
    if (m_descriptor < 0 || m_mode != TMode::Writing || count < 0)
        return -1;
    // After one failure nothing more is accepted, so a replacement cannot end up with a gap in the
    // middle.
    if (m_writeFailed)
        return -1;
    if (!m_buffer)
        m_buffer = new unsigned char[kBufferSize];
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    // What fills the buffer at least once goes to the system from where it lies, behind what the
    // buffer holds: the same bytes in the same order, not copied once more.
    if (count >= kBufferSize)
        return l_FlushWrite() && l_WriteThrough(in, count) ? count : -1;
    int left = count;
    while (left > 0)
    {
        int room = kBufferSize - m_bufferLength;
        int n = left < room ? left : room;
        std::memcpy(m_buffer + m_bufferLength, in, static_cast<size_t>(n));
        m_bufferLength += n;
        in += n;
        left -= n;
        // A full buffer is flushed at once, so the next round always finds room and n is never 0.
        if (m_bufferLength == kBufferSize && !l_FlushWrite())
            return -1;
    }
    return count;
}

namespace
{
// Whether every conversion of the format is a bare %d, %s or %%: the lines the program writes
// (the map folder's text files hold thousands of them) are made without the C library's
// general formatter then.
bool IsPlainFormat(const char* format)
{
    // Stepping by two skips the conversion letter, so "%%d" counts as a percent sign and a plain
    // d. A lone percent sign at the end meets the closing zero and returns false before the step
    // could leave the text.
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p + 2, '%'))
        if (p[1] != 'd' && p[1] != 's' && p[1] != '%')
            return false;
    return true;
}

// What vsnprintf makes of a plain format, cut to room - 1 characters as it cuts: the length
// written; false (nothing written that counts) for a null text, which is left to it.
bool FormatPlain(char* out, int room, const char* format, va_list args, int& length)
{
    int n = 0;
    auto put = [&](const char* from, size_t count)
    {
        // One place stays free, as vsnprintf keeps it for the closing zero; with room for 1000, at
        // most 999 characters are put.
        const size_t left = size_t(room - 1 - n);
        count = std::min(count, left);
        std::memcpy(out + n, from, count);
        n += int(count);
    };
    for (const char* p = format; *p && n < room - 1;)
    {
        const char* percent = std::strchr(p, '%');
        if (!percent)
        {
            put(p, std::strlen(p));
            break;
        }
        put(p, size_t(percent - p));
        p = percent + 2;
        if (percent[1] == '%')
            put("%", 1);
        else if (percent[1] == 's')
        {
            const char* text = va_arg(args, const char*);
            if (!text)
                return false;
            put(text, std::strlen(text));
        }
        else
        {
            const int value = va_arg(args, int);
            // The longest value, -2147483648, takes 11 characters. The digits are filled in from
            // the end, lowest first.
            char digits[12];
            int at = int(sizeof digits);
            // Negating as unsigned also works for the smallest int, whose positive value does not
            // fit into an int.
            unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
            do
                digits[--at] = char('0' + magnitude % 10);
            while ((magnitude /= 10) != 0);
            if (value < 0)
                digits[--at] = '-';
            put(digits + at, sizeof digits - size_t(at));
        }
    }
    length = n;
    return true;
}
} // namespace

void CFile::Printf(const char* format, ...)
{
    char text[1000];
    va_list args;
    va_start(args, format);
    int n = -1;
    bool plain = false;
    if (IsPlainFormat(format))
    {
        va_list copy;
        // FormatPlain uses up the arguments it reads. When it gives up at a null text, vsnprintf
        // needs them from the start again, so it works on a copy.
        va_copy(copy, args);
        plain = FormatPlain(text, int(sizeof text), format, copy, n);
        va_end(copy);
    }
    if (!plain)
        n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    // vsnprintf returns the length before cutting: a line of 1200 characters gives 1200, of which
    // the buffer holds 999.
    if (n > 999)
        n = 999;
    Write(text, n);
}

void CFile::WriteTrue()
{
    unsigned char b = 1;
    Write(&b, 1);
}

void CFile::WriteFalse()
{
    unsigned char b = 0;
    Write(&b, 1);
}

void CFile::SeekToPosition(int offset)
{
    if (m_descriptor < 0)
        return;
    // The position just behind the last byte is allowed: in a 100-byte member 100 passes and 101
    // is refused.
    if (offset < 0 || (m_archiveSlot >= 0 && static_cast<uint32_t>(offset) > m_memberSize))
    {
        if (!m_softErrors)
            l_Fatal("SeekToPosition", EINVAL);
        ReportDamage("Grundbau::CFile::SeekToPosition\n\nfile %s - position %d outside the file", m_path, offset);
        return;
    }
    int64_t target = static_cast<int64_t>(m_memberOffset) + offset;
    if (m_mode == TMode::Reading)
    {
        int64_t bufferStart = m_osPosition - m_bufferLength;
        // A target inside the buffer, its end included, needs no new read. With a buffer that
        // covers bytes 4096 to 8192, a seek to 5000 just sets m_bufferPos to 904.
        if (target >= bufferStart && target <= m_osPosition)
        {
            m_bufferPos = static_cast<int>(target - bufferStart);
            return;
        }
        m_bufferLength = m_bufferPos = 0;
        m_seekedAway = true;
        // Reads name their position (l_ReadThrough): a seek while reading moves nothing but it.
        m_osPosition = target;
        return;
    }
    // The buffered bytes belong to the old position and must be written before it changes.
    if (!l_FlushWrite())
        return;
    if (!l_SeekThrough(target))
        l_Fatal("SeekToPosition", errno);
    m_osPosition = target;
}

int64_t CFile::l_ReadThrough(unsigned char* bytes, size_t length)
{
    // At the position kept, not the descriptor's: a reader that walks a file's headers seeks from
    // one to the next, and each seek would be a call of its own.
    if (!m_anonymous)
        return ::pread(m_descriptor, bytes, length, static_cast<off_t>(m_osPosition));
    // A position beyond the end leaves 0 bytes, which Read treats as the end of the file.
    const int64_t left = std::max<int64_t>(0, m_memoryEnd - m_osPosition);
    const size_t n = std::min(length, static_cast<size_t>(left));
    if (n > 0)
        std::memcpy(bytes, m_memory.data() + m_osPosition, n);
    return static_cast<int64_t>(n);
}

bool CFile::l_SeekThrough(int64_t position)
{
    // An anonymous file's position is the one kept beside its bytes.
    return m_anonymous || ::lseek(m_descriptor, static_cast<off_t>(position), SEEK_SET) >= 0;
}

int CFile::Position()
{
    if (m_descriptor < 0)
        return 0;
    // Counted from the member's start in an archive, so a caller sees the same numbers as in a
    // plain file.
    return static_cast<int>(l_LogicalPosition() - m_memberOffset);
}

uint32_t CFile::Size()
{
    if (m_descriptor < 0)
        return 0;
    if (m_archiveSlot >= 0)
        return m_memberSize;
    struct stat st = {};
    if (!m_anonymous && ::fstat(m_descriptor, &st) != 0)
        l_Fatal("Size", errno);
    int64_t size = m_anonymous ? m_memoryEnd : int64_t(st.st_size);
    // Bytes still in the buffer count as well: a new file with 10 bytes written but not yet
    // flushed has size 10.
    if (m_mode == TMode::Writing && l_LogicalPosition() > size)
        size = l_LogicalPosition();
    return static_cast<uint32_t>(size);
}

uint32_t CFile::Remaining()
{
    if (m_descriptor < 0)
        return 0;
    int64_t left = static_cast<int64_t>(Size()) - Position();
    // A writer may have moved beyond the end; the result is then 0 instead of a wrapped unsigned
    // number.
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// Put together byte by byte, lowest first, so the result does not depend on the machine's byte
// order: 78 56 34 12 reads as 0x12345678. WriteU32 is its counterpart.
uint32_t CFile::ReadU32()
{
    unsigned char b[4];
    Read(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

uint16_t CFile::ReadU16()
{
    unsigned char b[2];
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint8_t CFile::ReadU8()
{
    unsigned char b = 0;
    Read(&b, 1);
    return b;
}

void CFile::WriteU32(uint32_t v)
{
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Write(b, 4);
}

void CFile::WriteU16(uint16_t v)
{
    unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Write(b, 2);
}

void CFile::WriteU8(uint8_t v) { Write(&v, 1); }

// ---------------------------------------------------------------------------------------------
// Free functions

bool GB_File_ResolvePath(const char* path, char (&out)[GB_MAX_PATH])
{
    // Opening the file is the test, so members of mounted archives are found as well.
    CFile file(path, false);
    if (!file.OpenForReading(false))
        return false;
    // For an archive member the resolved path is the member's name, which is the path itself.
    CopyCut(out, sizeof out, file.GetPath());
    file.Close();
    return true;
}

bool GB_File_Exists(const char* path)
{
    CFile file(path, false);
    // Asked before the open, which would write a warning for such a path.
    if (file.IsPathTooLong())
        return false;
    return file.OpenForReading(false);
}

std::string GB_File_NativePath(const char* path, bool forCreate)
{
    char built[GB_MAX_PATH];
    GB_File_BuildPath(path, built);
    std::string native;
    GB_ResolveNativePath(built, native, forCreate ? TNativeResolve::Create : TNativeResolve::Existing);
    return native;
}

namespace
{
void MakeOneDirectory(const std::string& programPath)
{
    std::string native;
    // With Create the native name is filled in even if nothing exists there, and mkdir below uses
    // it.
    if (GB_ResolveNativePath(programPath.c_str(), native, TNativeResolve::Create))
        return; // exists already, in some case
    if (::mkdir(native.c_str(), 0777) == 0)
        GB_NativePath_NoteChanged(native);
}

// Lists the entries of a native folder (without "." and "..").
std::vector<std::string> ListFolder(const std::string& native)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(native.c_str()))
    {
        while (struct dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                names.emplace_back(e->d_name);
        ::closedir(dir);
    }
    return names;
}

// Empties the folder from the inside out, because rmdir takes only empty folders. Subfolders whose
// name begins with a dot are not entered, so a tree that holds one remains and the result is
// false. The same rmdir shows when a child could not be deleted.
bool DeleteTree(const std::string& native)
{
    for (const std::string& name : ListFolder(native))
    {
        std::string child = native + "/" + name;
        struct stat st;
        // lstat: a symbolic link is removed as a link, never followed out of the tree.
        if (::lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            if (name[0] != '.')
                DeleteTree(child);
        }
        else
            ::unlink(child.c_str());
    }
    bool removed = ::rmdir(native.c_str()) == 0;
    // Reported even when rmdir failed, since entries inside may be gone already.
    GB_NativePath_NoteChanged(native);
    return removed;
}
} // namespace

void GB_File_CreateDirectories(const char* path)
{
    char built[GB_MAX_PATH];
    if (!GB_File_BuildPath(path, built))
    {
        GB_Warning("Grundbau::GB_File_CreateDirectories\n\npath %s... - longer than %d characters", built,
                   GB_MAX_PATH - 1);
        return;
    }
    std::string p = built;
    // Each parent is made before its child: "a\b\c" makes "a", then "a\b", and the call after the
    // loop makes the whole path. Starting at 1 keeps a leading separator from giving an empty
    // name.
    for (size_t i = 1; i < p.size(); ++i)
        if (p[i] == '\\' || p[i] == '/')
            MakeOneDirectory(p.substr(0, i));
    MakeOneDirectory(p);
}

bool GB_File_DeleteDirectoryTree(const char* path)
{
    char built[GB_MAX_PATH];
    if (!GB_File_BuildPath(path, built))
        return false;
    std::string native;
    if (!GB_ResolveNativePath(built, native))
        return false;
    struct stat st;
    // Because of lstat, a symbolic link to a folder is refused here, and the tree it leads to
    // stays.
    if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return DeleteTree(native);
}

void GB_File_DeleteFilesInDirectory(const char* path)
{
    char built[GB_MAX_PATH];
    if (!GB_File_BuildPath(path, built))
        return;
    std::string native;
    if (!GB_ResolveNativePath(built, native))
        return;
    for (const std::string& name : ListFolder(native))
    {
        std::string child = native + "/" + name;
        struct stat st;
        // Subfolders and what they hold are left alone; a symbolic link is removed itself, not its
        // target.
        if (::lstat(child.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            ::unlink(child.c_str());
    }
    GB_NativePath_NoteChanged(native + "/");
}

bool GB_File_DeleteFile(const char* path)
{
    char built[GB_MAX_PATH];
    if (!GB_File_BuildPath(path, built))
        return false;
    std::string native;
    if (!GB_ResolveNativePath(built, native))
        return false;
    bool ok = ::unlink(native.c_str()) == 0;
    GB_NativePath_NoteChanged(native);
    return ok;
}

// Accepts a single name only: separators, a colon, "." and ".." are refused, as are null and the
// empty string.
bool GB_File_IsSafeName(const char* name)
{
    if (!name || !name[0])
        return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            return false;
    return true;
}

// Accepts subfolders but no way upwards: "maps\..\x" is refused, while "maps\..x" passes because
// only a whole component of two dots counts.
bool GB_File_IsSafeRelativePath(const char* path)
{
    if (!path || !path[0] || GB_IsAbsolutePath(path))
        return false;
    std::string component;
    for (const char* p = path;; ++p)
    {
        // The closing zero ends a component just as a separator does, so a ".." at the very end is
        // checked too.
        if (*p == '\\' || *p == '/' || *p == 0)
        {
            if (component == ".." || component.find(':') != std::string::npos)
                return false;
            component.clear();
            if (*p == 0)
                break;
        }
        else
            component += *p;
    }
    return true;
}

} // namespace Grundbau
