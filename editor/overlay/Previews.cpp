#include "editor/overlay/Previews.h"

#include "base/raster/Bitmap.h"

namespace NJ7Editor
{

void DrawPatternPreview(Grundbau::CBitmap&, int, int, bool, bool) {}
void DrawLandscapePreview(Grundbau::CBitmap&, int, int, bool) {}
void DrawHousePreview(Grundbau::CBitmap&, int, int, bool) {}

} // namespace NJ7Editor
