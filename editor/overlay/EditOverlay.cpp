/*
 * Draws straight into the map view's target bitmap, one pass for each call of DrawEditOverlay. The
 * pass walks the visible nodes for the placement hints, then draws the cursor marker and its
 * preview, and last the markers of the map's description, so later items cover earlier ones. The
 * tool singleton supplies mode, house, group and active player, while the wrapper holds the
 * markers. Hints and house preview put the same question to the placement rules, so they agree
 * about a node. The animation switch stands apart and only passes through to an engine global.
 */
#include "editor/overlay/EditOverlay.h"

#include "base/raster/Bitmap.h"
#include "editor/overlay/Previews.h"
#include "editor/tables/RandomGroupTables.h"
#include "editor/tool/EditTool.h"
#include "editor/wrapper/GameWrapper.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/render/LandscapeDrawing.h"
#include "engine/view/MapView.h"
#include "logic/houses/Placement.h"
#include "logic/walls/Gates.h"
#include "logic/walls/PlanNodeRules.h"

namespace NJ7Editor
{

namespace
{

using Grundbau::CColor;
using NJ7Logic::CMapPos;

const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);
const CColor kHintGrey(180, 180, 180);
const CColor kGoalRed(255, 0, 0);
const CColor kLocationAGreen(0, 255, 0);
const CColor kLocationBBlue(0, 0, 255);
const CColor kConductRed(160, 0, 0);
const CColor kAttackRed(100, 0, 0);

// Circle outlines of radius size - 1 and size + 1 in the outer colour and of radius size in the
// inner colour, centred on the node.
void l_DrawNodeMarker(NJ7Engine::CMapView& view, CMapPos node, const CColor& outer, const CColor& inner, int size)
{
    // Relies on DrawEditOverlay having returned early when the view has no target. A size of 5
    // gives circles of radius 4, 5 and 6, so the inner colour is edged on both sides.
    Grundbau::CBitmap& target = *view.GetTarget();
    const Grundbau::CPoint p = view.NodeToScreen(node, true);
    target.DrawCircleRGB(p.x, p.y, size - 1, outer);
    target.DrawCircleRGB(p.x, p.y, size + 1, outer);
    target.DrawCircleRGB(p.x, p.y, size, inner);
}

// The outline of the hex ring of a radius around the node: its six corners joined.
void l_DrawHexRing(NJ7Engine::CMapView& view, CMapPos centre, int radius, const CColor& colour)
{
    Grundbau::CBitmap& target = *view.GetTarget();
    CMapPos node = centre;
    // Starts at the corner that lies radius steps up-left of the centre. A hexagon's side is as
    // many steps long as its radius, so at radius 3 each of the six sides takes 3 steps, and the
    // side number doubles as the direction. This needs direction 0 to lead from the up-left corner
    // along the ring; after six sides the walk is back where it began.
    node.StepTimes(NJ7Logic::MD_UpLeft, radius);
    for (int side = 0; side < 6; ++side)
    {
        CMapPos next = node;
        next.StepTimes(side, radius);
        const Grundbau::CPoint a = view.NodeToScreen(node, true);
        const Grundbau::CPoint b = view.NodeToScreen(next, true);
        target.DrawLineRGB(a.x, a.y, b.x, b.y, colour);
        node = next;
    }
}

void l_DrawMarker(NJ7Engine::CMapView& view, const SEditMarker& marker, const CColor& inner, int size)
{
    if (!marker.visible)
        return;
    l_DrawNodeMarker(view, marker.position, kBlack, inner, size);
    // A range of 0 leaves just the circles.
    if (marker.range > 0)
        l_DrawHexRing(view, marker.position, marker.range, inner);
}

// Roads and stockades share one rule, told apart by its flag, and both gate kinds share another. A
// kind without a case passes, so every visible node then gets a hint.
bool l_PassesInfrastructureTest(int kind, int player, CMapPos node)
{
    switch (kind)
    {
    case IK_Signpost:
        return NJ7Logic::CanPlaceGuideAt(player, node, true);
    case IK_Road:
        return NJ7Logic::CanPlaceRoadOrWall(player, true, node);
    case IK_Stockade:
        return NJ7Logic::CanPlaceRoadOrWall(player, false, node);
    case IK_OpenGate:
    case IK_ClosedGate:
        return NJ7Logic::CanBuildGateAt(player, node);
    default:
        return true;
    }
}

// Asks the placement rules about each visible node anew on every call, so the hints follow changes
// of map, tool and active player at once; the cost grows with the visible area.
void l_DrawPlacementHints(NJ7Engine::CMapView& view, const CJ7EditTool& tool)
{
    const int mode = tool.GetEditMode();
    if (mode != EM_Buildings && mode != EM_Infrastructure)
        return;
    if (mode == EM_Buildings && tool.GetHouseGfx() < 0)
        return;
    const NJ7Logic::CMapRect rect = view.GetVisibleNodes().rect;
    const int kind = tool.GetInfrastructureKind();
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
        {
            const CMapPos node(x, y);
            const bool passes = mode == EM_Buildings
                                    ? NJ7Logic::CanPlaceHouseAt(tool.GetActivePlayer(), tool.GetHouseGfx(),
                                                                tool.GetHouseLevel(), node, false, true)
                                    : l_PassesInfrastructureTest(kind, tool.GetActivePlayer(), node);
            if (passes)
                l_DrawNodeMarker(view, node, kBlack, kHintGrey, 2);
        }
}

// What the cursor is about to place: the first landscape of the landscape group, or the house,
// in sepia where it cannot stand.
void l_DrawCursorPreview(NJ7Engine::CMapView& view, const CJ7EditTool& tool, CMapPos node)
{
    const Grundbau::CPoint p = view.NodeToScreen(node, true);
    if (tool.GetEditMode() == EM_Landscape)
    {
        const auto& groups = CRandomGroupTables::GetLandscapeEditGroups();
        const int group = tool.GetLandscapeGroup();
        // The group number comes from the tool and need not fit the table. Entry 0 is read only
        // when the group has items.
        if (group >= 0 && size_t(group) < groups.size() && groups[size_t(group)].itemCount > 0)
            NJ7Engine::DrawLandscapeByIndex(groups[size_t(group)].landscape[0],
                                            unsigned(groups[size_t(group)].amount[0]), *view.GetTarget(), p.x, p.y, 0,
                                            256, -1, false);
        return;
    }
    if (tool.GetEditMode() != EM_Buildings || tool.GetHouseGfx() < 0)
        return;
    const bool fits =
        NJ7Logic::CanPlaceHouseAt(tool.GetActivePlayer(), tool.GetHouseGfx(), tool.GetHouseLevel(), node, false, true);
    const NJ7Engine::CPaletteGraphics* palettes = NJ7Engine::CPaletteGraphics::GetInstance();
    // Without a palette list the index stays -1, which also stands for the record's own palette,
    // so the house then keeps its normal colours even where it does not fit.
    const int sepia = palettes ? palettes->FindPalette256("house_sepia") : -1;
    DrawHouseGfxPreview(tool.GetHouseGfx(), tool.GetHouseLevel(), *view.GetTarget(), p.x, p.y, fits ? -1 : sepia, true);
}

} // namespace

