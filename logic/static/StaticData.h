// The static type data of the logic: one manager per data file under data\logic\, each with a
// fixed table of records indexed by type number, reachable through a global pointer, and the
// landscape good table built from the good types.
#pragma once

#include "logic/core/Singleton.h"
#include "logic/static/StaticAnimalTypes.h"
#include "logic/static/StaticAtomicAnimations.h"
#include "logic/static/StaticGoodTypes.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"
#include "logic/static/StaticLandscapeTypes.h"
#include "logic/static/StaticTribeTypes.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/static/StaticWeaponTypes.h"

#include <cstdint>

namespace NJ7Logic
{

constexpr int kLandscapeGoodTableSize = 2 * kLandscapeTypeCount;

// Null for a type outside the table or while the manager does not exist.
const SLandscapeTypeData* GetLandscapeTypeData(int type);
const STrianglePatternTypeData* GetTrianglePatternTypeData(int pattern);

// Maps a logic landscape type to the good lying on it (entries 0..87) and to the good a worker
// gains from it (entries 88..175).
class CLandscapeGoodTable : public TSingletonManager<CLandscapeGoodTable>
{
public:
    // The pile half from the good types 0 to 55 in order (a later good of the same pile type
    // wins); the harvest half is fixed by the game's rules.
    CLandscapeGoodTable();
    int GetPileGood(int type) const { return (type >= 0 && type < kLandscapeTypeCount) ? m_entries[type] : 0; }
    int GetHarvestGood(int type) const
    {
        return (type >= 0 && type < kLandscapeTypeCount) ? m_entries[kLandscapeTypeCount + type] : 0;
    }
    void SetPileGood(int type, int good)
    {
        if (type >= 0 && type < kLandscapeTypeCount)
            m_entries[type] = good;
    }

private:
    int32_t m_entries[kLandscapeGoodTableSize] = {};
};

} // namespace NJ7Logic
