/*
 * Saves objects to a CFile and builds them again from it. A saved object is a header of class id
 * and version followed by what its Storable_SaveData writes; GB_Storable_LoadObject reads the
 * header and picks the constructor by class id, which reads the rest. Read errors are kept as a
 * state of the CFile, so loading asks IsDamaged after the reads. CMemoryBlock, an owned byte
 * buffer, is one of these objects, and the scrambler at the end changes bytes in place.
 */
#include "base/core/Storable.h"

#include "base/core/Error.h"
#include "base/core/StringArray.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"

#include <cstring>
#include <string>

namespace Grundbau
{

void CStorable::Storable_Save(CFile& file)
{
    file.WriteU32(Storable_GetClassId());
    file.WriteU32(Storable_GetVersion());
    Storable_SaveData(file);
}

bool CStorable::Storable_SaveToFile(const char* path, bool fatalOnError)
{
    CFile file(path, false);
    if (!file.OpenForWriting(fatalOnError))
        return false;
    Storable_Save(file);
    file.Close();
    return true;
}

bool CStorable::Storable_ReplaceFile(const char* path)
{
    CFile file(path, false);
    if (!file.OpenForReplacing(false))
        return false;
    Storable_Save(file);
    // The result comes from Commit, so a caller learns of success only after everything has been
    // written.
    return file.Commit();
}

// The caller owns the returned object. A new storable class needs its own case here, or its saved
// objects are reported as unknown.
CStorable* GB_Storable_LoadObject(CFile& file)
{
    uint32_t classId = file.ReadU32();
    file.ReadU32(); // version: read and ignored
    // Checked before the switch, so an id from a failed read is not taken for an unknown class.
    if (file.IsDamaged())
        return nullptr;
    CStorable* object = nullptr;
    switch (classId)
    {
    case GB_CLASS_MEMORYBLOCK:
        object = new CMemoryBlock(file);
        break;
    case GB_CLASS_BITMAP:
        object = new CBitmap(file);
        break;
    case GB_CLASS_BOBMANAGER:
        object = new CBobManager(file);
        break;
    case GB_CLASS_FONT:
        object = new CFont(file);
        break;
    case GB_CLASS_PALETTE:
        object = new CPalette(file);
        break;
    case GB_CLASS_COLORTABLE:
        object = new CColorTable(file);
        break;
    case GB_CLASS_STRINGARRAY:
        object = new CStringArray(file);
        break;
    default:
        file.ReportDamage("Grundbau::GB_Storable_LoadObject\n\ncannot load unknown object - class id %d",
                          static_cast<int>(classId));
        return nullptr;
    }
    // A constructor cannot return a failure; it leaves the file marked as damaged, and the
    // half-read object is dropped here.
    if (file.IsDamaged())
    {
        delete object;
        return nullptr;
    }
    return object;
}

CStorable* GB_Storable_LoadObjectFromFile(const char* path)
{
    CFile file(path, true);
    CStorable* object = GB_Storable_LoadObject(file);
    file.Close();
    return object;
}

CStorable* GB_Storable_TryLoadObjectFromFile(const char* path, const char** reason)
{
    // Keeps the text alive after the local file is gone. The pointer in *reason holds until the
    // next failing call on the same thread; on success *reason is not touched.
    static thread_local std::string lastReason;
    CFile file(path, false);
    file.SetSoftErrors(true);
    if (!file.OpenForReading(false))
    {
        lastReason = std::string("cannot open ") + file.GetPath();
        if (reason)
            *reason = lastReason.c_str();
        return nullptr;
    }
    CStorable* object = GB_Storable_LoadObject(file);
    if (!object)
    {
        lastReason = file.DamageText();
        if (reason)
            *reason = lastReason.c_str();
    }
    return object;
}

void GB_Storable_ReportWrongClass(CFile& file, uint32_t expected)
{
    file.ReportDamage("Grundbau::GB_Storable_LoadObject\n\nfile %s - object of class id %d expected", file.GetPath(),
                      static_cast<int>(expected));
}

void GB_Storable_PeekHeader(CFile& file, uint32_t& classId, uint32_t& version)
{
    classId = 0;
    version = 0;
    // The header takes 8 bytes; with fewer left, both values stay 0 and nothing is read.
    if (file.Remaining() <= 7)
        return;
    int at = file.Position();
    classId = file.ReadU32();
    version = file.ReadU32();
    // Going back lets a following GB_Storable_LoadObject read the same header again.
    file.SeekToPosition(at);
}

void GB_Storable_PeekHeaderOfFile(const char* path, uint32_t& classId, uint32_t& version)
{
    CFile file(path, true);
    GB_Storable_PeekHeader(file, classId, version);
}

// ---------------------------------------------------------------------------------------------

CMemoryBlock::CMemoryBlock(int size) { Allocate(size); }

CMemoryBlock::CMemoryBlock(int size, uint8_t fill)
{
    if (Allocate(size))
        Fill(fill);
}

CMemoryBlock::CMemoryBlock(const char* path)
{
    CFile file(path, true);
    uint32_t size = file.Size();
    if (size > 0x7FFFFFFFu)
    {
        file.ReportDamage("Grundbau::CMemoryBlock::CMemoryBlock\n\nfile %s - too large", file.GetPath());
        return;
    }
    if (Allocate(static_cast<int>(size)) && size > 0)
        file.Read(m_data, static_cast<int>(size));
}

CMemoryBlock::CMemoryBlock(CFile& file)
{
    int32_t size = file.ReadI32();
    if (file.IsDamaged())
        return;
    // The stored length is checked before allocating: a length of 1000 with 10 bytes left is
    // reported as damage instead of reserving memory. The sign test comes first because a negative
    // size would turn into a huge unsigned one.
    if (size < 0 || static_cast<uint32_t>(size) > file.Remaining())
    {
        file.ReportDamage("Grundbau::CMemoryBlock::CMemoryBlock\n\nfile %s - block of %d bytes, %u left",
                          file.GetPath(), size, file.Remaining());
        return;
    }
    if (Allocate(size) && size > 0)
        file.Read(m_data, size);
}

CMemoryBlock::~CMemoryBlock() { l_Free(); }

void CMemoryBlock::l_Free()
{
    if (m_data)
    {
        // Needs the old m_size, so both fields are reset only afterwards.
        std::memset(m_data, kFreedFill, static_cast<size_t>(m_size));
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

void CMemoryBlock::Storable_SaveData(CFile& file)
{
    // Length first, then the bytes: the layout that the constructor taking a CFile expects.
    file.WriteI32(m_size);
    if (m_size > 0)
        file.Write(m_data, m_size);
}

// Meant for a block that owns no buffer yet, since m_data is overwritten without being released;
// Resize changes a filled one. Size 0 succeeds with a null m_data, and a negative size fails
// before any field changes.
bool CMemoryBlock::Allocate(int size)
{
    if (size < 0)
        return false;
    m_size = 0;
    m_data = nullptr;
    if (size == 0)
        return true;
    m_data = GB_NewBytes(static_cast<size_t>(size));
    if (!m_data)
        return false;
    m_size = size;
    std::memset(m_data, kFreshFill, static_cast<size_t>(size));
    return true;
}

void CMemoryBlock::Fill(uint8_t byte)
{
    if (m_data)
        std::memset(m_data, byte, static_cast<size_t>(m_size));
}

bool CMemoryBlock::Resize(int newSize, bool fillNew, uint8_t fill)
{
    if (newSize == m_size)
        return true;
    if (newSize < 0)
        return false;
    uint8_t* fresh = nullptr;
    if (newSize > 0)
    {
        // The new buffer is complete before the old one is freed, so a failed allocation leaves
        // the block as it was.
        fresh = GB_NewBytes(static_cast<size_t>(newSize));
        if (!fresh)
            return false;
        int keep = newSize < m_size ? newSize : m_size;
        if (keep > 0)
            std::memcpy(fresh, m_data, static_cast<size_t>(keep));
        // Growing from 4 to 10 bytes keeps 4 and fills the other 6, with kFreshFill unless fillNew
        // is set.
        if (newSize > keep)
            std::memset(fresh + keep, fillNew ? fill : kFreshFill, static_cast<size_t>(newSize - keep));
    }
    l_Free();
    m_data = fresh;
    m_size = newSize;
    return true;
}

void CMemoryBlock::Scramble(int mode) { GB_ScrambleBytes(m_data, m_size, mode); }
void CMemoryBlock::Unscramble(int mode) { GB_UnscrambleBytes(m_data, m_size, mode); }

// ---------------------------------------------------------------------------------------------
// The scrambler: an 8-bit key starts at a fixed value and moves after every byte by a step that
// depends on the byte's position; each byte is xor-ed with the key and offset by a constant.

namespace
{
constexpr uint8_t kScrambleStart = 0x6B;
constexpr uint8_t kScrambleOffset = 0x35;
// The key depends on the position alone, not on the data, so both directions run through the same
// keys: 0x6B, then 0x88, then 0xA8. The sum wraps at 8 bits.
inline uint8_t NextKey(uint8_t key, int position) { return static_cast<uint8_t>(key + 0x1D + (position & 0x0F) * 3); }
} // namespace

// Any mode but 1 leaves the data unchanged. The key restarts with each call, so a buffer must be
// unscrambled in the same pieces in which it was scrambled.
void GB_ScrambleBytes(uint8_t* data, int length, int mode)
{
    if (mode != 1 || !data)
        return;
    uint8_t key = kScrambleStart;
    for (int i = 0; i < length; ++i)
    {
        data[i] = static_cast<uint8_t>((data[i] ^ key) + kScrambleOffset);
        key = NextKey(key, i);
    }
}

void GB_UnscrambleBytes(uint8_t* data, int length, int mode)
{
    if (mode != 1 || !data)
        return;
    uint8_t key = kScrambleStart;
    for (int i = 0; i < length; ++i)
    {
        // Undoes the steps in reverse order, offset first and then xor: a first byte 0x00 was
        // stored as 0xA0, and 0xA0 - 0x35 = 0x6B, xor-ed with the key 0x6B, gives 0x00 again.
        data[i] = static_cast<uint8_t>(static_cast<uint8_t>(data[i] - kScrambleOffset) ^ key);
        key = NextKey(key, i);
    }
}

} // namespace Grundbau
