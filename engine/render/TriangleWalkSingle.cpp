// The fast path's walks of triangles of one layer.
#include "engine/render/TriangleWalks.h"

namespace NJ7Engine::RasterWalks
{
void WalkSingle(int bytes, int kind, const SRasterVertex (&vertices)[3], CBitmap& target, const SChannels& ch,
                const uint8_t* texture, const uint8_t* alphaTexture, const CColor* colours)
{
    if (bytes == 2)
        Walk<uint16_t>(kind, vertices, target, ch, texture, alphaTexture, colours);
    else
        Walk<uint32_t>(kind, vertices, target, ch, texture, alphaTexture, colours);
}
} // namespace NJ7Engine::RasterWalks
