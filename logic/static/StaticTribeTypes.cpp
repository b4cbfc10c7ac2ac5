/*
 * Loads the tribe types: what each tribe allows, needs, trains and enables, and which animation a
 * job plays for an atomic action. The constructor first sets all animations to -1, then walks the
 * sections, skipping tribe numbers that IsValidTribeType rejects. For every key a short-lived
 * CTribeSectionReader stores plain fields through StoreField or picks a helper by tag. The helpers
 * check each number used as an index, and the lists grow across repeated lines up to
 * kTribeListLimit.
 */
#include "logic/static/StaticTribeTypes.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticAtomicAnimations.h"
#include "logic/static/StaticDataLoader.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

STribeTypeData* g_pTribeTypes = nullptr;

namespace
{

using enum EFieldKind;
#define TRIBE(member) STATIC_FIELD_MEMBER(STribeTypeData, member)

// The flag and number fields with an index carry the allowed index range in their last two
// columns. It must match the array size in the record, as with allowgood and its 0 to 65.
constexpr SField kTribeFields[] = {
    {"name", GB_Tag("name"), kName, TRIBE(name), 0, 29},
    {"setatomic", GB_Tag("sato"), kOwnCode},
    {"allowjob", GB_Tag("aljo"), kFlagAt, TRIBE(allowJob), 0, kTribeJobs - 1},
    {"allowgood", GB_Tag("algo"), kFlagAt, TRIBE(allowGood), 0, kGoodTypeCount - 1},
    {"allowequip", GB_Tag("aleq"), kFlagAt, TRIBE(allowEquipment), 0, kGoodTypeCount - 1},
    {"allowhouse", GB_Tag("alho"), kFlagAt, TRIBE(allowHouse), 0, kTribeHouses - 1},
    {"allowvehicle", GB_Tag("alve"), kFlagAt, TRIBE(allowVehicle), 0, kTribeVehicles - 1},
    {"needforjob", GB_Tag("nfjo"), kOwnCode},
    {"needforgood", GB_Tag("nfgo"), kOwnCode},
    {"needforhouse", GB_Tag("nfho"), kOwnCode},
    {"needforvehicle", GB_Tag("nfve"), kOwnCode},
    {"needforequipment", GB_Tag("nfeq"), kOwnCode},
    {"needforarmor", GB_Tag("nfar"), kOwnCode},
    {"needforweapon", GB_Tag("nfwe"), kOwnCode},
    {"trainforjob", GB_Tag("trjo"), kIntAt, TRIBE(trainForJob), 0, kTribeJobs - 1},
    {"trainforgood", GB_Tag("trgo"), kIntAt, TRIBE(trainForGood), 0, kGoodTypeCount - 1},
    {"jobEnablesJob", GB_Tag("jejo"), kOwnCode},
    {"jobEnablesGood", GB_Tag("jego"), kOwnCode},
    {"jobEnablesHouse", GB_Tag("jeho"), kOwnCode},
    {"jobEnablesVehicle", GB_Tag("jeve"), kOwnCode},
    {"jobEnablesEquipment", GB_Tag("jeeq"), kOwnCode},
    {"jobDefaultGood", GB_Tag("jdgo"), kOwnCode},
    {"toBuildHouseNeedJob", GB_Tag("fhnj"), kOwnCode},
    {"toBuildHouseNeedGood", GB_Tag("fhng"), kOwnCode},
    {"toBuildVehicleNeedJob", GB_Tag("fvnj"), kOwnCode},
    {"toBuildVehicleNeedGood", GB_Tag("fvng"), kOwnCode},
    {"toProduceGoodNeedHouse", GB_Tag("fgnh"), kOwnCode},
};
static_assert(FieldsFitRecord(kTribeFields, sizeof(STribeTypeData)));
constexpr auto kTribeTags = MakeTagTable(kTribeFields);

#undef TRIBE

// Animation 0 is a valid index, so "none" must be -1. l_SetAtomic also relies on it to tell
// whether a pair of job and action is still free.
void l_ResetAtomics(STribeTypeData& r)
{
    for (auto& job : r.atomicAnimation)
    {
        for (int32_t& animation : job)
            animation = -1;
    }
}

// Holds only references to the file and the record and keeps nothing between keys, which is why it
// can be built anew for each one. Several keys share a helper and differ in the target array and
// the limit of its index.
class CTribeSectionReader
{
public:
    CTribeSectionReader(CStaticDataFile& file, STribeTypeData& r) : m_file(file), m_r(r) {}

