// What a view draws over the map besides the objects, and the view's own state: the hex ring
// and node marker, the display flag words of the object events, the marks a view gives objects,
// zoom and shake, the house smoke emitters and the mission display actions.
#include "ObjectScene.h"

#include "base/core/SystemClock.h"
#include "engine/Engine2D.h"
#include "engine/core/MissionDisplay.h"
#include "engine/display/ViewList.h"
#include "engine/graphics/HouseGraphics.h"
#include "engine/overlay/DebugOverlays.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/weather/WeatherMap.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/queries/LogicQueries.h"

using namespace NJ7Engine;
using Grundbau::CBitmap;
using Grundbau::CColor;
using NJ7Logic::CMapPos;

namespace ObjectTest
{

namespace
{
uint32_t g_now = 5000;
uint32_t FixedClock() { return g_now; }

int CountPixels(const CBitmap& bitmap, uint32_t value)
{
    int count = 0;
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
            count += *static_cast<const uint32_t*>(bitmap.GetPixelAddress(x, y)) == value ? 1 : 0;
    return count;
}
} // namespace

class ViewOverlayTest : public ObjectScene
{
protected:
    void SetUp() override
    {
        ObjectScene::SetUp();
        Grundbau::GB_System_SetMillisecondSource(&FixedClock);
        g_now = 5000;
        MakeMap(24, 24);
    }
    void TearDown() override
    {
        Grundbau::GB_System_SetMillisecondSource(nullptr);
        ObjectScene::TearDown();
    }
};

TEST_F(ViewOverlayTest, AHexRingOfRadiusTwoIsTwelveSegmentsAroundItsNode)
{
    CBitmap frame(240, 180, Grundbau::GB_PIXEL_32);
    auto view = MakeView(frame);
    const CMapPos centre(24, 24);
    view->CenterOnNode(centre);
    view->DrawFrame();
    frame.Fill32(0);
    const CColor red(255, 0, 0), white(255, 255, 255), blue(0, 0, 255);
    view->DrawHexRing(centre, 2, red);
    const uint32_t redPixel = frame.ColorToPixel(red);
    // The twelve corners of the ring, each reached by its two segments, lie on it; the centre not.
    CMapPos at = centre;
    at.StepTimes(NJ7Logic::MD_UpLeft, 2);
    int corners = 0;
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < 2; ++i)
        {
            at.Step(direction);
            const Grundbau::CPoint p = view->NodeToScreen(at, false);
            corners += *static_cast<uint32_t*>(frame.GetPixelAddress(p.x, p.y)) == redPixel ? 1 : 0;
        }
    EXPECT_EQ(corners, 12);
    EXPECT_EQ(at.x, centre.x - 1); // back where the walk started
    const Grundbau::CPoint c = view->NodeToScreen(centre, false);
    EXPECT_NE(*static_cast<uint32_t*>(frame.GetPixelAddress(c.x, c.y)), redPixel);
    // Radius 0 is a circle of radius 5; the markers beside it, filled and hollow.
    view->DrawHexRing(centre, 0, white);
    view->DrawNodeMarker(CMapPos(22, 28), white, blue, 3, true);
    view->DrawNodeMarker(CMapPos(26, 28), white, blue, 4, false);
    EXPECT_GT(CountPixels(frame, redPixel), 100);
    ExpectGolden(frame, "hex_ring2.bmp");
}

TEST_F(ViewOverlayTest, DisplayFlagWordsChangeOnlyTheFlagsTheirMaskBitsName)
{
    struct SCase
    {
        int word;
        uint8_t first, second, third;
    };
    const SCase cases[] = {
        {0x00, 1, 0, 1}, // no mask bit: all keep their values
        {0x01, 1, 0, 1}, // a value bit without its mask bit changes nothing
        {0x02, 0, 0, 1}, // mask of the first, value 0
        {0x0C, 1, 1, 1}, // second set
        {0x20, 1, 0, 0}, // third cleared
        {0x3F, 1, 1, 1}, {0x2A, 0, 0, 0},
    };
    for (const SCase& c : cases)
    {
        uint8_t a = 1, b = 0, d = 1;
        ApplyDisplayFlagWord(c.word, &a, &b, &d);
        EXPECT_EQ(a, c.first) << c.word;
        EXPECT_EQ(b, c.second) << c.word;
        EXPECT_EQ(d, c.third) << c.word;
    }
    // Null flags are passed over.
    uint8_t a = 0;
    ApplyDisplayFlagWord(0x3F, &a, nullptr, nullptr);
    EXPECT_EQ(a, 1);
}

