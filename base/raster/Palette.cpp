/*
 * Keeps 256-colour palettes and converts their colours to 16-bit and 32-bit pixels. A palette
 * builds its pixel tables on first request from the global formats that GB_SetGraphicsDefaults
 * installs, and every change of its colours here drops them again. The format classes split
 * channel masks into positions and widths, and the 16-bit one adds lookup tables over all 65536
 * pixel values. CColorTable maps the indices of one palette to the nearest colours of another.
 */
#include "base/raster/Palette.h"

#include "base/core/Error.h"
#include "base/files/File.h"

#include <cstring>

namespace Grundbau
{

namespace
{
CPalette* g_defaultPalette = nullptr;
CPixelFormat16* g_format16 = nullptr;
CPixelFormat32* g_format32 = nullptr;

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
} // namespace

CPalette* GB_GetDefaultPalette() { return g_defaultPalette; }
CPixelFormat16* GB_GetPixelFormat16() { return g_format16; }
CPixelFormat32* GB_GetPixelFormat32() { return g_format32; }

// Only the pointers are stored and nothing here deletes them, so the objects must outlive their
// use. Palette tables already built keep the pixels of the previous formats until InvalidateTables
// is called.
void GB_SetGraphicsDefaults(CPalette* palette, CPixelFormat16* format16, CPixelFormat32* format32)
{
    g_defaultPalette = palette;
    g_format16 = format16;
    g_format32 = format32;
}

// ---------------------------------------------------------------------------------------------

void CColor::Scale(const CColorScale& scale)
{
    int r = red, g = green, b = blue;
    // The average is taken before the factors apply, so unequal factors tint the grey.
    if (scale.greyFlag)
        r = g = b = (r + g + b) / 3;
    int rs = static_cast<int>(static_cast<float>(r) * scale.redFactor);
    int gs = static_cast<int>(static_cast<float>(g) * scale.greenFactor);
    int bs = static_cast<int>(static_cast<float>(b) * scale.blueFactor);
    // A channel pushed past 255 spills half of its excess into the other two, so a bright
    // colour lightens instead of only saturating.
    int er = rs > 255 ? rs - 255 : 0;
    int eg = gs > 255 ? gs - 255 : 0;
    int eb = bs > 255 ? bs - 255 : 0;
    // Example: (200, 100, 50) with a red factor of 1.5 and the others 1 gives red 300, an excess
    // of 45; green and blue each gain 22, and the result is (255, 122, 72).
    rs += eg / 2 + eb / 2;
    gs += er / 2 + eb / 2;
    bs += er / 2 + eg / 2;
    Set(ClampByte(rs), ClampByte(gs), ClampByte(bs));
}

// ---------------------------------------------------------------------------------------------

CPalette::CPalette() = default;

// The array is read as raw memory, so the layout of CColor is also the file layout and must not
// change.
CPalette::CPalette(CFile& file) { file.Read(m_colors, sizeof(m_colors)); }

CPalette::~CPalette() { InvalidateTables(); }

void CPalette::Storable_SaveData(CFile& file) { file.Write(m_colors, sizeof(m_colors)); }

void CPalette::Copy(const CPalette& other)
{
    std::memcpy(m_colors, other.m_colors, sizeof(m_colors));
    // The old tables were built from the replaced colours.
    InvalidateTables();
}

int CPalette::FindNearestColor(const CColor& colour) const
{
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < 256; ++i)
    {
        int64_t dr = int(colour.red) - m_colors[i].red;
        int64_t dg = int(colour.green) - m_colors[i].green;
        int64_t db = int(colour.blue) - m_colors[i].blue;
        // The weights are the squares of 29, 65 and 15, so green counts most: a red difference of
        // 2 (3364) is nearer than a green difference of 1 (4225).
        int64_t d = 841 * dr * dr + 4225 * dg * dg + 225 * db * db;
        if (d < bestDistance) // strictly smaller: the lowest index wins a tie
        {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

// Works in place and loses precision through truncation and clamping, so repeated calls build on
// already scaled colours. Keep a copy to get back to the originals.
void CPalette::ScaleColors(const CColorScale& scale)
{
    for (CColor& c : m_colors)
        c.Scale(scale);
    InvalidateTables();
}

void CPalette::Clear()
{
    for (CColor& c : m_colors)
        c.Set(0, 0, 0);
    InvalidateTables();
}

// The old table goes first, so without a usable format the palette is left with none, and the next
// Get16BitTable tries again.
void CPalette::Build16BitTable()
{
    delete[] m_table16;
    m_table16 = nullptr;
    CPixelFormat16* format = GB_GetPixelFormat16();
    if (!format || !format->IsSet())
        return;
    m_table16 = new uint16_t[256];
    for (int i = 0; i < 256; ++i)
        m_table16[i] = format->ColorToPixel(m_colors[i]);
}

// Null while no format is set. The pointer is valid only until the colours change or the tables
// are dropped, so don't hold on to it across such calls.
const uint16_t* CPalette::Get16BitTable()
{
    if (!m_table16)
        Build16BitTable();
    return m_table16;
}

uint16_t CPalette::Get16BitPixel(int index)
{
    const uint16_t* table = Get16BitTable();
    // The mask wraps the index into the table: 256 reads entry 0 and -1 reads entry 255.
    return table ? table[index & 255] : 0;
}

void CPalette::Build32BitTable()
{
    delete[] m_table32;
    m_table32 = nullptr;
    CPixelFormat32* format = GB_GetPixelFormat32();
    if (!format || !format->IsSet())
        return;
    m_table32 = new uint32_t[256];
    for (int i = 0; i < 256; ++i)
        m_table32[i] = format->ColorToPixel(m_colors[i]);
}

const uint32_t* CPalette::Get32BitTable()
{
    if (!m_table32)
        Build32BitTable();
    return m_table32;
}

uint32_t CPalette::Get32BitPixel(int index)
{
    const uint32_t* table = Get32BitTable();
    return table ? table[index & 255] : 0;
}

void CPalette::InvalidateTables()
{
    delete[] m_table16;
    delete[] m_table32;
    // Null is what makes the getters build the tables anew.
    m_table16 = nullptr;
    m_table32 = nullptr;
}

// ---------------------------------------------------------------------------------------------

CColorTable::CColorTable(const CPalette& source, const CPalette& target, int first, int last)
{
    if (first < 0)
        first = 0;
    if (last > 255)
        last = 255;
    // Only entries in the clamped range are written; a first above last writes none.
    for (int i = first; i <= last; ++i)
        m_table[i] = static_cast<uint8_t>(target.FindNearestColor(source[i]));
}

CColorTable::CColorTable(CFile& file) { file.Read(m_table, sizeof(m_table)); }

void CColorTable::Storable_SaveData(CFile& file) { file.Write(m_table, sizeof(m_table)); }

// ---------------------------------------------------------------------------------------------

void SChannel::Analyse(uint32_t channelMask)
{
    // For the mask 0x07E0 this gives position 5, bits 6, shift8 2 and shift5 6.
    mask = channelMask;
    position = 0;
    bits = 0;
    if (channelMask)
    {
        while (!(channelMask & (1u << position)))
            ++position;
        // The bound comes first because shifting by 32 is undefined, as would happen with
        // 0xFF000000. Counting stops at the first gap, so a channel is one unbroken run of bits.
        while (position + bits < 32 && (channelMask & (1u << (position + bits))))
            ++bits;
    }
    shift8 = 8 - bits;
    if (shift8 < 0)
        shift8 = 0; // a channel wider than 8 bits takes the 8-bit value unshifted
    // Negative when the channel ends below bit 5: the mask 0x000F gives -1.
    shift5 = position + bits - 5;
}

CPixelFormat16::~CPixelFormat16()
{
    delete[] m_spread;
    delete[] m_shadow;
}

void CPixelFormat16::SetMasks(uint16_t red, uint16_t green, uint16_t blue)
{
    m_red.Analyse(red);
    m_green.Analyse(green);
    m_blue.Analyse(blue);
    m_set = true;
    m_half = MakePixel(127, 127, 127);
    m_is565 = red == 0xF800 && green == 0x07E0 && blue == 0x001F;
    m_is555 = red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
    // The additive table depends on the masks and is built again on demand, so pointers from an
    // earlier GetAdditiveTable call end here. The shadow table is rebuilt at once.
    delete[] m_spread;
    m_spread = nullptr;
    delete[] m_shadow;
    m_shadow = new uint16_t[65536];
    for (uint32_t p = 0; p < 65536; ++p)
    {
        // Each channel drops to two thirds, and blue regains a sixteenth of red plus blue, which
        // leaves shadows slightly bluish. White in 565 goes from (31, 63, 31) to (20, 42, 22), the
        // pixel 0xA556.
        uint32_t r = m_red.Get(p) * 2 / 3;
        uint32_t g = m_green.Get(p) * 2 / 3;
        uint32_t b = m_blue.Get(p) * 2 / 3;
        b += (r + b) >> 4;
        m_shadow[p] = static_cast<uint16_t>(r << m_red.position | g << m_green.position | b << m_blue.position);
    }
}

// Spreads each pixel into one byte per channel, red highest, with the channel's bits at the top of
// its byte; white in 565 becomes 0xF8FCF8. Returns null until SetMasks has run.
const uint32_t* CPixelFormat16::GetAdditiveTable()
{
    if (m_spread || !m_set)
        return m_spread;
    m_spread = new uint32_t[65536];
    for (uint32_t p = 0; p < 65536; ++p)
    {
        if (m_is565)
            m_spread[p] = m_red.Get(p) << 19 | m_green.Get(p) << 10 | m_blue.Get(p) << 3;
        else if (m_is555)
            m_spread[p] = m_red.Get(p) << 19 | m_green.Get(p) << 11 | m_blue.Get(p) << 3;
        else
            m_spread[p] = (m_red.Top5(p) << 16 | m_green.Top5(p) << 8 | m_blue.Top5(p)) << 3;
    }
    return m_spread;
}

// There are no per-pixel tables to drop here, but palettes keep their 32-bit tables from the old
// masks until they are invalidated.
void CPixelFormat32::SetMasks(uint32_t red, uint32_t green, uint32_t blue)
{
    m_red.Analyse(red);
    m_green.Analyse(green);
    m_blue.Analyse(blue);
    m_set = true;
}

} // namespace Grundbau
