// The small pictures of the tool dialogs' buttons: a ground texture, a landscape object and a
// house, each over the button's background (grey when selected, lighter grey for a hovered
// texture, else black).
#pragma once

#include <string>

namespace Grundbau
{
class CBitmap;
class CFont;
} // namespace Grundbau

namespace NJ7Editor
{

// A button's label in lines that each fit width pixels of the font: broken at blanks, a word
// wider than the width standing alone on its line; lines counts them (at least 1).
std::string BreakPreviewLabel(const Grundbau::CFont& font, const std::string& text, int width, int& lines);

// pattern: the pattern graphics index of the texture slot (-1 none); a slot of -1 shows a circle.
void DrawPatternPreview(Grundbau::CBitmap& bitmap, int pattern, int slot, bool selected, bool hovered);
void DrawLandscapePreview(Grundbau::CBitmap& bitmap, int landscape, int amount, bool selected);
void DrawHousePreview(Grundbau::CBitmap& bitmap, int houseGfx, int level, bool selected);

// The body of a house graphics at an upgrade level with its hot spot at (x, y), its shadow first
// when asked; palette: the index of a 256-colour palette of the engine, -1 for the record's own.
// False when the record or its sprites are missing.
bool DrawHouseGfxPreview(int houseGfx, int level, Grundbau::CBitmap& target, int x, int y, int palette, bool shadow);

} // namespace NJ7Editor
