// What the static objects tests and benchmark share: the demo house graphics with names, as the
// engine's table gives them, and the emptying of every object pool, as a fresh load finds it.
#pragma once

#include "logic/core/GameState.h"
#include "logic/missions/StaticObjectsFile.h"
#include "logic/objects/ObjectLists.h"
#include "logic/services/HouseGfx.h"

#include <string>
#include <strings.h>
#include <vector>

namespace StaticObjectsTest
{

class CNamedHouseGfx : public NJ7Logic::CMinimalHouseGfxTable
{
public:
    CNamedHouseGfx()
    {
        for (int i = NJ7Logic::AddDemoHouseGfxRecords(*this); i < GetCount(); ++i)
            m_names.push_back("house gfx " + std::to_string(i));
    }
    const char* GetName(int index) const override { return m_names[size_t(index)].c_str(); }
    int FindByName(const char* name) const override
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (name && strcasecmp(m_names[i].c_str(), name) == 0)
                return int(i);
        return -1;
    }

private:
    std::vector<std::string> m_names;
};

inline void ClearObjects()
{
    using namespace NJ7Logic;
    bSilentDrops = bSilentRemains = 1;
    RemoveAllHouses();
    RemoveAllGuides();
    for (int i = 0; i < CVehicleList::kCapacity; ++i)
        CVehicleList::GetInstance()->DeleteVehicle(i);
    for (int i = 0; i < CHumanList::kCapacity; ++i)
        CHumanList::GetInstance()->DeleteHuman(i);
    for (int i = 0; i < CAnimalList::kCapacity; ++i)
        CAnimalList::GetInstance()->DeleteAnimal(i);
    bSilentDrops = bSilentRemains = 0;
}

} // namespace StaticObjectsTest
