/*
 * Turns the brain's record into its stored bytes and back, and range-checks a record that has been
 * read. Overloaded Visit templates walk the fields in one fixed order; the writer and the reader
 * are passed through the same walk, so saving and loading cannot disagree about where a field
 * lies. Reading checks nothing itself. IsAIBrainImageValid is a separate pass over the filled
 * image, and it has to succeed before counts and indices from stored bytes are used.
 */
#include "ai/brain/AIBrainRecords.h"
#include "ai/records/AIFieldCursor.h"

#include <initializer_list>

namespace NJ7AI
{
namespace
{

// Nested records need their overload above the ones that call it. These templates sit in an
// unnamed namespace, which argument-dependent lookup at instantiation does not search, so an
// overload declared further down would not be found.
template <class V>
void Visit(V& v, SAINode& n)
{
    v(n.x);
    v(n.y);
}

template <class V>
void Visit(V& v, SAIObjectRef& r)
{
    v(r.kind);
    v(r.index);
    v(r.serial);
}

template <class V>
void Visit(V& v, SAIRequest& r)
{
    // The order of the pointers in the list is the stored order. Swapping two of them still
    // compiles but moves the fields in every saved record.
    for (uint8_t* f : {&r.used, &r.kind, &r.mark, &r.c, &r.d})
        v(*f);
    // Padding is visited like data, because the byte stream has no gaps of its own; leaving it out
    // would shift everything behind it.
    Each(v, r.pad5);
    Visit(v, r.target);
    for (int32_t* f : {&r.radius, &r.taskSlot, &r.lastWanted, &r.lastMinimum})
        v(*f);
}

template <class V>
void Visit(V& v, SAIMilitaryImage& m)
{
    v(m.player);
    for (SAIRequest& r : m.requests)
        Visit(v, r);
    for (auto& tribe : m.weapons)
        for (SAIWeaponEntry& w : tribe)
        {
            v(w.census);
            v(w.good);
            v(w.armour);
        }
    for (SAIArmourEntry& a : m.armours)
    {
        v(a.census);
        v(a.good);
        v(a.weapon);
    }
    for (SAIAttackRecord& a : m.attacks)
    {
        Visit(v, a.target);
        v(a.radius);
        v(a.c);
        v(a.d);
        Each(v, a.pad18);
        v(a.player);
    }
    v(m.scoutCursor);
    v(m.currentAttack);
    v(m.currentRequest);
    Visit(v, m.home);
    v(m.mainRadius);
    Each(v, m.reserved6276);
}

template <class V>
void Visit(V& v, SAIDistrictGood& g)
{
    v(g.listed);
    Each(v, g.pad1);
    v(g.productionCount);
    for (uint8_t* f : {&g.base, &g.blocked, &g.served, &g.pad11})
        v(*f);
    v(g.requestCount);
    v(g.producerCount);
    for (int32_t* f : {&g.workerIndex, &g.workerSerial, &g.houseIndex, &g.houseSerial})
        v(*f);
    Each(v, g.spare36);
}

// The order follows the struct, with the goods between planner and build. The list of 100 tower
// nodes is therefore stored in two pieces: 55 at the end of the planner, then 45 behind the goods.
// Tower 60, for example, is written as moreTowers[5].
template <class V>
void Visit(V& v, SAIDistrict& d)
{
    v(d.used);
    Each(v, d.pad1);
    v(d.key);
    v(d.player);
    Visit(v, d.centre);
    v(d.radius);
    v(d.barracksHouse);
    v(d.barracksSerial);
    SAIDistrictPlanner& p = d.planner;
    Each(v, p.allowed);
    v(p.pad55);
    v(p.houseCount);
    for (uint8_t* f : {&p.empty, &p.hasDwelling, &p.mainBeingBuilt, &p.pad63})
        v(*f);
    v(p.mainCount);
    for (SAIPlannedHouse& h : p.mainHouses)
    {
        Visit(v, h.node);
        v(h.house);
        v(h.serial);
    }
    v(p.towerCount);
    for (SAINode& n : p.towers)
        Visit(v, n);
    for (SAIDistrictGood& g : d.goods)
        Visit(v, g);
    SAIDistrictBuild& b = d.build;
    v(b.constructing);
    Each(v, b.pad1);
    v(b.house);
    v(b.serial);
    v(b.upgrading);
    Each(v, b.pad13);
    for (int32_t* f : {&b.targetSize, &b.upgradeHouse, &b.upgradeSerial, &b.towerCursor})
        v(*f);
    for (SAINode& n : b.moreTowers)
        Visit(v, n);
    // These 12 bytes complete the build record: 32 bytes up to the tower cursor, 45 nodes of 4
    // bytes make 212, and the spare bytes bring it to 224.
    Each(v, b.spare212);
    v(d.kind);
    v(d.value);
}

template <class V>
void Visit(V& v, SAIEconomyImage& e)
{
    v(e.player);
    for (SAIResourceKind& k : e.kinds)
    {
        Visit(v, k.field);
        v(k.picked);
        v(k.hasField);
        Each(v, k.pad6);
        v(k.good);
        v(k.minimum);
        v(k.exemptLandscape);
    }
    Each(v, e.kindOfLandscape);
    v(e.kindCount);
    v(e.fieldCursor);
    for (SAIGoodSource& s : e.sources)
    {
        v(s.way);
        v(s.job);
        v(s.houseType);
        v(s.terrainTest);
        Each(v, s.pad13);
    }
    Each(v, e.productOfHouse);
    for (SAIConsumers& c : e.consumers)
    {
        v(c.count);
        Each(v, c.types);
    }
    Each(v, e.reserved3360);
}

template <class V>
void Visit(V& v, SAIBrainRole& r)
{
    v(r.human);
    v(r.serial);
    v(r.wantsHuman);
    Each(v, r.pad9);
}

// The top-level walk. A field added to any nested record must be added to its overload too, and
// the total must stay at kAIBrainStoredSize, since both visitors are built over an array of
// exactly that size.
template <class V>
void Visit(V& v, SAIBrainImage& b)
{
    v(b.player);
    v(b.enabled);
    Each(v, b.switches);
    v(b.firstTurnPending);
    v(b.reserved27);
    v(b.districts.count);
    v(b.districts.nextKey);
    // Unused slots are stored as well, which keeps the size constant and the later fields at fixed
    // offsets.
    for (SAIDistrict& d : b.districts.districts)
        Visit(v, d);
    SAIDistrictRequest& q = b.districts.request;
    v(q.kind);
    v(q.good);
    v(q.pending);
    v(q.confirmed);
    Each(v, q.pad10);
    Visit(v, q.site);
    Visit(v, b.economy);
    Visit(v, b.military);
    Each(v, b.reserved38112);
    v(b.roadHouse);
    Visit(v, b.seeker.role);
    for (SAIWantedAnimal& w : b.seeker.wanted)
    {
        v(w.type);
        v(w.census);
        v(w.marked);
        Each(v, w.pad9);
    }
    Visit(v, b.seeker.target);
    v(b.seeker.escort);
    v(b.seeker.reserved52);
    for (SAIGoodsShare& s : b.shares)
    {
        v(s.key);
        v(s.requesterCount);
        Each(v, s.requesters);
        v(s.owned);
        v(s.candidateCount);
        Each(v, s.candidates);
    }
    v(b.equipCursor);
    v(b.diplomacy.cursor);
    Each(v, b.diplomacy.trespass);
    // From here on come the 24 bytes behind the 43544-byte record: role 12, escort 4, site 4, flag
    // 1 and padding 3.
    Visit(v, b.guide.role);
    v(b.guide.escort);
    Visit(v, b.guide.site);
    v(b.guide.scanDone);
    Each(v, b.guide.pad21);
}

// Counters and radii far beyond any map, so that the turns' arithmetic on them stays in range.
constexpr int kMaxStoredCount = 1000000;
bool IsFlag(uint8_t value) { return value <= 1; }

// A human or house index with its serial, or -1: the serial is checked where it is used.
bool IsIndexOrNone(int32_t index) { return index >= -1; }

// An index is required only for kinds that refer to an object by index; with AOK_None or AOK_Node
// any index passes.
bool IsRefValid(const SAIObjectRef& r)
{
    if (!InRange(r.kind, AOK_None, AOK_Node))
        return false;
    return r.kind == AOK_None || r.kind == AOK_Node || r.index >= 0;
}

bool IsRoleValid(const SAIBrainRole& r) { return IsIndexOrNone(r.human) && IsFlag(r.wantsHuman); }

bool IsMilitaryValid(const SAIMilitaryImage& m, int player)
{
    if (m.player != player)
        return false;
    // Requests are checked whether or not they are used, so a free slot must hold values in range
    // too. The kind is unsigned and needs only an upper limit.
    for (const SAIRequest& r : m.requests)
        if (!IsFlag(r.used) || r.kind > ARK_Attack || !IsFlag(r.mark) || !IsRefValid(r.target) ||
            !InRange(r.taskSlot, -1, kAITaskSlots - 1) || !InRange(r.radius, 0, kMaxStoredCount) ||
            !InRange(r.lastWanted, 0, kMaxStoredCount) || !InRange(r.lastMinimum, 0, kMaxStoredCount))
            return false;
    for (const auto& tribe : m.weapons)
        for (const SAIWeaponEntry& w : tribe)
            if (w.census < 0 || !InRange(w.good, 0, kAIGoodTypes - 1) || !InRange(w.armour, 0, kAIArmourTypes - 1))
                return false;
    for (const SAIArmourEntry& a : m.armours)
        if (a.census < 0 || !InRange(a.good, 0, kAIGoodTypes - 1) || !InRange(a.weapon, 0, kAIWeaponTypes - 1))
            return false;
    for (const SAIAttackRecord& a : m.attacks)
        if (!IsRefValid(a.target) || !InRange(a.player, 0, kAIDiplomacyPlayers - 1) ||
            !InRange(a.radius, 0, kMaxStoredCount))
            return false;
    // -1 is accepted for all three, otherwise they must be positions in their arrays.
    return InRange(m.scoutCursor, -1, kAIAttackRecords - 1) && InRange(m.currentAttack, -1, kAIAttackRecords - 1) &&
           InRange(m.currentRequest, -1, kAIMilitaryRequests - 1);
}

bool IsDistrictValid(const SAIDistrict& d)
{
    if (!IsFlag(d.used))
        return false;
    // An unused slot passes whatever its other fields hold, so nothing may be read from a district
    // before its used flag is tested.
    if (!d.used)
        return true;
    // The kinds are compared one by one because they are not contiguous: 0, 1 and 3 are valid, 2
    // is refused.
    if (!(d.kind == ADK_Expansion || d.kind == ADK_Resource || d.kind == ADK_Main) ||
        !InRange(d.radius, 0, kMaxStoredCount) || !IsIndexOrNone(d.barracksHouse) ||
        !InRange(d.value, 0, kAIGoodTypes - 1))
        return false;
    const SAIDistrictPlanner& p = d.planner;
    const SAIDistrictBuild& b = d.build;
    for (uint8_t a : p.allowed)
        if (!IsFlag(a))
            return false;
    if (!IsFlag(p.empty) || !IsFlag(p.hasDwelling) || !IsFlag(p.mainBeingBuilt) ||
        !InRange(p.houseCount, 0, kMaxStoredCount) || !InRange(p.mainCount, 0, kAIMainHouses) ||
        !InRange(p.towerCount, 0, kAITowerNodes) || !IsFlag(b.constructing) || !IsFlag(b.upgrading) ||
        !IsIndexOrNone(b.house) || !IsIndexOrNone(b.upgradeHouse) || !IsIndexOrNone(b.towerCursor) ||
        !InRange(b.targetSize, 0, 4))
        return false;
    // Runs only after mainCount was limited to kAIMainHouses, which keeps the loop inside the
    // array. Entries beyond the count are not looked at.
    for (int i = 0; i < p.mainCount; ++i)
        if (!IsIndexOrNone(p.mainHouses[i].house))
            return false;
    // At most one producer per good. The count is unsigned, so a stored negative number appears as
    // a huge one and fails the same test.
    for (const SAIDistrictGood& g : d.goods)
        if (!IsFlag(g.listed) || !IsFlag(g.base) || !IsFlag(g.blocked) || !IsFlag(g.served) || g.producerCount > 1 ||
            !IsIndexOrNone(g.workerIndex) || !IsIndexOrNone(g.houseIndex))
            return false;
    return true;
}

bool IsEconomyValid(const SAIEconomyImage& e)
{
    if (!InRange(e.kindCount, 0, kAIResourceKinds) || !InRange(e.fieldCursor, -1, kAIResourceKinds - 1))
        return false;
    // A landscape's kind is checked against the kind count where it is used.
    for (int32_t kind : e.kindOfLandscape)
        if (!InRange(kind, -1, kAIResourceKinds - 1))
            return false;
    for (const SAIResourceKind& k : e.kinds)
        if (!IsFlag(k.picked) || !IsFlag(k.hasField) || !InRange(k.good, 0, kAIGoodTypes - 1) ||
            !InRange(k.exemptLandscape, -1, kAILandscapeTypes - 1))
            return false;
    // The ways are 0, 1 and 4, with gaps between them, hence the separate comparisons.
    for (const SAIGoodSource& s : e.sources)
        if (!(s.way == 0 || s.way == 1 || s.way == 4) || !InRange(s.job, 0, 55) ||
            !InRange(s.houseType, 0, kAILogicHouseTypes - 1) || !IsFlag(s.terrainTest))
            return false;
    for (int32_t good : e.productOfHouse)
        if (!InRange(good, 0, kAIGoodTypes - 1))
            return false;
    for (const SAIConsumers& c : e.consumers)
    {
        if (!InRange(c.count, 0, kAIConsumersPerHouse))
            return false;
        // Covers all five entries, not just the first count ones. With a count of 2, the remaining
        // three must still be house types from 0 to 54, and a -1 filler would reject the record.
        for (int32_t type : c.types)
            if (!InRange(type, 0, kAILogicHouseTypes - 1))
                return false;
    }
    return true;
}

} // namespace

void WriteAIBrainImage(const SAIBrainImage& image, uint8_t (&bytes)[kAIBrainStoredSize])
{
    CImageWriter writer(bytes);
    // The cast is needed because the shared walk takes non-const references so that the reader can
    // assign through them. The walk itself changes no field.
    Visit(writer, const_cast<SAIBrainImage&>(image));
}

// Overwrites the image field by field, including values that are out of range. A caller that must
// keep its state on bad input has to read into a separate image and take it over after validation.
void ReadAIBrainImage(const uint8_t (&bytes)[kAIBrainStoredSize], SAIBrainImage& image)
{
    CImageReader reader(bytes);
    Visit(reader, image);
}

bool IsAIBrainImageValid(const SAIBrainImage& b, int player)
{
    if (b.player != player || !IsFlag(b.enabled) || !IsFlag(b.firstTurnPending))
        return false;
    for (uint8_t s : b.switches)
        if (!IsFlag(s))
            return false;
    const SAIDistrictManager& dm = b.districts;
    int used = 0;
    for (const SAIDistrict& d : dm.districts)
    {
        if (!IsDistrictValid(d))
            return false;
        // IsDistrictValid has already limited the flag to 0 or 1, so the sum is the number of used
        // slots.
        used += d.used;
    }
    // The stored count must match the slots: a count of 3 with only two used districts is refused.
    // A request may be of kind 0 or 1 but not ADK_Main, and its fields are checked even when none
    // is pending.
    if (dm.count != used || !InRange(dm.nextKey, 0, kMaxStoredCount) || !InRange(dm.request.kind, 0, 1) ||
        !InRange(dm.request.good, 0, kAIGoodTypes - 1) || !IsFlag(dm.request.pending) || !IsFlag(dm.request.confirmed))
        return false;
    if (!IsEconomyValid(b.economy) || !IsMilitaryValid(b.military, player))
        return false;
    // The seeker's escort is a slot among the military module's requests, so it shares that
    // array's limit, with -1 for none.
    if (!IsIndexOrNone(b.roadHouse) || !IsRoleValid(b.seeker.role) || !IsRefValid(b.seeker.target) ||
        !InRange(b.seeker.escort, -1, kAIMilitaryRequests - 1))
        return false;
    for (const SAIWantedAnimal& w : b.seeker.wanted)
        if (!IsFlag(w.marked) || w.census < 0)
            return false;
    // Both counts are unsigned and compared as such, so a stored -1 turns into 4294967295 and
    // fails. A count of 8, a full list, is still valid.
    for (const SAIGoodsShare& s : b.shares)
        if (s.key < -1 || s.requesterCount > uint32_t(kAIShareKeys) || s.candidateCount > uint32_t(kAIShareKeys) ||
            !InRange(s.owned, 0, 1))
            return false;
    // The equip cursor may be -1, but the diplomacy cursor has no such value and must name a
    // player from 0 to 19.
    if (!InRange(b.equipCursor, -1, kMaxStoredCount) || !InRange(b.diplomacy.cursor, 0, kAIDiplomacyPlayers - 1))
        return false;
    for (int32_t t : b.diplomacy.trespass)
        if (!InRange(t, 0, kMaxStoredCount))
            return false;
    return IsRoleValid(b.guide.role) && InRange(b.guide.escort, -1, kAIMilitaryRequests - 1) &&
           IsFlag(b.guide.scanDone);
}

} // namespace NJ7AI
