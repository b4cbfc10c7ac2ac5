// The brain's district manager: new districts requested near home or a resource field and
// founded once the guide network reaches them, and the goods shared between the districts.
#include "ai/brain/AIBrain.h"
#include "ai/brain/AIBrainMap.h"
#include "ai/brain/AIDistrict.h"
#include "ai/brain/AIDistrictGoods.h"
#include "ai/brain/AIEconomy.h"
#include "ai/military/AIMilitary.h"
#include "logic/guides/Guide.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/services/HouseGfx.h"
#include "logic/walls/RoadPlanManager.h"

#include <algorithm>
#include <climits>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
constexpr int kDistrictHouseType = 7;
constexpr int kNewDistrictRadius = 25;
constexpr int kFieldEnemyRange = 25;
constexpr int kFieldDangerRadius = 25;
constexpr int kEnemyDangerRadius = 50;
constexpr int kGuideReach = 20;
constexpr int kConfirmSearch = 40;
// ShareGoods skips these goods in every district, as it does a district's base goods, so they
// never get an owner or a requester.
constexpr int kUnsharedGoods[] = {1, 4, 11, 19};

void AddKey(uint32_t& count, int32_t (&keys)[kAIShareKeys], int key)
{
    // A key that finds the list full is dropped silently, which keeps the fixed arrays in the
    // share record within bounds.
    if (count < uint32_t(kAIShareKeys))
        keys[count++] = key;
}

} // namespace

SAIDistrict* CAIBrain::FindDistrict(int key)
{
    for (SAIDistrict& d : m_image.districts.districts)
        if (d.used && d.key == key)
            return &d;
    return nullptr;
}

// Tries the start node first and then ring after ring outwards, so the first node admitted is on
// the nearest ring that has one. The distance itself is excluded: 25 searches rings 1 to 24. Fails
// at once when the tribe has no graphics for the house or the start lies outside the home region.
bool CAIBrain::FindDistrictSite(const CMapPos& start, int distance, CMapPos& out) const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players ? players->GetPlayer(m_image.player) : nullptr;
    int size = 0;
    const int gfx = data ? NJ7Logic::FindHouseGfxForTribe(data->tribe, kDistrictHouseType, &size) : -1;
    const int homeRegion = RegionAt(GetHome());
    if (gfx < 0 || RegionAt(start) != homeRegion)
        return false;
    auto admits = [&](const CMapPos& node)
    {
        // The grid test must come first, since the later tests look the node up on the map. An
        // area index of -1 means no district covers the node, so a new centre never falls inside
        // an existing circle.
        return node.IsInNodeGrid() && RegionAt(node) == homeRegion && AreaIndexAt(node) == -1 &&
               NJ7Logic::CanPlaceHouseAt(m_image.player, gfx, 0, node, false, false);
    };
    if (admits(start))
    {
        out = start;
        return true;
    }
    for (int r = 1; r < distance; ++r)
        if (WalkRing(start, r,
                     [&](const CMapPos& node)
                     {
                         if (!admits(node))
                             return false;
                         out = node;
                         return true;
                     }))
            return true;
    return false;
}

int CAIBrain::RequestDistrict(int kind, int good, SAIDangerList& danger)
{
    SAIDistrictRequest& request = m_image.districts.request;
    // There is one request slot for the whole brain, so a second request is refused with -2 until
    // the first has been founded.
    if (request.pending || m_image.districts.count >= kAIDistricts)
        return -2;
    CMapPos start = GetHome();
    // Without a field the search may spread from home over the whole map: on a map of 200 by 150
    // nodes the distance is 200.
    int distance = std::max(int(NJ7Logic::g_LogicMapData.nodeWidth), int(NJ7Logic::g_LogicMapData.nodeHeight));
    if (kind == 1)
    {
        CAIEconomy economy(*this);
        if (!economy.GetField(good, start))
            return 0;
        if (CAIMilitary::AnyEnemyNear(m_image.player, start, kFieldEnemyRange))
        {
            // The danger spot reaches 50 nodes, twice the range of the enemy test, so the new pick
            // lands well away from the threatened field. The list belongs to the caller and keeps
            // the spot for its later picks.
            danger.Add(start, kEnemyDangerRadius);
            economy.RepickField(good, danger);
            if (!economy.GetField(good, start))
                return 0;
        }
        distance = kNewDistrictRadius;
    }
    CMapPos site;
    if (!FindDistrictSite(start, distance, site))
        return 0;
    // The request starts pending but unconfirmed; ConfirmDistrictRequest must confirm it before
    // UpdateDistricts founds the district.
    request = SAIDistrictRequest{kind, kind == 1 ? good : 0, 1, 0, {}, SAINode{site.x, site.y}};
    return 1;
}

