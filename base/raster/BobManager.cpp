/*
 * Keeps a library of run-length coded bobs, loaded from a file or built by the encoder, and
 * answers lookups by bob number. A number leads to a fixed-size entry in the bob table, its
 * firstRow to entries in the row table, and each of those to a start column and an offset into one
 * shared byte stream. The three tables live in memory blocks the manager owns, read through raw
 * pointers that UpdatePointers must refresh after a block changes. The encoder appends bobs to
 * growing vectors, and Finish copies these into a new manager.
 */
#include "base/raster/BobManager.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Grundbau
{

// Asks the processor once and keeps the answer; on other processor families the answer stays
// false.
bool GB_HasMMX()
{
    static bool tested = false;
    static bool answer = false;
    if (!tested)
    {
#if defined(__i386__) || defined(__x86_64__)
        answer = __builtin_cpu_supports("mmx");
#endif
        tested = true;
    }
    return answer;
}

CBobManager::CBobManager() = default;

// Reads in the order Storable_SaveData writes: the header words, then the bob, run-length and row
// blocks, which a library without bobs does not have. A block is read only if the one before it
// loaded.
CBobManager::CBobManager(CFile& file)
{
    m_firstBob = file.ReadI32();
    m_bobCount = file.ReadU32();
    m_rleSize = file.ReadU32();
    for (uint32_t& w : m_extra)
        w = file.ReadU32();
    if (file.IsDamaged())
        return;
    if (m_bobCount != 0)
    {
        m_bobBlock = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
        if (m_bobBlock)
            m_rleBlock = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
        if (m_rleBlock)
            m_rowBlock = GB_Storable_LoadAs<CMemoryBlock>(file, GB_CLASS_MEMORYBLOCK);
    }
    UpdatePointers();
    // l_Validate dereferences the blocks without testing them, so a damaged load must stop here.
    if (file.IsDamaged())
        return;
    l_Validate(file);
}

// Everything the blitters rely on: the bob table holds the count's entries, every drawable bob's
// rows lie in the row table, and every row stream ends inside the run-length data. A stream that
// runs past its bob's width is kept (the blitters clip it to the width), and a bob of a kind no
// blitter draws is not walked at all: either draws what the blitters make of it, and the other
// bobs of the library stay usable.
bool CBobManager::l_Validate(CFile& file)
{
    auto fail = [&](const char* what, uint32_t n)
    {
        file.ReportDamage("Grundbau::CBobManager::CBobManager\n\nfile %s - %s (bob %u)", file.GetPath(), what, n);
        return false;
    };
    if (m_bobCount == 0)
        return true;
    // The product is formed in 64 bits, so a huge count cannot wrap round to match a small block.
    if (uint64_t(m_bobBlock->GetSize()) != uint64_t(m_bobCount) * sizeof(BobEntry))
        return fail("bob table does not match the bob count", 0);
    if (m_rowBlock->GetSize() % 4 != 0)
        return fail("row table of a partial entry", 0);
    const uint32_t rows = GetRowCount();
    const uint32_t rleBytes = uint32_t(m_rleBlock->GetSize());
    for (uint32_t n = 0; n < m_bobCount; ++n)
    {
        BobEntry e;
        std::memcpy(&e, m_bobTable + size_t(n) * sizeof(BobEntry), sizeof(e));
        if (e.type != GB_BOB_8BIT && e.type != GB_BOB_SHADOW && e.type != GB_BOB_SECOND)
            continue;
        // The signs are tested first because a negative value cast to unsigned would become huge.
        // The sum is taken in 64 bits, so firstRow plus height cannot overflow.
        if (e.width < 0 || e.height < 0 || e.firstRow < 0 || uint64_t(e.firstRow) + uint64_t(e.height) > rows)
            return fail("rectangle or rows outside the row table", n);
        const int bpp = GB_BobBytesPerPixel(e.type);
        for (int r = 0; r < e.height; ++r)
        {
            uint32_t entry = GetRowEntry(uint32_t(e.firstRow + r));
            if (entry == GB_BOB_EMPTY_ROW)
                continue;
            // The low 22 bits of a row entry are the stream offset and the upper 10 the start
            // column, which needs no check here because drawing clips to the bob's width.
            uint32_t at = entry & GB_BOB_MAX_RLE_OFFSET;
            for (;;)
            {
                // Tested before each code, so a stream lacking its closing zero is caught at the
                // end of the data.
                if (at >= rleBytes)
                    return fail("row stream leaves the run-length data", n);
                uint8_t code = m_rleData[at++];
                if (code == 0)
                    break;
                if (code < 0x80)
                {
                    // A run's pixels must fit behind its code: with 2 bytes per pixel, code 3 read
                    // at offset 9 leaves at = 10 and needs 16 bytes of data. Codes from 0x80 up
                    // are skips and carry no pixels.
                    if (uint64_t(at) + uint64_t(code) * bpp > rleBytes)
                        return fail("row stream leaves the run-length data", n);
                    at += code * bpp;
                }
            }
        }
    }
    return true;
}

CBobManager::~CBobManager()
{
    delete m_bobBlock;
    delete m_rleBlock;
    delete m_rowBlock;
    Clear();
}

// Forgets the blocks without freeing them, so whoever owns them must delete them first, as the
// destructor does.
void CBobManager::Clear()
{
    m_firstBob = 0;
    m_bobCount = 0;
    m_rleSize = 0;
    std::memset(m_extra, 0, sizeof(m_extra));
    m_bobTable = nullptr;
    m_rleData = nullptr;
    m_rowTable = nullptr;
    m_bobBlock = m_rleBlock = m_rowBlock = nullptr;
}

void CBobManager::Storable_SaveData(CFile& file)
{
    // Brings the block to the size the header is about to state.
    ResizeRleData(m_rleSize);
    file.WriteI32(m_firstBob);
    file.WriteU32(m_bobCount);
    file.WriteU32(m_rleSize);
    for (uint32_t w : m_extra)
        file.WriteU32(w);
    if (m_bobCount == 0)
        return;
    // Stands in for a missing block, so that the loader still finds three in sequence.
    CMemoryBlock empty;
    (m_bobBlock ? m_bobBlock : &empty)->Storable_Save(file);
    (m_rleBlock ? m_rleBlock : &empty)->Storable_Save(file);
    (m_rowBlock ? m_rowBlock : &empty)->Storable_Save(file);
}

// Leaves m_rleSize as it is, and Storable_SaveData resizes to that value again. Sizes beyond the
// int range are refused before anything changes.
bool CBobManager::ResizeRleData(uint32_t size)
{
    if (size > 0x7FFFFFFFu)
        return false;
    bool ok = true;
    if (m_rleBlock)
        ok = m_rleBlock->Resize(int(size), true, 0);
    else
        m_rleBlock = new CMemoryBlock(int(size), 0);
    UpdatePointers();
    return ok;
}

void CBobManager::UpdatePointers()
{
    m_bobTable = m_bobBlock ? m_bobBlock->GetData() : nullptr;
    m_rleData = m_rleBlock ? m_rleBlock->GetData() : nullptr;
    m_rowTable = m_rowBlock ? m_rowBlock->GetData() : nullptr;
}

uint32_t CBobManager::GetRowCount() const { return m_rowBlock ? uint32_t(m_rowBlock->GetSize()) / 4 : 0; }

// A row outside the table reads as an empty row, so a caller draws nothing for it.
uint32_t CBobManager::GetRowEntry(uint32_t row) const
{
    return row < GetRowCount() ? GB_GetU32(m_rowTable + size_t(row) * 4) : GB_BOB_EMPTY_ROW;
}

bool CBobManager::GetBobEntry(int number, BobEntry& entry) const
{
    // Unsigned subtraction lets one comparison cover both ends: with first bob 100, number 99
    // wraps to 0xFFFFFFFF and is refused, while 103 gives index 3. On failure the entry is left
    // untouched.
    uint32_t n = uint32_t(number) - uint32_t(m_firstBob);
    if (n >= m_bobCount || !m_bobTable)
        return false;
    const uint8_t* p = m_bobTable + size_t(n) * sizeof(BobEntry);
    entry.type = GB_GetI32(p);
    entry.x = GB_GetI32(p + 4);
    entry.y = GB_GetI32(p + 8);
    entry.width = GB_GetI32(p + 12);
    entry.height = GB_GetI32(p + 16);
    entry.firstRow = GB_GetI32(p + 20);
    return true;
}

bool CBobManager::GetBobRect(int number, CRect& rect) const
{
    BobEntry e;
    if (!GetBobEntry(number, e) || e.type == GB_BOB_NONE)
        return false;
    rect.Set(e.x, e.y, e.width, e.height);
    return true;
}

bool CBobManager::HasBob(int number) const
{
    BobEntry e;
    return GetBobEntry(number, e) && e.type != GB_BOB_NONE;
}

// An unknown number gives 0, the same type AddNone stores, so the result does not tell the two
// apart.
int CBobManager::GetBobType(int number) const
{
    BobEntry e;
    return GetBobEntry(number, e) ? e.type : 0;
}

// ---------------------------------------------------------------------------------------------
// Encoder

struct CBobEncoder::SData
{
    int firstBob;
    uint32_t extra[4] = {};
    std::vector<uint8_t> bobs;
    std::vector<uint8_t> rle;
    std::vector<uint32_t> rows;
    bool overflow = false; // a row started beyond the offsets that a row entry holds
};

CBobEncoder::CBobEncoder(int firstBobNumber) : m_data(new SData) { m_data->firstBob = firstBobNumber; }

CBobEncoder::~CBobEncoder() { delete m_data; }

void CBobEncoder::SetExtraWord(int index, uint32_t value)
{
    if (index >= 0 && index < 4)
        m_data->extra[index] = value;
}

int CBobEncoder::AddSprite(const CBitmap& indices, int hotX, int hotY, int transparent)
{
    return l_Add(GB_BOB_8BIT, indices, transparent, false, &indices, nullptr, hotX, hotY);
}

// Without index or second bitmap the runs hold only their lengths, no pixel bytes.
int CBobEncoder::AddShadow(const CBitmap& mask, int hotX, int hotY)
{
    return l_Add(GB_BOB_SHADOW, mask, 0, true, nullptr, nullptr, hotX, hotY);
}

int CBobEncoder::AddSecond(const CBitmap& indices, const CBitmap& second, int hotX, int hotY, int transparent)
{
    return l_Add(GB_BOB_SECOND, indices, transparent, false, &indices, &second, hotX, hotY);
}

// Stores the same type as AddSecond, but coverage comes from non-zero alpha, so no index value
// counts as transparent.
int CBobEncoder::AddAlpha(const CBitmap& indices, const CBitmap& alpha, int hotX, int hotY)
{
    return l_Add(GB_BOB_SECOND, alpha, 0, true, &indices, &alpha, hotX, hotY);
}

namespace
{
void PutEntry(std::vector<uint8_t>& bobs, const BobEntry& e)
{
    uint8_t b[24];
    GB_PutI32(b, e.type);
    GB_PutI32(b + 4, e.x);
    GB_PutI32(b + 8, e.y);
    GB_PutI32(b + 12, e.width);
    GB_PutI32(b + 16, e.height);
    GB_PutI32(b + 20, e.firstRow);
    bobs.insert(bobs.end(), b, b + 24);
}
} // namespace

// Uses up a bob number without adding rows, so later bobs keep their numbering.
int CBobEncoder::AddNone()
{
    PutEntry(m_data->bobs, BobEntry{0, 0, 0, 0, 0, 0});
    return m_data->firstBob + int(m_data->bobs.size() / 24) - 1;
}

// Cover alone decides which pixels are stored; indices and second are read at its coordinates.
// Returns the new bob's number, also for a bitmap with nothing covered, which gets a 0 by 0 entry
// and no rows.
int CBobEncoder::l_Add(int type, const CBitmap& cover, int transparent, bool coverNonZero, const CBitmap* indices,
                       const CBitmap* second, int hotX, int hotY)
{
    const int w = cover.GetWidth(), h = cover.GetHeight();
    auto covered = [&](int x, int y)
    {
        int v = cover.GetPixel8(x, y);
        return coverNonZero ? v != 0 : v != transparent;
    };
    // The rectangle shrinks to the covered pixels.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (covered(x, y))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    BobEntry e{type, 0, 0, 0, 0, int32_t(m_data->rows.size())};
    if (right >= 0)
    {
        // Offsets are relative to the hot spot: a first covered column of 5 with hotX 8 gives x =
        // -3.
        e.x = left - hotX;
        e.y = top - hotY;
        e.width = right - left + 1;
        e.height = bottom - top + 1;
    }
    else
    {
        e.x = -hotX;
        e.y = -hotY;
    }
    std::vector<uint8_t>& rle = m_data->rle;
    for (int y = top; y <= bottom; ++y)
    {
        int x = left;
        while (x <= right && !covered(x, y))
            ++x;
        if (x > right)
        {
            m_data->rows.push_back(GB_BOB_EMPTY_ROW);
            continue;
        }
        // If the first pixel lies further right than the entry's column field can hold, the skip
        // codes below cover the rest.
        int start = std::min(x - left, GB_BOB_MAX_START_COLUMN);
        // Only a row's start must fit the offset field. The mask below keeps a larger offset out
        // of the column bits, and Finish then refuses the library.
        if (rle.size() > GB_BOB_MAX_RLE_OFFSET)
            m_data->overflow = true;
        m_data->rows.push_back(uint32_t(start) << 22 | (uint32_t(rle.size()) & GB_BOB_MAX_RLE_OFFSET));
        x = left + start;
        // Alternates skips and runs up to the last covered pixel. With transparent 0 and left at
        // the first pixel, the row 0 0 5 6 0 7 starts at column 2 and becomes 2, 5, 6, 0x81, 1, 7,
        // 0.
        for (;;)
        {
            int end = x;
            while (end <= right && !covered(end, y))
                ++end;
            if (end > right)
                break; // a trailing skip is dropped
            // A code holds at most 127, so a gap of 300 becomes 127 + 127 + 46, that is 0xFF,
            // 0xFF, 0xAE. No code is written for a gap of zero.
            for (int n; (n = std::min(127, end - x)) > 0; x += n)
                rle.push_back(uint8_t(0x80 + n));
            while (end <= right && covered(end, y))
                ++end;
            for (int n; (n = std::min(127, end - x)) > 0; x += n)
            {
                rle.push_back(uint8_t(n));
                for (int k = 0; k < n; ++k)
                {
                    // The two values of a pixel lie side by side, index first, as GB_BlendSpan32
                    // expects of colour and weight.
                    if (indices)
                        rle.push_back(indices->GetPixel8(x + k, y));
                    if (second)
                        rle.push_back(second->GetPixel8(x + k, y));
                }
            }
        }
        // Zero ends the row. Zeros among the pixels do no harm, since readers step over them by
        // the run's length.
        rle.push_back(0);
    }
    PutEntry(m_data->bobs, e);
    return m_data->firstBob + int(m_data->bobs.size() / 24) - 1;
}

// Copies the collected data, leaving the encoder's own unchanged, and hands the new library to the
// caller. Returns null if a row started beyond the offset field.
CBobManager* CBobEncoder::Finish()
{
    if (m_data->overflow)
    {
        GB_Warning("Grundbau::CBobEncoder::Finish\n\nrun-length data of %zu bytes passes the 4 MB of the row table",
                   m_data->rle.size());
        return nullptr;
    }
    auto* library = new CBobManager;
    library->m_firstBob = m_data->firstBob;
    library->m_bobCount = uint32_t(m_data->bobs.size() / 24);
    library->m_rleSize = uint32_t(m_data->rle.size());
    std::memcpy(library->m_extra, m_data->extra, sizeof(library->m_extra));
    if (library->m_bobCount)
    {
        auto block = [](const void* data, size_t size)
        {
            auto* b = new CMemoryBlock(int(size));
            // An encoder given only empty bobs has no stream or rows, and data() of an empty
            // vector may be null, which memcpy must not receive.
            if (size)
                std::memcpy(b->GetData(), data, size);
            return b;
        };
        library->m_bobBlock = block(m_data->bobs.data(), m_data->bobs.size());
        library->m_rleBlock = block(m_data->rle.data(), m_data->rle.size());
        std::vector<uint8_t> rows(m_data->rows.size() * 4);
        for (size_t i = 0; i < m_data->rows.size(); ++i)
            GB_PutU32(&rows[i * 4], m_data->rows[i]);
        library->m_rowBlock = block(rows.data(), rows.size());
    }
    // Without this the table pointer stays null and GetBobEntry finds no bob.
    library->UpdatePointers();
    return library;
}

} // namespace Grundbau
