/*
 * Turns cells of the display grid into lit, textured triangles in a bitmap and answers how bright
 * a cell, node or sprite is. DrawMapRect finds the first cell and its offset, l_DrawTerrainRect
 * walks the wrapped grid, and DrawTerrainCell places four corners and draws two triangles from
 * them. For each triangle the layer builders fill an array, l_SetCorners writes the vertices and
 * DrawLayers paints them together. The target and the vertices live in the one shared rasteriser,
 * so both must be set before a draw. Display, graphics and metrics have to be supplied beforehand;
 * without display or graphics no cell is drawn.
 */
#include "engine/render/MapRenderer.h"

#include "logic/map/LogicMap.h"

#include <algorithm>

namespace NJ7Engine
{

using Grundbau::CBitmap;
using Grundbau::CPalette;
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kNeutralTint = 128;

// Turns 1/256 pixels into whole pixels, an exact half going down: 128 gives 255 >> 8 = 0, 129
// gives 1, and -128 gives -1. Shared corners must go through the same rounding, or neighbouring
// triangles would part by a pixel.
int Rounded(int64_t fixed) { return int((fixed + 127) >> 8); }

// The point between two corners, with their mean shade; the flags are those of its own node.
CMapRenderer::SCorner Between(const CMapRenderer::SCorner& a, const CMapRenderer::SCorner& b, uint8_t flags)
{
    // The shift rounds positions down on both sides of zero, so corners left of or above the piece
    // get midpoints by the same rule as those inside it. The tint is 0 because overlays are drawn
    // untinted.
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1, (a.shade + b.shade) / 2, 0, flags};
}

CMapPos Stepped(CMapPos node, int direction)
{
    node.Step(direction);
    return node;
}

// The rasteriser fills a triangle's pixels between its corners only, the columns and lines from
// its least corner up to its greatest: a triangle wholly beside the piece leaves it as it was.
// A narrow piece (the strip a scroll uncovers) meets few of the triangles of its cells.
bool MissesPiece(const CBitmap* piece, const CMapRenderer::SCorner& a, const CMapRenderer::SCorner& b,
                 const CMapRenderer::SCorner& c)
{
    // Without a target nothing is reported as missing. The comparisons are strict, so a triangle
    // that just touches the border is still passed to the rasteriser.
    return piece && (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > piece->GetWidth() ||
                     std::max({a.y, b.y, c.y}) < 0 || std::min({a.y, b.y, c.y}) > piece->GetHeight());
}
} // namespace

int GetCellHeightXY(int x, int y)
{
    const NJ7Logic::SLogicMapCell* cell = CLogicMap::GetCellChecked(CMapPos(x, y));
    return cell ? cell->height : 0;
}

int GetCellVertexColorXY(const SMapDisplay& display, int x, int y)
{
    const SEngineMapCell* cell = display.Cell(x, y);
    return cell ? cell->vertexColour : 0;
}

int GetNodeBrightnessXY(const SMapDisplay& display, int x, int y)
{
    const int nodeWidth = 2 * display.cellWidth, nodeHeight = 2 * display.cellHeight;
    // Rejects 0 to 3 and the last four nodes in each direction: with 64 cells there are 128 nodes,
    // and 4 to 123 pass.
    if (x <= 3 || x >= nodeWidth - 4 || y <= 3 || y >= nodeHeight - 4)
        return 0;
    int cx, cy, xPart, yPart;
    NJ7Logic::ConvertNodeToCell(x, y, cx, cy);
    NJ7Logic::GetNodePlaceInCell(x, y, xPart, yPart);
    const SEngineMapCell* own = display.Cell(cx, cy);
    if (!own)
        return 0;
    // Both parts 0 means the node is the cell's own vertex, so no neighbour is needed.
    if (xPart == 0 && yPart == 0)
        return own->brightness;
    // Picks the cell at the other end of the edge the node halves: the one to the right on the
    // vertex row, otherwise the one in direction 2 or 1.
    CMapPos other(cx, cy);
    if (yPart == 0)
        other.IncX();
    else
        other.StepCell(xPart == 0 ? 2 : 1);
    const SEngineMapCell* neighbour = display.Cell(other.x, other.y);
    return neighbour ? (own->brightness + neighbour->brightness) / 2 : own->brightness;
}

