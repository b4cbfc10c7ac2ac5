#include "GoldenFiles.h"
#include "MapFixture.h"
#include "RasterFixture.h"
#include "TestSupport.h"

#include "base/core/Bytes.h"
#include "base/raster/PictureWriter.h"
#include "engine/display/ViewList.h"
#include "engine/render/Mapshot.h"
#include "engine/view/MapView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

using namespace NJ7Engine;
using namespace RenderTest;
using Grundbau::CBitmap;
using Grundbau::GB_PIXEL_16;
using Grundbau::GB_PIXEL_32;

namespace
{

bool SamePixels(const CBitmap& a, const CBitmap& b, std::string* where = nullptr)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetType() != b.GetType())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            const uint32_t pa = a.GetType() == GB_PIXEL_16 ? a.GetPixel16(x, y) : a.GetPixel32(x, y);
            const uint32_t pb = b.GetType() == GB_PIXEL_16 ? b.GetPixel16(x, y) : b.GetPixel32(x, y);
            if (pa != pb)
            {
                if (where)
                    *where = std::to_string(x) + ", " + std::to_string(y);
                return false;
            }
        }
    return true;
}

// The pixels of a 24-bit BMP file as our own reading of its rows, top row first (red, green,
// blue), after checking its headers.
std::string BmpPixels(const std::string& bytes, int& width, int& height)
{
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return {};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    width = int(Grundbau::GB_GetU32(p + 18));
    height = int(Grundbau::GB_GetU32(p + 22));
    const size_t rowBytes = size_t(CBmpStripWriter::RowBytes(width));
    if (Grundbau::GB_GetU32(p + 2) != bytes.size() || Grundbau::GB_GetU16(p + 28) != 24 ||
        bytes.size() != 54 + rowBytes * size_t(height))
        return {};
    std::string rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* q = p + 54 + size_t(height - 1 - y) * rowBytes + size_t(x) * 3;
            rgb += char(q[2]);
            rgb += char(q[1]);
            rgb += char(q[0]);
        }
    return rgb;
}

std::string BitmapRgb(const CBitmap& b)
{
    std::string rgb;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
        {
            const uint32_t p = b.GetPixel32(x, y);
            rgb += char(p >> 16);
            rgb += char(p >> 8);
            rgb += char(p);
        }
    return rgb;
}

// Sums the pieces of ground the views redraw, through the background object pass.
class CPieceCounter : public IMapObjectPasses
{
public:
    void DrawObjects(CMapView&, const NJ7Logic::CMapRect&, CBitmap& target, int, int, TPass pass) override
    {
        if (pass == OP_Background)
            pixels += int64_t(target.GetWidth()) * target.GetHeight();
    }
    void DrawFrameEnd(CMapView&, CBitmap&) override { ++frames; }
    int64_t pixels = 0;
    int frames = 0;
};
} // namespace

class MapRendererTest : public CRasterFixture
{
protected:
    void SetUp() override
    {
        CRasterFixture::SetUp();
        // 5-5-5, so that the 16-bit pictures are stored without loss in a 24-bit BMP.
        UseFormats(0x7C00, 0x03E0, 0x001F, 0xFF0000, 0x00FF00, 0x0000FF);
    }

    std::unique_ptr<CMapView> MakeView(CBitmap& target, const CFixtureMap& map)
    {
        auto view = std::make_unique<CMapView>(&target, false, nullptr);
        view->SetSources(&map.display, &m_graphics.graphics);
        view->SetDisplayFlags(kViewExploredOnly, false);
        return view;
    }

    std::unique_ptr<CBitmap> Fresh(const CFixtureMap& map, int type, int width, int height, int x, int y)
    {
        auto target = std::make_unique<CBitmap>(width, height, type);
        auto view = MakeView(*target, map);
        view->SetScrollPosition(x, y);
        view->DrawFrame();
        return target;
    }

    CFixtureGraphics m_graphics;
};

