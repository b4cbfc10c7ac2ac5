/*
 * Draws the editor's overview map. Ground, roads and walls are kept as a picture in m_own, which
 * is recoloured only where a rebuild, a dirty rectangle or scrolling asks for it. Each Draw brings
 * that picture up to date, copies it to m_target and paints objects and the view frame on the
 * copy, so the overlays need no erasing from m_own. Scale and offset tie both bitmaps to map
 * nodes, and every conversion between pixels and nodes depends on them being set by the fit first.
 */
#include "editor/minimap/MiniMap.h"

#include "base/core/SystemClock.h"
#include "engine/access/EngineAccess.h"
#include "engine/display/CreatureGfxTables.h"
#include "engine/display/DisplayGrid.h"
#include "engine/display/HouseGfxTable.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"
#include "engine/view/MapProjection.h"
#include "engine/view/MapView.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/guides/Guide.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

namespace NJ7Editor
{

using Grundbau::CColor;
using NJ7Logic::CMapPos;

namespace
{

const CColor kBlack(0, 0, 0);
const CColor kWhite(255, 255, 255);
const CColor kRoad(128, 64, 0);
const CColor kWallWithoutOwner(180, 180, 180);
const CColor kFlat(40, 40, 40);
const CColor kViewFrame(255, 255, 0);

int NodeWidth() { return NJ7Logic::g_MapGridSizes.nodeWidth; }
int NodeHeight() { return NJ7Logic::g_MapGridSizes.nodeHeight; }

// Guards the node accesses and the fit, which need a node array and a grid that is not empty.
bool HasMap() { return NJ7Logic::g_LogicMapData.nodes != nullptr && NodeWidth() > 0 && NodeHeight() > 0; }

// The brightness byte of the cell a node belongs to; neutral outside the display grid.
int NodeBrightness(const CMapPos& node)
{
    CMapPos cell;
    cell.FromNodePos(node);
    const NJ7Engine::SEngineMapCell* record = NJ7Engine::GetEngineMapCell(cell);
    return record ? record->brightness : 128;
}

// The landscape type of a node holding a landscape object, -1 for anything else.
int LandscapeTypeAt(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode& record = NJ7Logic::CLogicMap::GetNode(node);
    // The kind is tested first, so the landscape type is read only from nodes that hold a
    // landscape.
    return record.kind == NJ7Logic::NK_Landscape ? record.LandscapeType() : -1;
}

// A channel times the shade (128 neutral), or 255 once it reaches 32768.
uint8_t Shade(int channel, int k)
{
    // 200 at shade 128 gives 25600 >> 7 = 200; 200 at shade 200 gives 40000 and is cut to 255. The
    // largest product below the limit, 32767, still shifts down to 255 and fits the byte.
    const int value = channel * k;
    return value >= 32768 ? 255 : uint8_t(value >> 7);
}

} // namespace

// The target is only pointed to, not owned. Without one, m_own gets a size of 0 x 0 and Draw
// returns at once.
CMiniMap::CMiniMap(Grundbau::CBitmap* target) : m_target(target)
{
    const Grundbau::CRect rect = target ? target->GetRect() : Grundbau::CRect(0, 0, 0, 0);
    if (target)
        target->ClearRGB(kBlack);
    m_own = std::make_unique<Grundbau::CBitmap>(Grundbau::CRect(0, 0, rect.width, rect.height),
                                                target ? target->GetType() : int(Grundbau::GB_PIXEL_32));
    m_own->ClearRGB(kBlack);
}

CMiniMap::~CMiniMap() = default;

// The scale is nodes per pixel times 256. With scale 512 and offset 10, pixel 5 gives (15 * 512)
// >> 8 = node 30. Pixels left of the map give negative nodes, which callers have to skip.
int CMiniMap::PixelToNodeX(int pixel) const { return int(int16_t(((pixel + m_offsetX) * m_scaleX) >> 8)); }
int CMiniMap::PixelToNodeY(int pixel) const { return int(int16_t(((pixel + m_offsetY) * m_scaleY) >> 8)); }
// The way back, 30 * 256 / 512 - 10 = 5, but both directions round: at scale 300 pixel 1 gives
// node 1, and node 1 gives pixel 0. Before the first fit the scale may be 0, and the answer is
// then 0 instead of a division by it.
int CMiniMap::NodeToPixelX(int node) const { return m_scaleX > 0 ? node * 256 / m_scaleX - m_offsetX : 0; }
int CMiniMap::NodeToPixelY(int node) const { return m_scaleY > 0 ? node * 256 / m_scaleY - m_offsetY : 0; }

// Grows one rectangle around everything reported, both corners included: (3,3)-(5,5) and
// (1,4)-(4,9) become (1,3)-(5,9). Draw uses it only when m_partialUpdate is set too, which is not
// done here.
void CMiniMap::AddDirtyRect(CMapPos minimum, CMapPos maximum)
{
    if (m_dirtyValid)
    {
        m_dirtyMinX = std::min(m_dirtyMinX, minimum.x);
        m_dirtyMinY = std::min(m_dirtyMinY, minimum.y);
        m_dirtyMaxX = std::max(m_dirtyMaxX, maximum.x);
        m_dirtyMaxY = std::max(m_dirtyMaxY, maximum.y);
    }
    else
    {
        m_dirtyMinX = minimum.x;
        m_dirtyMinY = minimum.y;
        m_dirtyMaxX = maximum.x;
        m_dirtyMaxY = maximum.y;
    }
    m_dirtyValid = true;
}

void CMiniMap::Zoom(int delta)
{
    // A larger divisor makes the scale smaller and so magnifies the map; 1 shows the whole map.
    // The upper limit depends on map and target size and is applied by the fit.
    const int divisor = std::max(m_zoomDivisor + delta, 1);
    // A rebuild already pending for another reason must not be marked as a mere zoom, or the fit
    // could skip the recolouring it needs.
    if (divisor != m_zoomDivisor && !m_rebuild)
    {
        m_rebuild = true;
        m_zoomOnly = true;
    }
    m_zoomDivisor = divisor;
}

// Works out scale and offsets for the current map and zoom, then colours the whole picture. On
// false m_rebuild stays set, so the next Draw tries again.
bool CMiniMap::l_FitAndRebuild()
{
    const int targetWidth = m_own->GetWidth(), targetHeight = m_own->GetHeight();
    // An empty target or no map: there is no scale to fit, and nothing is divided by it.
    if (targetWidth <= 0 || targetHeight <= 0 || !HasMap())
        return false;
    const int w = NodeWidth(), h = NodeHeight();
    // The larger ratio wins, so that the whole map fits at divisor 1: 400 x 200 nodes on 100 x 100
    // pixels give max(1024, 512) = 1024, four nodes to a pixel.
    const int s = std::max(w * 256 / targetWidth, h * 256 / targetHeight);
    if (s <= 0)
        return false;
    if (s / m_zoomDivisor < kMinScale)
    {
        // The largest divisor that keeps the scale at kMinScale or above, or 1 when even the
        // unzoomed scale is below it.
        m_zoomDivisor = std::max(s / kMinScale, 1);
        // Only a refused zoom keeps the picture; a rebuild asked for by anything else (layers,
        // another map) still recolours it.
        if (s / m_zoomDivisor == m_scaleX && m_zoomOnly)
        {
            m_rebuild = m_zoomOnly = false;
            return true;
        }
    }
    m_own->ClearRGB(kBlack);
    m_scaleX = m_scaleY = s / m_zoomDivisor;
    m_offsetX = m_offsetY = 0;
    // The number of nodes the picture spans: 100 pixels at scale 1024 cover 400.
    m_extentWidth = int16_t((targetWidth * m_scaleX) >> 8);
    m_extentHeight = int16_t((targetHeight * m_scaleY) >> 8);
    // Centres a map that is smaller than the picture. With 200 rows in an extent of 400 at scale
    // 1024 the offset is -(100 * 256 / 1024) = -25, so node row 0 appears at pixel row 25. A map
    // that fills the picture gets 0.
    m_baseOffsetX = m_extentWidth > w ? -(((m_extentWidth - w) / 2) * 256 / m_scaleX) : 0;
    m_baseOffsetY = m_extentHeight > h ? -(((m_extentHeight - h) / 2) * 256 / m_scaleY) : 0;
    m_offsetX = m_baseOffsetX;
    m_offsetY = m_baseOffsetY;
    // Needs the scale and offsets set above. It colours everything, so a pending partial update is
    // dropped along with the rebuild.
    l_ColorPixels(0, 0, targetWidth, targetHeight);
    m_rebuild = m_partialUpdate = m_dirtyValid = m_zoomOnly = false;
    return true;
}

// Averages the part of the texture that a pattern uses and remembers the result, since the same
// few blocks are asked for again and again while colouring.
CColor CMiniMap::TextureColor(const NJ7Engine::SGfxPattern* pattern)
{
    if (!pattern)
        return kBlack;
    const NJ7Engine::STextureMapping& mapping = pattern->mapping;
    const NJ7Engine::CPatternTextureList* textures = NJ7Engine::CPatternTextureList::GetInstance();
    const int texture = mapping.texture;
    // Texture indices from 256 on have no cache entry: such patterns count as black.
    if (!textures || texture < 0 || texture >= kTextures || texture >= textures->GetCount())
        return kBlack;
    const int* coords = mapping.coordsA;
    int u0 = coords[0], v0 = coords[1], u1 = coords[2], v1 = coords[3];
    // The rectangle between the first two texture points; where they share a row or a column
    // (the usual triangle, which would give black ground) the rectangle around all three.
    if (u1 <= u0 || v1 <= v0)
    {
        // For the points (0,0), (64,0), (0,64) the first two span no height, so the rectangle
        // becomes 0 to 64 both ways.
        u0 = std::min({coords[0], coords[2], coords[4]});
        v0 = std::min({coords[1], coords[3], coords[5]});
        u1 = std::max({coords[0], coords[2], coords[4]});
        v1 = std::max({coords[1], coords[3], coords[5]});
    }
    // The cache is keyed by the 64 x 64 block of the first point, four blocks to a row: (130, 70)
    // is block 1 * 4 + 2 = 6. Patterns starting in the same block share the colour of whichever is
    // asked for first.
    const int block = std::clamp((coords[1] / 64) * 4 + coords[0] / 64, 0, kBlocks - 1);
    SCacheEntry& entry = m_cache[texture][block];
    if (entry.filled)
        return entry.colour;
    const Grundbau::CBitmap* bitmap = textures->GetBitmaps()[texture];
    const Grundbau::CPalette* palette = textures->GetPalettes()[texture];
    CColor mean = kBlack;
    if (bitmap && palette)
    {
        // The rectangle between the first and the second texture point, clipped to the texture.
        const int x0 = std::max(u0, 0), y0 = std::max(v0, 0);
        const int x1 = std::min(u1, bitmap->GetWidth()), y1 = std::min(v1, bitmap->GetHeight());
        int64_t red = 0, green = 0, blue = 0, count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const CColor& c = (*palette)[bitmap->GetPixel8(x, y)];
                red += c.red;
                green += c.green;
                blue += c.blue;
                ++count;
            }
        // A rectangle that is empty after clipping has no pixels to divide by and stays black.
        if (count > 0)
            mean = CColor(int(red / count), int(green / count), int(blue / count));
    }
    entry.colour = mean;
    entry.filled = true;
    return mean;
}

