/*
 * Joins the guides of each player into networks and answers two kinds of question over them: the
 * way from one place to another, and where a good can be found. LinkGuide runs an area search that
 * sets a guide's links and adds to its counters, then spreads a fresh network id; the route and
 * goods queries walk those links through l_SearchLinks. Logic events keep this current: map
 * changes gather in a box that is worked off when the batch ends, and ticks recount one guide at a
 * time. Loading reads the guide list from a chunk and drops unusable links before use.
 */
#include "logic/guides/GuideNetManager.h"

#include "logic/core/LogicEvents.h"
#include "logic/guides/AreaSearch.h"
#include "logic/houses/House.h"
#include "logic/houses/Placement.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/stream/ChunkStream.h"
#include "logic/stream/StoredDamage.h"

#include <algorithm>
#include <new>

namespace NJ7Logic
{

namespace
{

// Change kinds that move the guides' ways: the blocked bit and the logic pattern.
constexpr int kChangeBlocked = 14;
constexpr int kChangePattern = 11;

constexpr SManagerSubscription Event(int event)
{
    return {event, CGuideNetManager::kEventUser, 0, &CGuideNetManager::OnLogicEvent};
}

// Counters grow by what a file may hold at any size: kept within int32.
void AddToCounter(int32_t& counter, int64_t amount)
{
    counter = int32_t(std::clamp<int64_t>(int64_t(counter) + amount, INT32_MIN, INT32_MAX));
}

// A house a guide or a query looks at: in use, of the player, not demolished, not a dwelling.
CHouse* GoodsHouseAt(const SLogicMapNode& record, int player)
{
    CHouse* house = GetHouseChecked(record.HouseIndex());
    if (!house || house->player != player || house->demolished || house->GetMainType() == kHouseMainDwelling)
        return nullptr;
    return house;
}

// What a node adds to a guide's counters: a pile its valency; a house of the guide's player
// its stock, every entry when linking, only the output entries when resurveying.
void CountGoodsAt(CGuide& guide, const SLogicMapNode& record, bool outputsOnly)
{
    if (record.kind == NK_Landscape)
    {
        const CLandscapeGoodTable* goods = CLandscapeGoodTable::GetInstance();
        const int good = goods ? goods->GetPileGood(record.LandscapeType()) : 0;
        if (good > 0 && good < CGuide::kGoodCounters)
            AddToCounter(guide.goodCounters[good], record.Valency());
        return;
    }
    if (record.kind != NK_House)
        return;
    const CHouse* house = GoodsHouseAt(record, guide.player);
    const SHouseTypeData* type = house ? house->GetTypeData() : nullptr;
    if (!type)
        return;
    for (int e = 0; e < type->stockCount && e < kHouseStockEntries; ++e)
    {
        const int good = type->stock[e].good;
        if (good < 0 || good >= CGuide::kGoodCounters || (outputsOnly && type->stock[e].isInput))
            continue;
        AddToCounter(guide.goodCounters[good], house->GetStock(good, outputsOnly));
    }
}

struct SLinkVisit
{
    CGuide* guide;
    int index;
};

// Links the guide to every guide of its player in reach, and counts the goods around it.
bool LinkGuideVisitor(const CMapPos& node, void* user)
{
    SLinkVisit& visit = *static_cast<SLinkVisit*>(user);
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    const int distance = GetMapDistance(node, visit.guide->position);
    // Guides count only below kLinkReach, other nodes up to and including it. A pile exactly
    // kLinkReach away is counted, while a guide there is not linked.
    if (distance >= CGuideNetManager::kLinkReach + (record.kind == NK_Guide ? 0 : 1))
        return false;
    if (record.kind == NK_Guide)
    {
        const int other = record.GuideIndex();
        const CGuide* guide = CGuideList::GetInstance()->GetRecord(other);
        if (other != visit.index && other < CGuideList::kCapacity && guide->used &&
            guide->player == visit.guide->player)
            visit.guide->AddLink(other);
    }
    else
        CountGoodsAt(*visit.guide, record, false);
    return false;
}

// The goods queries look this far around the guide that knows the goods.
constexpr int kSourceReach = 40;
constexpr uint8_t kHouseAnchorBit = 0x01;
constexpr uint8_t kHouseDoorBit = 0x02;

struct SGoodSource
{
    SGoodRequest* request;
    CMapPos guide;
};

// The first pile of the good, or door or anchor of a house with output stock of it.
bool GoodSourceVisitor(const CMapPos& node, void* user)
{
    SGoodSource& source = *static_cast<SGoodSource*>(user);
    if (GetMapDistance(node, source.guide) > kSourceReach)
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    const int good = source.request->good;
    bool found = false;
    if (record.kind == NK_Landscape)
    {
        const CLandscapeGoodTable* goods = CLandscapeGoodTable::GetInstance();
        found = goods && goods->GetPileGood(record.LandscapeType()) == good;
    }
    else if (record.kind == NK_House && (record.data2 & (kHouseAnchorBit | kHouseDoorBit)))
    {
        const CHouse* house = GoodsHouseAt(record, source.request->player);
        found = house && house->HasStockSlot(good, true) && house->GetStock(good, true) > 0;
    }
    if (found)
        source.request->position = node;
    return found;
}

// The first house door with output stock of a listed good, or pile of a listed good.
bool GoodsSourceVisitor(const CMapPos& node, void* user)
{
    SGoodsRequest& request = *static_cast<SGoodsRequest*>(user);
    if (GetMapDistance(node, request.reference) > kSourceReach)
        return false;
    const SLogicMapNode& record = CLogicMap::GetNode(node);
    const int listed = request.GetListedCount();
    if (record.kind == NK_House && (record.data2 & kHouseDoorBit))
    {
        CHouse* house = GoodsHouseAt(record, request.player);
        // The order of the goods list decides which good a house with several of them serves: the
        // first with stock wins and ends the search.
        for (int i = 0; house && i < listed; ++i)
        {
            const int good = request.goods[i];
            if (!house->HasStockSlot(good, true) || house->PollStock(good, true) == 0)
                continue;
            if (request.houseCount >= 0 && request.houseCount < SGoodsRequest::kMaxHouses)
                request.houses[request.houseCount++] = SGoodsRequest::SHouse{house->index, good};
            return true;
        }
    }
    else if (record.kind == NK_Landscape)
        for (int i = 0; i < listed; ++i)
            if (record.LandscapeType() == request.landscapeTypes[i])
            {
                if (request.pileCount >= 0 && request.pileCount < SGoodsRequest::kMaxPiles)
                    request.piles[request.pileCount++] = SGoodsRequest::SPile{node, request.goods[i]};
                return true;
            }
    return false;
}

} // namespace

CGuideNetManager::CGuideNetManager(std::nullptr_t)
    : m_events{CHeldSubscription(Event(LE_Tick)), CHeldSubscription(Event(LE_MapChanged)),
               CHeldSubscription(Event(LE_MapChangeBegin)), CHeldSubscription(Event(LE_MapChangeEnd))}
{
    for (CHeldSubscription& subscription : m_events)
        subscription.Set(true);
}

CGuideNetManager::CGuideNetManager() : CGuideNetManager(nullptr)
{
    m_guides.reset(new CGuideList());
    m_visited.assign(size_t(m_guides->GetCapacity()), 0);
}

CGuideNetManager::CGuideNetManager(CChunkStream& stream) : CGuideNetManager(nullptr)
{
    const int64_t end = stream.GetPayloadEnd();
    // A chunk without a valid end or of another version is skipped whole, and the list starts
    // empty.
    if (end >= 0 && stream.GetVersion() == kChunkVersion)
    {
        m_guides.reset(new CGuideList(stream, end));
        m_nextNetworkId = stream.ReadInt();
        if (stream.IsDamaged() || stream.GetPosition() != end)
        {
            // What the chunk holds does not add up: start empty.
            m_guides.reset();
            // The reset above comes first so that two guide lists never exist at the same time, as
            // they would if the new one were built inside a single reset.
            m_guides.reset(new CGuideList());
            m_nextNetworkId = 0;
            ReportStoredDamage(stream, kChunkTag, "the guide list and the network id do not fill the chunk");
            stream.SeekTo(static_cast<int>(end));
        }
    }
    else
    {
        stream.SkipChunk();
        m_guides.reset(new CGuideList());
    }
    m_visited.assign(size_t(m_guides->GetCapacity()), 0);
    l_DropBrokenLinks();
}

void CGuideNetManager::l_DropBrokenLinks()
{
    // A stored record may hold any link count or index: keep the links that point at another
    // guide in use, once each and at most eight, and leave the stored bytes alone wherever they
    // were sound.
    for (int i = 0; i < m_guides->GetCapacity(); ++i)
    {
        CGuide& guide = *m_guides->GetRecord(i);
        if (!guide.used)
            continue;
        // kept never passes l, so links can move down within the same array. Guide 3 with links to
        // 7, 3, 7 and 9 keeps 7 and 9, if both are in use, and its count falls from 4 to 2.
        int kept = 0;
        const int count = std::clamp(int(guide.linkCount), 0, CGuide::kMaxLinks);
        for (int l = 0; l < count; ++l)
        {
            const int other = guide.links[l].guide;
            bool twice = false;
            for (int k = 0; k < kept; ++k)
                twice |= guide.links[k].guide == other;
            if (other != i && !twice && l_Guide(other))
                guide.links[kept++] = guide.links[l];
        }
        if (kept != guide.linkCount)
        {
            for (int l = kept; l < CGuide::kMaxLinks; ++l)
                guide.links[l] = SGuideLink{};
            guide.linkCount = kept;
        }
    }
}

CGuideNetManager::~CGuideNetManager()
{
    for (CHeldSubscription& subscription : m_events)
        subscription.Set(false);
    m_guides.reset();
}

CGuideNetManager* CGuideNetManager::Load(CChunkStream& stream)
{
    delete GetInstance();
    return new (std::nothrow) CGuideNetManager(stream);
}

void CGuideNetManager::Save(CChunkStream& stream) const
{
    stream.BeginChunk(kChunkTag, kChunkVersion);
    // The order is the one the loading constructor reads: the list, then the network id. Nothing
    // may follow, since a chunk that is not filled exactly makes the load start empty.
    m_guides->Save(stream);
    stream.WriteInt(m_nextNetworkId);
    stream.EndChunk();
}

CGuide* CGuideNetManager::l_Guide(int index) const
{
    if (!m_guides || index < 0 || index >= m_guides->GetCapacity())
        return nullptr;
    CGuide* guide = m_guides->GetRecord(index);
    return guide->used ? guide : nullptr;
}

bool CGuideNetManager::AddGuide(int player, const CMapPos& node, bool keepSpacing)
{
    if (!m_guides || !CanPlaceGuideAt(player, node, keepSpacing))
        return false;
    const int index = m_guides->CreateGuide(player, node);
    if (index < 0)
        return false;
    LinkGuide(index);
    return true;
}

void CGuideNetManager::RemoveGuideAt(const CMapPos& node)
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(node);
    if (record && record->kind == NK_Guide)
        RemoveGuide(record->GuideIndex());
}

