// Landscape objects drawn from the demo data: the frame list a value chooses, progress frames,
// light and silhouettes, walls joined to their neighbours, and the object passes of a view.
#include "ObjectScene.h"

#include "engine/render/EngineRenderSources.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/render/ObjectPasses.h"

#include <gtest/gtest.h>

#include <random>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::GB_PIXEL_32;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

class LandscapeDrawingTest : public ObjectScene
{
protected:
    static const SGfxLandscape& Record(const char* name)
    {
        return *CLandscapeGraphics::GetInstance()->GetLandscape(Landscape(name));
    }
    static bool SameAs(const CBitmap& a, const CBitmap& b)
    {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.GetPixel32(x, y) != b.GetPixel32(x, y))
                    return false;
        return true;
    }
    static int CountDifferent(const CBitmap& a, uint32_t background)
    {
        int n = 0;
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                n += a.GetPixel32(x, y) != background;
        return n;
    }
};

constexpr uint32_t kBackground = 0x708060;

// A growing oak by its value 0 to 10, a pile of wood by amount, and the same oak unlit (black
// silhouette), dimmed and brightened.
TEST_F(LandscapeDrawingTest, FrameListByValue)
{
    CBitmap picture(400, 130, GB_PIXEL_32);
    picture.Fill32(kBackground);
    for (int value = 0; value <= 10; ++value)
        EXPECT_EQ(DrawLandscapeObject(Record("oak"), unsigned(value), picture, 18 + 34 * value, 62, 0, 256, -1, false),
                  1);
    for (int amount = 1; amount <= 8; ++amount)
        DrawLandscapeObject(Record("pile of wood"), unsigned(amount), picture, 18 + 30 * amount, 122, 0, 256, -1,
                            false);
    const int brightness[3] = {0, 128, 400};
    for (int k = 0; k < 3; ++k)
        DrawLandscapeObject(Record("pine"), 10, picture, 290 + 36 * k, 122, 0, brightness[k], -1, false);
    ExpectGolden(picture, "landscape_values.bmp");
}

// A value below the lowest frame list draws nothing and says so; a record without frame lists
// answers 0.
TEST_F(LandscapeDrawingTest, ValueBelowTheLowestListDrawsNothing)
{
    CBitmap picture(60, 60, GB_PIXEL_32);
    picture.Fill32(kBackground);
    const SGfxLandscape& pile = Record("pile of wood"); // lists from 1
    EXPECT_EQ(DrawLandscapeObject(pile, 0, picture, 30, 50, 0, 256, -1, false), -1);
    EXPECT_EQ(CountDifferent(picture, kBackground), 0);
    SGfxLandscape empty;
    EXPECT_EQ(DrawLandscapeObject(empty, 5, picture, 30, 50, 0, 256, -1, false), 0);
    // An index outside the table, and a frame list whose bob the library lacks.
    EXPECT_EQ(DrawLandscapeByIndex(-1, 1, picture, 30, 50, 0, 256, -1, false), 0);
    EXPECT_EQ(DrawLandscapeByIndex(1 << 20, 1, picture, 30, 50, 0, 256, -1, false), 0);
    SGfxLandscape missing;
    missing.bobLibrary = pile.bobLibrary;
    missing.palette = pile.palette;
    missing.frameLists.push_back({0, {100000}});
    DrawLandscapeObject(missing, 0, picture, 30, 50, 0, 256, -1, false);
    EXPECT_EQ(CountDifferent(picture, kBackground), 0);
    // A palette index beyond the table draws nothing lit, but a silhouette still.
    SGfxLandscape noPalette;
    noPalette.bobLibrary = pile.bobLibrary;
    noPalette.palette = 9999;
    noPalette.frameLists = pile.frameLists;
    DrawLandscapeObject(noPalette, 1, picture, 30, 50, 0, 256, -1, false);
    EXPECT_EQ(CountDifferent(picture, kBackground), 0);
    DrawLandscapeObject(noPalette, 1, picture, 30, 50, 0, 0, -1, false);
    EXPECT_GT(CountDifferent(picture, kBackground), 0);
}

// A progress landscape shows the frame of its phase as a percentage; a looping one advances with
// the tick.
TEST_F(LandscapeDrawingTest, ProgressAndLoopFrames)
{
    SGfxLandscape record;
    record.progressFrames = true;
    record.frameLists.push_back({0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}});
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 100, true), 9);
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 5, true), 0);
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 99, true), 9);
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 10, true), 1);
    record.progressFrames = false;
    record.loopAnimation = true;
    NJ7Logic::g_GameState.identity.clock.tick = 3;
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 4, true), 7);
    NJ7Logic::g_GameState.identity.clock.tick = 0;
    // A frame list without frames is never a divisor.
    record.frameLists[0].frames.clear();
    EXPECT_EQ(ChooseLandscapeBob(record, 0, 4, true), -1);
}

