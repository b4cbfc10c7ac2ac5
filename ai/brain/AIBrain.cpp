/*
 * Plays the turns of one computer player. Its stored state is m_image, which Write and Read
 * convert as a whole; the guide cells are scratch data, refilled when a site is sought. Update
 * runs the steps in a fixed order inside one threat cache. The guide builder and the animal seeker
 * only raise wantsHuman on their role, Update then binds the nearest free man, and the step gives
 * him orders from the next turn on. Escorts and attacks are asked of CAIMilitary as requests.
 */
#include "ai/brain/AIBrain.h"

#include "ai/brain/AIBrainMap.h"
#include "ai/brain/AIDistrict.h"
#include "ai/brain/AIDistrictGoods.h"
#include "ai/brain/AIEconomy.h"
#include "ai/manager/AIManager.h"
#include "ai/military/AIMilitary.h"
#include "creatures/behaviour/HumanBehaviour.h"
#include "creatures/mapdata/SectorMap.h"
#include "creatures/queries/WorldQueries.h"
#include "creatures/search/FloodSearch.h"
#include "creatures/search/NodeGrid.h"
#include "creatures/walk/BoundedWalkRequest.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/Guide.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/ObjectRef.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"

#include <algorithm>
#include <climits>

namespace NJ7AI
{

using NJ7Logic::CHumanCreature;
using NJ7Logic::CMapPos;

namespace
{
constexpr int kJobWoman = 5;
constexpr int kJobLabourer = 6;
constexpr int kJobSeeker = 27;
constexpr int kCmdMoveTo = 4;
constexpr int kCmdBuildGuide = 19;
constexpr int kCmdChangeJob = 21;
constexpr int kCmdEquip = 79;
constexpr int kGoodEquipment = 30;
constexpr int kGoodMilitary = 19;
constexpr int kGoodHide = 31;
constexpr int kGoodTool = 32;
constexpr int kAnimalTypeA = 10;
constexpr int kAnimalTypeB = 19;
constexpr int kSeekerHomeRange = 50;
constexpr int kEscortRadius = 40;
constexpr int kGuideAttackRadius = 60;
constexpr int kHumanThreatStop = 11;
constexpr int kGuideThreatStop = 10;
constexpr int kTargetThreatLimit = 20;
constexpr int kLinkSiteMinimumSteps = 15;
constexpr int kHouseCellRings = 19;
constexpr uint32_t kUnavailableFlag = 1u << 5;
// The trespass counter stops far above the limit (a neutral player stays neutral by script).
constexpr int kMaxTrespass = 1000000;

CMapPos NodeOf(const SAINode& n) { return CMapPos(n.x, n.y); }
SAINode ToNode(const CMapPos& p) { return SAINode{int16_t(p.x), int16_t(p.y)}; }
// A site of (-1, -1) stands for none, which is why zeroed memory would not do: (0, 0) counts as a
// site.
bool HasSite(const SAIGuideBuilder& g) { return g.site.x >= 0 && g.site.y >= 0; }

void Order(CHumanCreature& human, int code, int first)
{
    NJ7Creatures::PostCommand(human, code, human.player, human.index, int(human.serial), first, 0);
}

SAIObjectRef HumanRef(const CHumanCreature& human)
{
    return SAIObjectRef{AOK_Human, human.index, int32_t(human.serial)};
}

SAIObjectRef NodeRef(const CMapPos& node) { return SAIObjectRef{AOK_Node, node.GetPacked(), 0}; }

// Checks range and use but no serial, so it suits an index that was found just now. For a stored
// index use FindHuman with the serial.
const CHumanCreature* HumanAt(int index)
{
    NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance();
    if (!list || index < 0 || index >= list->GetCapacity() || !list->IsInUse(index))
        return nullptr;
    return list->GetRecord(index);
}

// Null when there is no AI manager, in which case FindFreeMan applies no script reservations.
CAIPlayer* ScriptedPlayer(int player)
{
    CAIManager* manager = CAIManager::Get();
    return manager ? manager->GetPlayer(player) : nullptr;
}

} // namespace

// Init leaves the first turn pending; clearing it again makes a fresh brain an idle one that is
// disabled and has no set-up waiting.
CAIBrain::CAIBrain()
{
    Init(0, false);
    m_image.firstTurnPending = 0;
}

// Value-initialising the image wipes the previous state. The fields set to -1 afterwards are those
// where 0 would be a real human, request slot or node. Emptying the cells makes the next
// UpdateGuideBuilder size them again.
void CAIBrain::Init(int player, bool enabled)
{
    m_image = SAIBrainImage{};
    m_image.player = player;
    m_image.enabled = enabled ? 1 : 0;
    m_image.firstTurnPending = 1;
    m_image.guide.role.human = -1;
    m_image.guide.escort = -1;
    m_image.guide.site = SAINode{-1, -1};
    m_image.military.player = player;
    m_cells.clear();
    m_cellColumns = m_cellRows = 0;
}

// Offsets are those of the BS_ constants, from BS_Military on, and become array indices by
// subtraction. Anything outside the range is ignored.
void CAIBrain::ClearSwitch(int offset)
{
    if (offset >= BS_Military && offset <= BS_CollectResources)
        m_image.switches[offset - BS_Military] = 0;
}

void CAIBrain::Write(uint8_t (&bytes)[kStoredSize]) const { WriteAIBrainImage(m_image, bytes); }

// Decodes into a separate image and checks it before m_image is replaced, so refused bytes leave
// the brain as it was. That image is static and shared by all brains, so two threads must not read
// at the same time.
bool CAIBrain::Read(const uint8_t (&bytes)[kStoredSize], int player)
{
    static SAIBrainImage image;
    ReadAIBrainImage(bytes, image);
    if (!IsAIBrainImageValid(image, player))
        return false;
    m_image = image;
    m_cells.clear();
    m_cellColumns = m_cellRows = 0;
    return true;
}

// Slot 0 is taken to be the main district. Until it is in use, or after its removal, the
// military's home node stands in.
CMapPos CAIBrain::GetHome() const
{
    const SAIDistrict& main = m_image.districts.districts[0];
    return main.used ? NodeOf(main.centre) : NodeOf(m_image.military.home);
}

int CAIBrain::GetMainRadius() const
{
    const SAIDistrict& main = m_image.districts.districts[0];
    return main.used ? main.radius : kMainDistrictRadius;
}

// ---- the turn

void CAIBrain::Update(int n)
{
    if (!IsEnabled())
        return;
    // The cache is opened once for the whole turn, so each way out below this line has to close
    // it, including the early return when the first turn cannot be set up.
    CAIMilitary::BeginThreatCache();
    CAIMilitary military(*this);
    if (m_image.firstTurnPending)
    {
        // On failure SetupFirstTurn has also disabled the brain, so later calls return at the top
        // and do not try again.
        if (!SetupFirstTurn())
        {
            CAIMilitary::EndThreatCache();
            return;
        }
        // Set-up has to come before these calls, since GetHome and GetMainRadius, handed to the
        // military below, read the main district it creates.
        CAIEconomy(*this).Init(m_image.player);
        m_image.roadHouse = -1;
        ResetAnimalSeeker();
        for (SAIGoodsShare& share : m_image.shares)
            share = SAIGoodsShare{-1, 0, {}, 0, 0, {}};
        military.Init(m_image.player, GetHome(), GetMainRadius());
        m_image.firstTurnPending = 0;
    }
    // Some steps run on a share of the turns only: turn 10 has the field recheck, the districts
    // and the roads, turn 5 only the roads, turn 2 only the first two, turn 3 none of them.
    if (n % 2 == 0)
        CAIEconomy(*this).RecheckField();
    // Runs before its role is filled, so a man bound just below gets his first order on the next
    // turn.
    UpdateGuideBuilder();
    if (m_image.guide.role.wantsHuman)
        l_FillRole(m_image.guide.role, HasSite(m_image.guide) ? NodeOf(m_image.guide.site) : GetHome());
    if (n % 2 == 0)
        UpdateDistricts(n);
    if (n % 5 == 0)
        PlanRoads();
    UpdateAnimalSeeker();
    // The guide role has had its pick already. FindFreeMan passes that man over through
    // IsHumanEmployed, so the same man cannot be bound to both roles.
    if (m_image.seeker.role.wantsHuman)
        l_FillRole(m_image.seeker.role, HasSite(m_image.guide) ? NodeOf(m_image.guide.site) : GetHome());
    UpdateWants();
    PlanDistricts();
    military.Update(n);
    EquipNextHuman();
    UpdateDiplomacy();
    CAIMilitary::EndThreatCache();
}

// Picks the home node, tops up the men and lays out the districts. It returns false, with the
// brain switched off, only when the player has no centre position.
bool CAIBrain::SetupFirstTurn()
{
    const int player = m_image.player;
    int nonWomen = 0;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(player); i >= 0; i = humans.Next())
        if (const CHumanCreature* human = NJ7Logic::FindHuman(i))
            nonWomen += human->job != kJobWoman;
    CMapPos centre;
    if (!NJ7Creatures::GetPlayerCenterPosition(player, centre))
    {
        m_image.enabled = 0;
        return false;
    }
    CMapPos home = centre;
    // Home is chosen in three stages: the door of the first house with logicType 1, else the door
    // of the main type 1 house nearest to the centre, else the centre itself.
    bool found = false;
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartPlayer(player); h >= 0 && !found; h = houses.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            if (house->logicType == 1)
            {
                home = house->door;
                found = true;
            }
    if (!found)
    {
        int best = INT_MAX;
        for (int h = houses.StartPlayer(player); h >= 0; h = houses.Next())
        {
            const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
            if (!house || house->GetMainType() != 1)
                continue;
            // Nearness is measured from the house position, but the node kept is the door. On
            // equal distance the earlier house stays.
            const int d = NJ7Logic::GetMapDistance(house->position, centre);
            if (d < best)
            {
                best = d;
                home = house->door;
            }
        }
    }
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const int tribe = players && players->GetPlayer(player) ? players->GetPlayer(player)->tribe : 1;
    // Counting on from nonWomen creates just the shortfall; with enough men already there the loop
    // does not run.
    for (int i = nonWomen; i < kMinimumMen; ++i)
        NJ7Logic::CreateHuman(player, tribe, kJobLabourer, home, 0, 0);
    SetupDistricts(player, home);
    return true;
}