void CGuideNetManager::RemoveGuide(int index)
{
    CGuide* guide = l_Guide(index);
    if (!guide)
        return;
    // The node is unmarked before the neighbours relink, or their searches would find this guide
    // again and link to it.
    SLogicMapNode* record = CLogicMap::GetNodeChecked(guide->position);
    if (record && record->kind == NK_Guide)
    {
        record->kind = NK_None;
        record->data2 = record->data3 = 0;
    }
    // Clears the id of the whole group while the links still lead to it; the relinks below hand
    // out new ids.
    guide->UnsetNetwork();
    // From here on LinkGuide passes over this guide, though used stays set: GuideAt must still
    // find the record for a neighbour to take its link away.
    guide->index = -1;
    // Relinking a neighbour drops its link to this guide; the guide's own count falls with it.
    while (guide->linkCount > 0)
    {
        const int before = guide->linkCount;
        LinkGuide(guide->links[0].guide);
        // A link from a stored record may run one way only, and then the relink leaves this count
        // as it was. Removing the entry by hand makes sure the loop ends.
        if (guide->linkCount >= before)
            guide->RemoveLinkTo(guide->links[0].guide);
    }
    m_guides->DeleteGuide(index);
}

void CGuideNetManager::LinkGuide(int index)
{
    CGuide* guide = l_Guide(index);
    if (!guide || guide->index == -1)
        return;
    // Starting from no links keeps AddLink from entering a neighbour twice, as it does not look
    // for duplicates.
    guide->ClearLinks();
    SLinkVisit visit{guide, index};
    SearchArea(guide->position, kLinkReach, true, &LinkGuideVisitor, &visit, true);
    // The id must be one the group does not hold yet, as SpreadNetwork stops at guides that have
    // it. Joining two groups thus gives both the new number.
    guide->SpreadNetwork(m_nextNetworkId++);
}

