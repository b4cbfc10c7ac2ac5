// Window surfaces with their bitmap: the system object they make when there is none, the client
// area they capture and the palette of 8-bit surfaces, over a window system that only records.
#include "base/core/System.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/WinG.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Grundbau;

namespace
{

// Tests surfaces that join a section's pixels with a bitmap, over a display that answers with
// fixed rectangles and counts the calls to Present. The fixture installs this display before each
// test and removes it afterwards, and the address of an int serves as the window. Creating a
// surface also makes the global system object if there is none, and the last surface then deletes
// it. The tests therefore either start without a system object or make their own first.
class CRecordingDisplay : public CWinGDisplay
{
public:
    bool GetWindowRect(TWinGWindow, SWinGRect& rect) override
    {
        // The window is the client area of 801 by 60 plus a frame, 8 wider and 30 higher.
        rect = {10, 10, 10 + 801 + 8, 10 + 60 + 30};
        return true;
    }
    bool GetClientRect(TWinGWindow, SWinGRect& rect) override
    {
        rect = {0, 0, 801, 60};
        return true;
    }
    bool ClientToScreen(TWinGWindow, int32_t& x, int32_t& y) override
    {
        // On the screen the client area starts at 14, 36 and the window at 10, 10, so inside the
        // window it lies at 4, 26.
        x += 14;
        y += 36;
        return true;
    }
    void GetSystemPalette(uint8_t (&rgb)[256][3]) override { std::fill(&rgb[0][0], &rgb[0][0] + 768, 0); }
    bool Present(TWinGWindow, int32_t, int32_t, int32_t, int32_t, int, const uint8_t*, int32_t,
                 const uint32_t*) override
    {
        ++presents;
        return true;
    }
    int presents = 0;
};

class WinGSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override { XWinG_SetDisplay(&display); }
    void TearDown() override { XWinG_SetDisplay(nullptr); }
    CRecordingDisplay display;
    int window = 0;
};

} // namespace

TEST_F(WinGSurfaceTest, MakesTheSystemObjectAndDeletesItWithTheLastSurface)
{
    ASSERT_EQ(CSystemManager::Get(), nullptr);
    // Both orders of deletion are tried because the system object must last until the final
    // surface goes, whichever that is.
    for (bool firstGoesFirst : {true, false})
    {
        ::testing::internal::CaptureStderr();
        auto a = std::make_unique<XWGTWinG>(&window, SWinGRect{0, 0, 8, 8}, 16);
        auto b = std::make_unique<XWGTWinG>(&window, SWinGRect{0, 0, 8, 8}, 32);
        // Two surfaces give one message: the second finds the system object that the first has
        // made.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XWinG now creating system manager\r\n");
        ASSERT_NE(CSystemManager::Get(), nullptr);
        // A system object made by a surface has its 16-bit format set to 5-5-5, while one made
        // directly starts with that format unset.
        EXPECT_TRUE(GB_GetPixelFormat16()->Is555());
        EXPECT_EQ(GB_GetPixelFormat32()->MakePixel(1, 2, 3), 0x010203u);
        EXPECT_EQ(XWGTWinG::GetInstanceCount(), 2);

        ::testing::internal::CaptureStderr();
        (firstGoesFirst ? a : b).reset();
        EXPECT_NE(CSystemManager::Get(), nullptr);
        (firstGoesFirst ? b : a).reset();
        EXPECT_EQ(CSystemManager::Get(), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XWinG now deleting system manager\r\n");
        EXPECT_EQ(XWGTWinG::GetInstanceCount(), 0);
    }

    // A system object that the program made stays the program's.
    {
        CSystemManager system;
        ::testing::internal::CaptureStderr();
        {
            XWGTWinG surface(&window, SWinGRect{0, 0, 4, 4}, 32);
        }
        // No message on creation or deletion means the surface neither made nor removed the
        // object. The next check confirms that it is still the program's.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(CSystemManager::Get(), &system);
    }
}

TEST_F(WinGSurfaceTest, CapturesTheClientAreaAsAWrappedWhiteBitmap)
{
    CSystemManager system;
    std::unique_ptr<XWGTWinG> surface(CaptureTheWindow32(&window));
    ASSERT_TRUE(surface);
    CBitmap* bitmap = surface->GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 800); // 801 rounded down: the last column is not painted
    EXPECT_EQ(bitmap->GetHeight(), 60);
    EXPECT_EQ(bitmap->GetType(), GB_PIXEL_32);
    EXPECT_EQ(bitmap->GetPitch(), 800);
    EXPECT_EQ(bitmap->GetMemory(), nullptr); // wrapped, not owned
    EXPECT_EQ(bitmap->GetPixels(), surface->GetSection()->GetBits());
    EXPECT_EQ(bitmap->GetPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap->GetPixel32(799, 59), 0xFFFFFFFFu);
    EXPECT_EQ(surface->GetSection()->GetRect().left, 4); // the client area inside the frame
    EXPECT_EQ(surface->GetSection()->GetRect().top, 26);
    bitmap->FillRect32(CRect(0, 0, 10, 10), 0x123456);
    // Pixel 9, 9 lies at 9 * 800 + 9 = 7209. Reading it in the section proves that the bitmap
    // paints into the same memory, without a copy.
    EXPECT_EQ(reinterpret_cast<uint32_t*>(surface->GetSection()->GetBits())[9 * 800 + 9], 0x123456u);
    EXPECT_TRUE(surface->Draw());
    EXPECT_EQ(display.presents, 1);

    ::testing::internal::CaptureStderr();
    // Depth 24 gives a null surface and a message, not an end of the program.
    EXPECT_EQ(CaptureTheWindow(&window, 24), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XWING ERROR !invalid bit depth for CaptureTheWindow!\r\n");

    std::unique_ptr<XWGTWinG> small(CaptureTheWindow(&window, 16));
    EXPECT_EQ(small->GetBitmap()->GetType(), GB_PIXEL_16);
    // All bits are set, even bit 15, because a new section is filled with 0xFF bytes and not with
    // a pixel made by the format.
    EXPECT_EQ(small->GetBitmap()->GetPixel16(3, 3), 0xFFFF);
}

TEST_F(WinGSurfaceTest, AnEightBitSurfaceDrawsOnlyWithAPalette)
{
    CSystemManager system;
    std::unique_ptr<XWGTWinG> surface(CaptureTheWindow(&window, 8));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->GetBitmap()->GetType(), GB_PIXEL_8);
    // The refusal comes before the display is asked, so the count of presents stays 0.
    EXPECT_FALSE(surface->Draw());
    EXPECT_EQ(display.presents, 0);
    CPalette palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = CColor(i, 0, 255 - i);
    surface->SetPalette(palette);
    const uint32_t* table = surface->GetSection()->GetColourTable();
    // Entries 0 and 255 are forced to black although the palette has blue and red there. Entry 100
    // keeps its colour: 100 is 0x64 and 255 - 100 is 0x9B.
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[100], 0x64009Bu);
    EXPECT_EQ(table[255], 0u);
    EXPECT_TRUE(surface->Draw());
    EXPECT_EQ(display.presents, 1);
}
