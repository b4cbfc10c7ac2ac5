// The scripted AI player's settlement: lost houses rebuilt from the list taken at its first
// turn, builders for unfinished and damaged houses, workers and residents for finished ones,
// builders for planned roads and for damaged walls and gates, gates closed while enemies are
// near, the main houses' stock topped up, and marriages and children within the unit limits.
#include "ai/player/AIOrders.h"
#include "ai/player/AIPlayer.h"

#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerStatistics.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/walls/Gates.h"
#include "logic/walls/PlanNodeRules.h"
#include "logic/walls/RoadPlanManager.h"
#include "logic/walls/WallPlanManager.h"

#include <algorithm>

namespace NJ7AI
{

using NJ7Logic::CMapPos;

namespace
{
// A human with this behaviour bit is passed over in the first search of FindWorkCandidate. The
// second, looser search for builders does not test it.
constexpr uint32_t kNoOffersFlag = 1u << 5;
// Counts every unfinished house of the player, not only the rebuilt ones, so other building sites
// also hold back rebuilding.
constexpr int kMaxUnfinished = 3;
// Serves two purposes in RebuildHouses: how far a house of the same graphics may stand from the
// listed node and still count as present, and how far a new site may lie from it. Keep both on one
// value, or a replacement placed away from its old node could be missed and built again.
constexpr int kRebuildRange = 12;
constexpr int kEnemyRange = 40;
constexpr int kHumanRange = 40;
// Builders are fetched from five times as far as workers and residents, which use kWorkerRadius.
constexpr int kBuilderRadius = 400;
constexpr int kWorkerRadius = 80;
constexpr int kRoadBuilders = 2;
constexpr int kWallsPerPass = 2;
// Limits the entries one check marks, and with them the enemy and human searches that follow each
// successful mark.
constexpr int kMarksPerCheck = 10;
constexpr int kMainHouseStock = 5;
// A wall or gate whose Valency is below this counts as damaged.
constexpr int kFullAmount = 100;
constexpr int kJob27 = 27;
constexpr int kGoodForChildren = 16;
constexpr int kMainTypeStore = 1;
// Finished houses of this main type get no workers from ManageWorkforce, but still get builders
// while unfinished or damaged.
constexpr int kMainTypeNoWorkers = 5;
// ManageWorkforce skips houses of this main type altogether, builders included.
constexpr int kMainTypeLeftAlone = 6;
constexpr int kWallType = 82;
constexpr int kClosedGateType = 83;
constexpr int kOpenGateType = 84;

// The values double as the role argument of FindWorkCandidate, which tests them as ranges (1 to 4
// for men, 2 to 4 for the second search), so they can't be renumbered freely. Free must stay 0,
// because a slot is released by assigning an empty order.
enum TJobOrderKind : int32_t
{
    JOK_Free = 0,
    JOK_Worker = 1,
    JOK_Builder = 2,
    JOK_RoadBuilder = 3,
    JOK_WallBuilder = 4,
    JOK_Resident = 5
};

CMapPos NodeOf(int32_t packed) { return CMapPos(PackedX(packed), PackedY(packed)); }
CMapPos NodeOf(const SAINode& node) { return CMapPos(node.x, node.y); }

// The landscape object of the player standing on the node: its type, or 0.
int OwnLandscapeAt(int player, const CMapPos& node, int* amount = nullptr)
{
    const NJ7Logic::SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node);
    // Returns before amount is written, so callers set their variable first and read it only after
    // the type has matched.
    if (!record || record->kind != NJ7Logic::NK_Landscape || record->owner != player)
        return 0;
    if (amount)
        *amount = record->Valency();
    return record->LandscapeType();
}

// A node without a map record also gives false, the same answer as a free node.
bool IsBlockedNode(const CMapPos& node)
{
    const NJ7Logic::SLogicMapNode* record = NJ7Logic::CLogicMap::GetNodeChecked(node);
    return record && record->IsBlocked();
}

// Carries the request into the flood search and the result out of it, through the context's
// untyped user pointer. The found node means something only when the search reported success.
struct SSiteSearch
{
    int player, graphics, size;
    CMapPos found;
};

// Accepts the first visited node where the house can be placed and returns true; the node is
// stored only in that case.
bool SiteVisitor(const CMapPos& node, NJ7Creatures::SFloodSearchContext& context)
{
    SSiteSearch& search = *static_cast<SSiteSearch*>(context.user);
    if (!NJ7Logic::CanPlaceHouseAt(search.player, search.graphics, search.size, node, false, false))
        return false;
    search.found = node;
    return true;
}

// Null when there is no statistics manager, so each caller tests the pointer before reading
// counts.
const NJ7Logic::SPlayerSnapshot* SnapshotOf(int player)
{
    NJ7Logic::CPlayerStatisticsManager* stats = NJ7Logic::CPlayerStatisticsManager::GetInstance();
    return stats ? stats->GetCurrentSnapshot(player) : nullptr;
}
} // namespace

