/*
 * Fills textured triangles into 16-bit or 32-bit bitmaps, one layer at a time or up to three in
 * one walk. While vector spans are allowed, the vertices go straight to the walkers of
 * TriangleWalks.h. Otherwise Setup sorts the vertices and prepares a left and a right edge,
 * FillSpanTable turns them into batches of clipped spans, and FillKind draws each batch before the
 * next overwrites the shared table. DrawLayers chooses between a joint walk and separate draws,
 * and it leaves its last layer's textures and coordinates in the rasteriser.
 */
#include "engine/render/TriangleRasterizer.h"

#include "engine/render/TriangleWalks.h"

namespace NJ7Engine
{

using namespace RasterWalks;

namespace
{
// Shared by all rasterisers: the terrain is drawn on the main thread only.
SRasterSpan g_spanTable[CTriangleRasterizer::kSpanLines];

// One switch for all rasterisers; when off, drawing takes the span table path.
bool g_vectorSpansAllowed = true;
} // namespace

// Component 0 is x; the other six are interpolated alongside it. Going from x = 10 to 20 over 4
// lines gives a step of 2.5 in fixed point. An edge without height gets step 0 instead of a
// division by zero.
void CTriangleRasterizer::SEdge::Start(const SRasterVertex& from, const SRasterVertex& to)
{
    int64_t height = int64_t(to.y) - from.y;
    for (int i = 0; i < 7; ++i)
    {
        value[i] = Component(from, i) * kFixedOne;
        step[i] = height != 0 ? (Component(to, i) - Component(from, i)) * kFixedOne / height : 0;
    }
}

void CTriangleRasterizer::SEdge::Advance(int64_t lines)
{
    for (int i = 0; i < 7; ++i)
        value[i] += step[i] * lines;
}

const SRasterSpan* CTriangleRasterizer::GetSpanTable() const { return g_spanTable; }

bool CTriangleRasterizer::Setup()
{
    // Reset before any early return, so FillSpanTable yields 0 lines after a failed Setup.
    m_lineCount = 0;
    m_nextLine = 0;
    m_restarted = false;
    if (!target || !target->GetPixels())
        return false;
    m_clipX0 = 0;
    m_clipY0 = 0;
    m_clipX1 = target->GetWidth();
    m_clipY1 = target->GetHeight();

    // Sorted by y; on equal y the lower vertex number comes first.
    const SRasterVertex* sorted[3] = {&vertices[0], &vertices[1], &vertices[2]};
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    if (sorted[2]->y < sorted[1]->y)
        std::swap(sorted[1], sorted[2]);
    if (sorted[1]->y < sorted[0]->y)
        std::swap(sorted[0], sorted[1]);
    m_top = sorted[0];
    m_middle = sorted[1];
    m_bottom = sorted[2];

    // Decides whether the long edge from top to bottom is on the left. With a flat top the two
    // upper x values settle it; otherwise the slopes do. Top (10, 0), middle (30, 10) and bottom
    // (10, 20) give slopes 0 and 2, so the long edge is left. In the slope branch both heights are
    // above zero, because the bottom is never higher than the middle.
    if (m_middle->y == m_top->y)
        m_leftEndsAtBottom = m_top->x <= m_middle->x;
    else
    {
        int64_t slopeBottom = (int64_t(m_bottom->x) - m_top->x) * kFixedOne / (int64_t(m_bottom->y) - m_top->y);
        int64_t slopeMiddle = (int64_t(m_middle->x) - m_top->x) * kFixedOne / (int64_t(m_middle->y) - m_top->y);
        m_leftEndsAtBottom = slopeBottom <= slopeMiddle;
    }
    SEdge& toBottom = m_leftEndsAtBottom ? m_left : m_right;
    SEdge& toMiddle = m_leftEndsAtBottom ? m_right : m_left;
    toBottom.Start(*m_top, *m_bottom);
    toMiddle.Start(*m_top, *m_middle);

    // Line numbers count from the triangle's top; only lines inside the clip box are walked, so a
    // triangle reaching far above or below the target never needs more table than one pass holds.
    m_topY = m_top->y;
    // The bottom vertex's own line is not counted: y from 0 to 20 covers rows 0 to 19, so
    // triangles stacked at y = 20 do not both draw that row.
    int64_t lineCount = int64_t(m_bottom->y) - m_top->y;
    int64_t first = 0;
    // With the top at -5, both edges jump 5 lines to row 0. If the middle vertex is also above the
    // target, the short edge overshoots here, and FillSpanTable starts it afresh from the middle.
    if (m_top->y < m_clipY0)
    {
        first = int64_t(m_clipY0) - m_top->y;
        m_left.Advance(first);
        m_right.Advance(first);
    }
    if (m_bottom->y > m_clipY1)
        lineCount = int64_t(m_clipY1) - m_top->y;
    if (lineCount <= first)
        return false;
    // Both now lie within the clip box's rows.
    m_nextLine = first;
    m_lineCount = lineCount;
    return true;
}

void CTriangleRasterizer::l_Span(SRasterSpan& span) const
{
    // Whole pixels from left up to, but not including, right, so neighbours sharing an edge do not
    // overlap.
    int64_t left = m_left.value[0] >> 16, right = m_right.value[0] >> 16;
    int64_t count = right - left;
    int64_t values[7], deltas[7] = {};
    for (int i = 1; i < 7; ++i)
        values[i] = m_left.value[i];
    if (count != 0)
    {
        // Steps are taken over the full width, before clipping, so a clipped span shows the same
        // values at each pixel. Components from m_components on keep step 0.
        for (int i = 1; i < m_components; ++i)
            deltas[i] = Divide(m_right.value[i] - m_left.value[i], count);
        // Example for a target 8 wide: left = -3 and right = 10 give 13 pixels. Skipping 3 leaves
        // 10 from x = 0, with the values moved along by 3 steps, and the right side then takes off
        // 2, leaving 8.
        if (left < m_clipX0)
        {
            int64_t skip = m_clipX0 - left;
            for (int i = 1; i < m_components; ++i)
                values[i] += deltas[i] * skip;
            left = m_clipX0;
            count -= skip;
        }
        if (right > m_clipX1)
            count -= right - m_clipX1;
    }
    // Also catches edges that cross and spans wholly outside the target; an empty span is stored
    // for them.
    if (count < 1)
    {
        span = SRasterSpan{};
        return;
    }
    span.x = int32_t(left);
    span.count = int32_t(count);
    // Writes value and step in turn for six components, starting at u. The fields of SRasterSpan
    // from u on must keep this order.
    int32_t* out = &span.u;
    for (int i = 1; i < 7; ++i)
    {
        out[2 * (i - 1)] = int32_t(values[i]);
        out[2 * (i - 1) + 1] = int32_t(deltas[i]);
    }
}

// Fills at most one table and remembers where it stopped, so repeated calls walk the triangle
// until 0 comes back. m_tableRow is the target row of the first entry.
int CTriangleRasterizer::FillSpanTable()
{
    const int64_t middleLine = m_middle ? int64_t(m_middle->y) - m_topY : 0;
    SEdge& toMiddle = m_leftEndsAtBottom ? m_right : m_left;
    m_tableRow = int(m_topY + m_nextLine);
    int written = 0;
    while (m_nextLine < m_lineCount && written < kSpanLines)
    {
        // The edge that ended at the middle vertex goes on towards the bottom, brought to the
        // first line still to be drawn.
        if (!m_restarted && m_nextLine >= middleLine)
        {
            m_restarted = true;
            if (m_middle->y != m_bottom->y)
            {
                toMiddle.Start(*m_middle, *m_bottom);
                toMiddle.Advance(int64_t(m_nextLine) - middleLine);
            }
        }
        // Every line takes an entry, even an empty one, because an entry's row follows from its
        // index and m_tableRow.
        l_Span(g_spanTable[written++]);
        m_left.Step();
        m_right.Step();
        ++m_nextLine;
    }
    return written;
}

namespace
{
// The channels of the target's depth; 0 bytes for a target the rasteriser does not draw into.
int TargetChannels(const CBitmap* target, SChannels& channels)
{
    const int bytes = target ? target->GetBytesPerPixel() : 0;
    if (bytes == 2 && Grundbau::GB_GetPixelFormat16() && Grundbau::GB_GetPixelFormat16()->IsSet())
    {
        const Grundbau::CPixelFormat16* f = Grundbau::GB_GetPixelFormat16();
        channels = {f->Red(), f->Green(), f->Blue()};
        return 2;
    }
    if (bytes == 4 && Grundbau::GB_GetPixelFormat32() && Grundbau::GB_GetPixelFormat32()->IsSet())
    {
        const Grundbau::CPixelFormat32* f = Grundbau::GB_GetPixelFormat32();
        channels = {f->Red(), f->Green(), f->Blue()};
        return 4;
    }
    return 0;
}

bool Blends(int kind) { return kind == CTriangleRasterizer::RK_Transition || kind == CTriangleRasterizer::RK_Masked; }
} // namespace

void CTriangleRasterizer::l_Draw(TKind kind)
{
    if (!texture || !palette || (Blends(kind) && !alphaTexture))
        return;
    SChannels channels;
    const int bytes = TargetChannels(target, channels);
    if (bytes == 0)
        return;
    const CColor* colours = palette->GetColors();
    if (g_vectorSpansAllowed && target->GetPixels())
    {
        WalkSingle(bytes, kind, vertices, *target, channels, texture, alphaTexture, colours);
        return;
    }
    // The plain and masked kinds use no tint: their spans skip it.
    m_components = (kind == RK_Tinted || kind == RK_Transition) ? 7 : 4;
    const bool set = Setup();
    if (!set)
    {
        // The full count is restored on both ways out, because l_Span reads the member whoever
        // fills the table.
        m_components = 7;
        return;
    }
    for (int lines = FillSpanTable(); lines > 0; lines = FillSpanTable())
    {
        if (bytes == 2)
            FillKind<uint16_t>(kind, *target, g_spanTable, lines, m_tableRow, channels, texture, alphaTexture, colours);
        else
            FillKind<uint32_t>(kind, *target, g_spanTable, lines, m_tableRow, channels, texture, alphaTexture, colours);
    }
    m_components = 7;
}

// Overwrites the rasteriser's own sources and the vertices' u and v; the other vertex values stay
// as the caller set them.
void CTriangleRasterizer::l_UseLayer(const SRasterLayer& layer)
{
    texture = layer.texture;
    alphaTexture = layer.alphaTexture;
    palette = layer.palette;
    for (int slot = 0; slot < 3; ++slot)
    {
        vertices[slot].u = layer.u[slot];
        vertices[slot].v = layer.v[slot];
    }
}

void CTriangleRasterizer::DrawLayers(const SRasterLayer* layers, int count)
{
    SRasterLayer drawn[kMaxLayers];
    SLayerSource sources[kMaxLayers];
    int kept = 0;
    bool tint = false;
    SChannels channels;
    const int bytes = TargetChannels(target, channels);
    for (int l = 0; l < count; ++l)
    {
        const SRasterLayer& layer = layers[l];
        if (!layer.texture || !layer.palette || (Blends(layer.kind) && !layer.alphaTexture))
            continue;
        // More layers than one pass takes, and the plain path, draw them one by one.
        if (count > kMaxLayers || !g_vectorSpansAllowed || bytes == 0 || !target->GetPixels())
        {
            l_UseLayer(layer);
            l_Draw(TKind(layer.kind));
            continue;
        }
        drawn[kept] = layer;
        sources[kept] = {layer.kind, layer.texture, layer.alphaTexture, layer.palette->GetColors()};
        tint = tint || layer.kind == RK_Tinted || layer.kind == RK_Transition;
        ++kept;
    }
    if (kept == 0)
        return;
    // Leaves the last layer set, as drawing one by one would. With a single layer it is also what
    // l_Draw needs.
    l_UseLayer(drawn[kept - 1]);
    if (kept == 1)
    {
        l_Draw(TKind(drawn[0].kind));
        return;
    }
    // Tint is walked for all layers as soon as one needs it. The last branch takes every count
    // above two as three, so raising kMaxLayers requires further branches.
    if (kept == 2)
        tint ? WalkLayersOf<2, true>(bytes, vertices, drawn, sources, *target, channels)
             : WalkLayersOf<2, false>(bytes, vertices, drawn, sources, *target, channels);
    else
        tint ? WalkLayersOf<3, true>(bytes, vertices, drawn, sources, *target, channels)
             : WalkLayersOf<3, false>(bytes, vertices, drawn, sources, *target, channels);
}

void CTriangleRasterizer::DrawTriangle() { l_Draw(RK_Plain); }
void CTriangleRasterizer::DrawTintedTriangle() { l_Draw(RK_Tinted); }
void CTriangleRasterizer::DrawTransitionTriangle() { l_Draw(RK_Transition); }
void CTriangleRasterizer::DrawMaskedTriangle() { l_Draw(RK_Masked); }

void CTriangleRasterizer::AllowVectorSpans(bool allowed) { g_vectorSpansAllowed = allowed; }

} // namespace NJ7Engine
