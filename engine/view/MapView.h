// A camera on the map: converts between nodes, map pixels and view pixels, keeps a scroll
// position, and draws a frame into its target. The ground is kept between frames in a ring
// buffer so that a scroll redraws only the strips it uncovers and a change to the map redraws
// only the part of the buffer it reaches; what moves is drawn over a copy of the buffer in every
// frame.
#pragma once

#include "base/core/Random.h"
#include "base/raster/Bitmap.h"
#include "engine/render/MapRenderer.h"
#include "engine/view/MapProjection.h"
#include "engine/view/ScrollRing.h"
#include "logic/moveables/ObjectRef.h"

#include <memory>

namespace Grundbau
{
class CFont;
}

namespace NJ7Engine
{

class CMapView;

// The passes of the objects on the map (landscapes, houses, guides, creatures, particles,
// weather, labels) as the object drawing registers them; without one the frame holds the ground
// only.
class IMapObjectPasses
{
public:
    enum TPass
    {
        OP_Background,
        OP_Under,
        OP_Main,
    };
    virtual ~IMapObjectPasses() = default;
    // What comes before the object passes in every frame: the fish swarms, then the particles'
    // visible list.
    virtual void DrawFrameStart(CMapView& /*view*/, Grundbau::CBitmap& /*target*/) {}
    // The objects of a node rectangle in one pass, the first node at view position (x, y).
    virtual void DrawObjects(CMapView& view, const NJ7Logic::CMapRect& nodes, Grundbau::CBitmap& target, int x, int y,
                             TPass pass) = 0;
    // What follows the object passes in every frame: weather, labels, debug texts and the main
    // view's broadcast, in this order.
    virtual void DrawFrameEnd(CMapView& view, Grundbau::CBitmap& target) = 0;
};
void SetMapObjectPasses(IMapObjectPasses* passes);
IMapObjectPasses* GetMapObjectPasses();

// How far the sprites the background pass draws reach from their node's screen point, in
// pixels: a change to a node redraws this much around it, so that placing or removing the
// tallest or widest object leaves no stale pixels in the buffer.
struct SObjectReach
{
    int left = 0, right = 0, up = 0, down = 0;
};
void SetObjectReach(const SObjectReach& reach);
const SObjectReach& GetObjectReach();

// Where views take the display grid and graphics from when none are given to them.
using TRenderSourceProvider = void (*)(const SMapDisplay*& display, const SRenderGraphics*& graphics);
void SetRenderSourceProvider(TRenderSourceProvider provider);
// The provider's sources; false when there is none or it gives none.
bool GetRenderSources(const SMapDisplay*& display, const SRenderGraphics*& graphics);

// A mark a view gives an object it draws: the object and the mark's value (a record that begins
// so is a view's watched object too).
struct SViewMark
{
    NJ7Logic::CWatchedObjectKey key;
    int32_t value;
};

class CMapView : private IMapRectDrawer
{
public:
    CMapView(Grundbau::CBitmap* target, bool mainView, Grundbau::CFont* labelFont);
    ~CMapView() override;
    CMapView(const CMapView&) = delete;
    CMapView& operator=(const CMapView&) = delete;

    void SetMetrics(float rowHeight, float nodeSpacing, float heightUnit);
    // Metrics for the current map size, the object and particle flags from the node spacing,
    // dirty.
    void ResetMetrics();

    // Draws from these instead of the registered provider (null: the provider again).
    void SetSources(const SMapDisplay* display, const SRenderGraphics* graphics);

    Grundbau::CPoint NodeToMapPixel(NJ7Logic::CMapPos node, bool clamp) const
    {
        return m_projection.NodeToMapPixel(node, clamp);
    }
    Grundbau::CPoint NodeToScreen(NJ7Logic::CMapPos node, bool zoomed) const;
    Grundbau::CPoint MapPixelToView(Grundbau::CPoint point, bool zoomed) const;
    Grundbau::CPoint ScreenToMapPixel(Grundbau::CPoint point, bool zoomed) const;
    int HeightToPixels(int height) const { return m_projection.HeightToPixels(height); }
    bool FindNearestNode(Grundbau::CPoint point, NJ7Logic::CMapPos& node) const
    {
        return m_projection.FindNearestNode(point, node);
    }