TEST_F(ViewOverlayTest, MarksFollowTheObjectAndItsSerialAndGoWhenTheGameIsReady)
{
    CBitmap frame(64, 48, Grundbau::GB_PIXEL_32);
    auto view = MakeView(frame);
    const int human = NJ7Logic::CreateHuman(1, 1, NJ7Logic::JOB_Woman, CMapPos(20, 20), 0, 0);
    ASSERT_GE(human, 0);
    const NJ7Logic::CHumanCreature* record = NJ7Logic::FindHuman(human);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(view->GetHumanMark(human), 0);
    ASSERT_TRUE(view->AddMark(NJ7Logic::WOK_Human, human, int(record->serial) + 1, 11)); // another serial
    EXPECT_EQ(view->GetHumanMark(human), 0);
    ASSERT_TRUE(view->AddMark(NJ7Logic::WOK_Human, human, int(record->serial), 22));
    EXPECT_EQ(view->GetHumanMark(human), 22);
    EXPECT_EQ(view->GetAnimalMark(human), 0);
    // Houses match by index alone.
    ASSERT_TRUE(view->AddMark(NJ7Logic::WOK_House, 3, 999, 33));
    EXPECT_EQ(view->GetHouseMark(3), 33);
    // The watched object wins over the list.
    SViewMark watched{};
    watched.key.Reset();
    watched.key.Watch(NJ7Logic::WOK_Human, human, int(record->serial));
    watched.value = 44;
    view->SetWatchedObject(&watched);
    EXPECT_EQ(view->GetHumanMark(human), 44);
    // Thirty marks at most.
    while (view->GetMarkCount() < CMapView::kMarks)
        ASSERT_TRUE(view->AddMark(NJ7Logic::WOK_Guide, 1, 1, 1));
    EXPECT_FALSE(view->AddMark(NJ7Logic::WOK_Guide, 1, 1, 1));
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_GameReady, true, 0, 0, 0);
    EXPECT_EQ(view->GetMarkCount(), 0);
    EXPECT_EQ(watched.value, 0);
    EXPECT_EQ(watched.key.pairs[0].index, -1);
    EXPECT_EQ(view->GetHumanMark(human), 0);
}

TEST_F(ViewOverlayTest, ZoomMagnifiesTheCentreOrComposesLargerAndShrinks)
{
    CBitmap plain(96, 64, Grundbau::GB_PIXEL_32), zoomed(96, 64, Grundbau::GB_PIXEL_32);
    auto a = MakeView(plain);
    auto b = MakeView(zoomed);
    for (CMapView* v : {a.get(), b.get()})
        v->CenterOnNode(CMapPos(24, 24));
    b->SetZoom(1);
    a->DrawFrame();
    b->DrawFrame();
    plain.ZoomCenter2x();
    EXPECT_EQ(CountPixels(plain, 0), CountPixels(zoomed, 0));
    EXPECT_EQ(0, std::memcmp(plain.GetPixelAddress(0, 0), zoomed.GetPixelAddress(0, 0), size_t(96 * 64 * 4)));

    // A negative zoom composes twice as large and shrinks into the target.
    CBitmap small(96, 64, Grundbau::GB_PIXEL_32);
    auto c = MakeView(small);
    c->SetZoom(-1);
    ASSERT_NE(c->GetDrawBitmap(), &small);
    EXPECT_EQ(c->GetDrawBitmap()->GetWidth(), 192);
    EXPECT_EQ(c->GetDrawBitmap()->GetHeight(), 128);
    c->CenterOnNode(CMapPos(24, 24));
    small.Fill32(0x123456);
    c->DrawFrame();
    EXPECT_LT(CountPixels(small, 0x123456), 96 * 64);
    // A point of the map lies twice as near the top-left in the zoomed-out view.
    const Grundbau::CPoint p = c->MapPixelToView(Grundbau::CPoint(c->GetCenterX() + 40, c->GetCenterY()), true);
    EXPECT_EQ(p.x, (192 / 2 + 40) / 2);
    c->SetZoom(0);
    EXPECT_EQ(c->GetDrawBitmap(), &small);
}