// ---- house list and rebuilding

void CAIPlayer::FillHouseList()
{
    NJ7Logic::CHouseIterator it;
    // Appends behind the current houseCount without looking for duplicates, so a second call would
    // list the same houses again. An entry holds graphics, node, size and mission id but no house
    // index, which lets it outlive the house it describes. Houses beyond kAIHouseOrders are not
    // remembered.
    for (int h = it.StartPlayer(m_image.player); h >= 0 && m_image.houseCount < kAIHouseOrders; h = it.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            m_image.houses[m_image.houseCount++] = {house->graphicsIndex, house->position.GetPacked(), house->size,
                                                    house->missionHouseId};
}

void CAIPlayer::RebuildHouses()
{
    const NJ7Logic::SPlayerSnapshot* snapshot = SnapshotOf(m_image.player);
    // With no humans left nothing is rebuilt, even if the list still has entries.
    if (m_image.houseCount <= 0 || !snapshot || snapshot->humans[NJ7Logic::PHC_All] <= 0)
        return;
    int unfinished = 0;
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayer(m_image.player); h >= 0; h = it.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            unfinished += house->state != NJ7Logic::HS_Finished;
    if (unfinished >= kMaxUnfinished)
        return;
    for (int i = 0; i < m_image.houseCount && i < kAIHouseOrders; ++i)
    {
        const SAIHouseOrder& order = m_image.houses[i];
        const NJ7Logic::SGfxHouseLogic* logic = NJ7Logic::GetHouseGfxLogicTypes(order.graphics);
        // The size is checked before it indexes logicTypes; a type of 0 or less means these
        // graphics have no house in that size.
        if (!logic || order.size < 0 || order.size >= NJ7Logic::kHouseSizeCount || logic->logicTypes[order.size] <= 0)
            continue;
        const CMapPos node = NodeOf(order.node);
        if (!node.IsInNodeGrid())
            continue;
        NJ7Logic::CHouseIterator same;
        // The entry counts as satisfied by any house of the player with the same graphics in
        // range, whatever its size. Two listed houses of one kind standing close together are
        // therefore both satisfied by a single survivor.
        if (same.StartPlayerInRangeOfKind(m_image.player, node, kRebuildRange, order.graphics) >= 0)
            continue;
        SSiteSearch search{m_image.player, order.graphics, order.size, {}};
        if (!NJ7Creatures::FloodSearch(node, kRebuildRange, false, &SiteVisitor, &search, false))
            continue;
        // Both tests use the found site and not the listed node, since the two can lie apart by up
        // to the search range.
        if (IsEnemyNear(search.found) || !l_HumanOfPlayerNear(search.found, kHumanRange))
            continue;
        // A failed placement leaves the list unchanged, so the entry is tried again on the next
        // call.
        if (NJ7Logic::CreateHouse(m_image.player, order.graphics, order.size, search.found, false, order.data) < 0)
            continue;
        // The count goes on from the houses already unfinished: with 2 at the start, the first new
        // house makes 3 and ends the pass.
        if (++unfinished >= kMaxUnfinished)
            return;
    }
}

// ---- workforce

SAIJobOrder* CAIPlayer::l_FreeJobOrder()
{
    // The slot is not claimed here. The caller has to write a kind other than JOK_Free into it, or
    // the next call hands out the same slot again.
    for (SAIJobOrder& order : m_image.jobOrders)
        if (order.kind == JOK_Free)
            return &order;
    return nullptr;
}

int CAIPlayer::l_PendingOrdersFor(int house) const
{
    int n = 0;
    // Only the three kinds aimed at a house are compared. Road and wall orders keep a packed node
    // in target, which could equal a house index by chance.
    for (const SAIJobOrder& order : m_image.jobOrders)
        n += (order.kind == JOK_Worker || order.kind == JOK_Builder || order.kind == JOK_Resident) &&
             order.target == house;
    return n;
}

bool CAIPlayer::l_HumanOfPlayerNear(const CMapPos& node, int range) const
{
    // Civilians are walked first, then fighters, so a soldier alone is enough to make the answer
    // true.
    for (bool fighters : {false, true})
    {
        NJ7Logic::CHumanIterator it;
        for (int h = it.StartSectorsInRange(m_image.player, node, range, fighters); h >= 0; h = it.NextInSectors())
            if (const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h))
                if (NJ7Logic::GetMapDistance(*human->GetPositionPtr(), node) <= range)
                    return true;
    }
    return false;
}

