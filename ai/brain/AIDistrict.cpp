/*
 * Runs one computer-player district, a circle of map around a centre node. Update scans the houses
 * inside, secures a main house and then adds dwellings, residents and towers, while UpdateGoods
 * turns requests for goods into producer houses with workers. The scan writes its results to the
 * planner record that the later steps read, so it has to come first in the turn. New sites share
 * one build record, which holds up most other building until the site is finished, and a table of
 * switches that takes a house type out of consideration after no site was found for it.
 */
#include "ai/brain/AIDistrict.h"

#include "ai/brain/AIBrain.h"
#include "ai/brain/AIBrainMap.h"
#include "ai/brain/AIDistrictGoods.h"
#include "ai/brain/AIEconomy.h"
#include "ai/military/AIMilitary.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "logic/core/GameClock.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticData.h"
#include "logic/static/StaticHouseTypes.h"
#include "logic/static/StaticLandscapeTypes.h"

#include <algorithm>
#include <climits>

namespace NJ7AI
{

using NJ7Logic::CHouse;
using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;

namespace
{
// Command codes sent through Order. The two arguments depend on the code: index and serial of a
// house for moving in or taking work, a packed node for the work point, a job or a good otherwise.
constexpr int kCmdSetWorkPoint = 17;
constexpr int kCmdChangeJob = 21;
constexpr int kCmdSelectGood = 22;
constexpr int kCmdMoveIntoHome = 26;
constexpr int kCmdLeaveHome = 27;
constexpr int kCmdTakeWork = 28;
constexpr int kCmdLeaveWork = 29;
constexpr int kRubbleA = 85;
constexpr int kRubbleB = 86;
constexpr int kRubbleAction = 11;
constexpr int kStartMaterialTicks = 300;
constexpr int kProductivePassesBeforeCount = 5;
constexpr int kProducerGfxLimit = 5;
constexpr int kGoodDwellingFood = 4;
constexpr int kGoodMilitary = 19;
// Bit 5, value 32, of behaviourFlags. ManageResidents neither moves in nor sends out a man without
// it.
constexpr uint32_t kResidentFlag = 1u << 5;
constexpr int kSourceCollected = 1;

// Callers do not assume that the order has taken effect; they read the human's state again on a
// later pass and go on from there.
void Order(CHumanCreature& human, int code, int first, int second = 0)
{
    NJ7Creatures::PostCommand(human, code, human.player, human.index, int(human.serial), first, second);
}

// Standing and finished are read from separate fields: a site under construction is standing but
// not finished. Code that needs a usable house has to test both.
bool IsStanding(const CHouse& house) { return !house.demolished; }
bool IsFinished(const CHouse& house) { return house.state == NJ7Logic::HS_Finished; }

// Resolves a stored index and serial pair. The index alone could name a different house that took
// the slot later, so a serial that does not match gives null, just as an index of -1 does.
CHouse* HouseOf(int32_t index, int32_t serial)
{
    CHouse* house = index >= 0 ? NJ7Logic::GetHouseChecked(index) : nullptr;
    return house && house->serial == serial ? house : nullptr;
}

// Every house of the player within the range of the centre, first list then second list; the
// visitor answers true to stop.
template <class F>
bool EachHouseInRange(int player, const CMapPos& centre, int range, bool firstListOnly, F&& visit)
{
    for (bool second : {false, true})
    {
        if (second && firstListOnly)
            break;
        NJ7Logic::CHouseIterator it;
        for (int h = it.StartSectorsInRange(player, centre, range, second); h >= 0; h = it.NextInSectors())
            if (CHouse* house = NJ7Logic::GetHouseChecked(h))
                if (house->player == player && visit(*house, second))
                    return true;
    }
    return false;
}

const NJ7Logic::SGfxHouseLogic* GfxOf(int gfx) { return NJ7Logic::GetHouseGfxLogicTypes(gfx); }

// The cell grid position of the node's own cell and of the six around it carry buildable
// triangles on every side.
bool PassesTerrainTest(const CMapPos& node)
{
    // The node passes only if its six triangles can be read and each one allows building; a
    // missing triangle counts as a refusal.
    auto buildable = [](const CMapPos& at)
    {
        const NJ7Logic::STrianglePatternTypeData* triangles[6] = {};
        if (!NJ7Logic::CLogicMap::GetNodeTrianglePatterns(at, triangles))
            return false;
        for (const NJ7Logic::STrianglePatternTypeData* t : triangles)
            if (!t || !t->houseCanBeBuildOn)
                return false;
        return true;
    };
    if (!buildable(node))
        return false;
    // Each step starts from the node again, so the six directions give the ring around it and not
    // a path. With the node itself that makes seven positions to pass.
    for (int direction = 0; direction < 6; ++direction)
    {
        CMapPos next = node;
        next.Step(direction);
        if (!buildable(next))
            return false;
    }
    return true;
}

// Carries the conditions of a search through the flood search's untyped user pointer and brings
// the node back. The test is a function pointer filled in by FindSite, so the free function
// VisitSite needs no access to the district's own methods.
struct SSiteSearch
{
    const CAIDistrict* district;
    int gfx, size;
    bool terrainTest;
    CAIDistrict::TSiteRule rule;
    bool (*admits)(const SSiteSearch&, const CMapPos&);
    CMapPos found;
};

// Answering true ends the flood search, so found holds the first admitted node in search order and
// is not compared with later ones.
bool VisitSite(const CMapPos& node, NJ7Creatures::SFloodSearchContext& context)
{
    SSiteSearch& s = *static_cast<SSiteSearch*>(context.user);
    if (!s.admits(s, node))
        return false;
    s.found = node;
    return true;
}
} // namespace

// ---- set-up and helpers

void CAIDistrict::InitPlanner(SAIDistrict& d)
{
    // Index 0 counts as a possible house in HouseOf, so the index fields get -1 explicitly. For
    // the tower cursor, -1 makes PlaceTowers begin at house 0.
    d.planner = SAIDistrictPlanner{};
    std::fill(std::begin(d.planner.allowed), std::end(d.planner.allowed), uint8_t(1));
    d.build = SAIDistrictBuild{};
    d.build.house = d.build.upgradeHouse = d.build.towerCursor = -1;
    d.barracksHouse = -1;
    d.barracksSerial = 0;
}

bool CAIDistrict::l_AllowSwitch(int type) const
{
    // A type outside the table reads as switched off, and l_SetSwitch ignores it, so it cannot be
    // switched on either.
    return type >= 0 && type < kAIPlannerSwitches && m_d.planner.allowed[type] != 0;
}

void CAIDistrict::l_SetSwitch(int type, bool on)
{
    if (type >= 0 && type < kAIPlannerSwitches)
        m_d.planner.allowed[type] = on ? 1 : 0;
}

int CAIDistrict::Tribe() const
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const NJ7Logic::SPlayerData* data = players ? players->GetPlayer(m_d.player) : nullptr;
    // Tribe 1 stands in when the player's data cannot be had, so callers need no failure case.
    return data ? data->tribe : 1;
}