TEST_F(ViewOverlayTest, AShakeMovesTheViewUntilItsEndAndThenPutsItBack)
{
    CBitmap frame(96, 64, Grundbau::GB_PIXEL_32);
    auto view = MakeView(frame);
    view->CenterOnNode(CMapPos(24, 24));
    const Grundbau::CPoint start = view->GetRequestedOrigin();
    view->SetShakeEnd(g_now + 100);
    bool moved = false;
    for (int i = 0; i < 5; ++i)
    {
        const Grundbau::CPoint before = view->GetRequestedOrigin();
        view->DrawFrame();
        const Grundbau::CPoint after = view->GetRequestedOrigin();
        EXPECT_LE(std::abs(after.x - before.x), 20);
        EXPECT_LE(std::abs(after.y - before.y), 10);
        moved |= after.x != start.x || after.y != start.y;
        g_now += 10;
    }
    EXPECT_TRUE(moved);
    g_now += 200;
    view->DrawFrame();
    EXPECT_EQ(view->GetShakeEnd(), 0u);
    EXPECT_EQ(view->GetRequestedOrigin().x, start.x);
    EXPECT_EQ(view->GetRequestedOrigin().y, start.y);
}

TEST_F(ViewOverlayTest, AHouseEffectTurnsItsChimneyEmittersOnAndOff)
{
    const int gfx = CHouseGraphics::GetInstance()->FindByName("headquarters 1");
    ASSERT_GE(gfx, 0);
    const int index = NJ7Logic::CreateHouse(1, gfx, 0, CMapPos(20, 20), true, 0);
    ASSERT_GE(index, 0);
    const NJ7Logic::CHouse& house = *NJ7Logic::GetHouseChecked(index);
    int spots = 0;
    for (const SHouseOverlay& spot : CHouseGraphics::GetInstance()->GetHouse(gfx)->overlays)
        spots += spot.effectSlot == 3 && spot.size == house.size ? 1 : 0;
    ASSERT_GT(spots, 0);
    CParticleSystem& particles = *CParticleSystem::GetInstance();
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HouseEffect, true, index, 3, 1);
    ASSERT_EQ(particles.GetHighestEmitter(), spots);
    const SParticleEmitter& emitter = particles.GetEmitter(0);
    EXPECT_EQ(emitter.key, house.serial);
    EXPECT_EQ(emitter.enabled, 1);
    EXPECT_EQ(emitter.probability, 5);
    EXPECT_EQ(emitter.generator, 0);
    CMapPos node = house.position;
    node.Step(NJ7Logic::MD_DownLeft);
    EXPECT_EQ(emitter.nodeX, node.x);
    EXPECT_EQ(emitter.nodeY, node.y);
    NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_HouseEffect, true, index, 3, 0);
    EXPECT_EQ(particles.GetHighestEmitter(), 0);
}

TEST_F(ViewOverlayTest, MissionActionsPaintWeatherAndColoursAndANegativeRadiusEnds)
{
    EXPECT_EQ(SetWeatherRectangle(CMapPos(30, 30), CMapPos(0, 0), true, 50), 1);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetSnow(CMapPos(5, 5)), 5000);
    EXPECT_EQ(SetWeatherRectangle(CMapPos(0, 0), CMapPos(30, 30), false, 2000000000), 1);
    EXPECT_EQ(CWeatherMap::GetInstance()->GetRain(CMapPos(5, 5)), 10000);
    // Half the radius, never below 0 nor past the map.
    EXPECT_EQ(VertexColorRingRadius(7), 3);
    EXPECT_EQ(VertexColorRingRadius(-1), 0);
    EXPECT_EQ(VertexColorRingRadius(-2147483647 - 1), 0);
    EXPECT_LE(VertexColorRingRadius(2147483647), 25);
    NJ7Logic::GetMissionResultSink().PaintVertexColorArea(CMapPos(24, 24), -5, 3, false);
    EXPECT_EQ(CEngineMap::GetInstance()->GetCellXY(12, 12)->vertexColour, 3);
    EXPECT_EQ(CEngineMap::GetInstance()->GetCellXY(13, 12)->vertexColour, 0);
    NJ7Logic::GetMissionResultSink().PaintVertexColorArea(CMapPos(24, 24), 4, 5, false);
    EXPECT_EQ(CEngineMap::GetInstance()->GetCellXY(13, 12)->vertexColour, 5);
    // A landscape by name, only inside a batch and only a known one.
    const int tree = Landscape("oak");
    NJ7Logic::CMapChangeBatch::Begin();
    EXPECT_FALSE(NJ7Logic::GetMissionResultSink().PlaceLandscapeAt(CMapPos(30, 30), "no such tree", 1, false));
    EXPECT_TRUE(NJ7Logic::GetMissionResultSink().PlaceLandscapeAt(CMapPos(30, 30), "oak", 1, false));
    NJ7Logic::CMapChangeBatch::End();
    EXPECT_EQ(CEngineMap::GetInstance()->GetNodeXY(30, 30)->landscape, tree);
}

} // namespace ObjectTest

