#include "engine/EngineRegistration.h"

#include "engine/graphics/HouseGraphics.h"
#include "logic/services/HouseGfx.h"

namespace NJ7Engine
{

namespace
{
int HouseCount()
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->GetCount() : 0;
}

const NJ7Logic::SGfxHouseLogic* HouseLogic(int index)
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    const SGfxHouse* record = houses ? houses->GetHouse(index) : nullptr;
    return record ? &record->logic : nullptr;
}

int HouseByName(const char* name)
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->FindByName(name) : -1;
}

int HouseForTribe(int after, int tribeType, int houseType, int* size)
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->FindNextForTribe(after, tribeType, houseType, size) : -1;
}
} // namespace

void RegisterEngineServices()
{
    NJ7Logic::SHouseGfxLookups lookups;
    lookups.count = &HouseCount;
    lookups.logic = &HouseLogic;
    lookups.findByName = &HouseByName;
    lookups.findForTribe = &HouseForTribe;
    NJ7Logic::SetHouseGfxLookups(lookups);
}

} // namespace NJ7Engine