int CMapRenderer::GetNodeShade(int x, int y) const
{
    const int b = m_display ? GetNodeBrightnessXY(*m_display, x, y) : 0;
    // The floor of 1 also applies near the map edge and without a display, where the brightness is
    // 0. In this mode a 0 from GetSpriteShade therefore comes from the exploration test.
    if (!m_settings.markShading)
        return b == 0 ? 1 : b;
    if (b == 0 || !m_display || !m_display->Node(x, y))
        return 0;
    const uint8_t flags = l_NodeFlags(x, y);
    if (!(flags & kNodeMarked))
        return b;
    // Half as bright again, held to 160..255: 90 gives 135 and is raised to 160, 128 gives 192,
    // 200 gives 300 and is cut to 255.
    if (flags & kNodeMarkedBright)
        return std::min(std::max(b * 3 / 2, 160), 255);
    // Two fifths, held to 1..100: 128 gives 51, 255 gives 102 and is cut to 100. The lower limit
    // keeps a lit node from falling to 0, the value used for unlit ones.
    return std::min(std::max(b * 2 / 5, 1), 100);
}

int CMapRenderer::GetSpriteShade(int x, int y) const
{
    const int player = m_settings.watchedPlayer;
    // A watched player outside 0..15 switches the exploration test off, so the whole map then
    // counts as explored.
    if ((m_settings.displayFlags & kViewExploredOnly) && player >= 0 && player < 16 &&
        !CLogicMap::IsExplored(player, CMapPos(x, y)))
        return 0;
    return 2 * GetNodeShade(x, y);
}

int CMapRenderer::GetNodeMarkLevel(int x, int y) const
{
    if (!m_settings.markShading)
        return 128;
    if (!m_display || !m_display->Node(x, y))
        return 0;
    const uint8_t flags = l_NodeFlags(x, y);
    if (!(flags & kNodeMarked))
        return 128;
    // Relative to the neutral 128 these are one and a half times and one half; the node's own
    // brightness plays no part here.
    return (flags & kNodeMarkedBright) ? 192 : 64;
}

uint8_t CMapRenderer::l_NodeFlags(int x, int y) const
{
    const SEngineMapNode* node = m_display ? m_display->Node(x, y) : nullptr;
    // A missing node reads as one without flags, so callers can test bits without checking the
    // position first.
    return node ? node->flags : 0;
}

int CMapRenderer::GetCellShade(int x, int y) const
{
    const SEngineMapCell* cell = m_display ? m_display->Cell(x, y) : nullptr;
    if (!cell)
        return 0;
    // Exploration and marks are kept per node, brightness per cell, so the cell is first
    // translated to the node at its vertex.
    const CMapPos vertex = NJ7Logic::CellVertexNode(CMapPos(x, y));
    const int player = m_settings.watchedPlayer;
    if ((m_settings.displayFlags & kViewExploredOnly) && player >= 0 && player < 16 &&
        !CLogicMap::IsExplored(player, vertex))
        return 0;
    const int b = cell->brightness;
    // Brightness 0 leaves before the marks are looked at; otherwise a bright mark would lift an
    // unlit corner to 160 and DrawTerrainCell would no longer choose the border pattern there.
    if (!m_settings.markShading || b == 0)
        return b;
    const uint8_t flags = l_NodeFlags(vertex.x, vertex.y);
    if (!(flags & kNodeMarked))
        return b;
    if (flags & kNodeMarkedBright)
        return std::min(std::max(b * 3 / 2, 160), 255);
    // Unlike GetNodeShade this has no lower limit of 1: a brightness of 2 gives 4 / 5 = 0.
    return std::min(b * 2 / 5, 100);
}

