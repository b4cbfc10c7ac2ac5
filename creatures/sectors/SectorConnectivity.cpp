#include "creatures/sectors/SectorConnectivity.h"

namespace NJ7Creatures
{

bool FindSectorWaypoints(const NJ7Logic::CMapPos&, const NJ7Logic::CMapPos&, int, bool, NJ7Logic::CMapPos&,
                         NJ7Logic::CMapPos&, bool& hasSecond, int, int)
{
    hasSecond = false;
    return false;
}

} // namespace NJ7Creatures
