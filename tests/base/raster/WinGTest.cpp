// Window surfaces without a display: the client rectangle rules, the section's pixels and its
// palette, over a window system that only records what it is asked.
#include "base/raster/WinGDibSection.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Tests the window rectangle and the pixel section beneath a surface, over a display whose
// rectangles can be changed and which remembers its last Present call.
// XWinG_ComputeClientSurfaceRect and the section reach this display through the global pointer
// that the fixture sets before each test and clears after it. A test therefore changes the
// display's fields first, makes the call and then reads back what was recorded.
class CFakeDisplay : public CWinGDisplay
{
public:
    bool GetWindowRect(TWinGWindow, SWinGRect& rect) override
    {
        rect = whole;
        return true;
    }
    bool GetClientRect(TWinGWindow, SWinGRect& rect) override
    {
        rect = client;
        return true;
    }
    bool ClientToScreen(TWinGWindow, int32_t& x, int32_t& y) override
    {
        x += clientOnScreenX;
        y += clientOnScreenY;
        return true;
    }
    void GetSystemPalette(uint8_t (&rgb)[256][3]) override
    {
        // One grey for all entries makes colours taken from the display easy to tell from those a
        // test sets.
        for (int i = 0; i < 256; ++i)
            rgb[i][0] = rgb[i][1] = rgb[i][2] = 200;
    }
    bool Present(TWinGWindow, int32_t x, int32_t y, int32_t width, int32_t height, int depth, const uint8_t* pixels,
                 int32_t rowBytes, const uint32_t* colours) override
    {
        ++presents;
        // The size is stored as right and bottom edges, so a test can compare it with the
        // section's rectangle.
        last = {x, y, x + width, y + height};
        lastDepth = depth;
        lastRowBytes = rowBytes;
        lastPixels = pixels;
        lastColours = colours;
        return true;
    }
    // The window begins at 100, 50 and its client area at 104, 76 on the screen, which gives the
    // offset of 4, 26 expected below.
    SWinGRect whole{100, 50, 921, 680};
    SWinGRect client{0, 0, 801, 600};
    int clientOnScreenX = 104, clientOnScreenY = 76;
    int presents = 0;
    SWinGRect last;
    int lastDepth = 0, lastRowBytes = 0;
    const uint8_t* lastPixels = nullptr;
    const uint32_t* lastColours = nullptr;
};

class WinGTest : public ::testing::Test
{
protected:
    void SetUp() override { XWinG_SetDisplay(&display); }
    void TearDown() override { XWinG_SetDisplay(nullptr); }
    CFakeDisplay display;
    int window = 0;
};

} // namespace

TEST_F(WinGTest, TheClientAreaIsRoundedDownToFourPixelsAndPlacedInTheWindow)
{
    SWinGRect rect;
    ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(&window, rect));
    EXPECT_EQ(rect.left, 4); // the client area's place inside the frame
    EXPECT_EQ(rect.top, 26);
    EXPECT_EQ(rect.Width(), 800);
    EXPECT_EQ(rect.Height(), 600);

    // 803 becomes 800 and 3 becomes 0. An empty result still counts as success, so callers cannot
    // take true to mean that there is something to draw.
    for (int width : {800, 803, 3, 0})
    {
        display.client = {0, 0, width, 10};
        ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(&window, rect));
        EXPECT_EQ(rect.Width(), width & ~3) << width;
    }

    ::testing::internal::CaptureStderr();
    // A client area that does not start at 0, 0 is reported on stderr, but the call still
    // succeeds.
    display.client = {2, 0, 42, 10};
    ASSERT_TRUE(XWinG_ComputeClientSurfaceRect(&window, rect));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "XWING ERROR !unexpected offset in Client/nonClient area!\r\n");

    // Without a display the call returns false. The fixture clears the pointer once more at the
    // end, which changes nothing.
    XWinG_SetDisplay(nullptr);
    EXPECT_FALSE(XWinG_ComputeClientSurfaceRect(&window, rect));
}

TEST_F(WinGTest, ANewSectionIsWhiteAndDrawsInOneBlitAtItsRectangle)
{
    SWinGRect rect{4, 26, 36, 42};
    for (int depth : {8, 16, 32})
    {
        XWinGDibSection section(&window, rect, depth);
        ASSERT_NE(section.GetBits(), nullptr);
        EXPECT_EQ(section.GetInfoHeader().height, -16); // rows top-down
        EXPECT_EQ(section.GetInfoHeader().bitCount, depth);
        // The section is 32 by 16 pixels, so this gives 512, 1024 and 2048 bytes for the three
        // depths. The rows need no padding.
        size_t bytes = 32 * 16 * depth / 8;
        EXPECT_EQ(section.GetInfoHeader().imageSize, bytes);
        EXPECT_EQ(std::vector<uint8_t>(section.GetBits(), section.GetBits() + bytes),
                  std::vector<uint8_t>(bytes, 0xFF));
        // The display is shared by all three depths, so the count starts again for each.
        display.presents = 0;
        if (depth == 8)
            EXPECT_FALSE(section.Draw()) << "an 8-bit section without a palette does not draw";
        else
        {
            ASSERT_TRUE(section.Draw());
            EXPECT_EQ(display.presents, 1);
            EXPECT_EQ(display.last.left, 4);
            EXPECT_EQ(display.last.top, 26);
            EXPECT_EQ(display.last.Width(), 32);
            EXPECT_EQ(display.lastRowBytes, 32 * depth / 8);
            EXPECT_EQ(display.lastPixels, section.GetBits());
        }
    }
    // An unsupported depth leaves an object without pixels. The constructor gives no other sign
    // here, so GetBits has to be checked before use.
    XWinGDibSection odd(&window, rect, 24);
    EXPECT_EQ(odd.GetBits(), nullptr);
    EXPECT_FALSE(odd.Draw());
}

TEST_F(WinGTest, ThePaletteOfAnEightBitSectionKeepsItsEndsBlackAndTheStaticColours)
{
    XWinGDibSection section(&window, SWinGRect{0, 0, 8, 2}, 8);
    uint8_t rgb[768];
    for (int i = 0; i < 256; ++i)
    {
        rgb[3 * i] = static_cast<uint8_t>(i);
        rgb[3 * i + 1] = static_cast<uint8_t>(255 - i);
        rgb[3 * i + 2] = 7;
    }
    ASSERT_TRUE(section.SetPalette(rgb));
    const uint32_t* table = section.GetColourTable();
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[255], 0u);
    // Entry 1 was given red 1, green 254 and blue 7, packed with red in the highest of the three
    // bytes.
    EXPECT_EQ(table[1], 0x01FE07u);
    EXPECT_EQ(table[254], 0xFE0107u);
    // The logical palette differs from the colour table: entries 9 and 246 hold the display's
    // grey, while 10 and 245 hold the given colours. For 245 the green is 255 - 245 = 10.
    const auto& logical = section.GetLogicalPalette();
    EXPECT_EQ(logical[9][0], 200); // static colours of the display
    EXPECT_EQ(logical[246][0], 200);
    EXPECT_EQ(logical[10][0], 10);
    EXPECT_EQ(logical[245][1], 10);
    ASSERT_TRUE(section.Draw());
    // Present receives the section's own table, not a copy.
    EXPECT_EQ(display.lastColours, table);
    EXPECT_EQ(display.lastDepth, 8);
}