// The fixture map at 640 x 480 in both depths, as pictures a person can open. Set UPDATE_GOLDEN=1
// to write them anew after a deliberate change of the drawing.
TEST_F(MapRendererTest, GoldenFrames)
{
    CFixtureMap map(20, 16);
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        const auto frame = Fresh(map, type, 640, 480, 180, 20);
        const std::string name = type == GB_PIXEL_16 ? "map640x480_16.bmp" : "map640x480_32.bmp";
        const std::string path = GoldenPath(name.c_str());
        if (std::getenv("UPDATE_GOLDEN"))
        {
            ASSERT_TRUE(Grundbau::GB_Picture_WriteBMP24(path.c_str(), *frame));
        }
        const std::vector<uint8_t> bmp = Grundbau::GB_Picture_EncodeBMP24(*frame);
        const std::string golden = ReadAll(path);
        ASSERT_FALSE(golden.empty()) << path;
        EXPECT_TRUE(golden == std::string(bmp.begin(), bmp.end())) << name << " differs from the golden picture";
        const std::string convert = TestSupport::ImageMagick();
        if (convert.empty())
            continue;
        int w = 0, h = 0;
        EXPECT_EQ(TestSupport::Decoded(convert, path), BmpPixels(golden, w, h)) << name;
    }
}

// Triangles whose pattern, texture or transition is missing, out of range or of the wrong size
// draw nothing; a border cell uses the border pattern.
TEST_F(MapRendererTest, SkipsWhatItCannotDraw)
{
    CFixtureMap map(12, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            CFixtureMap::SetHeight(x, y, 10);
    CMapRenderer renderer;
    renderer.SetSources(&map.display, &m_graphics.graphics);
    renderer.Settings().displayFlags = 0;
    CMapProjection projection;
    renderer.SetMetrics(projection.GetMetrics());
    struct SCase
    {
        int patternA;
        uint8_t transition;
        bool drawsA;
    };
    const SCase cases[] = {{1, kNoTransition, true},
                           {kNoTexturePattern, kNoTransition, false},
                           {kWrongSizePattern, kNoTransition, false},
                           {999, kNoTransition, false},
                           {-1 & 0xFFFF, kNoTransition, false},
                           {1, 250, true},
                           {1, uint8_t(kLandTransition * 6 + 5), true}};
    auto draw = [&](CBitmap& piece)
    {
        piece.Fill32(0x123456);
        renderer.DrawTerrainCell(5, 5, piece, 20 * 256, 40 * 256);
        int changed = 0;
        for (int y = 0; y < piece.GetHeight(); ++y)
            for (int x = 0; x < piece.GetWidth(); ++x)
                changed += piece.GetPixel32(x, y) != 0x123456u;
        return changed;
    };
    CBitmap plain(120, 90, GB_PIXEL_32);
    for (const SCase& c : cases)
    {
        SEngineMapCell& cell = map.Cell(5, 5);
        cell.patternA = uint16_t(c.patternA);
        cell.patternB = uint16_t(kNoTexturePattern);
        cell.transitionA0 = c.transition;
        cell.transitionA1 = cell.transitionB0 = cell.transitionB1 = kNoTransition;
        cell.overlayMask = 0;
        CBitmap piece(120, 90, GB_PIXEL_32);
        EXPECT_EQ(draw(piece) > 0, c.drawsA) << c.patternA << " " << int(c.transition);
        if (c.patternA == 1 && c.transition == kNoTransition)
            piece.Blit(plain, 0, 0);
        // A transition index beyond the table is skipped; a valid one blends over the pattern.
        if (c.transition == 250)
        {
            EXPECT_TRUE(SamePixels(piece, plain));
        }
        if (c.transition == kLandTransition * 6 + 5)
        {
            EXPECT_FALSE(SamePixels(piece, plain));
        }
    }
    // Shade 0 at all three corners of triangle A: the border pattern instead of the cell's.
    map.Cell(5, 5).patternA = kNoTexturePattern;
    map.Cell(5, 5).brightness = 0;
    for (int x = 4; x <= 6; ++x)
        map.Cell(x, 6).brightness = 0;
    CBitmap piece(120, 90, GB_PIXEL_32);
    EXPECT_GT(draw(piece), 0);
}

// Display flags 11 and 12 hide the first and the second transition layer, as if they were not
// set; display flag 10 clears the ground.
TEST_F(MapRendererTest, HiddenLayersAndNoTerrain)
{
    CFixtureMap map(14, 12);
    CBitmap shown(300, 200, GB_PIXEL_32), expected(300, 200, GB_PIXEL_32);
    auto view = MakeView(shown, map);
    view->SetScrollPosition(60, 30);
    for (uint32_t flag : {kViewHideTransitions1, kViewHideTransitions2})
    {
        view->SetDisplayFlags(kViewHideTransitions1 | kViewHideTransitions2, false);
        view->SetDisplayFlags(flag, true);
        view->DrawFrame();
        std::vector<SEngineMapCell> cells = map.cells;
        for (SEngineMapCell& c : cells)
        {
            if (flag == kViewHideTransitions1)
                c.transitionA0 = c.transitionB0 = kNoTransition;
            else
                c.transitionA1 = c.transitionB1 = kNoTransition;
        }
        SMapDisplay plain = map.display;
        plain.cells = cells.data();
        auto reference = MakeView(expected, map);
        reference->SetSources(&plain, &m_graphics.graphics);
        reference->SetScrollPosition(60, 30);
        reference->DrawFrame();
        std::string where;
        EXPECT_TRUE(SamePixels(shown, expected, &where)) << flag << " at " << where;
    }
    view->SetDisplayFlags(kViewNoTerrain, true);
    view->DrawFrame();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(shown.GetPixel32(x, y), shown.IndexToPixel(0));
}

// Scrolling by random steps, drawing only the uncovered strips, gives the pixels of drawing the
// whole view afresh, in both depths, also left of and above the map and across its edges.
TEST_F(MapRendererTest, ScrollingMatchesAFreshDrawing)
{
    CFixtureMap map(16, 14);
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap target(200, 150, type);
        auto view = MakeView(target, map);
        std::mt19937 random(type);
        int x = 300, y = 100;
        for (int step = 0; step < 40; ++step)
        {
            const int range = step % 5 == 4 ? 260 : 40;
            x += int(random() % uint32_t(2 * range + 1)) - range;
            y += int(random() % uint32_t(2 * range + 1)) - range;
            view->SetScrollPosition(x, y);
            const Grundbau::CPoint origin = view->GetRequestedOrigin();
            x = origin.x;
            y = origin.y;
            view->DrawFrame();
            const auto fresh = Fresh(map, type, 200, 150, x, y);
            std::string where;
            ASSERT_TRUE(SamePixels(target, *fresh, &where))
                << "step " << step << " to " << x << ", " << y << " differs at " << where;
        }
    }
}

