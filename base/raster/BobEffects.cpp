// Effect prints: shadows, outlines, silhouettes, brightness, colour overlays, the displacement
// and the time masks of building and demolition pictures.
#include "base/core/Error.h"
#include "base/raster/BobFrame.h"

namespace Grundbau
{

namespace
{
// Changes or paints target pixels in the shape of a bob. The methods resolve the bob with
// GB_PlaceBob and then walk it in one of three ways: by spans when a target row is changed in
// place, by runs when the strokes may reach beyond the shape, and by pixels when the data bytes
// decide the result. What a data byte means depends on the method: a palette index, a number of
// rows to look down, or a time. The time mask prints that lower a bob first ask CountTimeMaskRows
// how far.
constexpr unsigned kType1 = 1u << GB_BOB_8BIT;
// Bobs of this type are walked with 0 data bytes per pixel: they give a shape, and the new pixel
// is computed from the target's old one.
constexpr unsigned kType2 = 1u << GB_BOB_SHADOW;
constexpr unsigned kType4 = 1u << GB_BOB_SECOND;

inline uint32_t Shadow32(uint32_t p)
{
    // Each channel drops to two thirds, then blue gains a sixteenth of the darkened red plus blue.
    // White gives 170, 170 and 170 + (340 >> 4) = 191, the largest blue possible, so nothing
    // carries into green. The top byte becomes 0.
    uint32_t r = ((p >> 16) & 255) * 2 / 3, g = ((p >> 8) & 255) * 2 / 3, b = (p & 255) * 2 / 3;
    return r << 16 | g << 8 | (b + ((r + b) >> 4));
}

// Shadow32 over a span, four pixels at a time where the processor has SSE2: the same rule lane by
// lane, with 2c / 3 taken as the high half of 2c x 43691 halved, which equals it for every c up
// to 255 (the tests check all of them).
void Shadow32Span(uint32_t* d, int count)
{
    // The counter is shared by both loops: the SSE2 loop leaves at most three pixels for the
    // scalar loop below, which does the whole span where SSE2 is absent.
    int i = 0;
#if defined(__SSE2__)
    // For c = 255 the product 510 x 43691 has the high half 340, and half of that is 170, the same
    // as 510 / 3.
    const __m128i zero = _mm_setzero_si128(), third = _mm_set1_epi16(-21845); // 43691 as 16 bits
    // _mm_set_epi16 takes the highest lane first, so the -1 entries here select lanes 0 and 4, the
    // blue of the two pixels; the zeros in the next mask fall on their top bytes.
    const __m128i blueLanes = _mm_set_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    auto half = [&](__m128i c)
    {
        // Blue, green, red and the top byte of two pixels, each channel c becoming 2c / 3.
        const __m128i t = _mm_srli_epi16(_mm_mulhi_epu16(_mm_slli_epi16(c, 1), third), 1);
        // Blue gains (red + blue) >> 4: red moved down onto blue's lane of its pixel.
        const __m128i gain = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi64(t, 32)), 4);
        // The gain has to be masked to blue because the other lanes hold sums of their own. The
        // outer mask clears the top byte, as Shadow32 does; without it the two paths would write
        // different pixels.
        return _mm_and_si128(_mm_add_epi16(t, _mm_and_si128(gain, blueLanes)), colourLanes);
    };
    // The bound keeps a load of four pixels within the span, and the unaligned load and store are
    // needed because a span may begin at any column.
    for (; i + 4 <= count; i += 4)
    {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // The low half holds the first two pixels and the high half the last two, so packing them
        // in this order restores the row. Lane values stay at or below 191, so the saturation of
        // the pack never takes effect.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         _mm_packus_epi16(half(_mm_unpacklo_epi8(p, zero)), half(_mm_unpackhi_epi8(p, zero))));
    }
#endif
    for (; i < count; ++i)
        d[i] = Shadow32(d[i]);
}

