// People, animals, carts and fish as sprites: the frame a creature's state chooses, the walk
// between two nodes, the pulse of the selected, mark outlines, the colour ring of heroes and
// the fish of a swarm, each against a small golden picture.
#include "CreatureScene.h"

#include "base/raster/BobManager.h"
#include "base/raster/Font.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/CreatureDrawing.h"
#include "engine/render/FishDrawing.h"
#include "logic/map/FishSwarmManager.h"
#include "logic/queries/LogicQueries.h"

#include <gtest/gtest.h>

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::CColor;
using Grundbau::CRect;
using NJ7Logic::CMapPos;

namespace CreatureTest
{

namespace
{
constexpr uint32_t kBackground = 0x305030;

void Clear(CBitmap& picture)
{
    picture.FillRectRGB(CRect(0, 0, picture.GetWidth(), picture.GetHeight()), CColor(0x30, 0x50, 0x30));
}
} // namespace

class CreatureDrawingTest : public CreatureScene
{
protected:
    void SetUp() override
    {
        CreatureScene::SetUp();
        MakeCreatureMap(30, 30);
    }
    static int MoveableOfHuman(int human) { return NJ7Logic::FindHuman(human)->moveable; }
    static SHumanDisplayState& HumanRecord(int index) { return *CHumanGfxTable::GetInstance()->GetRecord(index); }
};

// The pulse of a selected creature runs between 64 and 192 within 1024 ms.
TEST_F(CreatureDrawingTest, SelectedBrightnessPulses)
{
    const struct
    {
        uint32_t t;
        int b;
    } cases[] = {{0, 64}, {256, 128}, {511, 191}, {512, 192}, {768, 128}, {1023, 64}, {1024, 64}, {1536, 192}};
    for (const auto& c : cases)
        EXPECT_EQ(SelectedCreatureBrightness(c.t), c.b) << c.t;
}

// A fish whose tail lies straight below its head has bob 18, straight above bob 9; the bobs run
// down the full circle.
TEST_F(CreatureDrawingTest, FishDirections)
{
    EXPECT_EQ(FishDirectionSprite(0, 5), 18);
    EXPECT_EQ(FishDirectionSprite(0, -5), 9);
    EXPECT_EQ(FishDirectionSprite(5, 0), 13);
    EXPECT_EQ(FishDirectionSprite(-5, 0), 4);
    EXPECT_EQ(FishDirectionSprite(-0.01, 5), 0);
    // All 19 bobs in a row, the head of each at its column's hot spot.
    CBitmap picture(19 * 30, 30, Grundbau::GB_PIXEL_32);
    Clear(picture);
    const CPaletteGraphics& palettes = *CPaletteGraphics::GetInstance();
    Grundbau::CPalette* palette = palettes.GetPalette(palettes.GetFishesIndex());
    for (int bob = 0; bob < 19; ++bob)
        CBobLibraryRegistry::GetInstance()->GetFishLibrary()->PrintBob_Alpha(bob, picture, 15 + bob * 30, 15, palette);
    ExpectCreatureGolden(picture, "fish_angles.bmp");
}

// The walk frames cycle with the game tick; a running animation takes its frame from its time;
// an animation of no length and an action without frames never divide.
TEST_F(CreatureDrawingTest, FrameChoices)
{
    const int human = Human(1, NJ7Logic::JOB_Woman, 20, 20);
    SHumanDisplayState& record = HumanRecord(human);
    const NJ7Logic::CMapMoveable& moveable = MoveableOf(MoveableOfHuman(human));
    SCreatureAction action;
    action.tribe = 1;
    action.job = NJ7Logic::JOB_Woman;
    int dx, dy;
    const struct
    {
        int tick;
        bool running;
        int atomicAction;
        uint32_t time;
        int length;
        int body, head;
    } cases[] = {
        {0, false, 0, 0, 0, 0, 0},  // walking, even tick: walk frame 0
        {1, false, 0, 0, 0, 1, 1},  // odd tick: walk frame 1
        {0, true, 2, 0, 4, 16, 0},  // idle loop 0, 1, 2, 1 at time 0
        {0, true, 2, 2, 4, 18, 2},  // ... at time 2
        {0, true, 2, 7, 4, 17, 1},  // ... time 7 wraps to 3
        {0, true, 2, 5, 0, 17, 1},  // no length: the loop needs none
        {0, true, 99, 5, 0, 17, 1}, // no such action: the last frame stays
    };
    for (const auto& c : cases)
    {
        NJ7Logic::g_GameState.identity.clock.tick = uint32_t(c.tick);
        action.running = c.running;
        action.atomicAction = c.atomicAction;
        action.time = c.time;
        action.length = c.length;
        ChooseCreatureFrame(moveable, record.head, action, false, nullptr, dx, dy, nullptr);
        EXPECT_EQ(record.head.bodySprite, c.body) << c.atomicAction << " " << c.time;
        EXPECT_EQ(record.head.headSprite, c.head) << c.atomicAction << " " << c.time;
    }
    // Inside a house a person shows action 2 at time 0.
    action.running = false;
    ChooseCreatureFrame(moveable, record.head, action, true, nullptr, dx, dy, nullptr);
    EXPECT_EQ(record.head.bodySprite, 16);
}

// A person halfway through a step to the right stands halfway between the two nodes.
TEST_F(CreatureDrawingTest, WalkingHalfway)
{
    const int human = Human(1, 8, 20, 20);
    NJ7Logic::CMapMoveable& moveable = MoveableOf(MoveableOfHuman(human));
    CBitmap picture(200, 80, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    const Grundbau::CPoint a = view->NodeToMapPixel(CMapPos(20, 20), false);
    const Grundbau::CPoint b = view->NodeToMapPixel(CMapPos(21, 20), false);
    int left[3];
    CBitmap strip(200, 80, Grundbau::GB_PIXEL_32);
    Clear(strip);
    const int progress[3] = {0, 5000, 10000};
    for (int k = 0; k < 3; ++k)
    {
        Clear(picture);
        moveable.stepping = 1;
        moveable.stepDirection = 0;
        moveable.stepValue = progress[k];
        ASSERT_TRUE(DrawMapMoveable(moveable.index, picture, 40, 60, view.get(), false, 5));
        ASSERT_TRUE(DrawMapMoveable(moveable.index, strip, 40 + k * 40, 60, view.get(), false, 5));
        CRect box;
        ASSERT_TRUE(DrawnBox(picture, kBackground, box));
        left[k] = box.x;
    }
    EXPECT_EQ(left[2] - left[0], b.x - a.x);
    EXPECT_NEAR(left[1] - left[0], (b.x - a.x) / 2, 1);
    ExpectCreatureGolden(strip, "walking.bmp");
}

// Marks 1, 2 and 3 outline a person in white, grey and the player's colour; a highlighted one
// shines, a selected one pulses.
TEST_F(CreatureDrawingTest, MarkOutlinesAndSelection)
{
    const int human = Human(1, 8, 20, 20);
    SHumanDisplayState& record = HumanRecord(human);
    const NJ7Logic::CMapMoveable& moveable = MoveableOf(MoveableOfHuman(human));
    CBitmap picture(200, 40, Grundbau::GB_PIXEL_32);
    Clear(picture);
    SCreatureSprite sprite;
    sprite.action.tribe = 1;
    sprite.action.job = 8;
    sprite.bodyPalette = &record.bodyPalette;
    sprite.headPalette = &record.headPalette;
    sprite.player = 1;
    for (int mark = 0; mark <= 4; ++mark)
    {
        sprite.mark = mark;
        EXPECT_TRUE(DrawCreatureSprite(moveable, record.head, sprite, picture, 20 + mark * 30, 34, nullptr));
    }
    sprite.mark = 0;
    sprite.brightness = 256;
    EXPECT_TRUE(DrawCreatureSprite(moveable, record.head, sprite, picture, 170, 34, nullptr));
    ExpectCreatureGolden(picture, "marks.bmp");
}

// A person the view marks is drawn with the view's mark, as the sprite of that mark; without
// the mark it is drawn plain.
TEST_F(CreatureDrawingTest, TheViewsMarkOfAPersonOutlinesIt)
{
    const int human = Human(1, 8, 20, 20);
    const NJ7Logic::CMapMoveable& moveable = MoveableOf(MoveableOfHuman(human));
    CBitmap plain(60, 40, Grundbau::GB_PIXEL_32), marked(60, 40, Grundbau::GB_PIXEL_32);
    auto view = MakeView(plain);
    Clear(plain);
    Clear(marked);
    ASSERT_TRUE(DrawMapMoveable(moveable.index, plain, 30, 34, view.get(), false, 5));
    ASSERT_TRUE(view->AddMark(NJ7Logic::WOK_Human, human, NJ7Logic::FindHuman(human)->serial, 1));
    ASSERT_EQ(view->GetHumanMark(human), 1);
    ASSERT_TRUE(DrawMapMoveable(moveable.index, marked, 30, 34, view.get(), false, 5));
    EXPECT_FALSE(Grundbau::GB_Picture_EncodeBMP24(plain) == Grundbau::GB_Picture_EncodeBMP24(marked));
    view->ResetMarks();
    CBitmap again(60, 40, Grundbau::GB_PIXEL_32);
    Clear(again);
    ASSERT_TRUE(DrawMapMoveable(moveable.index, again, 30, 34, view.get(), false, 5));
    EXPECT_TRUE(Grundbau::GB_Picture_EncodeBMP24(plain) == Grundbau::GB_Picture_EncodeBMP24(again));
}

// At brightness 128 a person is printed exactly as the brightness print would print it.
TEST_F(CreatureDrawingTest, NeutralBrightnessGivesTheBrightnessPrintsPixels)
{
    const int human = Human(1, 8, 20, 20);
    SHumanDisplayState& record = HumanRecord(human);
    const NJ7Logic::CMapMoveable& moveable = MoveableOf(MoveableOfHuman(human));
    CBitmap drawn(40, 40, Grundbau::GB_PIXEL_32), expected(40, 40, Grundbau::GB_PIXEL_32);
    Clear(drawn);
    Clear(expected);
    SCreatureSprite sprite;
    sprite.action.tribe = 1;
    sprite.action.job = 8;
    sprite.bodyPalette = &record.bodyPalette;
    sprite.headPalette = &record.headPalette;
    ASSERT_TRUE(DrawCreatureSprite(moveable, record.head, sprite, drawn, 20, 34, nullptr));
    record.head.bodyLibrary->PrintBob_Brightness(record.head.bodySprite, expected, 20, 34, &record.bodyPalette, 128);
    record.head.headLibrary->PrintBob_Brightness(record.head.headSprite, expected, 20, 34, &record.headPalette, 128);
    EXPECT_TRUE(Grundbau::GB_Picture_EncodeBMP24(drawn) == Grundbau::GB_Picture_EncodeBMP24(expected));
}

// Heroes wear a ring in their player's colour; a worker does not.
TEST_F(CreatureDrawingTest, HeroesWearTheirColourRing)
{
    const int heroes[3] = {Human(1, 42, 20, 20), Human(2, 42, 24, 20), Human(1, 8, 28, 20)};
    CBitmap picture(120, 40, Grundbau::GB_PIXEL_32);
    Clear(picture);
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(DrawMapMoveable(MoveableOfHuman(heroes[k]), picture, 20 + k * 40, 34, nullptr, false, 5));
    ExpectCreatureGolden(picture, "rings.bmp");
}

// Job 47 of tribe 2 is a hero without a ring: drawn as its plain sprite would be.
TEST_F(CreatureDrawingTest, TheOneHeroWithoutARing)
{
    const int cases[2][2] = {{2, 47}, {1, 42}};
    for (const auto& c : cases)
    {
        const int human = NJ7Logic::CHumanList::GetInstance()->CreateHuman(1, c[0], c[1], CMapPos(20, 20), 0, 0);
        ASSERT_GE(human, 0);
        SHumanDisplayState& record = HumanRecord(human);
        const int moveable = MoveableOfHuman(human);
        CBitmap drawn(60, 60, Grundbau::GB_PIXEL_32), plain(60, 60, Grundbau::GB_PIXEL_32);
        Clear(drawn);
        Clear(plain);
        ASSERT_TRUE(DrawMapMoveable(moveable, drawn, 30, 50, nullptr, false, 5));
        SCreatureSprite sprite;
        sprite.action.tribe = c[0];
        sprite.action.job = c[1];
        sprite.bodyPalette = &record.bodyPalette;
        sprite.headPalette = &record.headPalette;
        sprite.player = 1;
        ASSERT_TRUE(DrawCreatureSprite(MoveableOf(moveable), record.head, sprite, plain, 30, 50, nullptr));
        EXPECT_EQ(Grundbau::GB_Picture_EncodeBMP24(drawn) == Grundbau::GB_Picture_EncodeBMP24(plain), c[1] == 47)
            << c[0] << " " << c[1];
        NJ7Logic::CHumanList::GetInstance()->DeleteHuman(human);
    }
}

// An animal, a cart and people of both players in one frame of a view, with their bars; two
// frames with the same tick give the same pixels.
TEST_F(CreatureDrawingTest, AFrameOfCreatures)
{
    ASSERT_GE(Human(1, NJ7Logic::JOB_Woman, 27, 28), 0);
    ASSERT_GE(Human(2, 8, 30, 28), 0);
    const int own = Human(1, 31, 33, 28);
    ASSERT_GE(own, 0);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HumanDisplayFlags, true, own, 0x03, 0);
    ASSERT_GE(NJ7Logic::CAnimalList::GetInstance()->CreateAnimal(1, NJ7Logic::FindTribeTypeByName("cattle"),
                                                                 NJ7Logic::kGrownAnimalJob, CMapPos(27, 32), 0, 0),
              0);
    ASSERT_GE(NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(1, 1, 2, CMapPos(32, 32), 0), 0);
    ASSERT_GE(NJ7Logic::CVehicleList::GetInstance()->CreateVehicle(2, 1, 3, CMapPos(35, 32), 0), 0);
    CBitmap picture(400, 220, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    view->SetWatchedPlayer(1);
    view->CenterOnNode(CMapPos(30, 29));
    // The soldier of the watched player is selected: its health bar shows.
    NJ7Logic::g_GameState.identity.clock.tick = 7;
    view->DrawFrame();
    const std::vector<uint8_t> first = Grundbau::GB_Picture_EncodeBMP24(picture);
    view->MarkDirty();
    view->DrawFrame();
    EXPECT_TRUE(first == Grundbau::GB_Picture_EncodeBMP24(picture));
    ExpectCreatureGolden(picture, "creatures.bmp");
}

// With a label font a swarm gets its node marker: circles of radii 4 and 6 in (100, 100, 255)
// around a black one of radius 5. Display flag 16 draws a white circle of radius 5 at its node,
// which only a view without a label font (and so without the marker) shows.
TEST_F(CreatureDrawingTest, AFishSwarmsMarkerAndItsRingOfFlag16)
{
    NJ7Logic::SFishSwarmTable& table = NJ7Logic::CFishSwarmManager::GetInstance()->GetTable();
    table.swarms[0] = {30, 30, 3, 0};
    table.count = 1;
    // A label font without glyphs: its texts draw nothing.
    Grundbau::CBobEncoder glyphs(0);
    for (int ch = 32; ch < 256; ++ch)
        glyphs.AddNone();
    Grundbau::CFont font(77, 9, glyphs.Finish());
    const uint32_t marker = Grundbau::GB_GetPixelFormat32()->MakePixel(100, 100, 255);
    const uint32_t white = Grundbau::GB_GetPixelFormat32()->MakePixel(255, 255, 255);
    const uint32_t black = Grundbau::GB_GetPixelFormat32()->MakePixel(0, 0, 0);
    for (const bool labelled : {false, true})
        for (const bool ring : {false, true})
        {
            SCOPED_TRACE(::testing::Message()
                         << (labelled ? "label font" : "no label font") << (ring ? ", flag 16" : ", no flag 16"));
            CBitmap picture(240, 200, Grundbau::GB_PIXEL_32);
            NJ7Engine::CMapView view(&picture, true, labelled ? &font : nullptr);
            view.ResetMetrics();
            // The area of a player who has explored nothing: no fish are drawn, the marks are.
            view.SetWatchedPlayer(1);
            view.SetDisplayFlags(NJ7Engine::kViewExploredOnly, true);
            view.SetDisplayFlags(0x10000, ring);
            view.CenterOnNode(CMapPos(30, 30));
            view.DrawFrame();
            Clear(picture);
            NJ7Engine::DrawFishSwarms(view, picture);
            const Grundbau::CPoint p = view.NodeToScreen(CMapPos(30, 30), false);
            auto pixel = [&](int dx, int dy) { return picture.GetPixel32(p.x + dx, p.y + dy); };
            EXPECT_EQ(pixel(0, 0), kBackground) << "nothing is filled";
            EXPECT_EQ(pixel(4, 0) == marker, labelled);
            EXPECT_EQ(pixel(-6, 0) == marker, labelled);
            EXPECT_EQ(pixel(5, 0) == black, labelled);
            EXPECT_EQ(pixel(5, 0) == white, ring && !labelled);
            EXPECT_EQ(pixel(0, 5) == white, ring && !labelled);
        }
}

// A swarm's fish swim around its node; a frame in which the swarm's wobbling centre lands on a
// border node shows none of them.
TEST_F(CreatureDrawingTest, FishSwarms)
{
    NJ7Logic::SFishSwarmTable& table = NJ7Logic::CFishSwarmManager::GetInstance()->GetTable();
    table.swarms[0] = {30, 30, 12, 0};
    table.count = 1;
    CBitmap picture(240, 200, Grundbau::GB_PIXEL_32);
    auto view = MakeView(picture);
    view->CenterOnNode(CMapPos(33, 31));
    NJ7Logic::g_GameState.identity.clock.tick = 100;
    view->DrawFrame();
    const std::vector<uint8_t> first = Grundbau::GB_Picture_EncodeBMP24(picture);
    view->DrawFrame();
    EXPECT_TRUE(first == Grundbau::GB_Picture_EncodeBMP24(picture));
    ExpectCreatureGolden(picture, "fish_swarm.bmp");

    // A swarm beside the border: some ticks put its centre on the border ring, some do not.
    table.swarms[0] = {5, 14, 12, 0};
    CBitmap bare(240, 200, Grundbau::GB_PIXEL_32), drawn(240, 200, Grundbau::GB_PIXEL_32);
    auto viewBare = MakeView(bare);
    viewBare->CenterOnNode(CMapPos(8, 14));
    int onBorder = 0, inside = 0;
    for (uint32_t tick = 0; tick < 400 && (onBorder == 0 || inside == 0); tick += 7)
    {
        NJ7Logic::g_GameState.identity.clock.tick = tick;
        table.count = 0;
        viewBare->DrawFrame();
        Clear(drawn);
        for (int y = 0; y < bare.GetHeight(); ++y)
            for (int x = 0; x < bare.GetWidth(); ++x)
                drawn.SetPixel32(x, y, bare.GetPixel32(x, y));
        table.count = 1;
        DrawFishSwarms(*viewBare, drawn);
        const bool changed = Grundbau::GB_Picture_EncodeBMP24(drawn) != Grundbau::GB_Picture_EncodeBMP24(bare);
        if (changed)
            ++inside;
        else
            ++onBorder;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(onBorder, 0);
}

} // namespace CreatureTest
