/*
 * Lets the logic ask the engine for house graphics and landscapes without depending on engine
 * classes. RegisterEngineServices hands the logic one adapter object and one lookup function; each
 * adapter call then finds the current house table and answers 0, null or -1 when there is none.
 * UnregisterEngineServices takes back only what is still its own.
 */
#include "engine/EngineRegistration.h"

#include "engine/core/EngineLookups.h"
#include "engine/graphics/HouseGraphics.h"
#include "logic/missions/MissionLookups.h"
#include "logic/services/HouseGfx.h"

namespace NJ7Engine
{

namespace
{
// The engine's house graphics as the logic reads them; empty while the engine has no table.
class CEngineHouseGfxData : public NJ7Logic::IHouseGfxData
{
public:
    int GetCount() const override
    {
        const CHouseGraphics* houses = CHouseGraphics::GetInstance();
        return houses ? houses->GetCount() : 0;
    }
    const NJ7Logic::SGfxHouseLogic* GetLogic(int index) const override
    {
        const CHouseGraphics* houses = CHouseGraphics::GetInstance();
        const SGfxHouse* record = houses ? houses->GetHouse(index) : nullptr;
        // Points into the table's own record, so it must not be kept beyond the life of the house
        // graphics.
        return record ? &record->logic : nullptr;
    }
    // The ruins of a house and the wreckage of a vehicle: a landscape of the tribe links.
    int PickTribeHouseLandscape(int tribe, int logicHouseType) const override
    {
        // The namespace prefix is needed: the bare name would find this member and call itself
        // without end.
        return NJ7Engine::PickTribeHouseLandscape(tribe, logicHouseType);
    }
    int FindByName(const char* name) const override
    {
        const CHouseGraphics* houses = CHouseGraphics::GetInstance();
        return houses ? houses->FindByName(name) : -1;
    }
    const char* GetName(int index) const override
    {
        const CHouseGraphics* houses = CHouseGraphics::GetInstance();
        const SGfxHouse* record = houses ? houses->GetHouse(index) : nullptr;
        return record ? record->name : nullptr;
    }
    int FindForTribe(int after, int tribeType, int houseType, int* size) const override
    {
        const CHouseGraphics* houses = CHouseGraphics::GetInstance();
        return houses ? houses->FindNextForTribe(after, tribeType, houseType, size) : -1;
    }
};

// Holds no data, so it can stay registered while house tables come and go. Its address is what
// withdrawal compares.
CEngineHouseGfxData g_houseGfxData;
} // namespace

void RegisterEngineServices()
{
    NJ7Logic::SetHouseGfxData(&g_houseGfxData);
    NJ7Logic::SetLandscapeGfxByName(&LookupLandscapeGfx);
}

void UnregisterEngineServices()
{
    if (NJ7Logic::GetHouseGfxData() == &g_houseGfxData)
        NJ7Logic::SetHouseGfxData(nullptr);
    if (NJ7Logic::GetLandscapeGfxByName() == &LookupLandscapeGfx)
        NJ7Logic::SetLandscapeGfxByName(nullptr);
}

} // namespace NJ7Engine
