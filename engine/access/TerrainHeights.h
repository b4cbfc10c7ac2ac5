// The height correction the editor runs at the end of its map generator and from its altitude
// dialog: it keeps the whole terrain inside the top edge of the map picture, and every vertex at
// least 14 pixels below the mean of the two vertices above it, so that no hill hides the row
// behind it completely. Cells are only lowered, never below 0; the border ring keeps its heights.
#pragma once

namespace NJ7Engine
{

void CorrectTerrainHeights();

} // namespace NJ7Engine
