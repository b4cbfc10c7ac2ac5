// Window surfaces over a real window: what Draw shows is compared with a screenshot of the X
// display, pixel for pixel, for each depth.
#include "Screenshot.h"

#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/WinG.h"
#include "platform/Gui.h"
#include "platform/PictureWindow.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Grundbau;
using NPlatform::CPictureWindow;
using TestSupport::SScreenshot;

namespace
{

// Compares the screen at the client origin with the expected colours (0x00RRGGBB).
::testing::AssertionResult ShowsOnScreen(const CPictureWindow& window, int width, int height,
                                         const std::function<uint32_t(int, int)>& expected)
{
    SScreenshot shot;
    std::string reason;
    if (!TestSupport::TakeScreenshot(shot, reason))
        return ::testing::AssertionFailure() << reason;
    // The screenshot covers the whole display, so every client coordinate has to be shifted by the
    // client area's place on the screen.
    int ox = 0, oy = 0;
    window.GetClientOriginOnScreen(ox, oy);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (shot.At(ox + x, oy + y) != expected(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " shows " << std::hex
                                                     << shot.At(ox + x, oy + y) << " instead of " << expected(x, y);
    return ::testing::AssertionSuccess();
}

// Each channel depends on the position in its own way, so a shifted picture or swapped channels
// show up as a difference. Pixel (5, 3) gives red 35, green 15 and blue 5 ^ 3 = 6, that is
// 0x230F06.
uint32_t Pattern(int x, int y)
{
    return static_cast<uint32_t>((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
}

class WinGScreenTest : public ::testing::Test
{
protected:
    // Lives from before each test body until after it, so it outlasts the windows and surfaces the
    // tests hold as locals.
    CSystemManager system;
};

} // namespace

TEST_F(WinGScreenTest, ShowsA32BitSurfaceInTheClientArea)
{
    CPictureWindow window("32-bit surface", 30, 40, 203, 90);
    ASSERT_TRUE(window.ShowAndWait());
    // The unique_ptr owns the captured surface and, being declared after the window, is destroyed
    // before it.
    std::unique_ptr<XWGTWinG> surface(CaptureTheWindow32(window.GetHandle()));
    ASSERT_TRUE(surface);
    CBitmap& bitmap = *surface->GetBitmap();
    ASSERT_EQ(bitmap.GetWidth(), 200); // 203 rounded down to a multiple of 4
    ASSERT_EQ(bitmap.GetHeight(), 90);
    window.SetPaintHandler([&] { surface->Draw(); });
    ASSERT_TRUE(surface->Draw());
    NPlatform::ProcessEvents();
    EXPECT_TRUE(ShowsOnScreen(window, 200, 90, [](int, int) { return 0xFFFFFFu; })); // a new surface is white

    // Changing the pixels after a first Draw checks that a later Draw shows the bitmap's current
    // content.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 200; ++x)
            bitmap.SetPixel32(x, y, Pattern(x, y));
    ASSERT_TRUE(surface->Draw());
    NPlatform::ProcessEvents();
    EXPECT_TRUE(ShowsOnScreen(window, 200, 90, Pattern));
}

TEST_F(WinGScreenTest, Shows16BitAnd8BitSurfaces)
{
    CPictureWindow window("16 and 8 bits", 300, 200, 64, 48);
    ASSERT_TRUE(window.ShowAndWait());

    std::unique_ptr<XWGTWinG> surface(CaptureTheWindow(window.GetHandle(), 16));
    ASSERT_TRUE(surface);
    // The handler holds a reference to the unique_ptr, not to one surface, so after the reset
    // below it draws the 8-bit one.
    window.SetPaintHandler([&] { surface->Draw(); });
    CBitmap* bitmap = surface->GetBitmap();
    // Red sits in bits 10 to 14, green in 5 to 9, blue in 0 to 4. Pixel (33, 2) has red 1, green 2
    // and blue 35 & 31 = 3, stored as 0x0443.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            bitmap->SetPixel16(x, y, static_cast<uint16_t>((x & 31) << 10 | (y & 31) << 5 | ((x + y) & 31)));
    ASSERT_TRUE(surface->Draw());
    NPlatform::ProcessEvents();
    // 5-5-5: each channel's five bits at the top of its byte.
    EXPECT_TRUE(ShowsOnScreen(window, 64, 48,
                              [](int x, int y) {
                                  // The low three bits stay 0, so a full channel shows 248, not
                                  // 255. Pixel (33, 2) is expected as 0x081018.
                                  return static_cast<uint32_t>((x & 31) << 3) << 16 | ((y & 31) << 3) << 8 |
                                         ((x + y) & 31) << 3;
                              }));

    // The new surface is made while the old one still exists; then the old one goes, and its
    // bitmap pointer with it, which is why bitmap is fetched again.
    surface.reset(CaptureTheWindow(window.GetHandle(), 8));
    ASSERT_TRUE(surface);
    bitmap = surface->GetBitmap();
    // Four rows of 64 run through all 256 indices, and the 48 rows repeat them twelve times.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            bitmap->SetPixel(x, y, (y * 64 + x) & 255);
    EXPECT_FALSE(surface->Draw()); // no palette yet
    CPalette palette;
    // Red and green run in opposite directions, so a wrong index changes both: entry 74 is (74,
    // 181, 100), on the screen 0x4AB564.
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor(i, 255 - i, 100);
    surface->SetPalette(palette);
    ASSERT_TRUE(surface->Draw());
    NPlatform::ProcessEvents();
    EXPECT_TRUE(ShowsOnScreen(window, 64, 48,
                              [](int x, int y)
                              {
                                  // Pixel (10, 5) has index 330 & 255 = 74.
                                  int i = (y * 64 + x) & 255;
                                  if (i == 0 || i == 255)
                                      return 0u; // the ends of the surface's colour table stay black
                                  return static_cast<uint32_t>(i) << 16 | (255 - i) << 8 | 100;
                              }));
}

TEST_F(WinGScreenTest, ARealClientAreaOf801PixelsGetsASurfaceOf800)
{
    CPictureWindow window("801 pixels", 60, 300, 801, 33);
    ASSERT_TRUE(window.ShowAndWait());
    std::unique_ptr<XWGTWinG> surface(CaptureTheWindow32(window.GetHandle()));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetBitmap()->GetWidth(), 800);
    EXPECT_EQ(surface->GetBitmap()->GetHeight(), 33);
    window.SetClientSize(640, 20);
    // A surface gets its size when it is captured, so the changed client area needs a new capture.
    // 640 is already a multiple of 4 and stays whole.
    surface.reset(CaptureTheWindow32(window.GetHandle()));
    EXPECT_EQ(surface->GetBitmap()->GetWidth(), 640);
    EXPECT_EQ(surface->GetBitmap()->GetHeight(), 20);
}
