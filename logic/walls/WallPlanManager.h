// The nodes on which each player plans a wall (stockade) that is not built yet. One per map,
// created and deleted by the logic map; stored as 'srow' version 1. Game commands and computer
// players plan nodes, builders take them (the reserved flag) and give them back.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/walls/PlanLists.h"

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

    // Plans a wall node that passes the wall node test and nobody plans yet; at most 100 each.
    bool AddPlannedNode(int player, const CMapPos& node);
};

} // namespace NJ7Logic
