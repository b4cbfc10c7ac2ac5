// People stand on their node (hot spot at the middle of the feet); a head sprite shares the
// body's hot spot and lies where the body's neck ends. Colours by the palette layout's blocks:
// body block 3 is skin, blocks 10 and 11 (a woman's 10 and 12) take the player's colour, head
// block 3 is hair and the accent ramp is the face.
#include "creature_sprites.h"

#include "base/raster/Bitmap.h"
#include "base/raster/BobManager.h"

#include <cmath>
#include <cstdio>
#include <memory>

using namespace Grundbau;

namespace
{

int Cube(int r, int g, int b) { return 16 + 36 * r + 6 * g + b; }
int Grey(int level) { return 1 + (level < 0 ? 0 : level > 14 ? 14 : level); }
int Accent(int level) { return 240 + (level < 0 ? 0 : level > 15 ? 15 : level); }
int Block(int block, int level) { return block * 16 + (level < 0 ? 0 : level > 15 ? 15 : level); }

class CSpriteCanvas
{
public:
    CSpriteCanvas(int w, int h) : m_indices(w, h, GB_PIXEL_8), m_alpha(w, h, GB_PIXEL_8)
    {
        m_indices.Clear(0);
        m_alpha.Clear(0);
    }
    int W() const { return m_indices.GetWidth(); }
    int H() const { return m_indices.GetHeight(); }
    void Dot(int x, int y, int index, int alpha = 255)
    {
        if (x < 0 || y < 0 || x >= W() || y >= H())
            return;
        m_indices.SetPixel(x, y, index);
        m_alpha.SetPixel(x, y, alpha);
    }
    void Rect(int x, int y, int w, int h, int index)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Dot(i, j, index);
    }
    void Disc(double cx, double cy, double rx, double ry, int index, int alpha = 255)
    {
        for (int j = int(cy - ry) - 1; j <= int(cy + ry) + 1; ++j)
            for (int i = int(cx - rx) - 1; i <= int(cx + rx) + 1; ++i)
            {
                const double u = (i - cx) / rx, v = (j - cy) / ry;
                if (rx > 0 && ry > 0 && u * u + v * v <= 1.0)
                    Dot(i, j, index, alpha);
            }
    }
    void Line(double x0, double y0, double x1, double y1, int index, int alpha = 255)
    {
        const int steps = int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int k = 0; k <= steps; ++k)
            Dot(int(std::lround(x0 + (x1 - x0) * k / steps)), int(std::lround(y0 + (y1 - y0) * k / steps)), index,
                alpha);
    }
    const CBitmap& Indices() const { return m_indices; }
    const CBitmap& Alpha() const { return m_alpha; }

private:
    CBitmap m_indices, m_alpha;
};

void AddStanding(CBobEncoder& e, const CSpriteCanvas& c) { e.AddSprite(c.Indices(), c.W() / 2, c.H() - 1, 0); }
void AddAlphaStanding(CBobEncoder& e, const CSpriteCanvas& c)
{
    e.AddAlpha(c.Indices(), c.Alpha(), c.W() / 2, c.H() - 1);
}

constexpr int kPersonW = 14, kPersonH = 26;

// A person's body: legs striding by the frame, trousers, a shirt with sleeves and hands.
void Body(CBobEncoder& e, int frame)
{
    CSpriteCanvas c(kPersonW, kPersonH);
    const int cx = kPersonW / 2;
    const int stride = (frame % 4 == 1) ? 2 : (frame % 4 == 3) ? -2 : 0;
    // Legs and shoes.
    c.Line(cx - 2, 16, cx - 2 - stride, 23, Block(11, 9));
    c.Line(cx - 1, 16, cx - 1 - stride, 23, Block(11, 11));
    c.Line(cx + 1, 16, cx + 1 + stride, 23, Block(11, 9));
    c.Line(cx + 2, 16, cx + 2 + stride, 23, Block(11, 7));
    c.Rect(cx - 3 - stride, 24, 3, 2, Grey(2));
    c.Rect(cx + 1 + stride, 24, 3, 2, Grey(2));
    // Shirt, belt, arms and hands.
    c.Rect(cx - 3, 8, 7, 9, Block(10, 11));
    c.Rect(cx - 3, 8, 2, 9, Block(10, 14));
    c.Rect(cx + 2, 8, 2, 9, Block(10, 7));
    c.Rect(cx - 3, 15, 7, 1, Block(12, 5));
    c.Line(cx - 4, 9, cx - 5 + stride / 2, 15, Block(10, 9));
    c.Line(cx + 4, 9, cx + 5 - stride / 2, 15, Block(10, 8));
    c.Disc(cx - 5 + stride / 2, 16, 1, 1, Block(3, 11));
    c.Disc(cx + 5 - stride / 2, 16, 1, 1, Block(3, 9));
    // Neck.
    c.Rect(cx - 1, 6, 3, 2, Block(3, 10));
    AddStanding(e, c);
}