int CAIPlayer::FindWorkCandidate(const CMapPos& centre, int role, int radius) const
{
    // Shared walk for both searches. The tests in it hold for each role: adult, not in job 27, no
    // oxcart driver and not named by a pending job order. The fits argument adds what the
    // particular search demands.
    auto nearest = [&](auto fits)
    {
        int best = -1, bestDistance = 0;
        NJ7Logic::CHumanIterator it;
        for (int h = it.StartSectorsInRange(m_image.player, centre, radius, false); h >= 0; h = it.NextInSectors())
        {
            const NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(h);
            if (!human || !human->IsAdult() || human->IsJob27() || human->IsOxcartDriver() || IsHumanReserved(h) ||
                !fits(*human))
                continue;
            const int distance = NJ7Logic::GetMapDistance(*human->GetPositionPtr(), centre);
            // The comparison is strict, so of two humans at the same distance the one met first
            // stays.
            if (distance <= radius && (best < 0 || distance < bestDistance))
                best = h, bestDistance = distance;
        }
        return best;
    };
    const bool male = role >= 1 && role <= 4;
    const int found = nearest(
        [&](const NJ7Logic::CHumanCreature& human)
        {
            if ((human.behaviourFlags & kNoOffersFlag) || human.IsEnrolledAtSchool())
                return false;
            // Men at a craft workplace, builders with a site and anyone under a priority command
            // are left where they are, so this search takes only men who can be spared.
            if (male)
                return !human.IsFemale() && !(human.IsCraftJob() && human.HasWorkHouse()) &&
                       !(human.IsBuilder() && human.HasBuildWork()) && !NJ7Creatures::HasPriorityCommand(human);
            // Role 5 looks for someone who is not male and has no home yet.
            return !human.IsMale() && !human.HasHome();
        });
    // Only builder roles go on to the second search. A missing worker or resident simply yields
    // -1.
    if (found >= 0 || role < 2 || role > 4)
        return found;
    // The looser search drops the flag, school and craft tests, so it can draw a man out of a
    // staffed workshop to build. Builders who have a work house and men under a priority command
    // stay excluded.
    return nearest(
        [](const NJ7Logic::CHumanCreature& human)
        {
            return !(human.IsBuilder() && human.HasWorkHouse()) && !human.IsFemale() &&
                   !NJ7Creatures::HasPriorityCommand(human);
        });
}

