// The one raster type: 8-bit palette indices, 16-bit or 32-bit pixels, rows top-down. An owned
// bitmap holds its pixels in a memory block; a wrapped bitmap points into memory somebody else
// owns; a view is a clipped window into another bitmap that shares its pixels.
#pragma once

#include "base/core/Rect.h"
#include "base/core/Storable.h"
#include "base/raster/Palette.h"

#include <cstdint>

namespace Grundbau
{

enum TPixelType : int
{
    GB_PIXEL_8 = 0,
    GB_PIXEL_16 = 1,
    GB_PIXEL_32 = 2,
};

// The longest side of a bitmap. Far beyond any picture of the game; it keeps every product of
// sides, pitches and pixel bytes inside 64 bits and a row's bytes inside an int.
constexpr int GB_MAX_BITMAP_SIDE = 1 << 20;

// Row routines; pitches in the element's unit.
void GB_FillRows8(uint8_t* dst, int dstPitch, int width, int rows, uint8_t value);
void GB_CopyRows8(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows);
void GB_FillRows16(uint16_t* dst, int dstPitch, int width, int rows, uint16_t value);
void GB_CopyRows16(uint16_t* dst, int dstPitch, const uint16_t* src, int srcPitch, int width, int rows);
void GB_FillRows32(uint32_t* dst, int dstPitch, int width, int rows, uint32_t value);
void GB_CopyRows32(uint32_t* dst, int dstPitch, const uint32_t* src, int srcPitch, int width, int rows);
void GB_ConvertRows8To16(uint16_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows,
                         const uint16_t* table);
void GB_ConvertRows8To32(uint32_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int width, int rows,
                         const uint32_t* table);

class CBitmap : public CStorable
{
public:
    // Owned bitmaps. A size whose pixel bytes do not fit a memory block makes an empty bitmap.
    CBitmap(const CRect& rect, int type);
    CBitmap(int width, int height, int type);
    // Views into a parent, clipped to it.
    CBitmap(CBitmap* parent, const CRect& rect);
    CBitmap(CBitmap* parent, int x, int y, int width, int height);
    // A wrapped bitmap over memory that the caller owns (pitch in pixels).
    CBitmap(int width, int height, int type, void* pixels, int pitch);
    explicit CBitmap(CFile& file); // load constructor
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_BITMAP; }
    void Storable_SaveData(CFile& file) override;

    void* GetPixelAddress(int x, int y) const;

    // Palette binding; null means the system object's default palette.
    void SetPalette(CPalette* palette) { m_palette = palette; }
    CPalette* GetPalette() const;
    CPalette* GetOwnPalette() const { return m_palette; }
    uint16_t PaletteIndexTo16(int index) const;
    uint32_t PaletteIndexTo32(int index) const;
    const uint16_t* Get16BitTable() const;
    const uint32_t* Get32BitTable() const;
    // The pixel of a palette index or a colour for this bitmap's type (index itself for 8-bit).
    uint32_t IndexToPixel(int index) const;
    uint32_t ColorToPixel(const CColor& colour) const;

    void Clear(int index);
    void Fill16(uint16_t value);
    void Fill32(uint32_t value);
    void ClearRGB(const CColor& colour);

    void Blit(CBitmap& target, int x, int y) const;
    void BlitHalfSize(CBitmap& target, int x, int y) const;
    void ShrinkToHalf(CBitmap& target) const;
    void StretchTo(CBitmap& target) const;
    void ZoomCenter2x();
    void DarkenRect(const CRect& rect, int r, int g, int b);

    void SetPixel(int x, int y, int index);
    void SetPixel16(int x, int y, uint16_t value);
    void SetPixel32(int x, int y, uint32_t value);
    void SetPixelRGB(int x, int y, const CColor& colour);
    void SetPixelRGBUnchecked(int x, int y, const CColor& colour);
    uint8_t GetPixel8(int x, int y) const;
    uint16_t GetPixel16(int x, int y) const;
    uint32_t GetPixel32(int x, int y) const;

