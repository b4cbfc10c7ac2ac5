/*
 * Walks the pools of humans, vehicles and animals for creatures that match owner, distance and
 * type filters. The iterator classes only choose a pool description, filter flags and a sector
 * list; the shared l_ methods do the walking through the function pointers of that description. A
 * start call stores the filters and returns the first match, and each following call resumes from
 * m_index. Linear and sector walks share that position, so Next belongs after a linear start and
 * NextInSectors after a sector start, with one walk per iterator at a time.
 */
#include "logic/moveables/CreatureIterators.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/humans/HumanCreature.h"
#include "logic/objects/ObjectLists.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>

namespace NJ7Logic
{

namespace
{
// A missing or empty pool gives 0 here and -1 from Highest, so a loop from lowest to highest runs
// zero times.
template <class TList>
int Lowest()
{
    TList* list = TList::GetInstance();
    return list && list->GetUsedCount() > 0 ? list->GetLowestUsed() : 0;
}
template <class TList>
int Highest()
{
    TList* list = TList::GetInstance();
    return list && list->GetUsedCount() > 0 ? list->GetHighestUsed() : -1;
}
template <class TList>
bool InUse(int index)
{
    TList* list = TList::GetInstance();
    return list && list->IsInUse(index);
}
// Reads the record unchecked, as SectorLink does; the walks ask InUse about an index before they
// use either.
template <class TList>
int Owner(int index)
{
    return TList::GetInstance()->GetRecord(index)->player;
}
template <class TList>
int32_t SectorLink(int index)
{
    return TList::GetInstance()->GetRecord(index)->sectorLink;
}
// Fills the warrantable entry of pools whose walks never set MF_Warrantable.
bool NotAsked(int) { return true; }

const CMapPos* HumanPosition(int index) { return GetHumanByIndex(index)->GetPositionPtr(); }
const CMapPos* VehiclePosition(int index) { return GetVehicleByIndex(index)->GetMapPositionPtr(); }
const CMapPos* AnimalPosition(int index) { return GetAnimalByIndex(index)->GetPosition(); }
// An animal without type data counts as not warrantable.
bool Warrantable(int index)
{
    const SAnimalTypeData* data = GetAnimalByIndex(index)->GetTypeData();
    return data && data->warrantable;
}

// The braces fill SPoolAccess by position, so their order must follow its fields. Lowest and
// Highest have the same signature, and swapping them would still compile.
template <class TList>
constexpr CCreatureIterator::SPoolAccess MakeAccess(const CMapPos* (*position)(int), bool (*warrantable)(int))
{
    return {&Lowest<TList>, &Highest<TList>,    &InUse<TList>, &Owner<TList>,
            position,       &SectorLink<TList>, warrantable,   TList::kCapacity};
}
} // namespace

// The pool descriptions; kept out of the header so that it needs no record types.
struct CCreatureIteratorPools
{
    static inline const CCreatureIterator::SPoolAccess humans = MakeAccess<CHumanList>(&HumanPosition, &NotAsked);
    static inline const CCreatureIterator::SPoolAccess vehicles = MakeAccess<CVehicleList>(&VehiclePosition, &NotAsked);
    static inline const CCreatureIterator::SPoolAccess animals = MakeAccess<CAnimalList>(&AnimalPosition, &Warrantable);
};

// Resets the centre and the sector window only; the next start call sets the filters and the walk
// position anew.
void CCreatureIterator::Clear()
{
    m_centre = CMapPos();
    m_from = m_to = SSectorPos();
}

// The index must be in use. A value whose flag is not set is ignored here, which lets StartAll
// pass 0 and an empty centre. A creature at exactly the range still passes.
bool CCreatureIterator::l_Passes(const SPoolAccess& pool, int index) const
{
    if ((m_mode & MF_Owner) && pool.owner(index) != m_player)
        return false;
    if ((m_mode & MF_Distance) && GetMapDistance(*pool.position(index), m_centre) > m_range)
        return false;
    if ((m_mode & MF_Warrantable) && !pool.warrantable(index))
        return false;
    return true;
}

int CCreatureIterator::l_StartLinear(const SPoolAccess& pool, uint8_t mode, int player, const CMapPos& centre,
                                     int range)
{
    m_mode = mode;
    m_player = player;
    m_centre = centre;
    m_range = range;
    // One below the lowest used index, because l_NextLinear begins at m_index + 1. With 3 and 5 in
    // use this is 2, and the calls return 3, 5 and then -1.
    m_index = pool.lowest() - 1;
    return l_NextLinear(pool);
}

int CCreatureIterator::l_NextLinear(const SPoolAccess& pool)
{
    // Only a finished walk is below -1; -1 itself is the valid start value when the lowest index
    // is 0.
    if (m_index < -1)
        return -1;
    // The upper bound is read again on each call, so an index that comes into use above the
    // current one during the walk is still found.
    for (int i = m_index + 1, last = pool.highest(); i <= last; ++i)
        if (pool.inUse(i) && l_Passes(pool, i))
            return m_index = i;
    m_index = -2; // finished, and the walk stays at its end
    return -1;
}

// The player selects whose sector lists are followed, so these walks need no MF_Owner. With
// wholeGrid the centre and range do not shape the window.
int CCreatureIterator::l_StartSectors(const SPoolAccess& pool, uint8_t mode, int player, const CMapPos& centre,
                                      int range, TSectorObjectList list, bool wholeGrid)
{
    m_mode = mode;
    m_player = player;
    m_centre = centre;
    m_range = range;
    m_list = list;
    const int columns = GetSectorColumns(), rows = GetSectorRows();
    if (wholeGrid)
    {
        m_from = {0, 0};
        m_to = {columns - 1, rows - 1};
    }
    else
    {
        auto clamp = [&](int x, int y)
        {
            // The inner max keeps the upper bound from falling below 0 on an empty grid, since
            // std::clamp requires low <= high. With 4 columns, a quotient of 6 becomes column 3.
            return SSectorPos{std::clamp(x / kSectorNodeSize, 0, std::max(0, columns - 1)),
                              std::clamp(y / kSectorNodeSize, 0, std::max(0, rows - 1))};
        };
        // Coordinates left of or above the grid clamp to its first sector.
        m_from = clamp(std::max(0, centre.x - range), std::max(0, centre.y - range));
        // The window consists of whole sectors and can hold creatures beyond the range;
        // MF_Distance makes the exact cut for each creature.
        m_to = clamp(centre.x + range, centre.y + range);
    }
    m_sectorX = m_from.x;
    m_sectorY = m_from.y;
    m_index = -1;
    m_inSector = false;
    m_steps = 0;
    if (columns <= 0 || rows <= 0)
    {
        // Puts the row past the window, so that later NextInSectors calls also return -1.
        m_sectorY = m_to.y + 1;
        return -1;
    }
    return l_NextInSectors(pool);
}

int CCreatureIterator::l_NextInSectors(const SPoolAccess& pool)
{
    while (m_sectorY <= m_to.y)
    {
        int next = -1;
        // A new sector starts at the head of its list; otherwise the link of the last visited
        // creature leads on. That link is read at this call, so the creature's slot and link must
        // still hold since the previous one.
        if (!m_inSector)
        {
            const SSectorObjectList* list =
                GetSectorObjectList({m_sectorX, m_sectorY}, m_player, TSectorObjectList(m_list));
            next = list ? list->first : -1;
            m_inSector = true;
        }
        else if (m_index >= 0)
            next = pool.sectorLink(m_index);
        // A link to a free or foreign slot (a damaged file) ends the sector's chain.
        if (next < 0 || next >= pool.capacity || !pool.inUse(next) || ++m_steps > pool.capacity)
        {
            // The step count also ends a chain that runs in a circle: with a capacity of 3 and the
            // links A, B, A, the fourth step leaves the sector. The count starts again for each
            // sector.
            m_inSector = false;
            m_index = -1;
            m_steps = 0;
            // Sectors are taken row by row: a window from (1,2) to (2,3) gives (1,2), (2,2),
            // (1,3), (2,3).
            if (++m_sectorX > m_to.x)
            {
                m_sectorX = m_from.x;
                ++m_sectorY;
            }
            continue;
        }
        // Stored before the filters are asked, so that a rejected creature still leads to its
        // successor.
        m_index = next;
        if (l_Passes(pool, next))
            return next;
    }
    m_index = -1;
    return -1;
}

// ---- humans

int CHumanIterator::StartAll() { return l_StartLinear(CCreatureIteratorPools::humans, 0, 0, {}, 0); }
int CHumanIterator::StartPlayer(int player)
{
    return l_StartLinear(CCreatureIteratorPools::humans, MF_Owner, player, {}, 0);
}
int CHumanIterator::StartPlayerInRange(int player, const CMapPos& centre, int range)
{
    return l_StartLinear(CCreatureIteratorPools::humans, MF_Owner | MF_Distance, player, centre, range);
}
int CHumanIterator::StartInRange(const CMapPos& centre, int range)
{
    return l_StartLinear(CCreatureIteratorPools::humans, MF_Distance, 0, centre, range);
}
int CHumanIterator::Next() { return l_NextLinear(CCreatureIteratorPools::humans); }
int CHumanIterator::StartSectorsInRange(int player, const CMapPos& centre, int range, bool fighters)
{
    return l_StartSectors(CCreatureIteratorPools::humans, MF_Distance, player, centre, range,
                          fighters ? SOL_Fighters : SOL_Humans, false);
}
// Mode 0 sets no filter, so every creature in the player's chosen lists is returned.
int CHumanIterator::StartSectorsAll(int player, bool fighters)
{
    return l_StartSectors(CCreatureIteratorPools::humans, 0, player, {}, 0, fighters ? SOL_Fighters : SOL_Humans, true);
}
int CHumanIterator::NextInSectors() { return l_NextInSectors(CCreatureIteratorPools::humans); }

// ---- vehicles

int CVehicleIterator::StartAll() { return l_StartLinear(CCreatureIteratorPools::vehicles, 0, 0, {}, 0); }
int CVehicleIterator::StartPlayer(int player)
{
    return l_StartLinear(CCreatureIteratorPools::vehicles, MF_Owner, player, {}, 0);
}
int CVehicleIterator::StartPlayerInRange(int player, const CMapPos& centre, int range)
{
    return l_StartLinear(CCreatureIteratorPools::vehicles, MF_Owner | MF_Distance, player, centre, range);
}
int CVehicleIterator::Next() { return l_NextLinear(CCreatureIteratorPools::vehicles); }
int CVehicleIterator::StartSectorsInRange(int player, const CMapPos& centre, int range, bool crew54)
{
    return l_StartSectors(CCreatureIteratorPools::vehicles, MF_Distance, player, centre, range,
                          crew54 ? SOL_Crew54Vehicles : SOL_Vehicles, false);
}
int CVehicleIterator::NextInSectors() { return l_NextInSectors(CCreatureIteratorPools::vehicles); }

// ---- animals

int CAnimalIterator::StartAll() { return l_StartLinear(CCreatureIteratorPools::animals, 0, 0, {}, 0); }
int CAnimalIterator::StartPlayer(int player)
{
    return l_StartLinear(CCreatureIteratorPools::animals, MF_Owner, player, {}, 0);
}
int CAnimalIterator::StartPlayerInRange(int player, const CMapPos& centre, int range)
{
    return l_StartLinear(CCreatureIteratorPools::animals, MF_Owner | MF_Distance, player, centre, range);
}
int CAnimalIterator::Next() { return l_NextLinear(CCreatureIteratorPools::animals); }
int CAnimalIterator::StartSectorsInRange(int player, const CMapPos& centre, int range, bool aggressive,
                                         bool warrantable)
{
    // The two choices are independent: aggressive selects the chain to follow, warrantable adds a
    // type check for each animal on it.
    return l_StartSectors(CCreatureIteratorPools::animals, uint8_t(MF_Distance | (warrantable ? MF_Warrantable : 0)),
                          player, centre, range, aggressive ? SOL_AggressiveAnimals : SOL_Animals, false);
}
int CAnimalIterator::NextInSectors() { return l_NextInSectors(CCreatureIteratorPools::animals); }

} // namespace NJ7Logic
