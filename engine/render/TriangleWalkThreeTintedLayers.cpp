// The fast path's walks of triangles of three tinted layers.
#include "engine/render/TriangleWalks.h"

namespace NJ7Engine::RasterWalks
{
NJ7_LAYERED_WALK(3, true);
} // namespace NJ7Engine::RasterWalks
