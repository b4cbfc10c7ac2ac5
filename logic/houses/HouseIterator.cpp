// Finding houses: a linear walk over the house list with filters, or a walk over the sector
// chains of a player around a centre.
#include "logic/houses/HouseList.h"

#include "logic/objects/ObjectLists.h"

#include <algorithm>

namespace NJ7Logic
{

namespace
{
constexpr int kSamePlayer = 1;
constexpr int kInRange = 2;
constexpr int kSameKind = 4;
// Shares m_mode and the value 1 with kSamePlayer. A walk must therefore go on with the method that
// belongs to its start: Next after the linear starts, NextInSectors after StartSectorsInRange.
constexpr int kSecondChain = 1;

// The unsigned compare turns a negative range into a huge one: -1 becomes 4294967295, and no
// distance is too far.
bool IsWithin(const CHouse& house, const CMapPos& centre, int range)
{
    return uint32_t(GetMapDistance(house.position, centre)) <= uint32_t(range);
}

// Turns a node coordinate into a sector that exists: node 45 gives sector 2, node -7 gives 0, and
// a node past the edge gives the last sector. The inner max keeps the upper limit of the clamp
// from falling below the lower one when there are no sectors.
int SectorOf(int64_t node, int sectors)
{
    const int64_t sector = node < 0 ? 0 : node / kHouseSectorNodes;
    return int(std::clamp<int64_t>(sector, 0, std::max(0, sectors - 1)));
}
} // namespace

CHouseIterator::CHouseIterator() { Clear(); }

void CHouseIterator::Clear()
{
    m_centre = CMapPos();
    m_fromX = m_fromY = m_toX = m_toY = 0;
    m_current = -1;
}

// Returns the first house behind the given index that passes every filter set in m_mode, or -1.
// Only the index is carried from call to call, so each call sees the list as it stands at that
// moment.
int CHouseIterator::l_ScanLinear(int after)
{
    const CHouseList* list = CHouseList::GetInstance();
    if (!list || list->GetUsedCount() == 0)
        return -1;
    const CHouse* houses = list->GetRecord(0);
    for (int i = after + 1; i <= list->GetHighestUsed(); ++i)
    {
        // A house is in use when its first byte is set (the pool's own test).
        const CHouse& house = houses[i];
        if (!house.used)
            continue;
        if ((m_mode & kSamePlayer) && house.player != m_player)
            continue;
        if ((m_mode & kInRange) && !IsWithin(house, m_centre, m_range))
            continue;
        if ((m_mode & kSameKind) && house.graphicsIndex != m_graphicsIndex)
            continue;
        return i;
    }
    return -1;
}

namespace
{
int LinearStart()
{
    // One before the lowest house, because the scan begins at after + 1: a lowest index of 5 gives
    // 4.
    const CHouseList* list = CHouseList::GetInstance();
    return list ? list->GetLowestUsed() - 1 : -1;
}
} // namespace

int CHouseIterator::StartAll()
{
    m_mode = 0;
    return m_current = l_ScanLinear(LinearStart());
}

int CHouseIterator::StartPlayer(int player)
{
    // Only the filters named in the mode are read, so a centre or range left by an earlier walk
    // does no harm.
    m_mode = kSamePlayer;
    m_player = player;
    return m_current = l_ScanLinear(LinearStart());
}

int CHouseIterator::StartPlayerInRange(int player, const CMapPos& centre, int range)
{
    m_mode = kSamePlayer | kInRange;
    m_player = player;
    m_centre = centre;
    m_range = range;
    return m_current = l_ScanLinear(LinearStart());
}

int CHouseIterator::StartPlayerInRangeOfKind(int player, const CMapPos& centre, int range, int graphicsIndex)
{
    m_mode = kSamePlayer | kInRange | kSameKind;
    m_player = player;
    m_centre = centre;
    m_range = range;
    m_graphicsIndex = graphicsIndex;
    return m_current = l_ScanLinear(LinearStart());
}

int CHouseIterator::Next()
{
    // Without this test a finished walk would begin again at index 0.
    if (m_current == -1)
        return -1;
    return m_current = l_ScanLinear(m_current);
}

int CHouseIterator::StartSectorsInRange(int player, const CMapPos& centre, int range, bool secondChain)
{
    m_player = player;
    m_centre = centre;
    m_range = range;
    // A range beyond the map (also a negative one, compared unsigned) takes the whole grid.
    const int64_t reach = uint32_t(range) > 0x7FFF ? 0x7FFF : int64_t(range);
    // Works in 64 bits so that centre plus or minus reach cannot overflow. Centre x 50 with range
    // 15 spans nodes 35 to 65, hence sectors 1 to 3.
    m_fromX = SectorOf(int64_t(centre.x) - reach, GetSectorColumns());
    m_fromY = SectorOf(int64_t(centre.y) - reach, GetSectorRows());
    m_toX = SectorOf(int64_t(centre.x) + reach, GetSectorColumns());
    m_toY = SectorOf(int64_t(centre.y) + reach, GetSectorRows());
    m_mode = secondChain ? kSecondChain : 0;
    m_sectorX = m_fromX;
    m_sectorY = m_fromY;
    return m_current = l_ScanSectors(-1);
}

int CHouseIterator::NextInSectors()
{
    // To the scan, -1 means opening the chain of the current sector, so a finished walk has to
    // stop here.
    if (m_current == -1)
        return -1;
    return m_current = l_ScanSectors(m_current);
}

// Goes on from the given house along its sectorNext, then through the remaining sectors row by
// row. The link is read at the next call, so the house returned last must keep it until then.
int CHouseIterator::l_ScanSectors(int index)
{
    CHouseList* list = CHouseList::GetInstance();
    CSectorMap* sectors = CSectorMap::GetInstance();
    if (!list || !sectors || GetSectorColumns() <= 0 || GetSectorRows() <= 0)
        return -1;
    const int chainList = (m_mode & kSecondChain) ? CSectorMap::kSecondHouseList : CSectorMap::kFirstHouseList;
    // A chain is never longer than the pool; a damaged one ends the walk of its sector.
    int steps = list->GetCapacity();
    for (;;)
    {
        if (index == -1)
        {
            const CSectorMap::SObjectList* chain = sectors->GetObjectList(m_sectorX, m_sectorY, m_player, chainList);
            index = chain ? chain->first : -1;
            steps = list->GetCapacity();
        }
        else
            index = list->GetRecord(index)->sectorNext;
        // An index outside the list counts as the end of the chain, before any record is read
        // through it.
        if (index < -1 || index >= list->GetCapacity() || steps-- <= 0)
            index = -1;
        if (index == -1)
        {
            if (++m_sectorX > m_toX)
            {
                m_sectorX = m_fromX;
                if (++m_sectorY > m_toY)
                    return -1;
            }
            // The index is -1 at this point, so the next round opens the chain of the new sector.
            continue;
        }
        // Sectors are only a coarse choice; a house in a corner sector can still lie too far away
        // and is passed over.
        if (IsWithin(*list->GetRecord(index), m_centre, m_range))
            return index;
    }
}

} // namespace NJ7Logic
