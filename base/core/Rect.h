// Rectangles and points of signed 32-bit coordinates. A rectangle covers x .. x + width - 1 and
// y .. y + height - 1.
#pragma once

#include <cstdint>

namespace Grundbau
{

// Holds a position and a size as plain public values that may be changed freely; nothing forces
// the size to be positive, so code that may produce a negative one calls Normalize when it needs
// the usual form. Sums of position and size are widened to 64 bits in the tests, while Offset adds
// in 32 bits and relies on the caller to stay in range.
class CRect
{
public:
    int32_t x = 0, y = 0, width = 0, height = 0;

    CRect() = default;
    CRect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}

    void Set(int32_t x_, int32_t y_, int32_t w, int32_t h)
    {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    CRect& Copy(const CRect& other)
    {
        *this = other;
        return *this;
    }
    void Clear() { x = y = width = height = 0; }
    static bool Equals(const CRect& a, const CRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    bool operator==(const CRect& other) const { return Equals(*this, other); }
    void Offset(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
    }
    void ClipTo(const CRect& other) { ClipToChanged(other); }
    bool ClipToChanged(const CRect& other);
    bool Intersects(const CRect& other) const;
    bool IsInside(const CRect& other) const;
    // Clears the two low bits, which rounds down: 7 becomes 4 and 3 becomes 0. The position stays.
    void AlignSizeTo4()
    {
        width &= ~3;
        height &= ~3;
    }
    void Normalize();
};

class CPoint
{
public:
    int32_t x = 0, y = 0;

    CPoint() = default;
    CPoint(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    CPoint& Copy(const CPoint& other)
    {
        *this = other;
        return *this;
    }
    bool IsInside(const CRect& r) const
    {
        // The last column inside is r.x + r.width - 1, so a rectangle of width or height 0
        // contains no point.
        return x >= r.x && int64_t(x) <= int64_t(r.x) + r.width - 1 && y >= r.y &&
               int64_t(y) <= int64_t(r.y) + r.height - 1;
    }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
};

} // namespace Grundbau
