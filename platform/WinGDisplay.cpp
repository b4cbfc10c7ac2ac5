/*
 * Answers the window surfaces' questions about position and size from the toolkit's windows, and
 * copies their pixels to the screen through cairo. Present brings 8-bit and 16-bit pixels to 32
 * bits in a scratch buffer, shifts the position from window to client coordinates, picks the
 * drawing context and fills one rectangle. Inside a paint event that context is the one registered
 * in the paint scope, otherwise a temporary one. StartGui installs the single display object and
 * StopGui removes it.
 */
#include "platform/WinGDisplay.h"

#include "platform/Gui.h"
#include "platform/PaintTarget.h"

#include "base/raster/WinGDibSection.h"

#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/window.h>

#include <cairo.h>
#include <cstring>
#include <memory>
#include <vector>

namespace NPlatform
{

namespace
{

class CToolkitWinGDisplay : public CWinGDisplay
{
public:
    bool GetWindowRect(TWinGWindow window, SWinGRect& rect) override
    {
        auto* w = static_cast<wxWindow*>(window);
        if (!w)
            return false;
        wxRect r = w->GetScreenRect();
        // Right and bottom are exclusive: a window at x 10 that is 100 wide gives 10 and 110.
        rect = {r.x, r.y, r.x + r.width, r.y + r.height};
        return true;
    }

    bool GetClientRect(TWinGWindow window, SWinGRect& rect) override
    {
        auto* w = static_cast<wxWindow*>(window);
        if (!w)
            return false;
        wxSize size = w->GetClientSize();
        rect = {0, 0, size.x, size.y};
        return true;
    }

    bool ClientToScreen(TWinGWindow window, int32_t& x, int32_t& y) override
    {
        auto* w = static_cast<wxWindow*>(window);
        if (!w)
            return false;
        // The coordinates are both input and result; without a window they stay as they were.
        wxPoint p = w->ClientToScreen(wxPoint(x, y));
        x = p.x;
        y = p.y;
        return true;
    }

    // A true-colour display reserves no colours of its own: black below, white on top.
    void GetSystemPalette(uint8_t (&rgb)[256][3]) override
    {
        std::memset(rgb, 0, sizeof rgb);
        rgb[255][0] = rgb[255][1] = rgb[255][2] = 255;
    }

    // False means a missing window or pixels, an empty size, an unusable depth, no cairo context,
    // or a cairo error while drawing.
    bool Present(TWinGWindow window, int32_t x, int32_t y, int32_t width, int32_t height, int depth,
                 const uint8_t* pixels, int32_t rowBytes, const uint32_t* colours) override
    {
        auto* w = static_cast<wxWindow*>(window);
        if (!w || !pixels || width <= 0 || height <= 0)
            return false;
        const uint8_t* source = pixels;
        int32_t stride = rowBytes;
        if (depth != 32)
        {
            // 8-bit pixels are indices and need their colour table; apart from 32, the one other
            // depth taken is 16.
            if ((depth == 8 && !colours) || (depth != 8 && depth != 16))
                return false;
            source = l_Widen(width, height, depth, pixels, rowBytes, colours);
            stride = width * 4;
        }
        // The surface counts from the window's top-left corner, the drawing context from the
        // client area's.
        wxRect whole = w->GetScreenRect();
        wxPoint origin = w->ClientToScreen(wxPoint(0, 0));
        // If the client area starts 4 right of and 24 below the window's corner, the surface point
        // (4, 24) lands at (0, 0) of the context.
        int cx = x - (origin.x - whole.x);
        int cy = y - (origin.y - whole.y);

        // Declared out here because the cairo context belongs to this object, which has to outlive
        // the drawing below.
        std::unique_ptr<wxClientDC> own;
        wxDC* dc = GetPaintTarget(w);
        if (!dc)
        {
            own = std::make_unique<wxClientDC>(w);
            dc = own.get();
        }
        wxGraphicsContext* gc = dc->GetGraphicsContext();
        cairo_t* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
        if (!cr)
            return false;
        // One copy of the pixels into the window: the image surface only borrows them.
        cairo_surface_t* image = cairo_image_surface_create_for_data(const_cast<uint8_t*>(source), CAIRO_FORMAT_RGB24,
                                                                     width, height, stride);
        cairo_save(cr);
        // Replaces what is in the window instead of blending with it.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, image, cx, cy);
        cairo_rectangle(cr, cx, cy, width, height);
        cairo_fill(cr);
        cairo_restore(cr);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_surface_flush(cairo_get_target(cr));
        // Released before returning, since the caller's pixels or the scratch buffer may change
        // after this call.
        cairo_surface_destroy(image);
        SyncDisplay();
        return ok;
    }

private:
    // 8-bit indices through their colours and 5-5-5 pixels (each channel's five bits moved to
    // the top of its byte) become 0x00RRGGBB.
    const uint8_t* l_Widen(int32_t width, int32_t height, int depth, const uint8_t* pixels, int32_t rowBytes,
                           const uint32_t* colours)
    {
        // The buffer is reused, so the returned pointer holds until the next call. Rows are packed
        // without padding, which is why Present sets the stride to width * 4.
        m_scratch.resize(static_cast<size_t>(width) * height);
        uint32_t* out = m_scratch.data();
        for (int32_t row = 0; row < height; ++row)
        {
            const uint8_t* in = pixels + static_cast<size_t>(row) * rowBytes;
            if (depth == 8)
                for (int32_t i = 0; i < width; ++i)
                    *out++ = colours[in[i]] & 0xFFFFFF;
            else
                for (int32_t i = 0; i < width; ++i)
                {
                    // The low byte comes first. White, 0x7FFF, becomes 0xF8F8F8 and not 0xFFFFFF,
                    // because the low three bits of each channel stay 0.
                    uint32_t p = static_cast<uint32_t>(in[2 * i] | in[2 * i + 1] << 8);
                    *out++ = ((p >> 10) & 31) << 19 | ((p >> 5) & 31) << 11 | (p & 31) << 3;
                }
        }
        return reinterpret_cast<const uint8_t*>(m_scratch.data());
    }

    std::vector<uint32_t> m_scratch;
};

CToolkitWinGDisplay g_display;

} // namespace

void InstallWinGDisplay() { XWinG_SetDisplay(&g_display); }

void RemoveWinGDisplay()
{
    // A display that someone else has registered in the meantime stays in place.
    if (XWinG_GetDisplay() == &g_display)
        XWinG_SetDisplay(nullptr);
}

} // namespace NPlatform
