#include "logic/MissionData.h"

namespace NJ7Logic
{

namespace
{
// The mission evaluation on the logic tick.
constexpr SManagerSubscription kMissionTick = {LE_Tick, 10, 1};
} // namespace

CMissionDataManager::CMissionDataManager() { SubscribeManager(kMissionTick, true); }

CMissionDataManager::CMissionDataManager(CChunkStream& stream)
{
    SubscribeManager(kMissionTick, true);
    l_Read(stream);
}

CMissionDataManager::~CMissionDataManager() { SubscribeManager(kMissionTick, false); }

} // namespace NJ7Logic
