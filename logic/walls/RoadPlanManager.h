// The nodes on which each player plans a road that is not built yet. One per map, created and
// deleted by the logic map; stored as 'srod' version 2. Game commands and computer players plan
// nodes, road builders take them (the reserved flag) and build them.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/walls/PlanLists.h"

namespace NJ7Logic
{

class CWallLinePath;

using SRoadPlanList = TPlannedNodeList<200>;
static_assert(sizeof(SRoadPlanList) == 1208);
static_assert(offsetof(SRoadPlanList, entries) == 8);

class CRoadPlanManager : public TSingletonManager<CRoadPlanManager>, public TPlanLists<SRoadPlanList>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("srod");
    static constexpr uint32_t kChunkVersion = 2;
    static constexpr int kLineRuns = 20;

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

    // Plans a road node that passes the road node test, has no road yet and nobody plans; at
    // most 200 each.
    bool AddPlannedNode(int player, const CMapPos& node);
    // A road line of the player from start to end.
    static void StartLine(int player, CWallLinePath& path, const CMapPos& start, const CMapPos& end);
};

} // namespace NJ7Logic
