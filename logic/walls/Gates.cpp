/*
 * Turns finished wall into gates, opens and closes them, and clears a player's walls and gates
 * around a point. A gate is a landscape object on one node, and its orientation and state are
 * expressed by its graphic alone. Changing one therefore means removing the old landscape and
 * placing another, with a kept copy to put back if the placing fails. Each such change runs inside
 * a map change batch.
 */
#include "logic/walls/Gates.h"

#include "logic/core/LogicEvents.h"
#include "logic/map/LogicMap.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/walls/PlanNodeRules.h"

#include <algorithm>
#include <cstdlib>

namespace NJ7Logic
{

namespace
{

// Tried in this order, and the first that fits wins. The opposite directions are absent, since
// they would cover the same five wall nodes.
constexpr int kGateOrientations[3] = {3, 4, 2};
constexpr int kGateHeightStep = 8;

TGateGfxLookup g_gateGfx = nullptr;

bool HoldsOwnWallOrGate(const SLogicMapNode& record, int player)
{
    return record.kind == NK_Landscape && IsWallOrGateType(record.LandscapeType()) && record.owner == player;
}

// A batch of its own unless one is open.
struct SBatch
{
    SBatch() { CMapChangeBatch::Begin(); }
    // Ending the batch in the destructor covers the early returns, and a restored wall still falls
    // inside the batch.
    ~SBatch() { CMapChangeBatch::End(); }
};

// What a node held before a gate replaced it, to put back when the gate cannot be placed.
struct SKeptLandscape
{
    CMapPos node;
    int type = 0, valency = 0, gfx = -1, owner = -1;

    // Has to be built before the node is cleared, because it reads the live record. Without a
    // landscape graphic gfx stays negative and Restore does nothing.
    explicit SKeptLandscape(const CMapPos& at) : node(at)
    {
        const SLogicMapNode* record = CLogicMap::GetNodeChecked(at);
        gfx = GetNodeLandscapeGfx(at);
        if (!record || gfx < 0)
            return;
        type = record->LandscapeType();
        valency = record->Valency();
        // 255 in the node record means no owner, which PlaceLandscape is given as -1.
        owner = record->owner == 255 ? -1 : record->owner;
    }
    void Restore() const
    {
        if (gfx >= 0)
            CLogicMap::PlaceLandscape(node, type, valency, gfx, true, owner);
    }
};

} // namespace

void SetGateGfxLookup(TGateGfxLookup lookup) { g_gateGfx = lookup; }

int GetGateLandscapeGfx(int orientation, bool closed)
{
    if (g_gateGfx)
        return g_gateGfx(orientation, closed);
    // Without a lookup the orientation is ignored, so all orientations share one graphic for each
    // state.
    return FindLandscapeGfxByLogicType(closed ? kLandscapeGateClosed : kLandscapeGateOpen, false);
}

int GetWallGrowthGfx(int landscapeType)
{
    switch (landscapeType)
    {
    case kLandscapeWall:
        return FindLandscapeGfxByLogicType(kLandscapeWall, false);
    case kLandscapeGateClosed:
        return GetGateLandscapeGfx(0, true);
    case kLandscapeGateOpen:
        return GetGateLandscapeGfx(0, false);
    default:
        return -1;
    }
}

bool IsFinishedWallOf(int player, const CMapPos& node)
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    const SLandscapeTypeData* wall = GetLandscapeTypeData(kLandscapeWall);
    if (!record || !wall || record->kind != NK_Landscape || record->LandscapeType() != kLandscapeWall ||
        record->owner != player)
        return false;
    // Three quarters of the full valency is enough, rounded down: a maximum of 10 asks for 30 / 4
    // = 7.
    return record->Valency() >= wall->maximumValency * 3 / 4;
}

void DemolishWallsInRadius(int player, const CMapPos& centre, int radius)
{
    SBatch batch;
    // The outermost ring is radius - 1, so radius 3 asks for rings 0 to 2; a radius of 0 or less
    // still covers the centre.
    ForEachRingNode(centre, 0, std::max(radius - 1, 0),
                    [&](const CMapPos& node)
                    {
                        const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
                        if (record && HoldsOwnWallOrGate(*record, player))
                            CLogicMap::RemoveLandscape(node);
                    });
}