// Walks the links outward from start, roughly nearest first, with a ring of buckets in place of a
// sorted queue: a guide's bucket is its summed link distance modulo kBucketCount. With more than
// 19 buckets, a link of 12 from the start and one of 7 after it put a guide into bucket 19. accept
// sees a guide when it is reached, together with the guide it was reached from, and leaves its
// answer in result. The start is never offered, so callers that care test it themselves.
template <class FAccept>
int CGuideNetManager::l_SearchLinks(int start, FAccept&& accept)
{
    if (!l_Guide(start))
        return -1;
    // The flags and buckets are members reused by each search, so accept must not start another
    // one. A search that ended early leaves its buckets filled, hence the clearing here.
    std::fill(m_visited.begin(), m_visited.end(), uint8_t(0));
    for (auto& bucket : m_buckets)
        bucket.clear();
    m_buckets[0].push_back(start);
    m_visited[size_t(start)] = 1;
    int pending = 1;
    for (int b = 0; pending > 0; b = (b + 1) % kBucketCount)
    {
        // Link distances are below the bucket count: nothing joins the bucket being scanned.
        std::vector<int32_t>& bucket = m_buckets[b];
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            const CGuide* guide = l_Guide(bucket[i]);
            if (!guide)
                continue;
            for (int l = 0; l < guide->linkCount; ++l)
            {
                const int h = guide->links[l].guide;
                if (h < 0 || h >= int(m_visited.size()) || m_visited[size_t(h)] || !l_Guide(h))
                    continue;
                if (accept(bucket[i], h))
                    return accept.result;
                // A guide is placed once, by the link that first reaches it, and is not moved when
                // a shorter way turns up later; the path found is therefore not always the
                // shortest.
                m_visited[size_t(h)] = 1;
                // A stored distance may hold any number. Below 1 or from kBucketCount up it could
                // fall into the bucket being scanned, which the clamp rules out.
                const int distance = std::clamp(int(guide->links[l].distance), 1, kBucketCount - 1);
                m_buckets[(b + distance) % kBucketCount].push_back(h);
                ++pending;
            }
        }
        pending -= int(bucket.size());
        bucket.clear();
    }
    return -1;
}

