// Finding humans, vehicles and animals: a linear walk over the used slots of a pool with
// optional owner and distance filters, or a walk over one player's sector lists within a window
// of sectors. Every walk returns the next pool index and -1 at the end.
#pragma once

#include "logic/map/MapPos.h"
#include "logic/moveables/SectorLists.h"

#include <cstdint>

namespace NJ7Logic
{

class CCreatureIterator
{
public:
    // Filters of a walk.
    enum TModeFlags : uint8_t
    {
        MF_Owner = 0x01,      // the owner must equal the player
        MF_Distance = 0x02,   // the hex distance to the centre must not exceed the range
        MF_Warrantable = 0x04 // animals whose type has the warrantable flag (sector walks)
    };

    CCreatureIterator() = default;
    void Clear();
    int GetIndex() const { return m_index < 0 ? -1 : m_index; }

    // What a concrete iterator tells the walk about its pool.
    struct SPoolAccess
    {
        int (*lowest)();
        int (*highest)();
        bool (*inUse)(int index);
        int (*owner)(int index);
        const CMapPos* (*position)(int index);
        int32_t (*sectorLink)(int index);
        bool (*warrantable)(int index);
        int capacity;
    };

protected:
    int l_StartLinear(const SPoolAccess& pool, uint8_t mode, int player, const CMapPos& centre, int range);
    int l_NextLinear(const SPoolAccess& pool);
    int l_StartSectors(const SPoolAccess& pool, uint8_t mode, int player, const CMapPos& centre, int range,
                       TSectorObjectList list, bool wholeGrid);
    int l_NextInSectors(const SPoolAccess& pool);

private:
    bool l_Passes(const SPoolAccess& pool, int index) const;

    uint8_t m_mode = 0;
    int32_t m_player = 0;
    CMapPos m_centre;
    int32_t m_range = 0;
    SSectorPos m_from, m_to;
    int32_t m_sectorX = 0, m_sectorY = 0;
    int32_t m_index = -1;
    int32_t m_list = SOL_Humans;
    int32_t m_steps = 0; // bounds a walk over damaged chains
    bool m_inSector = false;
};

class CHumanIterator : public CCreatureIterator
{
public:
    int StartAll();
    int StartPlayer(int player);
    int StartPlayerInRange(int player, const CMapPos& centre, int range);
    int StartInRange(const CMapPos& centre, int range);
    int Next();
    int StartSectorsInRange(int player, const CMapPos& centre, int range, bool fighters);
    int StartSectorsAll(int player, bool fighters);
    int NextInSectors();
};

class CVehicleIterator : public CCreatureIterator
{
public:
    int StartAll();
    int StartPlayer(int player);
    int StartPlayerInRange(int player, const CMapPos& centre, int range);
    int Next();
    int StartSectorsInRange(int player, const CMapPos& centre, int range, bool crew54);
    int NextInSectors();
};

class CAnimalIterator : public CCreatureIterator
{
public:
    int StartAll();
    int StartPlayer(int player);
    int StartPlayerInRange(int player, const CMapPos& centre, int range);
    int Next();
    int StartSectorsInRange(int player, const CMapPos& centre, int range, bool aggressive, bool warrantable);
    int NextInSectors();
};

} // namespace NJ7Logic