namespace ObjectTest
{

// Without a label font the node drawing of flags 14 and 15 still shows; labels do not.
TEST_F(ViewOverlayTest, NodeDebugDrawingNeedsNoFontAndFollowsItsFlags)
{
    CBitmap frame(240, 180, Grundbau::GB_PIXEL_32);
    auto view = MakeView(frame);
    view->CenterOnNode(CMapPos(24, 24));
    NJ7Logic::CLogicMap::GetNode(CMapPos(24, 24)).walkState |= NJ7Logic::kNodeBlocked;
    NJ7Logic::CLogicMap::GetNode(CMapPos(22, 24)).marks |= NJ7Logic::kMarkNoHouseBuilding;
    const uint32_t red = frame.ColorToPixel(CColor(255, 0, 0)), grey = frame.ColorToPixel(CColor(150, 150, 150)),
                   blue = frame.ColorToPixel(CColor(0, 0, 255));
    view->DrawFrame();
    EXPECT_EQ(CountPixels(frame, red), 0);
    EXPECT_EQ(CountPixels(frame, grey), 0);
    view->SetDisplayFlags(kViewNodeState, true);
    view->DrawFrame();
    EXPECT_GT(CountPixels(frame, red), 10);
    EXPECT_GT(CountPixels(frame, blue), 5);
    EXPECT_EQ(CountPixels(frame, grey), 0);
    view->SetDisplayFlags(kViewNodeState, false);
    view->SetDisplayFlags(kViewWalkDirections, true);
    view->DrawFrame();
    EXPECT_EQ(CountPixels(frame, red), 0);
    EXPECT_GT(CountPixels(frame, grey), 50);
    // Labels and the debug texts' lines need a font; the house circles of flag 13 do not.
    frame.Fill32(0);
    view->DrawLabel(frame, 100, 100, true, "label");
    view->PrintLabel(frame, 100, 100, false, "%d", 7);
    int y = 50;
    view->PrintTextLine(frame, 100, y, "line %d", 1);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(CountPixels(frame, 0), 240 * 180);
}

TEST_F(ViewOverlayTest, AFrameSortsVisibleParticlesIntoRowsOfAtMostAHundred)
{
    CParticleSystem& particles = *CParticleSystem::GetInstance();
    auto Particles = [&]() -> CParticleSystem& { return particles; };
    Grundbau::CBitmap frame(320, 240, Grundbau::GB_PIXEL_32);
    CMapView view(&frame, false, nullptr);
    view.ResetMetrics();
    view.SetDisplayFlags(kViewExploredOnly, false);
    view.CenterOnNode(CMapPos(24, 24));
    view.DrawFrame();
    // The arrow sprites are plain palette bobs.
    const int arrow = CParticleTypes::GetInstance()->FindByName("arrow");
    auto place = [&](const CMapPos& node, bool bottom)
    {
        SParticle* p = Particles().AllocParticle();
        p->InitFromType(arrow);
        p->SetPosition(node, 0, 0, 0);
        // Above the ground: lit at 128, not by the unpainted map's black shade.
        p->position.height = 0.1;
        p->total = p->remaining = 50;
        p->drawBottom = bottom;
        p->active = true;
        return p;
    };
    for (int i = 0; i < 150; ++i)
        place(CMapPos(22 + i % 5, 24), false);
    place(CMapPos(24, 26), false);
    place(CMapPos(24, 28), true);
    // Far outside the view: not listed.
    place(CMapPos(2, 2), false);
    frame.Fill32(0);
    Particles().BuildVisibleList(view, frame);
    ASSERT_EQ(Particles().GetRowCount(), 2);
    EXPECT_EQ(Particles().GetRowSize(0), CParticleSystem::kRowParticles);
    EXPECT_EQ(Particles().GetRowSize(1), 1);
    // The draw-bottom particle is drawn at once, the others row by row.
    int drawn = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            drawn += *static_cast<uint32_t*>(frame.GetPixelAddress(x, y)) != 0 ? 1 : 0;
    EXPECT_GT(drawn, 0);
    const int bottomOnly = drawn;
    Particles().DrawRow(view, frame, 24);
    drawn = 0;
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            drawn += *static_cast<uint32_t*>(frame.GetPixelAddress(x, y)) != 0 ? 1 : 0;
    EXPECT_GT(drawn, bottomOnly);
    // Showing only what player 0 explored hides them all.
    view.SetDisplayFlags(kViewExploredOnly, true);
    Particles().BuildVisibleList(view, frame);
    EXPECT_EQ(Particles().GetRowCount(), 0);
}

} // namespace ObjectTest