const uint8_t* CMapRenderer::l_Texture(int index, const CPalette** palette) const
{
    if (!m_graphics || index < 0 || size_t(index) >= m_graphics->textures.size())
        return nullptr;
    const CBitmap* texture = m_graphics->textures[size_t(index)];
    // The rasteriser reads 256 x 256 texels in one block; anything else would be read past.
    if (!texture || texture->GetType() != Grundbau::GB_PIXEL_8 || !texture->GetPixels() ||
        texture->GetWidth() != CTriangleRasterizer::kTextureSize ||
        texture->GetHeight() < CTriangleRasterizer::kTextureSize ||
        texture->GetPitch() != CTriangleRasterizer::kTextureSize)
        return nullptr;
    // Palettes share the texture's index. A caller that asks for one gets no texture when it is
    // missing; alpha textures pass null, as only their texels are read.
    if (palette)
    {
        *palette = size_t(index) < m_graphics->palettes.size() ? m_graphics->palettes[size_t(index)] : nullptr;
        if (!*palette)
            return nullptr;
    }
    return texture->GetPixels();
}

namespace
{
// Rasteriser slots of the three corners: shape A is drawn as (third, first, second) with the
// coordinate points (2, 0, 1); shape B as (second, third, first) with the points (1, 2, 0).
struct SOrder
{
    // For each slot, which of the passed corners and which coordinate pair it takes. Both arrays
    // hold the same numbers in each table, so a corner keeps its own texels; changing one alone
    // would turn the texture within the triangle.
    int corner[3], point[3];
};
constexpr SOrder kOrderA = {{2, 0, 1}, {2, 0, 1}};
constexpr SOrder kOrderB = {{1, 2, 0}, {1, 2, 0}};
} // namespace

void CMapRenderer::l_SetCorners(bool shapeA, const SCorner& p1, const SCorner& p2, const SCorner& p3, bool tinted)
{
    const SCorner* corners[3] = {&p1, &p2, &p3};
    for (int slot = 0; slot < 3; ++slot)
    {
        const SCorner& corner = *corners[(shapeA ? kOrderA : kOrderB).corner[slot]];
        SRasterVertex& v = m_rasterizer.vertices[slot];
        v.x = corner.x;
        v.y = corner.y;
        v.shade = corner.shade;
        // Set first for each slot, so that an untinted triangle does not keep the colours of the
        // one drawn before it.
        v.red = v.green = v.blue = kNeutralTint;
        if (tinted && m_graphics && m_graphics->vertexColours)
        {
            // The mask keeps the table index within 0..255 whatever the corner holds.
            const Grundbau::CColor& c = (*m_graphics->vertexColours)[corner.colour & 255];
            v.red = c.red;
            v.green = c.green;
            v.blue = c.blue;
        }
    }
}

namespace
{
// The texels of a mapping at the rasteriser's slots.
void SetTexels(SRasterLayer& layer, bool shapeA, const int* coords)
{
    // The coordinates are three u, v pairs in a row: slot 0 of shape A takes point 2, that is
    // coords[4] and coords[5], while slot 0 of shape B takes point 1, coords[2] and coords[3].
    const SOrder& order = shapeA ? kOrderA : kOrderB;
    for (int slot = 0; slot < 3; ++slot)
    {
        layer.u[slot] = coords[2 * order.point[slot]];
        layer.v[slot] = coords[2 * order.point[slot] + 1];
    }
}
} // namespace

bool CMapRenderer::l_PatternLayer(int pattern, bool shapeA, bool tinted, SRasterLayer& layer) const
{
    if (!m_graphics || pattern < 0 || size_t(pattern) >= m_graphics->patterns.size())
        return false;
    const SGfxPattern* record = m_graphics->patterns[size_t(pattern)];
    if (!record)
        return false;
    layer.texture = l_Texture(record->mapping.texture, &layer.palette);
    if (!layer.texture)
        return false;
    layer.kind = tinted ? CTriangleRasterizer::RK_Tinted : CTriangleRasterizer::RK_Plain;
    layer.alphaTexture = nullptr;
    SetTexels(layer, shapeA, shapeA ? record->mapping.coordsA : record->mapping.coordsB);
    return true;
}

