// The drawing primitives of a map view that labels, debug texts and the editor's brush and marks
// use: hex rings, node markers, outlined labels and boxed text lines.
#include "base/raster/Font.h"
#include "base/raster/GuiResources.h"
#include "engine/view/MapView.h"

#include <cstdarg>
#include <cstdio>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::CPoint;
using NJ7Logic::CMapPos;

namespace
{
// Size of the format buffers; vsnprintf cuts longer text to 999 characters and the closing null.
constexpr int kFormatBuffer = 1000;
const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);
} // namespace

void CMapView::DrawHexRing(CMapPos node, int radius, const CColor& colour)
{
    DrawHexRingInto(*GetDrawBitmap(), node, radius, colour);
}

void CMapView::DrawHexRingInto(CBitmap& target, CMapPos node, int radius, const CColor& colour) const
{
    // A ring of radius 0 has no sides, so the node itself gets a circle of 5 pixels.
    if (radius <= 0)
    {
        const CPoint p = NodeToScreen(node, false);
        target.DrawCircleRGB(p.x, p.y, 5, colour);
        return;
    }
    // From the corner radius steps up-left, radius steps along each of the six sides.
    CMapPos at = node;
    // The walk below must begin on a corner of the ring: directions 0 to 5 in turn then follow its
    // sides and end where they began. Radius 2 gives 12 lines.
    at.StepTimes(NJ7Logic::MD_UpLeft, radius);
    CPoint from = NodeToScreen(at, false);
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < radius; ++i)
        {
            at.Step(direction);
            const CPoint to = NodeToScreen(at, false);
            target.DrawLineRGB(from.x, from.y, to.x, to.y, colour);
            from = to;
        }
}

void CMapView::DrawNodeMarker(CMapPos node, const CColor& outer, const CColor& inner, int size, bool filled)
{
    DrawNodeMarkerInto(*GetDrawBitmap(), node, outer, inner, size, filled);
}

void CMapView::DrawNodeMarkerInto(CBitmap& target, CMapPos node, const CColor& outer, const CColor& inner, int size,
                                  bool filled) const
{
    const CPoint p = NodeToScreen(node, false);
    if (filled)
    {
        // The larger outer disc goes first; the inner one covers all but a rim one pixel wide.
        target.FillCircleRGB(p.x, p.y, size + 1, outer);
        target.FillCircleRGB(p.x, p.y, size, inner);
        return;
    }
    // Unfilled, the inner colour is a thin circle between two outer ones: size 6 draws outer
    // circles at 5 and 7 and the inner at 6.
    target.DrawCircleRGB(p.x, p.y, size - 1, outer);
    target.DrawCircleRGB(p.x, p.y, size + 1, outer);
    target.DrawCircleRGB(p.x, p.y, size, inner);
}

void CMapView::DrawLabel(CBitmap& target, int x, int y, bool centred, const char* text) const
{
    if (!m_labelFont || !text)
        return;
    if (centred)
        x -= m_labelFont->GetTextWidth(text) / 2;
    // Four black copies, each shifted by one pixel, form the outline. The text itself must come
    // last, or they would cover it.
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, x - 1, y, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, x + 1, y, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, x, y - 1, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, x, y + 1, text);
    Grundbau::DrawText(target, *m_labelFont, x, y, text);
}

void CMapView::PrintLabel(CBitmap& target, int x, int y, bool centred, const char* format, ...) const
{
    // Without a font DrawLabel would draw nothing, so the formatting is spared too.
    if (!m_labelFont)
        return;
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DrawLabel(target, x, y, centred, text);
}

// Draws one boxed line centred on x and moves y down by its height, so that calls sharing the same
// y stack their lines. Without a font or text, y stays as it was.
void CMapView::DrawTextLine(CBitmap& target, int x, int& y, const char* text) const
{
    if (!m_labelFont || !text)
        return;
    const int width = m_labelFont->GetTextWidth(text);
    const int height = m_labelFont->GetCharHeight('X') + 1;
    // Two pixels of margin on each side: text 40 wide at x 100 starts at 80, in a box from 78 that
    // is 44 wide.
    const Grundbau::CRect box(x - width / 2 - 2, y, width + 4, height);
    // The darkening and the frame come before the text, which would otherwise be darkened with the
    // ground.
    target.DarkenRect(box, 127, 127, 127);
    ::DrawGuiWindowFrame(target, box, 2);
    const int left = x - width / 2;
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, left - 1, y, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, left + 1, y, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, left, y - 1, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kBlack, left, y + 1, text);
    Grundbau::DrawTextColored(target, *m_labelFont, kWhite, left, y, text);
    y += height;
}

void CMapView::PrintTextLine(CBitmap& target, int x, int& y, const char* format, ...) const
{
    // Returns with y unchanged, as DrawTextLine does without a font.
    if (!m_labelFont)
        return;
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DrawTextLine(target, x, y, text);
}

} // namespace NJ7Engine