// A head above the body's neck: face, eyes and hair.
void Head(CBobEncoder& e, int frame)
{
    CSpriteCanvas c(kPersonW, kPersonH);
    const int cx = kPersonW / 2;
    c.Disc(cx, 3.5, 3, 3.2, Accent(11));
    c.Disc(cx + 0.5, 4, 2, 2.2, Accent(13));
    c.Rect(cx - 3, 0, 7, 2, Block(3, 6 + frame % 2));
    c.Dot(cx - 3, 2, Block(3, 6));
    c.Dot(cx + 3, 2, Block(3, 6));
    c.Dot(cx - 1, 4, Grey(1));
    c.Dot(cx + 1, 4, Grey(1));
    c.Dot(cx, 6, Accent(6));
    AddStanding(e, c);
}

// A four-legged animal: brown body with a pale belly, neck and head with ears, a short tail.
void Animal(CBobEncoder& e, int frame)
{
    CSpriteCanvas c(26, 18);
    const int step = frame % 2 ? 2 : 0;
    for (int leg = 0; leg < 4; ++leg)
    {
        const int x = 6 + leg * 4 + (leg < 2 ? 0 : 2);
        const int swing = (leg % 2 ? step : -step) / 2;
        c.Line(x, 11, x + swing, 17, Cube(2, 1, 0));
    }
    c.Disc(12, 9, 8, 4, Cube(3, 2, 1));
    c.Disc(12, 11, 6, 1.5, Cube(4, 4, 3));
    c.Line(19, 7, 21, 3, Cube(3, 2, 1));
    c.Line(20, 7, 22, 3, Cube(3, 2, 1));
    c.Disc(22.5, 3, 2.5, 2, Cube(3, 2, 1));
    c.Dot(25, 3, Grey(1));
    c.Dot(23, 2, Grey(1));
    c.Line(21, 0, 20, 1, Cube(2, 1, 0));
    c.Line(23, 0, 24, 1, Cube(2, 1, 0));
    c.Line(4, 8, 2, 11, Cube(2, 1, 0));
    AddStanding(e, c);
}

// A cart: a wooden box on two spoked wheels with a shaft in front and goods inside.
void Cart(CBobEncoder& e, int frame)
{
    CSpriteCanvas c(34, 22);
    c.Rect(4, 7, 22, 8, Cube(3, 2, 1));
    c.Rect(4, 7, 22, 2, Cube(4, 3, 1));
    for (int x = 8; x < 26; x += 6)
        c.Rect(x, 9, 1, 6, Cube(2, 1, 0));
    c.Disc(10, 5, 4, 2.5, Cube(4, 4, 1));
    c.Disc(18, 5, 4, 2.5, Cube(2, 3, 0));
    c.Line(26, 12, 33, 14, Cube(2, 1, 0));
    for (int wheel : {8, 22})
    {
        c.Disc(wheel, 17, 4, 4, Grey(2));
        c.Disc(wheel, 17, 2.8, 2.8, Cube(3, 2, 1));
        const double a = frame % 2 ? 0.78 : 0.0;
        for (int k = 0; k < 2; ++k)
        {
            const double u = std::cos(a + k * 1.57) * 3, v = std::sin(a + k * 1.57) * 3;
            c.Line(wheel - u, 17 - v, wheel + u, 17 + v, Grey(3));
        }
    }
    AddStanding(e, c);
}