    void SetScrollPosition(int x, int y);
    void CenterOnNode(NJ7Logic::CMapPos node);
    int GetCenterX() const { return m_ring->GetDrawnX() + m_ring->GetWidth() / 2; }
    int GetCenterY() const { return m_ring->GetDrawnY() + m_ring->GetHeight() / 2; }
    Grundbau::CPoint GetRequestedOrigin() const { return {m_requestedX, m_requestedY}; }

    void SetDisplayFlags(uint32_t flags, bool on);
    uint32_t GetDisplayFlags() const { return m_renderer.Settings().displayFlags; }
    void SetWatchedPlayer(int player);
    int GetWatchedPlayer() const { return m_renderer.Settings().watchedPlayer; }
    bool IsMainView() const { return m_mainView; }
    Grundbau::CFont* GetLabelFont() const { return m_labelFont; }

    // The whole buffer is drawn afresh by the next frame.
    void MarkDirty() { m_ring->MarkDirty(); }
    bool IsDirty() const { return m_ring->IsDirty(); }
    // Nodes whose drawing changed: the next frame redraws the part of the buffer their
    // triangles, overlays and heights can reach, and keeps the rest.
    void MarkNodesChanged(const NJ7Logic::CMapRect& nodes);

    void DrawFrame();

    int GetCellShade(int x, int y) const { return m_renderer.GetCellShade(x, y); }
    int GetNodeShade(const NJ7Logic::CMapPos& node) const { return m_renderer.GetNodeShade(node.x, node.y); }
    int GetSpriteShade(const NJ7Logic::CMapPos& node) const { return m_renderer.GetSpriteShade(node.x, node.y); }
    int GetNodeMarkLevel(const NJ7Logic::CMapPos& node) const { return m_renderer.GetNodeMarkLevel(node.x, node.y); }
    void SetMarkShading(bool on)
    {
        m_renderer.Settings().markShading = on;
        m_ring->MarkDirty();
    }
    bool GetMarkShading() const { return m_renderer.Settings().markShading; }
    // The mark a drawer gives an object: the watched object's value when it is that object, else
    // the first mark entry's for it, else 0. Houses match by index alone.
    int GetHouseMark(int house) const;
    int GetHumanMark(int human) const;
    int GetAnimalMark(int animal) const;
    int GetVehicleMark(int vehicle) const;
    int GetGuideMark(int guide) const;
    // The watched object (not owned; null: none).
    void SetWatchedObject(SViewMark* record) { m_watched = record; }
    SViewMark* GetWatchedObject() const { return m_watched; }
    static constexpr int kMarks = 30;
    // False when all 30 entries are in use.
    bool AddMark(NJ7Logic::TWatchedObjectKind kind, int index, int serial, int value);
    int GetMarkCount() const { return m_markCount; }
    const SViewMark& GetMark(int i) const { return m_marks[i]; }
    // The watched record zeroed and its key reset, no marks.
    void ResetMarks();