// Serves walls and gates alike. True means a command went out, either the work point itself or the
// job change that has to come before it.
bool CAIPlayer::AssignWallBuilder(const CMapPos& node)
{
    NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(FindWorkCandidate(node, JOK_WallBuilder, kBuilderRadius));
    if (!human)
        return false;
    // A man who is already a builder can be sent at once and needs no order slot.
    if (human->IsBuilder())
    {
        PostHumanCommand(*human, m_image.player, AHC_SetWorkPoint, node.GetPacked());
        return true;
    }
    SAIJobOrder* order = l_FreeJobOrder();
    // The slot is secured before the job change is posted; otherwise a man would become a builder
    // with no order left to send him on.
    if (!order)
        return false;
    *order = {JOK_WallBuilder, node.GetPacked(), 0, human->index, int32_t(human->serial), NJ7Logic::JOB_Builder};
    PostHumanCommand(*human, m_image.player, AHC_ChangeJob, NJ7Logic::JOB_Builder);
    return true;
}

void CAIPlayer::l_FollowUpJobOrders()
{
    NJ7Logic::CRoadPlanManager* roads = NJ7Logic::CRoadPlanManager::GetInstance();
    // Second half of each two-step assignment. An order is written together with a job change, and
    // a later pass lands here to give the actual work once the human holds the job. An order
    // survives a pass only while its job change is being repeated; in each other case its slot is
    // freed.
    for (SAIJobOrder& order : m_image.jobOrders)
    {
        if (order.kind == JOK_Free)
            continue;
        NJ7Logic::CHouse* house = nullptr;
        if (order.kind == JOK_Worker || order.kind == JOK_Builder || order.kind == JOK_Resident)
        {
            house = NJ7Logic::GetHouseChecked(order.target);
            // The serial is compared because a house index can be taken over by a different house
            // after the first is gone.
            if (!house || house->demolished || house->serial != order.houseSerial)
            {
                order = {};
                continue;
            }
        }
        NJ7Logic::CHumanCreature* human = NJ7Logic::FindHuman(order.human, uint32_t(order.humanSerial));
        // Looked up by index and serial, so an order never passes to another human that got the
        // same index.
        if (!human || human->IsJob27())
        {
            order = {};
            continue;
        }
        if (human->job != order.job)
        {
            // Workers and residents without a work house are told again and keep their order. A
            // builder, road or wall order whose man is not yet a builder is dropped, and
            // ManageWorkforce then searches afresh.
            if ((order.kind == JOK_Worker || order.kind == JOK_Resident) && !human->HasWorkHouse())
                PostHumanCommand(*human, m_image.player, AHC_ChangeJob, order.job);
            else
                order = {};
            continue;
        }
        switch (order.kind)
        {
        case JOK_Worker:
            PostHumanCommand(*human, m_image.player, AHC_TakeWork, house->index, house->serial);
            break;
        case JOK_Builder:
            PostHumanCommand(*human, m_image.player, AHC_TakeBuildSite, house->index, house->serial);
            break;
        case JOK_Resident:
            PostHumanCommand(*human, m_image.player, AHC_MoveIntoHome, house->index, house->serial);
            break;
        case JOK_RoadBuilder:
            // The plan may have changed while the man switched jobs, so the node must still be
            // planned and unreserved.
            if (!human->HasWorkHouse() && roads)
                if (const NJ7Logic::SPlannedNode* planned =
                        roads->FindPlannedNode(m_image.player, NodeOf(order.target));
                    planned && !planned->reserved)
                    PostHumanCommand(*human, m_image.player, AHC_SetWorkPoint, order.target);
            break;
        case JOK_WallBuilder:
            if (!human->HasWorkHouse() && m_image.wallsNeedWork)
                for (int w = 0; w < m_image.wallCount && w < kAIWallNodes; ++w)
                    if (m_image.walls[w].needsWork)
                    {
                        m_image.walls[w].needsWork = 0;
                        PostHumanCommand(*human, m_image.player, AHC_SetWorkPoint,
                                         NodeOf(m_image.walls[w].node).GetPacked());
                    }
            break;
        default:
            break;
        }
        // The order is used up whether or not a command was posted. If the need remains, the next
        // pass of ManageWorkforce creates a new one.
        order = {};
    }
}