bool CAIDistrict::IsMainDistrict() const { return m_d.kind == ADK_Main; }

// The comparison is strict: with a radius of 20, a node at distance 19 is inside and one at
// distance 20 is not.
bool CAIDistrict::IsInside(const CMapPos& node) const { return NJ7Logic::GetMapDistance(node, Centre()) < m_d.radius; }

bool CAIDistrict::IsConstructing() const
{
    // The flag only says that a site was placed. The state of the house decides, so the answer
    // turns false by itself once the house is finished, demolished or gone.
    const SAIDistrictBuild& b = m_d.build;
    if (!b.constructing)
        return false;
    const CHouse* house = HouseOf(b.house, b.serial);
    return house && IsStanding(*house) && !IsFinished(*house);
}

bool CAIDistrict::IsFieldInside(int good) const
{
    CMapPos field;
    return CAIEconomy(m_brain).GetField(good, field) && IsInside(field);
}

bool CAIDistrict::CanMakeMaterials(int gfx, int size, bool stopAtFirst)
{
    // Each size has its own list, and a larger house needs those of the smaller sizes as well: for
    // size 2 the lists 0, 1 and 2 are asked for. Without stopAtFirst the loop goes on after a
    // refusal, so that the remaining materials are asked for too.
    const NJ7Logic::SGfxHouseLogic* logic = GfxOf(gfx);
    if (!logic)
        return false;
    CAIDistrictGoods goods(m_d);
    bool all = true;
    for (int s = 0; s <= std::min(size, NJ7Logic::kHouseSizeCount - 1); ++s)
    {
        const NJ7Logic::SConstructionGoods& list = logic->constructionGoods[s];
        // Limits the count from the data to the array, so that the loop below cannot read past its
        // end.
        const int count = std::clamp(int(list.count), 0, NJ7Logic::kConstructionGoodsPerSize);
        for (int i = 0; i < count; ++i)
            if (!goods.Ask(list.goods[i], true))
            {
                all = false;
                if (stopAtFirst)
                    return false;
            }
    }
    return all;
}

bool CAIDistrict::l_NearTower(const CMapPos& node) const
{
    // The list comes from ScanHouses, so a tower placed later in the same turn is not in it yet.
    // The limit is inclusive, unlike that of IsInside.
    SAIDistrict& d = m_d;
    const int count = std::clamp(int(d.planner.towerCount), 0, kAITowerNodes);
    for (int i = 0; i < count; ++i)
    {
        const SAINode& t = d.Tower(i);
        if (NJ7Logic::GetMapDistance(node, CMapPos(t.x, t.y)) <= kTowerReach)
            return true;
    }
    return false;
}

bool CAIDistrict::l_CanPlaceSiteFor(const CMapPos& node, int gfx, int size, bool terrainTest, TSiteRule rule) const
{
    // Runs for the nodes the flood search visits, so the plain distance tests come before the
    // terrain lookups and the full placement check. SR_Tower adds the rule that towers keep their
    // distance from each other.
    if (!IsInside(node))
        return false;
    if (rule == SR_Tower && l_NearTower(node))
        return false;
    if (terrainTest && !PassesTerrainTest(node))
        return false;
    return NJ7Logic::CanPlaceHouseAt(m_d.player, gfx, size, node, false, false);
}

bool CAIDistrict::FindSite(const CMapPos& start, int gfx, int size, bool terrainTest, TSiteRule rule,
                           CMapPos& out) const
{
    CMapPos from = start;
    if (!from.IsInNodeGrid())
        return false;
    // Callers may pass an occupied node such as a house door, so the search sets out from a free
    // node near it.
    NJ7Creatures::MoveToFreeNodeNearby(from, true);
    SSiteSearch search{this,
                       gfx,
                       size,
                       terrainTest,
                       rule,
                       [](const SSiteSearch& s, const CMapPos& node)
                       { return s.district->l_CanPlaceSiteFor(node, s.gfx, s.size, s.terrainTest, s.rule); },
                       CMapPos()};
    // The start may lie off the centre, so this distance can reach beyond the district;
    // l_CanPlaceSiteFor refuses such nodes through IsInside.
    const int distance = std::clamp(int(m_d.radius), 1, NJ7Creatures::kMaxFloodDistance);
    if (!NJ7Creatures::FloodSearch(from, distance, false, &VisitSite, &search, false))
        return false;
    out = search.found;
    return true;
}