// Scroll steps on both sides of each limit of the strip drawing: no step, strips of one pixel
// and of all but one row or column, a whole view (a full redraw), the kept area on either side
// of three quarters, and runs of steps in each direction that carry the ring's offsets round
// past its end, each frame the pixels of a fresh drawing.
TEST_F(MapRendererTest, ScrollStepsAtTheStripLimitsMatchAFreshDrawing)
{
    struct SRun
    {
        int dx, dy, steps;
    };
    const SRun runs[] = {{0, 0, 1},    {1, 0, 2},     {-1, 0, 2},    {0, 1, 2},       {0, -1, 2},   {1, 1, 1},
                         {-1, -1, 1},  {199, 0, 1},   {-199, 0, 1},  {0, 149, 1},     {0, -149, 1}, {200, 0, 1},
                         {0, -150, 1}, {199, 113, 1}, {199, 114, 1}, {-199, -113, 1}, {37, 0, 7},   {-37, 0, 7},
                         {0, 23, 8},   {0, -23, 8},   {41, -29, 6},  {-41, 29, 6},    {10, 0, 3},   {-10, 0, 3}};
    CFixtureMap map(16, 14);
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        CBitmap target(200, 150, type);
        auto view = MakeView(target, map);
        for (const SRun& run : runs)
        {
            // Each run starts from a frame drawn whole at the middle of the map.
            int x = 420, y = 190;
            view->SetScrollPosition(x, y);
            view->MarkDirty();
            view->DrawFrame();
            for (int step = 0; step < run.steps; ++step)
            {
                x += run.dx;
                y += run.dy;
                view->SetScrollPosition(x, y);
                ASSERT_EQ(view->GetRequestedOrigin(), Grundbau::CPoint(x, y)) << "the step leaves the map";
                view->DrawFrame();
                const auto fresh = Fresh(map, type, 200, 150, x, y);
                std::string where;
                ASSERT_TRUE(SamePixels(target, *fresh, &where))
                    << "steps of " << run.dx << ", " << run.dy << ": step " << step << " differs at " << where;
            }
        }
    }
}

