// The sprite blitters: plain, through a colour table, ignoring or using the second byte, with a
// weight, in one colour, and alpha-blended with a brightness factor.
//
// Every machine blends with the same integer rules, so that pictures are equal everywhere: the
// plain per-channel rules below, with 64-bit intermediates where the products can pass 32 bits.
#include "base/raster/BobFrame.h"

namespace Grundbau
{

namespace
{
// Draws bobs from the library onto a bitmap by turning their data bytes into target pixels. A
// print method picks the bob type it accepts and the table or format for the target's depth, and
// returns without drawing when one of them is missing. GB_PlaceBob then resolves number and
// position into a placement, and a small per-pixel function, or a whole-span routine, writes the
// result. PrintBob also serves 8-bit targets; the other methods here leave such a target
// untouched.
constexpr unsigned kType1 = 1u << GB_BOB_8BIT;
constexpr unsigned kType4 = 1u << GB_BOB_SECOND;

// Null stands both for no format and for a format that is not set, so callers need a single test
// before they build an SBlend16 from it or read its masks.
const CPixelFormat16* SetFormat16()
{
    const CPixelFormat16* f = GB_GetPixelFormat16();
    return f && f->IsSet() ? f : nullptr;
}

// Draws on a 16- or 32-bit target: pixel16(dst, data) and pixel32(dst, data) write one pixel from
// its data bytes.
template <int BPP, class P16, class P32>
void DrawDeep(const CBobManager& library, int number, CBitmap& target, int x, int y, unsigned types, P16 pixel16,
              P32 pixel32)
{
    SBobPlacement p;
    if (!GB_PlaceBob(library, number, target, x, y, types, p))
        return;
    // BPP is the number of data bytes per pixel and must agree with the types mask: with 2, the
    // pixel functions may read s[1]. Both functions are required whatever the depth, so callers
    // that handle one depth pass an empty one for the other.
    GB_CoverBob<BPP>(library, p, target, pixel16, pixel32);
}

// The scalar brightness rule on one channel with mask m (the channel's bits in place):
// v = d x (256 - a) + ((s x a) >> 7) x c, limited to m x 256, then (v >> 8) AND m.
inline uint32_t BrightChannel(uint32_t src, uint32_t dst, uint32_t m, uint32_t a, uint32_t c)
{
    // With m = 0xFF, d = 100, s = 200, a = 128 and c = 128: 100 x 128 + 200 x 128 = 38400, and
    // 38400 >> 8 = 150, an even mix. So c = 128 leaves the source as it is, and c = 256 doubles
    // it. The 64 bits are needed because red sits in bits 16 to 23 and c has no upper limit.
    uint64_t v = uint64_t(dst & m) * (256 - a) + ((uint64_t(src & m) * a) >> 7) * c;
    // The limit must come before the shift and the mask. With c = 300 the example above gives
    // 72800, whose shifted value 284 would be masked to 28, a dark pixel; limited to 65280 it
    // becomes 255.
    v = std::min<uint64_t>(v, uint64_t(m) * 256);
    return uint32_t(v >> 8) & m;
}
} // namespace

void CBobManager::PrintBob(int number, CBitmap& target, int x, int y, CPalette* palette) const
{
    if (!palette)
        return;
    // An 8-bit target takes the indices unchanged, one byte for one pixel, so a span is a plain
    // copy. The palette is not consulted, yet a null one has already ended the call.
    if (target.GetType() == GB_PIXEL_8)
    {
        SBobPlacement p;
        if (GB_PlaceBob(*this, number, target, x, y, kType1, p))
            GB_ForEachBobSpan<1>(*this, p,
                                 [&](int row, int column, int count, const uint8_t* data)
                                 { std::memcpy(GB_TargetRow<uint8_t>(target, row, column), data, size_t(count)); });
        return;
    }
    // At most one of the two tables is non-null, the one for the target's depth, so the pixel
    // function of the other depth holds a null table and must not run.
    const uint16_t* t16 = target.GetType() == GB_PIXEL_16 ? palette->Get16BitTable() : nullptr;
    const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr;
    if (!t16 && !t32)
        return;
    DrawDeep<1>(
        *this, number, target, x, y, kType1, [t16](uint16_t& d, const uint8_t* s) { d = t16[*s]; },
        [t32](uint32_t& d, const uint8_t* s) { d = t32[*s]; });
}

void CBobManager::PrintBob_ColorTable(int number, CBitmap& target, int x, int y, CPalette* palette,
                                      const uint8_t* table) const
{
    if (!palette || !table)
        return;
    const uint16_t* t16 = target.GetType() == GB_PIXEL_16 ? palette->Get16BitTable() : nullptr;
    const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr;
    if (!t16 && !t32)
        return;
    // The bob's byte goes through the caller's table first and through the palette second: a byte
    // 5 with table[5] = 9 draws palette entry 9. The table must reach as far as the highest index
    // in the bob, at most 256 entries.
    DrawDeep<1>(
        *this, number, target, x, y, kType1, [=](uint16_t& d, const uint8_t* s) { d = t16[table[*s]]; },
        [=](uint32_t& d, const uint8_t* s) { d = t32[table[*s]]; });
}

void CBobManager::PrintBob_NoAlpha(int number, CBitmap& target, int x, int y, CPalette* palette) const
{
    if (!palette)
        return;
    const uint16_t* t16 = target.GetType() == GB_PIXEL_16 ? palette->Get16BitTable() : nullptr;
    const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr;
    if (!t16 && !t32)
        return;
    // The data advances by two bytes per pixel but just the first is used, so a pixel whose second
    // byte is 0 is still drawn in full.
    DrawDeep<2>(
        *this, number, target, x, y, kType4, [t16](uint16_t& d, const uint8_t* s) { d = t16[*s]; },
        [t32](uint32_t& d, const uint8_t* s) { d = t32[*s]; });
}

void CBobManager::PrintBob_Translucent(int number, CBitmap& target, int weight, int x, int y, CPalette* palette) const
{
    if (!palette)
        return;
    // Clamping before the cast makes a negative weight act as 0; cast first, it would become a
    // huge unsigned number.
    const uint32_t w = uint32_t(std::clamp(weight, 0, 256));
    if (target.GetType() == GB_PIXEL_16)
    {
        const CPixelFormat16* f = SetFormat16();
        const uint16_t* t16 = palette->Get16BitTable();
        if (!f || !t16)
            return;
        SBlend16 blend(*f);
        DrawDeep<1>(
            *this, number, target, x, y, kType1, [&](uint16_t& d, const uint8_t* s) { d = blend(t16[*s], d, w); },
            [](uint32_t&, const uint8_t*) {});
    }
    else if (const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr)
        DrawDeep<1>(
            *this, number, target, x, y, kType1, [](uint16_t&, const uint8_t*) {},
            [&](uint32_t& d, const uint8_t* s) { d = GB_Blend32(t32[*s], d, w); });
}

void CBobManager::PrintBob_Alpha(int number, CBitmap& target, int x, int y, CPalette* palette) const
{
    if (!palette)
        return;
    if (target.GetType() == GB_PIXEL_16)
    {
        const CPixelFormat16* f = SetFormat16();
        const uint16_t* t16 = palette->Get16BitTable();
        if (!f || !t16)
            return;
        SBlend16 blend(*f);
        // The second data byte is the pixel's own blend weight, 0 to 255, where
        // PrintBob_Translucent uses one weight for the whole bob.
        DrawDeep<2>(
            *this, number, target, x, y, kType4, [&](uint16_t& d, const uint8_t* s) { d = blend(t16[s[0]], d, s[1]); },
            [](uint32_t&, const uint8_t*) {});
    }
    else if (const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr)
    {
        // The 32-bit case hands whole spans to GB_BlendSpan32 and therefore goes around DrawDeep,
        // which works pixel by pixel.
        SBobPlacement p;
        if (GB_PlaceBob(*this, number, target, x, y, kType4, p))
            GB_ForEachBobSpan<2>(*this, p,
                                 [&](int row, int column, int count, const uint8_t* data)
                                 { GB_BlendSpan32(GB_TargetRow<uint32_t>(target, row, column), data, count, t32); });
    }
}

void CBobManager::PrintBob_SingleColor(int number, CBitmap& target, int x, int y, const CColor& colour) const
{
    if (target.GetType() == GB_PIXEL_16)
    {
        const CPixelFormat16* f = SetFormat16();
        if (!f)
            return;
        SBlend16 blend(*f);
        // The colour is converted once, ahead of the loop. The bob's byte is no palette index here
        // but the weight with which this colour is blended in, which is why the method needs no
        // palette.
        const uint16_t k = f->ColorToPixel(colour);
        DrawDeep<1>(
            *this, number, target, x, y, kType1, [&](uint16_t& d, const uint8_t* s) { d = blend(k, d, *s); },
            [](uint32_t&, const uint8_t*) {});
    }
    else if (target.GetType() == GB_PIXEL_32)
    {
        // Red goes to bits 16 to 23, green to 8 to 15, blue to 0 to 7: red 255, green 128, blue 0
        // gives 0xFF8000.
        const uint32_t k = uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 | colour.blue;
        DrawDeep<1>(
            *this, number, target, x, y, kType1, [](uint16_t&, const uint8_t*) {},
            [&](uint32_t& d, const uint8_t* s) { d = GB_Blend32(k, d, *s); });
    }
}

// Of the two rules that this blend has (a scalar one that limits the blended sum and a packed
// one that limits the brightened source), every pixel on every machine takes the scalar rule.
void CBobManager::PrintBob_AlphaBrightness(int number, CBitmap& target, int x, int y, CPalette* palette,
                                           int brightness) const
{
    if (!palette)
        return;
    // A negative brightness counts as 0, which makes the source's share black while the target is
    // still dimmed by the alpha. There is no upper limit, as BrightChannel limits the sum.
    const uint32_t c = uint32_t(std::max(brightness, 0));
    if (target.GetType() == GB_PIXEL_16)
    {
        const CPixelFormat16* f = SetFormat16();
        const uint16_t* t16 = palette->Get16BitTable();
        if (!f || !t16)
            return;
        const uint32_t rm = f->Red().mask, gm = f->Green().mask, bm = f->Blue().mask;
        DrawDeep<2>(
            *this, number, target, x, y, kType4,
            [&](uint16_t& d, const uint8_t* s)
            {
                // The channels are blended separately, in place, and or-ed together; this works
                // because their masks do not overlap.
                const uint32_t src = t16[s[0]], a = s[1];
                d = uint16_t(BrightChannel(src, d, rm, a, c) | BrightChannel(src, d, gm, a, c) |
                             BrightChannel(src, d, bm, a, c));
            },
            [](uint32_t&, const uint8_t*) {});
    }
    else if (const uint32_t* t32 = target.GetType() == GB_PIXEL_32 ? palette->Get32BitTable() : nullptr)
        DrawDeep<2>(
            *this, number, target, x, y, kType4, [](uint16_t&, const uint8_t*) {},
            [&](uint32_t& d, const uint8_t* s)
            {
                const uint32_t src = t32[s[0]], a = s[1];
                // The three masks leave out the top byte, so it is 0 in the written pixel whatever
                // the target held there.
                d = BrightChannel(src, d, 0xFF0000, a, c) | BrightChannel(src, d, 0xFF00, a, c) |
                    BrightChannel(src, d, 0xFF, a, c);
            });
}

} // namespace Grundbau
