/*
 * Answers lookups by fetching the graphics manager concerned and handing the question on, with a
 * fixed answer when that manager is absent. Landscape and palette names go through shared find
 * functions instead. The records and palettes are returned as plain pointers, and nothing here
 * frees them.
 */
#include "engine/core/EngineLookups.h"

#include "engine/graphics/HouseGraphics.h"
#include "engine/graphics/HumanGraphics.h"
#include "engine/graphics/LandscapeGraphics.h"
#include "engine/graphics/PaletteGraphics.h"
#include "engine/graphics/TribeLinkData.h"
#include "engine/weather/WeatherMap.h"

#include <cstddef>

namespace NJ7Engine
{

// GetLandscapeGfxLogicInfo gives out the address of logicType, and its reader takes the next int
// as the maximum valency. A field put between the two stops the build here.
static_assert(offsetof(SGfxLandscape, maxValency) == offsetof(SGfxLandscape, logicType) + sizeof(int),
              "the logic reads the maximum valency right after the logic type");

const int* GetLandscapeGfxLogicInfo(int landscape)
{
    const SGfxLandscape* record = GetLandscapeGfxRecord(landscape);
    return record ? &record->logicType : nullptr;
}

const SGfxLandscape* GetLandscapeGfxRecord(int landscape)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    return landscapes ? landscapes->GetLandscape(landscape) : nullptr;
}

int LookupLandscapeGfx(const char* name) { return FindLandscapeIndex(name); }

int GetWallLandscapeGfx()
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    return landscapes ? landscapes->GetWall(0) : -1;
}

int GetGateLandscapeGfx(int kind, bool closed)
{
    const CLandscapeGraphics* landscapes = CLandscapeGraphics::GetInstance();
    if (!landscapes)
        return -1;
    // The remainder takes the sign of kind, so a negative one is raised by 3: -1 becomes 2, while
    // 4 becomes 1. GetGate thus gets 0 to 2, and its flag means open, hence the negation.
    int k = kind % 3;
    return landscapes->GetGate(k < 0 ? k + 3 : k, !closed);
}

int GetTribeLandscapeGfx(int tribeType, int landscapeType)
{
    const CTribeLinkData* links = CTribeLinkData::GetInstance();
    return links ? links->FindTribeLandscape(tribeType, landscapeType) : -1;
}

int PickTribeHouseLandscape(int tribeType, int houseType)
{
    const CTribeLinkData* links = CTribeLinkData::GetInstance();
    return links ? links->PickHouseLandscape(tribeType, houseType) : -1;
}

const SGfxHouse* GetHouseGfxRecord(int index)
{
    const CHouseGraphics* houses = CHouseGraphics::GetInstance();
    return houses ? houses->GetHouse(index) : nullptr;
}

int LookupPalette256(const char* name) { return FindPaletteIndex(name); }

Grundbau::CPalette* GetPalette256(int index)
{
    const CPaletteGraphics* palettes = CPaletteGraphics::GetInstance();
    return palettes ? palettes->GetPalette(index) : nullptr;
}

int LookupHumanRandomPalette(const char* name)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    return humans ? humans->FindRandomPalette(name) : -1;
}

const char* GetRandomHumanName(int tribe, bool female)
{
    const CHumanGraphics* humans = CHumanGraphics::GetInstance();
    // Without the human graphics this gives a text and not null, so that answer can be shown
    // without a test.
    return humans ? humans->GetRandomName(tribe, female) : "<noname>";
}

CWeatherMap* GetWeatherMap() { return CWeatherMap::GetInstance(); }

} // namespace NJ7Engine
