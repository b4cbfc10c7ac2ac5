// The fast path's walks of triangles of two layers.
#include "engine/render/TriangleWalks.h"

namespace NJ7Engine::RasterWalks
{
NJ7_LAYERED_WALK(2, false);
#ifdef NJ7_RASTER_AVX2
NJ7_UNTINTED_AVX2_WALK(2, false);
NJ7_UNTINTED_AVX2_WALK(2, true);
#endif
} // namespace NJ7Engine::RasterWalks