// A ship: a wooden hull on a line of water, a mast and a sail in the accent ramp (the player's
// colour in a ship palette) that fills with the wind by the frame.
void Ship(CBobEncoder& e, int frame)
{
    CSpriteCanvas c(48, 46);
    for (int y = 0; y < 8; ++y) // the hull, narrowing to the keel
        c.Rect(2 + y, 34 + y, 44 - 2 * y, 1, y < 2 ? Cube(4, 3, 1) : Cube(3, 2, 1));
    c.Line(3, 34, 0, 30, Cube(3, 2, 1));
    c.Line(45, 34, 47, 31, Cube(3, 2, 1));
    c.Rect(23, 4, 2, 30, Cube(2, 1, 0));
    const int belly = frame % 2 ? 4 : 2;
    for (int y = 6; y < 30; ++y)
    {
        const int bulge = int(belly * std::sin((y - 6) * 3.14159 / 24));
        c.Rect(10 - bulge, y, 13 + bulge, 1, Accent(8 + (y % 6 < 3 ? 4 : 2)));
    }
    c.Rect(22, 0, 4, 4, Accent(14));
    for (int x = 0; x < 48; x += 2)
        c.Dot(x, 42 + (x / 2 + frame) % 2, Cube(3, 4, 5));
    AddStanding(e, c);
}

// A fish swimming with its tail in the direction of the bob's angle (measured from straight
// down, seen a little from above), the head at the hot spot: a silver body with a dark back, an
// eye and a forked tail.
void Fish(CBobEncoder& e, int bob)
{
    const double a = (17.5 - bob) / 2.86;
    const double tx = std::sin(a), ty = std::cos(a) * 0.7;
    const double nx = -ty, ny = tx; // across the body
    CSpriteCanvas c(29, 29);
    const double cx = 14, cy = 14;
    for (int k = 0; k <= 9; ++k)
    {
        const double half = k <= 3 ? 1.2 + k * 0.5 : 2.7 - (k - 3) * 0.35;
        for (double w = -half; w <= half; w += 0.5)
            c.Dot(int(std::lround(cx + tx * k + nx * w)), int(std::lround(cy + ty * k + ny * w)),
                  w < -half / 3 ? Accent(5) : Accent(14), 255);
    }
    for (double w = -3; w <= 3; w += 0.5) // the forked tail
    {
        const double back = 11 + std::fabs(w) * 0.6;
        c.Line(cx + tx * 9, cy + ty * 9, cx + tx * back + nx * w, cy + ty * back + ny * w, Accent(8), 230);
    }
    c.Dot(int(std::lround(cx + tx * 1.5 + nx * 0.8)), int(std::lround(cy + ty * 1.5 + ny * 0.8)), Grey(1), 255);
    e.AddAlpha(c.Indices(), c.Alpha(), int(cx), int(cy));
}

// A speech bubble with its tail at the bottom and an icon drawn into it.
template <class FIcon>
void Bubble(CBobEncoder& e, FIcon&& icon)
{
    CSpriteCanvas c(16, 16);
    c.Disc(7.5, 6.5, 7, 6, Grey(1), 230);
    c.Disc(7.5, 6.5, 6, 5, Grey(14), 220);
    c.Line(6, 12, 4, 15, Grey(1), 230);
    c.Line(7, 12, 5, 15, Grey(14), 220);
    icon(c);
    AddAlphaStanding(e, c);
}

void Stars(CBobEncoder& e, int stars)
{
    CSpriteCanvas c(4 + 6 * stars, 8);
    for (int k = 0; k < stars; ++k)
    {
        const int cx = 3 + 6 * k;
        c.Line(cx - 2, 3, cx + 2, 3, Cube(5, 5, 0), 240);
        c.Line(cx, 1, cx, 5, Cube(5, 5, 0), 240);
        c.Dot(cx, 3, Cube(5, 4, 0), 255);
        c.Line(cx - 1, 2, cx + 1, 4, Cube(5, 4, 0), 200);
        c.Line(cx + 1, 2, cx - 1, 4, Cube(5, 4, 0), 200);
    }
    AddAlphaStanding(e, c);
}