bool CAIDistrict::PlaceSite(const CMapPos& node, int gfx, int size, bool addMaterials)
{
    const int index = NJ7Logic::CreateHouse(m_d.player, gfx, size, node, false, 0);
    CHouse* house = index >= 0 ? NJ7Logic::GetHouseChecked(index) : nullptr;
    if (!house)
        return false;
    // The record holds a single site and is overwritten by each new one. It is touched only after
    // the house exists, so a failed creation leaves the previous site on record.
    m_d.build.constructing = 1;
    m_d.build.house = index;
    m_d.build.serial = house->serial;
    // The lists of all sizes up to the wanted one are added up, matching what CanMakeMaterials
    // asks for.
    if (addMaterials)
        if (const NJ7Logic::SGfxHouseLogic* logic = GfxOf(gfx))
            for (int s = 0; s <= std::min(size, NJ7Logic::kHouseSizeCount - 1); ++s)
            {
                const NJ7Logic::SConstructionGoods& list = logic->constructionGoods[s];
                const int count = std::clamp(int(list.count), 0, NJ7Logic::kConstructionGoodsPerSize);
                for (int i = 0; i < count; ++i)
                {
                    // As a delivery: the site's construction takes them.
                    house->AddIncoming(list.goods[i], 1, true);
                    house->AddStock(list.goods[i], 1, true);
                }
            }
    return true;
}

// ---- the district's turn

void CAIDistrict::Update(int n)
{
    // Gives the switched-off types another try from time to time, as the map may have changed
    // since their search failed.
    if (n % kResetTurns == 0)
        std::fill(std::begin(m_d.planner.allowed), std::end(m_d.planner.allowed), uint8_t(1));
    ScanHouses();
    // The tick of this turn is 60 n + 3 p: its twelfth is a multiple of 60 for players 0 to 3
    // only, so the rubble is cleared by the turn number, every 12 turns (a game minute).
    if (IsRubbleTurn(n))
        ClearRubble();
    const int main = BuildMainHouse();
    if (main == 0)
        return;
    // With no place for a main house, one house is pulled down per turn. When it drops out of the
    // scan, the lower house count turns the switches back on, and the main house is tried again.
    // The district is marked empty once nothing is left to pull down.
    if (main < 0)
    {
        if (!DemolishNearest())
            m_d.planner.empty = 1;
        return;
    }
    CAIDistrictGoods goods(m_d);
    if (m_d.planner.hasDwelling)
    {
        // The second good is asked for only when the first one is granted and already on offer, so
        // the food takes precedence.
        if (goods.Ask(kGoodDwellingFood, true) && goods.IsOffered(kGoodDwellingFood))
            goods.Ask(kGoodMilitary, true);
    }
    else
        BuildDwelling();
    // Zero means that there is no dwelling or that those standing are full, and both call for a
    // new one. A dwelling under construction keeps the answer from being 0.
    if (ManageResidents() == 0)
        BuildDwelling();
    // Comes last, so that a dwelling gets the single construction slot before a tower does.
    PlaceTowers();
}

void CAIDistrict::ScanHouses()
{
    SAIDistrictPlanner& p = m_d.planner;
    // Read before the counters are cleared: the district is reported empty only if an earlier scan
    // had found something, so a newly founded one is not.
    const bool hadHouses = p.houseCount > 0 || p.mainCount > 0 || p.hasDwelling || p.towerCount > 0;
    p.mainCount = 0;
    p.towerCount = 0;
    p.hasDwelling = 0;
    p.mainBeingBuilt = 0;
    int found = 0;
    EachHouseInRange(m_d.player, Centre(), m_d.radius, false,
                     [&](CHouse& house, bool second)
                     {
                         ++found;
                         const int main = house.GetMainType();
                         if (main == 1)
                         {
                             // Only a finished, standing main house is stored. Any other one sets
                             // mainBeingBuilt, which makes BuildMainHouse wait instead of placing
                             // a second.
                             if (IsFinished(house) && IsStanding(house))
                             {
                                 if (p.mainCount < kAIMainHouses)
                                     p.mainHouses[p.mainCount++] =
                                         SAIPlannedHouse{SAINode{int16_t(house.door.x), int16_t(house.door.y)},
                                                         house.index, house.serial};
                             }
                             else
                                 p.mainBeingBuilt = 1;
                         }
                         if (main == 2 && !second)
                             p.hasDwelling = 1;
                         // Unfinished towers are noted as well, so the spacing rule holds as soon
                         // as a site is found by the scan. Towers beyond the capacity of the list
                         // are left out.
                         if (second &&
                             (house.logicType == LT_Headquarters || house.logicType == LT_Watchtower ||
                              house.logicType == LT_Fortress) &&
                             p.towerCount < kAITowerNodes)
                             m_d.Tower(p.towerCount++) = SAINode{int16_t(house.position.x), int16_t(house.position.y)};
                         // Of several finished barracks the last one visited is kept. The pair
                         // stays as it was when none is found, so a reader has to check the index
                         // against the serial.
                         if (second && house.logicType == LT_Barracks && IsFinished(house))
                         {
                             m_d.barracksHouse = house.index;
                             m_d.barracksSerial = house.serial;
                         }
                         return false;
                     });
    if (found == 0 && hadHouses)
        p.empty = 1;
    // The count is a reference that stays frozen while some type is switched off. With 12 houses
    // on record, a scan that finds 11 turns all switches on again, since a site may have come
    // free; a scan that finds 13 changes nothing.
    const bool allOn = std::all_of(std::begin(p.allowed), std::end(p.allowed), [](uint8_t a) { return a != 0; });
    if (allOn)
        p.houseCount = found;
    else if (found < p.houseCount)
    {
        std::fill(std::begin(p.allowed), std::end(p.allowed), uint8_t(1));
        p.houseCount = found;
    }
}

