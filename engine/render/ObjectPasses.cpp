/*
 * Draws what stands on the terrain, one pass at a time, for whichever view asks. DrawFrameStart
 * prepares the frame, DrawObjects walks a rectangle of nodes row by row for each layer, and
 * DrawFrameEnd lays weather and overlays on top. Landscape pictures are chosen from the view's
 * display grid, while owners, houses, guides and plans come from the logic map. The main pass also
 * counts damaged houses, and for the main view that count sets the volume of a sound loop once the
 * walk is over. Count and anchor list live in the shared pass object, so they describe the latest
 * pass drawn, not a particular view.
 */
#include "engine/render/ObjectPasses.h"

#include "base/core/SystemClock.h"
#include "base/sound/Sound.h"
#include "engine/core/DetailMode.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/overlay/DebugOverlays.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/CreatureDrawing.h"
#include "engine/render/FishDrawing.h"
#include "engine/render/GuideDrawing.h"
#include "engine/render/HouseDrawing.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/render/WeatherDrawing.h"
#include "engine/sound/CreatureSounds.h"
#include "engine/sound/SoundFXData.h"
#include "engine/weather/WeatherMap.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LandscapeTimers.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CColor;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;
using NJ7Logic::CMapRect;
using NJ7Logic::SLogicMapNode;

// Bit 9 tells the rising half from the falling one. t = 0 gives 128, 256 gives 256, 512 gives the
// peak 384, and 768 is back at 256. As 1024 divides 2^32, the wave runs on without a jump when the
// clock wraps.
int PulseValueAt(uint32_t t)
{
    const int v = (t & 512) ? int(512 - (t & 511)) : int(t & 1023);
    return (v - 256) / 2 + 256;
}

int GetPulseValue() { return PulseValueAt(Grundbau::GB_System_Milliseconds()); }

CColor GetMarkerColor(int kind, int player)
{
    switch (kind)
    {
    case 1:
        return CColor(255, 255, 255);
    case 2:
        return CColor(170, 170, 170);
    case 3:
        // Without loaded human graphics there are no player colours, and the marker falls back to
        // magenta.
        if (const CHumanGraphics* humans = CHumanGraphics::GetInstance())
            return humans->GetPlayerColor(player);
        return CColor(255, 0, 255);
    default:
        return CColor(255, 0, 255);
    }
}

CMapObjectPasses& GetEngineObjectPasses()
{
    // Built on the first call and shared by all callers afterwards.
    static CMapObjectPasses passes;
    return passes;
}

namespace
{
const SGfxLandscape* LandscapeRecord(int index)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    return landscapes ? landscapes->GetLandscape(index) : nullptr;
}

// Returns -1 without a display grid or a record for the node, so callers must test the sign before
// looking up a picture.
int DisplayLandscape(const CMapView& view, const CMapPos& node)
{
    const SMapDisplay* display = view.GetDisplay();
    const SEngineMapNode* record = display ? display->Node(node.x, node.y) : nullptr;
    return record ? record->landscape : -1;
}

// Each layer has its own flag in the record, so a landscape with several flags set is drawn in
// several passes.
bool InLayer(const SGfxLandscape& record, IMapObjectPasses::TPass pass)
{
    switch (pass)
    {
    case IMapObjectPasses::OP_Main:
        return record.mainLayer;
    case IMapObjectPasses::OP_Background:
        return record.isStatic;
    case IMapObjectPasses::OP_Under:
        return record.dynamicBackground;
    }
    return false;
}

// True for every node when the view does not limit itself to explored land, and also when the
// watched player is outside 0 to 15, as there is then no player whose exploration could be asked
// for.
bool ExploredFor(const CMapView& view, const CMapPos& node)
{
    const int player = view.GetWatchedPlayer();
    return !(view.GetDisplayFlags() & kViewExploredOnly) || player < 0 || player >= 16 ||
           CLogicMap::IsExplored(player, node);
}

// The screen point of a node of a pass: the pass's first node at (x, y).
void NodePoint(const CMapView& view, const CMapRect& nodes, int i, int j, int x, int y, int& px, int& py)
{
    // The spacings carry 8 fractional bits, and adding 127 rounds to the nearest pixel. A spacing
    // of 34 pixels is 8704, so j = 3 gives (26112 + 127) >> 8 = 102. Multiplying by the index,
    // rather than adding up rounded steps, keeps errors from growing along a row. Odd rows sit
    // half a node further right, and higher ground moves the point up. i and j may be negative for
    // a node outside the rectangle, but the node must lie on the map because its height is read.
    const SViewMetrics& m = view.GetMetrics();
    const int row = nodes.y + i;
    px = x + (1 + (row & 1)) * m.halfNodeSpacingPixels + int((int64_t(j) * m.nodeSpacingFixed + 127) >> 8);
    py = y + int((int64_t(i) * m.rowHeightFixed + 127) >> 8) -
         view.HeightToPixels(CLogicMap::GetNodeHeight(CMapPos(nodes.x + j, row)));
}

