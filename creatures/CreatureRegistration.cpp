#include "creatures/CreatureRegistration.h"

#include "creatures/NodePassability.h"
#include "creatures/RegionLabelling.h"
#include "creatures/SectorMap.h"
#include "logic/CreatureServices.h"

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