void CAIPlayer::ManageWorkforce()
{
    // Runs first so that finished orders free their slots, and their humans are no longer
    // reserved, before new candidates are sought.
    l_FollowUpJobOrders();
    const int self = m_image.player;
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartPlayer(self); h >= 0; h = houses.Next())
    {
        NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        // Danger is measured at the door, the place people walk to, and a house with enemies near
        // it gets nobody this pass.
        if (!house || house->GetMainType() == kMainTypeLeftAlone || IsEnemyNear(house->door))
            continue;
        const bool finished = house->state == NJ7Logic::HS_Finished;
        const NJ7Logic::SHouseTypeData* type = house->GetTypeData();
        // The clamp keeps the loop below inside the workers array; a house without type data
        // counts as having no workers.
        const int workerEntries = type ? std::clamp<int>(type->workerCount, 0, NJ7Logic::kHouseWorkerEntries) : 0;
        if (!finished || house->IsDamaged())
        {
            // An unfinished house asks for its open builder places: 4 allowed and 1 present give
            // 3. A finished but damaged house asks for 2.
            const int wanted =
                finished ? 2 : house->GetMaxBuilders() - house->CountMembersWithRole(NJ7Logic::HR_Builder);
            // A builder sent at once makes no order, so each wanted builder gets one search.
            for (int tries = 0; tries < wanted && l_PendingOrdersFor(h) < wanted; ++tries)
            {
                NJ7Logic::CHumanCreature* human =
                    NJ7Logic::FindHuman(FindWorkCandidate(house->position, JOK_Builder, kBuilderRadius));
                // The next try would search around the same position again, so the house is given
                // up for this pass.
                if (!human)
                    break;
                if (human->IsBuilder())
                {
                    PostHumanCommand(*human, self, AHC_TakeBuildSite, h, house->serial);
                    continue;
                }
                SAIJobOrder* order = l_FreeJobOrder();
                if (!order)
                    break;
                *order = {JOK_Builder, h, house->serial, human->index, int32_t(human->serial), NJ7Logic::JOB_Builder};
                PostHumanCommand(*human, self, AHC_ChangeJob, NJ7Logic::JOB_Builder);
            }
        }
        else if (house->GetMainType() != kMainTypeNoWorkers && workerEntries > 0)
        {
            for (int e = 0; e < workerEntries; ++e)
            {
                const int job = type->workers[e].job;
                // Soldier jobs are not filled here, and one worker holding a job counts as that
                // job filled. The pending test allows a single outstanding order per house: after
                // an order for the first entry, the others wait for a later pass.
                if (job == 0 || (job >= NJ7Logic::JOB_FirstSoldier && job <= NJ7Logic::JOB_LastSoldier) ||
                    house->CountWorkersWithJob(job) > 0 || l_PendingOrdersFor(h) > 0)
                    continue;
                NJ7Logic::CHumanCreature* human =
                    NJ7Logic::FindHuman(FindWorkCandidate(house->position, JOK_Worker, kWorkerRadius));
                if (!human)
                    continue;
                // A candidate who already has the right job takes the work directly, which uses no
                // order slot and does not block the remaining entries.
                if (human->job == job)
                {
                    PostHumanCommand(*human, self, AHC_TakeWork, h, house->serial);
                    continue;
                }
                SAIJobOrder* order = l_FreeJobOrder();
                if (!order)
                    continue;
                *order = {JOK_Worker, h, house->serial, human->index, int32_t(human->serial), job};
                PostHumanCommand(*human, self, AHC_ChangeJob, job);
            }
        }
        else if (house->GetMainType() == NJ7Logic::kHouseMainDwelling && workerEntries == 0 && type &&
                 house->CountResidentHouseholds(nullptr) < type->homeSize)
        {
            // One resident per house and pass. No job has to change first, so the move is posted
            // directly without an order.
            if (NJ7Logic::CHumanCreature* human =
                    NJ7Logic::FindHuman(FindWorkCandidate(house->position, JOK_Resident, kWorkerRadius)))
                PostHumanCommand(*human, self, AHC_MoveIntoHome, h, house->serial);
        }
    }

    // Roads: two builders at a time on the planned nodes.
    NJ7Logic::CRoadPlanManager* roads = NJ7Logic::CRoadPlanManager::GetInstance();
    if (const NJ7Logic::SRoadPlanList* plan = roads ? roads->GetPlayerList(self) : nullptr)
    {
        const int count = std::clamp<int>(plan->count, 0, NJ7Logic::SRoadPlanList::kMaxEntries);
        for (int i = 0; i < count; ++i)
        {
            // Counted anew for each node, because the loop itself adds orders.
            int roadOrders = 0;
            for (const SAIJobOrder& order : m_image.jobOrders)
                roadOrders += order.kind == JOK_RoadBuilder;
            // Waiting orders and reserved nodes share the limit: one of each already makes 2 and
            // ends the loop.
            if (roadOrders + plan->reservedCount >= kRoadBuilders)
                break;
            const NJ7Logic::SPlannedNode& planned = plan->entries[i];
            if (planned.reserved)
                continue;
            const CMapPos node(planned.x, planned.y);
            NJ7Logic::CHumanCreature* human =
                NJ7Logic::FindHuman(FindWorkCandidate(node, JOK_RoadBuilder, kBuilderRadius));
            // The search is centred on the node, so finding nobody for this one does not rule out
            // the next.
            if (!human)
                continue;
            if (human->IsBuilder())
            {
                PostHumanCommand(*human, self, AHC_SetWorkPoint, node.GetPacked());
                continue;
            }
            SAIJobOrder* order = l_FreeJobOrder();
            if (!order)
                break;
            *order = {JOK_RoadBuilder, node.GetPacked(),       0,
                      human->index,    int32_t(human->serial), NJ7Logic::JOB_Builder};
            PostHumanCommand(*human, self, AHC_ChangeJob, NJ7Logic::JOB_Builder);
        }
    }

    if (m_image.wallsNeedWork)
    {
        int assigned = 0;
        // Only successful assignments count towards the limit; after a failure the next marked
        // wall is tried.
        for (int w = 0; w < m_image.wallCount && w < kAIWallNodes && assigned < kWallsPerPass; ++w)
            if (m_image.walls[w].needsWork && AssignWallBuilder(NodeOf(m_image.walls[w].node)))
                ++assigned;
    }
    if (m_image.gatesNeedWork)
    {
        int assigned = 0;
        for (int g = 0; g < m_image.gateCount && g < kAIGates && assigned < kWallsPerPass; ++g)
            if (m_image.gates[g].needsWork)
            {
                // Unlike the wall loop above, the first failure ends the pass over the gates.
                if (!AssignWallBuilder(NodeOf(m_image.gates[g].node)))
                    break;
                ++assigned;
            }
    }
}

