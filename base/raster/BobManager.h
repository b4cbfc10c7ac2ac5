// Sprite ("bob") libraries: a numbered range of run-length encoded sprites, stored as one object
// (.bmd files), with the blitters and effect prints that draw a bob into a bitmap at a hot spot.
//
// A bob is a rectangle relative to its hot spot and one row table entry per row. A row entry is
// 0xFFFFFFFF for an empty row, else the start column (bits 22-31) and the offset of the row's
// stream in the run-length data (bits 0-21). A stream is a list of codes: 0 ends the row,
// 0x80 + n skips n transparent pixels, 1..127 is a run of n opaque pixels followed by its data
// (one index byte per pixel for 8-bit sprites, index and second byte for type 4, nothing for
// shadows).
#pragma once

#include "base/core/Rect.h"
#include "base/core/Storable.h"
#include "base/raster/Palette.h"

#include <cstdint>

namespace Grundbau
{

class CBitmap;

enum TBobType : int
{
    GB_BOB_NONE = 0,
    GB_BOB_8BIT = 1,   // palette indices
    GB_BOB_SHADOW = 2, // coverage only
    GB_BOB_SECOND = 4, // palette index and a second byte (alpha or reveal time) per pixel
};

constexpr uint32_t GB_BOB_EMPTY_ROW = 0xFFFFFFFFu;
constexpr int GB_BOB_MAX_START_COLUMN = 1023;
constexpr uint32_t GB_BOB_MAX_RLE_OFFSET = 0x3FFFFF;

struct BobEntry
{
    int32_t type;
    int32_t x, y;          // top-left corner relative to the hot spot
    int32_t width, height; // size of the rectangle
    int32_t firstRow;      // the bob's first entry in the row table
};
static_assert(sizeof(BobEntry) == 24);

// Data bytes that follow each opaque pixel of a bob type in its row streams.
constexpr int GB_BobBytesPerPixel(int type) { return type == GB_BOB_8BIT ? 1 : (type == GB_BOB_SECOND ? 2 : 0); }

bool GB_HasMMX();

class CBobManager : public CStorable
{
public:
    CBobManager();
    // Load constructor. Row tables, offsets and streams are checked against the blocks: a
    // library whose streams leave their data is refused as damaged. A stream that runs past its
    // bob's width is drawn clipped to the width, and a bob of a kind no blitter knows draws
    // nothing; neither refuses the library.
    explicit CBobManager(CFile& file);
    ~CBobManager() override;
    CBobManager(const CBobManager&) = delete;
    CBobManager& operator=(const CBobManager&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_BOBMANAGER; }
    void Storable_SaveData(CFile& file) override;

    void Clear();
    bool ResizeRleData(uint32_t size);
    void UpdatePointers();

    // The bob's rectangle from the hot spot; false when out of range or of type 0.
    bool GetBobRect(int number, CRect& rect) const;
    bool HasBob(int number) const;
    int GetBobType(int number) const;
    // The entry of a bob in range (any type); false out of range.
    bool GetBobEntry(int number, BobEntry& entry) const;

    int GetFirstBobNumber() const { return m_firstBob; }
    uint32_t GetBobCount() const { return m_bobCount; }
    uint32_t GetRleSize() const { return m_rleSize; }
    const uint32_t* GetExtraWords() const { return m_extra; }
    const uint8_t* GetRleData() const { return m_rleData; }
    uint32_t GetRowCount() const;
    // A row table entry; GB_BOB_EMPTY_ROW for rows out of the table.
    uint32_t GetRowEntry(uint32_t row) const;

    // Blitters (bob number, target, hot-spot position, ...). A bob that cannot be drawn on the
    // target is skipped silently.
    void PrintBob(int number, CBitmap& target, int x, int y, CPalette* palette) const;
    void PrintBob_ColorTable(int number, CBitmap& target, int x, int y, CPalette* palette, const uint8_t* table) const;
    void PrintBob_NoAlpha(int number, CBitmap& target, int x, int y, CPalette* palette) const;
    void PrintBob_Translucent(int number, CBitmap& target, int weight, int x, int y, CPalette* palette) const;
    void PrintBob_Alpha(int number, CBitmap& target, int x, int y, CPalette* palette) const;
    void PrintBob_SingleColor(int number, CBitmap& target, int x, int y, const CColor& colour) const;
    void PrintBob_AlphaBrightness(int number, CBitmap& target, int x, int y, CPalette* palette, int brightness) const;