int CMapRenderer::l_TransitionLayers(const SEngineMapCell& cell, bool shapeA, SRasterLayer* layers) const
{
    if (!m_graphics)
        return 0;
    // The second layer first, the first over it.
    const uint8_t bytes[2] = {shapeA ? cell.transitionA1 : cell.transitionB1,
                              shapeA ? cell.transitionA0 : cell.transitionB0};
    // In the same order as the bytes above, second layer first; the two arrays have to be
    // reordered together.
    const uint32_t hidden[2] = {kViewHideTransitions2, kViewHideTransitions1};
    int count = 0;
    for (int layer = 0; layer < 2; ++layer)
    {
        const int byte = bytes[layer];
        if (byte == kNoTransition || (m_settings.displayFlags & hidden[layer]))
            continue;
        // One byte holds both numbers, six variants to a transition: 20 means transition 3,
        // variant 2. The count moves on only for a usable layer, so a rejected one is overwritten
        // by the next and the array stays without gaps. The caller must leave room for two.
        count += l_BlendedLayer(byte / 6, byte % 6, false, shapeA, layers[count]) ? 1 : 0;
    }
    return count;
}

bool CMapRenderer::l_BlendedLayer(int transition, int variant, bool masked, bool shapeA, SRasterLayer& layer) const
{
    // m_graphics is used unchecked, so callers test it first. Negative numbers are turned away
    // here, which covers the -1 of an absent transition.
    if (variant < 0 || transition < 0 || size_t(transition) >= m_graphics->transitions.size() ||
        !m_graphics->transitions[size_t(transition)])
        return false;
    const SPatternTransition& t = *m_graphics->transitions[size_t(transition)];
    // The two shapes have separate line counts, so a variant that exists for one may be missing
    // for the other.
    if (variant >= (shapeA ? t.lineCountA : t.lineCountB))
        return false;
    layer.texture = l_Texture(t.texture, &layer.palette);
    layer.alphaTexture = l_Texture(t.alphaTexture, nullptr);
    if (!layer.texture || !layer.alphaTexture)
        return false;
    layer.kind = masked ? CTriangleRasterizer::RK_Masked : CTriangleRasterizer::RK_Transition;
    SetTexels(layer, shapeA, shapeA ? t.coordsA[variant] : t.coordsB[variant]);
    return true;
}

void CMapRenderer::l_DrawOverlayTriangle(bool shapeA, const SCorner& p1, const SCorner& p2, const SCorner& p3)
{
    // Most quarters of a triangle with overlays have none at their own corners: they leave first.
    if (!((p1.nodeFlags | p2.nodeFlags | p3.nodeFlags) & (kNodeHouseGroundVariants | kNodeRoadVariants)) ||
        !m_graphics || MissesPiece(m_rasterizer.target, p1, p2, p3) ||
        (m_settings.displayFlags & (kViewPlanDetails | kViewHideHouses)) == (kViewPlanDetails | kViewHideHouses))
        return;
    struct SLayer
    {
        uint8_t mask;
        int pattern;
    };
    // The pattern is for triangles with the overlay at all three corners; partly covered ones take
    // a transition instead.
    const SLayer kinds[2] = {{kNodeHouseGroundVariants, m_graphics->housePattern},
                             {kNodeRoadVariants, m_graphics->roadPattern}};
    // The house ground, then the road over it, in one pass.
    SRasterLayer layers[2];
    int count = 0;
    for (const SLayer& kind : kinds)
    {
        const int k1 = p1.nodeFlags & kind.mask, k2 = p2.nodeFlags & kind.mask, k3 = p3.nodeFlags & kind.mask;
        if (!k1 && !k2 && !k3)
            continue;
        // Full cover has to leave before the table lookup: mask 7 of shape B would give index 14,
        // one past the end of kVariantTable.
        if (k1 && k2 && k3)
        {
            count += l_PatternLayer(kind.pattern, shapeA, false, layers[count]) ? 1 : 0;
            continue;
        }
        // One bit per corner, giving 1 to 6 here. With the overlay at the first and third corners
        // the mask is 5: shape A reads entry 5, variant 0, and shape B reads entry 12, variant 1.
        const int mask = (k1 != 0) + 2 * (k2 != 0) + 4 * (k3 != 0);
        const int variant = kVariantTable[shapeA ? mask : mask + 7];
        // Where the corners carry different variants of one kind, the first covered corner decides
        // for the whole quarter. Its bits are tested in a fixed order, 0x08, 0x04, then 0x20, with
        // house1 for what remains.
        const int first = k1 ? k1 : k2 ? k2 : k3;
        const int transition = (first & 0x08)   ? m_graphics->road2
                               : (first & 0x04) ? m_graphics->road1
                               : (first & 0x20) ? m_graphics->house2
                                                : m_graphics->house1;
        count += l_BlendedLayer(transition, variant, true, shapeA, layers[count]) ? 1 : 0;
    }
    if (count == 0)
        return;
    l_SetCorners(shapeA, p1, p2, p3, false);
    m_rasterizer.DrawLayers(layers, count);
}

