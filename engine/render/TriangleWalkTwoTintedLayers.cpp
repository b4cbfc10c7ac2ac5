// The fast path's walks of triangles of two tinted layers.
#include "engine/render/TriangleWalks.h"

namespace NJ7Engine::RasterWalks
{
NJ7_LAYERED_WALK(2, true);
} // namespace NJ7Engine::RasterWalks
