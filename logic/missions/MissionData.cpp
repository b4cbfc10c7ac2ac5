#include "logic/missions/MissionData.h"

namespace NJ7Logic
{

namespace
{
// The mission evaluation on the logic tick.
constexpr SManagerSubscription kMissionTick = {LE_Tick, 10, 1};
} // namespace

CMissionDataManager::CMissionDataManager() : m_tick(kMissionTick) { m_tick.Set(true); }

CMissionDataManager::CMissionDataManager(CChunkStream& stream) : m_tick(kMissionTick)
{
    m_tick.Set(true);
    l_Read(stream);
}

} // namespace NJ7Logic