// Needs five finished wall nodes in a line with the given node in the middle, and unblocked nodes
// along both sides. The direction is checked first because the modulo arithmetic below relies on 0
// to 5.
bool CanBuildGateInDirection(int player, const CMapPos& node, int direction)
{
    if (direction < 0 || direction >= 6 || !IsFinishedWallOf(player, node))
        return false;
    const int height = CLogicMap::GetNodeHeight(node);
    const int back = GetOppositeDirection(direction);
    CMapPos first = node;
    first.StepTimes(back, 2);
    CMapPos walk = first;
    for (int i = 0; i < 5; ++i, walk.Step(direction))
        if (!walk.IsInNodeGrid() || !IsFinishedWallOf(player, walk) ||
            std::abs(CLogicMap::GetNodeHeight(walk) - height) > kGateHeightStep)
            return false;
    // The two turns lead to either side of the wall: for direction 3 they are directions 5 and 1.
    // Four nodes are tested on each side, and one outside the map refuses the gate.
    for (int turn : {2, 4})
    {
        CMapPos side = first;
        side.Step((direction + turn) % 6);
        for (int i = 0; i < 4; ++i, side.Step(direction))
        {
            const SLogicMapNode* record = CLogicMap::GetNodeChecked(side);
            if (!record || record->IsBlocked())
                return false;
        }
    }
    return true;
}

bool CanBuildGateAt(int player, const CMapPos& node)
{
    for (int c : kGateOrientations)
        if (CanBuildGateInDirection(player, node, c))
            return true;
    return false;
}

// Replaces the middle node and its two neighbours by one closed gate at full valency. Only the
// first fitting orientation is tried; if its gate cannot be placed, the others are not attempted.
bool BuildGate(int player, const CMapPos& node)
{
    for (int c : kGateOrientations)
    {
        if (!CanBuildGateInDirection(player, node, c))
            continue;
        const int gfx = GetGateLandscapeGfx(c, true);
        // Tested before anything is removed, so a missing graphic leaves the wall untouched.
        if (gfx < 0)
            return false;
        SBatch batch;
        CMapPos before = node, after = node;
        before.Step(GetOppositeDirection(c));
        after.Step(c);
        const SKeptLandscape kept[3] = {SKeptLandscape(before), SKeptLandscape(node), SKeptLandscape(after)};
        for (const SKeptLandscape& wall : kept)
            CLogicMap::RemoveLandscape(wall.node);
        if (CLogicMap::PlaceLandscape(node, GetLandscapeGfxLogicType(gfx), GetLandscapeGfxMaxValency(gfx), gfx, true,
                                      player))
            return true;
        // The gate did not fit after all: the wall stands as it was.
        for (const SKeptLandscape& wall : kept)
            wall.Restore();
        return false;
    }
    return false;
}

bool SetGateOpen(int player, const CMapPos& node, bool open)
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (!record || record->kind != NK_Landscape || record->owner != player ||
        (record->LandscapeType() != kLandscapeGateClosed && record->LandscapeType() != kLandscapeGateOpen))
        return false;
    // The orientation is not stored apart from the graphic, so it is found by comparing the shown
    // graphic with both states of each orientation.
    const int shown = GetNodeLandscapeGfx(node);
    for (int c : kGateOrientations)
    {
        if (GetGateLandscapeGfx(c, true) != shown && GetGateLandscapeGfx(c, false) != shown)
            continue;
        // The lookup takes closed, hence the negation. A gate already in the wanted state is
        // placed anew and gives true.
        const int gfx = GetGateLandscapeGfx(c, !open);
        if (gfx < 0)
            return false;
        // Read before the removal, since record points at the live node; the gate keeps its damage
        // this way.
        const int valency = record->Valency();
        SBatch batch;
        const SKeptLandscape kept(node);
        // The gate's own block would refuse an open gate that blocks nothing: it goes first.
        CLogicMap::RemoveLandscape(node);
        if (!CLogicMap::PlaceLandscape(node, GetLandscapeGfxLogicType(gfx), valency, gfx, true, player))
        {
            kept.Restore();
            return false;
        }
        return true;
    }
    return false;
}

} // namespace NJ7Logic
