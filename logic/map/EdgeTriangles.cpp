#include "logic/map/EdgeTriangles.h"

#include "logic/map/NodeCellPlace.h"

#include <cstdint>

namespace NJ7Logic
{

namespace
{
// The triangle's cell relative to the node's cell.
enum TCellPick : uint8_t
{
    CP_Cell,     // c
    CP_Dir5,     // c -> 5
    CP_Left,     // c - 1
    CP_LeftDir5, // (c - 1) -> 5
    CP_Dir4,     // c -> 4
    CP_Dir4Right // (c -> 4) + 1
};

struct STrianglePick
{
    bool triangleA;
    TCellPick cell;
};

// [place][direction][side]; place 0 vertex, 1 (x 1, y 0), 2 (x 0, y 1), 3 (x 1, y 1).
constexpr bool A = true, B = false;
constexpr STrianglePick kEdgeTriangles[4][6][2] = {
    {{{B, CP_Cell}, {A, CP_Dir5}},
     {{B, CP_Cell}, {A, CP_Cell}},
     {{A, CP_Cell}, {B, CP_Left}},
     {{B, CP_Left}, {A, CP_LeftDir5}},
     {{A, CP_Dir4}, {B, CP_Dir4}},
     {{B, CP_Dir4}, {A, CP_Dir4Right}}},
    {{{B, CP_Cell}, {A, CP_Dir5}},
     {{B, CP_Cell}, {B, CP_Cell}},
     {{B, CP_Cell}, {B, CP_Cell}},
     {{B, CP_Cell}, {A, CP_Dir5}},
     {{A, CP_Dir5}, {A, CP_Dir5}},
     {{A, CP_Dir5}, {A, CP_Dir5}}},
    {{{A, CP_Cell}, {A, CP_Cell}},
     {{A, CP_Cell}, {A, CP_Cell}},
     {{A, CP_Cell}, {B, CP_Left}},
     {{B, CP_Left}, {B, CP_Left}},
     {{B, CP_Left}, {B, CP_Left}},
     {{A, CP_Cell}, {B, CP_Left}}},
    {{{B, CP_Cell}, {B, CP_Cell}},
     {{A, CP_Cell}, {B, CP_Cell}},
     {{A, CP_Cell}, {A, CP_Cell}},
     {{A, CP_Cell}, {A, CP_Cell}},
     {{A, CP_Cell}, {B, CP_Cell}},
     {{B, CP_Cell}, {B, CP_Cell}}},
};

// The moves of CMapPos::StepCell in directions 4 and 5 and of DecX and IncX, without the calls:
// every walk-bit, region and walking-cost update asks for several edges of each node.
CMapPos PickCell(int cx, int cy, TCellPick pick)
{
    const int odd = cy & 1;
    switch (pick)
    {
    case CP_Cell:
        break;
    case CP_Dir5:
        cx += odd;
        --cy;
        break;
    case CP_Left:
        --cx;
        break;
    case CP_LeftDir5:
        cx += odd - 1;
        --cy;
        break;
    case CP_Dir4:
        cx += odd - 1;
        --cy;
        break;
    case CP_Dir4Right:
        cx += odd;
        --cy;
        break;
    }
    CMapPos cell;
    cell.x = int16_t(cx);
    cell.y = int16_t(cy);
    return cell;
}
// The cell move of each pick for a cell on an even (0) or odd (1) row: PickCell's moves as offsets.
using SPickOffset = STriangleMove;

constexpr SPickOffset OffsetOf(const STrianglePick& pick, int odd)
{
    switch (pick.cell)
    {
    case CP_Cell:
        return {0, 0, pick.triangleA};
    case CP_Dir5:
    case CP_Dir4Right:
        return {int8_t(odd), -1, pick.triangleA};
    case CP_Left:
        return {-1, 0, pick.triangleA};
    case CP_LeftDir5:
    case CP_Dir4:
        return {int8_t(odd - 1), -1, pick.triangleA};
    }
    return {0, 0, pick.triangleA};
}

struct SNodeOffsets
{
    SPickOffset offsets[4][2][6][2]; // [place][row parity of the cell][direction][side]
};

constexpr SNodeOffsets MakeNodeOffsets()
{
    SNodeOffsets table{};
    for (int place = 0; place < 4; ++place)
        for (int odd = 0; odd < 2; ++odd)
            for (int d = 0; d < 6; ++d)
                for (int side = 0; side < 2; ++side)
                    table.offsets[place][odd][d][side] = OffsetOf(kEdgeTriangles[place][d][side], odd);
    return table;
}

// The twelve triangles of a node as offsets from its cell, worked out once from the table above:
// the updates over rectangles ask for every node's twelve.
constexpr SNodeOffsets kNodeOffsets = MakeNodeOffsets();

// The six around a node, those of directions 1, 3 and 5, taken out of the twelve: the terrain and
// brightness queries ask for them.
struct SAroundOffsets
{
    SPickOffset offsets[4][2][6]; // [place][row parity of the cell][triangle]
};

constexpr SAroundOffsets MakeAroundOffsets()
{
    SAroundOffsets table{};
    for (int place = 0; place < 4; ++place)
        for (int odd = 0; odd < 2; ++odd)
            for (int i = 0; i < 6; ++i)
                table.offsets[place][odd][i] = kNodeOffsets.offsets[place][odd][1 + 2 * (i / 2)][i % 2];
    return table;
}

constexpr SAroundOffsets kAroundOffsets = MakeAroundOffsets();
} // namespace

bool GetEdgeTriangles(const CMapPos& node, int direction, SEdgeTriangle (&out)[2])
{
    if (direction < 0 || direction > 5)
        return false;
    int cx, cy, xPart, yPart;
    NodeToCell(node.x, node.y, cx, cy);
    NodePlaceInCell(node.x, node.y, xPart, yPart);
    const STrianglePick* picks = kEdgeTriangles[xPart + 2 * yPart][direction];
    for (int side = 0; side < 2; ++side)
        out[side] = {PickCell(cx, cy, picks[side].cell), picks[side].triangleA};
    return true;
}

void GetNodeEdgeTriangles(const CMapPos& node, SEdgeTriangle (&out)[6][2])
{
    int cx, cy, xPart, yPart;
    NodeToCell(node.x, node.y, cx, cy);
    NodePlaceInCell(node.x, node.y, xPart, yPart);
    const SPickOffset(&offsets)[6][2] = kNodeOffsets.offsets[xPart + 2 * yPart][cy & 1];
    for (int direction = 0; direction < 6; ++direction)
        for (int side = 0; side < 2; ++side)
        {
            const SPickOffset& offset = offsets[direction][side];
            SEdgeTriangle& triangle = out[direction][side];
            triangle.cell.x = int16_t(cx + offset.dx);
            triangle.cell.y = int16_t(cy + offset.dy);
            triangle.triangleA = offset.triangleA;
        }
}

const STriangleMove (&NodeTriangleMoves(int place, int odd))[6] { return kAroundOffsets.offsets[place][odd]; }

void GetNodeTriangles(const CMapPos& node, SEdgeTriangle (&out)[6])
{
    int cx, cy, xPart, yPart;
    NodeToCell(node.x, node.y, cx, cy);
    NodePlaceInCell(node.x, node.y, xPart, yPart);
    const SPickOffset(&offsets)[6] = NodeTriangleMoves(xPart + 2 * yPart, cy & 1);
    for (int i = 0; i < 6; ++i)
    {
        const SPickOffset& offset = offsets[i];
        out[i].cell.x = int16_t(cx + offset.dx);
        out[i].cell.y = int16_t(cy + offset.dy);
        out[i].triangleA = offset.triangleA;
    }
}

} // namespace NJ7Logic