const CPixelFormat16* SetFormat16()
{
    const CPixelFormat16* f = GB_GetPixelFormat16();
    return f && f->IsSet() ? f : nullptr;
}

// A horizontal stroke in a pixel of the target's type, clipped by the bitmap.
void Stroke(CBitmap& target, int64_t x, int row, int64_t length, uint32_t pixel)
{
    // Rejects strokes that lie wholly left or right of the target, and empty ones, so a zero or
    // negative width from the caller draws nothing. Positions are 64-bit so that adding a wide
    // margin cannot overflow.
    if (length <= 0 || x + length <= 0 || x >= target.GetWidth())
        return;
    // After this the values lie between 0 and the target's width, so the casts to int lose
    // nothing. A stroke at x = -3 of length 5 becomes columns 0 and 1.
    const int64_t begin = std::max<int64_t>(x, 0), end = std::min<int64_t>(x + length, target.GetWidth());
    CRect r(int(begin), row, int(end - begin), 1);
    // The pixel must have been made for this very target, as with its ColorToPixel: it is passed
    // on unconverted, as an index, a 16-bit or a 32-bit value.
    switch (target.GetType())
    {
    case GB_PIXEL_8:
        target.FillRect(r, int(pixel));
        break;
    case GB_PIXEL_16:
        target.FillRect16(r, uint16_t(pixel));
        break;
    default:
        target.FillRect32(r, pixel);
        break;
    }
}

template <class F>
void WithBpp(int type, F f)
{
    // Turns the bob's run-time type into a compile-time byte count: f receives an object whose
    // type carries the number, and reads it with decltype. Any type but GB_BOB_SECOND counts as
    // one byte per pixel, so callers must keep shadow bobs out with the types mask.
    if (type == GB_BOB_SECOND)
        f(std::integral_constant<int, 2>());
    else
        f(std::integral_constant<int, 1>());
}
} // namespace

void CBobManager::PrintBob_Shadow(int number, CBitmap& target, int x, int y) const
{
    if (target.GetType() == GB_PIXEL_8)
    {
        GB_Warning("Grundbau::CBobManager::PrintBob_Shadow\n\nUnsupported bitmap depth!");
        return;
    }
    if (target.GetType() == GB_PIXEL_16)
        PrintBob_Shadow16(number, target, x, y, 0);
    else
        PrintBob_Shadow32(number, target, x, y);
}

void CBobManager::PrintBob_Shadow16(int number, CBitmap& target, int x, int y, int mode) const
{
    const CPixelFormat16* f = SetFormat16();
    SBobPlacement p;
    // The order matters: the format is used below without another test, and the bob is placed
    // last, after the cheap tests have passed.
    if (target.GetType() != GB_PIXEL_16 || !f || mode < 0 || mode > 3 ||
        !GB_PlaceBob(*this, number, target, x, y, kType2, p))
        return;
    const uint16_t* shadow = f->GetShadowTable();
    const SChannel &r = f->Red(), &g = f->Green(), &b = f->Blue();
    // Being generic, this lambda gives each rule its own copy of the loop, so the mode is chosen
    // once per bob and not once per pixel.
    auto apply = [&](auto rule)
    {
        GB_ForEachBobSpan<0>(*this, p,
                             [&](int row, int column, int count, const uint8_t*)
                             {
                                 uint16_t* d = GB_TargetRow<uint16_t>(target, row, column);
                                 for (int i = 0; i < count; ++i)
                                     d[i] = rule(d[i]);
                             });
    };
    switch (mode)
    {
    case 0:
        apply([&](uint16_t v) { return shadow[v]; });
        break;
    case 1:
        apply(
            [&](uint16_t v)
            {
                // Grey from the sum of the channels, with a base of 60: channels of 10, 10 and 10
                // give 4 x 30 + 60 = 180, and black gives 60. Bright pixels pass 255 and are
                // limited.
                int grey = std::min<int>(255, int(4 * (r.Top5(v) + g.Top5(v) + b.Top5(v)) + 60));
                return f->MakePixel(grey, grey, grey);
            });
        break;
    case 2:
        // Lightens without a limit being needed: a five-bit channel of 0 becomes 128 and one of 31
        // becomes 252.
        apply([&](uint16_t v)
              { return f->MakePixel(int(4 * r.Top5(v) + 128), int(4 * g.Top5(v) + 128), int(4 * b.Top5(v) + 128)); });
        break;
    default:
        apply(
            [&](uint16_t v)
            {
                auto up = [](uint32_t t)
                {
                    uint32_t c = 8 * t;
                    // Scales by one and a half. The switch to 255 comes at 176 because 176 x 3 / 2
                    // = 264 would already be too large; the step below, 168, gives 252.
                    return int(c < 176 ? c * 3 / 2 : 255);
                };
                return f->MakePixel(up(r.Top5(v)), up(g.Top5(v)), up(b.Top5(v)));
            });
        break;
    }
}

