// The GUI resource set on the demo root, its fatal report for a missing file, and the window
// frames over a library of sprites whose pixels mark their places.
#include "base/raster/GuiResources.h"
#include "TestSupport.h"
#include "base/core/System.h"
#include "base/files/File.h"
#include "base/files/GameOptions.h"
#include "base/files/NativePath.h"
#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "base/raster/Palette.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

using namespace Grundbau;
using namespace TestSupport;

namespace
{

// Works in a game root with its options and data archives, as the editor starts, while it
// lives (the demo root by default).
class CInGameRoot
{
public:
    explicit CInGameRoot(const std::string& root = DEMO_ROOT_DIR) : m_previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(root);
        GB_NativePath_ClearCache();
        options.LoadAll();
        options.LoadFile("game.ini");
        options.ApplyDefaults();
        archives.Mount(options);
    }
    ~CInGameRoot()
    {
        archives.UnmountAll();
        std::filesystem::current_path(m_previous);
        GB_NativePath_ClearCache();
    }
    CGameOptions options;
    CGameDataArchives archives;

private:
    std::filesystem::path m_previous;
};

} // namespace

TEST(GuiResourcesTest, LoadsTheDemoSetWithoutAWarning)
{
    CSystemManager system;
    CReportCapture reports;
    CInGameRoot root;
    EXPECT_EQ(root.archives.GetCount(), 1);
    {
        CGuiResources set;
        EXPECT_EQ(CGuiResources::Get(), &set);
        for (CFont* font : {g_pGuiFontSmall, g_pGuiFontMedium, g_pGuiFontLarge, g_pGuiFontDebug})
        {
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->GetPalette(), g_pGuiPalFontWhite);
            EXPECT_GT(font->GetTextWidth("Editor"), 0);
        }
        EXPECT_EQ(g_pGuiFontSmall->GetExtraSpacing(), 0);
        EXPECT_EQ(g_pGuiFontMedium->GetExtraSpacing(), -1);
        EXPECT_EQ(g_pGuiFontLarge->GetExtraSpacing(), 0);
        EXPECT_EQ(g_pGuiFontDebug->GetExtraSpacing(), 0);
        for (CPalette* palette : {g_pGuiPalFontWhite, g_pGuiPalFontDimmed, g_pGuiPalFontRed, g_pGuiPalFontDark,
                                  g_pGuiPalFrame, g_pGuiPalBackground, g_pGuiPalPapyrus, g_pGuiPalBarHitpoints,
                                  g_pGuiPalBarStandard, g_pGuiPalBarDisabled, g_pGuiPalIconsLeft, g_pGuiPalContext})
            EXPECT_NE(palette, nullptr);
        EXPECT_EQ((*g_pGuiPalFontWhite)[255], CColor(255, 255, 255));
        ASSERT_NE(g_pGuiWindowBobs, nullptr);
        for (int n : {0, 3, 5, 8, 9, 16, 21, 24})
            EXPECT_TRUE(g_pGuiWindowBobs->HasBob(n)) << n;
        EXPECT_FALSE(g_pGuiWindowBobs->HasBob(4));

        // A framed panel with text, as the renderer draws them.
        CBitmap picture(160, 60, GB_PIXEL_32);
        picture.Fill32(0);
        DrawGuiWindowFrame(picture, CRect(10, 10, 140, 40), 1);
        PrintText(picture, *g_pGuiFontMedium, 20, 20, "Map %d", 1);
        EXPECT_NE(picture.GetPixel32(10, 30), 0u);
        EXPECT_NE(picture.GetPixel32(21, 21), 0u);
        set.InvalidatePaletteTables();
    }
    EXPECT_EQ(CGuiResources::Get(), nullptr);
    EXPECT_EQ(g_pGuiFontSmall, nullptr);
    EXPECT_EQ(g_pGuiWindowBobs, nullptr);
    EXPECT_EQ(g_pGuiPalContext, nullptr);
    EXPECT_TRUE(reports.Warnings().empty()) << reports.Warnings().front();
}