    void Read(const SField& field, int tribe)
    {
        if (m_file.StoreField(field, &m_r, "CStaticTribeTypeDataManager", tribe))
            return;
        switch (field.tag)
        {
        case GB_Tag("sato"):
            l_SetAtomic();
            break;
        case GB_Tag("nfjo"):
            l_Need(m_r.needForJob, kTribeJobs);
            break;
        case GB_Tag("nfgo"):
            l_Need(m_r.needForGood, kGoodTypeCount);
            break;
        case GB_Tag("nfho"):
            l_Need(m_r.needForHouse, kTribeHouses);
            break;
        case GB_Tag("nfve"):
            l_Need(m_r.needForVehicle, kTribeVehicles);
            break;
        case GB_Tag("nfeq"):
            l_Need(m_r.needForEquipment, kGoodTypeCount);
            break;
        case GB_Tag("nfar"):
            l_Need(m_r.needForArmor, kTribeArmors);
            break;
        case GB_Tag("nfwe"):
            l_Need(m_r.needForWeapon, kTribeWeapons);
            break;
        case GB_Tag("jejo"):
            l_JobList(&STribeJobBlock::enabledJobs, &STribeJobBlock::enabledJobCount, kTribeJobs, false);
            break;
        case GB_Tag("jego"):
            // Only here is the last argument true: the values are goods, so each may index the
            // goods array and get its enabling job recorded.
            l_JobList(&STribeJobBlock::enabledGoods, &STribeJobBlock::enabledGoodCount, kGoodTypeCount, true);
            break;
        case GB_Tag("jeho"):
            l_JobList(&STribeJobBlock::enabledHouses, &STribeJobBlock::enabledHouseCount, kTribeHouses, false);
            break;
        case GB_Tag("jeve"):
            l_JobList(&STribeJobBlock::enabledVehicles, &STribeJobBlock::enabledVehicleCount, kTribeVehicles, false);
            break;
        case GB_Tag("jeeq"):
            l_JobList(&STribeJobBlock::enabledEquipment, &STribeJobBlock::enabledEquipmentCount, kTribeJobs, false);
            break;
        case GB_Tag("jdgo"):
            l_DefaultGood();
            break;
        case GB_Tag("fhnj"):
            l_BuildList(m_r.houses, kTribeHouses, true, kTribeJobs);
            break;
        case GB_Tag("fhng"):
            l_BuildList(m_r.houses, kTribeHouses, false, kGoodTypeCount);
            break;
        case GB_Tag("fvnj"):
            l_BuildList(m_r.vehicles, kTribeVehicles, true, kTribeJobs);
            break;
        case GB_Tag("fvng"):
            l_BuildList(m_r.vehicles, kTribeVehicles, false, kGoodTypeCount);
            break;
        case GB_Tag("fgnh"):
            l_GoodNeedsHouse();
            break;
        default:
            break;
        }
    }

private:
    static bool l_In(int value, int count) { return value >= 0 && value < count; }

    // The first line that resolves for a job and action wins. An unknown animation name leaves -1,
    // so a later line can still fill the pair. Names are turned into indices at this point, so the
    // atomic animations must be loaded before the tribes.
    void l_SetAtomic()
    {
        int job = m_file.ReadInt();
        int action = m_file.ReadInt();
        char name[64];
        if (!m_file.ReadName(name, sizeof(name), sizeof(name) - 1))
            return;
        if (!l_In(job, kTribeJobs) || !l_In(action, kAtomicActionCount) || m_r.atomicAnimation[job][action] != -1)
            return;
        int animation = CStaticAtomicAnimationDataManager::FindByName(name);
        if (animation >= 0)
            m_r.atomicAnimation[job][action] = animation;
    }

    // The first number selects the entry, the second is the main need, and up to three more
    // follow. With "9 2 4 5" entry 9 gets 2 as its main need, 4 and 5 as further ones, and
    // furtherCount 2. The needs themselves are not range checked.
    void l_Need(STribeNeed* needs, int count)
    {
        int index = m_file.ReadInt();
        if (!l_In(index, count))
            return;
        STribeNeed& need = needs[index];
        // The whole entry is replaced, so a second line for the same index discards the first
        // instead of adding to it.
        need = STribeNeed{m_file.ReadInt(), 0, {0, 0, 0}};
        while (need.furtherCount < 3 && m_file.HasNumber())
            need.further[need.furtherCount++] = m_file.ReadInt();
    }