// ---- walls and gates

void CAIPlayer::ScanWallsAndGates()
{
    CMapPos centre;
    if (!NJ7Creatures::GetPlayerCenterPosition(m_image.player, centre))
        return;
    // The longer side sets the outermost ring: a map of 100 by 80 nodes is walked from ring 0 to
    // ring 99. Many of those nodes lie off the map, hence the grid test in the callback.
    const int last = std::max(NJ7Logic::g_LogicMapData.nodeWidth, NJ7Logic::g_LogicMapData.nodeHeight) - 1;
    NJ7Logic::ForEachRingNode(centre, 0, last,
                              [this](const CMapPos& node)
                              {
                                  if (!node.IsInNodeGrid())
                                      return;
                                  const int type = OwnLandscapeAt(m_image.player, node);
                                  // The rings grow outward from the player's centre, so when the
                                  // list is full it holds the innermost walls. CheckWalls goes
                                  // through the list in this same order and so favours them too.
                                  if (type == kWallType && m_image.wallCount < kAIWallNodes)
                                      m_image.walls[m_image.wallCount++] = {0, 0, {node.x, node.y}};
                                  else if ((type == kClosedGateType || type == kOpenGateType) &&
                                           m_image.gateCount < kAIGates)
                                      m_image.gates[m_image.gateCount++] = {
                                          0, 0, {node.x, node.y}, uint8_t(type == kOpenGateType ? 1 : 0), 0};
                              });
}

