// The nodes on which each player plans a wall (stockade) that is not built yet. One per map,
// created and deleted by the logic map; stored in save games as 'srow' version 1. Planning and
// building go through game commands and builders, which the editor does not run yet: the
// manager keeps the lists it was given or loaded and sets the planned-wall bit of every listed
// node.
#pragma once

#include "base/core/Bytes.h"
#include "logic/map/PlanLists.h"
#include "logic/core/Singleton.h"

namespace NJ7Logic
{

using SPlannedNodeList = TPlannedNodeList<100>;
static_assert(sizeof(SPlannedNodeList) == 608);
static_assert(offsetof(SPlannedNodeList, entries) == 8);

class CWallPlanManager : public TSingletonManager<CWallPlanManager>, public TPlanLists<SPlannedNodeList>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("srow");
    static constexpr uint32_t kChunkVersion = 1;

    CWallPlanManager() : TPlanLists(kMarkPlannedWall) {}
    void Save(CChunkStream& stream) const { TPlanLists::Save(stream, kChunkTag, kChunkVersion); }
    void Load(CChunkStream& stream)
    {
        if (stream.GetVersion() == kChunkVersion)
            TPlanLists::Load(stream);
        else
            SkipUnknown(stream);
    }
};

} // namespace NJ7Logic