int CGuideNetManager::NextGuideOnRoute(int from, int to)
{
    if (from == to)
        return -1;
    return FindRouteNeighbour(from, to);
}

// Searches backwards from the goal: the guide from which the start is first reached is the start's
// next step. With links 1-2 and 2-3, a way from 1 to 3 begins at 3, reaches 2, then reaches 1 from
// 2 and returns 2. This relies on links standing both ways.
int CGuideNetManager::FindRouteNeighbour(int from, int to)
{
    struct SAccept
    {
        int from;
        int result = -1;
        bool operator()(int g, int h)
        {
            if (h != from)
                return false;
            result = g;
            return true;
        }
    } accept{from};
    return l_SearchLinks(to, accept);
}

int CGuideNetManager::CollectGuidesNear(int player, int radius, const CMapPos& node, int (&out)[2],
                                        bool dropSameNetwork)
{
    out[0] = out[1] = -1;
    // A scan of the guide list costs little and spares the area search when no guide of the player
    // is near.
    CGuideIterator iterator;
    iterator.StartPlayerInRange(player, node, radius);
    if (iterator.Next() == -1)
        return 0;
    struct SCollect
    {
        int player, radius;
        CMapPos centre;
        int* out;
        int count;
    } collect{player, radius, node, out, 0};
    SearchArea(
        node, radius, true,
        [](const CMapPos& at, void* user)
        {
            SCollect& c = *static_cast<SCollect*>(user);
            const SLogicMapNode& record = CLogicMap::GetNode(at);
            if (record.kind != NK_Guide || GetMapDistance(at, c.centre) >= c.radius)
                return false;
            const CGuide* guide = CGuideNetManager::GetInstance()->l_Guide(record.GuideIndex());
            if (!guide || guide->player != c.player)
                return false;
            c.out[c.count++] = record.GuideIndex();
            return c.count == 2;
        },
        &collect, true);
    // One guide of a network is enough here, and the nearer by map distance stays. The search goes
    // by walking, so the first found need not be it: with guide 4 at distance 12 and guide 9 at
    // distance 8, out becomes 9 and -1.
    if (dropSameNetwork && collect.count == 2 && l_Guide(out[0])->networkId == l_Guide(out[1])->networkId)
    {
        if (GetMapDistance(l_Guide(out[0])->position, node) > GetMapDistance(l_Guide(out[1])->position, node))
            out[0] = out[1];
        out[1] = -1;
        collect.count = 1;
    }
    return collect.count;
}