    void FillRect(const CRect& rect, int index);
    void FillRect16(const CRect& rect, uint16_t value);
    void FillRect32(const CRect& rect, uint32_t value);
    void FillRectRGB(const CRect& rect, const CColor& colour);
    void FrameRect(const CRect& rect, int index);
    void FrameRect16(const CRect& rect, uint16_t value);
    void FrameRect32(const CRect& rect, uint32_t value);
    void FrameRectRGB(const CRect& rect, const CColor& colour);
    void DrawHLine(int x, int y, int length, int index);
    void DrawHLine16(int x, int y, int length, uint16_t value);
    void DrawHLine32(int x, int y, int length, uint32_t value);
    void DrawHLineRGB(int x, int y, int length, const CColor& colour);
    void DrawVLine(int x, int y, int length, int index);
    void DrawVLine16(int x, int y, int length, uint16_t value);
    void DrawVLine32(int x, int y, int length, uint32_t value);
    void DrawLine(int x0, int y0, int x1, int y1, int index);
    void DrawLine16(int x0, int y0, int x1, int y1, uint16_t value);
    void DrawLine32(int x0, int y0, int x1, int y1, uint32_t value);
    void DrawLineRGB(int x0, int y0, int x1, int y1, const CColor& colour);
    void DrawCircle(int cx, int cy, int radius, int index);
    void DrawCircle16(int cx, int cy, int radius, uint16_t value);
    void DrawCircle32(int cx, int cy, int radius, uint32_t value);
    void DrawCircleRGB(int cx, int cy, int radius, const CColor& colour);
    void FillCircle(int cx, int cy, int radius, int index);
    void FillCircle16(int cx, int cy, int radius, uint16_t value);
    void FillCircle32(int cx, int cy, int radius, uint32_t value);
    void FillCircleRGB(int cx, int cy, int radius, const CColor& colour);

    int GetType() const { return m_type; }
    const CRect& GetRect() const { return m_rect; }
    int GetWidth() const { return m_rect.width; }
    int GetHeight() const { return m_rect.height; }
    int GetRightEdge() const { return m_right; }
    int GetBottomEdge() const { return m_bottom; }
    int GetPitch() const { return m_pitch; }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }
    int GetRowBytes() const { return m_rowBytes; }
    uint8_t* GetPixels() const { return m_pixels; }
    uint16_t* GetPixels16() const { return m_pixels16; }
    uint32_t* GetPixels32() const { return m_pixels32; }
    bool IsView() const { return m_isView; }
    int GetViewX() const { return m_viewX; }
    int GetViewY() const { return m_viewY; }
    CBitmap* GetParent() const { return m_parent; }
    CMemoryBlock* GetMemory() const { return m_memory; }

private:
    void l_InitOwned(int width, int height, int type);
    void l_SetPixels(uint8_t* pixels, int width, int height, int pitch);
    void l_FillRectPixel(const CRect& rect, uint32_t pixel);
    void l_FrameRectPixel(const CRect& rect, uint32_t pixel);
    void l_LinePixel(int x0, int y0, int x1, int y1, uint32_t pixel);
    void l_CirclePixel(int cx, int cy, int radius, uint32_t pixel);
    void l_FillCirclePixel(int cx, int cy, int radius, uint32_t pixel);
    void l_PutPixel(int x, int y, uint32_t pixel)
    {
        if (x < 0 || y < 0 || x > m_right || y > m_bottom || !m_pixels)
            return;
        l_PutPixelUnchecked(x, y, pixel);
    }
    void l_PutPixelUnchecked(int x, int y, uint32_t pixel);

    int m_type = GB_PIXEL_8;
    CRect m_rect;
    int m_right = -1;
    int m_bottom = -1;
    CMemoryBlock* m_memory = nullptr;
    uint8_t* m_pixels = nullptr;
    uint16_t* m_pixels16 = nullptr;
    uint32_t* m_pixels32 = nullptr;
    int m_pitch = 0;
    int m_bytesPerPixel = 1;
    int m_rowBytes = 0;
    bool m_isView = false;
    int m_viewX = 0;
    int m_viewY = 0;
    CBitmap* m_parent = nullptr;
    CPalette* m_palette = nullptr;
};

} // namespace Grundbau
