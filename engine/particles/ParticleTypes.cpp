/*
 * Reads the particle types from the ini file once, in the constructor, and answers lookups by
 * name, index, valency or munition afterwards. Each "Particel" section becomes one record, and its
 * tags fill the fields in whatever order they stand; a tag left out keeps the default from the
 * header. The munition table and the trail links hold indices into the same list, so the order of
 * the sections matters. If the file fails to load, the list stays empty and every munition entry
 * stays -1.
 */
#include "engine/particles/ParticleTypes.h"

#include "base/core/Bytes.h"
#include "engine/core/BobLibraryRegistry.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/PaletteGraphics.h"

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// The entry with a null name ends the table. Each tag listed here has its case in the
// constructor's switch.
const Grundbau::TagTableEntry kTypeTags[] = {
    {"name", GB_Tag("name")},        {"palette", GB_Tag("pale")},         {"bobmanager", GB_Tag("bobm")},
    {"maxvalency", GB_Tag("maxv")},  {"gfxframes", GB_Tag("gfxf")},       {"animloop", GB_Tag("anim")},
    {"bobtype", GB_Tag("bobt")},     {"munitiontype", GB_Tag("wmty")},    {"valencyisdirection", GB_Tag("vidi")},
    {"specialtype", GB_Tag("spec")}, {"spawnparticelId", GB_Tag("spid")}, {nullptr, 0},
};
} // namespace

const SParticleFrameList* SParticleType::FindFrameList(unsigned valency) const
{
    // Goes from the back because the lists ascend by value: with values 0, 2 and 5, valency 3
    // gives the list of 2. Of equal values the one later in the file wins. The unsigned comparison
    // turns a negative value into a huge one.
    for (size_t i = frameLists.size(); i > 0; --i)
        if (unsigned(frameLists[i - 1].value) <= valency)
            return &frameLists[i - 1];
    return nullptr;
}

CParticleTypes::CParticleTypes()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    std::vector<int> spawnTypes;
    for (bool more = ini.FirstSection("Particel"); more; more = ini.NextSection("Particel"))
    {
        // The table holds 30 types; further sections are not read.
        if (int(m_types.size()) >= kCapacity)
            break;
        // The reference is taken anew for each section, since growing the vector may move the
        // records.
        m_types.emplace_back();
        SParticleType& type = m_types.back();
        while (uint32_t tag = ini.NextTag(kTypeTags))
        {
            switch (tag)
            {
            case GB_Tag("name"):
            {
                const char* name = ini.ReadString();
                // An empty string keeps the default; for the palette that is -1, for the library
                // null.
                if (*name)
                    CopyName(type.name, sizeof type.name, 31, name);
                break;
            }
            case GB_Tag("pale"):
            {
                const char* name = ini.ReadString();
                if (*name)
                    type.palette = FindPaletteIndex(name);
                break;
            }
            case GB_Tag("bobm"):
            {
                const char* path = ini.ReadString();
                if (*path)
                    type.bobLibrary = LoadBobLibrary(path);
                break;
            }
            case GB_Tag("maxv"):
                type.maxValency = ini.ReadInt();
                break;
            case GB_Tag("gfxf"):
            {
                // The first number is the valency threshold, the following ones are frames, up to
                // 150.
                SParticleFrameList list;
                list.value = ini.ReadInt();
                while (ini.HasNumber() && int(list.frames.size()) < SParticleType::kMaxFrames)
                    list.frames.push_back(ini.ReadInt());
                // The numbers are already read here, so a list beyond the fortieth is dropped.
                if (int(type.frameLists.size()) >= SParticleType::kMaxFrameLists)
                    break;
                auto at = type.frameLists.begin();
                // Steps past equal values: 5, 0, 5 in the file become 0, first 5, second 5.
                while (at != type.frameLists.end() && at->value <= list.value)
                    ++at;
                type.frameLists.insert(at, std::move(list));
                break;
            }
            case GB_Tag("anim"):
                type.loop = ini.ReadInt() != 0;
                break;
            case GB_Tag("bobt"):
                type.bobType = ini.ReadInt();
                break;
            case GB_Tag("wmty"):
            {
                // As unsigned, a negative number fails the range test too. When several types name
                // one munition, the last one stays.
                unsigned munition = unsigned(ini.ReadInt());
                if (munition < unsigned(kMunitionTypes))
                    m_munition[munition] = int(m_types.size()) - 1;
                break;
            }
            case GB_Tag("vidi"):
                type.directionValency = ini.ReadInt() != 0;
                break;
            case GB_Tag("spec"):
                type.specialType = ini.ReadInt();
                break;
            case GB_Tag("spid"):
                type.spawnType = ini.ReadInt();
                // Type 0 is a valid trail, so a flag tells whether one was given. The range is
                // tested after all sections are read, because a link may point to a later type.
                type.hasSpawn = true;
                break;
            default:
                break;
            }
        }
    }
    // A trail type outside the table would be spawned from nowhere: the link is dropped.
    for (SParticleType& type : m_types)
        if (type.hasSpawn && (type.spawnType < 0 || type.spawnType >= int(m_types.size())))
            type.hasSpawn = false;
}

int CParticleTypes::FindByName(const char* name) const { return FindRecordByName(m_types, name); }

const SParticleType* CParticleTypes::GetType(int index) const
{
    return index >= 0 && size_t(index) < m_types.size() ? &m_types[size_t(index)] : nullptr;
}

int CParticleTypes::GetMunitionType(int munition) const
{
    return munition >= 0 && munition < kMunitionTypes ? m_munition[munition] : -1;
}

int FindParticleTypeIndex(const char* name)
{
    CParticleTypes* types = CParticleTypes::GetInstance();
    return types ? types->FindByName(name) : -1;
}

} // namespace NJ7Engine