void CBobManager::PrintBob_Shadow32(int number, CBitmap& target, int x, int y) const
{
    SBobPlacement p;
    if (target.GetType() != GB_PIXEL_32 || !GB_PlaceBob(*this, number, target, x, y, kType2, p))
        return;
    // The pixels are darkened in place, so shadows add up where they overlap: a red of 255 becomes
    // 170 after one print and 113 after a second.
    GB_ForEachBobSpan<0>(*this, p,
                         [&](int row, int column, int count, const uint8_t*)
                         { Shadow32Span(GB_TargetRow<uint32_t>(target, row, column), count); });
}

void CBobManager::PrintBob_Outline(int number, CBitmap& target, int x, int y, const CColor& colour, int width) const
{
    SBobPlacement p;
    // Index bobs and two-byte bobs are both accepted, since just the shape counts here and the
    // data bytes are ignored.
    if (!GB_PlaceBob(*this, number, target, x, y, kType1 | kType4, p))
        return;
    const uint32_t pixel = target.ColorToPixel(colour);
    // Runs that follow each other without a skip form one group; each group gets a stroke on
    // either side.
    bool open = false;
    // The group's outer columns, 64-bit and not cut to the target here; Stroke does the clipping.
    int64_t first = 0, last = 0;
    WithBpp(p.entry.type,
            [&](auto bpp)
            {
                GB_ForEachBobRun<decltype(bpp)::value>(
                    *this, p,
                    [&](int, int64_t column, int count, const uint8_t*)
                    {
                        // The first column is taken when a group opens, while the last one moves
                        // on with each further run. Runs at 10 to 14 and 15 to 19 without a skip
                        // give 10 and 19, and a width of 2 then draws columns 8 to 9 and 20 to 21.
                        if (!open)
                            first = column;
                        open = true;
                        last = column + count - 1;
                    },
                    [&](int row)
                    {
                        // The end of a group can be reported with no run before it; without this
                        // test the strokes of the previous group would be repeated on the wrong
                        // row.
                        if (!open)
                            return;
                        open = false;
                        // Both strokes stay on the group's own row, so the outline grows sideways
                        // and adds no line above or below the shape.
                        Stroke(target, first - width, row, width, pixel);
                        Stroke(target, last + 1, row, width, pixel);
                    });
            });
}

void CBobManager::PrintBob_Silhouette(int number, CBitmap& target, int x, int y, const CColor& colour, int margin) const
{
    SBobPlacement p;
    if (!GB_PlaceBob(*this, number, target, x, y, kType1 | kType4, p))
        return;
    const uint32_t pixel = target.ColorToPixel(colour);
    WithBpp(p.entry.type,
            [&](auto bpp)
            {
                // Each run is filled on its own, widened by the margin on both sides: column 10,
                // count 5 and margin 2 fill columns 8 to 16. Widened runs may overlap, which does
                // no harm as they paint the same solid colour. A negative margin narrows the run
                // until Stroke finds nothing to draw.
                GB_ForEachBobRun<decltype(bpp)::value>(
                    *this, p,
                    [&](int row, int64_t column, int count, const uint8_t*)
                    { Stroke(target, column - margin, row, int64_t(count) + 2 * int64_t(margin), pixel); },
                    [](int) {});
            });
}

