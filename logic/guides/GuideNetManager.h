// The guide network: owns the guide list, links the guides of each player into networks and
// keeps them current while the map changes (a batch that blocks or unblocks nodes, or changes
// their patterns, relinks every guide within reach of the changed area when it ends), recounts
// the goods around one guide every 12 ticks, and answers the route and goods queries over the
// links.
#pragma once

#include "base/core/Bytes.h"
#include "logic/core/Singleton.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/stream/StoredBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace NJ7Logic
{

class CChunkStream;

// A search for one good over the network: the player whose houses count and the good; the
// position receives the node of the source found.
struct SGoodRequest
{
    int32_t player;
    int32_t good;
    CMapPos position;
};

// A search for any of a list of goods: the goods with the landscape type of each one's pile, the
// player whose houses count; the reference position and the finds are the answer.
struct SGoodsRequest
{
    static constexpr int kMaxGoods = 66;
    static constexpr int kMaxPiles = 10;
    static constexpr int kMaxHouses = 2;

    struct SPile
    {
        CMapPos node;
        int32_t good;
    };
    struct SHouse
    {
        int32_t house;
        int32_t good;
    };

    int32_t count; // listed goods, at most kMaxGoods
    int32_t goods[kMaxGoods];
    int32_t landscapeTypes[kMaxGoods];
    int32_t player;
    CMapPos reference;
    int32_t pileCount;
    SPile piles[kMaxPiles];
    int32_t houseCount;
    SHouse houses[kMaxHouses];

    // The listed goods that index the counters (a caller's count beyond the list is cut).
    int GetListedCount() const { return count < 0 ? 0 : count > kMaxGoods ? kMaxGoods : count; }
};

class CGuideNetManager : public TSingletonManager<CGuideNetManager>
{
public:
    static constexpr uint32_t kChunkTag = Grundbau::GB_Tag("xdgx");
    static constexpr uint32_t kChunkVersion = 1;
    static constexpr int kEventUser = 100;
    // Guides link within this walking reach and hex distance.
    static constexpr int kLinkReach = 40;
    static constexpr int kBucketCount = 40;
    static constexpr int kRecountTicks = 12;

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

    // Places a guide and links it; false when the node does not take it.
    bool AddGuide(int player, const CMapPos& node, bool keepSpacing);
    void RemoveGuideAt(const CMapPos& node);
    void RemoveGuide(int index);
    // Relinks the guide to the guides of its player in reach and gives its network a new id.
    void LinkGuide(int index);

    // The neighbour of 'from' on a shortest way over the links to 'to'; -1 when none or equal.
    int NextGuideOnRoute(int from, int to);
    int FindRouteNeighbour(int from, int to);
    // Up to two guides of the player in walking reach of the node (closer than the radius),
    // nearest first; with dropSameNetwork the farther of two in one network is dropped.
    int CollectGuidesNear(int player, int radius, const CMapPos& node, int (&out)[2], bool dropSameNetwork);
    // The guide to walk to first on the way from start to a node near target over the player's
    // network; -1 when there is none. Last is the guide near the target, first the one near the
    // start.
    int PlanGuideRoute(int player, int radius, const CMapPos& start, const CMapPos& target, int& last, int& first);
    // The nearest guide over the links from 'guide' (itself included) whose counter of the good
    // is above 0; -1 when none.
    int FindGuideKnowingGood(int guide, int good);
    bool IsGoodKnownFromGuide(int guide, int good) { return FindGuideKnowingGood(guide, good) != -1; }
    // The same for any good of the request's list (a counter other than 0).
    int FindGuideKnowingAnyGood(int guide, const SGoodsRequest& request);
    bool IsAnyGoodKnownFromGuide(int guide, const SGoodsRequest& request)
    {
        return FindGuideKnowingAnyGood(guide, request) != -1;
    }
    // A pile of the good, or a house of the request's player that keeps it on its output side
    // and has some, within reach of the nearest guide knowing it; its node goes to the request's
    // position. When nothing is found (and not only asking) that guide forgets the good.
    bool FindGoodViaGuides(int radius, int guide, SGoodRequest& request, bool onlyAsk);
    // A house door of the request's player with output stock of a listed good, or a pile of one,
    // within reach of the nearest guide knowing any of them; recorded in the request. When
    // nothing is found that guide forgets all listed goods.
    bool FindGoodsViaGuides(int radius, int guide, SGoodsRequest& request);

    static bool OnLogicEvent(int event, int user, int a, int b, int c);
    const SDirtyBox& GetDirtyBox() const { return m_dirtyBox; }

private:
    // Holds the network's subscriptions; the public constructors start here.
    explicit CGuideNetManager(std::nullptr_t);

    CGuide* l_Guide(int index) const;
    void l_DropBrokenLinks();
    // The bucket search over the links from the start: calls accept on every guide reached,
    // nearest class first, and returns the guide it takes (-1 when none).
    template <class FAccept>
    int l_SearchLinks(int start, FAccept&& accept);
    void l_OnBatchEnd();
    void l_RecountNext();

    int32_t m_nextNetworkId = 0;
    std::unique_ptr<CGuideList> m_guides;
    // Every guide fits into one distance class, so that no bucket overflows.
    std::vector<int32_t> m_buckets[kBucketCount];
    std::vector<uint8_t> m_visited;
    int32_t m_cursor = -1;
    SDirtyBox m_dirtyBox = {0, 0, 0, 0};
    // Ticks (resurvey), map-change batches and changes (relinking) reach the network.
    CHeldSubscription m_events[4];
};

// Walks the guides in use in index order, optionally of one player and within a range.
class CGuideIterator
{
public:
    void StartAll();
    void StartPlayer(int player);
    void StartPlayerInRange(int player, const CMapPos& centre, int range);
    // The next guide index; -1 at the end.
    int Next();

private:
    int32_t m_mode = 0; // bit 0 player, bit 1 range
    int32_t m_player = 0;
    CMapPos m_centre;
    int32_t m_range = 0;
    int32_t m_current = -1;
};

} // namespace NJ7Logic
