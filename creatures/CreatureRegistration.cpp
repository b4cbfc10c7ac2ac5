#include "creatures/CreatureRegistration.h"

#include "creatures/mapdata/NodePassability.h"
#include "creatures/mapdata/RegionLabelling.h"
#include "creatures/mapdata/SectorMap.h"
#include "logic/services/CreatureServices.h"

#include <new>

namespace NJ7Creatures
{

namespace
{
NJ7Logic::CSectorMap* CreateSectorMap() { return new (std::nothrow) CCreatureSectorMap(); }
} // namespace

void RegisterCreatureServices()
{
    // In the order the logic map subscribes them: priorities 10, 20, 30, 40.
    NJ7Logic::SMapChangeUpdaters updaters = {
        {&OnSizeClassMapEvent, &OnWalkBitsMapEvent, &OnWalkingCostMapEvent, &OnRegionMapEvent}};
    NJ7Logic::SetMapChangeUpdaters(updaters);
    NJ7Logic::CSectorMap::SetFactory(&CreateSectorMap);
}

} // namespace NJ7Creatures
