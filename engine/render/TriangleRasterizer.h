// One terrain triangle at a time into a 16-bit or 32-bit bitmap: an affine mapping of an 8-bit
// indexed texture through its palette with Gouraud shading, optionally tinted per vertex, blended
// through an alpha texture (transitions), or blended without tint (road and house-ground overlays).
//
// All four kinds use the plain integer rule on every machine, so the same triangle gives the same
// pixels everywhere; the coarser packed-arithmetic variant is not built.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"

#include <cstdint>

namespace NJ7Engine
{

struct SRasterVertex
{
    int x = 0, y = 0;                 // pixels in the target
    int u = 0, v = 0;                 // texels
    int shade = 0;                    // 0 to 255, 128 neutral
    int red = 0, green = 0, blue = 0; // tint, 0 to 255, 128 neutral (tinted and transition kinds)
};

// One scan line of a triangle: where it starts, how many pixels, and the interpolated values
// (16.16 fixed point) with their per-pixel steps.
struct SRasterSpan
{
    int32_t x, count;
    int32_t u, du, v, dv, shade, dshade;
    int32_t red, dred, green, dgreen, blue, dblue;
};

// One layer of a layered triangle: a texture mapping of one kind over the triangle's corners.
struct SRasterLayer
{
    int kind = 0; // a CTriangleRasterizer::TKind
    const uint8_t* texture = nullptr;
    const uint8_t* alphaTexture = nullptr;
    const Grundbau::CPalette* palette = nullptr;
    int u[3] = {}, v[3] = {}; // texels at the three vertices
};

class CTriangleRasterizer
{
public:
    enum TKind
    {
        RK_Plain,
        RK_Tinted,
        RK_Transition,
        RK_Masked,
    };
    // Layers a layered triangle composites in one pass; more are drawn one by one.
    static constexpr int kMaxLayers = 3;

    // Lines of the shared span table. A triangle taller than this is filled in several passes.
    static constexpr int kSpanLines = 1400;
    // Texels per texture row; rows and columns wrap at 256.
    static constexpr int kTextureSize = 256;

    CTriangleRasterizer() = default;

    // Whether triangles take the fast path: the edges walked in locals and each span filled as it
    // is made, several pixels at a time where the processor allows. Otherwise the plain path:
    // Setup, FillSpanTable and a pixel loop. The pixels are the same either way; tests compare
    // both paths.
    static void AllowVectorSpans(bool allowed);

    void DrawTriangle();
    void DrawTintedTriangle();
    void DrawTransitionTriangle();
    void DrawMaskedTriangle();
    // The layers over the triangle of the vertices' positions, shades and tints, in order: the
    // pixels of drawing each layer as a triangle of its own (its u and v at the vertices), each
    // pixel written once. A layer without its textures or palette is left out, as its triangle
    // would draw nothing. Sets texture, alphaTexture, palette and the vertices' u and v.
    void DrawLayers(const SRasterLayer* layers, int count);

    // Sorts the vertices, prepares both edges and clips the line range to the target. Returns
    // false when no line of the triangle lies in the target.
    bool Setup();
    // Writes the spans of up to kSpanLines lines, starting at the next line to draw, into the
    // span table and returns how many it wrote (0 once the triangle is done).
    int FillSpanTable();
    const SRasterSpan* GetSpanTable() const;
    // Target row of the first span last written by FillSpanTable.
    int GetTableRow() const { return m_tableRow; }

    Grundbau::CBitmap* target = nullptr;
    const uint8_t* texture = nullptr;      // 256 texels per row
    const uint8_t* alphaTexture = nullptr; // same layout
    SRasterVertex vertices[3];
    const Grundbau::CPalette* palette = nullptr;

private:
    // An edge walked line by line. Values are 16.16 fixed point held in 64 bits, so pixel
    // coordinates beyond 32767 neither overflow nor change a pixel.
    struct SEdge
    {
        int64_t value[7]; // x, u, v, shade, red, green, blue
        int64_t step[7];
        void Start(const SRasterVertex& from, const SRasterVertex& to);
        void Advance(int64_t lines);
        // One line down.
        void Step()
        {
            for (int i = 0; i < 7; ++i)
                value[i] += step[i];
        }
    };

    void l_Draw(TKind kind);
    void l_UseLayer(const SRasterLayer& layer);
    void l_Span(SRasterSpan& span) const;

    const SRasterVertex* m_top = nullptr;
    const SRasterVertex* m_middle = nullptr;
    const SRasterVertex* m_bottom = nullptr;
    bool m_leftEndsAtBottom = false;
    bool m_restarted = false;
    int m_components = 7; // interpolated values a span carries: x, u, v, shade and the tint
    SEdge m_left{}, m_right{};
    int m_topY = 0;
    int64_t m_lineCount = 0;
    int64_t m_nextLine = 0;
    int m_tableRow = 0;
    int m_clipX0 = 0, m_clipX1 = 0, m_clipY0 = 0, m_clipY1 = 0;
};

} // namespace NJ7Engine
