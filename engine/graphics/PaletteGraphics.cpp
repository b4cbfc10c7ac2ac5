/*
 * Reads the palette ini into two tables, one of 256-colour palettes with optional shades and
 * remaps and one of 16-colour ranges that refer to the first by index, then answers lookups by
 * name or index. The reading is done once, in l_Read, called from the constructor; the query
 * methods only look at the tables and hand out pointers the manager keeps owning. Order matters
 * while reading: a record's picture comes before its shades and remap, a remap target before the
 * record using it, and the 256-colour table before the 16-colour one.
 */
#include "engine/graphics/PaletteGraphics.h"

#include "base/core/Bytes.h"
#include "base/core/Error.h"
#include "base/core/NoCase.h"
#include "base/raster/Palette.h"
#include "base/raster/Picture.h"
#include "engine/core/EngineIni.h"

#include <memory>
#include <string>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// Both section kinds share this table, so a key that belongs to the other kind is recognised but
// has no effect.
const Grundbau::TagTableEntry kPaletteTags[] = {
    {"editname", GB_Tag("edna")},      {"gfxfile", GB_Tag("gfxf")},
    {"gfxpreshade", GB_Tag("gfxp")},   {"gfxremaptopreshaded", GB_Tag("gfxr")},
    {"gfxcolorrange", GB_Tag("gfxc")}, {nullptr, 0},
};
} // namespace

// Integer division truncates toward zero, so brightness 121 to 135 all give the neutral shade 15.
// Brightness 100 gives -28 / 8 = -3 and shade 12; 0 gives -1, held to 0; 255 gives 15 + 15 = 30.
int SGfxPalette256::ShadeIndex(int brightness)
{
    int index = (brightness - 128) / 8 + 15;
    return index < 0 ? 0 : index > kShadeCount - 1 ? kShadeCount - 1 : index;
}

Grundbau::CPalette* SGfxPalette256::GetShadePalette(int brightness) const
{
    if (!shades)
        return palette.get();
    return &shades[ShadeIndex(brightness)];
}

CPaletteGraphics::CPaletteGraphics() { l_Read(); }

CPaletteGraphics::~CPaletteGraphics() = default;

