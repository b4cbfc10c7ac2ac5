// The fish swarms of a map: points on deep water, each with 0 to 30 fish. One per map, created
// and deleted by the logic map. The table is stored raw in map.dat ('lafm' version 2; older
// versions hold the first 100 swarms) and in save games ('sfim' version 1). Growth, feeding and
// the fish tool are not part of the editor yet: the manager keeps the swarms it loaded.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"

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

    CFishSwarmManager();

    void SaveMapLayer(CChunkStream& stream) const;
    void LoadMapLayer(CChunkStream& stream);
    void Save(CChunkStream& stream) const;
    void Load(CChunkStream& stream);

    const SFishSwarmTable& GetTable() const { return m_table; }
    SFishSwarmTable& GetTable() { return m_table; }

private:
    bool l_Read(CChunkStream& stream, int swarms);

    SFishSwarmTable m_table;
};

} // namespace NJ7Logic