void CAIPlayer::CheckWalls()
{
    // Cleared before the early return, so a player without walls or humans does not keep an old
    // request for builders.
    m_image.wallsNeedWork = 0;
    const NJ7Logic::SPlayerSnapshot* snapshot = SnapshotOf(m_image.player);
    if (m_image.wallCount <= 0 || !snapshot || snapshot->humans[NJ7Logic::PHC_All] <= 0)
        return;
    NJ7Logic::CWallPlanManager* plan = NJ7Logic::CWallPlanManager::GetInstance();
    int marked = 0;
    for (int w = 0; w < m_image.wallCount && w < kAIWallNodes && marked < kMarksPerCheck; ++w)
    {
        const CMapPos node = NodeOf(m_image.walls[w].node);
        int amount = 0;
        bool needsWork = false;
        // Any unblocked node is taken as a missing wall. The planning below happens even with
        // enemies near; only the marking for builders waits until they are gone.
        if (!IsBlockedNode(node))
        {
            // The wall is gone: it is planned again.
            if (plan)
                plan->AddPlannedNode(m_image.player, node);
            needsWork = true;
        }
        else
            needsWork = OwnLandscapeAt(m_image.player, node, &amount) == kWallType && amount < kFullAmount;
        if (needsWork && !IsEnemyNear(node) && l_HumanOfPlayerNear(node, kHumanRange))
        {
            m_image.walls[w].needsWork = 1;
            m_image.wallsNeedWork = 1;
            // Ending at the limit means later entries wait until earlier ones no longer need
            // marking.
            ++marked;
        }
    }
}

void CAIPlayer::CheckGates()
{
    m_image.gatesNeedWork = 0;
    const NJ7Logic::SPlayerSnapshot* snapshot = SnapshotOf(m_image.player);
    if (m_image.gateCount <= 0 || !snapshot || snapshot->humans[NJ7Logic::PHC_All] <= 0)
        return;
    int marked = 0;
    for (int g = 0; g < m_image.gateCount && g < kAIGates && marked < kMarksPerCheck; ++g)
    {
        const CMapPos node = NodeOf(m_image.gates[g].node);
        int amount = 0;
        const int type = OwnLandscapeAt(m_image.player, node, &amount);
        // A gate that has vanished yields another type and is not marked; unlike a lost wall it is
        // not planned again.
        if ((type == kClosedGateType || type == kOpenGateType) && amount < kFullAmount && !IsEnemyNear(node) &&
            l_HumanOfPlayerNear(node, kHumanRange))
        {
            m_image.gates[g].needsWork = 1;
            m_image.gatesNeedWork = 1;
            ++marked;
        }
    }
}

void CAIPlayer::OperateGates()
{
    for (int g = 0; g < m_image.gateCount && g < kAIGates; ++g)
    {
        SAIGate& gate = m_image.gates[g];
        const CMapPos node = NodeOf(gate.node);
        const int type = OwnLandscapeAt(m_image.player, node);
        if (type != kClosedGateType && type != kOpenGateType)
            continue;
        const bool open = type == kOpenGateType;
        // Equality picks out the two wrong states: enemy near and gate open sends 0 to close it,
        // no enemy and gate closed sends 1 to open it. In the other two states no command is
        // submitted.
        if (IsEnemyNear(node) == open)
            SubmitGameCommand(AGC_SetGateOpen, m_image.player, node.GetPacked(), open ? 0 : 1);
        // Read back from the map and not assumed from the command, so the saved flag shows the
        // state the gate really has at this moment.
        gate.open = OwnLandscapeAt(m_image.player, node) == kOpenGateType ? 1 : 0;
    }
}

