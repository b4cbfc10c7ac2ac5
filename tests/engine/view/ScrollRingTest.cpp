#include "engine/view/ScrollRing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::GB_PIXEL_16;
using Grundbau::GB_PIXEL_32;

namespace
{
// Paints every map pixel in a colour of its own, and the area off the map in one colour; checks
// that each piece lies wholly on or wholly off the map as its flag says, and counts the pixels.
class CPatternDrawer : public IMapRectDrawer
{
public:
    CPatternDrawer(int mapWidth, int mapHeight) : m_mapWidth(mapWidth), m_mapHeight(mapHeight) {}

    uint32_t Colour(int x, int y, int type) const
    {
        const bool on = x >= 0 && y >= 0 && x < m_mapWidth && y < m_mapHeight;
        uint32_t value = on ? (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u) + Version(x, y) : 0x5A5A5Au;
        return type == GB_PIXEL_16 ? (value & 0xFFFF) : (value & 0xFFFFFF);
    }

    void DrawMapRect(CBitmap& piece, int mapX, int mapY, bool outsideMap) override
    {
        const bool on =
            mapX >= 0 && mapY >= 0 && mapX + piece.GetWidth() <= m_mapWidth && mapY + piece.GetHeight() <= m_mapHeight;
        const bool off =
            mapX >= m_mapWidth || mapY >= m_mapHeight || mapX + piece.GetWidth() <= 0 || mapY + piece.GetHeight() <= 0;
        EXPECT_TRUE(outsideMap ? off : on) << "piece at " << mapX << ", " << mapY;
        for (int y = 0; y < piece.GetHeight(); ++y)
            for (int x = 0; x < piece.GetWidth(); ++x)
            {
                uint32_t c = Colour(mapX + x, mapY + y, piece.GetType());
                if (piece.GetType() == GB_PIXEL_16)
                    piece.SetPixel16(x, y, uint16_t(c));
                else
                    piece.SetPixel32(x, y, c);
            }
        drawn += int64_t(piece.GetWidth()) * piece.GetHeight();
    }

    // Map pixels inside a changed rectangle take another colour, and keep it.
    void Change(int x, int y, int w, int h)
    {
        for (int j = std::max(y, 0); j < std::min(y + h, m_mapHeight); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, m_mapWidth); ++i)
                ++m_versions[size_t(j) * size_t(m_mapWidth) + size_t(i)];
    }

    int64_t drawn = 0;

private:
    int m_mapWidth, m_mapHeight;
    uint32_t Version(int x, int y) const { return m_versions[size_t(y) * size_t(m_mapWidth) + size_t(x)] * 0x10101u; }

    std::vector<uint32_t> m_versions = std::vector<uint32_t>(size_t(m_mapWidth) * size_t(m_mapHeight));
};

// The view, unrolled from the ring, shows the map from the ring's drawn origin.
void ExpectShowsOrigin(const CScrollRing& ring, const CPatternDrawer& drawer, int type)
{
    CBitmap view(ring.GetWidth(), ring.GetHeight(), type);
    ring.CopyTo(view);
    for (int y = 0; y < ring.GetHeight(); ++y)
        for (int x = 0; x < ring.GetWidth(); ++x)
        {
            uint32_t got = type == GB_PIXEL_16 ? view.GetPixel16(x, y) : view.GetPixel32(x, y);
            ASSERT_EQ(got, drawer.Colour(ring.GetDrawnX() + x, ring.GetDrawnY() + y, type))
                << "view pixel " << x << ", " << y << " at origin " << ring.GetDrawnX() << ", " << ring.GetDrawnY();
        }
}

int64_t StripArea(int dx, int dy, int w, int h)
{
    return int64_t(std::abs(dx)) * h + int64_t(std::abs(dy)) * (w - std::abs(dx));
}
} // namespace