TEST(GuiResourcesTest, NarrowFontsAndTheLanguageFallback)
{
    CSystemManager system;
    CInGameRoot root;
    root.options.Set("font_space_small", false, 0, nullptr);
    CGuiResources set("fra"); // the demo has English sprites only
    EXPECT_EQ(g_pGuiFontSmall->GetExtraSpacing(), -1);
    EXPECT_EQ(g_pGuiFontMedium->GetExtraSpacing(), -2);
    EXPECT_EQ(g_pGuiFontLarge->GetExtraSpacing(), -2);
    EXPECT_EQ(g_pGuiFontDebug->GetExtraSpacing(), 0);

    char path[260];
    CGuiResources::ResolveWindowSpritePath("fra", path);
    EXPECT_STREQ(path, "data\\gui\\lang\\eng\\bobs\\ls_gui_window.bmd");
    CGuiResources::ResolveWindowSpritePath(nullptr, path);
    EXPECT_STREQ(path, "data\\gui\\lang\\eng\\bobs\\ls_gui_window.bmd");
}

TEST(GuiResourcesDeathTest, AMissingResourceIsTheFileLayersFatalReport)
{
    // The child is forked where the report is raised and ends inside it; the folders are made
    // and removed here, in the parent. (A child that ran this body again from the top would
    // make folders of its own and never remove them.)
    ::testing::FLAGS_gtest_death_test_style = "fast";
    CTempDir dir;
    EXPECT_EXIT(
        {
            CSystemManager system;
            CGuiResources set;
        },
        ::testing::ExitedWithCode(3),
        "Grundbau::CFile::OpenForReading\n\nfile data.gui.fonts.font08.fnt - errno 2: No such file or directory");

    // The demo root without its white font palette.
    const std::string copy = dir.Native("root");
    std::filesystem::copy(DEMO_ROOT_DIR, copy, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::remove(copy + "/Data/GUI/Palettes/Font_White.PCX"));
    EXPECT_EXIT(
        {
            CSystemManager system;
            CInGameRoot root(copy);
            CGuiResources set;
        },
        ::testing::ExitedWithCode(3), "file data.gui.palettes.font_white.pcx - errno 2");
}

namespace
{

// A window sprite library whose edges are solid blocks of index 100 (horizontal 16 x 2,
// vertical 2 x 16; style 1: 5-8) and whose corners are single pixels of index 50 with full alpha
// at their hot spots (style 1: 0-3); the other numbers have no sprite.
class GuiFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBobEncoder encoder(0);
        auto block = [&](int w, int h, int index)
        {
            CBitmap b(w, h, GB_PIXEL_8);
            b.Clear(index);
            encoder.AddSprite(b, 0, 0, 0);
        };
        for (int i = 0; i < 4; ++i)
        {
            CBitmap index(1, 1, GB_PIXEL_8), alpha(1, 1, GB_PIXEL_8);
            index.Clear(50 + i);
            alpha.Clear(255);
            encoder.AddAlpha(index, alpha, 0, 0);
        }
        encoder.AddNone();
        block(16, 2, 100);
        block(2, 16, 101);
        block(16, 2, 102);
        block(2, 16, 103);
        bobs.reset(encoder.Finish());
        for (int i = 0; i < 256; ++i)
        {
            background[i] = CColor(0, i, 0);
            frame[i] = CColor(i, 0, 0);
        }
        g_pGuiWindowBobs = bobs.get();
        g_pGuiPalBackground = &background;
        g_pGuiPalFrame = &frame;
        picture.Fill32(0);
    }
    void TearDown() override
    {
        g_pGuiWindowBobs = nullptr;
        g_pGuiPalBackground = nullptr;
        g_pGuiPalFrame = nullptr;
    }
    uint32_t At(int x, int y) const { return picture.GetPixel32(x, y); }
    // The red of corner index c blended with alpha 255 over black.
    static uint32_t Corner(uint32_t c) { return (c * 255) >> 8; }

    CSystemManager system;
    std::unique_ptr<CBobManager> bobs;
    CPalette background, frame;
    CBitmap picture{200, 120, GB_PIXEL_32};
};

} // namespace

