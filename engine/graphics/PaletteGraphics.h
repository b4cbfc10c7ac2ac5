// The engine's named palettes (palettes.ini): 256-colour palettes with 31 prepared shade
// palettes and an optional remap onto another palette's shades, and named 16-colour ranges of
// them. Graphics readers keep the index a name gives; sprite drawers light a sprite by choosing
// one of the shade palettes instead of recolouring pixels.
#pragma once

#include "base/raster/Palette.h"
#include "logic/core/Singleton.h"

#include <memory>
#include <vector>

namespace NJ7Engine
{

struct SGfxPalette256
{
    static constexpr int kShadeCount = 31;

    char name[32] = {}; // 29 characters kept
    std::unique_ptr<Grundbau::CPalette> palette;
    std::unique_ptr<Grundbau::CPalette[]> shades; // kShadeCount, or none
    std::unique_ptr<Grundbau::CColorTable> remap;
    const SGfxPalette256* remapTarget = nullptr;

    bool HasShades() const { return shades != nullptr; }
    // The shade for a brightness where 128 leaves the colours unchanged: (b - 128) / 8 + 15,
    // truncated toward zero and held to 0..30. A record without shade palettes answers its own
    // palette (null when it has none).
    Grundbau::CPalette* GetShadePalette(int brightness) const;
    static int ShadeIndex(int brightness);
};

struct SGfxPalette16
{
    char name[32] = {};
    int paletteIndex = -1; // GfxPalette256 record, -1 when unknown
    int range = 0;         // colours range * 16 .. range * 16 + 15
};

class CPaletteGraphics : public NJ7Logic::TSingletonManager<CPaletteGraphics>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\palettes\\palettes.ini";
    static constexpr const char* kVertexColours = "data\\engine2d\\bin\\palettes\\misc\\vertexcolors.pcx";

    CPaletteGraphics();
    ~CPaletteGraphics();

    int FindPalette256(const char* name) const;
    int FindPalette16(const char* name) const;

    int GetPalette256Count() const { return int(m_palettes256.size()); }
    // Null for an index outside the table.
    const SGfxPalette256* GetPalette256(int index) const;
    int GetPalette16Count() const { return int(m_palettes16.size()); }
    const SGfxPalette16* GetPalette16(int index) const;
    // The 256-colour palette of a record, null for an index outside the table.
    Grundbau::CPalette* GetPalette(int index) const;

    int GetFishesIndex() const { return m_fishes; }
    int GetGuiBubblesIndex() const { return m_guiBubbles; }
    Grundbau::CPalette* GetBlackPalette() const { return m_black.get(); }
    Grundbau::CPalette* GetVertexColourPalette() const { return m_vertexColours.get(); }

private:
    void l_Read();

    std::vector<SGfxPalette256> m_palettes256;
    std::vector<SGfxPalette16> m_palettes16;
    int m_fishes = -1;
    int m_guiBubbles = -1;
    std::unique_ptr<Grundbau::CPalette> m_black;
    std::unique_ptr<Grundbau::CPalette> m_vertexColours;
};

// The palette index of a name through the manager; -1 without one.
int FindPaletteIndex(const char* name);

} // namespace NJ7Engine
