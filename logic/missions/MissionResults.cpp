// The results of missions: the dispatcher and every action of the vocabulary. Arguments come
// from mission.inc and are checked before they index anything; objects that a result removes or
// hands over are collected first, so that the walks over the pools stay valid.
#include "logic/missions/MissionResults.h"

#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/AreaSearch.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/houses/HouseList.h"
#include "logic/houses/MapGoods.h"
#include "logic/houses/Placement.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/CampaignData.h"
#include "logic/missions/MissionData.h"
#include "logic/missions/MissionInfo.h"
#include "logic/missions/MissionLookups.h"
#include "logic/missions/MissionRows.h"
#include "logic/missions/MissionWorld.h"
#include "logic/missions/MultiplayerGoals.h"
#include "logic/moveables/CreatureIterators.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/players/TributeManager.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/AIServices.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/services/LandscapeGfx.h"
#include "logic/static/StaticVehicleTypes.h"
#include "logic/vehicles/VehicleCreature.h"
#include "logic/walls/Gates.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace NJ7Logic
{

using namespace MissionWorld;

namespace
{
// Used while no sink is registered, so the results can call the sink without testing for null.
CMissionResultSink g_quietSink;
CMissionResultSink* g_sink = nullptr;

constexpr int kMultiplayerMapType = 4;
// Applies to humans and vehicles separately, so one MoveUnitsInArea result can move 20 of each.
constexpr int kMoveLimit = 20;
constexpr int kRebuildLimit = 10;
// The number of houses one hit point result touches, not an amount of hit points.
constexpr int kHitPointLimit = 100;
constexpr int kHouseSearchDistance = 12;
constexpr int kImportMarkerKind = 2, kAreaMarkerKind = 3, kMagicMarkerKind = 4;
// Bit 7 of a human's behaviourFlags, which SetImportHumanFlag switches. SetHumanBehaviourFlag
// reaches the same bit when its mask contains it.
constexpr uint32_t kImportHumanFlag = 0x80;
constexpr int kTextMissionWon = 10, kTextMissionFailed = 11;
constexpr int kMessageWon = 6, kMessageFailed = 7;
constexpr int kCodeWalk = 4, kCodeTarget = 17, kCodeBoard = 38, kCodeLeave = 39;
constexpr int kCodeDrive = 101, kCodeDock = 103;
// Action numbers for IsActionOffered, asked before a board or leave command is posted. They are
// numbered apart from the command codes above.
constexpr int kMayBoard = 12, kMayLeave = 13;

const char* const kBriefingSound = "data\\engine2d\\bin\\sounds\\gui\\Briefing_Popup.wav";
const char* const kTeleportSound = "data\\engine2d\\bin\\sounds\\misc\\teleporter.wav";
const char* const kEarthquakeSound = "data\\engine2d\\bin\\sounds\\misc\\earthquak.wav";

// The landscape graphics the removal rows look for.
const char* const kWaveGfx[] = {"fx wave", "fx wave land"};
const char* const kSmokeGfx[] = {
    "fx fire",         "fx fire 2", "fx smoke",         "fx fire small",      "fx wave land",
    "fx fire incense", "fx fog",    "fx fog waterfall", "fx fog waterfall00", "fx waterfall"};
const char* const kBlockerGfx[] = {"block"};
const char* const kFx1Gfx[] = {"fx fog", "fx fog waterfall", "fx fog waterfall00", "fx waterfall"};
const char* const kFx2Gfx[] = {"fx fire",   "fx fire 2",     "fx fire house 0", "fx fire house 1",
                               "fx fire 2", "fx fire small", "fx smoke",        "fx fire house 2"};

template <class FFirst, class FNext>
std::vector<int> Collect(int id, FFirst first, FNext next, size_t limit = SIZE_MAX)
{
    // Returns indices rather than pointers, so each caller looks the object up again when its turn
    // comes. The limit is tested before each push: 0 gives an empty list, and the default takes
    // every match.
    std::vector<int> found;
    for (int i = first(id); i != -1 && found.size() < limit; i = next(id, i))
        found.push_back(i);
    return found;
}
std::vector<int> HumansOf(int id, size_t limit = SIZE_MAX)
{
    return Collect(id, FindHumanByMissionId, FindNextHumanByMissionId, limit);
}
std::vector<int> VehiclesOf(int id, size_t limit = SIZE_MAX)
{
    return Collect(id, FindVehicleByMissionId, FindNextVehicleByMissionId, limit);
}
// At most one demolished house can be in this list, and then it stands first, because the
// follow-up lookup passes over such houses.
std::vector<int> HousesOf(int id, size_t limit = SIZE_MAX)
{
    return Collect(id, FindHouseByMissionId, FindNextHouseByMissionId, limit);
}
std::vector<int> AnimalsOf(int id) { return Collect(id, FindAnimalByMissionId, FindNextAnimalByMissionId); }

// Runs an iterator to its end or to the limit. The start callable picks the kind of walk and
// returns the first index, so one loop serves walks by player and walks by range.
template <class TIterator, class FStart>
std::vector<int> Walk(FStart start, size_t limit = SIZE_MAX)
{
    std::vector<int> found;
    TIterator it;
    for (int i = start(it); i != -1 && found.size() < limit; i = it.Next())
        found.push_back(i);
    return found;
}
// Without a centre the radius is ignored and the walk covers all of the player's humans. The
// vehicle, animal and house versions below follow the same rule.
std::vector<int> HumansOfPlayer(int player, const CMapPos* centre = nullptr, int radius = 0)
{
    return Walk<CHumanIterator>(
        [&](CHumanIterator& it)
        { return centre ? it.StartPlayerInRange(player, *centre, radius) : it.StartPlayer(player); });
}
// The cargo a vehicle still has room for: its type's stock slots less everything it carries.
int FreeCargoSpace(const CVehicleCreature& vehicle)
{
    const SVehicleTypeData* data = vehicle.GetTypeData();
    int carried = 0;
    for (uint8_t amount : vehicle.cargo)
        carried += amount;
    // A vehicle without type data has no room. Carrying more than the slots allow gives 0, not a
    // negative space: 20 slots with 23 carried would be -3.
    return data ? std::max(0, data->stockSlots - carried) : 0;
}

std::vector<int> VehiclesOfPlayer(int player, const CMapPos* centre = nullptr, int radius = 0)
{
    return Walk<CVehicleIterator>(
        [&](CVehicleIterator& it)
        { return centre ? it.StartPlayerInRange(player, *centre, radius) : it.StartPlayer(player); });
}
std::vector<int> AnimalsOfPlayer(int player, const CMapPos* centre = nullptr, int radius = 0)
{
    return Walk<CAnimalIterator>(
        [&](CAnimalIterator& it)
        { return centre ? it.StartPlayerInRange(player, *centre, radius) : it.StartPlayer(player); });
}
std::vector<int> HousesOfPlayer(int player, const CMapPos* centre = nullptr, int radius = 0, size_t limit = SIZE_MAX)
{
    return Walk<CHouseIterator>(
        [&](CHouseIterator& it)
        { return centre ? it.StartPlayerInRange(player, *centre, radius) : it.StartPlayer(player); },
        limit);
}

// The flood-search visitor of "SetHouse": the first node where the player's house fits.
struct SHousePlacement
{
    // The first three fields are the question and found is the answer; found means something only
    // after the search has succeeded.
    int player, gfx, size;
    CMapPos found;
};
bool HousePlacementVisitor(const CMapPos& node, void* user)
{
    // The grid test comes before the placement test, so CanPlaceHouseAt is asked about grid nodes
    // only. Answering true ends the search with this node.
    SHousePlacement& search = *static_cast<SHousePlacement*>(user);
    if (!node.IsInNodeGrid() || !CanPlaceHouseAt(search.player, search.gfx, search.size, node, false, false))
        return false;
    search.found = node;
    return true;
}

// An effect flash of the radius at a node: the node and its rings.
void Flash(const CMapPos& node, int radius)
{
    WalkNodeAndRings(node, radius,
                     [](const CMapPos& at)
                     {
                         BroadcastLogicEvent(LE_NodeEffect, true, 4, at.GetPacked(), 0);
                         // False keeps the walk going, so the whole disc flashes.
                         return false;
                     });
}

// The command is issued in the name of the human's own player, so a human that has changed owner
// gets its orders from the new one.
void PostToHuman(CHumanCreature& human, int code, int a, int b, int c, int d)
{
    GetCreatureBehaviour().PostGameCommand(human, MakeGameCommand(code, human.player, a, b, c, d));
}

// Nothing on the node: the landscape object there is removed (inside the open batch).
void ClearLandscape(const CMapPos& node)
{
    // A node of another kind, such as a house node, is left as it is. The caller must have opened
    // the batch with BeginMapChange.
    if (node.IsInNodeGrid() && CLogicMap::GetNode(node).kind == NK_Landscape)
        PlaceLogicLandscapeInBatch(node, 0, 0, -1, false, -1);
}

template <size_t N>
void RemoveLandscapesNamed(const CMapPos& centre, int radius, const char* const (&names)[N])
{
    int gfx[N];
    // All names are resolved before the batch opens, and a single one that gives -1 ends the
    // removal with the map untouched. Until a name lookup is registered every name gives -1, so
    // nothing is removed.
    for (size_t i = 0; i < N; ++i)
        if ((gfx[i] = LookupLandscapeGfx(names[i])) == -1)
            return;
    BeginMapChange();
    WalkNodeAndRings(centre, radius,
                     [&](const CMapPos& node)
                     {
                         if (node.IsInNodeGrid() && CLogicMap::GetNode(node).kind == NK_Landscape)
                             for (int g : gfx)
                                 if (GetNodeLandscapeGfx(node) == g)
                                 {
                                     ClearLandscape(node);
                                     // The object is gone, so the other graphics need no
                                     // comparison with this node.
                                     break;
                                 }
                         return false;
                     });
    EndMapChange();
}

// A human or vehicle moved onto the target, announced with flashes and shown its surroundings.
void MoveHumanTo(CHumanCreature& human, const CMapPos& target)
{
    // The first flash marks the place the human leaves, so it has to come before PlaceOnNode
    // changes the position.
    if (const CMapPos* at = human.GetPositionPtr())
        Flash(*at, 1);
    if (CMapMoveable* moveable = human.GetMoveable())
        moveable->PlaceOnNode(target);
    // The walk command names the same node as the placement, so the human's order and its position
    // agree.
    PostToHuman(human, kCodeWalk, human.index, int(human.serial), target.GetPacked(), 0);
    // Uncovers the target for the human's own player, as far as this human sees.
    CLogicMap::ExploreArea(human.player, target, human.sightRadius);
    Flash(target, 1);
}

void SetHumanFlag(CHumanCreature& human, uint32_t bits, bool on)
{
    // Bits outside the mask keep their value: flags 0x83 with bits 0x80 switched off leave 0x03.
    human.behaviourFlags = on ? human.behaviourFlags | bits : human.behaviourFlags & ~bits;
}

// The allowed entry and, when it changes, the job qualifications of the player's humans of the
// tribe follow it.
void AllowEntry(int player, int tribe, uint8_t* entry)
{
    // Null means the caller found no valid table entry. An entry already set also ends here, so
    // qualifications are worked out again only when something changed.
    if (!entry || *entry)
        return;
    *entry = 1;
    for (int i : HumansOfPlayer(player))
        if (CHumanCreature* human = FindHuman(i); human && human->tribe == tribe)
            GetCreatureBehaviour().UpdateJobQualifications(*human);
}

void TransferGuides(int from, int to, const CMapPos* centre, int radius)
{
    CGuideNetManager* net = CGuideNetManager::GetInstance();
    CGuideList* guides = net ? net->GetGuideList() : nullptr;
    if (!guides)
        return;
    // The guides are listed before any of them is changed, because the walk selects by player and
    // the second loop changes the player and the links.
    std::vector<int> found;
    CGuideIterator it;
    if (centre)
        it.StartPlayerInRange(from, *centre, radius);
    else
        it.StartPlayer(from);
    // The first guide comes from Next here, while Walk takes its first index from the start call.
    for (int i = it.Next(); i != -1; i = it.Next())
        found.push_back(i);
    for (int i : found)
    {
        // The owner is set before the relink, so LinkGuide already sees a guide of the new player.
        guides->GetRecord(i)->player = to;
        net->LinkGuide(i);
    }
}

// Everything of player a (within the radius of a centre when given) goes to player b.
void TransferPlayer(int from, int to, const CMapPos* centre, int radius, bool releaseHumans)
{
    // The order is vehicles, houses, humans, animals, guides. Each list is gathered when its own
    // loop starts, so whatever an earlier step has already handed over no longer counts as the old
    // player's and is not handled twice.
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    for (int i : VehiclesOfPlayer(from, centre, radius))
        if (CVehicleCreature* vehicle = FindVehicle(i))
            behaviour.ChangeVehicleOwner(*vehicle, to);
    for (int i : HousesOfPlayer(from, centre, radius))
        if (CHouse* house = GetHouseChecked(i))
            house->ChangeOwner(to);
    for (int i : HumansOfPlayer(from, centre, radius))
        if (CHumanCreature* human = FindHuman(i))
            behaviour.ChangeHumanOwner(*human, to, releaseHumans);
    for (int i : AnimalsOfPlayer(from, centre, radius))
        if (CAnimalCreature* animal = FindAnimal(i))
            animal->ChangeOwner(to);
    TransferGuides(from, to, centre, radius);
}

void SetInfoLine(int player, int line, std::initializer_list<int> values)
{
    CMissionInfoManager* info = CMissionInfoManager::GetInstance();
    if (!info)
        return;
    // Values that are not given stay 0: {1, 7} stores kind 1, text id 7 and eight zeros. The list
    // may hold at most ten values, the kind included.
    int v[10] = {};
    int i = 0;
    for (int value : values)
        v[i++] = value;
    info->SetLine(player, line, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

// A marker item of the kind created on the node, or every such item on it removed.
void SetNodeMarkers(const CMapPos& node, bool on, int kind)
{
    CMoveableItemList* items = CMoveableItemList::GetInstance();
    if (!node.IsInNodeGrid() || !items)
        return;
    // Switching on does not look for a marker that is already there; switching off removes every
    // match on the node, however many there are.
    if (on)
    {
        items->CreateItem(kind, node, -1);
        return;
    }
    // The count and the highest index are read again at each step, because DeleteItem can lower
    // them or empty the pool during the loop.
    for (int i = items->GetLowestUsed(); items->GetUsedCount() && i <= items->GetHighestUsed(); ++i)
        if (items->IsInUse(i) && items->GetRecord(i)->kindValue == kind)
            if (const CMapMoveable* m = FindMapMoveable(items->GetRecord(i)->moveable);
                m && m->IsPlaced() && m->position == node)
                items->DeleteItem(i);
}

// Markers on the ring of the radius, every spacing-th step of each side.
void SetRingMarkers(const CMapPos& centre, int radius, int spacing, bool on, int kind)
{
    if (!centre.IsInNodeGrid() || !CMoveableItemList::GetInstance())
        return;
    // A radius of 0 or less counts as 1 before RingReach caps it, so the centre itself is not the
    // ring.
    radius = std::min(std::max(radius, 1), RingReach(centre));
    // At least 1, because the loop below divides by it.
    spacing = std::max(spacing, 1);
    CMapPos node = centre;
    // Starts at the up-left corner and walks the six sides in direction order, radius steps each,
    // which closes the ring without visiting a node twice.
    node.StepTimes(MD_UpLeft, radius);
    for (int side = 0; side < 6; ++side)
        for (int step = 0; step < radius; ++step)
        {
            // The count restarts on each side, so every corner is chosen. Radius 6 with spacing 4
            // takes steps 0 and 4 of each side, 12 nodes; a spacing of the radius or more leaves
            // the six corners.
            if (step % spacing == 0)
                SetNodeMarkers(node, on, kind);
            node.Step(side);
        }
}
} // namespace

// Null brings back the quiet sink. The pointer is kept but not owned, so the sink must outlive its
// registration.
void SetMissionResultSink(CMissionResultSink* sink) { g_sink = sink; }
CMissionResultSink& GetMissionResultSink() { return g_sink ? *g_sink : g_quietSink; }

// Runs a single result, chosen by its action number; what an argument means depends on the action.
// Nothing is returned: a case that lacks its object, manager or valid argument leaves quietly, and
// SetHouse alone reports a failure.
void CMissionDataManager::ExecuteResult(const SMissionResult& result)
{
    const SArgsFromOne a{result.args}; // a[1] .. a[10] in signature order
    SMissionDataBlock& block = *m_block;
    CMissionResultSink& sink = GetMissionResultSink();
    CPlayerDataManager* players = CPlayerDataManager::GetInstance();
    CCreatureBehaviour& behaviour = GetCreatureBehaviour();
    char text[SMissionResult::kTextSize];
    // Copies at most kTextSize - 1 characters, so text is terminated even when result.text fills
    // its field without a closing zero.
    std::snprintf(text, sizeof text, "%.*s", SMissionResult::kTextSize - 1, result.text);

    switch (result.action)
    {
    // ---- mission control
    case MA_PlayCutscene:
        // a[2] decides whether the cutscene number is also kept in the block; the event below goes
        // out either way.
        if (a[2] != 0)
            block.requestedCutscene = a[1];
        BroadcastLogicEvent(LE_PlayCutscene, true, a[1], 0, 0);
        block.stopPass = 1;
        sink.PlaySound(kBriefingSound);
        break;
    case MA_ActivateMission:
    case MA_DeactivateMission:
        // A mission number that GetMissionChecked refuses gives null, and nothing changes.
        if (SMissionRecord* mission = GetMissionChecked(a[1]))
            mission->SetActive(result.action == MA_ActivateMission);
        break;
    case MA_MissionWon:
    case MA_MissionFailed:
    {
        // The won and failed flags stand once in the block, not per player. The player a[1]
        // matters only for the message event and the multiplayer goals.
        const bool won = result.action == MA_MissionWon;
        // A missing text skips the display alone; the flag, the event and the goals still follow.
        if (const char* message = GetMiscLogicText(won ? kTextMissionWon : kTextMissionFailed))
            sink.ShowText(message);
        (won ? block.won : block.failed) = 1;
        BroadcastLogicEvent(LE_PlayerMessage, true, a[1], won ? kMessageWon : kMessageFailed, 0);
        // On other map types the goal manager is not told, so there the result ends with the flag
        // and the event.
        if (g_GameState.identity.mapType == kMultiplayerMapType)
            if (CMultiplayerGoalManager* goals = CMultiplayerGoalManager::GetInstance())
                won ? goals->PlayerWonByMission(a[1]) : goals->PlayerLostByMission(a[1]);
        break;
    }
    case MA_AllowMap:
        if (CCampaignStaticDataManager* campaign = CCampaignStaticDataManager::GetInstance())
            campaign->AddSubMission(a[1], a[2], true);
        break;
    case MA_Exit:
        BroadcastLogicEvent(LE_MissionExit, true, 0, 0, 0);
        break;
    case MA_SetVisible:
        if (SMissionRecord* mission = GetMissionChecked(a[1]))
            mission->visible = a[2] != 0;
        break;
    case MA_StartSubMission:
        // Leaves a request in the block, two keys and a flag; no map is switched inside this call.
        block.switchKey1 = a[1];
        block.switchKey2 = a[2];
        block.mapSwitchRequest = 1;
        break;
    case MA_EndSubMission:
        block.returnRequest = 1;
        break;
    case MA_DisableAll:
        // The stored count is held against the array size as well, so a count above kMaxMissions
        // cannot lead past the array.
        for (int n = 0; n < block.missionCount && n < SMissionDataBlock::kMaxMissions; ++n)
            block.missions[n].SetActive(false);
        break;
    case MA_MissionQuitAndPlayVideo:
    {
        char sequence[16];
        // Pads to four digits, so 7 becomes seq_0007. The longest int has 11 characters with its
        // sign, which with the prefix and the closing zero fills the 16 bytes exactly.
        std::snprintf(sequence, sizeof sequence, "seq_%4.4d", a[1]);
        sink.Command("start_fmv", sequence);
        break;
    }

    // ---- creating objects
    case MA_SetHuman:
        CreateHuman(a[1], a[2], a[3], NodeArg(a[4], a[5]), a[6], a[7]);
        break;
    // A count a[8] of zero or less creates nobody. All humans of the group get the same arguments,
    // the start node included.
    case MA_SetHumanX:
        // Bounded by the human pool: creation fails once it is full.
        for (int i = 0; i < a[8] && i < CHumanList::GetInstance()->GetCapacity(); ++i)
            if (CreateHuman(a[1], a[2], a[3], NodeArg(a[4], a[5]), a[6], a[7]) < 0)
                break;
        break;
    case MA_SetAnimal:
        CreateAnimal(a[1], a[2], a[3], NodeArg(a[4], a[5]), a[6], a[7]);
        break;
    case MA_SetVehicle:
    {
        // The vehicle comes first, because the crew needs its seat node and its crewJob.
        const int index = CreateVehicle(a[1], a[2], a[3], NodeArg(a[4], a[5]), a[6]);
        CVehicleCreature* vehicle = index >= 0 ? FindVehicle(index) : nullptr;
        CMapPos seat;
        // Leaving here keeps the vehicle without a crew: either a[7] asked for none, or passenger
        // place 0 has no node in the grid.
        if (!vehicle || a[7] == 0 || !vehicle->GetPassengerNode(seat, 0) || !seat.IsInNodeGrid())
            break;
        const int crew = CreateHuman(a[1], a[2], vehicle->crewJob, seat, a[6], 0);
        CHumanCreature* human = crew >= 0 ? FindHuman(crew) : nullptr;
        // The crew member takes its seat and gets in; one that cannot goes again.
        if (human && !(behaviour.BoardVehicle(*human, index, int(vehicle->serial)) && behaviour.EnterVehicle(*human)))
            CHumanList::GetInstance()->DeleteHuman(crew);
        break;
    }
    case MA_SetHouse:
    {
        // The nearest place in walking reach of the node, as the creature behaviour's flood
        // search finds it: a house never lands across water or a wall from where it was meant.
        SHousePlacement search{a[1], FindHouseGfxByName(text), a[3], {}};
        // An unknown graphic name skips the search and ends in the error message. The house is
        // created on search.found, which the visitor has filled by then, not on the node from the
        // arguments.
        if (search.gfx >= 0 &&
            SearchArea(NodeArg(a[5], a[6]), kHouseSearchDistance, false, &HousePlacementVisitor, &search, false))
            CreateHouse(a[1], search.gfx, a[3], search.found, a[4] != 0, a[7]);
        else
            ReportLogicError("Can't set House near Position %d %d!!!", a[5], a[6]);
        break;
    }
    case MA_SetLandscape:
        BeginMapChange();
        // The sink gets the landscape by its name, inside a batch that is opened and closed here.
        sink.PlaceLandscapeAt(NodeArg(a[1], a[2]), text, a[4], a[5] != 0);
        EndMapChange();
        break;
    case MA_SetRandomChestOnRandomPos:
        SetRandomChestOnRandomPos(a[1]);
        break;
    case MA_SetRandomChestOnPosition:
        SetRandomChestOnPosition(a[1], NodeArg(a[2], a[3]));
        break;

    // ---- removing objects and landscapes
    case MA_RemoveHumans:
    case MA_RemoveAnimals:
    {
        const std::vector<int> found = result.action == MA_RemoveHumans ? HumansOf(a[1]) : AnimalsOf(a[1]);
        // The switch outlives this call, so it has to be reset after the loop; a new early exit in
        // between would leave it on.
        bSilentDrops = 1;
        for (int i : found)
        {
            if (result.action == MA_RemoveHumans)
            {
                if (CHumanCreature* human = FindHuman(i))
                    RemoveMapMoveable(human->moveable);
            }
            else if (CAnimalCreature* animal = FindAnimal(i))
                RemoveMapMoveable(animal->moveable);
        }
        bSilentDrops = 0;
        break;
    }
    case MA_RemoveVehicles:
        // Each index is looked up again at its turn, so a vehicle that went away together with an
        // earlier one is passed over.
        for (int i : VehiclesOf(a[1]))
            if (CVehicleCreature* vehicle = FindVehicle(i))
                RemoveMapMoveable(vehicle->moveable);
        break;
    case MA_RemoveVehiclesWithMissionId:
    {
        const std::vector<int> found = VehiclesOf(a[1], kMissionCollectLimit);
        // Both switches are saved and put back, so a value set before this result holds again
        // after it.
        const uint8_t drops = bSilentDrops, remains = bSilentRemains;
        bSilentDrops = bSilentRemains = 1;
        for (int i : found)
        {
            CVehicleCreature* vehicle = FindVehicle(i);
            if (!vehicle)
                continue;
            // Riders go before their vehicle, because the seats are read from the vehicle's
            // record. The serial must match as well as the index, so a seat that names a reused
            // index does not remove another human.
            if (a[2] != 0)
                for (int seat = 0; seat < kVehicleSeats; ++seat)
                    if (const SVehicleSeat& place = vehicle->seats[seat]; place.human >= 0)
                        if (CHumanCreature* rider = FindHuman(place.human, uint32_t(place.serial)))
                            RemoveMapMoveable(rider->moveable);
            // The flash needs the vehicle's position, so it comes before the removal.
            Flash(vehicle->GetMapPosition(), 2);
            RemoveMapMoveable(vehicle->moveable);
        }
        bSilentDrops = drops;
        bSilentRemains = remains;
        break;
    }
    case MA_RemoveHouses:
        for (int i : HousesOf(a[1]))
            if (const CHouse* house = GetHouseChecked(i))
                RemoveHouseAt(house->position);
        break;
    case MA_RemoveHumansNearPos:
        // Humans are only marked here, not removed, so the iterator over the node's moveables
        // stays valid. Neither owner nor mission id matters: every human found on these nodes is
        // marked.
        WalkNodeAndRings(NodeArg(a[1], a[2]), a[3],
                         [](const CMapPos& node)
                         {
                             if (!node.IsInNodeGrid())
                                 return false;
                             CMapMoveableIterator it;
                             for (int m = it.StartNode(node); m != -1; m = it.Next())
                                 if (CMapMoveable* moveable = FindMapMoveable(m);
                                     moveable && moveable->kind == MMK_Human)
                                     moveable->removalMark = 1;
                             return false;
                         });
        break;
    case MA_RemoveLandscape:
        BeginMapChange();
        ClearLandscape(NodeArg(a[1], a[2]));
        EndMapChange();
        break;
    case MA_RemoveLandscapesInArea:
        BeginMapChange();
        // a[3] counts the node itself: 1 clears just the node, 3 the node and rings 1 and 2.
        WalkNodeAndRings(NodeArg(a[1], a[2]), a[3] - 1,
                         [](const CMapPos& node)
                         {
                             ClearLandscape(node);
                             return false;
                         });
        EndMapChange();
        break;
    case MA_RemoveFXWaveLandscapeInArea:
        // In the removals by graphic a[3] is the ring radius itself, so 3 reaches ring 3, one ring
        // farther than RemoveLandscapesInArea with the same number.
        RemoveLandscapesNamed(NodeArg(a[1], a[2]), a[3], kWaveGfx);
        break;
    case MA_RemoveFXSmokeLandscapeInArea:
        RemoveLandscapesNamed(NodeArg(a[1], a[2]), a[3], kSmokeGfx);
        break;
    case MA_RemoveBlockerLandscapeInArea:
        RemoveLandscapesNamed(NodeArg(a[1], a[2]), a[3], kBlockerGfx);
        break;
    case MA_RemoveFX1LandscapeInArea:
        RemoveLandscapesNamed(NodeArg(a[1], a[2]), a[3], kFx1Gfx);
        break;
    case MA_RemoveFX2LandscapeInArea:
        RemoveLandscapesNamed(NodeArg(a[1], a[2]), a[3], kFx2Gfx);
        break;

    // ---- ownership and mission ids
    case MA_ChangeHumanPlayerId:
        // The new owner is checked before any human is touched, so a bad a[2] leaves the whole
        // group unchanged.
        if (IsPlayerArg(a[2]))
            for (int i : HumansOf(a[1]))
                if (CHumanCreature* human = FindHuman(i))
                    behaviour.ChangeHumanOwner(*human, a[2], true);
        break;
    case MA_ChangeVehiclesPlayerId:
        if (IsPlayerArg(a[2]))
            for (int i : VehiclesOf(a[1]))
                if (CVehicleCreature* vehicle = FindVehicle(i))
                    behaviour.ChangeVehicleOwner(*vehicle, a[2]);
        break;
    case MA_ChangeHousesPlayerId:
        if (IsPlayerArg(a[2]))
            for (int i : HousesOf(a[1]))
                if (CHouse* house = GetHouseChecked(i))
                    house->ChangeOwner(a[2]);
        break;
    case MA_ChangePlayerPlayerId:
        // Equal players are refused too, since every object would be handed to the owner it
        // already has.
        if (!IsPlayerArg(a[1]) || !IsPlayerArg(a[2]) || a[1] == a[2])
            break;
        // No centre means everything the player has, wherever it stands. Humans are passed with
        // false for their release, while the area transfer passes true.
        TransferPlayer(a[1], a[2], nullptr, 0, false);
        // A computer player is refreshed only after the transfer is complete, so it starts from
        // all its new possessions.
        if (const SPlayerData* to = PlayerArg(a[2]); to && to->type == PT_Computer)
            if (CAIManager* ai = CAIManager::GetInstance())
                ai->RefreshPlayer(a[2]);
        break;
    case MA_ChangePlayerIdInArea:
        if (IsPlayerArg(a[1]) && IsPlayerArg(a[2]) && a[1] != a[2])
        {
            const CMapPos centre = NodeArg(a[3], a[4]);
            TransferPlayer(a[1], a[2], &centre, a[5], true);
        }
        break;
    case MA_ChangeAnimalPlayerIdInArea:
    {
        // Besides ordinary players the nature player is accepted as the new owner, so a result can
        // turn animals loose again.
        if (!(IsPlayerArg(a[7]) || a[7] == kNaturePlayer))
            break;
        const CMapPos centre = NodeArg(a[3], a[4]);
        // At most 50; an a6 other than 0 caps the count further, and one below 0 hands over none.
        const size_t limit =
            a[6] == 0 ? size_t(kMissionCollectLimit) : size_t(std::clamp<int64_t>(a[6], 0, kMissionCollectLimit));
        // Only animals of type a[2] count towards the limit; others in range use up none of it.
        std::vector<int> found;
        for (int i : AnimalsOfPlayer(a[1], &centre, a[5]))
            if (found.size() < limit && FindAnimal(i)->animalType == a[2])
                found.push_back(i);
        for (int i : found)
            FindAnimal(i)->ChangeOwner(a[7]);
        break;
    }
    case MA_ChangeHumanObjectIdInArea:
    case MA_ChangeMissionIdOfHumanInRange:
    {
        // The two actions order their arguments differently. The object form has the centre in
        // a[2] and a[3], the radius in a[4] and the new id in a[5]; the other has the new id in
        // a[2], the centre in a[3] and a[4], and the radius in a[5].
        const bool object = result.action == MA_ChangeHumanObjectIdInArea;
        const CMapPos centre = object ? NodeArg(a[2], a[3]) : NodeArg(a[3], a[4]);
        for (int i : HumansOfPlayer(a[1], &centre, object ? a[4] : a[5]))
            FindHuman(i)->creationValue = object ? a[5] : a[2];
        break;
    }
    case MA_ChangeMissionIdOfPlayer:
        for (int i : HumansOfPlayer(a[1]))
            FindHuman(i)->creationValue = a[2];
        break;
    case MA_ChangeMissionIdOfVehiclesInRange:
    {
        const CMapPos centre = NodeArg(a[3], a[4]);
        for (int i : VehiclesOfPlayer(a[1], &centre, a[5]))
            FindVehicle(i)->creationValue = a[2];
        break;
    }
    case MA_ChangeMissionIdOfPlayersVehiclesOnContinent:
    {
        const CMapPos node = NodeArg(a[2], a[3]);
        // Region 255 is turned away, or vehicles on any node with that number would match one
        // another.
        if (!node.IsInNodeGrid() || CLogicMap::GetNode(node).region == 255)
            break;
        const int region = CLogicMap::GetNode(node).region;
        for (int i : VehiclesOfPlayer(a[1]))
        {
            CVehicleCreature* vehicle = FindVehicle(i);
            // A docked ship is judged by its anchor position, every other vehicle by its own.
            const CMapPos at = vehicle->IsDockedShip() ? vehicle->GetAnchorPosition() : vehicle->GetPosition();
            // A vehicle that is itself being carried keeps its id, whatever region it is over.
            if (!vehicle->carried && at.IsInNodeGrid() && CLogicMap::GetNode(at).region == region)
                vehicle->creationValue = a[4];
        }
        break;
    }
    case MA_ChangeMissionIdOfVehicles:
        for (int i : VehiclesOf(a[1]))
            FindVehicle(i)->creationValue = a[2];
        break;

    // ---- orders and movement
    case MA_SendHuman:
    case MA_SendVehicle:
    case MA_DockVehicle:
    {
        // One target is worked out for the whole group, so all its members head for the same node.
        CMapPos target = NodeArg(a[2], a[3]);
        behaviour.MoveToFreeNodeNearby(target, false);
        if (result.action == MA_SendHuman)
            for (int i : HumansOf(a[1]))
            {
                CHumanCreature* human = FindHuman(i);
                PostToHuman(*human, kCodeWalk, human->index, 0, target.GetPacked(), 0);
            }
        else
            for (int i : VehiclesOf(a[1]))
            {
                CVehicleCreature* vehicle = FindVehicle(i);
                // Driving and docking differ only in the command code. Vehicles take their orders
                // through a queue of their own, not through PostToHuman.
                behaviour.QueueVehicleCommand(
                    *vehicle, MakeGameCommand(result.action == MA_SendVehicle ? kCodeDrive : kCodeDock, vehicle->player,
                                              vehicle->index, 0, target.GetPacked(), 0));
            }
        break;
    }
    case MA_StopHumanByPlayerId:
        for (int i : HumansOfPlayer(a[1]))
        {
            CHumanCreature* human = FindHuman(i);
            const CMapMoveable* moveable = human->GetMoveable();
            if (!moveable)
                continue;
            CMapPos node;
            moveable->GetCurrentNode(node);
            // A human on the move is sent to the node it is on now, which ends its walk there.
            if (human->IsMoving())
                PostToHuman(*human, kCodeWalk, human->index, int(human->serial), node.GetPacked(), 0);
            // Tested apart from the movement, so a human that stands still but has another target
            // is corrected too.
            if (!(human->targetCell == node))
                PostToHuman(*human, kCodeTarget, human->index, int(human->serial), node.GetPacked(), 0);
        }
        break;
    case MA_AttachHumanToVehicle:
    {
        // Only the first vehicle with the id is used; all humans of a[1] are meant for that one.
        const int first = FindVehicleByMissionId(a[2]);
        CVehicleCreature* vehicle = first >= 0 ? FindVehicle(first) : nullptr;
        if (!vehicle)
            break;
        for (int i : HumansOf(a[1]))
        {
            CHumanCreature* human = FindHuman(i);
            // Both sides must agree: the human must be offered boarding, and the vehicle must be
            // able to take this human. The others stay where they are.
            if (behaviour.IsActionOffered(*human, kMayBoard) && behaviour.CanTakeHuman(*vehicle, *human))
                PostToHuman(*human, kCodeBoard, human->index, int(human->serial), vehicle->index, int(vehicle->serial));
        }
        break;
    }
    case MA_DetachHumanFromVehicle:
        for (int i : HumansOf(a[1]))
        {
            CHumanCreature* human = FindHuman(i);
            // Humans not offered leaving are passed over, so the group may be a mix of riders and
            // walkers.
            if (behaviour.IsActionOffered(*human, kMayLeave))
                PostToHuman(*human, kCodeLeave, human->index, int(human->serial), 0, 0);
        }
        break;
    case MA_MoveHuman:
    {
        const CMapPos target = NodeArg(a[2], a[3]);
        if (!target.IsInNodeGrid())
            break;
        // Takes the first 20 humans in index order and puts them all on the same node.
        for (int i : HumansOf(a[1], kMoveLimit))
            MoveHumanTo(*FindHuman(i), target);
        break;
    }
    case MA_MoveUnitsInArea:
    {
        const CMapPos source = NodeArg(a[2], a[3]), target = NodeArg(a[5], a[6]);
        const int radius = a[4];
        // The target must lie outside the source circle: with radius 5 a target at distance 5 is
        // refused and one at 6 is accepted. Moved units therefore do not end up in the area they
        // were taken from.
        if (!target.IsInNodeGrid() || GetMapDistance(source, target) <= radius)
            break;
        int moved = 0;
        std::vector<int> humans;
        // The limit counts after the filter, so humans in the middle of a step or inside a vehicle
        // use up none of the 20 places.
        for (int i : HumansOfPlayer(a[1], &source, radius))
        {
            const CHumanCreature* human = FindHuman(i);
            const CMapMoveable* moveable = human->GetMoveable();
            if (humans.size() < kMoveLimit && moveable && !moveable->stepping && !human->inVehicle)
                humans.push_back(i);
        }
        for (int i : humans)
        {
            MoveHumanTo(*FindHuman(i), target);
            ++moved;
        }
        // Vehicles are gathered after the humans have moved and have their own limit.
        std::vector<int> vehicles;
        for (int i : VehiclesOfPlayer(a[1], &source, radius))
        {
            const CMapMoveable* moveable = FindVehicle(i)->GetMoveable();
            if (vehicles.size() < kMoveLimit && moveable && !moveable->stepping)
                vehicles.push_back(i);
        }
        for (int i : vehicles)
        {
            CVehicleCreature* vehicle = FindVehicle(i);
            // As with humans, the flash at the old place comes before the vehicle is put on the
            // target.
            Flash(vehicle->GetMapPosition(), 4);
            if (CMapMoveable* moveable = vehicle->GetMoveable())
                moveable->PlaceOnNode(target);
            // The drive command names the node the vehicle has just been placed on, the
            // counterpart of the walk command in MoveHumanTo.
            behaviour.QueueVehicleCommand(*vehicle, MakeGameCommand(kCodeDrive, vehicle->player, vehicle->index,
                                                                    int(vehicle->serial), target.GetPacked(), 0));
            CLogicMap::ExploreArea(vehicle->player, target, vehicle->sightRadius);
            Flash(target, 4);
            ++moved;
        }
        // One sound for the whole group, and none when nobody moved.
        if (moved > 0)
            sink.PlaySound(kTeleportSound);
        break;
    }

    // ---- goods and tributes
    case MA_AddGoodsToHouses:
        // A house needs a slot for good a[2] under either value of the flag; houses without one
        // are passed over.
        for (int i : HousesOf(a[1]))
            if (CHouse* house = GetHouseChecked(i);
                house && (house->HasStockSlot(a[2], false) || house->HasStockSlot(a[2], true)))
                house->AddStock(a[2], a[3], false);
        break;
    case MA_AddGoodsToVehicle:
        for (int i : VehiclesOf(a[1]))
        {
            CVehicleCreature* vehicle = FindVehicle(i);
            // What fits: an amount beyond the free cargo space fills it.
            const int64_t amount = a[3] > 0 ? std::min<int64_t>(a[3], FreeCargoSpace(*vehicle)) : a[3];
            // Reckoned in 64 bits. Taking away more than is there is refused, not cut short: 3 in
            // the cargo with a[3] = -5 gives -2, and the cargo stays at 3.
            const int64_t loaded = int64_t(vehicle->GetCargo(a[2])) + amount;
            if (loaded >= 0 && loaded <= INT32_MAX)
                vehicle->SetCargo(a[2], int(loaded));
        }
        break;
    case MA_AddGoodsToAnyStock:
    {
        // Fills one house after another until the amount is used up. With 10 to place and room for
        // 4, 0 and 8, the houses get 4, nothing and 6. Whatever fits nowhere is dropped, and an
        // amount of zero or less adds nothing.
        int64_t remaining = a[3];
        for (int i : HousesOfPlayer(a[1]))
        {
            CHouse* house = GetHouseChecked(i);
            if (remaining <= 0)
                break;
            // Only houses of main type 1 with a slot for the good take part.
            if (!house || house->GetMainType() != 1 || !house->HasStockSlot(a[2], false))
                continue;
            const int free = house->GetCapacity(a[2], false) - house->GetStock(a[2], false);
            if (free <= 0)
                continue;
            const int put = int(std::min<int64_t>(remaining, free));
            house->AddStockWithTenths(a[2], put, 0, false);
            remaining -= put;
        }
        break;
    }
    case MA_AddGoodsToMapArea:
        // The radius is cut to the RingReach of the same node before the call, so a very large
        // a[5] costs no more than that reach.
        AddGoodsAroundPosition(a[1], a[2], NodeArg(a[3], a[4]), std::min(a[5], RingReach(NodeArg(a[3], a[4]))),
                               a[6] != 0, a[7]);
        break;
    case MA_RemoveGoodsFromMapArea:
        RemoveGoodsAroundPosition(a[1], a[2], NodeArg(a[3], a[4]), std::min(a[5], RingReach(NodeArg(a[3], a[4]))),
                                  a[6] != 0, a[7]);
        break;
    case MA_CreateTribute:
        // The slot number is a[1], although InitSlot takes it last. The text id is written only
        // after InitSlot has succeeded, which is why the slot is used without another test.
        if (CTributeManager* tributes = CTributeManager::GetInstance();
            tributes && tributes->InitSlot(a[2], a[3], a[1]))
            tributes->GetSlot(a[1])->textId = a[4];
        break;
    case MA_AddTributeGoods:
        if (CTributeManager* tributes = CTributeManager::GetInstance())
            tributes->AddGood(a[1], a[2], a[3]);
        break;
    case MA_ClearTribute:
        // Clearing only resets the used flag; the slot's other fields keep their values.
        if (CTributeManager* tributes = CTributeManager::GetInstance())
            if (STributeSlot* slot = tributes->GetSlot(a[1]))
                slot->used = 0;
        break;

    // ---- rights, diplomacy, exploration, computer players
    case MA_ExploreArea:
        // A zero in x, y or radius turns the result into a view of the whole map: (0, 40) with
        // radius 10 explores everything for player a[1]. A node in column or row 0 can therefore
        // not be the centre.
        if (a[2] != 0 && a[3] != 0 && a[4] != 0)
            CLogicMap::ExploreArea(a[1], NodeArg(a[2], a[3]), a[4]);
        else
            CLogicMap::ExploreAll(a[1]);
        break;
    case MA_SetExternalFlag:
        if (CAIManager* ai = CAIManager::GetInstance())
            ai->SetExternalFlag(a[1], a[2], a[3] != 0);
        break;
    case MA_SetDiplomacy:
        if (players)
            players->SetDiplomacy(a[1], a[2], a[3]);
        break;
    case MA_SetDiplomacyNotChangeableFlag:
    {
        // Both players must be valid, because a[1] and a[2] also serve as indices into each
        // other's table. The two sides are written together, so they agree.
        SPlayerData *one = PlayerArg(a[1]), *two = PlayerArg(a[2]);
        if (one && two)
            one->relationNotChangeable[a[2]] = two->relationNotChangeable[a[1]] = a[3] != 0;
        break;
    }
    case MA_AllowJob:
    case MA_AllowHouse:
    case MA_AllowGood:
    {
        SPlayerData* player = PlayerArg(a[1]);
        if (!player || !IsTribeArg(a[2]))
            break;
        // Stays null when a[3] is outside the table of its action, and AllowEntry then does
        // nothing.
        uint8_t* entry = nullptr;
        if (result.action == MA_AllowJob && IsJobArg(a[3]))
            entry = &player->AllowedJob(a[2], a[3]);
        else if (result.action == MA_AllowHouse && IsHouseTypeArg(a[3]))
            entry = &player->AllowedHouse(a[2], a[3]);
        else if (result.action == MA_AllowGood && IsGoodArg(a[3]))
            entry = &player->AllowedGood(a[2], a[3]);
        AllowEntry(a[1], a[2], entry);
        break;
    }
    case MA_EnableJob:
        // Writes the enabled table, which is separate from the allowed one, and leaves the humans'
        // job qualifications alone.
        if (SPlayerData* player = PlayerArg(a[1]); player && IsTribeArg(a[2]) && IsJobArg(a[3]))
            player->EnabledJob(a[2], a[3]) = 1;
        break;
    case MA_EnableGood:
        if (SPlayerData* player = PlayerArg(a[1]); player && IsTribeArg(a[2]) && IsGoodArg(a[3]))
            player->EnabledGood(a[2], a[3]) = 1;
        break;
    case MA_EnableHouse:
        // A house type goes through AllowHouseForTribe instead of a plain write, and only when it
        // is not enabled yet.
        if (SPlayerData* player = PlayerArg(a[1]); player && IsTribeArg(a[2]) && IsHouseTypeArg(a[3]))
            if (!player->EnabledHouse(a[2], a[3]))
                CPlayerDataManager::AllowHouseForTribe(*player, a[2], a[3]);
        break;
    case MA_PlaySound:
        // Sent as a logic event with the effect a[1] and the packed node, while the other sounds
        // here go to the sink as fixed file names.
        BroadcastLogicEvent(LE_PositionEffect, true, a[1], NodeArg(a[2], a[3]).GetPacked(), 0);
        break;
    case MA_StartEarthquake:
        // Multiplied in 64 bits and then clamped: 5 gives 5000, while 3000000 would give
        // 3000000000 and is held at 2147483647.
        sink.StartEarthquake(int(std::clamp<int64_t>(int64_t(a[1]) * 1000, INT32_MIN, INT32_MAX)));
        sink.PlaySound(kEarthquakeSound);
        break;

    // ---- humans and houses
    case MA_SetImportHumanFlag:
        for (int i : HumansOf(a[1]))
            SetHumanFlag(*FindHuman(i), kImportHumanFlag, a[2] != 0);
        break;
    case MA_SetPlayerBehaviourFlag:
        // a[2] is a bit mask, not a bit number, so one result can switch several flags at once.
        for (int i : HumansOfPlayer(a[1]))
            SetHumanFlag(*FindHuman(i), uint32_t(a[2]), a[3] != 0);
        break;
    case MA_SetHumanBehaviourFlag:
        for (int i : HumansOf(a[1]))
            SetHumanFlag(*FindHuman(i), uint32_t(a[2]), a[3] != 0);
        break;
    case MA_HealHumansInArea:
    {
        CHumanIterator humans;
        // Takes the humans in range whoever owns them. Healing removes nobody, so the walk needs
        // no list gathered first.
        for (int i = humans.StartInRange(NodeArg(a[1], a[2]), a[3]); i != -1; i = humans.Next())
            if (CHumanCreature* human = FindHuman(i))
                human->hitPoints = human->GetMaxHitPoints();
        break;
    }
    case MA_SetHumanName:
        // Several humans may share the id; only the first one gets the name.
        if (const int first = FindHumanByMissionId(a[1]); first >= 0)
            sink.SetHumanNameFromMapText(first, a[2]);
        break;
    case MA_OpenCloseWallGate:
        SetGateOpen(a[1], NodeArg(a[2], a[3]), a[4] != 0);
        break;
    case MA_SetHouseExtensionLevel:
    {
        const std::vector<int> found = HousesOf(a[1], kRebuildLimit);
        // Owner, graphic and anchor are copied out before the first removal, because the old house
        // cannot be asked for them once it is gone.
        struct SRebuild
        {
            int player, gfx;
            CMapPos anchor;
        };
        std::vector<SRebuild> rebuild;
        for (int i : found)
            if (const CHouse* house = GetHouseChecked(i))
                rebuild.push_back({house->player, house->graphicsIndex, house->position});
        for (const SRebuild& house : rebuild)
        {
            // The old house has to go first, since the new one is created on the same anchor.
            RemoveHouseAt(house.anchor);
            // The new house gets the id a[1] again, so later results still find it. a[2] stands
            // where SetHouse passes its size argument.
            CreateHouse(house.player, house.gfx, a[2], house.anchor, true, a[1]);
        }
        break;
    }
    case MA_RemoveHPsOfHousesInArea:
    case MA_RemoveHPsOfHousesInAreaX:
    {
        // a[5] is the amount to take, so it is negated: 30 takes 30 hit points. INT32_MIN has no
        // positive counterpart in an int, so INT32_MAX replaces it.
        const CMapPos centre = NodeArg(a[2], a[3]);
        // The limit of 100 applies before the ids are compared, so houses that the X form spares
        // still use up places.
        for (int i : HousesOfPlayer(a[1], &centre, a[4], kHitPointLimit))
            if (CHouse* house = GetHouseChecked(i);
                house && !(result.action == MA_RemoveHPsOfHousesInAreaX && house->missionHouseId == a[6]))
                house->ChangeHitPoints(a[5] == INT32_MIN ? INT32_MAX : -a[5]);
        break;
    }
    case MA_SetHouseOverlayState:
        // The flag number is checked once, before any house is looked up.
        if (a[2] >= 0 && a[2] < kHouseUserFlags)
            for (int i : HousesOf(a[1]))
                GetHouseChecked(i)->SetUserFlag(a[2], a[3] != 0);
        break;
    case MA_SetHouseBehaviourFlag:
        if (a[2] >= 0 && a[2] < 8)
            for (int i : HousesOf(a[1]))
            {
                CHouse* house = GetHouseChecked(i);
                // a[2] is a bit number here, unlike the mask in the human flags: 3 gives 0x08. The
                // range 0..7 above keeps the bit within the byte.
                const uint8_t bit = uint8_t(1u << a[2]);
                house->invulnerable =
                    a[3] != 0 ? uint8_t(house->invulnerable | bit) : uint8_t(house->invulnerable & ~bit);
            }
        break;
    case MA_SetHouseBuildForbiddenArea:
        SetHouseBuildForbiddenArea(NodeArg(a[1], a[2]), a[3], a[4] != 0);
        break;

    // ---- map looks and markers
    case MA_SetWeather:
    {
        const CMapPos centre = NodeArg(a[1], a[2]);
        // The radius is bounded before it is added to the centre. Centre (10, 20) with radius 15
        // gives the corners (-5, 5) and (25, 35), and Clamp then treats each corner on its own.
        const int r = std::clamp(a[3], -0x7FFF, 0x7FFF);
        CMapPos low = NodeArg(centre.x - r, centre.y - r), high = NodeArg(centre.x + r, centre.y + r);
        low.Clamp();
        high.Clamp();
        sink.SetWeatherRectangle(low, high, a[4] != 0, a[5]);
        break;
    }
    case MA_SetVertexColor:
    case MA_SetVertexColorOnLand:
        sink.PaintVertexColorArea(NodeArg(a[1], a[2]), a[3], a[4], result.action == MA_SetVertexColorOnLand);
        break;
    case MA_SetImportLandscapeMarker:
    {
        SetNodeMarkers(NodeArg(a[1], a[2]), a[3] != 0, kImportMarkerKind);
        break;
    }
    case MA_SetMapAreaMarker:
    case MA_SetMapAreaMarkerMagic:
        // The spacing is a[5] and the switch a[4], the other way round than in SetRingMarkers.
        // Switching off visits only the nodes that radius and spacing select, so it must cover
        // those used when switching on; spacing 1 covers the whole ring.
        SetRingMarkers(NodeArg(a[1], a[2]), a[3], a[5], a[4] != 0,
                       result.action == MA_SetMapAreaMarker ? kAreaMarkerKind : kMagicMarkerKind);
        break;

    // ---- the user interface
    case MA_SetGuiMarker:
        sink.SetGuiMarker(a[1], NodeArg(a[2], a[3]));
        break;
    case MA_SelectHuman:
        // Selects only the first human of the id, and calls nothing when there is none.
        if (const int first = FindHumanByMissionId(a[1]); first >= 0)
            sink.SelectHuman(first, a[2] != 0);
        break;
    case MA_SetCameraPosition:
        sink.SetCameraPosition(NodeArg(a[1], a[2]));
        break;

    // ---- info lines
    case MA_InfoClear:
        // A cleared line holds text id -1, which tells it from a line never written, whose text id
        // is 0.
        SetInfoLine(a[1], a[2], {0, -1});
        break;
    case MA_InfoShowString:
        SetInfoLine(a[1], a[2], {1, a[3]});
        break;
    case MA_InfoCountGoodsInArea:
        // The first number is the line's kind. From there a[3] lands in values[0] and so on up to
        // a[8], the target value, in values[5].
        SetInfoLine(a[1], a[2], {2, a[3], a[4], a[5], a[6], a[7], a[8]});
        break;
    case MA_InfoCountHousesInArea:
        SetInfoLine(a[1], a[2], {3, a[3], a[4], a[5], a[6], a[7], a[8]});
        break;
    case MA_InfoCountHumenInArea:
        // Humans and soldiers have no type argument, so x already stands in values[1] and the
        // target value a[7] in values[4].
        SetInfoLine(a[1], a[2], {4, a[3], a[4], a[5], a[6], a[7]});
        break;
    case MA_InfoCountSoldiersInArea:
        SetInfoLine(a[1], a[2], {5, a[3], a[4], a[5], a[6], a[7]});
        break;
    case MA_InfoCountAnimalsInArea:
        // The tribe a[4] takes values[1], so the area and the target value stand in the same
        // places as for goods and houses.
        SetInfoLine(a[1], a[2], {6, a[3], a[4], a[5], a[6], a[7], a[8]});
        break;

    default:
        // 0 "None", 15 "CloseMap" and numbers outside the table do nothing.
        break;
    }
}

} // namespace NJ7Logic