void CMapRenderer::l_DrawOverlays(bool shapeA, int cellX, int cellY, const SCorner& v, const SCorner& second,
                                  const SCorner& third)
{
    // The quarters lie inside the triangle: their corners are its corners and the points between.
    if (MissesPiece(m_rasterizer.target, v, second, third))
        return;
    const CMapPos vn = NJ7Logic::CellVertexNode(CMapPos(cellX, cellY));
    auto flags = [&](const CMapPos& node) { return l_NodeFlags(node.x, node.y); };
    if (shapeA)
    {
        // second = DR, third = DL; the midpoints walk V, V-DR, V-DL, DL, DL-DR, DR.
        const CMapPos m1 = Stepped(vn, 1), m2 = Stepped(m1, 3), dl = Stepped(m2, 2), m3 = Stepped(dl, 0),
                      dr = Stepped(m3, 0);
        // The corners handed in carry no node flags, so they are copied here with the flags of
        // their nodes, and with tint 0.
        const SCorner cv{v.x, v.y, v.shade, 0, flags(vn)};
        const SCorner cdr{second.x, second.y, second.shade, 0, flags(dr)};
        const SCorner cdl{third.x, third.y, third.shade, 0, flags(dl)};
        const SCorner cm1 = Between(cv, cdr, flags(m1)), cm2 = Between(cv, cdl, flags(m2)),
                      cm3 = Between(cdl, cdr, flags(m3));
        // Three quarters point the same way as the whole triangle and keep its corner order. The
        // middle one is turned over, so it goes in as shape B with its left, right and lower
        // corners.
        l_DrawOverlayTriangle(true, cv, cm1, cm2);
        l_DrawOverlayTriangle(true, cm2, cm3, cdl);
        l_DrawOverlayTriangle(false, cm2, cm1, cm3);
        l_DrawOverlayTriangle(true, cm1, cdr, cm3);
    }
    else
    {
        // second = R, third = DR; the walk V, V-R, R, R-DR, V-DR, DR.
        const CMapPos n1 = Stepped(vn, 0), r = Stepped(n1, 0), n2 = Stepped(r, 2), m1 = Stepped(n2, 3),
                      dr = Stepped(m1, 1);
        const SCorner cv{v.x, v.y, v.shade, 0, flags(vn)};
        const SCorner cr{second.x, second.y, second.shade, 0, flags(r)};
        const SCorner cdr{third.x, third.y, third.shade, 0, flags(dr)};
        const SCorner cn1 = Between(cv, cr, flags(n1)), cn2 = Between(cr, cdr, flags(n2)),
                      cm1 = Between(cv, cdr, flags(m1));
        // The mirror case: the turned middle quarter is a shape A, given as its apex n1, then its
        // right and left lower corners.
        l_DrawOverlayTriangle(false, cv, cn1, cm1);
        l_DrawOverlayTriangle(true, cn1, cn2, cm1);
        l_DrawOverlayTriangle(false, cn1, cr, cn2);
        l_DrawOverlayTriangle(false, cm1, cn2, cdr);
    }
}

void CMapRenderer::l_DrawGround(int pattern, const SEngineMapCell* transitions, bool shapeA, const SCorner& p1,
                                const SCorner& p2, const SCorner& p3, bool tinted)
{
    if (MissesPiece(m_rasterizer.target, p1, p2, p3))
        return;
    // Room for the pattern and two transitions.
    SRasterLayer layers[3];
    // A missing pattern does not stop the transitions; they then start at the first place in the
    // array.
    int count = l_PatternLayer(pattern, shapeA, tinted, layers[0]) ? 1 : 0;
    if (transitions)
        count += l_TransitionLayers(*transitions, shapeA, layers + count);
    if (count == 0)
        return;
    l_SetCorners(shapeA, p1, p2, p3, tinted);
    m_rasterizer.DrawLayers(layers, count);
}