int CAIDistrict::ClearRubble()
{
    int found = 0;
    EachHouseInRange(m_d.player, Centre(), m_d.radius, false,
                     [&](CHouse& house, bool)
                     {
                         const CMapPos at = house.position;
                         // Ring 0, the house's own node, is left out. The district limit applies
                         // to the houses and not to the nodes, so rubble just beyond the radius is
                         // cleared too if its house is inside.
                         for (int r = 1; r <= kRubbleRings; ++r)
                             WalkRing(at, r,
                                      [&found](const CMapPos& node)
                                      {
                                          const NJ7Logic::SLogicMapNode* n = NJ7Logic::CLogicMap::GetNodeChecked(node);
                                          if (n && n->kind == NJ7Logic::NK_Landscape &&
                                              (n->LandscapeType() == kRubbleA || n->LandscapeType() == kRubbleB))
                                          {
                                              ++found;
                                              NJ7Logic::CLogicMap::ApplyLandscapeAction(node, kRubbleAction);
                                          }
                                          return false;
                                      });
                         return false;
                     });
    return found;
}

int CAIDistrict::BuildMainHouse()
{
    // Answers 1 when a finished main house stands, 0 when the district has to wait for one, and -1
    // when none can be placed at present. Update goes on to the other steps only after a 1.
    const SAIDistrictPlanner& p = m_d.planner;
    if (p.mainCount > 0)
        return 1;
    if (p.mainBeingBuilt)
        return 0;
    if (!l_AllowSwitch(LT_MainHouse))
        return -1;
    int size = 0;
    const int gfx = NJ7Logic::FindHouseGfxForTribe(Tribe(), LT_MainHouse, &size);
    CMapPos site;
    // The switch remembers the failure, so the following turns answer -1 without searching again
    // until the switches are reset.
    if (gfx < 0 || !FindSite(Centre(), gfx, size, false, SR_DistrictHouse, site))
    {
        l_SetSwitch(LT_MainHouse, false);
        return -1;
    }
    // An enemy near the site only postpones the house: the switch stays on, and the next turn
    // looks for a site again.
    if (CAIMilitary::AnyEnemyNear(m_d.player, site, kEnemyRange))
        return 0;
    // No materials are asked for here, unlike with the other houses. Only the main district, and
    // only before tick 300, has them put on the site at once.
    PlaceSite(site, gfx, size, IsMainDistrict() && NJ7Logic::GetGameTime() < kStartMaterialTicks);
    return 0;
}

bool CAIDistrict::DemolishNearest()
{
    // Without main-house graphics for the tribe no demolition can ever make room for one: the
    // district keeps its houses.
    int size = 0;
    // Answers true although nothing was demolished, so that Update does not mark the district as
    // empty.
    if (NJ7Logic::FindHouseGfxForTribe(Tribe(), LT_MainHouse, &size) < 0)
        return true;
    CHouse* nearest = nullptr;
    int best = INT_MAX;
    EachHouseInRange(m_d.player, Centre(), m_d.radius, false,
                     [&](CHouse& house, bool)
                     {
                         // A ruin is demolished already.
                         const int d = NJ7Logic::GetMapDistance(house.position, Centre());
                         if (IsStanding(house) && d < best)
                         {
                             best = d;
                             nearest = &house;
                         }
                         return false;
                     });
    if (!nearest)
        return false;
    // The walk above only picks the house; the demolition waits until the iteration over the lists
    // has ended.
    nearest->Demolish();
    return true;
}

// ---- dwellings and residents

void CAIDistrict::BuildDwelling()
{
    // Existing dwellings come first. An unfinished one ends the step, and so does any nonzero
    // answer of TryUpgrade, even when the upgrade merely lacks materials; a new dwelling is
    // considered only when none of them can grow.
    const bool stop = EachHouseInRange(m_d.player, Centre(), m_d.radius, true,
                                       [&](CHouse& house, bool)
                                       {
                                           if (house.GetMainType() != 2 || !IsStanding(house))
                                               return false;
                                           return !IsFinished(house) || TryUpgrade(house) != 0;
                                       });
    if (stop || IsConstructing())
        return;
    const int tribe = Tribe();
    int takenType = -1, takenGfx = -1, takenSize = 0;
    // Climbs through the types and keeps the last one whose materials are all granted. If the
    // first two pass and the third is refused, the second is built and the fourth is not looked
    // at. Types that are switched off or have no graphics are skipped without ending the climb.
    for (int type = LT_FirstDwelling; type <= LT_LastDwelling; ++type)
    {
        int size = 0;
        const int gfx = l_AllowSwitch(type) ? NJ7Logic::FindHouseGfxForTribe(tribe, type, &size) : -1;
        if (gfx < 0)
            continue;
        if (!CanMakeMaterials(gfx, size, false))
            break;
        takenType = type;
        takenGfx = gfx;
        takenSize = size;
    }
    if (takenType < 0)
        return;
    CMapPos site;
    if (!FindSite(Centre(), takenGfx, takenSize, false, SR_DistrictHouse, site))
    {
        // Only the chosen type goes off, so the next turn can settle for another one.
        l_SetSwitch(takenType, false);
        return;
    }
    if (CAIMilitary::AnyEnemyNear(m_d.player, site, kEnemyRange))
        return;
    PlaceSite(site, takenGfx, takenSize, false);
}