void CAIBrain::ConfirmDistrictRequest()
{
    SAIDistrictRequest& request = m_image.districts.request;
    SAIGuideBuilder& guide = m_image.guide;
    // A guide site with both coordinates at 0 or above is still waiting to be dealt with, so
    // nothing is decided until it has been cleared.
    if (!request.pending || (guide.site.x >= 0 && guide.site.y >= 0))
        return;
    const CMapPos site(request.site.x, request.site.y);
    bool reached = false;
    // One guide of the player within 20 nodes of the site is enough, and the scan stops at the
    // first.
    if (const NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance())
        for (int i = 0; i < guides->GetCapacity() && !reached; ++i)
            reached = guides->IsInUse(i) && guides->GetRecord(i)->player == m_image.player &&
                      NJ7Logic::GetMapDistance(guides->GetRecord(i)->position, site) <= kGuideReach;
    if (!reached)
    {
        // The network is still too far away, so the guide builder gets one more site towards the
        // target. Each call adds at most one, and the request stays pending while the chain grows.
        CMapPos found;
        if (FindGuideSite(m_image.player, site, kConfirmSearch, -1, nullptr, 0, found))
            guide.site = SAINode{found.x, found.y};
    }
    else if (guide.scanDone)
        request.confirmed = 1;
}

void CAIBrain::UpdateDistricts(int n)
{
    (void)n;
    SAIDistrictRequest& request = m_image.districts.request;
    // Founding comes before the loop, so a district added here can already take its turn in the
    // same pass. The request slot is freed afterwards and can take the next request.
    if (request.pending && request.confirmed)
    {
        AddDistrict(request.kind == 1 ? ADK_Resource : ADK_Expansion, request.good, m_image.player,
                    CMapPos(request.site.x, request.site.y), kNewDistrictRadius);
        request.pending = 0;
    }
    for (SAIDistrict& district : m_image.districts.districts)
    {
        if (!district.used)
            continue;
        // The main district is kept even when its planner reports it empty; any other kind is
        // removed and gets no turn.
        if (district.kind != ADK_Main && district.planner.empty)
            RemoveDistrict(district.key);
        else
            CAIDistrict(*this, district).Update(n);
    }
    // Sharing needs the state that all districts have after their updates, and the goods pass
    // needs the result of the sharing, hence two separate loops around this call.
    ShareGoods();
    for (SAIDistrict& district : m_image.districts.districts)
        if (district.used)
            CAIDistrict(*this, district).UpdateGoods();
    // The picked marks are cleared only now, so that a field chosen since the last pass is still
    // seen as picked during the district turns above.
    CAIEconomy(*this).ClearPicked();
}