// Landscape decides first, then the flat colour, and only then the costly mean of the ground
// textures.
CColor CMiniMap::TerrainColor(CMapPos node)
{
    const int b = NodeBrightness(node);
    // Halves the distance from neutral, so landscape colours vary less than the ground: 200
    // becomes 164, and 128 stays 128.
    const int w = (b - 128) / 2 + 128;
    int c = LandscapeTypeAt(node);
    if (c < 0)
    {
        c = 0;
        // A node without a landscape takes the type of its first neighbour that has one, which
        // widens forests, rocks and fields by a node. The search ends there even if that type has
        // no colour below, and the ground is then drawn.
        for (int d = 0; d < 6; ++d)
        {
            CMapPos next = node;
            next.Step(d);
            if (!next.IsInNodeGrid())
                continue;
            if (const int type = LandscapeTypeAt(next); type >= 0)
            {
                c = type;
                break;
            }
        }
    }
    // Neutral shading gives a green of 120; with w = 164 it is (164 * 120) >> 7 = 153.
    if (c == kForestType)
        return CColor(0, std::min(255, (w * 120) >> 7), 0);
    if (c == kRockType)
    {
        const int g = std::min(255, (w * 60) >> 7);
        return CColor(g, g, g);
    }
    if (c == kFieldType)
        return CColor(w, w, 0);
    // Stands after the landscape types, so forest, rock and field keep their colours on flat
    // terrain.
    if (m_layers.flatTerrain)
        return kFlat;
    const NJ7Engine::SGfxPattern* patterns[6] = {};
    NJ7Engine::GetPatternsAroundNode(node, patterns);
    int red = 0, green = 0, blue = 0;
    for (const NJ7Engine::SGfxPattern* pattern : patterns)
    {
        const CColor colour = TextureColor(pattern);
        red += colour.red;
        green += colour.green;
        blue += colour.blue;
    }
    // The divisor is fixed at 6: a missing pattern counts as black and darkens the mean.
    red /= 6;
    green /= 6;
    blue /= 6;
    int brightness = b - 128;
    for (int d = 0; d < 6; ++d)
    {
        CMapPos next = node;
        next.Step(d);
        // A neighbour off the map adds nothing and so counts as neutral, though the sum is still
        // divided by 7.
        if (next.IsInNodeGrid())
            brightness += NodeBrightness(next) - 128;
    }
    // The mean deviation of the node and its six neighbours: 198 among neutral ones gives 70 / 7 +
    // 128 = 138.
    const int k = brightness / 7 + 128;
    return CColor(Shade(red, k), Shade(green, k), Shade(blue, k));
}

