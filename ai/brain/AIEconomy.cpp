/*
 * Works out how a computer player can obtain each good and where its raw materials lie. Init turns
 * the static job, good and house tables into sources, consumer lists and resource kinds, then
 * picks a field for each kind by scanning the map. Later calls answer from these tables, replace
 * fields that are dangerous or used up, and recheck one kind at a time. The tables live in the
 * brain's image, so Init has to run first and short-lived objects share the result.
 */
#include "ai/brain/AIEconomy.h"

#include "ai/brain/AIBrain.h"
#include "ai/brain/AIBrainMap.h"
#include "ai/military/AIMilitary.h"
#include "creatures/queries/WorldQueries.h"
#include "logic/map/LogicMap.h"
#include "logic/players/PlayerData.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticJobTypes.h"

#include <algorithm>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
constexpr int kFieldSearchStart = 10000;
constexpr int kFieldAliveHalfWidth = 8;
} // namespace

bool SAIDangerList::Add(const CMapPos& node, int radius)
{
    // The caller must heed false: the spot was not stored, and a new pick could return the same
    // field.
    if (count >= kCapacity)
        return false;
    spots[count++] = SSpot{node, radius};
    return true;
}

bool SAIDangerList::IsInDanger(const CMapPos& node) const
{
    for (int i = 0; i < count; ++i)
        if (NJ7Logic::GetMapDistance(node, spots[i].node) <= spots[i].radius)
            return true;
    return false;
}

CAIEconomy::CAIEconomy(CAIBrain& brain) : m_brain(brain), m_image(brain.Image().economy) {}

namespace
{
constexpr int kEconomyJobs = 48;
constexpr int kWoodLandscape = 4;
constexpr int kWoodMinimum = 3;
constexpr int kOtherMinimum = 5;

// The main houses (headquarters, storehouses, granaries, armouries) neither produce nor consume.
bool IsStoreType(int type) { return type == 1 || type == 7 || type == 8 || type == 9; }

bool HasStockEntry(const NJ7Logic::SHouseTypeData& type, int good, bool input)
{
    const int count = std::clamp(int(type.stockCount), 0, NJ7Logic::kHouseStockEntries);
    for (int i = 0; i < count; ++i)
        if (type.stock[i].good == good && (type.stock[i].isInput != 0) == input)
            return true;
    return false;
}

bool Handles(const NJ7Logic::SJobTypeData& job, const NJ7Logic::SGoodTypeData& good)
{
    // An activity of 0 means there is none and is passed over, so a job does not match through an
    // empty entry.
    for (int activity : {good.atomicForHarvesting, good.atomicForProduction})
        if (activity > 0 && activity < NJ7Logic::kAtomicActionCount && job.allowedAtomic[activity])
            return true;
    return false;
}
} // namespace

