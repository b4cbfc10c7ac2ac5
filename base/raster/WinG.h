// Window surfaces as the rest of the program uses them: an off-screen picture of 8, 16 or 32 bits
// per pixel bound to a window, whose pixels are a wrapped Grundbau::CBitmap. The renderer draws
// into the bitmap; Draw copies the picture into the window in one blit.
#pragma once

#include "base/raster/WinGDibSection.h"

namespace Grundbau
{
class CBitmap;
class CPalette;
} // namespace Grundbau

class XWGTWinG
{
public:
    XWGTWinG(TWinGWindow window, const SWinGRect& rect, int depth);
    ~XWGTWinG();
    XWGTWinG(const XWGTWinG&) = delete;
    XWGTWinG& operator=(const XWGTWinG&) = delete;

    // Makes the base library's system object when there is none (setting the 16-bit format to
    // 5-5-5 and the 32-bit one to 8-8-8), then the section and its bitmap.
    bool Create(TWinGWindow window, const SWinGRect& rect, int depth);
    void Destroy();
    // The palette's colours for an 8-bit surface.
    void SetPalette(const Grundbau::CPalette& palette);
    bool Draw();
    Grundbau::CBitmap* GetBitmap() const { return m_bitmap; }
    XWinGDibSection* GetSection() const { return m_section; }

    static int GetInstanceCount();

private:
    XWinGDibSection* m_section = nullptr;
    Grundbau::CBitmap* m_bitmap = nullptr;
};

// A new surface over the window's client area (its width rounded down to a multiple of 4) for
// depths 8, 16 and 32; null for other depths.
XWGTWinG* CaptureTheWindow(TWinGWindow window, int depth);
XWGTWinG* CaptureTheWindow32(TWinGWindow window);
