// The hexagonal walks of the brushes and searches: the ring walk (rings r down to 1 around a
// centre, the centre left out), its outward form (rings 1 up to r), and the triangle hexagon of
// the texture painting (every triangle within n cells of a centre cell). Positions are handed
// to the visitor without a grid test; callers test what they need.
#pragma once

#include "logic/map/MapPos.h"

namespace NJ7Editor
{

// Every position at hex distance 1 .. radius, outer ring first: radius steps up-left, then each
// ring's six sides, then one step down-right to the start of the next inner ring.
template <class TVisit>
void WalkRings(const NJ7Logic::CMapPos& centre, int radius, TVisit&& visit)
{
    NJ7Logic::CMapPos pos = centre;
    pos.StepTimes(NJ7Logic::MD_UpLeft, radius);
    for (int n = radius; n >= 1; --n)
    {
        for (int direction = 0; direction < 6; ++direction)
            for (int i = 0; i < n; ++i)
            {
                pos.Step(direction);
                visit(pos);
            }
        pos.Step(NJ7Logic::MD_DownRight);
    }
}

// The same positions, inner ring first: one step up-left onto ring n, then its six sides.
template <class TVisit>
void WalkRingsOutward(const NJ7Logic::CMapPos& centre, int radius, TVisit&& visit)
{
    NJ7Logic::CMapPos pos = centre;
    for (int n = 1; n <= radius; ++n)
    {
        pos.Step(NJ7Logic::MD_UpLeft);
        for (int direction = 0; direction < 6; ++direction)
            for (int i = 0; i < n; ++i)
            {
                pos.Step(direction);
                visit(pos);
            }
    }
}

// The single ring at distance radius: radius steps up-left, then radius steps in each direction,
// the visitor called after each step; true as soon as it answers true.
template <class TVisit>
bool WalkSingleRing(const NJ7Logic::CMapPos& centre, int radius, TVisit&& visit)
{
    NJ7Logic::CMapPos pos = centre;
    pos.StepTimes(NJ7Logic::MD_UpLeft, radius);
    for (int direction = 0; direction < 6; ++direction)
        for (int i = 0; i < radius; ++i)
        {
            pos.Step(direction);
            if (visit(pos))
                return true;
        }
    return false;
}

// The triangles of the hexagon of radius n around a cell, row by row: the upper half widens by
// one triangle pair per row, the lower half narrows again. Only triangles of cells on the cell
// grid are handed on, as (cell, triangle A).
template <class TVisit>
void WalkTriangleHexagon(const NJ7Logic::CMapPos& centre, int n, TVisit&& visit)
{
    auto handle = [&](const NJ7Logic::CMapPos& cell, bool triangleA)
    {
        if (cell.IsInCellGrid())
            visit(cell, triangleA);
    };
    NJ7Logic::CMapPos q = centre;
    q.StepTimes(NJ7Logic::MD_UpLeft, n);
    for (int i = 0; i < n; ++i)
    {
        NJ7Logic::CMapPos s = q;
        for (int k = 0; k < n + i; ++k)
        {
            handle(s, true);
            handle(s, false);
            s.Step(NJ7Logic::MD_Right);
        }
        handle(s, true);
        q.Step(NJ7Logic::MD_DownLeft);
    }
    for (int i = 0; i < n; ++i)
    {
        NJ7Logic::CMapPos s = q;
        handle(s, false);
        for (int k = 0; k < 2 * n - 1 - i; ++k)
        {
            s.Step(NJ7Logic::MD_Right);
            handle(s, true);
            handle(s, false);
        }
        q.Step(NJ7Logic::MD_DownRight);
    }
}

} // namespace NJ7Editor