// Returns the guide to head for next on the way from start to target, or -1 when there is none. It
// takes up to two guides near each end and settles on the first pair that shares a network. last
// becomes the guide near the target; first is written only when the route spans two different
// guides, so a caller must not rely on it otherwise.
int CGuideNetManager::PlanGuideRoute(int player, int radius, const CMapPos& start, const CMapPos& target, int& last,
                                     int& first)
{
    last = -1;
    int nearTarget[2], nearStart[2];
    const int targets = CollectGuidesNear(player, radius, target, nearTarget, true);
    if (targets == 0)
        return -1;
    const int starts = CollectGuidesNear(player, radius, start, nearStart, false);
    if (starts == 0)
        return -1;
    int chosenStart = -1, chosenTarget = -1;
    for (int t = 0; t < targets && chosenStart < 0; ++t)
        for (int s = 0; s < starts && chosenStart < 0; ++s)
        {
            const CGuide* guide = l_Guide(nearStart[s]);
            if (GetMapDistance(guide->GetApproachNode(), start) <= radius &&
                guide->networkId == l_Guide(nearTarget[t])->networkId)
            {
                chosenStart = nearStart[s];
                chosenTarget = nearTarget[t];
            }
        }
    if (chosenStart < 0)
        return -1;
    const bool atApproach = l_Guide(chosenStart)->GetApproachNode() == start;
    if (chosenStart == chosenTarget)
    {
        if (atApproach)
            return -1;
        last = chosenStart;
        return chosenStart;
    }
    const int next = FindRouteNeighbour(chosenStart, chosenTarget);
    first = chosenStart;
    last = chosenTarget;
    // If the next guide is itself near the start, the walk goes to it directly. With 4 and 9 near
    // the start, 4 chosen and 9 next, the answer is 9 and the detour by 4 is saved.
    for (int s = 0; s < starts; ++s)
        if (next == nearStart[s])
            return next;
    return atApproach ? next : chosenStart;
}