// Settles for each good which district supplies it, in one pass over the districts and a closing
// pass over the goods. The first district that offers a good becomes its owner, and the others
// rely on it. Before there is an owner, share.key holds an idle district that could take the good
// on; afterwards it holds the owner. Candidates are districts that may start producing, requesters
// those that have given the good up. District order matters, as earlier entries are corrected when
// an owner turns up later.
void CAIBrain::ShareGoods()
{
    for (SAIGoodsShare& share : m_image.shares)
        share = SAIGoodsShare{-1, 0, {}, 0, 0, {}};
    for (SAIDistrict& district : m_image.districts.districts)
    {
        if (!district.used)
            continue;
        CAIDistrictGoods goods(district);
        for (int g = 0; g < kAIGoodTypes; ++g)
        {
            if (std::find(std::begin(kUnsharedGoods), std::end(kUnsharedGoods), g) != std::end(kUnsharedGoods) ||
                district.goods[g].base)
                continue;
            SAIGoodsShare& share = m_image.shares[g];
            SAIDistrictGood& entry = district.goods[g];
            if (goods.IsOffered(g))
            {
                // A second supplier is not needed: it forgets its requests and producer and counts
                // as served by the owner.
                if (share.owned)
                {
                    goods.Drop(g);
                    goods.GiveUp(g);
                    goods.SetServed(g, true);
                    continue;
                }
                // These districts were noted before the owner was found, so they are switched over
                // to it now and the candidate list is emptied.
                for (uint32_t i = 0; i < share.candidateCount; ++i)
                    if (SAIDistrict* candidate = FindDistrict(share.candidates[i]))
                    {
                        CAIDistrictGoods(*candidate).GiveUp(g);
                        CAIDistrictGoods(*candidate).SetServed(g, true);
                    }
                share.candidateCount = 0;
                share.owned = 1;
                share.key = district.key;
                for (uint32_t i = 0; i < share.requesterCount; ++i)
                    if (SAIDistrict* requester = FindDistrict(share.requesters[i]))
                        CAIDistrictGoods(*requester).SetServed(g, true);
                // The owner is asked once on behalf of the requesters met so far, however many
                // there are; those met later each add their own ask below.
                goods.Ask(g, true);
            }
            else if (entry.blocked)
            {
                AddKey(share.requesterCount, share.requesters, district.key);
                SAIDistrict* owner = share.owned ? FindDistrict(share.key) : nullptr;
                if (owner)
                    CAIDistrictGoods(*owner).Ask(g, true);
                // Served is written both ways, so a district that relied on an owner which has
                // gone becomes unserved again.
                goods.SetServed(g, owner != nullptr);
            }
            else if (entry.requestCount > 0)
            {
                if (share.owned)
                {
                    goods.GiveUp(g);
                    goods.SetServed(g, true);
                }
                else if (SAIDistrict* idle = share.key >= 0 ? FindDistrict(share.key) : nullptr)
                {
                    // The demand moves to the idle district. Say district 1 is idle and district 2
                    // has three requests: 1 is asked once and becomes the candidate, 2 is dropped
                    // to zero requests, and the key returns to -1 so that a later idle district
                    // can be noted.
                    CAIDistrictGoods(*idle).Ask(g, true);
                    AddKey(share.candidateCount, share.candidates, idle->key);
                    share.key = -1;
                    goods.Drop(g);
                }
                else
                    AddKey(share.candidateCount, share.candidates, district.key);
            }
            else if (share.key == -1)
                share.key = district.key;
        }
    }
    for (int g = 0; g < kAIGoodTypes; ++g)
    {
        SAIGoodsShare& share = m_image.shares[g];
        if (share.owned)
            continue;
        if (share.candidateCount > 0)
        {
            // Without an owner only the first candidate keeps the good; starting at 1 spares it
            // while the others are dropped.
            for (uint32_t i = 1; i < share.candidateCount; ++i)
                if (SAIDistrict* candidate = FindDistrict(share.candidates[i]))
                    CAIDistrictGoods(*candidate).Drop(g);
        }
        else if (share.requesterCount > 0 && share.key >= 0)
            if (SAIDistrict* idle = FindDistrict(share.key))
            {
                // Requesters are waiting but nobody is set to produce, so the idle district noted
                // in the pass takes the good on.
                CAIDistrictGoods(*idle).Ask(g, true);
                AddKey(share.candidateCount, share.candidates, idle->key);
            }
    }
}

