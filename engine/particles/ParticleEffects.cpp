/*
 * Reads the particle effects and particle generators from two ini files into fixed arrays while
 * the objects are constructed, and afterwards gives out read-only records by index. Tag tables
 * translate key names into four-character tags, on which the reading code switches. Effects land
 * at the index their section names, generators in the order of the file. If a file cannot be
 * loaded the defaults remain: every effect index still yields a default record, while the
 * generator list is empty.
 */
#include "engine/particles/ParticleEffects.h"

#include "base/core/Bytes.h"
#include "engine/core/EngineIni.h"
#include "engine/particles/ParticleTypes.h"

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
// The names must be spelled as the ini file spells them, and each tag must have its case in
// ApplyEffectKey or its value is ignored. The null row ends the table.
const Grundbau::TagTableEntry kEffectTags[] = {
    {"logictype", GB_Tag("ltyp")},
    {"particelname", GB_Tag("pnam")},
    {"lifetime", GB_Tag("life")},
    {"startLifeTime", GB_Tag("slif")},
    {"movement", GB_Tag("move")},
    {"particelspeed", GB_Tag("pspd")},
    {"usemapheights", GB_Tag("usem")},
    {"usewind", GB_Tag("usew")},
    {"deltaheight", GB_Tag("dhei")},
    {"pixeloffset", GB_Tag("pixo")},
    {"drawbottom", GB_Tag("dbot")},
    {"migPointoffset", GB_Tag("migo")},
    {nullptr, 0},
};

// Tags belong to their own table: "usemapheights" is "useh" here but "usem" for effects, so cases
// cannot simply be copied from one switch to the other.
const Grundbau::TagTableEntry kGeneratorTags[] = {
    {"name", GB_Tag("name")},          {"generate", GB_Tag("gene")},
    {"maxLifeTime", GB_Tag("maxl")},   {"maxGoneLifeTime", GB_Tag("maxg")},
    {"particelmove", GB_Tag("pmov")},  {"particelspeed", GB_Tag("pspd")},
    {"usemapheights", GB_Tag("useh")}, {"usewind", GB_Tag("usew")},
    {"setarea", GB_Tag("seta")},       {"groundcollision", GB_Tag("grdc")},
    {"heightoffset", GB_Tag("hgto")},  {nullptr, 0},
};

// Stores the values of the key just read. Each read call takes the next value, so the order of the
// calls is the order of the values in the file.
void ApplyEffectKey(CEngineIni& ini, SParticleEffect& effect, uint32_t tag)
{
    switch (tag)
    {
    case GB_Tag("pnam"):
        effect.particleType = FindParticleTypeIndex(ini.ReadString());
        break;
    case GB_Tag("life"):
        effect.lifetime = ini.ReadInt();
        break;
    case GB_Tag("slif"):
        effect.startLifetime = ini.ReadInt();
        break;
    case GB_Tag("move"):
        effect.movement = ini.ReadInt();
        break;
    case GB_Tag("pspd"):
        // Order x, height, y, the reverse of the generators' order.
        effect.speedX = ini.ReadInt();
        effect.speedHeight = ini.ReadInt();
        effect.speedY = ini.ReadInt();
        break;
    case GB_Tag("usem"):
        effect.useMapHeights = ini.ReadInt() != 0;
        break;
    case GB_Tag("usew"):
        effect.useWind = ini.ReadInt() != 0;
        break;
    case GB_Tag("dhei"):
        effect.deltaHeight = ini.ReadInt();
        break;
    case GB_Tag("pixo"):
        effect.pixelOffsetX = ini.ReadInt();
        effect.pixelOffsetY = ini.ReadInt();
        break;
    case GB_Tag("dbot"):
        effect.drawBottom = ini.ReadInt() != 0;
        break;
    case GB_Tag("migo"):
        effect.spawnOffsetX = int16_t(ini.ReadInt());
        effect.spawnOffsetY = int16_t(ini.ReadInt());
        break;
    default:
        break;
    }
}
} // namespace

CParticleEffects::CParticleEffects()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("ParticelEffect"); more; more = ini.NextSection("ParticelEffect"))
    {
        // The first key selects the record; any other first key fills record 0 and is dropped.
        uint32_t tag = ini.NextTag(kEffectTags);
        SParticleEffect* effect = &m_effects[0];
        if (tag == GB_Tag("ltyp"))
        {
            // The unsigned conversion lets one comparison reject negative numbers too: -1 becomes
            // a huge value and fails the test against 7.
            unsigned index = unsigned(ini.ReadInt());
            // An effect type outside the table fills nothing.
            effect = index < unsigned(kCount) ? &m_effects[index] : nullptr;
        }
        // A rejected section is still read to its end, with nothing stored. A repeated logic type
        // key is skipped, so one section fills one record. If two sections name the same type, the
        // later one replaces only the keys it contains.
        while ((tag = ini.NextTag(kEffectTags)) != 0)
            if (effect && tag != GB_Tag("ltyp"))
                ApplyEffectKey(ini, *effect, tag);
    }
}

const SParticleEffect* CParticleEffects::GetEffect(int index) const
{
    // An index in range without a section of its own gives the default record with particleType
    // -1, not null.
    return index >= 0 && index < kCount ? &m_effects[index] : nullptr;
}

CParticleGenerators::CParticleGenerators()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    // Reading stops at 30 generators; further sections are ignored and cannot write past the
    // array.
    for (bool more = ini.FirstSection("ParticelGenerator"); more && m_count < kCapacity;
         more = ini.NextSection("ParticelGenerator"))
    {
        // The slot is taken before any key is read, so even an empty section counts and indices
        // match the section order.
        SParticleGenerator& generator = m_generators[m_count++];
        while (uint32_t tag = ini.NextTag(kGeneratorTags))
        {
            switch (tag)
            {
            case GB_Tag("name"):
                // The limit of 31 leaves the last of the 32 bytes for the terminator.
                ini.ReadName(generator.name, sizeof generator.name, 31);
                break;
            case GB_Tag("gene"):
                generator.particleType = FindParticleTypeIndex(ini.ReadString());
                break;
            case GB_Tag("maxl"):
                generator.lifetime = ini.ReadInt();
                break;
            case GB_Tag("maxg"):
                generator.lifetimeSpread = ini.ReadInt();
                break;
            case GB_Tag("pmov"):
                generator.movement = ini.ReadInt();
                break;
            case GB_Tag("pspd"): // y, height, x: the order of this file
                generator.speedY = ini.ReadInt();
                generator.speedHeight = ini.ReadInt();
                generator.speedX = ini.ReadInt();
                break;
            case GB_Tag("useh"):
                generator.useMapHeights = ini.ReadInt() != 0;
                break;
            case GB_Tag("usew"):
                generator.useWind = ini.ReadInt() != 0;
                break;
            case GB_Tag("seta"):
                // Values come as y, then x. The presence of the key switches the area on, even
                // with sizes of 0.
                generator.areaY = ini.ReadInt();
                generator.areaX = ini.ReadInt();
                generator.area = true;
                break;
            case GB_Tag("grdc"):
                generator.groundCollision = ini.ReadInt() != 0;
                break;
            case GB_Tag("hgto"):
                generator.heightOffset = ini.ReadInt();
                break;
            default:
                break;
            }
        }
    }
}

const SParticleGenerator* CParticleGenerators::GetGenerator(int index) const
{
    // Compared with m_count rather than kCapacity, so slots that no section filled are not given
    // out.
    return index >= 0 && index < m_count ? &m_generators[index] : nullptr;
}

} // namespace NJ7Engine