// ---- districts

void CAIBrain::SetupDistricts(int player, const CMapPos& home)
{
    SAIDistrictManager& dm = m_image.districts;
    // The pending request is carried over the reset, which would otherwise wipe it along with the
    // old districts.
    const SAIDistrictRequest request = dm.request;
    dm = SAIDistrictManager{};
    dm.request = request;
    AddDistrict(ADK_Main, 0, player, home, kMainDistrictRadius);
    // Each added district is seen by the next AreaIndexAt, so houses close together share one and
    // only a house outside all districts so far opens another. The result therefore depends on the
    // order of the houses. Once the table is full, further ones are refused without notice.
    NJ7Logic::CHouseIterator houses;
    for (int h = houses.StartPlayer(player); h >= 0; h = houses.Next())
        if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h))
            if (AreaIndexAt(house->door) == -1)
                AddDistrict(ADK_Expansion, 0, player, house->door, kHouseDistrictRadius);
}

// Returns the slot, not the key, or -1 when the table is full. RemoveDistrict and AreaIndexAt work
// with the key, so the two numbers must not be mixed up.
int CAIBrain::AddDistrict(int kind, int value, int player, const CMapPos& centre, int radius)
{
    SAIDistrictManager& dm = m_image.districts;
    if (dm.count >= kAIDistricts)
        return -1;
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    const int tribe = players && players->GetPlayer(player) ? players->GetPlayer(player)->tribe : 1;
    // The lowest free slot is taken. That puts the first district after a reset, the main one,
    // into slot 0, where GetHome, GetMainRadius and UpdateWants look for it.
    for (int slot = 0; slot < kAIDistricts; ++slot)
    {
        SAIDistrict& d = dm.districts[slot];
        if (d.used)
            continue;
        d = SAIDistrict{};
        d.used = 1;
        d.key = dm.nextKey++;
        d.player = player;
        d.centre = ToNode(centre);
        d.radius = radius;
        CAIDistrict::InitPlanner(d);
        d.kind = kind;
        d.value = value;
        InitDistrictGoods(d, tribe);
        ++dm.count;
        return slot;
    }
    return -1;
}