bool CAIPlayer::IsEnemyNear(const CMapPos& node) const
{
    // One entry is enough, since only the existence of an enemy matters. The three queries differ
    // in their flags and run only until one finds somebody.
    NJ7Creatures::SNearestEntry nearest[1];
    const int self = m_image.player;
    return NJ7Creatures::CollectNearestEnemyHumans(self, node, 0, kEnemyRange, true, 1, nearest, true, false) > 0 ||
           NJ7Creatures::CollectNearestEnemyHumans(self, node, 0, kEnemyRange, false, 1, nearest, false, false) > 0 ||
           NJ7Creatures::CollectNearestEnemyHumans(self, node, 0, kEnemyRange, true, 1, nearest, false, false) > 0;
}

// ---- stock and families

void CAIPlayer::TopUpMainHouseStock()
{
    NJ7Logic::CHouseIterator it;
    for (int h = it.StartPlayer(m_image.player); h >= 0; h = it.Next())
    {
        NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
        // Only finished houses of the store type that are not being demolished are filled.
        if (!house || house->state != NJ7Logic::HS_Finished || house->demolished ||
            house->GetMainType() != kMainTypeStore)
            continue;
        const NJ7Logic::SHouseTypeData* type = house->GetTypeData();
        if (!type)
            continue;
        const int entries = std::clamp<int>(type->stockCount, 0, NJ7Logic::kHouseStockEntries);
        for (int e = 0; e < entries; ++e)
        {
            const int good = type->stock[e].good;
            // Passes the difference to the target of 5: a good with 3 in stock gets 2 more, one
            // with none gets 5. Goods outside the house type's stock entries are not touched.
            house->AddStock(good, kMainHouseStock - house->GetStock(good, false), false);
        }
    }
}

void CAIPlayer::ManageFamilies()
{
    const NJ7Logic::SPlayerSnapshot* snapshot = SnapshotOf(m_image.player);
    if (!snapshot)
        return;
    const int humans = snapshot->humans[NJ7Logic::PHC_All];
    // Soldiers are taken out, so unitLimit applies to civilian men only.
    const int men = snapshot->humans[NJ7Logic::PHC_AdultMales] - snapshot->humans[NJ7Logic::PHC_Soldiers];
    const int women = snapshot->humans[NJ7Logic::PHC_AdultFemales];
    // Two separate limits: unitLimit on the men and maxUnitLimit on all humans, where 0 means no
    // total limit. With a unitLimit of 80, 79 men still leave room and 80 do not.
    const bool room = men < m_image.unitLimit && (m_image.maxUnitLimit == 0 || humans < m_image.maxUnitLimit);
    NJ7Logic::CHumanIterator it;
    for (int h = it.StartPlayer(m_image.player); h >= 0; h = it.Next())
    {
        NJ7Logic::CHumanCreature* woman = NJ7Logic::FindHuman(h);
        if (!woman || woman->job != NJ7Logic::JOB_Woman || woman->HasFiance())
            continue;
        // Marriage does not depend on room; the limits hold back children only.
        if (!woman->HasPartner())
        {
            PostHumanCommand(*woman, m_image.player, AHC_ResumeMarry, 0);
            continue;
        }
        const NJ7Logic::CHouse* home = NJ7Logic::GetHouseChecked(woman->home.index);
        // The serial proves that the house at this index is still her home. More than 2 of the
        // good must be in stock, so a home with exactly 2 gets no child.
        if (!home || uint32_t(home->serial) != woman->home.serial || !room || !woman->CanHaveChild() ||
            home->GetStock(kGoodForChildren, false) <= 2)
            continue;
        // Integer division aims at one woman for three men: with 30 men, 9 women ask for a girl
        // and 10 for a boy. Below 3 men the quotient is 0 and a girl is never ordered.
        if (women < men / 3)
        {
            PostHumanCommand(*woman, m_image.player, AHC_GetGirl, 0);
            // The counts come from the snapshot and do not change inside the loop, so without this
            // return each further eligible woman would be told to have a girl as well.
            return;
        }
        PostHumanCommand(*woman, m_image.player, AHC_GetBoy, 0);
    }
}

} // namespace NJ7AI
