// The small pictures of the tool dialogs' buttons: a ground texture, a landscape object and a
// house, each over the button's background (grey when selected, lighter grey for a hovered
// texture, else black).
#pragma once

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Editor
{

// pattern: the pattern graphics index of the texture slot (-1 none); a slot of -1 shows a circle.
void DrawPatternPreview(Grundbau::CBitmap& bitmap, int pattern, int slot, bool selected, bool hovered);
void DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int amount, bool selected);
void DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected);

} // namespace NJ7Editor
