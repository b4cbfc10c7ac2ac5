/*
 * Fills the table of ground patterns from the pattern ini in the constructor and afterwards only
 * answers lookups by name or index. Group names go into the inherited editor group table and
 * textures into the shared texture list, so a pattern holds indices instead of names. The texture
 * list has to exist before this manager is constructed, or the patterns get texture -1.
 */
#include "engine/graphics/PatternGraphics.h"

#include "base/core/Bytes.h"
#include "base/core/NoCase.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/PatternTextureList.h"

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
const Grundbau::TagTableEntry kPatternTags[] = {
    {"editname", GB_Tag("edna")},
    {"editgroups", GB_Tag("edgr")},
    {"logictype", GB_Tag("loty")},
    {"gfxtexture", GB_Tag("gfxt")},
    {"gfxcoordsa", GB_Tag("gfxa")},
    {"gfxcoordsb", GB_Tag("gfxb")},
    {nullptr, 0},
};
} // namespace

CPatternGraphics::CPatternGraphics()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    m_patterns.resize(size_t(ini.CountSections("GfxPattern")));
    size_t index = 0;
    for (bool more = ini.FirstSection("GfxPattern"); more && index < m_patterns.size();
         more = ini.NextSection("GfxPattern"), ++index)
    {
        SGfxPattern& record = m_patterns[index];
        while (uint32_t tag = ini.NextTag(kPatternTags))
        {
            switch (tag)
            {
            case GB_Tag("edna"):
                ini.ReadName(record.name, sizeof record.name, 39);
                break;
            case GB_Tag("edgr"):
                // One key can carry several group names. Reading stops at three, the size of the
                // groups array; further names are not entered in the group table.
                while (ini.HasString() && record.groupCount < 3)
                    record.groups[record.groupCount++] = FindOrAdd(ini.ReadString());
                break;
            case GB_Tag("loty"):
                record.logicType = ini.ReadInt();
                break;
            case GB_Tag("gfxt"):
                record.mapping.texture = LoadPatternTexture(ini.ReadString());
                break;
            case GB_Tag("gfxa"):
                // The six numbers fill the array in file order, as three pairs of u and v.
                for (int& v : record.mapping.coordsA)
                    v = ini.ReadInt();
                break;
            case GB_Tag("gfxb"):
                for (int& v : record.mapping.coordsB)
                    v = ini.ReadInt();
                break;
            default:
                break;
            }
        }
    }
    // Both border getters answer the same record. The fixed patterns are looked up once, after the
    // loop, because the names are only complete then.
    m_border = m_gridBorder = FindByName("border");
    m_overlayRoad = FindByName("overlay road");
    m_overlayHouse = FindByName("overlay house");
}

int CPatternGraphics::FindByName(const char* name) const { return FindRecordByName(m_patterns, name); }

std::vector<int> CPatternGraphics::FindByNames(const std::vector<std::string>& names) const
{
    return FindRecordsByNames(m_patterns, names);
}

const SGfxPattern* CPatternGraphics::GetPattern(int index) const
{
    return index >= 0 && size_t(index) < m_patterns.size() ? &m_patterns[size_t(index)] : nullptr;
}

} // namespace NJ7Engine