bool CMapRenderer::DrawTerrainCell(int cellX, int cellY, CBitmap& piece, int fixedX, int fixedY)
{
    if (!m_display || !m_graphics)
        return false;
    const SEngineMapCell* cell = m_display->Cell(cellX, cellY);
    if (!cell)
        return false;
    const SViewMetrics& m = m_metrics;
    CMapPos dl(cellX, cellY), dr(cellX, cellY);
    dl.Step(2);
    dr.Step(1);
    // Widened to 64 bits so that the products with the heights and the sums cannot overflow before
    // they are rounded back to pixels.
    const int64_t fx = fixedX, fy = fixedY, unit = m.heightUnitFixed;
    const int64_t half = m.halfNodeSpacingFixed, width = m.cellWidthFixed, height = m.cellHeightFixed;
    // The cell's columns need no heights and its rows no shades: a cell beside the piece (most
    // of those a narrow strip visits) or above or below it leaves before the rest is looked up.
    const int rightX = Rounded(fx + width + half), leftX = Rounded(fx - half);
    // The upper corners lie at fx + half and fx + width + half, the lower ones at fx - half and fx
    // + width - half, so these two columns bound the cell.
    if (rightX < 0 || leftX >= piece.GetWidth())
        return false;
    // Height is subtracted, as rows grow downwards: higher ground moves up in the piece. It is
    // applied before rounding, so its fraction of a pixel counts too.
    auto row = [&](int x, int y, int64_t dy) { return Rounded(fy + dy - GetCellHeightXY(x, y) * unit); };
    const int vy = row(cellX, cellY, 0), ry = row(cellX + 1, cellY, 0);
    const int dly = row(dl.x, dl.y, height), dry = row(dr.x, dr.y, height);
    if (std::max({vy, ry, dly, dry}) < 0 || std::min({vy, ry, dly, dry}) >= piece.GetHeight())
        return false;
    auto corner = [&](int x, int y, int px, int py) {
        return SCorner{px, py, GetCellShade(x, y), GetCellVertexColorXY(*m_display, x, y), 0};
    };
    const SCorner v = corner(cellX, cellY, Rounded(fx + half), vy);
    // The column to the right is not wrapped. At the last column this corner lies outside the grid
    // and gets shade 0 and tint 0.
    const SCorner r = corner(cellX + 1, cellY, rightX, ry);
    const SCorner cdl = corner(dl.x, dl.y, leftX, dly);
    const SCorner cdr = corner(dr.x, dr.y, Rounded(fx + width - half), dry);
    // Has to come before the triangles: l_DrawGround and l_DrawOverlays compare their corners with
    // this target, not with the piece passed here.
    m_rasterizer.target = &piece;

    // Each triangle's pattern and its transitions over it in one pass.
    const bool visibleA = (cdl.shade + cdr.shade + v.shade) / 3 != 0;
    // One tinted corner makes the whole triangle tinted; its other corners then take entry 0 of
    // the colour table rather than the neutral tint.
    const bool tintedA = cdl.colour || v.colour || cdr.colour;
    l_DrawGround(visibleA ? cell->patternA : m_graphics->borderPattern, visibleA ? cell : nullptr, true, v, cdr, cdl,
                 tintedA);
    // The mean is a whole-number division, so shades adding up to 2 still count as black: 2 / 3 =
    // 0. Such a triangle gets the border pattern, without transitions or overlays.
    const bool visibleB = (r.shade + cdr.shade + v.shade) / 3 != 0;
    const bool tintedB = v.colour || r.colour || cdr.colour;
    l_DrawGround(visibleB ? cell->patternB : m_graphics->borderPattern, visibleB ? cell : nullptr, false, v, r, cdr,
                 tintedB);

    // Both grounds are down before the first overlay, so the ground of the second triangle cannot
    // paint over an overlay along the shared edge. The mask bits, 1 for shape A and 2 for shape B,
    // spare other cells the node lookups.
    if (visibleA && (cell->overlayMask & 1))
        l_DrawOverlays(true, cellX, cellY, v, cdr, cdl);
    if (visibleB && (cell->overlayMask & 2))
        l_DrawOverlays(false, cellX, cellY, v, r, cdr);
    return true;
}