// Takes a key. The slot is only marked unused and keeps its old contents until AddDistrict clears
// it, which is why the scans over the districts test the used flag first.
void CAIBrain::RemoveDistrict(int key)
{
    SAIDistrictManager& dm = m_image.districts;
    for (SAIDistrict& d : dm.districts)
        if (d.used && d.key == key)
        {
            d.used = 0;
            --dm.count;
            return;
        }
}

// Gives the key of the district, or -1 outside them all. Where districts overlap the lower slot
// wins. The edge is outside: with radius 10, distance 9 belongs to the district and 10 does not.
int CAIBrain::AreaIndexAt(const CMapPos& node) const
{
    for (const SAIDistrict& d : m_image.districts.districts)
        if (d.used && NJ7Logic::GetMapDistance(node, NodeOf(d.centre)) < d.radius)
            return d.key;
    return -1;
}

// Asking ends at the first district that agrees, so the ones after it do not see the request,
// whatever count is.
bool CAIBrain::AnyDistrictCanMake(int good, bool count)
{
    for (SAIDistrict& d : m_image.districts.districts)
        if (d.used && CAIDistrictGoods(d).Ask(good, count))
            return true;
    return false;
}

bool CAIBrain::AnyDistrictLists(int good) const
{
    if (good < 0 || good >= kAIGoodTypes)
        return false;
    for (const SAIDistrict& d : m_image.districts.districts)
        if (d.used && d.goods[good].listed)
            return true;
    return false;
}

// The stored index alone is not enough: the serial shows that the slot still holds the same house,
// and the player check drops one that has changed hands.
int CAIBrain::FindDistrictBarracks() const
{
    for (const SAIDistrict& d : m_image.districts.districts)
        if (d.used && d.barracksHouse >= 0)
            if (const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(d.barracksHouse))
                if (house->serial == d.barracksSerial && house->player == m_image.player)
                    return d.barracksHouse;
    return -1;
}

// Counts goods with a living worker, found by index and serial, so a human bound to two goods
// would count twice.
int CAIBrain::CountProducers() const
{
    int n = 0;
    for (const SAIDistrict& d : m_image.districts.districts)
        if (d.used)
            for (const SAIDistrictGood& g : d.goods)
                if (g.workerIndex >= 0 && NJ7Logic::FindHuman(g.workerIndex, uint32_t(g.workerSerial)))
                    ++n;
    return n;
}

// ---- humans the brain binds