    // The member pointers choose the list and its counter within the job's block, so one loop
    // serves all the "job enables" keys. Both must belong together, or values would be written at
    // another list's position.
    void l_JobList(int32_t (STribeJobBlock::*list)[kTribeListLimit], int32_t STribeJobBlock::*counter, int valueCount,
                   bool enablesGood)
    {
        int job = m_file.ReadInt();
        if (!l_In(job, kTribeJobs))
            return;
        STribeJobBlock& block = m_r.jobs[job];
        while (m_file.HasNumber())
        {
            int value = m_file.ReadInt();
            // An invalid number ends the line, but what came before it stays. For goods, "8 3 99
            // 4" gives job 8 the good 3; 99 is outside 0 to 65, and 4 is not read.
            if (!l_In(value, valueCount))
                break;
            if (block.*counter < kTribeListLimit)
                (block.*list)[(block.*counter)++] = value;
            // This stands outside the limit test, so the enabling job is recorded even when the
            // list is full. If several jobs enable a good, the last line read decides.
            if (enablesGood)
                m_r.goods[value].enablingJob = job;
        }
    }

    // Also makes the job the enabling job of the good, replacing an earlier one, but does not add
    // the good to the job's enabledGoods list.
    void l_DefaultGood()
    {
        int job = m_file.ReadInt();
        int good = m_file.ReadInt();
        if (!l_In(job, kTribeJobs) || !l_In(good, kGoodTypeCount))
            return;
        m_r.jobs[job].defaultGood = good;
        m_r.goods[good].enablingJob = job;
    }

    // Serves houses and vehicles alike; the flag selects the job or the good list of the block.
    // The counter is a reference, so further lines for the same index append. Numbers beyond the
    // limit are read and dropped.
    void l_BuildList(STribeBuildBlock* blocks, int blockCount, bool jobs, int valueCount)
    {
        int index = m_file.ReadInt();
        if (!l_In(index, blockCount))
            return;
        STribeBuildBlock& block = blocks[index];
        int32_t& counter = jobs ? block.neededJobCount : block.neededGoodCount;
        int32_t* list = jobs ? block.neededJobs : block.neededGoods;
        while (m_file.HasNumber())
        {
            int value = m_file.ReadInt();
            if (!l_In(value, valueCount))
                break;
            if (counter < kTribeListLimit)
                list[counter++] = value;
        }
    }

    void l_GoodNeedsHouse()
    {
        int good = m_file.ReadInt();
        int house = m_file.ReadInt();
        // Each good keeps one house, so a later line replaces the earlier one. If either number is
        // out of range, nothing changes.
        if (l_In(good, kGoodTypeCount) && l_In(house, kTribeHouses))
            m_r.goods[good].neededHouse = house;
    }

    CStaticDataFile& m_file;
    STribeTypeData& m_r;
};

} // namespace

// The valid numbers have gaps, such as 15 and 22 to 24. Sections with those numbers are skipped,
// though the table still has records for them.
bool CStaticTribeTypeDataManager::IsValidTribeType(int type)
{
    if (type >= 0 && type <= 14)
        return true;
    if (type >= 16 && type <= 21)
        return true;
    return type == 25 || type == 26 || type == 30 || type == 34 || type == 35;
}

CStaticTribeTypeDataManager::CStaticTribeTypeDataManager()
{
    g_pTribeTypes = AllocateStaticTable<STribeTypeData>(kTribeTypeCount);
    if (g_pTribeTypes == nullptr)
        return;
    // A tribe without a section has no animations either: -1 everywhere, not animation 0.
    for (int tribe = 0; tribe < kTribeTypeCount; ++tribe)
        l_ResetAtomics(g_pTribeTypes[tribe]);
    CopyTypeName(g_pTribeTypes[0].name, sizeof(g_pTribeTypes[0].name), 29, "none");

    CStaticDataFile file("data\\logic\\tribetypes\\tribetypes.ini");
    file.ForEachSection(
        "tribetype", "type", 1, kTribeTypeCount - 1, kTribeFields,
        [](int tribe)
        {
            if (!IsValidTribeType(tribe))
                return false;
            // A repeated section starts with no animations, since l_SetAtomic would otherwise
            // refuse to replace those of the first. The lists are not reset and go on growing.
            l_ResetAtomics(g_pTribeTypes[tribe]);
            return true;
        },
        [&](const SField& field, int tribe) { CTribeSectionReader(file, g_pTribeTypes[tribe]).Read(field, tribe); },
        [](int) {});
}

CStaticTribeTypeDataManager::~CStaticTribeTypeDataManager()
{
    FreeStaticTable(g_pTribeTypes);
    g_pTribeTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticTribeTypeDataManager::GetTagTable() { return kTribeTags.data(); }

std::span<const SField> CStaticTribeTypeDataManager::GetFields() { return kTribeFields; }

} // namespace NJ7Logic