// The first player who plans the node in the lists; -1 none.
template <class TManager>
int PlanningPlayer(TManager* manager, const CMapPos& node)
{
    return manager ? manager->FindPlanningPlayer(node) : -1;
}

// A negative player means that nobody plans the node, and nothing is drawn. If there is no marker
// picture, or drawing it yields nothing, a square in the player's colour takes its place: size 6
// covers x - 3 to x + 2.
void DrawPlanMarker(CBitmap& target, int x, int y, int player, int marker, int size)
{
    if (player < 0)
        return;
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    const CColor colour = humans ? humans->GetPlayerColor(player) : CColor(255, 0, 255);
    if (marker < 0 || DrawLandscapeByIndex(marker, 1, target, x, y, 0, 256, -1, false) <= 0)
        target.FillRectRGB(Grundbau::CRect(x - size / 2, y - size / 2, size, size), colour);
}
} // namespace

// The display grid decides which picture appears; the logic node adds valency, phase and owner
// only while it holds a landscape itself. This method does not test exploration, so a caller that
// cares must do so.
void CMapObjectPasses::l_DrawLandscape(CMapView& view, const CMapPos& node, CBitmap& target, int x, int y, TPass pass)
{
    const int index = DisplayLandscape(view, node);
    const SGfxLandscape* record = index >= 0 ? LandscapeRecord(index) : nullptr;
    if (!record || !InLayer(*record, pass))
        return;
    // A record of logic type 1 with no picture in its first area is skipped when the detail mode
    // hides such landscapes, unless it is marked to be drawn regardless.
    if (record->logicType == 1 && record->areas[0].empty() && !record->drawVoidEver)
    {
        const CGraphicsDetailMode* mode = CGraphicsDetailMode::GetInstance();
        if (mode && mode->HidesVoidLandscapes())
            return;
    }
    const SLogicMapNode& logic = CLogicMap::GetNode(node);
    const bool holds = logic.kind == NJ7Logic::NK_Landscape;
    // Neighbours start at different phases, so equal landscapes side by side do not animate in
    // step. A type with the timed action takes its phase from its timer's progress instead.
    int phase = node.x + 2 * node.y;
    if (holds)
    {
        const NJ7Logic::SLandscapeTypeData* type = NJ7Logic::GetLandscapeTypeData(logic.LandscapeType());
        const NJ7Logic::CLandscapeTransitionTimers* timers = NJ7Logic::CLandscapeTransitionTimers::GetInstance();
        if (type && timers && (type->actionSet & (1u << NJ7Logic::kLandscapeActionTimed)))
            phase = timers->GetProgress(node);
    }
    // The owner is stored as a byte and read as signed: 255 becomes -1, which means no owner and
    // suppresses the label below.
    const int owner = holds ? int(int8_t(logic.owner)) : -1;
    if (holds && logic.LandscapeType() == CLandscapeGraphics::kWallLogicType)
        DrawWallLandscape(target, x, y, phase, view, node, owner);
    else
        DrawLandscapeObject(*record, holds ? logic.Valency() : 0, target, x, y, phase, view.GetSpriteShade(node), owner,
                            false);
    if (owner != -1)
        view.PrintLabel(target, x, y - 8, true, "%d", owner);
}

// A large static landscape is drawn from its anchor node. If the anchor lies outside the pass's
// rectangle, the normal walk misses it although some of its parts are in view; this draws it from
// such a part. x and y are the origin of the whole pass, not the point of the node.
void CMapObjectPasses::l_DrawAnchoredPart(CMapView& view, const CMapPos& node, const CMapRect& nodes, CBitmap& target,
                                          int x, int y)
{
    const SLogicMapNode& logic = CLogicMap::GetNode(node);
    if (logic.kind != NJ7Logic::NK_LandscapePart)
        return;
    // The two bytes are signed offsets from the part to its anchor: 0xFE in data2 means two nodes
    // to the left.
    const CMapPos anchor(node.x + int8_t(logic.data2), node.y + int8_t(logic.data3));
    // An anchor inside the rectangle is drawn by the walk in DrawObjects; drawing it here too
    // would paint it twice.
    const bool inside = anchor.x >= nodes.x && anchor.x < nodes.x + nodes.width && anchor.y >= nodes.y &&
                        anchor.y < nodes.y + nodes.height;
    if (!anchor.IsInNodeGrid() || inside)
        return;
    const SGfxLandscape* record = LandscapeRecord(DisplayLandscape(view, anchor));
    if (!record || !record->isStatic || !ExploredFor(view, anchor))
        return;
    // Each anchor once per pass, however many of its parts the pass holds.
    for (const CMapPos& drawn : m_drawnAnchors)
        if (drawn.x == anchor.x && drawn.y == anchor.y)
            return;
    m_drawnAnchors.push_back(anchor);
    int px, py;
    // The indices are relative to the rectangle and may fall outside it: an anchor two columns
    // left of nodes.x gives j = -2.
    NodePoint(view, nodes, anchor.y - nodes.y, anchor.x - nodes.x, x, y, px, py);
    l_DrawLandscape(view, anchor, target, px, py, OP_Background);
}