// A road hides a wall on the same node. On false the colour is left untouched, so callers must go
// by the result.
bool CMiniMap::l_RoadOrWallColor(const NJ7Logic::SLogicMapNode& record, CColor& colour) const
{
    if (m_layers.roads && (record.marks & NJ7Logic::kMarkRoad))
        colour = kRoad;
    else if (m_layers.walls && record.kind == NJ7Logic::NK_Landscape && record.LandscapeType() == kWallType)
        colour = record.owner == 255 ? kWallWithoutOwner : NJ7Engine::GetPlayerColor(record.owner);
    else
        return false;
    return true;
}

CColor CMiniMap::NodePixelColor(CMapPos node)
{
    CColor colour;
    return l_RoadOrWallColor(NJ7Logic::CLogicMap::GetNode(node), colour) ? colour : TerrainColor(node);
}

// Recolours a pixel rectangle of m_own, clipped to the bitmap. Pixels that fall outside the map
// are not written, so they must already be black.
void CMiniMap::l_ColorPixels(int x, int y, int width, int height)
{
    if (!HasMap() || m_scaleX <= 0)
        return;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_own->GetWidth()), y1 = std::min(y + height, m_own->GetHeight());
    const int w = NodeWidth(), h = NodeHeight();
    for (int py = y0; py < y1; ++py)
    {
        const int ny = PixelToNodeY(py);
        if (ny < 0 || ny >= h)
            continue;
        // Reset for each row, because the remembered terrain colour belongs to one node row only.
        int lastNode = -1;
        CColor terrain;
        for (int px = x0; px < x1; ++px)
        {
            const int nx = PixelToNodeX(px);
            if (nx < 0 || nx >= w)
                continue;
            const CMapPos node(nx, ny);
            CColor colour;
            // Tested before the remembered terrain colour is used, so that looking up the terrain
            // is skipped for roads and walls.
            if (!l_RoadOrWallColor(NJ7Logic::CLogicMap::GetNode(node), colour))
            {
                // Consecutive pixels of one node share its terrain colour.
                if (nx != lastNode)
                {
                    terrain = TerrainColor(node);
                    lastNode = nx;
                }
                colour = terrain;
            }
            m_own->SetPixelRGBUnchecked(px, py, colour);
        }
    }
}

