// The textures of the ground patterns and transitions: each picture loaded once and handed out
// by index. Beside the list, two arrays indexed by texture give the renderer its bitmap and
// palette in one read each.
#pragma once

#include "base/raster/Bitmap.h"
#include "base/raster/Palette.h"
#include "logic/core/Singleton.h"

#include <memory>
#include <vector>

namespace NJ7Engine
{

struct SPatternTexture
{
    char path[120]; // 119 characters kept
    std::unique_ptr<Grundbau::CBitmap> bitmap;
    std::unique_ptr<Grundbau::CPalette> palette;
};

class CPatternTextureList : public NJ7Logic::TSingletonManager<CPatternTextureList>
{
public:
    // The rasteriser samples 8-bit textures of this width.
    static constexpr int kTextureWidth = 256;

    CPatternTextureList() = default;
    ~CPatternTextureList();

    // The index of the texture of that path (compared ignoring case); loads a new one. -1 when
    // the file does not exist, cannot be read, or is not an 8-bit picture 256 pixels wide
    // (those are refused with a warning).
    int FindOrLoad(const char* path);
    int GetCount() const { return int(m_entries.size()); }
    const SPatternTexture& GetEntry(int index) const { return *m_entries[size_t(index)]; }
    Grundbau::CBitmap* const* GetBitmaps() const { return m_bitmaps.data(); }
    Grundbau::CPalette* const* GetPalettes() const { return m_palettes.data(); }

private:
    void l_RebuildArrays();

    std::vector<std::unique_ptr<SPatternTexture>> m_entries;
    std::vector<Grundbau::CBitmap*> m_bitmaps;
    std::vector<Grundbau::CPalette*> m_palettes;
};

// Through the list; -1 without one.
int LoadPatternTexture(const char* path);

} // namespace NJ7Engine