// The order is the stacking order at the node: plan markers lowest, then the house or guide with
// its label, then the moveables.
void CMapObjectPasses::l_DrawMainObjects(CMapView& view, const CMapPos& node, CBitmap& target, int x, int y)
{
    const SLogicMapNode& logic = CLogicMap::GetNode(node);
    if (logic.marks & NJ7Logic::kMarkPlannedRoad)
    {
        const int player = PlanningPlayer(NJ7Logic::CRoadPlanManager::GetInstance(), node);
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        DrawPlanMarker(target, x, y, player, humans ? humans->GetPlayerRoadMarker(player) : -1, 6);
    }
    if (logic.marks & NJ7Logic::kMarkPlannedWall)
    {
        const int player = PlanningPlayer(NJ7Logic::CWallPlanManager::GetInstance(), node);
        const CHumanGraphics* humans = CHumanGraphics::GetInstance();
        DrawPlanMarker(target, x, y, player, humans ? humans->GetPlayerWallMarker(player) : -1, 10);
    }
    if (logic.IsHouseAnchor())
    {
        const int index = logic.HouseIndex();
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(index);
        // The house picture disappears only when both flags are set; one alone does not hide it.
        // The label and the damage count do not depend on them.
        const uint32_t hide = kViewPlanDetails | kViewHideHouses;
        if ((view.GetDisplayFlags() & hide) != hide)
            DrawHouse(index, target, x, y, 2 * view.GetNodeShade(node), view);
        // Counts for DrawObjects, which resets the number before the main pass and uses it after
        // the walk.
        if (house && (house->state == NJ7Logic::HS_Upgrading || house->state == NJ7Logic::HS_Finished) &&
            house->IsDamaged())
            ++m_damagedHouses;
        DrawHouseLabel(view, index, target, x, y);
    }
    else if (logic.kind == NJ7Logic::NK_Guide)
    {
        DrawGuide(logic.GuideIndex(), target, x, y, 2 * view.GetNodeShade(node), view);
        DrawGuideLabel(view, logic.GuideIndex(), target, x, y);
    }
    DrawNodeMoveables(view, node, target, x, y);
}

namespace
{
constexpr int kDamagedHouseSound = 41;
constexpr int kDamagedHouseFadeMs = 200;

// The crackle of burning houses, louder by a tenth for each damaged house the main view shows.
void PlayDamagedHouseLoop(int damagedHouses)
{
    const CSoundFXData* data = CSoundFXData::GetInstance();
    if (!data || !IsSampleBankReady())
        return;
    const SoundFXStatic* record = data->GetStatic(data->GetLogicSoundEffect(kDamagedHouseSound));
    if (!record || record->variantCount <= 0)
        return;
    Grundbau::CSampleBank* bank = Grundbau::CSampleBank::Get();
    const SSoundFXVariant& variant = record->variants[0];
    // Three houses and a variant volume of 80 give 30 * 80 / 100 = 24; from ten houses on, the
    // variant's full volume is reached.
    const int volume = std::min(10 * damagedHouses, 100) * variant.volume / 100;
    // A loop already running only has its volume changed, so the sound is not restarted each
    // frame. With no damaged house the volume becomes 0 rather than the loop being stopped here.
    if (bank->IsPlaying(variant.sample))
        bank->SetSampleVolume(variant.sample, volume, true, kDamagedHouseFadeMs);
    else
        bank->Play(variant.sample, volume, 2, 64, true, kDamagedHouseFadeMs);
}
} // namespace