// Scrolls the picture so that the view's middle lies in its centre, as far as the map's edges
// allow. The part still visible is moved, and only the strips that come into view are coloured
// anew.
void CMiniMap::l_FollowView(const NJ7Engine::CMapView& view)
{
    const int w = NodeWidth(), h = NodeHeight();
    const NJ7Engine::CScrollRing& ring = view.GetRing();
    NJ7Logic::CMapPos centre;
    const Grundbau::CPoint middle(ring.GetDrawnX() + ring.GetWidth() / 2, ring.GetDrawnY() + ring.GetHeight() / 2);
    // When no node is found for the middle pixel, the plain projection supplies one.
    if (!view.FindNearestNode(middle, centre))
    {
        NJ7Engine::CMapProjection projection;
        const NJ7Engine::SViewMetrics& metrics = view.GetMetrics();
        projection.SetMetrics(metrics.rowHeight, metrics.nodeSpacing, metrics.heightUnit);
        const NJ7Logic::CMapRect under = projection.PixelRectToNodeRect(middle.x, middle.y, 1, 1);
        centre = CMapPos(under.x, under.y);
    }
    // With 400 nodes, an extent of 100 and the centre at 380, the left edge is min(330, 300) =
    // 300. The outer max gives 0 when the map is smaller than the extent.
    const int tx = std::max(0, std::min(centre.x - m_extentWidth / 2, w - m_extentWidth));
    const int ty = std::max(0, std::min(centre.y - m_extentHeight / 2, h - m_extentHeight));
    // NodeToPixelX already subtracts the current offset, so this is the distance still to scroll,
    // and 0 once the picture is in place.
    const int dx = NodeToPixelX(tx) + m_baseOffsetX, dy = NodeToPixelY(ty) + m_baseOffsetY;
    if (dx == 0 && dy == 0)
        return;
    // The target serves as scratch space for the shift, and clearing it first makes the uncovered
    // strips black. That is why this has to run before Draw fills the target.
    m_target->ClearRGB(kBlack);
    m_own->Blit(*m_target, -dx, -dy);
    m_target->Blit(*m_own, 0, 0);
    // The offsets must move before the strips are coloured, since l_ColorPixels converts pixels
    // through them.
    m_offsetX += dx;
    m_offsetY += dy;
    const int width = m_own->GetWidth(), height = m_own->GetHeight();
    // A jump wider than the bitmap is cut to its size; the column then covers everything and no
    // rest remains.
    const int adx = std::min(std::abs(dx), width), ady = std::min(std::abs(dy), height);
    // The column that came into view over the whole height, then the row across the rest.
    const int columnX = dx > 0 ? width - adx : 0;
    l_ColorPixels(columnX, 0, adx, height);
    const int rowY = dy > 0 ? height - ady : 0;
    // At a width of 100 and dx = 30 the column is 70 to 99 and the row covers 0 to 69, so the
    // corner is not coloured twice.
    const int restX = dx > 0 ? 0 : adx;
    l_ColorPixels(restX, rowY, width - adx, ady);
}

