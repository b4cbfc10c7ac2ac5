// The nodes on which each player plans a road that is not built yet. One per map, created and
// deleted by the logic map; stored in save games as 'srod' version 2. Planning and building go
// through game commands and road builders, which the editor does not run yet: the manager keeps
// the lists it was given or loaded and sets the planned-road bit of every listed node.
#pragma once

#include "base/core/Bytes.h"
#include "logic/map/PlanLists.h"
#include "logic/core/Singleton.h"

namespace NJ7Logic
{

using SRoadPlanList = TPlannedNodeList<200>;
static_assert(sizeof(SRoadPlanList) == 1208);
static_assert(offsetof(SRoadPlanList, entries) == 8);

class CRoadPlanManager : public TSingletonManager<CRoadPlanManager>, public TPlanLists<SRoadPlanList>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("srod");
    static constexpr uint32_t kChunkVersion = 2;

    CRoadPlanManager() : TPlanLists(kMarkPlannedRoad) {}
    void Save(CChunkStream& stream) const { TPlanLists::Save(stream, kChunkTag, kChunkVersion); }
    void Load(CChunkStream& stream)
    {
        if (stream.GetVersion() == kChunkVersion)
            TPlanLists::Load(stream);
        else if (stream.GetVersion() == 1)
            LoadCountOnly(stream);
        else
            SkipUnknown(stream);
    }
};

} // namespace NJ7Logic