int CAIDistrict::ManageResidents()
{
    // Fills one vacancy or sends out the unsuitable residents of one dwelling per call. Answers 1
    // when there is room or a dwelling is still being built, -2 after sending somebody out, and 0
    // when there is no dwelling or no room left.
    const int player = m_d.player;
    bool allFull = true, anyDwelling = false;
    int result = 0;
    auto qualifies = [&](const CHumanCreature& man)
    { return man.IsAdultMale() && (man.behaviourFlags & kResidentFlag); };
    const bool stopped = EachHouseInRange(
        player, Centre(), m_d.radius, false,
        [&](CHouse& dwelling, bool)
        {
            if (dwelling.GetMainType() != 2 || !IsStanding(dwelling))
                return false;
            anyDwelling = true;
            if (!IsFinished(dwelling))
            {
                allFull = false;
                return false;
            }
            const NJ7Logic::SHouseTypeData* type = dwelling.GetTypeData();
            const int capacity = type ? type->homeSize : 0;
            for (int slot = 0; slot < NJ7Logic::kHouseMemberSlots; ++slot)
            {
                const NJ7Logic::SHouseMember& member = dwelling.members[slot];
                if (member.roles == 0 || member.human < 0)
                {
                    // Capacity counts households while slots hold single members, so an empty slot
                    // is not yet a vacancy.
                    if (dwelling.CountResidentHouseholds(nullptr) >= capacity)
                        continue;
                    CHumanCreature* chosen = nullptr;
                    int best = INT_MAX;
                    NJ7Logic::CHumanIterator humans;
                    for (int i = humans.StartPlayer(player); i >= 0; i = humans.Next())
                    {
                        CHumanCreature* man = NJ7Logic::FindHuman(i);
                        if (!man || !qualifies(*man) || !IsInside(*man->GetPositionPtr()))
                            continue;
                        // Only men who work inside this district are considered, as the distance
                        // from work to home decides the choice.
                        const CHouse* work = HouseOf(man->workHouse.index, int32_t(man->workHouse.serial));
                        if (!work || !IsInside(work->door))
                            continue;
                        if (man->home.index == dwelling.index)
                            continue;
                        const int d = NJ7Logic::GetMapDistance(work->door, dwelling.door);
                        // A man who already has a home moves only if that brings him closer to his
                        // work. With the dwelling 6 nodes from his workplace, a home 10 nodes away
                        // makes him a candidate, and a home 6 nodes away does not. Without a valid
                        // home he is a candidate in any case.
                        if (const CHouse* home = HouseOf(man->home.index, int32_t(man->home.serial)))
                            if (NJ7Logic::GetMapDistance(work->door, home->door) <= d)
                                continue;
                        if (d < best)
                        {
                            best = d;
                            chosen = man;
                        }
                    }
                    if (chosen)
                        Order(*chosen, kCmdMoveIntoHome, dwelling.index, dwelling.serial);
                    // A vacancy ends the call even when nobody suitable was found. The answer 1
                    // then keeps Update from building yet another dwelling.
                    result = 1;
                    return true;
                }
                CHumanCreature* resident = NJ7Logic::FindHuman(member.human);
                if (!resident || !(member.roles & NJ7Logic::HR_Resident) || !qualifies(*resident))
                    continue;
                const CHouse* work = HouseOf(resident->workHouse.index, int32_t(resident->workHouse.serial));
                // A man has to leave if his workplace lies outside the district, or if he has
                // neither work nor a partner. Without work but with a partner he stays.
                if ((!work && !resident->HasPartner()) ||
                    (work && NJ7Logic::GetMapDistance(work->door, Centre()) >= m_d.radius))
                {
                    // The loop continues after the order, so several residents of the same
                    // dwelling can be sent out in one call.
                    Order(*resident, kCmdLeaveHome, 0);
                    result = -2;
                }
            }
            if (result == -2)
                return true;
            // An empty slot with room for a household has returned above, so this catches a
            // dwelling whose slots are all taken although it holds fewer households than it could.
            if (dwelling.CountResidentHouseholds(nullptr) < capacity)
                allFull = false;
            return false;
        });
    if (stopped)
        return result;
    if (!anyDwelling)
        return 0;
    return allFull ? 0 : 1;
}

// ---- towers and upgrades

