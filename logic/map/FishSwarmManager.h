// The fish swarms of a map: points on deep water, each with 0 to 30 fish. One per map, created
// and deleted by the logic map. The table is stored raw in map.dat ('lafm' version 2; older
// versions hold the first 100 swarms) and in save games ('sfim' version 1). The editor's fish
// tool adds fish and removes swarms; on the game tick swarms grow and full ones feed their
// neighbours; a swarm whose deep water goes (a terrain change) is removed when its batch ends.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/map/MapPos.h"

#include <cstddef>
#include <cstdint>

namespace NJ7Logic
{

class CChunkStream;

struct SFishSwarm
{
    int16_t x, y;
    int32_t amount; // 0 .. 30; 30 is full
    int32_t region; // the region id of the swarm's node
};
static_assert(sizeof(SFishSwarm) == 12);

struct SFishSwarmTable
{
    static constexpr int kMaxSwarms = 500;
    SFishSwarm swarms[kMaxSwarms];
    int32_t count; // swarms 0 .. count-1 are in use
};
static_assert(sizeof(SFishSwarmTable) == 6004);
static_assert(offsetof(SFishSwarmTable, count) == 6000);

class CFishSwarmManager : public TSingletonManager<CFishSwarmManager>
{
public:
    static constexpr uint32_t kMapChunkTag = Grundbau::GB_Tag("lafm");
    static constexpr uint32_t kMapChunkVersion = 2;
    static constexpr uint32_t kGameChunkTag = Grundbau::GB_Tag("sfim");
    static constexpr uint32_t kGameChunkVersion = 1;
    // Swarms the older map form holds.
    static constexpr int kOldMapSwarms = 100;
    static constexpr int kFullSwarm = 30;
    // Swarms grow every this many ticks; a full one feeds the swarms of its water this near.
    static constexpr int kGrowthTicks = 2160;
    static constexpr int kFeedRadius = 16;
    // The clearance (terrain class) of deep water, where swarms live.
    static constexpr int kDeepWaterClass = 7;
    static constexpr int kEventUser = 101;

    CFishSwarmManager();
    ~CFishSwarmManager();

    void SaveMapLayer(CChunkStream& stream) const;
    // Reads the map form and removes the swarms that do not stand on deep water.
    void LoadMapLayer(CChunkStream& stream);
    void Save(CChunkStream& stream) const;
    void Load(CChunkStream& stream);

    // Adds fish to the nearest swarm of the node's water closer than the radius that is not
    // full, else starts a swarm on the node, unless a full swarm is that near. False when the
    // node is not water inside the map, or nothing could take the fish.
    bool AddFish(const CMapPos& node, int amount, int radius);
    // A swarm with fish in the node's water closer than the radius.
    bool HasFishNear(const CMapPos& node, int radius) const;
    // The first swarm standing exactly on the node goes; the swarms after it move down.
    void RemoveSwarmAt(const CMapPos& node);
    // Every swarm with fish grows by one; full ones give one fish to a neighbour instead.
    void Grow();
    // Removes the swarms off deep water or off a water region; the number removed.
    int RemoveInvalidSwarms();

    static bool OnLogicEvent(int event, int user, int a, int b, int c);

    const SFishSwarmTable& GetTable() const { return m_table; }
    SFishSwarmTable& GetTable() { return m_table; }

private:
    bool l_Read(CChunkStream& stream, int swarms);
    void l_RemoveAt(int index);
    static void l_SubscribeEvents(bool on);

    SFishSwarmTable m_table;
    bool m_dirty = false;
};

// The swarms in index order: all, those with fish, and/or those within range of a centre.
class CFishSwarmIterator
{
public:
    enum : int32_t
    {
        kWithFish = 1,
        kInRange = 2
    };

    // Set centre, range and kInRange in mode before Start to filter by range.
    int32_t mode = 0;
    CMapPos centre{0, 0};
    int32_t range = 0;
    int32_t current = -1;

    // The first swarm (with fish only when asked); -1 when none.
    int32_t Start(bool withFishOnly);
    int32_t Next();
};

} // namespace NJ7Logic
