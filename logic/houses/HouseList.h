// The house list's own rules beyond the pool: the hooks the logic map calls for houses, the
// sector chains of the houses, their check after a load and the house iterator.
#pragma once

#include "logic/houses/House.h"
#include "logic/services/CreatureServices.h"

namespace NJ7Logic
{

constexpr int kHouseSectorNodes = 20;

// The logic map re-marks a house's areas and explores a house's area through these.
void RegisterHouseMapHooks();

// The chain of the sector of the anchor for the player; null without a sector map or outside.
CSectorMap::SObjectList* GetHouseChain(const CMapPos& anchor, int player, bool second);

// After a load: every house chain of the sector grid is set from the houses' own links where
// those form one proper chain per sector, player and chain kind (so a saved game comes back
// exactly); where they do not, that chain is rebuilt from the houses in index order. Returns
// the number of chains rebuilt.
int RestoreHouseSectorChains();

class CHouseIterator
{
public:
    CHouseIterator();
    void Clear();

    int StartAll();
    int StartPlayer(int player);
    int StartPlayerInRange(int player, const CMapPos& centre, int range);
    int StartPlayerInRangeOfKind(int player, const CMapPos& centre, int range, int graphicsIndex);
    int Next();

    int StartSectorsInRange(int player, const CMapPos& centre, int range, bool secondChain);
    int NextInSectors();

    int GetCurrent() const { return m_current; }

private:
    int l_ScanLinear(int after);
    int l_ScanSectors(int index);

    int32_t m_mode = 0;
    int32_t m_player = 0;
    CMapPos m_centre;
    int32_t m_range = 0;
    int32_t m_graphicsIndex = 0;
    int32_t m_fromX = 0, m_fromY = 0, m_toX = 0, m_toY = 0;
    int32_t m_sectorX = 0, m_sectorY = 0;
    int32_t m_current = -1;
};

} // namespace NJ7Logic
