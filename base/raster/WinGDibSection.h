// The device-independent picture of a window surface, and the window system under it.
//
// A section is a top-down picture of 8, 16 or 32 bits per pixel in memory, bound to a window;
// Draw copies it into the window in one blit. The window system is reached through
// CWinGDisplay, which the platform layer implements and registers; without one nothing is shown
// and every window query fails.
//
// Messages of the surfaces go to the debugger output (standard error), never to a dialog or the
// report listener.
#pragma once

#include <cstdint>
#include <memory>

// A window of the window system, as the platform layer hands it out.
using TWinGWindow = void*;

// Window coordinates: left and top inclusive, right and bottom exclusive.
struct SWinGRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// What a surface needs of the window system.
class CWinGDisplay
{
public:
    virtual ~CWinGDisplay() = default;
    // The whole window, frame included, in screen coordinates.
    virtual bool GetWindowRect(TWinGWindow window, SWinGRect& rect) = 0;
    // The client area in client coordinates (normally starting at 0, 0).
    virtual bool GetClientRect(TWinGWindow window, SWinGRect& rect) = 0;
    virtual bool ClientToScreen(TWinGWindow window, int32_t& x, int32_t& y) = 0;
    // Entries 0 to 9 and 246 to 255 are the display's static colours (red, green, blue).
    virtual void GetSystemPalette(uint8_t (&rgb)[256][3]) = 0;
    // Copies a picture into the window with its top-left at (x, y) in window coordinates (frame
    // included, as GetWindowRect counts them). Pixels: 32-bit 0x00RRGGBB, 16-bit 5-5-5, or
    // 8-bit indices into colours (256 x 0x00RRGGBB).
    virtual bool Present(TWinGWindow window, int32_t x, int32_t y, int32_t width, int32_t height, int depth,
                         const uint8_t* pixels, int32_t rowBytes, const uint32_t* colours) = 0;
};

void XWinG_SetDisplay(CWinGDisplay* display);
CWinGDisplay* XWinG_GetDisplay();
// The debugger output of the surfaces.
void XWinG_DebugOutput(const char* text);

class XWinGDibSection
{
public:
    // The section's information header.
    struct SInfoHeader
    {
        uint32_t size = 40;
        int32_t width = 0;
        int32_t height = 0; // negative: rows run top-down
        uint16_t planes = 1;
        uint16_t bitCount = 0;
        uint32_t compression = 0;
        uint32_t imageSize = 0;
    };

    XWinGDibSection(TWinGWindow window, const SWinGRect& rect, int depth);
    ~XWinGDibSection() { Destroy(); }
    XWinGDibSection(const XWinGDibSection&) = delete;
    XWinGDibSection& operator=(const XWinGDibSection&) = delete;

    void Destroy();
    // 768 bytes of red, green, blue.
    bool SetPalette(const uint8_t* rgb);
    bool Draw();
    uint8_t* GetBits();

    int16_t GetWidth() const { return m_width; }
    int16_t GetHeight() const { return m_height; }
    int16_t GetDepth() const { return m_depth; }
    const SWinGRect& GetRect() const { return m_rect; }
    const SInfoHeader& GetInfoHeader() const { return m_header; }
    // Colour table entries as 0x00RRGGBB.
    const uint32_t* GetColourTable() const { return m_colours; }
    // The logical palette as red, green, blue, flags; valid when HasPalette.
    const uint8_t (&GetLogicalPalette() const)[256][4] { return m_logical; }
    bool HasPalette() const { return m_hasPalette; }

private:
    void l_Create();

    std::unique_ptr<uint8_t[]> m_bits;
    TWinGWindow m_window = nullptr;
    SInfoHeader m_header;
    uint32_t m_colours[256] = {};
    uint8_t m_logical[256][4] = {};
    bool m_hasPalette = false;
    int16_t m_width = 0;
    int16_t m_height = 0;
    SWinGRect m_rect;
    int16_t m_depth = 0;
};

// The surface rectangle of a window's client area in the coordinates of the whole window, its
// width rounded down to a multiple of 4. False when the window system cannot tell.
bool XWinG_ComputeClientSurfaceRect(TWinGWindow window, SWinGRect& rect);