TEST_F(LandscapeDrawingTest, LightFollowsTheShadingFactor)
{
    EXPECT_EQ(LandscapeLight(2, 128), 129);
    EXPECT_EQ(LandscapeLight(256, 77), 256);
    EXPECT_EQ(LandscapeLight(512, 256), 512);
}

TEST_F(LandscapeDrawingTest, PulseAndMarkerColours)
{
    EXPECT_EQ(PulseValueAt(0), 128);
    EXPECT_EQ(PulseValueAt(511), 383);
    EXPECT_EQ(PulseValueAt(512), 384);
    EXPECT_EQ(PulseValueAt(1023), 129);
    EXPECT_EQ(GetMarkerColor(1, 0), Grundbau::CColor(255, 255, 255));
    EXPECT_EQ(GetMarkerColor(2, 0), Grundbau::CColor(170, 170, 170));
    EXPECT_EQ(GetMarkerColor(7, 0), Grundbau::CColor(255, 0, 255));
}

// A view over trees, stones, flowers, a field, piles and a wall line whose nodes are joined by
// their connecting pieces, with a gate in it: drawn twice at the same tick, the same pixels.
TEST_F(LandscapeDrawingTest, ObjectsOfAView)
{
    MakeMap(24, 20);
    auto place = [](int x, int y, const char* name, int valency)
    {
        const int gfx = Landscape(name);
        const SGfxLandscape* record = CLandscapeGraphics::GetInstance()->GetLandscape(gfx);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(CLogicMap::PlaceLandscape(CMapPos(x, y), record->logicType, valency, gfx, true, -1))
            << name << " at " << x << ", " << y;
    };
    NJ7Logic::CMapChangeBatch::Begin();
    for (int k = 0; k < 6; ++k)
        place(8 + 3 * k, 8, k % 2 ? "pine" : "oak", 4 + k);
    place(9, 12, "boulder", 1);
    place(12, 12, "flowers", 1);
    place(15, 12, "pile of wood", 8);
    place(18, 12, "pile of stone", 3);
    place(21, 12, "sown field", 1);
    for (int x = 8; x <= 22; ++x)
        place(x, 18, x == 15 ? "gate_01" : "wall_01", 50);
    place(14, 22, "campfire", 1);
    NJ7Logic::CMapChangeBatch::End();

    CBitmap first(400, 300, GB_PIXEL_32), second(400, 300, GB_PIXEL_32);
    auto view = MakeView(first);
    view->SetScrollPosition(180, 70);
    view->DrawFrame();
    ExpectGolden(first, "landscape_view.bmp");
    auto again = MakeView(second);
    again->SetScrollPosition(180, 70);
    again->DrawFrame();
    EXPECT_TRUE(SameAs(first, second));
    view->DrawFrame();
    EXPECT_TRUE(SameAs(first, second));
}

// Background objects placed and removed at random nodes: after each change the kept buffer,
// redrawn only around the changed nodes, shows what a fresh view shows. The tallest object of
// the background layer here is a full-grown oak.
TEST_F(LandscapeDrawingTest, ChangedRectanglesCoverTheTallestSprite)
{
    MakeMap(30, 24);
    const int oak = Landscape("oak"), field = Landscape("sown field");
    // Oaks drawn in the background pass for this test.
    SGfxLandscape& tree = const_cast<SGfxLandscape&>(Record("oak"));
    tree.isStatic = true;
    tree.mainLayer = false;
    const SObjectReach reach = MeasureBackgroundReach(CLandscapeGraphics::GetInstance());
    EXPECT_GE(reach.up, 40);
    auto run = [&](bool withReach)
    {
        CBitmap kept(320, 240, GB_PIXEL_32), fresh(320, 240, GB_PIXEL_32);
        auto view = MakeView(kept);
        view->SetScrollPosition(300, 200);
        view->DrawFrame();
        std::mt19937 random(77);
        int differing = 0;
        for (int step = 0; step < 40; ++step)
        {
            const CMapPos node(16 + int(random() % 14), 16 + int(random() % 22));
            NJ7Logic::CMapChangeBatch::Begin();
            if (CLogicMap::GetNode(node).kind == NJ7Logic::NK_Landscape)
                CLogicMap::RemoveLandscape(node);
            else
            {
                const bool isOak = random() % 3 != 0;
                const SGfxLandscape* record = CLandscapeGraphics::GetInstance()->GetLandscape(isOak ? oak : field);
                CLogicMap::PlaceLandscape(node, record->logicType, isOak ? 10 : 1, isOak ? oak : field, true, -1);
            }
            // The reach the change is marked with (the sources measure theirs when first used).
            SetObjectReach(withReach ? reach : SObjectReach{});
            NJ7Logic::CMapChangeBatch::End();
            view->DrawFrame();
            auto other = MakeView(fresh);
            other->SetScrollPosition(300, 200);
            other->DrawFrame();
            differing += !SameAs(kept, fresh);
        }
        return differing;
    };
    EXPECT_EQ(run(true), 0);
    tree.isStatic = false;
    tree.mainLayer = true;
    SetObjectReach({});
}

} // namespace ObjectTest
