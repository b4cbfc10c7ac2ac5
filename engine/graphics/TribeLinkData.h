// Which landscape graphic a tribe uses for a logic landscape type, and which landscapes may
// decorate a house of a tribe, picked by weight (misc.ini).
#pragma once

#include "logic/core/Singleton.h"

#include <cstddef>
#include <vector>

namespace NJ7Engine
{

struct STribeLandscapeLink
{
    int tribeType = 0;
    int landscapeType = 0;
    int landscape = -1;
};

struct STribeHouseLink
{
    struct SEntry
    {
        int landscape;
        int weight;
    };
    int tribeType = 0;
    int houseType = 0;
    int weightTotal = 0;
    std::vector<SEntry> landscapes;
};

class CTribeLinkData : public NJ7Logic::TSingletonManager<CTribeLinkData>
{
public:
    static constexpr const char* kFile = "data\\engine2d\\inis\\misc\\misc.ini";

    CTribeLinkData();

    // The landscape of the first link with both values; -1 when none.
    int FindTribeLandscape(int tribeType, int landscapeType) const;
    // A landscape of the links of the tribe and house type, else of the tribe's house type 0,
    // picked by weight with the random numbers of 'random' (called once per link tried); -1 when
    // none. Links whose weights add up to nothing are passed over.
    int PickHouseLandscape(int tribeType, int houseType, unsigned (*random)() = nullptr) const;

    int GetLandscapeLinkCount() const { return int(m_landscapeLinks.size()); }
    int GetHouseLinkCount() const { return int(m_houseLinks.size()); }
    const STribeHouseLink& GetHouseLink(int index) const { return m_houseLinks[size_t(index)]; }

private:
    bool l_Pick(int tribeType, int houseType, unsigned (*random)(), int& picked) const;

    std::vector<STribeLandscapeLink> m_landscapeLinks;
    std::vector<STribeHouseLink> m_houseLinks;
};

} // namespace NJ7Engine