int CGuideNetManager::FindGuideKnowingGood(int guide, int good)
{
    const CGuide* self = l_Guide(guide);
    if (!self || good < 0 || good >= CGuide::kGoodCounters)
        return -1;
    // Asked first because l_SearchLinks never offers its start.
    if (self->goodCounters[good] > 0)
        return guide;
    struct SAccept
    {
        CGuideNetManager* net;
        int good;
        int result = -1;
        bool operator()(int, int h)
        {
            if (net->l_Guide(h)->goodCounters[good] <= 0)
                return false;
            result = h;
            return true;
        }
    } accept{this, good};
    return l_SearchLinks(guide, accept);
}

int CGuideNetManager::FindGuideKnowingAnyGood(int guide, const SGoodsRequest& request)
{
    const CGuide* self = l_Guide(guide);
    if (!self)
        return -1;
    auto knows = [&request](const CGuide& g)
    {
        for (int i = 0; i < request.GetListedCount(); ++i)
            if (request.goods[i] >= 0 && request.goods[i] < CGuide::kGoodCounters && g.goodCounters[request.goods[i]])
                return true;
        return false;
    };
    if (knows(*self))
        return guide;
    struct SAccept
    {
        CGuideNetManager* net;
        decltype(knows)& test;
        int result = -1;
        bool operator()(int, int h)
        {
            if (!test(*net->l_Guide(h)))
                return false;
            result = h;
            return true;
        }
    } accept{this, knows};
    return l_SearchLinks(guide, accept);
}

// The goods queries walk through blocked nodes, so that the anchor of a house is reached. The
// area search knows no player; a query for a player and one only asking walk alike.
bool CGuideNetManager::FindGoodViaGuides(int radius, int guide, SGoodRequest& request, bool onlyAsk)
{
    const int knowing = FindGuideKnowingGood(guide, request.good);
    if (knowing == -1)
        return false;
    CGuide& known = *l_Guide(knowing);
    // On failure the request keeps the guide's own node as its position, since only a hit
    // overwrites it.
    request.position = known.position;
    SGoodSource source{&request, known.position};
    if (SearchArea(known.position, radius, false, &GoodSourceVisitor, &source, false))
        return true;
    // With the counter at zero the next query goes past this guide to another that claims the
    // good, until a recount or relink raises it again. Merely asking must leave the counters as
    // they are.
    if (!onlyAsk)
        known.goodCounters[request.good] = 0; // what the guide knew is gone
    return false;
}

bool CGuideNetManager::FindGoodsViaGuides(int radius, int guide, SGoodsRequest& request)
{
    const int knowing = FindGuideKnowingAnyGood(guide, request);
    if (knowing == -1)
        return false;
    CGuide& known = *l_Guide(knowing);
    request.reference = known.position;
    if (SearchArea(known.position, radius, false, &GoodsSourceVisitor, &request, false))
        return true;
    // No listed good was found, so each one is struck out; otherwise the next call would choose
    // the same guide again.
    for (int i = 0; i < request.GetListedCount(); ++i)
        if (request.goods[i] >= 0 && request.goods[i] < CGuide::kGoodCounters)
            known.goodCounters[request.goods[i]] = 0;
    return false;
}

void CGuideNetManager::l_OnBatchEnd()
{
    if (m_dirtyBox.IsEmpty() || !m_guides || m_guides->GetUsedCount() == 0)
        return;
    // A way between two guides may have run through a changed node, so guides up to kLinkReach
    // beyond the box on each side can be affected.
    CMapPos low(m_dirtyBox.minX - kLinkReach, m_dirtyBox.minY - kLinkReach);
    CMapPos high(m_dirtyBox.maxX + kLinkReach, m_dirtyBox.maxY + kLinkReach);
    low.Clamp();
    high.Clamp();
    // Row by row, as the guides stand in the box.
    std::vector<int> inBox;
    for (int y = low.y; y <= high.y; ++y)
        for (int x = low.x; x <= high.x; ++x)
        {
            const SLogicMapNode& record = CLogicMap::GetNode(CMapPos(x, y));
            if (record.kind == NK_Guide && l_Guide(record.GuideIndex()))
                inBox.push_back(record.GuideIndex());
        }
    // UnsetNetwork travels along the links, so it comes before ClearLinks cuts them. The whole
    // list is done before the first relink, or a later entry would wipe an id just given out.
    for (int index : inBox)
    {
        l_Guide(index)->UnsetNetwork();
        l_Guide(index)->ClearLinks();
    }
    for (int index : inBox)
        LinkGuide(index);
}

