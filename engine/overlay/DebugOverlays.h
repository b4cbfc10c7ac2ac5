// What a map view draws over the map as text or markers rather than graphics: object labels
// (player numbers and type names, with a label font), chest labels, the information texts of the
// info overlay, and the debug texts and node markers of display flags 13 to 15.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Grundbau
{
class CBitmap;
}

namespace NJ7Logic
{
struct CHouse;
struct CMapMoveable;
} // namespace NJ7Logic

namespace NJ7Engine
{

class CMapView;

constexpr uint32_t kViewDebugTexts = 0x2000;
constexpr uint32_t kViewWalkDirections = 0x4000;
constexpr uint32_t kViewNodeState = 0x8000;

// Labels of one object drawn at (x, y); nothing without a label font.
void DrawHouseLabel(CMapView& view, int house, Grundbau::CBitmap& target, int x, int y);
void DrawGuideLabel(CMapView& view, int guide, Grundbau::CBitmap& target, int x, int y);
void DrawMoveableLabel(CMapView& view, int moveable, Grundbau::CBitmap& target, int x, int y);

// The passes after the objects, each over the view's visible nodes.
void DrawChestLabels(CMapView& view, Grundbau::CBitmap& target);
void DrawInfoTexts(CMapView& view, Grundbau::CBitmap& target);
void DrawMoveableDebugTexts(CMapView& view, Grundbau::CBitmap& target);
void DrawHouseDebugTexts(CMapView& view, Grundbau::CBitmap& target);
void DrawNodeDebug(CMapView& view, Grundbau::CBitmap& target);

// The text lines these passes draw, top to bottom: the info overlay's lines of a house (none for
// a house of another player than the watched one) and of a map moveable, the debug texts of a
// map moveable and of a house, and the lines under a moveable's label.
std::vector<std::string> HouseInfoLines(const NJ7Logic::CHouse& house, int watchedPlayer);
std::vector<std::string> MoveableInfoLines(const NJ7Logic::CMapMoveable& moveable, int watchedPlayer);
std::vector<std::string> MoveableDebugLines(const NJ7Logic::CMapMoveable& moveable);
std::vector<std::string> HouseDebugLines(int index, const NJ7Logic::CHouse& house);
std::vector<std::string> MoveableLabelLines(const NJ7Logic::CMapMoveable& moveable);

// Every step of the texts and markers that follow the objects, in their order: the info overlay,
// the debug texts of flag 13, the node drawing of flags 14 and 15, the chest labels.
void DrawDebugOverlays(CMapView& view, Grundbau::CBitmap& target);

} // namespace NJ7Engine