namespace ObjectTest
{

// Marked nodes shade brighter or darker with mark shading and give their mark levels; the
// watched player's exploration blacks out sprites.
TEST_F(ViewOverlayTest, MarkShadingChangesNodeAndCellShadesAndMarkLevels)
{
    CBitmap frame(64, 48, Grundbau::GB_PIXEL_32);
    auto view = MakeView(frame);
    view->DrawFrame(); // takes the engine's grid
    CEngineMap& grid = *CEngineMap::GetInstance();
    const CMapPos bright(20, 20), dark(22, 20), plain(24, 20), outside(-1, 5);
    grid.GetNodeXY(bright.x, bright.y)->flags |= 3;
    grid.GetNodeXY(dark.x, dark.y)->flags |= 1;
    const int b = grid.GetNodeBrightness(bright), d = grid.GetNodeBrightness(dark), p = grid.GetNodeBrightness(plain);
    ASSERT_GT(b, 0);
    ASSERT_GT(d, 0);
    // Without mark shading the marks change nothing.
    EXPECT_EQ(view->GetNodeShade(bright), b);
    EXPECT_EQ(view->GetNodeMarkLevel(bright), 128);
    EXPECT_EQ(view->GetNodeShade(outside), 1);
    view->SetMarkShading(true);
    EXPECT_EQ(view->GetNodeShade(bright), std::min(std::max(b * 3 / 2, 160), 255));
    EXPECT_EQ(view->GetNodeShade(dark), std::min(std::max(d * 2 / 5, 1), 100));
    EXPECT_EQ(view->GetNodeShade(plain), p);
    EXPECT_EQ(view->GetNodeShade(outside), 0);
    EXPECT_EQ(view->GetNodeMarkLevel(bright), 192);
    EXPECT_EQ(view->GetNodeMarkLevel(dark), 64);
    EXPECT_EQ(view->GetNodeMarkLevel(plain), 128);
    EXPECT_EQ(view->GetNodeMarkLevel(outside), 0);
    // The cell whose vertex is the bright node.
    const int cell = grid.GetCellXY(10, 10)->brightness;
    EXPECT_EQ(view->GetCellShade(10, 10), std::min(std::max(cell * 3 / 2, 160), 255));
    EXPECT_EQ(view->GetSpriteShade(bright), 2 * view->GetNodeShade(bright));
    // Showing only what the watched player explored: an unexplored node's sprites are black.
    view->SetDisplayFlags(kViewExploredOnly, true);
    EXPECT_EQ(view->GetSpriteShade(bright), 0);
    EXPECT_EQ(view->GetCellShade(10, 10), 0);
    NJ7Logic::CLogicMap::ExploreArea(0, bright, 3);
    EXPECT_EQ(view->GetSpriteShade(bright), 2 * view->GetNodeShade(bright));
}

} // namespace ObjectTest