    // 0 normal; n > 0 magnifies the centre 2^n times; n < 0 composes 2^-n times larger and
    // shrinks it to half into the target (once, whatever n).
    void SetZoom(int zoom);
    int GetZoom() const { return m_zoom; }
    Grundbau::CBitmap* GetDrawBitmap() const { return m_drawBitmap ? m_drawBitmap.get() : m_target; }
    // The view shakes until that time of the millisecond clock (0: no shake).
    void SetShakeEnd(uint32_t milliseconds) { m_shakeEnd = milliseconds; }
    uint32_t GetShakeEnd() const { return m_shakeEnd; }
    Grundbau::CPoint GetShakeOffset() const { return {m_shakeX, m_shakeY}; }
    void UpdateShake();
    // Primitives of the labels and debug drawing, into the draw bitmap: a ring of hex steps of
    // that radius around a node (a circle of radius 5 for 0), and a node marker of two circles.
    void DrawHexRing(NJ7Logic::CMapPos node, int radius, const Grundbau::CColor& colour);
    void DrawNodeMarker(NJ7Logic::CMapPos node, const Grundbau::CColor& outer, const Grundbau::CColor& inner, int size,
                        bool filled);
    // The same into another bitmap (a pass that draws into a target of its own).
    void DrawHexRingInto(Grundbau::CBitmap& target, NJ7Logic::CMapPos node, int radius,
                         const Grundbau::CColor& colour) const;
    void DrawNodeMarkerInto(Grundbau::CBitmap& target, NJ7Logic::CMapPos node, const Grundbau::CColor& outer,
                            const Grundbau::CColor& inner, int size, bool filled) const;
    // A text outlined in black in the label font (nothing without one); centred texts start half
    // their width to the left.
    void DrawLabel(Grundbau::CBitmap& target, int x, int y, bool centred, const char* text) const;
    void PrintLabel(Grundbau::CBitmap& target, int x, int y, bool centred, const char* format, ...) const
        __attribute__((format(printf, 6, 7)));
    // One boxed white line centred on x; y moves below it.
    void DrawTextLine(Grundbau::CBitmap& target, int x, int& y, const char* text) const;
    void PrintTextLine(Grundbau::CBitmap& target, int x, int& y, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));
    // Whether the view draws rain (0), snow (1) and sand (2); all on at creation.
    void SetWeatherShown(int kind, bool on)
    {
        if (kind >= 0 && kind < 3)
            m_weatherShown[kind] = on;
    }
    bool IsWeatherShown(int kind) const { return kind >= 0 && kind < 3 && m_weatherShown[kind]; }
    // Object information texts (house progress and stock, names, loads).
    void SetInfoOverlay(bool on) { m_infoOverlay = on; }
    bool HasInfoOverlay() const { return m_infoOverlay; }
    const SMapDisplay* GetDisplay() const { return m_renderer.GetDisplay(); }

    const SVisibleNodes& GetVisibleNodes() const { return m_visible; }
    const SViewMetrics& GetMetrics() const { return m_projection.GetMetrics(); }
    const CScrollRing& GetRing() const { return *m_ring; }
    Grundbau::CBitmap* GetTarget() const { return m_target; }

private:
    void DrawMapRect(Grundbau::CBitmap& piece, int mapX, int mapY, bool outsideMap) override;
    void l_UpdateSources();
    void l_UpdateVisibleRect(int originX, int originY);
    void l_CreateBuffers();
    int l_FindMark(NJ7Logic::TWatchedObjectKind kind, int index) const;

    Grundbau::CBitmap* m_target;
    bool m_mainView;
    Grundbau::CFont* m_labelFont;
    CMapProjection m_projection;
    CMapRenderer m_renderer;
    std::unique_ptr<CScrollRing> m_ring;
    SVisibleNodes m_visible;
    int m_requestedX = 0, m_requestedY = 0;
    // The changed map pixels not yet redrawn (empty when x0 >= x1).
    int64_t m_changedX0 = 0, m_changedY0 = 0, m_changedX1 = 0, m_changedY1 = 0;
    const SMapDisplay* m_ownDisplay = nullptr;
    const SRenderGraphics* m_ownGraphics = nullptr;
    int m_zoom = 0;
    std::unique_ptr<Grundbau::CBitmap> m_drawBitmap;
    uint32_t m_shakeEnd = 0;
    int m_shakeX = 0, m_shakeY = 0;
    Grundbau::CRandom m_shakeRandom{kShakeSeed};
    bool m_infoOverlay = false;
    bool m_weatherShown[3] = {true, true, true};
    SViewMark* m_watched = nullptr;
    int m_markCount = 0;
    SViewMark m_marks[kMarks] = {};
    static constexpr uint32_t kShakeSeed = 0x5EED;
};

} // namespace NJ7Engine