void CAIEconomy::Init(int player)
{
    m_image = SAIEconomyImage{};
    m_image.player = player;
    std::fill(std::begin(m_image.kindOfLandscape), std::end(m_image.kindOfLandscape), -1);
    m_image.fieldCursor = -1;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    NJ7Logic::SPlayerData* data = players && player < NJ7Logic::kPlayerSlots ? players->GetPlayer(player) : nullptr;
    const int tribe = data ? data->tribe : 1;
    const NJ7Logic::SGoodTypeData* goods = NJ7Logic::g_pGoodTypes;
    const NJ7Logic::SJobTypeData* jobs = NJ7Logic::g_pJobTypes;
    const NJ7Logic::SHouseTypeData* houses = NJ7Logic::g_pHouseTypes;
    // On missing player or static data the image stays cleared with no kinds, so later field
    // queries answer that there is none.
    if (!data || tribe < 0 || tribe >= NJ7Logic::kPlayerTribes || !goods || !jobs || !houses)
        return;
    auto goodAllowed = [&](int g) { return data->AllowedGood(tribe, g) != 0; };
    for (int j = 0; j < kEconomyJobs; ++j)
    {
        const NJ7Logic::SJobTypeData& job = jobs[j];
        if (!data->AllowedJob(tribe, j) || !job.isProducingJob)
            continue;
        for (int g = 0; g < kAIGoodTypes; ++g)
        {
            const NJ7Logic::SGoodTypeData& good = goods[g];
            if (!goodAllowed(g) || !Handles(job, good))
                continue;
            SAIGoodSource& source = m_image.sources[g];
            if (good.isRawMaterial && !job.isHouseJob)
            {
                // Way 1 is gathering in the open, with no house. When several jobs can gather the
                // good, the last one in job order stays as the source.
                source = SAIGoodSource{1, j, 0, 0, {}};
                // One kind per good: a second job gathering it keeps the kind the first made.
                if (KindOfGood(g) >= 0 || m_image.kindCount >= kAIResourceKinds)
                    continue;
                SAIResourceKind& kind = m_image.kinds[m_image.kindCount];
                kind = SAIResourceKind{};
                kind.good = g;
                const int landscapes[3] = {good.landscapeToHarvest, good.landscapeToPickup, good.landscapeToStore};
                // Up to three landscape types lead back to the same kind, which lets l_KindAt name
                // the resource from a map node alone.
                for (int type : landscapes)
                    if (type > 0 && type < kAILandscapeTypes)
                        m_image.kindOfLandscape[type] = m_image.kindCount;
                // Nodes of the storing landscape are accepted by PickField even below the minimum
                // amount.
                kind.exemptLandscape = std::clamp(int(landscapes[2]), -1, kAILandscapeTypes - 1);
                // A good that needs no minimum gets 0; otherwise landscape 4 asks for 3 and the
                // rest for 5.
                kind.minimum = !good.needsMinimumAmount          ? 0
                               : landscapes[0] == kWoodLandscape ? kWoodMinimum
                                                                 : kOtherMinimum;
                ++m_image.kindCount;
            }
            else if (job.isHouseJob)
            {
                const int type = NJ7Logic::CStaticHouseTypeDataManager::FindTypeByJobAndOutput(j, g);
                if (type <= 0 || type >= kAILogicHouseTypes)
                {
                    // The source is cleared back to way 0, so the pass over the goods below can
                    // still find a house by its output alone.
                    source = SAIGoodSource{};
                    continue;
                }
                source = SAIGoodSource{4, j, type, uint8_t(good.needsTerrainTest ? 1 : 0), {}};
                m_image.productOfHouse[type] = g;
            }
        }
    }
    // Covers goods that no job accounted for; a house that puts the good out becomes the source
    // with job 0.
    for (int g = 0; g < kAIGoodTypes; ++g)
    {
        if (!goodAllowed(g) || m_image.sources[g].way != 0)
            continue;
        const int type = NJ7Logic::CStaticHouseTypeDataManager::FindTypeByOutput(g);
        if (type <= 0 || type >= kAILogicHouseTypes)
            continue;
        m_image.sources[g] = SAIGoodSource{4, 0, type, 0, {}};
        m_image.productOfHouse[type] = g;
    }
    for (int h = 0; h < kAILogicHouseTypes; ++h)
    {
        if (IsStoreType(h) || !data->AllowedHouse(tribe, h))
            continue;
        SAIConsumers& consumers = m_image.consumers[h];
        for (int g = 0; g < kAIGoodTypes; ++g)
        {
            if (!goodAllowed(g) || !HasStockEntry(houses[h], g, false))
                continue;
            // Links each house to those that take in what it puts out. A consumer of two of its
            // goods is entered once, and a full list ignores further ones.
            for (int h2 = 0; h2 < kAILogicHouseTypes && consumers.count < kAIConsumersPerHouse; ++h2)
                if (!IsStoreType(h2) && data->AllowedHouse(tribe, h2) && HasStockEntry(houses[h2], g, true) &&
                    std::find(consumers.types, consumers.types + consumers.count, h2) ==
                        consumers.types + consumers.count)
                    consumers.types[consumers.count++] = h2;
        }
    }
    for (int k = 0; k < m_image.kindCount; ++k)
    {
        // PickField returns without searching unless this flag is set, so it must be raised before
        // the first pick.
        m_image.kinds[k].hasField = 1;
        PickField(k);
    }
}