bool CMiniMap::l_Inside(int x, int y) const
{
    return x >= 0 && y >= 0 && x < m_target->GetWidth() && y < m_target->GetHeight();
}

// Drops pixels beyond the target, as a marker near the edge may reach over it although its centre
// is inside.
void CMiniMap::l_Pixel(int x, int y, const CColor& colour)
{
    if (l_Inside(x, y))
        m_target->SetPixelRGBUnchecked(x, y, colour);
}

namespace
{
// The colour of a highlighted object's circle: up from 0 to 255 in 256 ms and down again in the
// next 256.
CColor BlinkGrey()
{
    const int t = int(Grundbau::GB_System_Milliseconds() % 512);
    const int g = t < 256 ? t : uint8_t(510 - t);
    return CColor(g, g, g);
}
} // namespace

void CMiniMap::l_DrawBuildings()
{
    const NJ7Logic::CHouse* houses = NJ7Logic::CHouseList::GetRecords();
    if (!houses)
        return;
    for (int i = 0; i < NJ7Logic::CHouseList::kCapacity; ++i)
    {
        const NJ7Logic::CHouse& house = houses[i];
        if (!house.used || !house.placed)
            continue;
        const int x = NodeToPixelX(house.position.x), y = NodeToPixelY(house.position.y);
        if (!l_Inside(x, y))
            continue;
        const CColor colour = NJ7Engine::GetPlayerColor(house.player);
        // Two rows of three pixels, with a single one on top from the line after the loop.
        for (int dx = -1; dx <= 1; ++dx)
        {
            l_Pixel(x + dx, y, colour);
            l_Pixel(x + dx, y + 1, colour);
        }
        l_Pixel(x, y - 1, colour);
        NJ7Engine::CHouseGfxTable* display = NJ7Engine::CHouseGfxTable::GetInstance();
        const NJ7Engine::SHouseDisplayState* state = display ? display->GetRecord(i) : nullptr;
        if (state && state->selected)
            m_target->DrawCircleRGB(x, y, 3, BlinkGrey());
    }
}

