// The guide network: owns the guide list and stores it. Linking guides into networks and the
// route and goods queries over them come with the network's own code; until then the manager
// keeps the list, the next network id and its place on the event hub.
#pragma once

#include "base/core/Bytes.h"
#include "logic/objects/ObjectLists.h"
#include "logic/core/Singleton.h"
#include "logic/store/StoredBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace NJ7Logic
{

class CChunkStream;

class CGuideNetManager : public TSingletonManager<CGuideNetManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdgx");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kEventUser = 100;

    CGuideNetManager();
    // Load constructor: the stream's current chunk is the manager's 'xdgx'. Version 1 holds the
    // guide list's 'xdga' chunk and the next network id; any other version is skipped and the
    // manager starts empty.
    explicit CGuideNetManager(CChunkStream& stream);
    ~CGuideNetManager();
    // The load entry of the save-game reader (replaces a manager that exists).
    static CGuideNetManager* Load(CChunkStream& stream);

    void Save(CChunkStream& stream) const;

    CGuideList* GetGuideList() const { return m_guides.get(); }
    int32_t GetNextNetworkId() const { return m_nextNetworkId; }

private:
    // Holds the network's subscriptions; the public constructors start here.
    explicit CGuideNetManager(std::nullptr_t);

    int32_t m_nextNetworkId = 0;
    std::unique_ptr<CGuideList> m_guides;
    // Ticks (resurvey), map-change batches and changes (relinking) reach the network.
    CHeldSubscription m_events[4];
};

} // namespace NJ7Logic