// Of the two brightness rules (the plain path ignores the brightness; the packed path scales
// clipped and unclipped bobs by slightly different rules), every machine scales every bob by
// min(255, (channel x c) >> 7), the rule that keeps a bob's pixels independent of its clipping.
void CBobManager::PrintBob_Brightness(int number, CBitmap& target, int x, int y, CPalette* palette,
                                      int brightness) const
{
    if (!palette || (target.GetType() != GB_PIXEL_16 && target.GetType() != GB_PIXEL_32))
        return;
    const CPixelFormat16* f16 = SetFormat16();
    const CPixelFormat32* f32 = GB_GetPixelFormat32();
    // Just the format of the target's own depth has to be set; the other may be missing, as it is
    // not used.
    if (target.GetType() == GB_PIXEL_16 ? !f16 : !(f32 && f32->IsSet()))
        return;
    // 64 bits, because a channel of 255 times a large brightness would overflow an int.
    const int64_t c = std::max(brightness, 0);
    uint32_t table[256];
    // The scaling is done on the palette's colours, before they are packed into pixels, and once
    // per index, so drawing is a plain lookup. A channel of 200 stays 200 at brightness 128,
    // becomes 100 at 64 and is limited to 255 at 192, where the product gives 300.
    for (int i = 0; i < 256; ++i)
    {
        const CColor& k = (*palette)[i];
        auto scale = [c](int v) { return int(std::min<int64_t>(255, (v * c) >> 7)); };
        table[i] = target.GetType() == GB_PIXEL_16 ? f16->MakePixel(scale(k.red), scale(k.green), scale(k.blue))
                                                   : f32->MakePixel(scale(k.red), scale(k.green), scale(k.blue));
    }
    SBobPlacement p;
    if (!GB_PlaceBob(*this, number, target, x, y, kType1, p))
        return;
    GB_CoverBob<1>(
        *this, p, target, [&](uint16_t& d, const uint8_t* s) { d = uint16_t(table[*s]); },
        [&](uint32_t& d, const uint8_t* s) { d = table[*s]; });
}

namespace
{
void Overlay(const CBobManager& library, const SBobPlacement& p, CBitmap& target, const CColor& colour, int opacity,
             int low, int high)
{
    const uint32_t d = uint32_t(std::clamp(opacity, 0, 256));
    // A negative low switches the range test off. Otherwise both ends belong to the range, and a
    // low above high matches nothing.
    auto inRange = [&](const uint8_t* s) { return low < 0 || (*s >= low && *s <= high); };
    auto run = [&](auto bpp)
    {
        constexpr int BPP = decltype(bpp)::value;
        if (target.GetType() == GB_PIXEL_16)
        {
            const CPixelFormat16* f = SetFormat16();
            if (!f)
                return;
            SBlend16 blend(*f);
            const uint16_t k = f->ColorToPixel(colour);
            GB_CoverBob<BPP>(
                library, p, target,
                [&](uint16_t& v, const uint8_t* s)
                {
                    if (inRange(s))
                        v = blend(k, v, d);
                },
                [](uint32_t&, const uint8_t*) {});
        }
        else
        {
            const CPixelFormat32* f = GB_GetPixelFormat32();
            const uint32_t k = f ? f->ColorToPixel(colour) : 0;
            GB_CoverBob<BPP>(
                library, p, target, [](uint16_t&, const uint8_t*) {},
                [&](uint32_t& v, const uint8_t* s)
                {
                    if (inRange(s))
                        v = GB_Blend32(k, v, d);
                });
        }
    };
    // The lambda is generic so that the same code is built for one and for two data bytes per
    // pixel; in both cases the range test looks at the first byte.
    WithBpp(p.entry.type, run);
}
} // namespace

