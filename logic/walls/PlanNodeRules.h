// Whether a road or a wall may be planned on a node, shared by the road plans, the wall plans
// and the line path that turns a drawn line into steps.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Logic
{

// Logic landscape types of a player's wall and of its gate, closed and open.
constexpr int kLandscapeWall = 82;
constexpr int kLandscapeGateClosed = 83;
constexpr int kLandscapeGateOpen = 84;
// The goods whose pile rule a road node (stones) and a wall node (wood) must meet.
constexpr int kRoadPlanGood = 3;
constexpr int kWallPlanGood = 5;

bool IsWallOrGateType(int type);

// In the grid and off its border ring, on land, unblocked, walkable; a road node takes a stone
// pile and holds at most a landscape object of type 1; a wall node takes a wood pile, holds at
// most an object of type 1, and every blocked node of the two rings around it is a wall or gate.
bool CanPlaceRoadOrWall(int player, bool roadMode, const CMapPos& node);
// The same, on a node the player has explored.
bool CanPlaceRoadOrWallNode(int player, bool roadMode, const CMapPos& node);

// Calls visit on every node of the rings first .. last around the centre (ring 0 is the centre
// itself); each ring starts right of its up-left corner and ends on that corner.
template <class FVisit>
void ForEachRingNode(const CMapPos& centre, int first, int last, FVisit&& visit)
{
    if (first <= 0 && last >= 0)
        visit(centre);
    CMapPos walk = centre;
    for (int k = 1; k <= last; ++k)
    {
        walk.Step(4);
        for (int d = 0; d < 6; ++d)
            for (int s = 0; s < k; ++s)
            {
                walk.Step(d);
                if (k >= first)
                    visit(walk);
            }
    }
}

} // namespace NJ7Logic
