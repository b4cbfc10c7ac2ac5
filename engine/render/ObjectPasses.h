// The object passes of the map views: node by node in screen order, the landscapes of each
// layer, planned roads and walls, houses and the rest of the main pass, then what follows the
// objects in every frame. The engine registers one while the render sources are in use.
#pragma once

#include "base/raster/Palette.h"
#include "engine/view/MapView.h"

#include <vector>

namespace NJ7Engine
{

// A triangle wave between 128 and 384 over 1024 ms of the millisecond clock: blinking marks.
int GetPulseValue();
int PulseValueAt(uint32_t milliseconds);
// 1 white, 2 grey, 3 the player's colour, anything else magenta.
Grundbau::CColor GetMarkerColor(int kind, int player);

class CMapObjectPasses : public IMapObjectPasses
{
public:
    void DrawObjects(CMapView& view, const NJ7Logic::CMapRect& nodes, Grundbau::CBitmap& target, int x, int y,
                     TPass pass) override;
    void DrawFrameStart(CMapView& view, Grundbau::CBitmap& target) override;
    void DrawFrameEnd(CMapView& view, Grundbau::CBitmap& target) override;

    // Damaged houses the last main pass saw (state 2 or 3 and damaged).
    int GetDamagedHouseCount() const { return m_damagedHouses; }

private:
    void l_DrawLandscape(CMapView& view, const NJ7Logic::CMapPos& node, Grundbau::CBitmap& target, int x, int y,
                         TPass pass);
    void l_DrawAnchoredPart(CMapView& view, const NJ7Logic::CMapPos& node, const NJ7Logic::CMapRect& nodes,
                            Grundbau::CBitmap& target, int x, int y);
    void l_DrawMainObjects(CMapView& view, const NJ7Logic::CMapPos& node, Grundbau::CBitmap& target, int x, int y);

    int m_damagedHouses = 0;
    std::vector<NJ7Logic::CMapPos> m_drawnAnchors;
};

// The engine's passes (registered by the render sources).
CMapObjectPasses& GetEngineObjectPasses();

} // namespace NJ7Engine
