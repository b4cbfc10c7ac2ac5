/*
 * Connects tribes with landscapes in two lists read from an ini file: one gives a single landscape
 * for a tribe and landscape type, the other a set of weighted landscapes for a tribe and house
 * type. Landscape names become indices while reading, so the landscape manager has to exist before
 * this object is constructed; without it the names give -1. Afterwards the lists do not change and
 * the Find and Pick methods search them in file order.
 */
#include "engine/graphics/TribeLinkData.h"

#include "base/core/Bytes.h"
#include "engine/core/EngineIni.h"
#include "engine/graphics/LandscapeGraphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using Grundbau::GB_Tag;

namespace NJ7Engine
{

namespace
{
const Grundbau::TagTableEntry kLinkTags[] = {
    {"logictribetype", GB_Tag("ltrt")},
    {"logiclandscapetype", GB_Tag("llty")},
    {"logichousetype", GB_Tag("lhty")},
    {"landscapename", GB_Tag("lnam")},
    {nullptr, 0},
};

// Gives std::rand, which returns an int, the unsigned signature that PickHouseLandscape takes.
unsigned LibraryRandom() { return unsigned(std::rand()); }
} // namespace

CTribeLinkData::CTribeLinkData()
{
    CEngineIni ini(kFile);
    if (!ini.IsLoaded())
        return;
    for (bool more = ini.FirstSection("tribelandscapelinkdata"); more; more = ini.NextSection("tribelandscapelinkdata"))
    {
        // A new link for each section, so a missing key leaves the default and not the previous
        // section's value.
        STribeLandscapeLink link;
        while (uint32_t tag = ini.NextTag(kLinkTags))
        {
            if (tag == GB_Tag("ltrt"))
                link.tribeType = ini.ReadInt();
            else if (tag == GB_Tag("llty"))
                link.landscapeType = ini.ReadInt();
            else if (tag == GB_Tag("lnam"))
                link.landscape = FindLandscapeIndex(ini.ReadString());
        }
        m_landscapeLinks.push_back(link);
    }
    for (bool more = ini.FirstSection("tribehouseLinkData"); more; more = ini.NextSection("tribehouseLinkData"))
    {
        STribeHouseLink link;
        // Weights come from the file: the total is summed wide and kept within an int.
        int64_t total = 0;
        while (uint32_t tag = ini.NextTag(kLinkTags))
        {
            if (tag == GB_Tag("ltrt"))
                link.tribeType = ini.ReadInt();
            else if (tag == GB_Tag("lhty"))
                link.houseType = ini.ReadInt();
            else if (tag == GB_Tag("lnam"))
            {
                int landscape = FindLandscapeIndex(ini.ReadString());
                // The weight after the name is optional and counts as 1: a name with 3 and a name
                // without a number make a total of 4.
                int weight = ini.HasNumber() ? ini.ReadInt() : 1;
                link.landscapes.push_back({landscape, weight});
                total += weight;
            }
        }
        link.weightTotal = int(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
        m_houseLinks.push_back(std::move(link));
    }
}

// The first matching link in file order wins, so a later duplicate has no effect.
int CTribeLinkData::FindTribeLandscape(int tribeType, int landscapeType) const
{
    for (const STribeLandscapeLink& link : m_landscapeLinks)
        if (link.tribeType == tribeType && link.landscapeType == landscapeType)
            return link.landscape;
    return -1;
}

int CTribeLinkData::PickHouseLandscape(int tribeType, int houseType, unsigned (*random)()) const
{
    if (!random)
        random = &LibraryRandom;
    int picked = -1;
    // House type 0 serves as the fallback for a tribe: it is tried only when the exact house type
    // yields nothing. If both fail, picked is still -1.
    if (!l_Pick(tribeType, houseType, random, picked))
        l_Pick(tribeType, 0, random, picked);
    return picked;
}

bool CTribeLinkData::l_Pick(int tribeType, int houseType, unsigned (*random)(), int& picked) const
{
    for (const STribeHouseLink& link : m_houseLinks)
    {
        // The pick divides by the total: a link without weight has nothing to pick.
        if (link.tribeType != tribeType || link.houseType != houseType || link.weightTotal <= 0)
            continue;
        // Signed and wide, because the weights are subtracted from it below and an unsigned value
        // would wrap instead of dropping under zero.
        int64_t r = random() % unsigned(link.weightTotal);
        for (const STribeHouseLink::SEntry& entry : link.landscapes)
        {
            r -= entry.weight;
            if (r <= 0)
            {
                // An entry whose name was not found carries -1 and still counts as a pick, so the
                // fallback is not tried after it.
                picked = entry.landscape;
                return true;
            }
        }
    }
    return false;
}

} // namespace NJ7Engine