// A change redraws, in every view that shows it, only the part of the ground it reached; the
// views then show what a fresh drawing of the changed map shows.
TEST_F(MapRendererTest, AChangeRedrawsOnlyWhatItTouchedInEveryView)
{
    CViewList list;
    CPieceCounter counter;
    SetMapObjectPasses(&counter);
    CFixtureMap map(18, 16);
    CBitmap a(640, 400, GB_PIXEL_32), b(480, 360, GB_PIXEL_16), far(200, 120, GB_PIXEL_32);
    auto viewA = MakeView(a, map);
    auto viewB = MakeView(b, map);
    auto viewFar = MakeView(far, map);
    viewA->SetScrollPosition(100, 40);
    viewB->SetScrollPosition(300, 150);
    viewFar->SetScrollPosition(0, 0);
    EXPECT_EQ(list.GetViews().size(), 3u);
    for (CMapView* v : list.GetViews())
        v->DrawFrame();
    // A cell in both views: its patterns, height, brightness and vertex colour, and a road node.
    const int cx = 7, cy = 7;
    map.Cell(cx, cy).patternA = 3;
    map.Cell(cx, cy).patternB = 5;
    map.Cell(cx, cy).vertexColour = 9;
    CFixtureMap::SetHeight(cx, cy, 200);
    map.Shade(cx, cy);
    map.Shade(cx, cy - 1);
    map.Node(2 * cx + 1, 2 * cy).flags = 0x08;
    counter.pixels = 0;
    NJ7Logic::CMapRect nodes;
    nodes.SetClipped(2 * cx - 3, 2 * cy - 3, 8, 7);
    list.MarkRectDirty(nodes, -1);
    EXPECT_FALSE(viewA->IsDirty());
    for (CMapView* v : list.GetViews())
        v->DrawFrame();
    EXPECT_GT(counter.pixels, 0);
    EXPECT_LT(counter.pixels, (640 * 400 + 480 * 360) / 2) << "the change redrew whole views";
    const auto freshA = Fresh(map, GB_PIXEL_32, 640, 400, 100, 40);
    const auto freshB = Fresh(map, GB_PIXEL_16, 480, 360, 300, 150);
    std::string where;
    EXPECT_TRUE(SamePixels(a, *freshA, &where)) << where;
    EXPECT_TRUE(SamePixels(b, *freshB, &where)) << where;
    SetMapObjectPasses(nullptr);
}

TEST_F(MapRendererTest, ViewListKeepsTheMainView)
{
    CViewList list;
    CFixtureMap map(10, 10);
    CBitmap target(100, 80, GB_PIXEL_32);
    {
        CMapView first(&target, true, nullptr);
        CMapView second(&target, false, nullptr);
        EXPECT_EQ(list.GetMainView(), &first);
        EXPECT_EQ(list.GetViews().size(), 2u);
        first.DrawFrame();
        second.DrawFrame();
        EXPECT_FALSE(first.IsDirty());
        list.MarkAllDirty();
        EXPECT_TRUE(first.IsDirty());
        EXPECT_TRUE(second.IsDirty());
        list.ResetViews();
        // Centred on the middle node (10, 10): map pixel (357, 190) less half the view.
        EXPECT_EQ(first.GetRequestedOrigin().x, 17 + ((10 * 8704 + 127) >> 8) - 50);
    }
    EXPECT_EQ(list.GetMainView(), nullptr);
    EXPECT_TRUE(list.GetViews().empty());
}

class MapshotTest : public MapRendererTest
{
};