void CMiniMap::l_DrawSignposts()
{
    const NJ7Logic::CGuide* guides = NJ7Logic::CGuideList::GetRecords();
    if (!guides)
        return;
    for (int i = 0; i < NJ7Logic::CGuideList::kCapacity; ++i)
    {
        const NJ7Logic::CGuide& guide = guides[i];
        // Only the viewing player's own signposts are shown.
        if (!guide.used || guide.player != m_viewingPlayer)
            continue;
        const int x = NodeToPixelX(guide.position.x), y = NodeToPixelY(guide.position.y);
        if (!l_Inside(x, y))
            continue;
        m_target->DrawCircleRGB(x, y, 2, NJ7Engine::GetPlayerColor(guide.player));
        // Keeps the loop within the links array whatever the stored count says.
        const int links = std::clamp(int(guide.linkCount), 0, NJ7Logic::CGuide::kMaxLinks);
        for (int l = 0; l < links; ++l)
        {
            const int other = guide.links[l].guide;
            if (other < 0 || other >= NJ7Logic::CGuideList::kCapacity || !guides[other].used)
                continue;
            // The far end is not tested against the target, so a link to a signpost outside the
            // picture is still drawn towards it.
            m_target->DrawLineRGB(x, y, NodeToPixelX(guides[other].position.x), NodeToPixelY(guides[other].position.y),
                                  kWhite);
        }
    }
}

void CMiniMap::l_DrawMoveables()
{
    NJ7Logic::CMapMoveableIterator it;
    for (int i = it.StartAll(); i >= 0; i = it.Next())
    {
        const NJ7Logic::CMapMoveable* moveable = NJ7Logic::FindMapMoveable(i);
        if (!moveable || !moveable->IsPlaced())
            continue;
        const int x = NodeToPixelX(moveable->position.x), y = NodeToPixelY(moveable->position.y);
        if (!l_Inside(x, y))
            continue;
        // Draw comes here when any one of the three layers is on, so each kind checks its own.
        if (moveable->kind == NJ7Logic::MMK_Human && m_layers.humans)
        {
            const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(moveable->objectIndex);
            // Colour index 20 stands in when the human's record is not found. The four pixels form
            // a cross with an open middle; animals get a 2 x 2 block and vehicles a hollow 3 x 3
            // square, so the kinds can be told apart.
            const CColor colour = NJ7Engine::GetPlayerColor(human ? int(human->player) : 20);
            l_Pixel(x, y - 1, colour);
            l_Pixel(x - 1, y, colour);
            l_Pixel(x + 1, y, colour);
            l_Pixel(x, y + 1, colour);
            const NJ7Engine::CHumanGfxTable* display = NJ7Engine::CHumanGfxTable::GetInstance();
            const NJ7Engine::SHumanDisplayState* state = display ? display->GetRecord(moveable->objectIndex) : nullptr;
            if (state && state->highlighted)
                m_target->DrawCircleRGB(x, y, 3, BlinkGrey());
        }
        else if (moveable->kind == NJ7Logic::MMK_Animal && m_layers.animals)
        {
            const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(moveable->objectIndex);
            const CColor colour = NJ7Engine::GetPlayerColor(animal ? animal->player : 20);
            l_Pixel(x, y, colour);
            l_Pixel(x + 1, y, colour);
            l_Pixel(x, y + 1, colour);
            l_Pixel(x + 1, y + 1, colour);
        }
        else if (moveable->kind == NJ7Logic::MMK_Vehicle && m_layers.vehicles)
        {
            const NJ7Logic::CVehicleCreature* vehicle = NJ7Logic::FindVehicle(moveable->objectIndex);
            const CColor colour = NJ7Engine::GetPlayerColor(vehicle ? vehicle->player : 20);
            for (int dx = -1; dx <= 1; ++dx)
            {
                l_Pixel(x + dx, y - 1, colour);
                l_Pixel(x + dx, y + 1, colour);
            }
            l_Pixel(x - 1, y, colour);
            l_Pixel(x + 1, y, colour);
            const NJ7Engine::CVehicleGfxTable* display = NJ7Engine::CVehicleGfxTable::GetInstance();
            const NJ7Engine::SSimpleDisplayState* state = display ? display->GetRecord(moveable->objectIndex) : nullptr;
            if (state && state->highlighted)
                m_target->DrawCircleRGB(x, y, 3, BlinkGrey());
        }
    }
}