CBobManager* BuildBubbles()
{
    CBobEncoder e(0);
    Bubble(e, [](CSpriteCanvas& c) { c.Disc(7.5, 7, 2, 2.5, Cube(0, 2, 5)); }); // 0 thirst
    Bubble(e, [](CSpriteCanvas& c) { c.Rect(5, 5, 6, 3, Cube(3, 2, 1)); });     // 1 rest
    Bubble(e, [](CSpriteCanvas& c)
           { c.Rect(4, 6, 2, 2, Grey(2)), c.Rect(7, 6, 2, 2, Grey(2)), c.Rect(10, 6, 2, 2, Grey(2)); });  // 2 waiting
    Bubble(e, [](CSpriteCanvas& c) { c.Disc(7.5, 6.5, 2, 2, Cube(5, 5, 0)); });                           // 3 idea
    Bubble(e, [](CSpriteCanvas& c) { c.Disc(7.5, 7, 3, 3, Cube(5, 0, 0)), c.Dot(8, 3, Cube(0, 3, 0)); }); // 4 hunger
    Bubble(e, [](CSpriteCanvas& c) { c.Rect(7, 3, 2, 5, Cube(5, 0, 0)), c.Rect(7, 9, 2, 2, Cube(5, 0, 0)); }); // 5 need
    for (int stars = 4; stars >= 1; --stars) // 6..9 skill, four stars down to one
        Stars(e, stars);
    { // 10 a mark above the person
        CSpriteCanvas c(6, 14);
        c.Rect(2, 0, 3, 9, Cube(5, 1, 0));
        c.Rect(2, 11, 3, 3, Cube(5, 1, 0));
        AddAlphaStanding(e, c);
    }
    for (int k = 0; k <= 10; ++k) // 11..21 health bars, full down to empty
    {
        CSpriteCanvas c(24, 5);
        c.Rect(0, 0, 24, 5, Grey(1));
        const int fill = (10 - k) * 22 / 10;
        const int colour = k <= 3 ? Cube(0, 5, 0) : k <= 6 ? Cube(5, 5, 0) : Cube(5, 0, 0);
        c.Rect(1, 1, 22, 3, Grey(5));
        c.Rect(1, 1, fill, 3, colour);
        AddAlphaStanding(e, c);
    }
    { // 22 an automatic order: a small circular arrow
        CSpriteCanvas c(10, 10);
        for (int k = 0; k < 20; ++k)
        {
            const double a = k * 0.28;
            c.Dot(int(std::lround(5 + 4 * std::cos(a))), int(std::lround(5 + 4 * std::sin(a))), Cube(0, 4, 5));
        }
        c.Line(9, 5, 7, 3, Cube(0, 4, 5));
        AddAlphaStanding(e, c);
    }
    return e.Finish();
}

bool Save(CBobManager* library, const std::string& path)
{
    std::unique_ptr<CBobManager> owned(library);
    const bool ok = owned && owned->Storable_SaveToFile(path.c_str(), false);
    if (!ok)
        std::fprintf(stderr, "demo generator: cannot write %s\n", path.c_str());
    return ok;
}

template <class FDraw>
CBobManager* Build(int count, FDraw&& draw)
{
    CBobEncoder e(0);
    for (int k = 0; k < count; ++k)
        draw(e, k);
    return e.Finish();
}

} // namespace

bool WriteCreatureSprites(const std::string& folder, const std::string& archived)
{
    bool ok = true;
    // Walk 0-7, work 8-15, idle 16-23: the same figure striding through four poses.
    ok &= Save(Build(24, Body), folder + "\\Hu_Body.bmd");
    ok &= Save(Build(8, Head), folder + "\\HU_HEAD.bmd");
    ok &= Save(Build(2, Animal), folder + "\\An_Body.bmd");
    // Carts 0-1, ships 2-3.
    ok &= Save(Build(4, [](CBobEncoder& e, int k) { k < 2 ? Cart(e, k) : Ship(e, k - 2); }), folder + "\\Ve_Body.bmd");
    ok &= Save(Build(19, Fish), folder + "\\ls_Fishes.bmd");
    ok &= Save(BuildBubbles(), archived + "\\LS_GUI_Bubbles.bmd");
    return ok;
}