int CAIDistrict::TryUpgrade(CHouse& house)
{
    // Answers 1 when the upgrade was started, 0 when the house cannot grow, -1 when a material is
    // refused and -2 while another upgrade is running. The district carries out one upgrade at a
    // time.
    if (!house.CanUpgrade())
        return 0;
    SAIDistrictBuild& b = m_d.build;
    if (b.upgrading)
    {
        const CHouse* upgraded = HouseOf(b.upgradeHouse, b.upgradeSerial);
        // The upgrade is over only when the house has the target size and is finished again. A
        // house that is lost or demolished also frees the record; otherwise it would block later
        // upgrades.
        if (upgraded && IsStanding(*upgraded) && (upgraded->size < b.targetSize || !IsFinished(*upgraded)))
            return -2;
        b.upgrading = 0;
        b.upgradeHouse = -1;
    }
    const NJ7Logic::SGfxHouseLogic* logic = GfxOf(house.graphicsIndex);
    const int next = house.size + 1;
    if (!logic || next >= NJ7Logic::kHouseSizeCount)
        return 0;
    CAIDistrictGoods goods(m_d);
    // Only the list of the next size is needed, as the smaller sizes are built already: going from
    // size 1 to 2 asks for list 2 alone.
    const NJ7Logic::SConstructionGoods& list = logic->constructionGoods[next];
    const int count = std::clamp(int(list.count), 0, NJ7Logic::kConstructionGoodsPerSize);
    for (int i = 0; i < count; ++i)
        if (!goods.Ask(list.goods[i], true))
            return -1;
    b.upgrading = 1;
    b.targetSize = next;
    b.upgradeHouse = house.index;
    b.upgradeSerial = house.serial;
    house.Upgrade();
    return 1;
}

int CAIDistrict::BuildHouseNear(int type, const CMapPos& node, TSiteRule rule)
{
    // Answers 1 when a site was placed, 0 when the type is not available, has no site or could not
    // be created, -1 for missing materials, -2 while another site is under construction and -3 for
    // an enemy near the site. PlaceTowers relies on telling these apart.
    int size = 0;
    const int gfx = l_AllowSwitch(type) ? NJ7Logic::FindHouseGfxForTribe(Tribe(), type, &size) : -1;
    if (gfx < 0)
        return 0;
    if (IsConstructing())
        return -2;
    if (!CanMakeMaterials(gfx, size))
        return -1;
    CMapPos site;
    if (!FindSite(node, gfx, size, false, rule, site))
    {
        l_SetSwitch(type, false);
        return 0;
    }
    if (CAIMilitary::AnyEnemyNear(m_d.player, site, kEnemyRange))
        return -3;
    return PlaceSite(site, gfx, size, false) ? 1 : 0;
}

void CAIDistrict::PlaceTowers()
{
    if (IsConstructing())
        return;
    // Takes up one house per turn and remembers it in the cursor, so the work on a long house list
    // is spread over many turns.
    NJ7Logic::CHouseList* list = NJ7Logic::CHouseList::GetInstance();
    const int capacity = list ? list->GetCapacity() : 0;
    int32_t& cursor = m_d.build.towerCursor;
    for (int i = std::max(-1, int(cursor)) + 1; i < capacity; ++i)
    {
        CHouse* house = NJ7Logic::GetHouseChecked(i);
        // The walk covers the player's houses in other districts too; for new towers the limit to
        // this district comes from FindSite, which refuses nodes outside it.
        if (!house || house->player != m_d.player || !IsStanding(*house) || house->logicType == LT_Headquarters)
            continue;
        // Stored before the attempt, so the next turn moves on to another house even if nothing
        // could be built here.
        cursor = i;
        if (house->logicType == LT_Watchtower || house->logicType == LT_Fortress)
            TryUpgrade(*house);
        if (!l_NearTower(house->door))
        {
            const int r = BuildHouseNear(LT_Fortress, house->door, SR_Tower);
            // The smaller choice is tried only if the fortress is unavailable or lacks materials.
            // A pending site or a nearby enemy does not depend on the type, so a second attempt
            // would gain nothing.
            if (r == 0 || r == -1)
                BuildHouseNear(LT_Watchtower, house->door, SR_Tower);
        }
        return;
    }
    // The end of the list was reached; this turn handles no house, and the next one starts again
    // from the first.
    cursor = -1;
}

// ---- production

void CAIDistrict::UpdateGoods()
{
    CAIDistrictGoods goods(m_d);
    const SAIEconomyImage& economy = m_brain.Image().economy;
    // A collected good needs a field inside the district. Without one its requests are given up
    // here, before ServeGoods would spend a house and a worker on it.
    for (int g = 0; g < kAIGoodTypes; ++g)
        if (economy.sources[g].way == kSourceCollected && m_d.goods[g].requestCount > 0 && !IsFieldInside(g))
            goods.GiveUp(g);
    ServeGoods();
}

