// Signposts: the post and one arrow per linked guide, pointing at it in one of 18 directions of
// 20 degrees; arrows pointing away from the viewer are drawn behind the post.
#pragma once

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Engine
{

class CMapView;

constexpr const char* kGuideLibrary = "data\\engine2d\\bin\\bobs\\ls_guidepost.bmd";

// The arrow sprite (1..18) for a screen offset to the linked guide.
int GuideArrowSprite(double dx, double dy);
// A guide at the screen point of its node; brightness on the renderer's scale.
void DrawGuide(int guide, Grundbau::CBitmap& target, int x, int y, int brightness, const CMapView& view);

} // namespace NJ7Engine
