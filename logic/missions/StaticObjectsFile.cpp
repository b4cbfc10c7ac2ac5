/*
 * Writes the objects of a map as text lines and creates them again from such lines. One line
 * creates an object, and the lines after it add goods, homes, workplaces or seats to the object
 * created last, so the order of lines carries meaning. References between objects are written as
 * map nodes, not as indices, because objects may get other indices when they are created anew.
 * Reading keeps the current object in an SCurrent that ReadObjectLine updates, and brackets runs
 * of houses as single map changes. Families are joined by finding humans on the named nodes, and
 * names and palettes are applied last by mission id.
 */
#include "logic/missions/StaticObjectsFile.h"

#include "base/core/Bytes.h"
#include "base/core/TagTable.h"
#include "base/files/File.h"
#include "base/files/IniFile.h"
#include "logic/animals/AnimalCreature.h"
#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/guides/GuideNetManager.h"
#include "logic/houses/House.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"
#include "logic/missions/MissionLookups.h"
#include "logic/moveables/MapMoveable.h"
#include "logic/objects/ObjectLists.h"
#include "logic/players/PlayerData.h"
#include "logic/queries/LogicQueries.h"
#include "logic/services/CreatureServices.h"
#include "logic/services/HouseGfx.h"
#include "logic/static/StaticData.h"
#include "logic/vehicles/VehicleCreature.h"

#include <algorithm>
#include <string>
#include <strings.h>

