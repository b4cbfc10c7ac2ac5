#include "creatures/animals/AnimalBehaviour.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/static/StaticData.h"

namespace NJ7Creatures
{
namespace
{
// Unlinks the animal from the list it is filed in, changes the byte that chooses the list and
// links it again; an animal off the map is in no list and only takes the byte.
void Refile(NJ7Logic::CAnimalCreature& animal, bool dangerous)
{
    NJ7Logic::CMapMoveable* entry = animal.GetMoveable();
    const bool placed = entry && entry->placed;
    if (placed)
        animal.UnlinkFromSector(entry->sectorX, entry->sectorY);
    animal.inAggressiveList = dangerous ? 1 : 0;
    if (placed)
        animal.LinkIntoSector(entry->sectorX, entry->sectorY);
}
} // namespace

void UpdateDangerList(NJ7Logic::CAnimalCreature& animal)
{
    const NJ7Logic::SAnimalTypeData* type = animal.GetTypeData();
    if (type && type->aggressive && animal.job == NJ7Logic::kGrownAnimalJob)
    {
        if (!animal.inAggressiveList)
            Refile(animal, true);
        return;
    }
    if (animal.aggressiveDelay > 0)
    {
        --animal.aggressiveDelay;
        return;
    }
    if (animal.inAggressiveList)
        Refile(animal, false);
}

int StopAndWait(NJ7Logic::CAnimalCreature& animal)
{
    // The behaviour state is the animal's activity, its substate the activity's counter.
    if (animal.behaviourState != uint32_t(kAnimalWaiting))
    {
        animal.behaviourSubstate = 0;
        animal.behaviourState = uint32_t(kAnimalWaiting);
    }
    return kAnimalWaiting;
}

} // namespace NJ7Creatures
