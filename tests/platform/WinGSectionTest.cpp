// Window surfaces over a real window: what Draw shows is compared with a screenshot of the X
// display, pixel for pixel.
#include "Screenshot.h"

#include "base/WinGDibSection.h"
#include "platform/Gui.h"
#include "platform/PictureWindow.h"

#include <gtest/gtest.h>

using NPlatform::CPictureWindow;
using TestSupport::SScreenshot;

namespace
{

// The products wrap at one byte: at x = 37 red is 259 & 0xFF = 3, at y = 52 green is 260 & 0xFF =
// 4.
uint32_t Pattern(int x, int y) { return static_cast<uint32_t>((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF); }

// Compares the surface's rows with the screen at the client origin; the first difference.
::testing::AssertionResult ShowsOnScreen(const CPictureWindow& window, int width, int height,
                                         uint32_t (*expected)(int, int))
{
    SScreenshot shot;
    std::string reason;
    // A failed screenshot fails the assertion with the tool's reason, so a display that cannot be
    // read never counts as a match.
    if (!TestSupport::TakeScreenshot(shot, reason))
        return ::testing::AssertionFailure() << reason;
    int ox = 0, oy = 0;
    window.GetClientOriginOnScreen(ox, oy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shot.At(ox + x, oy + y) != expected(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " shows " << std::hex
                                                     << shot.At(ox + x, oy + y) << " instead of " << expected(x, y);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(WinGSectionTest, ShowsA32BitPictureInTheClientArea)
{
    CPictureWindow window("32-bit surface", 30, 40, 203, 90);
    ASSERT_TRUE(window.ShowAndWait());
    SWinGRect rect;
    // The client area is 203 wide but the rectangle only 200, a multiple of 4. The section is made
    // from this rectangle, and the pixel loop below relies on its width.
    ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(window.GetHandle(), rect));
    EXPECT_EQ(rect.Width(), 200);
    EXPECT_EQ(rect.Height(), 90);
    XWinGDibSection section(window.GetHandle(), rect, 32);
    // One 32-bit word per pixel lets Pattern's 0x00RRGGBB values be stored as they are.
    uint32_t* pixels = reinterpret_cast<uint32_t*>(section.GetBits());
    ASSERT_NE(pixels, nullptr);
    // Rows are 200 words apart with the top row first: pixel (3, 2) is word 403.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 200; ++x)
            pixels[y * 200 + x] = Pattern(x, y);
    window.SetPaintHandler([&] { section.Draw(); });
    ASSERT_TRUE(section.Draw());
    NPlatform::ProcessEvents();
    EXPECT_TRUE(ShowsOnScreen(window, 200, 90, Pattern));
}

TEST(WinGSectionTest, ARealClientAreaOf801PixelsGetsASurfaceOf800)
{
    CPictureWindow window("801 pixels", 60, 70, 801, 33);
    ASSERT_TRUE(window.ShowAndWait());
    SWinGRect rect;
    ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(window.GetHandle(), rect));
    EXPECT_EQ(rect.Width(), 800);
    EXPECT_EQ(rect.Height(), 33);
    window.SetClientSize(640, 20);
    // The rectangle is a plain result that does not follow the window, so it has to be computed
    // again after the resize.
    ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(window.GetHandle(), rect));
    EXPECT_EQ(rect.Width(), 640);
    EXPECT_EQ(rect.Height(), 20);
}