// Setter and getter work on one engine global. A caller that changes it for a while must read the
// old value first and put it back, as nothing here remembers it.
void SetRealTimeAnimation(bool on) { NJ7Engine::g_RealTimeAnimation = on; }

bool IsRealTimeAnimation() { return NJ7Engine::g_RealTimeAnimation; }

void DrawEditOverlay(CGameWrapperManager& wrapper, NJ7Engine::CMapView& view)
{
    if (!view.GetTarget())
        return;
    if (const CJ7EditTool* hintsTool = CJ7EditTool::GetInstance())
        l_DrawPlacementHints(view, *hintsTool);
    l_DrawMarker(view, wrapper.CursorMarker(), kWhite, 5);
    const CJ7EditTool* tool = CJ7EditTool::GetInstance();
    // The preview hangs on the visible cursor marker, whose position is the node it is drawn at;
    // the hints above need only the tool.
    if (wrapper.CursorMarker().visible && tool)
        l_DrawCursorPreview(view, *tool, wrapper.CursorMarker().position);
    l_DrawMarker(view, wrapper.GoalLocationMarker(), kGoalRed, 10);
    l_DrawMarker(view, wrapper.LocationAMarker(), kLocationAGreen, 10);
    l_DrawMarker(view, wrapper.LocationBMarker(), kLocationBBlue, 10);
    l_DrawMarker(view, wrapper.AIConductMarker(), kConductRed, 10);
    // Markers that are not visible are skipped inside l_DrawMarker, so the loop can ask for all of
    // them.
    for (int player = 0; player < 4; ++player)
        for (int point = 0; point < CGameWrapperManager::kAttackPoints; ++point)
            l_DrawMarker(view, *wrapper.AttackPointMarker(player, point), kAttackRed, 10);
}

} // namespace NJ7Editor