// Scrolling by random steps, also left of and above the map, and drawing only the uncovered
// strips gives the pixels of drawing the whole view afresh.
TEST(ScrollRingTest, ScrolledViewEqualsAFreshDrawing)
{
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
    {
        std::mt19937 random(type == GB_PIXEL_16 ? 16 : 32);
        const int w = 64, h = 48;
        CScrollRing ring(w, h, type);
        ring.SetMapSize(300, 200);
        CPatternDrawer drawer(300, 200);
        int x = -100, y = -200;
        ring.ScrollTo(x, y, drawer);
        EXPECT_EQ(drawer.drawn, w * h);
        ExpectShowsOrigin(ring, drawer, type);
        int strips = 0;
        for (int step = 0; step < 400; ++step)
        {
            const int reach = step % 5 == 0 ? 90 : 20;
            const int dx = int(random() % uint32_t(2 * reach + 1)) - reach;
            const int dy = int(random() % uint32_t(2 * reach + 1)) - reach;
            const bool dirty = random() % 23 == 0;
            if (dirty)
                ring.MarkDirty();
            x = std::clamp(x + dx, -150, 400);
            y = std::clamp(y + dy, -250, 300);
            const int rdx = x - ring.GetDrawnX(), rdy = y - ring.GetDrawnY();
            drawer.drawn = 0;
            ring.ScrollTo(x, y, drawer);
            const bool full = dirty || std::abs(rdx) >= w || std::abs(rdy) >= h ||
                              (int64_t(std::abs(rdx * rdy)) * 100) / (w * h) >= 75;
            EXPECT_EQ(drawer.drawn, full ? int64_t(w) * h : StripArea(rdx, rdy, w, h)) << rdx << ", " << rdy;
            strips += full ? 0 : 1;
            ASSERT_EQ(ring.GetDrawnX(), x);
            ASSERT_EQ(ring.GetDrawnY(), y);
            ASSERT_TRUE(ring.GetOffsetX() >= 0 && ring.GetOffsetX() < w && ring.GetOffsetY() >= 0 &&
                        ring.GetOffsetY() < h);
            ExpectShowsOrigin(ring, drawer, type);
            if (HasFailure())
                return;
        }
        EXPECT_GT(strips, 200);
    }
}

// The ring unrolled into targets of its own size (whose rows follow each other, as the ring's
// do), wider ones and pieces of larger bitmaps (whose rows do not), at offsets of zero and more
// in each direction: the view's pixels from the top-left on, and nothing beside them touched.
TEST(ScrollRingTest, CopiesIntoTargetsOfEveryLayout)
{
    const int w = 48, h = 30;
    struct SOffset
    {
        int dx, dy;
    };
    const SOffset offsets[] = {{0, 0}, {0, 1}, {0, 29}, {1, 0}, {47, 0}, {1, 1}, {47, 1}, {1, 29}, {-5, 7}, {9, -3}};
    const uint32_t kUntouched = 0x1234;
    for (int type : {GB_PIXEL_16, GB_PIXEL_32})
        for (const SOffset& offset : offsets)
            for (int layout = 0; layout < 3; ++layout)
            {
                CScrollRing ring(w, h, type);
                ring.SetMapSize(1000, 1000);
                CPatternDrawer drawer(1000, 1000);
                ring.ScrollTo(300, 300, drawer);
                ring.ScrollTo(300 + offset.dx, 300 + offset.dy, drawer);
                ASSERT_EQ(ring.GetOffsetX(), (offset.dx + w) % w);
                ASSERT_EQ(ring.GetOffsetY(), (offset.dy + h) % h);
                // Same size, wider, or a piece at (3, 2) of a larger bitmap.
                CBitmap whole(layout == 0 ? w : w + 7, layout == 0 ? h : h + 5, type);
                for (int y = 0; y < whole.GetHeight(); ++y)
                    for (int x = 0; x < whole.GetWidth(); ++x)
                        type == GB_PIXEL_16 ? whole.SetPixel16(x, y, uint16_t(kUntouched))
                                            : whole.SetPixel32(x, y, kUntouched);
                std::unique_ptr<CBitmap> piece;
                if (layout == 2)
                    piece = std::make_unique<CBitmap>(&whole, 3, 2, w, h);
                const int left = layout == 2 ? 3 : 0, top = layout == 2 ? 2 : 0;
                ring.CopyTo(piece ? *piece : whole);
                for (int y = 0; y < whole.GetHeight(); ++y)
                    for (int x = 0; x < whole.GetWidth(); ++x)
                    {
                        const uint32_t got = type == GB_PIXEL_16 ? whole.GetPixel16(x, y) : whole.GetPixel32(x, y);
                        const bool inside = x >= left && y >= top && x < left + w && y < top + h;
                        const uint32_t want =
                            inside ? drawer.Colour(ring.GetDrawnX() + x - left, ring.GetDrawnY() + y - top, type)
                                   : kUntouched;
                        ASSERT_EQ(got, want) << "pixel " << x << ", " << y << " of layout " << layout << " at offset "
                                             << offset.dx << ", " << offset.dy;
                    }
            }
}

