/*
 * Keeps the pixels of a window surface in memory and hands them to the window system. The
 * constructor fixes size and depth and allocates the pixels, a painter writes through GetBits, and
 * Draw passes them to Present of the registered display. An 8-bit surface also needs SetPalette
 * before Draw accepts it. The display is one global pointer shared by the sections and not owned
 * here.
 */
#include "base/raster/WinGDibSection.h"

#include "base/core/Error.h"

#include <cstdio>
#include <cstring>

namespace
{
CWinGDisplay* g_display = nullptr;
constexpr int32_t kMaxSide = 32767; // width and height are kept in 16 bits
} // namespace

void XWinG_SetDisplay(CWinGDisplay* display) { g_display = display; }
CWinGDisplay* XWinG_GetDisplay() { return g_display; }

void XWinG_DebugOutput(const char* text)
{
    std::fputs(text, stderr);
    std::fflush(stderr);
}

XWinGDibSection::XWinGDibSection(TWinGWindow window, const SWinGRect& rect, int depth)
    : m_window(window), m_rect(rect), m_depth(static_cast<int16_t>(depth))
{
    l_Create();
}

// Nothing is reported on failure: a size out of range becomes 0 by 0, and with that or an
// unsupported depth no pixels exist and GetBits returns null.
void XWinGDibSection::l_Create()
{
    int32_t width = m_rect.Width();
    int32_t height = m_rect.Height();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        width = height = 0;
    m_width = static_cast<int16_t>(width);
    m_height = static_cast<int16_t>(height);
    if (m_depth != 8 && m_depth != 16 && m_depth != 32)
        return;
    m_header.width = width;
    m_header.height = -height;
    m_header.bitCount = static_cast<uint16_t>(m_depth);
    // Rows are packed without padding: 640 by 480 at 16 bits takes 640 * 2 * 480 = 614400 bytes.
    // The largest size, 32767 squared at 4 bytes, still fits in 32 bits.
    m_header.imageSize = static_cast<uint32_t>(width) * (m_depth / 8) * static_cast<uint32_t>(height);
    if (m_header.imageSize == 0)
        return;
    m_bits.reset(Grundbau::GB_NewBytes(m_header.imageSize));
    if (m_bits)
        std::memset(m_bits.get(), 0xFF, m_header.imageSize); // a new surface is white
}

void XWinGDibSection::Destroy()
{
    m_bits.reset();
    m_hasPalette = false;
    std::memset(m_colours, 0, sizeof m_colours);
    std::memset(m_logical, 0, sizeof m_logical);
    m_header = SInfoHeader();
    m_window = nullptr;
    m_width = m_height = 0;
    m_rect = SWinGRect();
    // Depth 0 makes Draw and GetBits refuse from here on.
    m_depth = 0;
}

// Fills two tables that differ: the colour table used by Draw takes entries 1 to 254 from the
// caller, the logical palette only 10 to 245, the rest being the display's colours, or black
// without a display.
bool XWinGDibSection::SetPalette(const uint8_t* rgb)
{
    m_hasPalette = false;
    // Entries 0 and 255 of the colour table stay black.
    std::memset(m_logical, 0, sizeof m_logical);
    for (int i = 1; i < 255; ++i)
    {
        const uint8_t* c = rgb + 3 * i;
        m_logical[i][0] = c[0];
        m_logical[i][1] = c[1];
        m_logical[i][2] = c[2];
    }
    // The twenty static colours of the display keep their places in the logical palette.
    uint8_t system[256][3] = {};
    if (g_display)
        g_display->GetSystemPalette(system);
    for (int i = 0; i < 256; ++i)
    {
        if (i >= 10 && i < 246)
            continue;
        m_logical[i][0] = system[i][0];
        m_logical[i][1] = system[i][1];
        m_logical[i][2] = system[i][2];
    }
    for (int i = 0; i < 255; ++i)
    {
        uint32_t r = i == 0 ? 0 : rgb[3 * i], g = i == 0 ? 0 : rgb[3 * i + 1], b = i == 0 ? 0 : rgb[3 * i + 2];
        m_colours[i] = r << 16 | g << 8 | b;
    }
    m_colours[255] = 0;
    m_hasPalette = true;
    return true;
}

bool XWinGDibSection::Draw()
{
    if (!g_display)
        return false;
    if (m_depth == 8 && !m_hasPalette)
        return false;
    if (m_depth != 8 && m_depth != 16 && m_depth != 32)
        return false;
    if (!m_bits)
        return true; // nothing to show; the window keeps what it has
    return g_display->Present(m_window, m_rect.left, m_rect.top, m_width, m_height, m_depth, m_bits.get(),
                              m_width * (m_depth / 8), m_depth == 8 ? m_colours : nullptr);
}

uint8_t* XWinGDibSection::GetBits()
{
    if (m_depth != 8 && m_depth != 16 && m_depth != 32)
        return nullptr;
    return m_bits.get();
}

// Moves the client area into window coordinates. With the window at (100, 50), the client origin
// at (108, 80) on screen and a client of 643 by 480, the result is (8, 30) to (648, 510). On
// failure the rectangle is empty.
bool XWinG_ComputeClientSurfaceRect(TWinGWindow window, SWinGRect& rect)
{
    rect = SWinGRect();
    if (!g_display)
        return false;
    SWinGRect whole, client;
    if (!g_display->GetWindowRect(window, whole) || !g_display->GetClientRect(window, client))
        return false;
    if (client.left != 0 || client.top != 0)
        XWinG_DebugOutput("XWING ERROR !unexpected offset in Client/nonClient area!\r\n");
    client.right = client.left + (client.Width() & ~3);
    int32_t x = 0, y = 0;
    if (!g_display->ClientToScreen(window, x, y))
        return false;
    int32_t dx = x - whole.left, dy = y - whole.top;
    rect.left = client.left + dx;
    rect.top = client.top + dy;
    rect.right = client.right + dx;
    rect.bottom = client.bottom + dy;
    return true;
}