void CBobManager::PrintBob_ColorOverlay(int number, CBitmap& target, int x, int y, const CColor& colour,
                                        int opacity) const
{
    SBobPlacement p;
    // The -1 asks Overlay for the whole bob, without a range test.
    if (GB_PlaceBob(*this, number, target, x, y, kType1 | kType4, p))
        Overlay(*this, p, target, colour, opacity, -1, -1);
}

void CBobManager::PrintBob_ColorOverlayRange(int number, CBitmap& target, int x, int y, const CColor& colour,
                                             int opacity, int low, int high) const
{
    SBobPlacement p;
    // Raising a negative low to 0 keeps it from being read as the sign for no range: -5 to 20 must
    // mean 0 to 20, not the whole bob.
    if (GB_PlaceBob(*this, number, target, x, y, kType1, p))
        Overlay(*this, p, target, colour, opacity, std::max(low, 0), high);
}

void CBobManager::PrintBob_Displace(int number, CBitmap& target, int x, int y) const
{
    SBobPlacement p;
    if ((target.GetType() != GB_PIXEL_16 && target.GetType() != GB_PIXEL_32) ||
        !GB_PlaceBob(*this, number, target, x, y, kType1, p))
        return;
    const int height = target.GetHeight();
    // The argument's value is never used; its type selects the pixel type T.
    auto run = [&](auto zero)
    {
        using T = decltype(zero);
        GB_ForEachBobSpan<1>(*this, p,
                             [&](int row, int column, int count, const uint8_t* data)
                             {
                                 T* d = GB_TargetRow<T>(target, row, column);
                                 for (int i = 0; i < count; ++i)
                                     if (row + int(data[i]) < height)
                                         d[i] = d[int64_t(data[i]) * target.GetPitch() + i];
                             });
    };
    if (target.GetType() == GB_PIXEL_16)
        run(uint16_t(0));
    else
        run(uint32_t(0));
}

namespace
{
// Draws the palette pixel of every pixel of a type-4 bob whose time passes the test, the bob
// lowered by `lower` rows.
template <class Test>
void TimeMask(const CBobManager& library, int number, CBitmap& target, int x, int y, CPalette* palette, int lower,
              Test test)
{
    if (!palette)
        return;
    const uint16_t* t16 = target.GetType() == GB_PIXEL_16 ? palette->Get16BitTable() : nullptr;
    const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr;
    SBobPlacement p;
    // Two null tables also cover the 8-bit target, which therefore draws nothing.
    if ((!t16 && !t32) || !GB_PlaceBob(library, number, target, x, y, kType4, p, lower))
        return;
    GB_CoverBob<2>(
        library, p, target,
        [&](uint16_t& d, const uint8_t* s)
        {
            // The second byte is the pixel's time, the first its palette index. Pixels that fail
            // the test leave the target as it was.
            if (test(s[1]))
                d = t16[s[0]];
        },
        [&](uint32_t& d, const uint8_t* s)
        {
            if (test(s[1]))
                d = t32[s[0]];
        });
}
} // namespace

void CBobManager::PrintBob_TimeMask(int number, int time, CBitmap& target, int x, int y, CPalette* palette) const
{
    // As time rises, more of the bob appears: a time of 255 draws every pixel of it, a negative
    // one none. The bob stays at its place.
    TimeMask(*this, number, target, x, y, palette, 0, [time](int t) { return t <= time; });
}

void CBobManager::PrintBob_TimeMaskRest(int number, int time, CBitmap& target, int x, int y, CPalette* palette) const
{
    BobEntry e;
    if (!GetBobEntry(number, e))
        return;
    // Draws what PrintBob_TimeMask leaves out for the same time. The bob sinks by the number of
    // bottom rows that have nothing left, so its lowest remaining pixels rest on the original
    // bottom line.
    TimeMask(*this, number, target, x, y, palette, CountTimeMaskRows(time, e), [time](int t) { return time < t; });
}

