// Colours, 256-colour palettes with their cached pixel tables, colour tables that remap one
// palette onto another, and the two global pixel formats that turn red, green and blue into
// 16-bit and 32-bit pixels.
#pragma once

#include "base/core/Storable.h"

#include <cstdint>

namespace Grundbau
{

class CColorScale
{
public:
    CColorScale(int grey, float red, float green, float blue)
        : greyFlag(grey), redFactor(red), greenFactor(green), blueFactor(blue)
    {
    }
    int greyFlag;
    float redFactor, greenFactor, blueFactor;
};

// Four bytes in memory: blue, green, red and a fourth byte (0 when made from channels): the
// layout of a palette entry and of a 32-bit 8-8-8 pixel read as bytes.
class CColor
{
public:
    uint8_t blue = 0, green = 0, red = 0, extra = 0;

    CColor() = default;
    explicit CColor(uint32_t value)
        : blue(uint8_t(value)), green(uint8_t(value >> 8)), red(uint8_t(value >> 16)), extra(uint8_t(value >> 24))
    {
    }
    CColor(int r, int g, int b) : blue(uint8_t(b)), green(uint8_t(g)), red(uint8_t(r)) {}

    void Set(int r, int g, int b)
    {
        red = uint8_t(r);
        green = uint8_t(g);
        blue = uint8_t(b);
    }
    uint32_t GetValue() const
    {
        return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16 | uint32_t(extra) << 24;
    }
    void Scale(const CColorScale& scale);
    bool operator==(const CColor& o) const { return GetValue() == o.GetValue(); }
};
static_assert(sizeof(CColor) == 4);

class CPalette : public CStorable
{
public:
    CPalette();
    explicit CPalette(CFile& file); // load constructor: the 1024 colour bytes
    ~CPalette() override;
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    uint32_t Storable_GetClassId() const override { return GB_CLASS_PALETTE; }
    void Storable_SaveData(CFile& file) override;

    void Copy(const CPalette& other);
    int FindNearestColor(const CColor& colour) const;
    void ScaleColors(const CColorScale& scale);
    void Clear();

    void Build16BitTable();
    const uint16_t* Get16BitTable();
    uint16_t Get16BitPixel(int index);
    void Build32BitTable();
    const uint32_t* Get32BitTable();
    uint32_t Get32BitPixel(int index);
    // Drops both tables; whoever changes the colours directly or a global format calls it.
    void InvalidateTables();

    CColor& operator[](int index) { return m_colors[index & 255]; }
    const CColor& operator[](int index) const { return m_colors[index & 255]; }
    CColor* GetColors() { return m_colors; }
    const CColor* GetColors() const { return m_colors; }

private:
    CColor m_colors[256];
    uint16_t* m_table16 = nullptr;
    uint32_t* m_table32 = nullptr;
};

// Remaps the indices of one palette onto the nearest colours of another. Deleted through
// CStorable, whose destructor is virtual.
class CColorTable : public CStorable
{
public:
    CColorTable(const CPalette& source, const CPalette& target, int first, int last);
    explicit CColorTable(CFile& file);

    uint32_t Storable_GetClassId() const override { return GB_CLASS_COLORTABLE; }
    void Storable_SaveData(CFile& file) override;

    uint8_t operator[](int index) const { return m_table[index & 255]; }
    uint8_t* GetTable() { return m_table; }
    const uint8_t* GetTable() const { return m_table; }

private:
    uint8_t m_table[256] = {};
};

// Position, width and shifts of one channel of a pixel format.
struct SChannel
{
    uint32_t mask = 0;
    int position = 0;
    int bits = 0;
    int shift8 = 8; // right shift of an 8-bit value to the channel's width
    int shift5 = 0; // right shift of a 16-bit pixel's masked channel to its top five bits

    void Analyse(uint32_t channelMask);
    uint32_t Make(int value8) const { return (uint32_t(value8 & 255) >> shift8) << position; }
    uint32_t Get(uint32_t pixel) const { return (pixel & mask) >> position; }
    uint32_t Top5(uint32_t pixel) const { return shift5 >= 0 ? (pixel & mask) >> shift5 : (pixel & mask) << -shift5; }
};

class CPixelFormat16
{
public:
    CPixelFormat16() = default;
    ~CPixelFormat16();
    CPixelFormat16(const CPixelFormat16&) = delete;
    CPixelFormat16& operator=(const CPixelFormat16&) = delete;

    void SetMasks(uint16_t red, uint16_t green, uint16_t blue);
    uint16_t MakePixel(int r, int g, int b) const
    {
        if (!m_set)
            return 0;
        return uint16_t(m_red.Make(r) | m_green.Make(g) | m_blue.Make(b));
    }
    uint16_t ColorToPixel(const CColor& c) const { return MakePixel(c.red, c.green, c.blue); }
    // 65536 entries: a 16-bit pixel spread to 8-bit fields (red 16-23, green 8-15, blue 0-7).
    const uint32_t* GetAdditiveTable();
    // 65536 entries: two thirds of every channel, blue slightly lifted. Null while not set.
    const uint16_t* GetShadowTable() const { return m_shadow; }

    bool IsSet() const { return m_set; }
    bool Is565() const { return m_is565; }
    bool Is555() const { return m_is555; }
    uint16_t HalfPixel() const { return m_half; }
    const SChannel& Red() const { return m_red; }
    const SChannel& Green() const { return m_green; }
    const SChannel& Blue() const { return m_blue; }

private:
    bool m_set = false;
    uint32_t* m_spread = nullptr;
    uint16_t* m_shadow = nullptr;
    SChannel m_red, m_green, m_blue;
    uint16_t m_half = 0;
    bool m_is565 = false;
    bool m_is555 = false;
};

class CPixelFormat32
{
public:
    void SetMasks(uint32_t red, uint32_t green, uint32_t blue);
    uint32_t MakePixel(int r, int g, int b) const
    {
        if (!m_set)
            return 0;
        return m_red.Make(r) | m_green.Make(g) | m_blue.Make(b);
    }
    uint32_t ColorToPixel(const CColor& c) const { return MakePixel(c.red, c.green, c.blue); }

    bool IsSet() const { return m_set; }
    const SChannel& Red() const { return m_red; }
    const SChannel& Green() const { return m_green; }
    const SChannel& Blue() const { return m_blue; }

private:
    bool m_set = false;
    SChannel m_red, m_green, m_blue;
};

// The shared graphics defaults that the system object creates (null while none exists).
CPalette* GB_GetDefaultPalette();
CPixelFormat16* GB_GetPixelFormat16();
CPixelFormat32* GB_GetPixelFormat32();
void GB_SetGraphicsDefaults(CPalette* palette, CPixelFormat16* format16, CPixelFormat32* format32);

} // namespace Grundbau