// Looks for goods that some district waits for and no district supplies or is about to supply, and
// asks for a new district to fill the gap. It reads the shares as ShareGoods left them, so its
// answer is only as fresh as the last sharing.
void CAIBrain::PlanDistricts()
{
    SAIDangerList danger;
    CAIEconomy economy(*this);
    for (int g = 0; g < kAIGoodTypes; ++g)
    {
        const SAIGoodsShare& share = m_image.shares[g];
        if (share.requesterCount == 0 || share.owned || share.candidateCount > 0)
            continue;
        if (m_image.economy.sources[g].way == 1)
        {
            // Every failed field becomes a danger spot, so the loop ends; a full danger list
            // ends the work on this good only, and the planning goes on with the others.
            while (economy.HasField(g))
            {
                // Both 1 and -2 end the loop: the request was made, or the slot is taken and
                // another field would not help.
                if (RequestDistrict(1, g, danger) != 0)
                    break;
                CMapPos field;
                economy.GetField(g, field);
                if (!danger.Add(field, kFieldDangerRadius))
                    break;
                economy.RepickField(g, danger);
            }
        }
        else
            RequestDistrict(0, 0, danger);
    }
    bool barracksAllowed = false;
    for (const SAIDistrict& district : m_image.districts.districts)
        barracksAllowed = barracksAllowed || (district.used && district.planner.allowed[CAIDistrict::LT_Barracks]);
    // A further district is also wanted when there is no barracks and no district's planner may
    // build one. If a request was already made above, this one is refused and changes nothing.
    if (FindDistrictBarracks() < 0 && !barracksAllowed)
        RequestDistrict(0, 0, danger);
    MarkServedGoods();
}

void CAIBrain::PlanRoads()
{
    constexpr int kRoadReach = 20;
    const int self = m_image.player;
    NJ7Logic::CRoadPlanManager* roads = NJ7Logic::CRoadPlanManager::GetInstance();
    const NJ7Logic::SRoadPlanList* plan = roads ? roads->GetPlayerList(self) : nullptr;
    NJ7Logic::CHouseList* list = NJ7Logic::CHouseList::GetInstance();
    // New nodes are planned only once the player's list is empty, so the plans of one house are
    // used up before the next house is handled.
    if (!plan || plan->count > 0 || !list)
        return;
    const SAIEconomyImage& economy = m_image.economy;
    auto isMain = [](int type) { return type == 1 || type == 7 || type == 8 || type == 9; };
    const NJ7Logic::CHouse* from = nullptr;
    // The search resumes after the house handled last: 12 continues at 13, and -1 starts at 0. One
    // house is taken per call.
    for (int i = std::max(-1, int(m_image.roadHouse)) + 1; i < list->GetCapacity() && !from; ++i)
    {
        const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(i);
        if (!house || house->player != self || house->demolished || isMain(house->logicType))
            continue;
        const int type = std::clamp(int(house->logicType), 0, kAILogicHouseTypes - 1);
        const int product = economy.productOfHouse[type];
        if (product > 0 && product < kAIGoodTypes && economy.sources[product].way == 1)
            continue;
        from = house;
    }
    if (!from)
    {
        // The end of the list was reached, so the next call starts again from the first house.
        m_image.roadHouse = -1;
        return;
    }
    m_image.roadHouse = from->index;
    const CAIEconomy tables(*this);
    NJ7Creatures::CBoundedWalkRequest walk;
    NJ7Logic::CHouseIterator others;
    for (int h = others.StartPlayerInRange(self, from->door, kRoadReach); h >= 0; h = others.Next())
    {
        // Roads lead from the house to main houses and to houses that consume its output. The
        // reverse link is left to the other house's own turn.
        const NJ7Logic::CHouse* other = NJ7Logic::GetHouseChecked(h);
        if (!other || other == from ||
            (!isMain(other->logicType) && !tables.IsConsumer(from->logicType, other->logicType)))
            continue;
        StartBrainWalk(walk, from->door, other->door, kRoadReach);
        roads->AddPlannedNode(self, from->door);
        // The step limit bounds the walk even if it never reports its end; a negative step ends
        // it, and the nodes planned up to then stay in the list.
        for (int guard = BrainWalkStepLimit(); guard > 0 && walk.Step() >= 0; --guard)
            roads->AddPlannedNode(self, walk.currentNode);
    }
}

void CAIBrain::MarkServedGoods()
{
    // Repeats the served mark from the current shares without asking anyone, so the request counts
    // stay unchanged.
    for (SAIDistrict& district : m_image.districts.districts)
        if (district.used)
            for (int g = 0; g < kAIGoodTypes; ++g)
                if (district.goods[g].blocked && m_image.shares[g].owned && m_image.shares[g].key != -1)
                    district.goods[g].served = 1;
}

} // namespace NJ7AI