// Recounts at most one guide per call, which spreads the cost of the area searches over many
// ticks. With guides 0 and 2 in use, the calls take 0, then 2, then only set the cursor back to
// -1, then take 0 again.
void CGuideNetManager::l_RecountNext()
{
    if (!m_guides || m_guides->GetUsedCount() == 0)
    {
        m_cursor = -1;
        return;
    }
    int next = m_cursor + 1;
    const int last = m_guides->GetHighestUsed();
    while (next <= last && !l_Guide(next))
        ++next;
    if (next > last)
    {
        m_cursor = -1;
        return;
    }
    m_cursor = next;
    CGuide* guide = l_Guide(next);
    std::fill(std::begin(guide->goodCounters), std::end(guide->goodCounters), 0);
    // The same look around as linking, counting only: piles and the output stock of houses.
    SearchArea(
        guide->position, kLinkReach, true,
        [](const CMapPos& node, void* user)
        {
            CountGoodsAt(*static_cast<CGuide*>(user), CLogicMap::GetNode(node), true);
            return false;
        },
        guide, true);
}

// Being static, the handler finds the manager through GetInstance. What a and b hold depends on
// the event: for LE_MapChanged they are the kind of change and the packed node.
bool CGuideNetManager::OnLogicEvent(int event, int, int a, int b, int)
{
    CGuideNetManager* self = GetInstance();
    if (!self)
        return true;
    switch (event)
    {
    case LE_Tick:
        if (a % kRecountTicks == 0)
            self->l_RecountNext();
        break;
    case LE_MapChangeBegin:
        self->m_dirtyBox.Empty();
        break;
    case LE_MapChanged:
        if (a == kChangeBlocked || a == kChangePattern)
        {
            CMapPos node;
            node.SetPacked(b);
            self->m_dirtyBox.Grow(node);
        }
        break;
    case LE_MapChangeEnd:
        self->l_OnBatchEnd();
        break;
    default:
        break;
    }
    return true;
}

void CGuideIterator::StartAll()
{
    // The mode is a pair of bits that Next tests one by one: 1 limits by player, 2 by distance
    // from the centre, and 0 takes every guide in use.
    m_mode = 0;
    m_current = -1;
}

void CGuideIterator::StartPlayer(int player)
{
    m_mode = 1;
    m_player = player;
    m_current = -1;
}

void CGuideIterator::StartPlayerInRange(int player, const CMapPos& centre, int range)
{
    m_mode = 3;
    m_player = player;
    m_centre = centre;
    m_range = range;
    m_current = -1;
}

int CGuideIterator::Next()
{
    CGuideList* list = CGuideList::GetInstance();
    if (!list || list->GetUsedCount() == 0)
        return -1;
    for (int last = list->GetHighestUsed(); ++m_current <= last;)
    {
        const CGuide* guide = list->GetRecord(m_current);
        if (!guide->used || ((m_mode & 1) && guide->player != m_player) ||
            ((m_mode & 2) && GetMapDistance(guide->position, m_centre) > m_range))
            continue;
        return m_current;
    }
    // The loop leaves the cursor one past the end. Setting it back keeps further calls returning
    // -1: with 5 as the highest slot, 6 becomes 5 again and the next step ends at once.
    m_current = list->GetHighestUsed();
    return -1;
}

} // namespace NJ7Logic