void CMapRenderer::l_DrawTerrainRect(CBitmap& piece, int cx, int cy, int firstX, int firstY, int columns, int rows)
{
    const int w = m_display->cellWidth, h = m_display->cellHeight;
    // Rows run from top to bottom, so where heights make cells overlap, the lower row is drawn
    // later and covers the upper one.
    for (int i = 0; i < rows; ++i)
    {
        // Only the cell index wraps; the position follows the running counter, so a piece across
        // the map's seam is filled without a jump.
        const int y = NJ7Logic::WrapCoordinate(cy + i, h);
        const int64_t py = int64_t(firstY) + int64_t(m_metrics.cellHeightFixed) * i;
        for (int j = 0; j < columns; ++j)
        {
            const int x = NJ7Logic::WrapCoordinate(cx + j, w);
            // Odd rows sit half a cell further right. The parity is that of the wrapped row, the
            // one whose cells are drawn.
            const int64_t px =
                int64_t(firstX) + int64_t(m_metrics.cellWidthFixed) * j + ((y & 1) ? m_metrics.halfCellWidthFixed : 0);
            DrawTerrainCell(x, y, piece, int(px), int(py));
        }
    }
}

void CMapRenderer::DrawMapRect(bool outside, int mapX, int mapY, CBitmap& piece)
{
    // The metric tests also protect the divisions by cellWidthFixed and cellHeightFixed below.
    if (outside || (m_settings.displayFlags & kViewNoTerrain) || !m_display || !m_display->cells ||
        m_display->cellWidth <= 0 || m_display->cellHeight <= 0 || m_metrics.cellWidthFixed <= 0 ||
        m_metrics.cellHeightFixed <= 0)
    {
        piece.Clear(0);
        return;
    }
    mapX = NJ7Logic::WrapCoordinate(mapX, m_metrics.mapWidthPixels);
    mapY = NJ7Logic::WrapCoordinate(mapY, m_metrics.mapHeightPixels);
    // The row holding the piece's top line. With rows of 28 pixels, mapY 100 gives 25600 / 7168 =
    // 3, and firstY becomes 21504 - 25600 = -4096, so that row starts 16 pixels above the piece.
    const int cy = int(int64_t(mapY) * 256 / m_metrics.cellHeightFixed);
    // Starts two columns early, which leaves a margin on the left for the shift of odd rows and
    // for lower corners that reach out beside their cell.
    int cx = int((int64_t(mapX) + (cy & 1) * m_metrics.halfCellWidthPixels) * 256 / m_metrics.cellWidthFixed) - 2;
    // Taken from cx before it is wrapped: a start at column -2 must stay left of the piece,
    // whereas its wrapped number would place it almost a map's width to the right.
    const int firstX = int(int64_t(m_metrics.cellWidthFixed) * cx - int64_t(mapX) * 256);
    const int firstY = int(int64_t(m_metrics.cellHeightFixed) * cy - int64_t(mapY) * 256);
    cx = NJ7Logic::WrapCoordinate(cx, m_display->cellWidth);
    // The neighbours of a cell taken from the far side of the map are those outside the grid, of
    // height 0, so the cells along the edges can leave gaps: they are the same black in every
    // drawing, whatever the buffer held before.
    piece.Clear(0);
    // The extra columns make up for the early start and for cells cut by the borders: 640 pixels
    // with cells of 64 give 15. The lower limit of 1 avoids dividing by zero when a cell is less
    // than a pixel wide.
    const int columns = piece.GetWidth() / std::max(m_metrics.cellWidthPixels, 1) + 5;
    // The 20 extra rows reach below the piece, since high ground there can rise into view.
    const int rows = piece.GetHeight() / std::max(m_metrics.cellHeightPixels, 1) + 20;
    l_DrawTerrainRect(piece, cx, cy, firstX, firstY, columns, rows);
}

} // namespace NJ7Engine