// At 100 % and 25 % the picture holds what one large rendering of the map shows (stretched the
// same way), read back by our own reading and by ImageMagick.
TEST_F(MapshotTest, MatchesOneLargeRendering)
{
    CFixtureMap map(10, 8); // 680 x 304 pixels: the top strip is cut
    const int mapW = 680, mapH = 304;
    const auto whole = Fresh(map, GB_PIXEL_32, mapW, mapH, 0, 0);
    for (int percent : {100, 25})
    {
        const std::string path = TestSupport::ScratchFile("mapshot" + std::to_string(percent) + ".bmp");
        ASSERT_TRUE(RenderMapshot(path.c_str(), percent, map.display, m_graphics.graphics));
        CBitmap scaled(mapW * percent / 100, mapH * percent / 100, GB_PIXEL_32);
        if (percent == 100)
            whole->Blit(scaled, 0, 0);
        else
        {
            // Each strip of 100 rows shrinks to 25: every fourth row and column.
            for (int y = 0; y < scaled.GetHeight(); ++y)
                for (int x = 0; x < scaled.GetWidth(); ++x)
                    scaled.SetPixel32(x, y, whole->GetPixel32(4 * x, 4 * y));
        }
        const std::string bytes = ReadAll(path);
        int w = 0, h = 0;
        const std::string ours = BmpPixels(bytes, w, h);
        ASSERT_EQ(w, scaled.GetWidth());
        ASSERT_EQ(h, scaled.GetHeight());
        EXPECT_TRUE(ours == BitmapRgb(scaled)) << percent;
        const std::string convert = TestSupport::ImageMagick();
        if (!convert.empty())
        {
            EXPECT_TRUE(TestSupport::Decoded(convert, path) == ours) << percent;
        }
    }
}

// Sizes the header cannot hold, files that cannot be made, strips of another depth or width and
// pictures left short are reported and leave no file.
TEST_F(MapshotTest, FailuresLeaveNoFile)
{
    TestSupport::CReportCapture reports;
    struct SSize
    {
        int width, height;
        bool fits;
    };
    for (const SSize& s : {SSize{4352, 2432, true}, SSize{40000, 17000, true}, SSize{46000, 17000, false},
                           SSize{0, 10, false}, SSize{10, -1, false}, SSize{INT32_MAX, 1, false}})
        EXPECT_EQ(CBmpStripWriter::FitsHeader(s.width, s.height), s.fits) << s.width << " x " << s.height;

    const std::string path = TestSupport::ScratchFile("failed.bmp");
    CBmpStripWriter writer;
    EXPECT_FALSE(writer.Open(46000, 17000, path.c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));

    // A strip of the wrong depth.
    ASSERT_TRUE(writer.Open(20, 10, path.c_str()));
    CBitmap wrong(20, 10, GB_PIXEL_16);
    EXPECT_FALSE(writer.AppendStrip(wrong));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Of the wrong width, then the right one: still not kept.
    ASSERT_TRUE(writer.Open(20, 10, path.c_str()));
    CBitmap narrow(19, 10, GB_PIXEL_32), right(20, 10, GB_PIXEL_32);
    EXPECT_FALSE(writer.AppendStrip(narrow));
    EXPECT_FALSE(writer.AppendStrip(right));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Short of rows.
    ASSERT_TRUE(writer.Open(20, 25, path.c_str()));
    EXPECT_TRUE(writer.AppendStrip(right));
    EXPECT_FALSE(writer.Close());
    EXPECT_FALSE(std::filesystem::exists(path));
    // Complete: kept.
    ASSERT_TRUE(writer.Open(20, 15, path.c_str()));
    EXPECT_TRUE(writer.AppendStrip(right));
    EXPECT_TRUE(writer.AppendStrip(right));
    EXPECT_EQ(writer.GetRowsWritten(), 15);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(ReadAll(path).size(), size_t(54 + 60 * 15));

    // A folder that does not exist.
    CFixtureMap map(8, 8);
    const std::string missing = TestSupport::ScratchFile("no-such-folder") + "/shot.bmp";
    EXPECT_FALSE(RenderMapshot(missing.c_str(), 25, map.display, m_graphics.graphics));
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(RenderMapshot(path.c_str(), 0, map.display, m_graphics.graphics));
    EXPECT_FALSE(reports.Warnings().empty());

    // Without a 32-bit pixel format, absent or without masks, the view would draw only black.
    std::filesystem::remove(path);
    Grundbau::CPixelFormat32 unset;
    for (Grundbau::CPixelFormat32* format : {static_cast<Grundbau::CPixelFormat32*>(nullptr), &unset})
    {
        Grundbau::GB_SetGraphicsDefaults(Grundbau::GB_GetDefaultPalette(), Grundbau::GB_GetPixelFormat16(), format);
        const size_t warnings = reports.Warnings().size();
        EXPECT_FALSE(RenderMapshot(path.c_str(), 25, map.display, m_graphics.graphics));
        EXPECT_FALSE(std::filesystem::exists(path));
        ASSERT_EQ(reports.Warnings().size(), warnings + 1);
        EXPECT_NE(reports.Warnings().back().find("no 32-bit pixel format"), std::string::npos);
    }
}

