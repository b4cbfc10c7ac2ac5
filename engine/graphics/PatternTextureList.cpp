/*
 * Loads each ground texture once and identifies it by its index, which stays valid because entries
 * are only appended. A request first searches the kept paths, then loads and checks the picture,
 * and finally rebuilds the two plain pointer arrays the renderer reads.
 */
#include "engine/graphics/PatternTextureList.h"

#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/files/File.h"
#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "base/raster/Picture.h"
#include "engine/core/EngineIni.h"

#include <cstring>
#include <string>

namespace NJ7Engine
{

CPatternTextureList::~CPatternTextureList() = default;

int CPatternTextureList::FindOrLoad(const char* path)
{
    if (!path || !*path)
        return -1;
    char kept[120];
    // The path is cut to the stored length before comparing, so a longer one still finds its own
    // entry on a second request.
    CopyName(kept, sizeof kept, 119, path);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (Grundbau::GB_EqualNoCase(m_entries[i]->path, kept))
            return int(i);
    // A missing file gives -1 without a warning. Failures are not remembered, so the next request
    // for the path tries again.
    if (!Grundbau::GB_File_Exists(path))
        return -1;
    std::string reason;
    std::unique_ptr<Grundbau::CPicture> picture(Grundbau::CPicture::TryLoad(path, &reason));
    if (!picture)
    {
        Grundbau::GB_Warning("CPatternTextureList::FindOrLoad\n\ntexture %s cannot be read: %s", path, reason.c_str());
        return -1;
    }
    // The rasteriser reads rows of 256 palette indices: any other picture would be read past.
    const Grundbau::CBitmap* bitmap = picture->GetBitmap();
    if (!bitmap || !picture->GetPalette() || bitmap->GetType() != Grundbau::GB_PIXEL_8 ||
        bitmap->GetWidth() != kTextureWidth || bitmap->GetHeight() != kTextureWidth)
    {
        Grundbau::GB_Warning("CPatternTextureList::FindOrLoad\n\ntexture %s is not an 8-bit picture of %d x %d pixels",
                             path, kTextureWidth, kTextureWidth);
        return -1;
    }
    auto entry = std::make_unique<SPatternTexture>();
    std::memcpy(entry->path, kept, sizeof kept);
    // Detaching hands bitmap and palette to the entry, as the picture is destroyed on return.
    entry->bitmap.reset(picture->DetachBitmap());
    entry->palette.reset(picture->DetachPalette());
    m_entries.push_back(std::move(entry));
    l_RebuildArrays();
    return int(m_entries.size()) - 1;
}

// The pointers are borrowed from the entries. Adding a texture may move both arrays, so a caller
// must fetch GetBitmaps and GetPalettes again afterwards.
void CPatternTextureList::l_RebuildArrays()
{
    m_bitmaps.clear();
    m_palettes.clear();
    for (const auto& entry : m_entries)
    {
        m_bitmaps.push_back(entry->bitmap.get());
        m_palettes.push_back(entry->palette.get());
    }
}

int LoadPatternTexture(const char* path)
{
    CPatternTextureList* list = CPatternTextureList::GetInstance();
    return list ? list->FindOrLoad(path) : -1;
}

} // namespace NJ7Engine
