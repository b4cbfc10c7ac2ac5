/*
 * Couples a window's DIB section with a bitmap over the same pixel memory, so that what is drawn
 * into the bitmap reaches the window through Draw. If no system manager exists, Create makes one,
 * and the last object to be destroyed removes it again.
 */
#include "base/raster/WinG.h"

#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"

#include <new>

using namespace Grundbau;

namespace
{
// Unsynchronised, like everything of the surfaces: main thread only.
int g_instances = 0;
// Set only when Create made the manager, so one that the program made itself is never deleted
// here.
bool g_createdSystem = false;
CSystemManager* g_system = nullptr;

int l_PixelType(int depth) { return depth == 16 ? GB_PIXEL_16 : depth == 32 ? GB_PIXEL_32 : GB_PIXEL_8; }
} // namespace

int XWGTWinG::GetInstanceCount() { return g_instances; }

XWGTWinG::XWGTWinG(TWinGWindow window, const SWinGRect& rect, int depth)
{
    ++g_instances;
    Create(window, rect, depth);
}

XWGTWinG::~XWGTWinG()
{
    Destroy();
    // The count still includes this object, so 1 means the last one. Its surfaces are already gone
    // when the manager goes.
    if (g_instances == 1 && g_createdSystem)
    {
        XWinG_DebugOutput("XWinG now deleting system manager\r\n");
        delete g_system;
        g_system = nullptr;
        g_createdSystem = false;
    }
    --g_instances;
}

bool XWGTWinG::Create(TWinGWindow window, const SWinGRect& rect, int depth)
{
    Destroy();
    if (!CSystemManager::Get())
    {
        XWinG_DebugOutput("XWinG now creating system manager\r\n");
        g_system = new (std::nothrow) CSystemManager;
        // The pixel formats exist only with a registered manager, so this test must precede the
        // two calls below. An existing manager keeps its masks.
        if (g_system && CSystemManager::Get() == g_system)
        {
            g_createdSystem = true;
            GB_GetPixelFormat16()->SetMasks(0x7C00, 0x03E0, 0x001F);
            GB_GetPixelFormat32()->SetMasks(0xFF0000, 0xFF00, 0xFF);
        }
        else
            XWinG_DebugOutput("XWGTWinG::Create::error creating system manager!");
    }
    m_section = new XWinGDibSection(window, rect, depth);
    // A section without pixels gives a bitmap without pixels: drawing into it does nothing.
    m_bitmap =
        new CBitmap(m_section->GetBits() ? m_section->GetWidth() : 0, m_section->GetBits() ? m_section->GetHeight() : 0,
                    l_PixelType(depth), m_section->GetBits(), m_section->GetWidth());
    return true;
}

// Clearing both pointers lets Create and the destructor call this repeatedly.
void XWGTWinG::Destroy()
{
    delete m_section;
    m_section = nullptr;
    delete m_bitmap;
    m_bitmap = nullptr;
}

void XWGTWinG::SetPalette(const CPalette& palette)
{
    if (!m_section)
        return;
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i)
    {
        rgb[3 * i] = palette[i].red;
        rgb[3 * i + 1] = palette[i].green;
        rgb[3 * i + 2] = palette[i].blue;
    }
    m_section->SetPalette(rgb);
}

bool XWGTWinG::Draw() { return m_section && m_section->Draw(); }

// Other depths must stop here, since l_PixelType would treat them as 8-bit. The caller owns the
// result.
XWGTWinG* CaptureTheWindow(TWinGWindow window, int depth)
{
    if (depth != 8 && depth != 16 && depth != 32)
    {
        XWinG_DebugOutput("XWING ERROR !invalid bit depth for CaptureTheWindow!\r\n");
        return nullptr;
    }
    SWinGRect rect;
    XWinG_ComputeClientSurfaceRect(window, rect);
    return new XWGTWinG(window, rect, depth);
}

XWGTWinG* CaptureTheWindow32(TWinGWindow window) { return CaptureTheWindow(window, 32); }
