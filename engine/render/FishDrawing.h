// Fish swarms: as many small fish as a swarm holds, gliding around its node on slowly changing
// curves, each turned in its direction of travel. A pure function of the game tick, the swarms
// and the view: nothing is kept between frames.
#pragma once

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Engine
{

class CMapView;

// The fish sprite (0..18) for a fish whose tail lies (dx, dy) from its head.
int FishDirectionSprite(double dx, double dy);
// Every swarm with fish in or just above the view's visible nodes, into the target.
void DrawFishSwarms(const CMapView& view, Grundbau::CBitmap& target);

} // namespace NJ7Engine