    // Effect prints.
    void PrintBob_Shadow(int number, CBitmap& target, int x, int y) const;
    void PrintBob_Shadow16(int number, CBitmap& target, int x, int y, int mode) const;
    void PrintBob_Shadow32(int number, CBitmap& target, int x, int y) const;
    void PrintBob_Outline(int number, CBitmap& target, int x, int y, const CColor& colour, int width) const;
    void PrintBob_Silhouette(int number, CBitmap& target, int x, int y, const CColor& colour, int margin) const;
    void PrintBob_Brightness(int number, CBitmap& target, int x, int y, CPalette* palette, int brightness) const;
    void PrintBob_ColorOverlay(int number, CBitmap& target, int x, int y, const CColor& colour, int opacity) const;
    void PrintBob_ColorOverlayRange(int number, CBitmap& target, int x, int y, const CColor& colour, int opacity,
                                    int low, int high) const;
    void PrintBob_Displace(int number, CBitmap& target, int x, int y) const;
    void PrintBob_TimeMask(int number, int time, CBitmap& target, int x, int y, CPalette* palette) const;
    void PrintBob_TimeMaskRest(int number, int time, CBitmap& target, int x, int y, CPalette* palette) const;
    void PrintBob_TimeMaskRange(int number, int from, int to, CBitmap& target, int x, int y, CPalette* palette) const;
    int CountTimeMaskRows(int time, const BobEntry& entry) const;
    void PrintBob_1Bit_TimeMask(int number, int time, CBitmap& target, int x, int y) const;

private:
    friend class CBobEncoder;
    bool l_Validate(CFile& file);

    int32_t m_firstBob = 0;
    uint32_t m_bobCount = 0;
    uint32_t m_rleSize = 0;
    uint32_t m_extra[4] = {};
    const uint8_t* m_bobTable = nullptr;
    uint8_t* m_rleData = nullptr;
    const uint8_t* m_rowTable = nullptr;
    CMemoryBlock* m_bobBlock = nullptr;
    CMemoryBlock* m_rleBlock = nullptr;
    CMemoryBlock* m_rowBlock = nullptr;
};

// Builds a sprite library from 8-bit bitmaps. Each Add call appends the next bob number; the
// rectangle is cropped to the covered pixels.
class CBobEncoder
{
public:
    explicit CBobEncoder(int firstBobNumber = 0);
    ~CBobEncoder();
    CBobEncoder(const CBobEncoder&) = delete;
    CBobEncoder& operator=(const CBobEncoder&) = delete;

    // An 8-bit sprite: pixels equal to the transparent index are skipped.
    int AddSprite(const CBitmap& indices, int hotX, int hotY, int transparent);
    // A shadow: the pixels whose mask byte is not 0 are covered.
    int AddShadow(const CBitmap& mask, int hotX, int hotY);
    // Index and second byte per pixel (alpha or reveal time): pixels whose index is the
    // transparent one are skipped.
    int AddSecond(const CBitmap& indices, const CBitmap& second, int hotX, int hotY, int transparent);
    // An alpha sprite: the pixels whose alpha is 0 are skipped.
    int AddAlpha(const CBitmap& indices, const CBitmap& alpha, int hotX, int hotY);
    // A bob of type 0 (a hole in the numbering).
    int AddNone();

    // The finished library (owned by the caller); null with a warning when its run-length data
    // would pass the 4 MB that row offsets reach.
    CBobManager* Finish();
    // Sets one of the four header words that the library carries unchanged.
    void SetExtraWord(int index, uint32_t value);

private:
    int l_Add(int type, const CBitmap& cover, int transparent, bool coverNonZero, const CBitmap* indices,
              const CBitmap* second, int hotX, int hotY);

    struct SData;
    SData* m_data;
};

} // namespace Grundbau