TEST_F(GuiFrameTest, EdgesAndCornersOfAFrameInAPanel)
{
    DrawGuiWindowFrame(picture, CRect(20, 10, 100, 50), 1);
    const uint32_t top = 100 << 8, left = 101 << 8, bottom = 102 << 8, right = 103 << 8;
    EXPECT_EQ(At(20 + 50, 10), top);
    EXPECT_EQ(At(20 + 50, 10 + 48), bottom); // at H - 2
    EXPECT_EQ(At(20 + 50, 10 + 49), bottom);
    EXPECT_EQ(At(20 + 98, 10 + 20), right); // at W - 2
    EXPECT_EQ(At(20 + 97, 10 + 20), 0u);
    EXPECT_EQ(At(20, 10 + 20), left);
    EXPECT_EQ(At(20 + 100, 10 + 20), 0u); // edges are clipped to the panel
    // Corners at their hot spots: (0, 0), (W - 1, 0), (W - 1, H - 1), (0, H - 1), in the colour
    // of the frame palette (alpha 255 leaves 1/256 of what lay under it).
    EXPECT_EQ(At(20, 10), Corner(50) << 16); // over the top edge's green 100: 100 / 256 is 0
    EXPECT_EQ(At(20 + 99, 10) >> 16, Corner(51));
    EXPECT_EQ(At(20 + 99, 10 + 49) >> 16, Corner(52));
    EXPECT_EQ(At(20, 10 + 49) >> 16, Corner(53));

    picture.Fill32(0);
    DrawGuiWindowFrame(picture, CRect(20, 10, 100, 50), 0); // style 0: nothing
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(At(x, y), 0u);
}

TEST_F(GuiFrameTest, CornersOfNestedViewsAndNarrowPanels)
{
    CBitmap outer(&picture, CRect(30, 20, 150, 90));
    CBitmap inner(&outer, CRect(5, 7, 100, 60));
    DrawGuiWindowFrame(inner, CRect(10, 4, 40, 30), 1);
    // The frame's view lies at 30 + 5 + 10, 20 + 7 + 4 of the outermost bitmap.
    EXPECT_EQ(At(45, 31) >> 16, Corner(50));
    EXPECT_EQ(At(45 + 39, 31 + 29) >> 16, Corner(52));

    // A panel narrower and lower than one edge sprite gets one of each, clipped.
    picture.Fill32(0);
    DrawGuiWindowFrame(picture, CRect(100, 100, 6, 5), 1);
    EXPECT_EQ(At(102, 100), 100u << 8);
    EXPECT_EQ(At(106, 100), 0u);
    EXPECT_EQ(At(100, 102), 101u << 8);
    EXPECT_EQ(At(105, 102), 103u << 8);

    // A panel wholly outside the bitmap, on any side or in a view outside its parent, draws
    // nothing at all (its corners do not land at the origin).
    CBitmap away(&picture, CRect(500, 10, 40, 30));
    for (CRect r : {CRect(-60, 10, 40, 30), CRect(250, 10, 40, 30), CRect(10, -40, 40, 30), CRect(10, 130, 40, 30)})
    {
        picture.Fill32(0);
        DrawGuiWindowFrame(picture, r, 1);
        DrawGuiWindowFrame(away, CRect(0, 0, 40, 30), 1);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ(At(x, y), 0u) << r.x << "," << r.y << " at " << x << "," << y;
    }

    // A library without the style's sprites draws nothing for them, and does not hang.
    picture.Fill32(0);
    DrawGuiWindowFrame(picture, CRect(10, 10, 50, 50), 5);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(At(x, y), 0u);
}
