/*
 * Reads the point types and then the transitions from the transitions ini, all in the constructor;
 * the other methods are lookups by name or index. Each step resolves names against something
 * already filled: point types against the pattern groups, transitions against the point types and
 * the texture list. The pattern manager and the texture list therefore have to exist before this
 * one is constructed.
 */
#include "engine/graphics/PatternTransitions.h"

#include "base/core/Bytes.h"
#include "base/core/NoCase.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/PatternGraphics.h"
#include "engine/graphics/PatternTextureList.h"

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
const Grundbau::TagTableEntry kTransitionTags[] = {
    {"name", GB_Tag("name")},
    {"patterngroup", GB_Tag("patg")},
    {"pointtype", GB_Tag("poit")},
    {"gfxtexture", GB_Tag("text")},
    {"gfxtexturealpha", GB_Tag("texa")},
    {"gfxcoordsa", GB_Tag("cooa")},
    {"gfxcoordsb", GB_Tag("coob")},
    {nullptr, 0},
};

} // namespace

CPatternTransitions::CPatternTransitions()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    // Null when the pattern manager does not exist; the groups of the point types then become -1.
    const CPatternGraphics* patterns = CPatternGraphics::GetInstance();

    m_pointTypes.resize(size_t(ini.CountSections("pointtype")));
    size_t index = 0;
    for (bool more = ini.FirstSection("pointtype"); more && index < m_pointTypes.size();
         more = ini.NextSection("pointtype"), ++index)
    {
        SPatternPointType& record = m_pointTypes[index];
        while (uint32_t tag = ini.NextTag(kTransitionTags))
        {
            if (tag == GB_Tag("name"))
                ini.ReadName(record.name, sizeof record.name, 39);
            else if (tag == GB_Tag("patg") && record.groupCount < 5)
                record.groups[record.groupCount++] = patterns ? patterns->Find(ini.ReadString()) : -1;
        }
    }
    // A transition refers to a point type by index, so without point types none are read.
    if (m_pointTypes.empty())
        return;

    int count = ini.CountSections("transition");
    // The limit applies to the whole file: 42 sections are read, 43 leave the table empty and the
    // four overlay indices at -1.
    if (count > kMaxTransitions || count == 0)
        return;
    m_transitions.resize(size_t(count));
    index = 0;
    for (bool more = ini.FirstSection("transition"); more && index < m_transitions.size();
         more = ini.NextSection("transition"), ++index)
    {
        SPatternTransition& record = m_transitions[index];
        while (uint32_t tag = ini.NextTag(kTransitionTags))
        {
            switch (tag)
            {
            case GB_Tag("name"):
                ini.ReadName(record.name, sizeof record.name, 39);
                break;
            case GB_Tag("poit"):
                // An unknown name stores the lookup's failure value, whereas a section without
                // this key keeps the default 0, the first point type.
                record.pointType = FindPointType(ini.ReadString());
                break;
            case GB_Tag("text"):
                record.texture = LoadPatternTexture(ini.ReadString());
                break;
            case GB_Tag("texa"):
                record.alphaTexture = LoadPatternTexture(ini.ReadString());
                break;
            case GB_Tag("cooa"):
                // Each gfxcoordsa key fills the next line, so the order of the keys in the file
                // decides the line number: the first goes to coordsA[0], the sixth to coordsA[5],
                // and a seventh is ignored. The lines of the B triangle are counted separately, so
                // the two counts may differ.
                if (record.lineCountA < SPatternTransition::kLines)
                {
                    for (int& v : record.coordsA[record.lineCountA])
                        v = ini.ReadInt();
                    ++record.lineCountA;
                }
                break;
            case GB_Tag("coob"):
                if (record.lineCountB < SPatternTransition::kLines)
                {
                    for (int& v : record.coordsB[record.lineCountB])
                        v = ini.ReadInt();
                    ++record.lineCountB;
                }
                break;
            default:
                break;
            }
        }
    }
    // The overlays are found once, after all the names are read; the early returns above leave
    // them at -1.
    m_road1 = FindByName("overlay road 1");
    m_road2 = FindByName("overlay road 2");
    m_house1 = FindByName("overlay house 1");
    m_house2 = FindByName("overlay house 2");
}

int CPatternTransitions::FindByName(const char* name) const { return FindRecordByName(m_transitions, name); }

std::vector<int> CPatternTransitions::FindByNames(const std::vector<std::string>& names) const
{
    return FindRecordsByNames(m_transitions, names);
}

int CPatternTransitions::FindPointType(const char* name) const { return FindRecordByName(m_pointTypes, name); }

const SPatternTransition* CPatternTransitions::GetTransition(int index) const
{
    return index >= 0 && size_t(index) < m_transitions.size() ? &m_transitions[size_t(index)] : nullptr;
}

const SPatternPointType* CPatternTransitions::GetPointType(int index) const
{
    return index >= 0 && size_t(index) < m_pointTypes.size() ? &m_pointTypes[size_t(index)] : nullptr;
}

} // namespace NJ7Engine