void CMapObjectPasses::DrawObjects(CMapView& view, const CMapRect& nodes, CBitmap& target, int x, int y, TPass pass)
{
    // Only a main pass restarts the count; the other passes leave the last result readable through
    // GetDamagedHouseCount.
    m_damagedHouses = pass == OP_Main ? 0 : m_damagedHouses;
    // Cleared before the walk and only for the main view, so drawing another view does not disturb
    // the main view's counters.
    if (pass == OP_Main && view.IsMainView())
    {
        if (CFrameObjectCounters* counters = CFrameObjectCounters::GetInstance())
            counters->ClearFrame();
        if (CHumanSounds* sounds = CHumanSounds::GetInstance())
            sounds->ClearCounters();
    }
    m_drawnAnchors.clear();
    // Without a logic map there are no nodes to read, and every step below needs them.
    if (!NJ7Logic::g_LogicMapData.nodes)
        return;
    const uint32_t flags = view.GetDisplayFlags();
    CParticleSystem* particles = CParticleSystem::GetInstance();
    for (int i = 0; i < nodes.height; ++i)
    {
        // Particles interleave with the objects by row.
        if (pass == OP_Main && particles && (flags & kViewDrawParticles))
            particles->DrawRow(view, target, nodes.y + i);
        for (int j = 0; j < nodes.width; ++j)
        {
            const CMapPos node(nodes.x + j, nodes.y + i);
            // The rectangle may reach past the map's edge. Such positions are skipped before
            // NodePoint, which reads the node's height.
            if (!node.IsInNodeGrid())
                continue;
            int px, py;
            NodePoint(view, nodes, i, j, x, y, px, py);
            if ((flags & kViewDrawObjects) && !(flags & kViewHideLandscapes))
                l_DrawLandscape(view, node, target, px, py, pass);
            if (pass == OP_Background)
                l_DrawAnchoredPart(view, node, nodes, target, x, y);
            // Exploration is tested here for markers, houses, guides and moveables; the landscapes
            // above are drawn without this test.
            if (pass == OP_Main && ExploredFor(view, node))
                l_DrawMainObjects(view, node, target, px, py);
        }
    }
    // Has to follow the walk, since the count of damaged houses is complete only then.
    if (pass == OP_Main && view.IsMainView() && IsSampleBankReady())
    {
        PlayDamagedHouseLoop(m_damagedHouses);
        if (CHumanSounds* sounds = CHumanSounds::GetInstance())
            sounds->PickAmbientVoice(view);
    }
}

void CMapObjectPasses::DrawFrameStart(CMapView& view, CBitmap& target)
{
    // The fish swim under everything else; the particles of this frame are gathered next.
    DrawFishSwarms(view, target);
    // Gathers under the same flag that DrawObjects checks before drawing particle rows, so the two
    // conditions should be changed together.
    if (CParticleSystem* particles = CParticleSystem::GetInstance())
        if (view.GetDisplayFlags() & kViewDrawParticles)
            particles->BuildVisibleList(view, target);
}

namespace
{
// Weather in the finest detail mode, at the intensity of the node nearest the view's centre.
void DrawViewWeather(CMapView& view, CBitmap& target)
{
    const CGraphicsDetailMode* mode = CGraphicsDetailMode::GetInstance();
    const CWeatherMap* weather = CWeatherMap::GetInstance();
    CMapPos centre;
    // Only 16-bit targets get weather, so the 32-bit strips of a map picture stay free of it. A
    // missing detail mode object does not prevent it, but a negative zoom does, as does a centre
    // with no node near it.
    if ((mode && mode->GetMode() != 2) || view.GetZoom() < 0 || !weather || target.GetType() != Grundbau::GB_PIXEL_16 ||
        !view.FindNearestNode(Grundbau::CPoint(view.GetCenterX(), view.GetCenterY()), centre))
        return;
    // The map position of the target's top left corner: a centre at x = 1000 and a target 800 wide
    // give 600.
    const Grundbau::CPoint origin(view.GetCenterX() - target.GetWidth() / 2,
                                  view.GetCenterY() - target.GetHeight() / 2);
    const uint32_t now = Grundbau::GB_System_Milliseconds();
    // Each kind has its own switch, so several can fall in one frame. They share one clock value,
    // and a kind's intensity at the centre node holds for the whole target.
    if (view.IsWeatherShown(0))
        DrawWeather(TWeather::Rain, target, weather->GetRain(centre), origin.x, origin.y, now);
    if (view.IsWeatherShown(1))
        DrawWeather(TWeather::Snow, target, weather->GetSnow(centre), origin.x, origin.y, now);
    if (view.IsWeatherShown(2))
        DrawWeather(TWeather::Sand, target, weather->GetSand(centre), origin.x, origin.y, now);
}
} // namespace

// Weather comes first so that it does not cover the overlays and labels. The event goes out last,
// and listeners therefore draw over everything else.
void CMapObjectPasses::DrawFrameEnd(CMapView& view, CBitmap& target)
{
    DrawViewWeather(view, target);
    // The info overlay, the debug texts and node drawing, the chest labels.
    DrawDebugOverlays(view, target);
    // The main view's own marks and brush go over the finished frame.
    if (view.IsMainView())
        NJ7Logic::BroadcastLogicEvent(NJ7Logic::LE_MainViewDrawn, true, 0, 0, 0);
}

} // namespace NJ7Engine