bool CAIEconomy::IsConsumer(int houseType, int otherType) const
{
    if (houseType < 0 || houseType >= kAILogicHouseTypes)
        return false;
    const SAIConsumers& consumers = m_image.consumers[houseType];
    const int count = std::clamp(int(consumers.count), 0, kAIConsumersPerHouse);
    return std::find(consumers.types, consumers.types + count, otherType) != consumers.types + count;
}

int CAIEconomy::KindOfGood(int good) const
{
    const int count = std::clamp(int(m_image.kindCount), 0, kAIResourceKinds);
    for (int k = 0; k < count; ++k)
        if (m_image.kinds[k].good == good)
            return k;
    return -1;
}

bool CAIEconomy::HasField(int good) const
{
    const int k = KindOfGood(good);
    // Both tests are needed: the flag tells that the search succeeded, and the marker in x tells
    // that no node is stored.
    return k >= 0 && m_image.kinds[k].hasField && m_image.kinds[k].field.x != kNoField;
}

bool CAIEconomy::GetField(int good, CMapPos& out) const
{
    if (!HasField(good))
        return false;
    const SAIResourceKind& kind = m_image.kinds[KindOfGood(good)];
    out = CMapPos(kind.field.x, kind.field.y);
    return true;
}

bool CAIEconomy::IsFieldPicked(int good) const { return HasField(good) && m_image.kinds[KindOfGood(good)].picked; }

void CAIEconomy::ClearPicked()
{
    for (SAIResourceKind& kind : m_image.kinds)
        kind.picked = 0;
}

int CAIEconomy::l_KindAt(const CMapPos& node) const
{
    const NJ7Logic::SLogicMapNode& n = NJ7Logic::CLogicMap::GetNode(node);
    if (n.kind != NJ7Logic::NK_Landscape)
        return -1;
    // Landscape types come from the map's bytes (0..255); the table has 88 entries.
    const int type = n.LandscapeType();
    if (type == 0 || type >= kAILandscapeTypes)
        return -1;
    const int kind = m_image.kindOfLandscape[type];
    return kind >= 0 && kind < m_image.kindCount ? kind : -1;
}