// A piece wider than 32767 pixels (a whole-map strip of a wide map) gives, far to the right, the
// pixels of a narrow piece drawn there.
TEST_F(MapRendererTest, PiecesBeyondSixteenBitsOfPixels)
{
    CFixtureMap map(500, 6);
    CMapRenderer renderer;
    renderer.SetSources(&map.display, &m_graphics.graphics);
    renderer.Settings().displayFlags = 0;
    CMapProjection projection;
    renderer.SetMetrics(projection.GetMetrics());
    CBitmap wide(34000, 30, GB_PIXEL_32), narrow(300, 30, GB_PIXEL_32);
    renderer.DrawMapRect(false, 0, 80, wide);
    renderer.DrawMapRect(false, 33600, 80, narrow);
    int drawn = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 300; ++x)
        {
            ASSERT_EQ(wide.GetPixel32(33600 + x, y), narrow.GetPixel32(x, y)) << x << ", " << y;
            drawn += narrow.GetPixel32(x, y) != 0;
        }
    EXPECT_GT(drawn, 0);
}

// Random maps (heights, brightness, patterns, transitions, vertex colours, overlay masks, roads
// and house grounds, some indices out of range) drawn with the fast rasteriser give the pixels of
// the plain one, which draws every layer as a triangle of its own, in both depths and at random
// places and piece sizes.
TEST_F(MapRendererTest, FastPathMatchesThePlainPathOnRandomMaps)
{
    struct SAllowVector
    {
        ~SAllowVector() { CTriangleRasterizer::AllowVectorSpans(true); }
    } restore;
    std::mt19937 random(2718);
    auto below = [&](int n) { return int(random() % uint32_t(n)); };
    for (int trial = 0; trial < 6; ++trial)
    {
        CFixtureMap map(14 + below(10), 12 + below(8));
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
                CFixtureMap::SetHeight(x, y, below(256));
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x)
            {
                SEngineMapCell& c = map.Cell(x, y);
                c.brightness = uint8_t(below(8) == 0 ? 0 : below(256));
                c.patternA = uint16_t(below(13));
                c.patternB = uint16_t(below(13));
                auto transition = [&] { return uint8_t(below(3) == 0 ? kNoTransition : below(40)); };
                c.transitionA0 = transition();
                c.transitionA1 = transition();
                c.transitionB0 = transition();
                c.transitionB1 = transition();
                c.vertexColour = uint8_t(below(4) == 0 ? below(256) : 0);
                c.overlayMask = uint8_t(below(4));
            }
        const uint8_t flags[] = {0x04, 0x08, 0x10, 0x20, 0x14, 0x28, 0x0C};
        for (int y = 0; y < 2 * map.height; ++y)
            for (int x = 0; x < 2 * map.width; ++x)
                map.Node(x, y).flags = below(3) == 0 ? flags[below(7)] : 0;
        CMapRenderer renderer;
        renderer.SetSources(&map.display, &m_graphics.graphics);
        renderer.Settings().displayFlags = 0;
        CMapProjection projection;
        renderer.SetMetrics(projection.GetMetrics());
        for (int type : {GB_PIXEL_16, GB_PIXEL_32})
            for (int place = 0; place < 3; ++place)
            {
                const int w = 40 + below(400), h = 30 + below(300);
                const int mapX = below(34 * map.width), mapY = below(19 * map.height);
                CBitmap fast(w, h, type), plain(w, h, type);
                CTriangleRasterizer::AllowVectorSpans(true);
                renderer.DrawMapRect(false, mapX, mapY, fast);
                CTriangleRasterizer::AllowVectorSpans(false);
                renderer.DrawMapRect(false, mapX, mapY, plain);
                CTriangleRasterizer::AllowVectorSpans(true);
                std::string where;
                ASSERT_TRUE(SamePixels(fast, plain, &where))
                    << "trial " << trial << ", " << (type == GB_PIXEL_16 ? 16 : 32) << " bits, " << w << " x " << h
                    << " at " << mapX << ", " << mapY << ": first difference at " << where;
            }
    }
}