// What a scroll redraws in a 640 x 480 view.
TEST(ScrollRingTest, RedrawsOnlyTheUncoveredStrips)
{
    struct SCase
    {
        int dx, dy;
        bool dirty;
        int64_t pixels;
    };
    const SCase cases[] = {
        {0, 0, false, 0},
        {10, 0, false, 10 * 480},
        {-10, -5, false, 10 * 480 + 5 * 630},
        {0, -479, false, 479 * 640},
        {600, 450, false, 640 * 480}, // (600 x 450 x 100) / (640 x 480) = 87
        {640, 0, false, 640 * 480},
        {10, 0, true, 640 * 480},
        {0, 0, true, 640 * 480},
    };
    for (const SCase& c : cases)
    {
        CScrollRing ring(640, 480, GB_PIXEL_32);
        ring.SetMapSize(5000, 5000);
        CPatternDrawer drawer(5000, 5000);
        ring.ScrollTo(1000, 1000, drawer);
        if (c.dirty)
            ring.MarkDirty();
        drawer.drawn = 0;
        ring.ScrollTo(1000 + c.dx, 1000 + c.dy, drawer);
        EXPECT_EQ(drawer.drawn, c.pixels) << c.dx << ", " << c.dy;
        EXPECT_FALSE(ring.IsDirty());
        ExpectShowsOrigin(ring, drawer, GB_PIXEL_32);
    }
}

// A changed rectangle redraws only where the view shows it, and the view then equals a fresh
// drawing of the changed map, wherever the ring's offsets stand.
TEST(ScrollRingTest, RedrawsOnlyTheChangedRectangle)
{
    std::mt19937 random(12);
    const int w = 80, h = 60;
    CScrollRing ring(w, h, GB_PIXEL_32);
    ring.SetMapSize(400, 300);
    CPatternDrawer drawer(400, 300);
    int x = 20, y = -30;
    ring.ScrollTo(x, y, drawer);
    for (int step = 0; step < 200; ++step)
    {
        x = std::clamp(x + int(random() % 31) - 15, -120, 420);
        y = std::clamp(y + int(random() % 31) - 15, -220, 320);
        ring.ScrollTo(x, y, drawer);
        const int cx = x + int(random() % 160) - 80, cy = y + int(random() % 120) - 60;
        const int cw = int(random() % 60), ch = int(random() % 50);
        drawer.Change(cx, cy, cw, ch);
        drawer.drawn = 0;
        ring.RedrawMapRect(cx, cy, cw, ch, drawer);
        const int64_t seenW = std::max(0, std::min(cx + cw, x + w) - std::max(cx, x));
        const int64_t seenH = std::max(0, std::min(cy + ch, y + h) - std::max(cy, y));
        ASSERT_EQ(drawer.drawn, seenW * seenH);
        ExpectShowsOrigin(ring, drawer, GB_PIXEL_32);
        if (HasFailure())
            return;
    }
}