void CMiniMap::l_DrawChests()
{
    const int w = NodeWidth(), h = NodeHeight();
    // Only the nodes in the picture are searched. The conversion goes negative where a small map
    // is centred, and the clamping keeps the loop inside the grid.
    const int x0 = std::max(PixelToNodeX(0), 0), y0 = std::max(PixelToNodeY(0), 0);
    const int x1 = std::min(PixelToNodeX(m_target->GetWidth() - 1), w - 1);
    const int y1 = std::min(PixelToNodeY(m_target->GetHeight() - 1), h - 1);
    for (int ny = y0; ny <= y1; ++ny)
        for (int nx = x0; nx <= x1; ++nx)
        {
            const int type = LandscapeTypeAt(CMapPos(nx, ny));
            if (type != kChestTypeA && type != kChestTypeB)
                continue;
            const int x = NodeToPixelX(nx), y = NodeToPixelY(ny);
            // The 5 x 5 frame runs from two pixels before the node to two after it, leaving the
            // node in the middle.
            if (l_Inside(x, y))
                m_target->FrameRectRGB(Grundbau::CRect(x - 2, y - 2, 5, 5), kWhite);
        }
}

void CMiniMap::l_DrawViewFrame(const NJ7Engine::CMapView& view)
{
    const NJ7Engine::CScrollRing& ring = view.GetRing();
    NJ7Engine::CMapProjection projection;
    const NJ7Engine::SViewMetrics& metrics = view.GetMetrics();
    projection.SetMetrics(metrics.rowHeight, metrics.nodeSpacing, metrics.heightUnit);
    // The editor's main view is not zoomed: its whole pixel rectangle is what it shows.
    const NJ7Logic::CMapRect nodes =
        projection.PixelRectToNodeRect(ring.GetDrawnX(), ring.GetDrawnY(), ring.GetWidth(), ring.GetHeight());
    const int x0 = NodeToPixelX(nodes.x), y0 = NodeToPixelY(nodes.y);
    // The last node is included: a start of 10 and a width of 20 end at node 29. An empty width
    // falls back to the first node.
    const int x1 = NodeToPixelX(nodes.x + std::max(nodes.width - 1, 0));
    const int y1 = NodeToPixelY(nodes.y + std::max(nodes.height - 1, 0));
    m_target->FrameRectRGB(Grundbau::CRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), kViewFrame);
}

// The order matters: first the picture in m_own, then scrolling, then the copy, then the overlays
// with the view frame on top.
void CMiniMap::Draw(const NJ7Engine::CMapView* view)
{
    if (!view || !m_target || !HasMap())
        return;
    if (m_rebuild && !l_FitAndRebuild())
        return;
    if (m_partialUpdate && m_dirtyValid)
    {
        // The pixels of the nodes in the rectangle, one more on each side for the rounding. The
        // display grid reshades cells up to two rows above and two cells beside a changed
        // height, and a node's colour takes its neighbours' shading: the rectangle grows by that
        // reach too, so that the update gives the pixels of a full rebuild.
        const int x0 = NodeToPixelX(m_dirtyMinX - kShadingReach) - 1;
        const int y0 = NodeToPixelY(m_dirtyMinY - kShadingReach) - 1;
        // The node after the last one marks where the last one's pixels end, which matters when a
        // node covers several pixels.
        const int x1 = NodeToPixelX(m_dirtyMaxX + kShadingReach + 1) + 1;
        const int y1 = NodeToPixelY(m_dirtyMaxY + kShadingReach + 1) + 1;
        l_ColorPixels(x0, y0, x1 - x0, y1 - y0);
        m_partialUpdate = m_dirtyValid = false;
    }
    if (m_scaleX <= 0 || m_own->GetWidth() <= 0 || m_own->GetHeight() <= 0)
        return;
    l_FollowView(*view);
    // Replaces the whole target, including the previous overlays and what the scrolling left
    // there.
    m_own->Blit(*m_target, 0, 0);
    if (m_layers.buildings)
        l_DrawBuildings();
    if (m_layers.signposts)
        l_DrawSignposts();
    if (m_layers.humans || m_layers.animals || m_layers.vehicles)
        l_DrawMoveables();
    if (m_layers.chests)
        l_DrawChests();
    l_DrawViewFrame(*view);
}

} // namespace NJ7Editor