// Scans the whole map for the node of this kind with the lowest score in the home region. A kind
// whose search fails keeps hasField at 0, and later picks then return early, so it is not searched
// for again until Init.
void CAIEconomy::PickField(int k, const SAIDangerList* danger)
{
    if (k < 0 || k >= std::clamp(int(m_image.kindCount), 0, kAIResourceKinds))
        return;
    SAIResourceKind& kind = m_image.kinds[k];
    // Set even when no field results; the mark stays until ClearPicked.
    kind.picked = 1;
    if (!kind.hasField)
        return;
    kind.hasField = 0;
    const int self = m_brain.GetPlayer();
    const CMapPos home = m_brain.GetHome();
    const int homeRegion = RegionAt(home);
    const SAIDistrictManager& districts = m_brain.Image().districts;
    int best = kFieldSearchStart;
    bool found = false, bestInside = false;
    CMapPos bestNode;
    const int width = NJ7Logic::g_LogicMapData.nodeWidth, height = NJ7Logic::g_LogicMapData.nodeHeight;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const CMapPos node(x, y);
            if (l_KindAt(node) != k || RegionAt(node) != homeRegion)
                continue;
            const NJ7Logic::SLogicMapNode& n = NJ7Logic::CLogicMap::GetNode(node);
            if (n.LandscapeType() != kind.exemptLandscape && n.Valency() < kind.minimum)
                continue;
            if (danger && danger->IsInDanger(node))
                continue;
            const int key = m_brain.AreaIndexAt(node);
            // Once the best node lies inside a district, nodes outside all districts are no longer
            // considered. A node inside still has to match or beat the best score to be taken.
            if (key < 0 && bestInside)
                continue;
            // Distance counts from the centre of the district that holds the node, or from home
            // when none does.
            CMapPos centre = home;
            for (const SAIDistrict& d : districts.districts)
                if (d.used && d.key == key)
                    centre = CMapPos(d.centre.x, d.centre.y);
            // Threat weighs five times as much as distance: threat 3 at 42 nodes scores 3 + 8 =
            // 11, and so loses to an unthreatened node at 50 nodes with 10.
            const int score = CAIMilitary::ThreatAt(node, self) + NJ7Logic::GetMapDistance(node, centre) / 5;
            // On equal scores the later node in scan order wins. Nodes scoring above 10000 are
            // never taken.
            if (score <= best)
            {
                best = score;
                bestNode = node;
                bestInside = key >= 0;
                found = true;
            }
        }
    if (!found)
    {
        kind.field.x = kNoField;
        return;
    }
    kind.hasField = 1;
    // The stored position is a free node near the resource, so it need not carry the resource
    // itself.
    NJ7Creatures::MoveToFreeNodeNearby(bestNode, false);
    kind.field = SAINode{bestNode.x, bestNode.y};
}

void CAIEconomy::RepickField(int good, const SAIDangerList& danger) { PickField(KindOfGood(good), &danger); }

// Tells whether enough of the resource is left around the field. It also moves the stored field to
// a free node first, so the call changes the record and is no pure query.
bool CAIEconomy::IsFieldAlive(int k)
{
    if (k < 0 || k >= std::clamp(int(m_image.kindCount), 0, kAIResourceKinds))
        return false;
    SAIResourceKind& kind = m_image.kinds[k];
    CMapPos field(kind.field.x, kind.field.y);
    NJ7Creatures::MoveToFreeNodeNearby(field, false);
    kind.field = SAINode{field.x, field.y};
    const int region = RegionAt(field);
    const int width = NJ7Logic::g_LogicMapData.nodeWidth, height = NJ7Logic::g_LogicMapData.nodeHeight;
    // The window runs from 8 nodes before the field to 7 after it, cut off at the map edges: a
    // field at y 3 is checked from 0 to 10. The first node that qualifies ends the search.
    for (int y = std::max(0, field.y - kFieldAliveHalfWidth); y < std::min(height - 1, field.y + kFieldAliveHalfWidth);
         ++y)
        for (int x = std::max(0, field.x - kFieldAliveHalfWidth);
             x < std::min(width - 1, field.x + kFieldAliveHalfWidth); ++x)
        {
            const CMapPos node(x, y);
            if (l_KindAt(node) == k && RegionAt(node) == region &&
                NJ7Logic::CLogicMap::GetNode(node).Valency() >= kind.minimum)
                return true;
        }
    return false;
}

void CAIEconomy::RecheckField()
{
    const int count = std::clamp(int(m_image.kindCount), 0, kAIResourceKinds);
    if (count == 0)
        return;
    // Each call checks a single kind, which spreads the map work over several calls. The cursor
    // starts at -1, so three kinds are visited as 0, 1, 2, 0.
    m_image.fieldCursor = (m_image.fieldCursor + 1) % count;
    const SAIResourceKind& kind = m_image.kinds[m_image.fieldCursor];
    // The replacement is picked without a danger list, so earlier danger spots do not limit it;
    // the threat score still does its part.
    if (kind.hasField && !IsFieldAlive(m_image.fieldCursor))
        PickField(m_image.fieldCursor);
}

} // namespace NJ7AI