namespace NJ7Logic
{

namespace
{
using Grundbau::GB_Tag;

constexpr uint32_t kSetHuman = GB_Tag("shum"), kSetVehicle = GB_Tag("sveh"), kSetHouse = GB_Tag("shou"),
                   kSetAnimal = GB_Tag("sani"), kSetGuide = GB_Tag("sgui"), kAddGoods = GB_Tag("agod"),
                   kAttachToHouse = GB_Tag("atho"), kSetProducedGood = GB_Tag("spgd"),
                   kAttachToVehicle = GB_Tag("atve"), kMoveIntoVehicle = GB_Tag("mive"),
                   kSetExperience = GB_Tag("sexp"), kAllowJob = GB_Tag("ajob"), kForbidJob = GB_Tag("fjob"),
                   kMarry = GB_Tag("marr"), kChildOfWoman = GB_Tag("cowo");

// The keys as the file spells them ("setexpierence" included).
const Grundbau::TagTableEntry kStaticObjectKeys[] = {{"sethuman", kSetHuman},
                                                     {"setvehicle", kSetVehicle},
                                                     {"sethouse", kSetHouse},
                                                     {"setanimal", kSetAnimal},
                                                     {"setguide", kSetGuide},
                                                     {"addgoods", kAddGoods},
                                                     {"attachtohouse", kAttachToHouse},
                                                     {"setproducedgood", kSetProducedGood},
                                                     {"attachtovehicle", kAttachToVehicle},
                                                     {"moveintovehicle", kMoveIntoVehicle},
                                                     {"setexpierence", kSetExperience},
                                                     {"allowjob", kAllowJob},
                                                     {"forbidjob", kForbidJob},
                                                     {"marry", kMarry},
                                                     {"childOfWoman", kChildOfWoman},
                                                     {nullptr, 0}};
const Grundbau::CTagTable kStaticObjectTags(kStaticObjectKeys);

constexpr int kMaxExperience = 10000;
constexpr int kGoodChoiceChosen = 11;
constexpr int kBabyTimerRange = 720;
constexpr int kChildTimerStart = 1440;
constexpr int kNoFacing = 2; // the facing of a vehicle not on the map, and of every new vehicle

// Filled through SetHumanDisplaySetters. The readers test a setter before they call it, so names
// and palettes are left out while none is set.
SHumanDisplaySetters g_displaySetters;

const char* OrEmpty(const char* text) { return text ? text : ""; }
const char* JobName(int job) { return g_pJobTypes && job >= 0 && job < kJobTypeCount ? g_pJobTypes[job].name : ""; }
const char* VehicleTypeName(int type)
{
    const SVehicleTypeData* data = GetVehicleTypeRecord(type);
    return data ? data->name : "";
}

// Calls visit(index, record) for the records in use, in index order.
template <class TList, class FVisit>
void ForEachInUse(TList* list, FVisit&& visit)
{
    // Accepts a null list, so callers can pass GetInstance() unchecked. The range from lowest to
    // highest includes both ends and may have holes, hence the test for each index.
    if (!list || list->GetUsedCount() == 0)
        return;
    for (int i = list->GetLowestUsed(); i <= list->GetHighestUsed(); ++i)
        if (list->IsInUse(i))
            visit(*list->GetRecord(i));
}

bool StandsOnMap(const CHumanCreature& human)
{
    const CMapMoveable* entry = human.GetMoveable();
    return entry && entry->placed;
}

const CHouse* LinkedHouse(const SObjectLink& link)
{
    // The index alone is not enough: its slot may meanwhile hold another house. A link whose
    // serial differs counts as no house, so no line is written for it.
    CHouse* house = GetHouseChecked(link.index);
    return house && uint32_t(house->serial) == link.serial ? house : nullptr;
}

// ---- writing

void WriteHouse(Grundbau::CFile& file, const CHouse& house)
{
    // The fields must keep the order in which the "sethouse" case reads them: player, graphics
    // name, size, finished flag, x, y, mission id. The goods lines have to follow at once, since
    // "addgoods" applies to the object created last.
    file.Printf("%s %d \"%s\" %d %d %d %d %d\r\n", "sethouse", house.player,
                OrEmpty(GetHouseGfxName(house.graphicsIndex)), house.size, house.state == HS_Finished ? 1 : 0,
                house.position.x, house.position.y, house.missionHouseId);
    const SHouseTypeData* type = house.GetTypeData();
    if (!type)
        return;
    // Bounded by the type's slot count and by the size of the stock array. A good with no stock
    // gets no line, as a new house is simply left without it.
    for (int slot = 0; slot < type->stockCount && slot < kHouseStockEntries; ++slot)
        if (const int stock = house.GetStock(type->stock[slot].good, false))
            file.Printf("%s \"%s\" %d\r\n", "addgoods", OrEmpty(GetGoodTypeName(type->stock[slot].good)), stock);
}

void WriteVehicle(Grundbau::CFile& file, const CVehicleCreature& vehicle)
{
    const CMapPos at = vehicle.GetMapPosition();
    // Read back by the "setvehicle" case in this order. The node also serves the crew: their
    // "attachtovehicle" lines find the vehicle by it.
    file.Printf("%s %d \"%s\" \"%s\" %d %d %d\r\n", "setvehicle", vehicle.player, GetTribeTypeName(vehicle.tribe),
                VehicleTypeName(vehicle.type), at.x, at.y, vehicle.creationValue);
    // Every good of the table: the cargo the type can hold is all written.
    for (int good = 0; good < kGoodTypeCount; ++good)
        if (const int amount = vehicle.GetCargo(good); amount > 0)
            file.Printf("%s \"%s\" %d\r\n", "addgoods", OrEmpty(GetGoodTypeName(good)), amount);
}

// The node a human is written at: where it stands, or else the passenger node its vehicle has
// when it is created again (new vehicles face direction 2). False for a human that is neither on
// the map nor in a vehicle: it has no position to be created at.
bool GetWrittenPosition(const CHumanCreature& human, CMapPos& out)
{
    if (StandsOnMap(human))
    {
        out = human.GetMoveable()->position;
        return true;
    }
    const CVehicleCreature* vehicle = human.GetValidVehicle();
    if (!vehicle)
        return false;
    // The vehicle may stand so close to the edge that this node falls outside the grid; the human
    // is then not written.
    vehicle->GetPassengerNodeWithFacing(out, 0, kNoFacing);
    return out.IsInNodeGrid();
}

// Whether the human, created anew, may marry when the "marry" line is read.
bool CanMarryWhenRead(const CHumanCreature& human) { return human.IsAdult() && human.job != 27 && !human.IsFighter(); }

// The woman's "marry" line names the couple when both stand on the map, and it marries them
// again when both may marry.
bool IsCarriedByMarryLine(const CHumanCreature& human)
{
    const CHumanCreature* spouse = FindHuman(human.spouse);
    if (!spouse || !StandsOnMap(human) || !StandsOnMap(*spouse) || spouse->IsFemale() == human.IsFemale())
        return false;
    return CanMarryWhenRead(human) && CanMarryWhenRead(*spouse);
}

void WriteHuman(Grundbau::CFile& file, const CHumanCreature& human)
{
    // Without a position the whole human is left out, follow-up lines included. Writing those
    // alone would apply them to whichever human the file created before.
    CMapPos at;
    if (!GetWrittenPosition(human, at))
        return;
    file.Printf("%s %d \"%s\" \"%s\" %d %d %d %d\r\n", "sethuman", human.player, GetTribeTypeName(human.tribe),
                JobName(human.job), at.x, at.y, human.creationValue, int(human.behaviourFlags));
    // Experience is written for men whose owner is not a computer player, and zero values are left
    // out. Type 3 with a value of 250 becomes "setexpierence 3 250"; reading adds this to what the
    // new human already has.
    if (human.IsMale() && human.GetOwnerPlayerType() != PT_Computer)
        for (int k = 0; k < kExperienceCount; ++k)
            if (human.experience[k] != 0)
                file.Printf("%s %d %d\r\n", "setexpierence", k, human.experience[k]);
    // A married man moves into the family home with the woman's "marry" line; when that line
    // is not written (one of them is off the map), his own home line keeps him there.
    if (const CHouse* home = LinkedHouse(human.home);
        home && human.IsAdult() && (human.IsFemale() || !IsCarriedByMarryLine(human)))
        file.Printf("%s %d %d %d\r\n", "attachtohouse", home->position.x, home->position.y, int(HR_Resident));
    // The role has to fit the job, because AttachToHouse ignores a builder as worker and any other
    // job as builder.
    if (const CHouse* work = LinkedHouse(human.workHouse))
        file.Printf("%s %d %d %d\r\n", "attachtohouse", work->position.x, work->position.y,
                    int(human.IsBuilder() ? HR_Builder : HR_Worker));
    if (human.currentGood != 0)
        file.Printf("%s \"%s\"\r\n", "setproducedgood", OrEmpty(GetGoodTypeName(human.currentGood)));
    // The seat is claimed first and boarded second: "moveintovehicle" carries no arguments and
    // relies on the seat that "attachtovehicle" has just given. A human that holds a seat but has
    // not boarded gets the first line alone.
    if (const CVehicleCreature* vehicle = human.GetValidVehicle())
        if (const int seat = vehicle->FindSeatOf(human.index); seat != -1)
        {
            const CMapPos place = vehicle->GetMapPosition();
            file.Printf("%s %d %d\r\n", "attachtovehicle", place.x, place.y);
            if (vehicle->seats[seat].seated)
                file.Printf("%s\r\n", "moveintovehicle");
        }
}

// Written in a pass of its own after the humans, since both people must exist when the line is
// read. A couple is written once, from the woman's side, and a child from its own. If either
// person is off the map there is no node to name it by, and no line is written.
void WriteFamily(Grundbau::CFile& file, const CHumanCreature& human)
{
    if (!StandsOnMap(human))
        return;
    const CMapPos at = human.GetMoveable()->position;
    const CHumanCreature* relative = nullptr;
    const char* key = nullptr;
    if (human.IsAdult() && human.IsFemale())
        relative = FindHuman(human.spouse), key = "marry";
    else if (!human.IsAdult())
        relative = FindHuman(human.mother), key = "childOfWoman";
    if (!relative || !StandsOnMap(*relative))
        return;
    const CMapPos* other = relative->GetPositionPtr();
    file.Printf("%s %d %d %d %d\r\n", key, at.x, at.y, other->x, other->y);
}

// ---- reading

// The object the follow-up lines apply to.
struct SCurrent
{
    // Back to None and -1 at the start of each line that sets an object. If the new object is
    // refused or cannot be created, its follow-up lines find nothing to change instead of reaching
    // the object before it.
    enum TKind
    {
        None,
        House,
        Vehicle,
        Human
    } kind = None;
    int index = -1;
};

bool IsPlayerTaken(int player) { return IsPlayerPresent(player) && !IsPlayerObjectsSkipped(player); }

CMapPos ReadNode(Grundbau::CIniFileReader& ini)
{
    // Two statements, because C++ does not fix the order in which function arguments are
    // evaluated. Both reads inside the constructor call could swap x and y.
    const int x = ini.ReadInt();
    const int y = ini.ReadInt();
    return CMapPos(x, y);
}

const char* ReadName(Grundbau::CIniFileReader& ini) { return ini.ReadString(); }

// A quoted good is looked up by name, anything else read as its number.
int ReadGood(Grundbau::CIniFileReader& ini)
{
    if (ini.PeekValueType() == Grundbau::CIniFileReader::VT_String)
        return FindGoodTypeByName(ini.ReadString());
    return ini.ReadInt();
}

bool IsGoodOfTable(int good) { return good >= 0 && good < kGoodTypeCount; }

CHumanCreature* CurrentHuman(const SCurrent& current)
{
    // Looked up anew for each line, so the index is kept between lines and not a pointer.
    return current.kind == SCurrent::Human ? FindHuman(current.index) : nullptr;
}

// The first human of the node, in the node's chain order, that the test accepts.
template <class FAccept>
CHumanCreature* FindHumanOnNode(const CMapPos& node, FAccept&& accept)
{
    if (!node.IsInNodeGrid())
        return nullptr;
    CMapMoveableIterator it;
    // Several humans can share a node. The test picks among them, and the first match in the chain
    // wins, which need not be the very human that was written.
    for (int m = it.StartNode(node); m != -1; m = it.Next())
    {
        const CMapMoveable* entry = FindMapMoveable(m);
        if (!entry || entry->kind != MMK_Human)
            continue;
        if (CHumanCreature* human = FindHuman(entry->objectIndex); human && accept(*human))
            return human;
    }
    return nullptr;
}

// A resident of the house with its link; false when the house refuses it.
bool JoinHome(CHumanCreature& human, CHouse& house)
{
    // The link is set after the house has accepted the member, so a refusal leaves human.home as
    // it was.
    if (!house.AddMember(human.index, HR_Resident))
        return false;
    human.home = {house.index, uint32_t(house.serial)};
    return true;
}

void LeaveHome(CHumanCreature& human)
{
    // Both sides are undone: the house's member entry and the human's own link.
    if (CHouse* home = GetHouseChecked(human.home.index))
        home->RemoveMember(human.index, HR_Resident);
    human.home = {-1, 0};
}

// Moves the human from the home it has into the other's.
void MoveToHomeOf(CHumanCreature& human, const CHumanCreature& other)
{
    // The target is fetched before LeaveHome, so a human keeps its home when the other has none.
    // It also makes the move work when both already live in the same house: the human leaves and
    // joins it again.
    CHouse* target = GetHouseChecked(other.home.index);
    if (!target)
        return;
    LeaveHome(human);
    JoinHome(human, *target);
}

// The couple moves into one home: his, hers, or the one nearer his work house.
void JoinHousehold(CHumanCreature& woman, CHumanCreature& man)
{
    // Without a home of hers nothing moves, even if he has one; ReadMarry and ReadChildOfWoman
    // check the same before they call.
    CHouse* hers = GetHouseChecked(woman.home.index);
    if (!hers)
        return;
    const CHouse* his = GetHouseChecked(man.home.index);
    if (!his)
    {
        JoinHome(man, *hers);
        return;
    }
    const CHouse* work = GetHouseChecked(man.workHouse.index);
    if (!work)
    {
        MoveToHomeOf(woman, man);
        return;
    }
    // With her home 5 from his work and his home 9 away, he moves to hers. On equal distances she
    // moves to his, since the comparison is strict.
    const int herDistance = GetMapDistance(work->position, hers->position);
    const int hisDistance = GetMapDistance(work->position, his->position);
    if (herDistance < hisDistance)
        MoveToHomeOf(man, woman);
    else
        MoveToHomeOf(woman, man);
}

void ReadMarry(Grundbau::CIniFileReader& ini)
{
    const CMapPos womanNode = ReadNode(ini);
    const CMapPos manNode = ReadNode(ini);
    // Being marriageable is part of the search, so an unsuitable human that comes earlier on the
    // node does not block the match.
    CHumanCreature* woman =
        FindHumanOnNode(womanNode, [](const CHumanCreature& h) { return h.IsFemale() && h.IsMarriageable(); });
    CHumanCreature* man =
        FindHumanOnNode(manNode, [](const CHumanCreature& h) { return h.IsMale() && h.IsMarriageable(); });
    if (!woman || !man)
        return;
    woman->spouse = man->index;
    man->spouse = woman->index;
    woman->bondPartner = man->bondPartner = -1;
    // The woman has a child here if its "childOfWoman" line came before this one. In the other
    // order ReadChildOfWoman finds the spouse and sets the same links, so either order of the two
    // lines gives the child its father.
    CHumanCreature* child = FindHuman(woman->child);
    if (child)
    {
        man->child = child->index;
        child->father = man->index;
    }
    if (!GetHouseChecked(woman->home.index))
        return;
    // The child gives up its place before the parents move, then joins the home they end up in.
    // That home is read from the woman again below, because JoinHousehold may have changed it.
    if (child && GetHouseChecked(child->home.index))
        LeaveHome(*child);
    JoinHousehold(*woman, *man);
    if (child)
        if (CHouse* home = GetHouseChecked(woman->home.index))
            JoinHome(*child, *home);
}

void ReadChildOfWoman(Grundbau::CIniFileReader& ini)
{
    const CMapPos childNode = ReadNode(ini);
    const CMapPos motherNode = ReadNode(ini);
    // The tests for -1 make repeated lines move on. With two motherless children on one node, the
    // first line takes the first in the chain, and the second line takes the other, as the first
    // now has a mother. A woman who already has a child is passed over in the same way.
    CHumanCreature* child =
        FindHumanOnNode(childNode, [](const CHumanCreature& h) { return !h.IsAdult() && h.mother == -1; });
    CHumanCreature* mother =
        FindHumanOnNode(motherNode, [](const CHumanCreature& h) { return h.IsFemale() && h.child == -1; });
    if (!child || !mother)
        return;
    child->mother = mother->index;
    mother->child = child->index;
    // A mother married by an earlier line brings a father; otherwise ReadMarry sets him when its
    // line comes.
    CHumanCreature* spouse = FindHuman(mother->spouse);
    if (spouse)
    {
        child->father = spouse->index;
        spouse->child = child->index;
    }
    if (!GetHouseChecked(mother->home.index))
        return;
    if (spouse)
        JoinHousehold(*mother, *spouse);
    // Her home may have changed with the household; the child's old membership stays.
    if (CHouse* home = GetHouseChecked(mother->home.index))
    {
        child->home = {home->index, uint32_t(home->serial)};
        home->AddMember(child->index, HR_Resident);
    }
}

// The seat a human takes when it joins a vehicle: the driver seat while the vehicle has no
// driver, else the first passenger seat that holds no live human. The human is not aboard yet.
bool TakePassenger(CVehicleCreature& vehicle, CHumanCreature& human)
{
    // Owner and job must suit the vehicle, and the human must not belong to one already. The range
    // test comes before the lookup in passengerJob, which the job indexes.
    const SVehicleTypeData* type = vehicle.GetTypeData();
    if (!type || vehicle.player != human.player || !CHumanCreature::IsJobInRange(human.job) ||
        !type->passengerJob[human.job] || human.vehicle.index != -1)
        return false;
    int seat = -1;
    // The first human to join drives, and later ones fill the passenger seats from 0 upwards. A
    // seat is compared by human and serial, so one still naming a human that is gone counts as
    // free.
    if (!vehicle.hasDriver)
        seat = vehicle.GetDriverSeat();
    else
        for (int s = 0; s < vehicle.GetPassengerSeats() && seat == -1; ++s)
            if (!FindHuman(vehicle.seats[s].human, uint32_t(vehicle.seats[s].serial)))
                seat = s;
    if (seat == -1)
        return false;
    // Seat and human must name each other: the human's link finds the vehicle, and the seat finds
    // the human. hasDriver is raised with the driver seat, or the next human would be put in the
    // same seat.
    vehicle.seats[seat] = {human.index, int32_t(human.serial), 0, {}};
    if (seat == vehicle.GetDriverSeat())
        vehicle.hasDriver = 1;
    human.vehicle = {vehicle.index, vehicle.serial};
    return true;
}

void ReadAttachToVehicle(Grundbau::CIniFileReader& ini, CHumanCreature& human)
{
    const CMapPos node = ReadNode(ini);
    if (!node.IsInNodeGrid())
        return;
    // Vehicles sharing the node are offered in chain order until one takes the human. A full
    // vehicle, one of another player or one that does not accept the job is passed over.
    CMapMoveableIterator it;
    for (int m = it.StartNode(node); m != -1; m = it.Next())
    {
        const CMapMoveable* entry = FindMapMoveable(m);
        if (!entry || entry->kind != MMK_Vehicle)
            continue;
        if (CVehicleCreature* vehicle = FindVehicle(entry->objectIndex); vehicle && TakePassenger(*vehicle, human))
            return;
    }
}

void AttachToHouse(CHumanCreature& human, const CMapPos& node, int role)
{
    CHouse* house = GetHouseChecked(GetHouseIndexAt(node));
    if (!house)
        return;
    // Residents may have any job, while the other two roles must agree with it. Other role numbers
    // change nothing.
    if (role == HR_Resident)
        JoinHome(human, *house);
    else if ((role == HR_Worker && !human.IsBuilder()) || (role == HR_Builder && human.IsBuilder()))
    {
        // As in JoinHome, the link follows the house's consent.
        if (house->AddMember(human.index, role))
            human.workHouse = {house->index, uint32_t(house->serial)};
    }
}

void SetProducedGood(CHumanCreature& human, int good)
{
    // Numbers outside the table, such as a name lookup that gave none of its goods, become 0.
    // WriteHuman treats 0 as no good and writes no line for it.
    if (!IsGoodOfTable(good))
        good = 0;
    // The file holds what the human produced when the map was saved. A human just created knows
    // none of its goods yet, so a work test here would reset every good: the file is kept as it is.
    human.SetGoodChoice(human.currentGood, 0);
    human.SetGoodChoice(good, kGoodChoiceChosen);
    human.workProgress = 0;
    human.goodChoiceCursor = human.currentGood = good;
}

// Cargo of a good the vehicle type carries, as much as its free space takes.
void LoadCargo(CVehicleCreature& vehicle, int good, int amount)
{
    const SVehicleTypeData* type = vehicle.GetTypeData();
    if (!type || !IsGoodOfTable(good) || type->cargoSlotOfGood[good] < 0 || amount <= 0)
        return;
    // Goods share one space, so the load is summed over the whole table. With 20 slots, 15 in use
    // and an amount of 8, the room is 5 and 5 units are added. The lower bound of 0 keeps an
    // overfull vehicle from losing cargo here.
    int loaded = 0;
    for (int g = 0; g < kGoodTypeCount; ++g)
        loaded += vehicle.GetCargo(g);
    const int room = std::max(0, type->stockSlots - loaded);
    vehicle.SetCargo(good, vehicle.GetCargo(good) + std::min(amount, room));
}

void ReadObjectLine(Grundbau::CIniFileReader& ini, uint32_t tag, SCurrent& current)
{
    // Works in two stages. This switch handles the lines that create an object, add goods or name
    // their people by node; they return directly. What is left needs a current human and goes on
    // to the second switch.
    switch (tag)
    {
    case kSetHouse:
    {
        current = {};
        const int player = ini.ReadInt();
        // The rest of the line stays unread. As current is already empty, the goods lines that
        // follow are ignored as well.
        if (!IsPlayerTaken(player))
            return;
        const int gfx = FindHouseGfxByName(ReadName(ini));
        const int size = ini.ReadInt();
        const bool finished = ini.ReadInt() != 0;
        const CMapPos node = ReadNode(ini);
        const int missionId = ini.ReadInt();
        // A negative index means that no house was created, and current stays empty.
        if (const int house = CreateHouse(player, gfx, size, node, finished, missionId); house >= 0)
            current = {SCurrent::House, house};
        return;
    }
    case kSetVehicle:
    {
        current = {};
        const int player = ini.ReadInt();
        if (!IsPlayerTaken(player))
            return;
        const int tribe = FindTribeTypeByName(ReadName(ini));
        const int type = FindVehicleTypeByName(ReadName(ini));
        const CMapPos node = ReadNode(ini);
        const int value = ini.ReadInt();
        if (const int vehicle = CreateVehicle(player, tribe, type, node, value); vehicle >= 0)
            current = {SCurrent::Vehicle, vehicle};
        return;
    }
    case kSetHuman:
    {
        current = {};
        const int player = ini.ReadInt();
        if (!IsPlayerTaken(player))
            return;
        const int tribe = FindTribeTypeByName(ReadName(ini));
        const int job = FindJobTypeByName(ReadName(ini));
        const CMapPos node = ReadNode(ini);
        const int value = ini.ReadInt();
        const int flags = ini.ReadInt();
        // The result is checked through FindHuman before it becomes current, so a failed creation
        // leaves later human lines without effect.
        const int index = CreateHuman(player, tribe, job, node, value, flags);
        CHumanCreature* human = FindHuman(index);
        if (!human)
            return;
        current = {SCurrent::Human, index};
        // Spreads the start values so that the young do not all begin alike. A random number of
        // 1000 gives 1000 % 720 = 280 for a baby and 280 + 1440 = 1720 for a child; the ranges are
        // 0..719 and 1440..2159. The numbers come from the game's random sequence, so the order of
        // the lines affects the result.
        if (human->IsBaby())
            human->startValue = int32_t(NextGameRandom() % kBabyTimerRange);
        else if (human->IsChild())
            human->startValue = int32_t(NextGameRandom() % kBabyTimerRange + kChildTimerStart);
        return;
    }
    case kSetAnimal:
    {
        current = {};
        const int player = ini.ReadInt();
        // Players from kNaturePlayer upwards skip the test, so their animals are created whichever
        // players take part.
        if (player < kNaturePlayer && !IsPlayerTaken(player))
            return;
        const int tribe = FindTribeTypeByName(ReadName(ini));
        const int job = FindJobTypeByName(ReadName(ini));
        const CMapPos node = ReadNode(ini);
        const int value1 = ini.ReadInt();
        const int value2 = ini.ReadInt();
        // An animal does not become current: no follow-up line applies to it.
        CreateAnimal(player, tribe, job, node, value1, value2);
        return;
    }
    case kSetGuide:
    {
        current = {};
        const int player = ini.ReadInt();
        if (!IsPlayerTaken(player))
            return;
        PlaceGuide(player, ReadNode(ini), false);
        return;
    }
    // Goes to the house or vehicle created last; after a human, an animal or a guide the line does
    // nothing. The good is read in its own statement because it stands before the amount.
    case kAddGoods:
    {
        if (current.kind == SCurrent::House)
        {
            const int good = ReadGood(ini);
            const int amount = ini.ReadInt();
            if (CHouse* house = GetHouseChecked(current.index); house && IsGoodOfTable(good))
                house->AddStock(good, amount, true);
        }
        else if (current.kind == SCurrent::Vehicle)
        {
            const int good = ReadGood(ini);
            const int amount = ini.ReadInt();
            if (CVehicleCreature* vehicle = FindVehicle(current.index))
                LoadCargo(*vehicle, good, amount);
        }
        return;
    }
    case kMarry:
        ReadMarry(ini);
        return;
    case kChildOfWoman:
        ReadChildOfWoman(ini);
        return;
    default:
        break;
    }

    // Keys missing from the table also arrive here and end in the default case below.
    CHumanCreature* human = CurrentHuman(current);
    if (!human)
        return;
    switch (tag)
    {
    case kAttachToHouse:
    {
        // Read before the call, so that the node's two numbers are taken ahead of the role.
        const CMapPos node = ReadNode(ini);
        AttachToHouse(*human, node, ini.ReadInt());
        break;
    }
    case kSetProducedGood:
        SetProducedGood(*human, ReadGood(ini));
        break;
    case kAttachToVehicle:
        ReadAttachToVehicle(ini, *human);
        break;
    case kMoveIntoVehicle:
        // Placed once, in its vehicle: a human that rides stands on no node.
        SitInHeldSeat(*human);
        break;
    case kSetExperience:
    {
        // A hero keeps the experience it was created with.
        if (human->IsHero())
            break;
        const int k = ini.ReadInt();
        const int value = ini.ReadInt();
        // The index names an experience type; others name nothing and are left alone.
        if (k < 0 || k >= kExperienceCount)
            break;
        // Adds to the present value and stops at the limit: 9800 plus 500 gives 10000, not 10300.
        // The sum is made in 64 bits, since a large number in the file could overflow 32.
        human->experience[k] = int32_t(std::min<int64_t>(int64_t(human->experience[k]) + value, kMaxExperience));
        // Called after the new value is stored, so that the update works from it.
        GetCreatureBehaviour().UpdateJobQualifications(*human);
        break;
    }
    default:
        break; // "allowjob", "forbidjob" and unknown keys
    }
}

// Each line of the key in the first section of that name.
template <class FRead>
void ForEachKeyOfFirstSection(Grundbau::CIniFileReader& ini, const char* section, const char* key, FRead&& read)
{
    // Keys are compared without regard to case, and a missing section means that read is not
    // called.
    if (!ini.FindSection(section))
        return;
    while (ini.NextKey())
        if (strcasecmp(ini.GetName(), key) == 0)
            read();
}

void ReadHumanNames(Grundbau::CIniFileReader& ini)
{
    ForEachKeyOfFirstSection(ini, "misc_humannames", "setname",
                             [&]
                             {
                                 const int id = ini.ReadInt();
                                 const int text = ini.ReadInt();
                                 // A name goes to the first human with this mission id, unlike a
                                 // palette, which goes to all that share it.
                                 const int human = FindHumanByMissionId(id);
                                 if (human != -1 && g_displaySetters.setNameFromMapText)
                                     g_displaySetters.setNameFromMapText(human, text);
                             });
}

void ReadHumanPalettes(Grundbau::CIniFileReader& ini)
{
    ForEachKeyOfFirstSection(ini, "misc_humangraphics", "setpalette",
                             [&]
                             {
                                 const int id = ini.ReadInt();
                                 const char* palette = ini.ReadString();
                                 if (!palette || !g_displaySetters.applyRandomPalette)
                                     return;
                                 // A copy of its own, so the loop does not depend on how long the
                                 // reader keeps its text.
                                 const std::string name = palette;
                                 for (int human = FindHumanByMissionId(id); human != -1;
                                      human = FindNextHumanByMissionId(id, human))
                                     g_displaySetters.applyRandomPalette(human, name.c_str());
                             });
}

} // namespace

void SetHumanDisplaySetters(const SHumanDisplaySetters& setters) { g_displaySetters = setters; }

// The order of the groups matters for reading. Human lines refer to houses and vehicles by node,
// so these have to stand on the map first, and family lines need both people to exist.
void WriteStaticObjects(Grundbau::CFile& file)
{
    file.Printf("[StaticObjects]\r\n");
    file.Printf("\r\n// Houses\r\n");
    ForEachInUse(CHouseList::GetInstance(), [&](const CHouse& house) { WriteHouse(file, house); });
    file.Printf("\r\n// Vehicles\r\n");
    ForEachInUse(CVehicleList::GetInstance(), [&](const CVehicleCreature& vehicle) { WriteVehicle(file, vehicle); });
    file.Printf("\r\n// Humans\r\n");
    ForEachInUse(CHumanList::GetInstance(), [&](const CHumanCreature& human) { WriteHuman(file, human); });
    file.Printf("\r\n// Humans Misc\r\n");
    ForEachInUse(CHumanList::GetInstance(), [&](const CHumanCreature& human) { WriteFamily(file, human); });
    file.Printf("\r\n// Animals\r\n");
    ForEachInUse(CAnimalList::GetInstance(),
                 [&](const CAnimalCreature& animal)
                 {
                     const CMapPos* at = animal.GetPosition();
                     file.Printf("%s %d \"%s\" \"%s\" %d %d %d %d\r\n", "setanimal", animal.player,
                                 GetTribeTypeName(animal.animalType), JobName(animal.job), at->x, at->y, animal.value1,
                                 animal.value2);
                 });
    file.Printf("\r\n// Guides\r\n");
    CGuideNetManager* net = CGuideNetManager::GetInstance();
    ForEachInUse(net ? net->GetGuideList() : nullptr, [&](const CGuide& guide)
                 { file.Printf("%s %d %d %d\r\n", "setguide", guide.player, guide.position.x, guide.position.y); });
}

void ReadStaticObjects(Grundbau::CIniFileReader& ini)
{
    // A run of houses (with their goods) goes in as one map change: what the map derives from
    // them is made once over all of them at its end, not once per house. The run ends before
    // any other object, which then finds the map with the houses' marks and derived data.
    bool houseRun = false;
    // Reading objects only adds to the exploration: what a player explored whole stays so.
    const CLogicMap::CGrowingExplorationScope growing;
    // A file may hold several sections of this name, and they are read in turn. Current starts
    // empty in each, while houseRun carries over, so an open run can continue into the next
    // section.
    for (const char* section = ini.FindSection("StaticObjects"); section;
         section = ini.FindNextSection("StaticObjects"))
    {
        SCurrent current;
        while (ini.NextKey())
        {
            const uint32_t tag = kStaticObjectTags.GetTag(ini.GetName());
            // Decided before the line is read, while current still names the object before it. For
            // sethouse, addgoods, sethouse, sethuman the change begins at the first line and ends
            // just before the human is created. Goods for a vehicle do not count as part of a run,
            // and any other key ends it.
            const bool ofHouses = tag == kSetHouse || (tag == kAddGoods && current.kind == SCurrent::House);
            if (ofHouses != houseRun)
            {
                if (ofHouses)
                    BeginMapChange();
                else
                    EndMapChange();
                houseRun = ofHouses;
            }
            ReadObjectLine(ini, tag, current);
        }
    }
    // Closes the run when the last line read belonged to a house; BeginMapChange would otherwise
    // be left without its counterpart.
    if (houseRun)
        EndMapChange();
    // Done after the objects, because the humans are looked up by mission id and must exist by
    // then.
    ReadHumanNames(ini);
    ReadHumanPalettes(ini);
}

void RemoveAllHouses()
{
    CHouseList* houses = CHouseList::GetInstance();
    if (!houses)
        return;
    // One map change for all of them: the map derives its data once at the end.
    BeginMapChange();
    // Walks the slots by index, so removing a house does not disturb the walk. The used count is
    // read again each time and ends the loop as soon as the last house has gone.
    for (int i = 0; i < houses->GetCapacity() && houses->GetUsedCount() > 0; ++i)
        if (houses->IsInUse(i))
            houses->RemoveHouse(i);
    EndMapChange();
}

void RemoveAllGuides()
{
    CGuideNetManager* net = CGuideNetManager::GetInstance();
    CGuideList* guides = net ? net->GetGuideList() : nullptr;
    if (!guides)
        return;
    for (int i = 0; i < guides->GetCapacity() && guides->GetUsedCount() > 0; ++i)
        if (guides->IsInUse(i))
            net->RemoveGuide(i);
}

} // namespace NJ7Logic
