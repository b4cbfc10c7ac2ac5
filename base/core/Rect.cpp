/*
 * Clips, compares and normalizes rectangles by working on their edges, with right and bottom as
 * the first coordinate outside.
 */
#include "base/core/Rect.h"

namespace Grundbau
{

// Edges are computed in 64 bits so that rectangles near the ends of the range do not overflow.
bool CRect::ClipToChanged(const CRect& other)
{
    bool changed = false;
    // Right and bottom are fixed before left and top move, so clipping 0..9 to a rectangle at 4 of
    // width 10 gives x 4, width 6. Without overlap the size turns negative: width 10 at 0 against
    // x 20 gives -10.
    int64_t right = int64_t(x) + width;
    int64_t bottom = int64_t(y) + height;
    const int64_t otherRight = int64_t(other.x) + other.width;
    const int64_t otherBottom = int64_t(other.y) + other.height;
    int64_t left = x, top = y;
    if (left < other.x)
    {
        left = other.x;
        changed = true;
    }
    if (top < other.y)
    {
        top = other.y;
        changed = true;
    }
    if (right > otherRight)
    {
        right = otherRight;
        changed = true;
    }
    if (bottom > otherBottom)
    {
        bottom = otherBottom;
        changed = true;
    }
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    width = static_cast<int32_t>(right - left);
    height = static_cast<int32_t>(bottom - top);
    return changed;
}

bool CRect::Intersects(const CRect& o) const
{
    // Strict comparisons: rectangles that merely touch, such as width 10 at 0 and one at 10, do
    // not intersect.
    return int64_t(x) < int64_t(o.x) + o.width && int64_t(o.x) < int64_t(x) + width &&
           int64_t(y) < int64_t(o.y) + o.height && int64_t(o.y) < int64_t(y) + height;
}

bool CRect::IsInside(const CRect& o) const
{
    return x >= o.x && y >= o.y && int64_t(x) + width <= int64_t(o.x) + o.width &&
           int64_t(y) + height <= int64_t(o.y) + o.height;
}

void CRect::Normalize()
{
    // A negative width extends to the left of x: x 10, width -4 becomes x 6, width 4.
    if (width < 0)
    {
        x += width;
        width = -width;
    }
    if (height < 0)
    {
        y += height;
        height = -height;
    }
}

} // namespace Grundbau