void CBobManager::PrintBob_TimeMaskRange(int number, int from, int to, CBitmap& target, int x, int y,
                                         CPalette* palette) const
{
    BobEntry e;
    if (from >= to || !GetBobEntry(number, e))
        return;
    // Both ends are excluded: from 10 and to 12 draw time 11 alone. The lowering depends on from
    // and not on to, so the bob sinks exactly as in PrintBob_TimeMaskRest with that time.
    TimeMask(*this, number, target, x, y, palette, CountTimeMaskRows(from, e),
             [from, to](int t) { return from < t && t < to; });
}

int CBobManager::CountTimeMaskRows(int time, const BobEntry& entry) const
{
    // A return of 0 means no lowering. The signs are tested before the casts to unsigned, and the
    // sum is made in 64 bits so that a large firstRow cannot wrap past the row count.
    if (entry.type != GB_BOB_SECOND || entry.height <= 0 || entry.firstRow < 0 ||
        uint64_t(entry.firstRow) + uint64_t(entry.height) > GetRowCount() || !m_rleData)
        return 0;
    const uint32_t rleBytes = m_rleBlock ? uint32_t(m_rleBlock->GetSize()) : 0;
    // Walks from the bottom row upwards and stops at the first pixel whose time is still to come.
    // With a height of 40 and such a pixel in row 33, the result is 40 - 1 - 33 = 6 rows.
    for (int r = entry.height - 1; r >= 0; --r)
    {
        uint32_t row = GetRowEntry(uint32_t(entry.firstRow + r));
        // An empty row has no pixel to wait for, so it counts among the rows that are done.
        if (row == GB_BOB_EMPTY_ROW)
            continue;
        // Checked as it walks: the entry may come from the caller rather than from the table.
        for (uint32_t at = row & GB_BOB_MAX_RLE_OFFSET; at < rleBytes;)
        {
            // A code of 0 ends the row, one from 0x80 up has no data bytes behind it, and one from
            // 1 to 127 announces that many pixels of two bytes each.
            uint8_t code = m_rleData[at++];
            if (code == 0)
                break;
            if (code >= 0x80)
                continue;
            // The bound covers both bytes of a pair before the time is read from the second one.
            for (uint32_t i = 0; i < code && at + 1 < rleBytes; ++i, at += 2)
                if (m_rleData[at + 1] > time)
                    return entry.height - 1 - r;
        }
    }
    // No pixel is later than the given time, so the bob counts as sunk by its full height.
    return entry.height;
}

void CBobManager::PrintBob_1Bit_TimeMask(int number, int time, CBitmap& target, int x, int y) const
{
    if (target.GetType() == GB_PIXEL_8)
    {
        GB_Warning("Grundbau::CBobManager::PrintBob_1Bit_TimeMask\n\nUnsupported bitmap depth!");
        return;
    }
    SBobPlacement p;
    if (!GB_PlaceBob(*this, number, target, x, y, kType1, p))
        return;
    const CPixelFormat16* f = SetFormat16();
    // A 16-bit target cannot go on without a format, because its shadow table is read below. For a
    // 32-bit target the table may stay null, as that path computes the shadow with Shadow32.
    if (target.GetType() == GB_PIXEL_16 && !f)
        return;
    const uint16_t* shadow = f ? f->GetShadowTable() : nullptr;
    GB_CoverBob<1>(
        *this, p, target,
        [&](uint16_t& d, const uint8_t* s)
        {
            // The data byte of this one-byte bob is a time, not an index. The comparison is the
            // one of PrintBob_TimeMask, so a shadow and a picture printed with equal time advance
            // together.
            if (*s <= time)
                d = shadow[d];
        },
        [&](uint32_t& d, const uint8_t* s)
        {
            if (*s <= time)
                d = Shadow32(d);
        });
}

} // namespace Grundbau