int CAIBrain::FindFreeMan(const CMapPos& node) const
{
    // The scan below keeps the nearest man and, on equal distance, the earlier one; -1 means
    // nobody qualifies.
    const CAIPlayer* scripted = ScriptedPlayer(m_image.player);
    int best = -1, bestDistance = INT_MAX;
    NJ7Logic::CHumanIterator humans;
    for (int i = humans.StartPlayer(m_image.player); i >= 0; i = humans.Next())
    {
        const CHumanCreature* human = NJ7Logic::FindHuman(i);
        // Besides women, children and fighters this passes over builders with work in hand, humans
        // reserved by the scripted player and humans the brain already uses, so that two tasks do
        // not give orders to the same man.
        if (!human || !human->IsAdult() || human->IsFemale() || human->IsChild() || human->IsFighter() ||
            (human->behaviourFlags & kUnavailableFlag) || (human->IsBuilder() && human->HasBuildWork()) ||
            (scripted && scripted->IsHumanReserved(i)) || IsHumanEmployed(i))
            continue;
        const int d = NJ7Logic::GetMapDistance(*human->GetPositionPtr(), node);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Looks through both roles, the military requests whose target is a human, which covers escorted
// ones, and the workers of the used districts. Only indices are compared.
bool CAIBrain::IsHumanEmployed(int human) const
{
    if (m_image.seeker.role.human == human || m_image.guide.role.human == human)
        return true;
    for (const SAIRequest& r : m_image.military.requests)
        if (r.used && r.target.kind == AOK_Human && r.target.index == human)
            return true;
    for (const SAIDistrict& d : m_image.districts.districts)
        if (d.used)
            for (const SAIDistrictGood& g : d.goods)
                if (g.workerIndex == human)
                    return true;
    return false;
}

// Resolves a role to its human and empties the role if he is gone or belongs to another player. It
// leaves wantsHuman alone; asking for a replacement is up to the caller.
CHumanCreature* CAIBrain::l_RoleHuman(SAIBrainRole& role) const
{
    if (role.human < 0)
        return nullptr;
    CHumanCreature* human = NJ7Logic::FindHuman(role.human, uint32_t(role.serial));
    if (!human || human->player != m_image.player)
    {
        role.human = -1;
        role.serial = 0;
        return nullptr;
    }
    return human;
}

// Sends the man back to labourer and withdraws any wish for a new one. It may be called on an
// empty role, where it only resets the fields.
void CAIBrain::l_ReleaseRole(SAIBrainRole& role)
{
    if (CHumanCreature* human = l_RoleHuman(role))
        Order(*human, kCmdChangeJob, kJobLabourer);
    role.human = -1;
    role.serial = 0;
    role.wantsHuman = 0;
}

// When nobody is free the role stays empty with wantsHuman still set. The man's job is not touched
// here; the role's own update orders the change later.
void CAIBrain::l_FillRole(SAIBrainRole& role, const CMapPos& near)
{
    const int found = FindFreeMan(near);
    const CHumanCreature* human = found >= 0 ? HumanAt(found) : nullptr;
    if (!human)
        return;
    role.human = found;
    role.serial = int32_t(human->serial);
    role.wantsHuman = 0;
}

// Takes the slot by reference and sets it to -1, so the request is given back once and a repeated
// call does nothing.
void CAIBrain::l_ReleaseEscort(int32_t& slot)
{
    if (slot >= 0)
        CAIMilitary(*this).ReleaseRequest(slot);
    slot = -1;
}

// ---- equipping, wishes, diplomacy

void CAIBrain::EquipNextHuman()
{
    // If no district can make the good the round is dropped, and the next one starts from the
    // first human.
    if (!AnyDistrictCanMake(kGoodEquipment, true))
    {
        m_image.equipCursor = -1;
        return;
    }
    NJ7Logic::CHumanList* list = NJ7Logic::CHumanList::GetInstance();
    const int capacity = list ? list->GetCapacity() : 0;
    // Handles one own human a turn. With the cursor at 7 the search starts at index 8; when it
    // runs off the end the cursor returns to -1 and the next turn begins at 0.
    for (int i = std::max(0, m_image.equipCursor + 1); i < capacity; ++i)
    {
        CHumanCreature* human = list->IsInUse(i) ? list->GetRecord(i) : nullptr;
        if (!human || human->player != m_image.player)
            continue;
        // The cursor moves before the fitness test, so a human who cannot be equipped uses up one
        // turn but does not hold up those behind him.
        m_image.equipCursor = i;
        if (human->IsAdult() && !human->HasItemA() && AreaIndexAt(*human->GetPositionPtr()) != -1)
            Order(*human, kCmdEquip, kGoodEquipment);
        return;
    }
    m_image.equipCursor = -1;
}

// Raises request counts in the main district only, and none before it lists kGoodMilitary. The
// tool wish waits for the hide to be listed, the equipment wish for two animals of the first
// wanted type.
void CAIBrain::UpdateWants()
{
    ConfirmDistrictRequest();
    SAIDistrict& main = m_image.districts.districts[0];
    if (!main.used || !main.goods[kGoodMilitary].listed)
        return;
    ++main.goods[kGoodHide].requestCount;
    if (main.goods[kGoodHide].listed)
        ++main.goods[kGoodTool].requestCount;
    if (m_image.seeker.wanted[0].type == kAnimalTypeA && m_image.seeker.wanted[0].census >= 2)
        ++main.goods[kGoodEquipment].requestCount;
}

// Looks at one other player a turn, moving the cursor even when that player is skipped. The
// trespass counter therefore counts visits in a row, which lie kAIDiplomacyPlayers turns apart. A
// relation that is already hostile is left as it is.
void CAIBrain::UpdateDiplomacy()
{
    NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
    SAIDiplomacyWatch& watch = m_image.diplomacy;
    const int other = watch.cursor;
    watch.cursor = (watch.cursor + 1) % kAIDiplomacyPlayers;
    const int self = m_image.player;
    if (!players || other == self || !players->IsPresent(other))
        return;
    const int r = players->GetDiplomacy(self, other);
    const int t = players->GetDiplomacy(other, self);
    // Friendship lasts only while it is mutual: if the other side has become neutral or hostile,
    // its stance is copied.
    if (r == NJ7Logic::REL_Friend)
    {
        if (t == NJ7Logic::REL_Friend)
            watch.trespass[other] = 0;
        else
            players->SetDiplomacy(self, other, t);
    }
    else if (r == NJ7Logic::REL_Neutral)
    {
        if (t == NJ7Logic::REL_Enemy)
        {
            players->SetDiplomacy(self, other, NJ7Logic::REL_Enemy);
            return;
        }
        // One fighter of the other player inside any district is enough, and the search stops
        // there.
        bool inside = false;
        NJ7Logic::CHumanIterator humans;
        for (int i = humans.StartPlayer(other); i >= 0 && !inside; i = humans.Next())
            if (const CHumanCreature* human = NJ7Logic::FindHuman(i))
                inside = human->IsFighter() && AreaIndexAt(*human->GetPositionPtr()) != -1;
        int32_t& trespass = watch.trespass[other];
        // A single visit without a fighter starts the count again. From zero, the relation turns
        // hostile on visit number kTrespassLimit + 1 in a row.
        trespass = inside ? std::min(trespass + 1, kMaxTrespass) : 0;
        if (trespass > kTrespassLimit)
            players->SetDiplomacy(self, other, NJ7Logic::REL_Enemy);
    }
}

// ---- the animal seeker

void CAIBrain::ResetAnimalSeeker()
{
    SAIAnimalSeeker& s = m_image.seeker;
    s.role = SAIBrainRole{-1, 0, 0, {}};
    s.wanted[0] = SAIWantedAnimal{kAnimalTypeA, 0, 1, {}};
    s.wanted[1] = SAIWantedAnimal{kAnimalTypeB, 0, 1, {}};
    s.target = SAIObjectRef{};
    s.escort = -1;
}

// Works as a chain in which a turn gets one step further: bind a man, give him the seeker job,
// choose a target, then walk to it. Each step returns early, and the state in m_image.seeker tells
// the next turn where to go on.
void CAIBrain::UpdateAnimalSeeker()
{
    SAIAnimalSeeker& s = m_image.seeker;
    const int self = m_image.player;
    for (SAIWantedAnimal& w : s.wanted)
        w.census = 0;
    NJ7Logic::CAnimalIterator animals;
    for (int i = animals.StartAll(); i >= 0; i = animals.Next())
        if (const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(i))
            for (SAIWantedAnimal& w : s.wanted)
                w.census += animal->animalType == w.type;
    // Only marked types are required, each with at least two animals on the map, whoever owns
    // them.
    bool sufficient = true;
    for (const SAIWantedAnimal& w : s.wanted)
        if (w.marked && w.census < 2)
            sufficient = false;
    CHumanCreature* human = l_RoleHuman(s.role);
    const CMapPos home = GetHome();
    if (sufficient)
    {
        // A seeker no longer needed first walks home and is released once he stands still within
        // 50 nodes of it. The escort is given back on a later turn, when the role is found empty.
        if (!human)
        {
            l_ReleaseEscort(s.escort);
            s.role.wantsHuman = 0;
        }
        else if (NJ7Logic::GetMapDistance(*human->GetPositionPtr(), home) <= kSeekerHomeRange && !human->IsMoving())
            l_ReleaseRole(s.role);
        else
            Order(*human, kCmdMoveTo, home.GetPacked());
        return;
    }
    if (!human)
    {
        // The escort request was made for the previous man, so it has to go before another one is
        // bound.
        l_ReleaseEscort(s.escort);
        s.role.wantsHuman = 1;
        return;
    }
    if (human->job != kJobSeeker)
    {
        Order(*human, kCmdChangeJob, kJobSeeker);
        return;
    }
    const CMapPos at = *human->GetPositionPtr();
    NJ7Logic::CObjectRef target = ToLogicRef(s.target);
    if (!target.IsValid())
    {
        const NJ7Logic::CPlayerDataManager* players = NJ7Logic::CPlayerDataManager::GetInstance();
        // The marks are set anew with each target search. A type with no animal that qualifies in
        // the seeker's region stays unmarked and no longer keeps him in service.
        for (SAIWantedAnimal& w : s.wanted)
            w.marked = 0;
        const int region = RegionAt(at);
        int best = -1, bestCost = INT_MAX;
        uint32_t bestSerial = 0;
        for (int i = animals.StartAll(); i >= 0; i = animals.Next())
        {
            const NJ7Logic::CAnimalCreature* animal = NJ7Logic::FindAnimal(i);
            if (!animal || !animal->GetPosition())
                continue;
            if (animal->player != NJ7Logic::kNaturePlayer &&
                !(players && players->GetDiplomacy(self, animal->player) == NJ7Logic::REL_Enemy))
                continue;
            SAIWantedAnimal* wanted = nullptr;
            // A type stays wanted while the map holds at most one animal of it, matching the two
            // required above.
            for (SAIWantedAnimal& w : s.wanted)
                if (w.type == animal->animalType && w.census <= 1)
                    wanted = &w;
            if (!wanted)
                continue;
            const CMapPos pos = *animal->GetPosition();
            if (RegionAt(pos) != region)
                continue;
            wanted->marked = 1;
            // Five nodes of distance weigh as much as one point of threat. An animal 50 nodes off
            // under threat 10 costs 20, so one 90 nodes off without threat, at 18, is preferred.
            const int cost = CAIMilitary::ThreatAt(pos, self) + NJ7Logic::GetMapDistance(pos, at) / 5;
            if (cost < bestCost)
            {
                bestCost = cost;
                best = i;
                bestSerial = animal->serial;
            }
        }
        if (best >= 0)
            s.target = SAIObjectRef{AOK_Animal, best, int32_t(bestSerial)};
        return;
    }
    if (target.GetOwnerPlayer() != NJ7Logic::kNaturePlayer)
    {
        s.target = SAIObjectRef{};
        return;
    }
    CAIMilitary military(*this);
    // The slot is kept in the image, so the escort is asked for once; as long as it is negative
    // the next turn tries again.
    if (s.escort < 0)
        s.escort = military.AddRequest(ARK_Defend, 0, HumanRef(*human), kEscortRadius, 1, 1);
    CMapPos targetNode;
    target.GetPosition(targetNode);
    // Being sent to his own node makes the man stay put while his surroundings are dangerous.
    // Otherwise the threat at the target decides: 20 still lets him walk, 21 calls for an attack
    // first.
    if (CAIMilitary::ThreatAt(at, self) >= kHumanThreatStop)
        Order(*human, kCmdMoveTo, at.GetPacked());
    else if (CAIMilitary::ThreatAt(targetNode, self) > kTargetThreatLimit)
        military.AddRequest(ARK_Attack, 0, s.target, kEscortRadius, 1, 2);
    else
        Order(*human, kCmdMoveTo, targetNode.GetPacked());
}

// ---- the guide builder

void CAIBrain::l_ResizeGuideCells()
{
    // Without a sector map the grid has no cells, and the site search then finds nothing. The
    // cells keep their contents as long as the size stays the same.
    const NJ7Creatures::CCreatureSectorMap* sectors = NJ7Creatures::CCreatureSectorMap::Get();
    const int columns = sectors ? sectors->GetColumns() : 0;
    const int rows = sectors ? sectors->GetRows() : 0;
    if (columns == m_cellColumns && rows == m_cellRows && m_cells.size() == size_t(columns) * size_t(rows))
        return;
    m_cellColumns = columns;
    m_cellRows = rows;
    m_cells.assign(size_t(columns) * size_t(rows), SGuideCell{0, 0, -1, -1});
}

// Keeps one site over many turns and walks a man through it: find a site, bind a man, ask for an
// escort, change his job, build. If no site is found both the man and the escort are let go.
void CAIBrain::UpdateGuideBuilder()
{
    SAIGuideBuilder& g = m_image.guide;
    const int self = m_image.player;
    l_ResizeGuideCells();
    // The ground may have changed since the site was chosen, for instance because the guide now
    // stands there, so it is tested again each turn.
    if (HasSite(g) && !NJ7Logic::CanPlaceGuideAt(self, NodeOf(g.site), true))
        g.site = SAINode{-1, -1};
    if (!HasSite(g))
    {
        // ChooseGuideSite reads these cells, so they must be filled first. This happens only while
        // a site is missing; a kept site leaves the cells out of date.
        std::fill(m_cells.begin(), m_cells.end(), SGuideCell{0, 0, -1, -1});
        auto cellOf = [this](const CMapPos& p) -> SGuideCell*
        {
            const int sx = p.x / NJ7Creatures::kSectorNodes, sy = p.y / NJ7Creatures::kSectorNodes;
            // The sign test is needed on the node itself: division rounds toward zero, so a node
            // at -1 would otherwise fall into cell 0.
            if (p.x < 0 || p.y < 0 || sx >= m_cellColumns || sy >= m_cellRows)
                return nullptr;
            return &m_cells[size_t(sy) * size_t(m_cellColumns) + size_t(sx)];
        };
        // A cell keeps one guide and one house; where several share it, the last one found
        // supplies the index.
        if (NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance())
            for (int i = 0; i < guides->GetCapacity(); ++i)
            {
                const NJ7Logic::CGuide* guide = guides->IsInUse(i) ? guides->GetRecord(i) : nullptr;
                if (!guide || guide->player != self)
                    continue;
                if (SGuideCell* cell = cellOf(guide->position))
                {
                    cell->guide = 1;
                    cell->guideIndex = i;
                }
            }
        NJ7Logic::CHouseIterator houses;
        for (int h = houses.StartPlayer(self); h >= 0; h = houses.Next())
        {
            const NJ7Logic::CHouse* house = NJ7Logic::GetHouseChecked(h);
            if (!house || house->demolished)
                continue;
            if (SGuideCell* cell = cellOf(house->position))
            {
                cell->house = 1;
                cell->houseIndex = h;
            }
        }
        ChooseGuideSite();
    }
    if (!HasSite(g))
    {
        l_ReleaseEscort(g.escort);
        l_ReleaseRole(g.role);
        return;
    }
    CHumanCreature* human = l_RoleHuman(g.role);
    if (!human)
    {
        l_ReleaseEscort(g.escort);
        g.role.wantsHuman = 1;
        return;
    }
    CAIMilitary military(*this);
    if (g.escort < 0)
        g.escort = military.AddRequest(ARK_Defend, 0, HumanRef(*human), kEscortRadius, 1, 1);
    const CMapPos at = *human->GetPositionPtr();
    const CMapPos site = NodeOf(g.site);
    // One order a turn, danger to the man first. He holds his place above threat 10, then takes
    // the job, then builds if the site's threat is at most 20; beyond that the military is asked
    // to clear the site.
    if (CAIMilitary::ThreatAt(at, self) > kGuideThreatStop)
        Order(*human, kCmdMoveTo, at.GetPacked());
    else if (human->job != kJobSeeker)
        Order(*human, kCmdChangeJob, kJobSeeker);
    else if (CAIMilitary::ThreatAt(site, self) <= kTargetThreatLimit)
        Order(*human, kCmdBuildGuide, site.GetPacked());
    else
        military.AddRequest(ARK_Attack, 0, NodeRef(site), kGuideAttackRadius, 4, 4);
}

// Joining separate guide networks comes before covering new ground. Only when there are fewer than
// two networks, or no pair yields a site, are cells with a house but no guide tried.
bool CAIBrain::ChooseGuideSite()
{
    NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance();
    int nets[kGuideNets];
    CMapPos nodes[kGuideNets];
    int count = 0;
    for (const SGuideCell& cell : m_cells)
    {
        if (!cell.guide || count >= kGuideNets || !guides || cell.guideIndex < 0 ||
            cell.guideIndex >= guides->GetCapacity() || !guides->IsInUse(cell.guideIndex))
            continue;
        const NJ7Logic::CGuide& guide = *guides->GetRecord(cell.guideIndex);
        // One guide stands for each network; a negative network id is passed over, and so is a
        // network already listed.
        if (guide.networkId < 0 || std::find(nets, nets + count, guide.networkId) != nets + count)
            continue;
        nets[count] = guide.networkId;
        nodes[count] = guide.position;
        ++count;
    }
    if (count >= 2 && l_ChooseBetweenNets(nodes, nets, count))
        return true;
    m_image.guide.scanDone = 1;
    return l_ChooseInHouseCells();
}

namespace
{
// The player's guide of the network nearest to the node.
CMapPos NearestGuideOfNet(int player, int net, const CMapPos& towards, const CMapPos& fallback)
{
    CMapPos best = fallback;
    int bestDistance = INT_MAX;
    NJ7Logic::CGuideList* guides = NJ7Logic::CGuideList::GetInstance();
    for (int i = 0; guides && i < guides->GetCapacity(); ++i)
    {
        const NJ7Logic::CGuide* guide = guides->IsInUse(i) ? guides->GetRecord(i) : nullptr;
        if (!guide || guide->player != player || guide->networkId != net)
            continue;
        const int d = NJ7Logic::GetMapDistance(guide->position, towards);
        if (d < bestDistance)
        {
            bestDistance = d;
            best = guide->position;
        }
    }
    return best;
}

// Carries the search limits into IsGoodGuideSite and the result back. bestCost starts as the
// caller's cost limit and tightens with each node accepted.
struct SGuideSiteSearch
{
    int player;
    int minimumSteps;
    const CMapPos* costTarget;
    int bestCost;
    int bestThreat;
    bool found;
    CMapPos site;
};

// A node beyond the minimum steps where a guide may stand (and, with a cost target, whose cost
// towards it stays within the best so far); the lowest threat wins.
bool IsGoodGuideSite(const CMapPos& node, NJ7Creatures::SFloodSearchContext& context)
{
    SGuideSiteSearch& s = *static_cast<SGuideSiteSearch*>(context.user);
    // Keeps a new guide away from the start: with a minimum of 15, the first step that qualifies
    // is 16.
    if (context.step <= s.minimumSteps)
        return false;
    int cost = 0;
    if (s.costTarget)
    {
        const int walk = NJ7Creatures::NodeWalkingCost(NJ7Logic::CLogicMap::GetNode(node));
        // Squaring the walking cost makes hard ground count heavily: 20 nodes from the target, a
        // cost of 3 gives 29 and a cost of 6 gives 56.
        cost = NJ7Logic::GetMapDistance(node, *s.costTarget) + walk * walk;
        if (cost > s.bestCost)
            return false;
    }
    if (!NJ7Logic::CanPlaceGuideAt(s.player, node, true))
        return false;
    const int threat = CAIMilitary::ThreatAt(node, s.player);
    // The first node that passes is taken whatever its threat. A later one must have a lower
    // threat and, with a cost target, a cost no higher than that of the current choice.
    if (!s.found || threat < s.bestThreat)
    {
        s.found = true;
        s.bestThreat = threat;
        s.bestCost = cost;
        s.site = node;
    }
    // False even for an accepted node, since the answer is left in s and the remaining nodes are
    // still to be compared.
    return false;
}
} // namespace

// The output node is written only on success, so the caller's value survives a failed search.
bool CAIBrain::FindGuideSite(int player, const CMapPos& start, int distance, int minimumSteps,
                             const CMapPos* costTarget, int costLimit, CMapPos& out)
{
    SGuideSiteSearch search{player, minimumSteps, costTarget, costLimit, 0, false, CMapPos()};
    NJ7Creatures::FloodSearch(start, distance, true, &IsGoodGuideSite, &search, false);
    if (search.found)
        out = search.site;
    return search.found;
}

bool CAIBrain::l_ChooseBetweenNets(const CMapPos (&nodes)[kGuideNets], const int (&nets)[kGuideNets], int count)
{
    const int self = m_image.player;
    // The walk request is the brain's own, not one of the map's pool: planning takes nothing
    // that would have to be given back.
    NJ7Creatures::CBoundedWalkRequest walk;
    // Tries each pair of networks once and stops at the first that gives a site. A pair passes
    // through three stages: a spot on the walk between them, a flood around the first, and finally
    // a road along the walked path.
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b)
        {
            if (RegionAt(nodes[a]) != RegionAt(nodes[b]))
                continue;
            // The listed nodes are arbitrary members of their networks, so the ends are moved
            // closer: first the guide of one network nearest to the other's node, then the guide
            // of the other nearest to that. The second step relies on the first.
            const CMapPos first = NearestGuideOfNet(self, nets[a], nodes[b], nodes[a]);
            const CMapPos second = NearestGuideOfNet(self, nets[b], first, nodes[b]);
            StartBrainWalk(walk, first, second, kGuideSearchDistance);
            std::vector<CMapPos> path;
            // The counter ends the walk even if it never reports that it has finished.
            for (int guard = BrainWalkStepLimit(); guard > 0; --guard)
            {
                if (walk.Step() < 0)
                    break;
                path.push_back(walk.currentNode);
                if (NJ7Logic::CanPlaceGuideAt(self, walk.currentNode, true))
                {
                    m_image.guide.site = ToNode(walk.currentNode);
                    return true;
                }
            }
            CMapPos site;
            // The limit is the distance between the two guides, so the site cannot lie farther
            // from the second than the first does. At distance 40, a node 30 away with walking
            // cost 3 passes with 39, while cost 4 gives 46 and fails.
            if (FindGuideSite(self, first, kGuideSearchDistance, kLinkSiteMinimumSteps, &second,
                              NJ7Logic::GetMapDistance(first, second), site))
            {
                m_image.guide.site = ToNode(site);
                return true;
            }
            // With no room for a guide, the nodes walked are marked as road inside one map change,
            // and the search goes on with the next pair. A call that returns false may thus have
            // altered the map.
            if (!path.empty())
            {
                NJ7Logic::BeginMapChange();
                for (const CMapPos& node : path)
                    NJ7Logic::SetLogicRoadInBatch(node, true);
                NJ7Logic::EndMapChange();
            }
        }
    return false;
}

// Takes the first cell in row order that has a house and no guide and offers a valid node. Cells
// whose house is gone are skipped.
bool CAIBrain::l_ChooseInHouseCells()
{
    const int self = m_image.player;
    const int size = NJ7Creatures::kSectorNodes;
    for (int cy = 0; cy < m_cellRows; ++cy)
        for (int cx = 0; cx < m_cellColumns; ++cx)
        {
            const SGuideCell& cell = m_cells[size_t(cy) * size_t(m_cellColumns) + size_t(cx)];
            const NJ7Logic::CHouse* house =
                cell.house && !cell.guide ? NJ7Logic::GetHouseChecked(cell.houseIndex) : nullptr;
            if (!house)
                continue;
            const int region = RegionAt(house->position);
            // A node must lie in this very cell, whose upper borders belong to the neighbours, and
            // in the house's region, so that the guide does not end up across a barrier from it.
            auto admits = [&](const CMapPos& node)
            {
                return node.IsInNodeGrid() && node.x >= cx * size && node.x < (cx + 1) * size && node.y >= cy * size &&
                       node.y < (cy + 1) * size && RegionAt(node) == region &&
                       NJ7Logic::CanPlaceGuideAt(self, node, true);
            };
            const CMapPos centre(cx * size + size / 2, cy * size + size / 2);
            CMapPos found;
            bool ok = admits(centre);
            if (ok)
                found = centre;
            // Rings grow outward from the middle of the cell, so the node found lies on the
            // smallest ring that has one. If all 19 fail, the next cell is tried.
            for (int r = 1; r <= kHouseCellRings && !ok; ++r)
                ok = WalkRing(centre, r,
                              [&](const CMapPos& node)
                              {
                                  if (!admits(node))
                                      return false;
                                  found = node;
                                  return true;
                              });
            if (ok)
            {
                m_image.guide.site = ToNode(found);
                return true;
            }
        }
    return false;
}

} // namespace NJ7AI