void CAIDistrict::ServeGoods()
{
    CAIDistrictGoods goods(m_d);
    CAIEconomy economy(m_brain);
    const SAIEconomyImage& tables = m_brain.Image().economy;
    // Each good moves through the same stages: a house, then a worker, then production. A missing
    // stage is dealt with and the good is left until the next pass, while listed is worked out
    // afresh each time.
    for (int g = 0; g < kAIGoodTypes; ++g)
    {
        SAIDistrictGood& entry = m_d.goods[g];
        const SAIGoodSource& source = tables.sources[g];
        const bool collected = source.way == kSourceCollected;
        entry.listed = entry.base;
        if (entry.base)
            continue;
        if (collected && economy.IsFieldPicked(g) && IsFieldInside(g))
            entry.blocked = entry.served = 0;
        if (entry.blocked)
        {
            // A blocked good stays listed only if it is marked as served. The producer count makes
            // sure that its producer is released once and not on every pass.
            entry.listed = entry.served;
            if (entry.producerCount > 0)
            {
                goods.ReleaseProducer(g);
                entry.producerCount = 0;
            }
            continue;
        }
        if (entry.requestCount == 0)
        {
            goods.ReleaseProducer(g);
            // Starts the run-up again, so that a later request has to see new productive passes
            // before it counts as met.
            entry.productionCount = 0;
            continue;
        }
        CHouse* house = HouseOf(entry.houseIndex, entry.houseSerial);
        if (!house || !IsStanding(*house))
        {
            const int found = FindProducerHouse(g);
            // -2 means that a suitable house is being built or a workplace is being vacated, so
            // building another one would be premature.
            if (found == -2)
                continue;
            if (found < 0)
            {
                entry.workerIndex = -1;
                entry.workerSerial = 0;
                BuildProducerHouse(g);
                continue;
            }
            house = NJ7Logic::GetHouseChecked(found);
            if (!house)
                continue;
            entry.houseIndex = house->index;
            entry.houseSerial = house->serial;
        }
        // A good without a job needs no worker: its house alone meets one request per pass.
        if (source.job == 0)
        {
            if (entry.requestCount > 0)
                --entry.requestCount;
            entry.listed = 1;
            continue;
        }
        // A stored man is looked up together with his serial and must still belong to this player;
        // otherwise a free man is sought for the house.
        CHumanCreature* worker =
            entry.workerIndex >= 0 ? NJ7Logic::FindHuman(entry.workerIndex, uint32_t(entry.workerSerial)) : nullptr;
        if (worker && worker->player != m_d.player)
            worker = nullptr;
        if (!worker)
        {
            entry.workerIndex = -1;
            const int free = m_brain.FindFreeMan(house->door);
            worker = free >= 0 ? NJ7Logic::FindHuman(free) : nullptr;
            if (!worker)
                continue;
            entry.workerIndex = free;
            entry.workerSerial = int32_t(worker->serial);
        }
        const bool productive = collected ? WorkAtField(g, *worker, *house) : WorkAtHouse(g, *worker, *house);
        if (productive)
        {
            // Counted up to one above the threshold, so that it cannot overflow in a long game.
            entry.productionCount = std::min(entry.productionCount + 1, kProductivePassesBeforeCount + 1);
            // Passes 1 to 5 only count. The sixth brings the counter to 6, takes off one request
            // and lists the good; after that the counter stays at 6 and each productive pass meets
            // one more request. An unproductive pass in between does not set it back.
            if (entry.productionCount > kProductivePassesBeforeCount)
            {
                if (entry.requestCount > 0)
                    --entry.requestCount;
                entry.listed = 1;
            }
        }
        entry.producerCount = 1;
    }
}

int CAIDistrict::FindProducerHouse(int good)
{
    // Answers the index of a finished house with a free workplace, -2 when waiting will provide
    // one, and -1 when a house has to be built.
    const SAIGoodSource& source = m_brain.Image().economy.sources[good];
    const int tribe = Tribe();
    int gfxs[kProducerGfxLimit], sizes[kProducerGfxLimit], count = 0;
    auto collect = [&](int type)
    {
        int size = 0;
        for (int gfx = NJ7Logic::FindHouseGfxForTribe(tribe, type, &size); gfx >= 0 && count < kProducerGfxLimit;
             gfx = NJ7Logic::FindNextHouseGfxForTribe(gfx, tribe, type, &size))
        {
            gfxs[count] = gfx;
            sizes[count++] = size;
        }
    };
    if (source.way == kSourceCollected)
    {
        collect(LT_MainHouse);
        collect(LT_Headquarters);
    }
    else
        collect(source.houseType);
    int result = -1;
    EachHouseInRange(m_d.player, Centre(), m_d.radius, false,
                     [&](CHouse& house, bool)
                     {
                         if (!IsStanding(house))
                             return false;
                         bool acceptable = false;
                         // The graphics must match and the house must have at least the size found
                         // with them; a smaller one is left to BuildProducerHouse, which can
                         // upgrade it.
                         for (int i = 0; i < count && !acceptable; ++i)
                             acceptable = house.graphicsIndex == gfxs[i] && house.size >= sizes[i];
                         if (!acceptable)
                             return false;
                         if (!IsFinished(house))
                         {
                             result = -2;
                             return true;
                         }
                         if (source.job == 0 || house.NeedsWorkerOfJob(source.job))
                         {
                             result = house.index;
                             return true;
                         }
                         // The workplaces are taken. A worker of the right job whom the brain does
                         // not report as employed is told to leave, and the vacated place can be
                         // found on a later pass.
                         for (const NJ7Logic::SHouseMember& member : house.members)
                         {
                             CHumanCreature* human =
                                 member.human >= 0 && member.roles ? NJ7Logic::FindHuman(member.human) : nullptr;
                             if (human && human->job == source.job && !m_brain.IsHumanEmployed(member.human))
                             {
                                 Order(*human, kCmdLeaveWork, 0);
                                 result = -2;
                                 return true;
                             }
                         }
                         return false;
                     });
    return result;
}