// Without the ini file nothing is set: the tables stay empty, the fixed indices -1, and the black
// and vertex colour palettes null.
void CPaletteGraphics::l_Read()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;

    // The table gets its full size here and must not be resized afterwards, because remapTarget
    // keeps a plain pointer to one of its elements.
    m_palettes256.resize(size_t(ini.CountSections("GfxPalette256")));
    size_t index = 0;
    for (bool more = ini.FirstSection("GfxPalette256"); more && index < m_palettes256.size();
         more = ini.NextSection("GfxPalette256"), ++index)
    {
        SGfxPalette256& record = m_palettes256[index];
        while (uint32_t tag = ini.NextTag(kPaletteTags))
        {
            switch (tag)
            {
            case GB_Tag("edna"):
                ini.ReadName(record.name, sizeof record.name, 29);
                break;
            case GB_Tag("gfxf"):
            {
                // A picture that is missing or not one is reported and the palette left out, as
                // an unknown palette name is: a data error must not end the editor.
                const std::string path = ini.ReadString();
                std::string reason;
                std::unique_ptr<Grundbau::CPicture> picture(Grundbau::CPicture::TryLoad(path.c_str(), &reason));
                if (!picture)
                {
                    Grundbau::GB_Warning("CPaletteGraphics\n\n%s, key line %d of [GfxPalette256] %d: gfxfile "
                                         "\"%s\" - %s",
                                         kFile, ini.Reader().GetCurrentLine() + 1, int(index), path.c_str(),
                                         reason.c_str());
                    break;
                }
                // The picture is destroyed at the end of this case, so its palette is detached and
                // passes into the record's ownership.
                record.palette.reset(picture->DetachPalette());
                break;
            }
            case GB_Tag("gfxp"):
                // Shades are scaled copies of the palette, so gfxfile has to stand before
                // gfxpreshade in the section; otherwise the key is ignored.
                if (!record.palette)
                    break;
                record.shades.reset(new Grundbau::CPalette[SGfxPalette256::kShadeCount]);
                for (int i = 0; i < SGfxPalette256::kShadeCount; ++i)
                {
                    record.shades[i].Copy(*record.palette);
                    // Shade i scales the colours by (i + 1) / 16: shade 0 by 0.0625, shade 12 by
                    // 0.8125, shade 30 by 1.9375. For shade 15 the factor is exactly 1, so it
                    // stays a plain copy, which is what ShadeIndex relies on for brightness 128.
                    if (i != 15)
                    {
                        float factor = float(8 * (i + 1)) / 128.0f;
                        record.shades[i].ScaleColors(Grundbau::CColorScale(0, factor, factor, factor));
                    }
                }
                break;
            case GB_Tag("gfxr"):
            {
                if (!record.palette)
                    break;
                // Only earlier records can be targets: later ones are still empty.
                int target = FindPalette256(ini.ReadString());
                // A record that names itself is refused here too, since its own position equals
                // index.
                if (target < 0 || size_t(target) >= index)
                    break;
                const SGfxPalette256& other = m_palettes256[size_t(target)];
                // A target without shades is ignored, so a remapTarget set below has both a
                // palette and shades.
                if (!other.palette || !other.shades)
                    break;
                record.remap = std::make_unique<Grundbau::CColorTable>(*record.palette, *other.palette, 0, 255);
                record.remapTarget = &other;
                break;
            }
            default:
                break;
            }
        }
    }

    // The 256-colour table is complete by now, so a range may name any of its records, unlike a
    // remap.
    m_palettes16.resize(size_t(ini.CountSections("GfxPalette16")));
    index = 0;
    for (bool more = ini.FirstSection("GfxPalette16"); more && index < m_palettes16.size();
         more = ini.NextSection("GfxPalette16"), ++index)
    {
        SGfxPalette16& record = m_palettes16[index];
        while (uint32_t tag = ini.NextTag(kPaletteTags))
        {
            if (tag == GB_Tag("edna"))
                ini.ReadName(record.name, sizeof record.name, 29);
            else if (tag == GB_Tag("gfxc"))
            {
                record.paletteIndex = FindPalette256(ini.ReadString());
                // For an unknown palette the range number is left unread and range keeps its 0.
                if (record.paletteIndex < 0)
                    continue;
                // Read as unsigned, a negative number becomes huge and fails the same test as one
                // above 15; range then stays 0. A range of 3 stands for colours 48 to 63.
                unsigned range = unsigned(ini.ReadInt());
                if (range < 16)
                    record.range = int(range);
            }
        }
    }

    m_fishes = FindPalette256("fishes");
    m_guiBubbles = FindPalette256("gui_bubbles");
    m_black = std::make_unique<Grundbau::CPalette>();
    m_vertexColours.reset(Grundbau::GB_Picture_LoadPalette(kVertexColours));
}

int CPaletteGraphics::FindPalette256(const char* name) const { return FindRecordByName(m_palettes256, name); }

int CPaletteGraphics::FindPalette16(const char* name) const { return FindRecordByName(m_palettes16, name); }

const SGfxPalette256* CPaletteGraphics::GetPalette256(int index) const
{
    return index >= 0 && size_t(index) < m_palettes256.size() ? &m_palettes256[size_t(index)] : nullptr;
}

const SGfxPalette16* CPaletteGraphics::GetPalette16(int index) const
{
    return index >= 0 && size_t(index) < m_palettes16.size() ? &m_palettes16[size_t(index)] : nullptr;
}

Grundbau::CPalette* CPaletteGraphics::GetPalette(int index) const
{
    const SGfxPalette256* record = GetPalette256(index);
    return record ? record->palette.get() : nullptr;
}

int FindPaletteIndex(const char* name)
{
    CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    return palettes ? palettes->FindPalette256(name) : -1;
}

} // namespace NJ7Engine