int CAIDistrict::BuildProducerHouse(int good)
{
    // Answers 1 after trying to place a site, 0 when the good cannot be produced here, -1 for
    // missing materials and -2 when waiting is enough.
    CAIEconomy economy(m_brain);
    const SAIGoodSource& source = m_brain.Image().economy.sources[good];
    const bool collected = source.way == kSourceCollected;
    const int type = collected ? int(LT_MainHouse) : int(source.houseType);
    int size = 0;
    const int gfx = NJ7Logic::FindHouseGfxForTribe(Tribe(), type, &size);
    if (gfx < 0)
        return 0;
    int wait = 0;
    EachHouseInRange(m_d.player, Centre(), m_d.radius, false,
                     [&](CHouse& house, bool)
                     {
                         // A house with the same graphics that is unfinished or still too small is
                         // preferred to a new one. Any nonzero answer of TryUpgrade, missing
                         // materials included, means waiting.
                         if (house.graphicsIndex != gfx || !IsStanding(house))
                             return false;
                         if (!IsFinished(house))
                             wait = -2;
                         else if (house.size < size && TryUpgrade(house) != 0)
                             wait = -2;
                         return wait != 0;
                     });
    if (wait)
        return wait;
    CAIDistrictGoods goods(m_d);
    if (!l_AllowSwitch(type))
    {
        // The type was switched off, so the good is given up instead of being tried on each pass.
        // Marking kGoodDwellingFood as served matters to ServeGoods, which lists a blocked good
        // only then.
        goods.Drop(good);
        goods.GiveUp(good);
        if (good == kGoodDwellingFood)
            goods.SetServed(good, true);
        return 0;
    }
    if (IsConstructing())
        return -2;
    // The order of the two conditions matters: the materials are asked for in any case, and only
    // the refusal is ignored for collected goods.
    if (!CanMakeMaterials(gfx, size, false) && !collected)
        return -1;
    CMapPos site;
    bool found = false;
    const CHouse* anchor = nullptr;
    // The new house should stand near its customers. The first choice is a house that consumes
    // what this type makes, the second one that has a stock slot for the good.
    EachHouseInRange(m_d.player, Centre(), m_d.radius, true,
                     [&](CHouse& house, bool)
                     {
                         if (economy.IsConsumer(type, house.logicType))
                         {
                             anchor = &house;
                             return true;
                         }
                         return false;
                     });
    if (!anchor)
        EachHouseInRange(m_d.player, Centre(), m_d.radius, true,
                         [&](CHouse& house, bool)
                         {
                             const int t = house.logicType;
                             if (t != 1 && t != 7 && t != 8 && t != 9 &&
                                 (house.HasStockSlot(good, false) || house.HasStockSlot(good, true)))
                             {
                                 anchor = &house;
                                 return true;
                             }
                             return false;
                         });
    const bool terrain = source.terrainTest != 0;
    if (anchor)
        found = FindSite(anchor->door, gfx, size, terrain, SR_DistrictHouse, site);
    // Second try from the centre, either because there is no anchor or because no site was found
    // from its door.
    if (!found)
        found = FindSite(Centre(), gfx, size, terrain, SR_DistrictHouse, site);
    if (!found)
    {
        // The next call finds the type switched off and gives the good up, unless the switches
        // have been reset by then.
        l_SetSwitch(type, false);
        return 0;
    }
    if (CAIMilitary::AnyEnemyNear(m_d.player, site, kEnemyRange))
        return -2;
    PlaceSite(site, gfx, size, false);
    return 1;
}

bool CAIDistrict::WorkAtHouse(int good, CHumanCreature& worker, CHouse& house)
{
    SAIDistrictGood& entry = m_d.goods[good];
    const int job = m_brain.Image().economy.sources[good].job;
    // The place went to somebody else, so the pairing is dissolved and ServeGoods starts over with
    // a new search.
    if (!house.NeedsWorkerOfJob(job) && !house.IsWorker(worker.index))
    {
        CAIDistrictGoods(m_d).ReleaseProducer(good);
        return false;
    }
    // Brings the worker forward by at most one order per pass: change job, take work in this
    // house, select the good. Only when all three hold does the stock decide, and a single piece
    // in the house counts as productive.
    if (worker.job == job)
    {
        if (worker.workHouse.index != house.index || int32_t(worker.workHouse.serial) != house.serial)
            Order(worker, kCmdTakeWork, house.index, house.serial);
        else if (worker.currentGood != good)
            Order(worker, kCmdSelectGood, good);
        else
            return house.GetStock(good, true) > 0;
        return false;
    }
    // A builder with work in hand is not retrained. The entry lets go of him, and the next pass
    // looks for another free man.
    if (worker.IsBuilder() && worker.HasBuildWork())
    {
        entry.workerIndex = -1;
        entry.workerSerial = 0;
    }
    else
        Order(worker, kCmdChangeJob, job);
    return false;
}

bool CAIDistrict::WorkAtField(int good, CHumanCreature& worker, CHouse& house)
{
    // The steps in the house come first, so the worker is sent to the field only once he has his
    // job, his place and the good, and the house holds some of it.
    if (!WorkAtHouse(good, worker, house))
        return false;
    SAIDistrictGood& entry = m_d.goods[good];
    CMapPos field;
    if (!CAIEconomy(m_brain).GetField(good, field) || !IsInside(field))
    {
        // Without a field both worker and house are forgotten, so a later pass chooses them anew.
        entry.workerIndex = entry.houseIndex = -1;
        entry.workerSerial = entry.houseSerial = 0;
        return false;
    }
    // Comparing with the present work point keeps the order from being sent again on each pass.
    if (worker.GetOrderCell() == field)
        return true;
    Order(worker, kCmdSetWorkPoint, field.GetPacked());
    return false;
}

} // namespace NJ7AI
