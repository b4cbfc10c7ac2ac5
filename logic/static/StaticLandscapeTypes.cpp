/*
 * Loads two independent tables, landscape types and triangle pattern types, each owned by its own
 * manager, which allocates it in the constructor and frees it in the destructor. Most keys are
 * stored straight into the record through the field tables. The exception is the transition key of
 * a landscape type, which l_ReadTransition turns into an entry of the action list plus a bit in
 * the action set. FindAction later looks such an entry up.
 */
#include "logic/static/StaticLandscapeTypes.h"

#include "base/core/Bytes.h"

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SLandscapeTypeData* g_pLandscapeTypes = nullptr;
STrianglePatternTypeData* g_pTrianglePatternTypes = nullptr;

namespace
{

const char* const kLandscapeManager = "CStaticLandscapeTypeDataManager";
const char* const kTrianglePatternManager = "CStaticTrianglePatternTypeDataManager";

using enum EFieldKind;
#define LANDSCAPE(member) STATIC_FIELD_MEMBER(SLandscapeTypeData, member)
#define PATTERN(member) STATIC_FIELD_MEMBER(STrianglePatternTypeData, member)

constexpr SField kLandscapeFields[] = {
    {"name", GB_Tag("name"), kName, LANDSCAPE(name), 0, 29},
    {"allowedonland", GB_Tag("alll"), kFlag, LANDSCAPE(allowedOnLand)},
    {"allowedonwater", GB_Tag("allw"), kFlag, LANDSCAPE(allowedOnWater)},
    {"allowedoneverything", GB_Tag("alle"), kFlag, LANDSCAPE(allowedOnEverything)},
    {"maximumvalency", GB_Tag("maxv"), kInt, LANDSCAPE(maximumValency)},
    {"playeridallowed", GB_Tag("plid"), kFlag, LANDSCAPE(playerIdAllowed)},
    {"transition", GB_Tag("tran"), kOwnCode},
    {"debugcolor", GB_Tag("dbgc"), kColor, LANDSCAPE(debugColor)},
};
static_assert(FieldsFitRecord(kLandscapeFields, sizeof(SLandscapeTypeData)));
constexpr auto kLandscapeTags = MakeTagTable(kLandscapeFields);

// All of these are plain fields, so the pattern loader needs no reader of its own. A kOwnCode
// entry added here would need one in the constructor's field callback.
constexpr SField kTrianglePatternFields[] = {
    {"humancanwalkon", GB_Tag("humw"), kFlag, PATTERN(humanCanWalkOn)},
    {"housecanbebuildon", GB_Tag("hcbb"), kFlag, PATTERN(houseCanBeBuildOn)},
    {"biocangrowon", GB_Tag("bioc"), kFlag, PATTERN(bioCanGrowOn)},
    {"biocanplanton", GB_Tag("biop"), kFlag, PATTERN(bioCanPlantOn)},
    {"island", GB_Tag("isla"), kFlag, PATTERN(island)},
    {"iswater", GB_Tag("iswa"), kFlag, PATTERN(isWater)},
    {"isborder", GB_Tag("isbo"), kFlag, PATTERN(isBorder)},
    {"moveresistance", GB_Tag("resi"), kInt, PATTERN(moveResistance)},
    {"debugname", GB_Tag("name"), kName, PATTERN(name), 0, 29},
    {"debugcolor", GB_Tag("dbgc"), kColor, PATTERN(debugColor)},
};
static_assert(FieldsFitRecord(kTrianglePatternFields, sizeof(STrianglePatternTypeData)));
constexpr auto kTrianglePatternTags = MakeTagTable(kTrianglePatternFields);

#undef LANDSCAPE
#undef PATTERN

// One line holds five numbers in the order action, new type, valency mode, valency, result. They
// are all read before any test, so an entry is either stored whole or not at all.
void l_ReadTransition(CStaticDataFile& file, SLandscapeTypeData& r, int type)
{
    SLandscapeAction entry;
    entry.action = file.ReadInt();
    entry.newType = file.ReadInt();
    entry.valencyMode = file.ReadInt();
    entry.valency = file.ReadInt();
    entry.result = file.ReadInt();
    // A full list drops the line before its values are checked, and the action set stays
    // untouched.
    if (r.actionCount >= kLandscapeActionEntries)
        return;
    // The action is a bit of the action set and the new type indexes this table.
    if (!CheckLoadedRange(kLandscapeManager, "transition action", type, entry.action, 0, kLandscapeActionLimit - 1) ||
        !CheckLoadedRange(kLandscapeManager, "transition type", type, entry.newType, 0, kLandscapeTypeCount - 1))
        return;
    r.actions[r.actionCount++] = entry;
    // List and set must change together, so that a set bit means FindAction finds an entry. Action
    // 13 sets bit 13, which is 0x2000. The range check above keeps the shift below 32, beyond
    // which it would be undefined.
    r.actionSet |= 1u << entry.action;
}

} // namespace

// If an action is listed twice, the earlier line wins and the later one only uses up a slot. The
// result points into the global table and must not be kept after the manager is destroyed.
const SLandscapeAction* SLandscapeTypeData::FindAction(int action) const
{
    for (int i = 0; i < actionCount && i < kLandscapeActionEntries; ++i)
    {
        if (actions[i].action == action)
            return &actions[i];
    }
    return nullptr;
}

CStaticLandscapeTypeDataManager::CStaticLandscapeTypeDataManager()
{
    g_pLandscapeTypes = AllocateStaticTable<SLandscapeTypeData>(kLandscapeTypeCount);
    if (g_pLandscapeTypes == nullptr)
        return;
    // Sections are accepted from type 1 on, so the "none" record has to be filled by hand.
    CopyTypeName(g_pLandscapeTypes[0].name, sizeof(g_pLandscapeTypes[0].name), 29, "none");
    g_pLandscapeTypes[0].debugColor = MakeDebugColor(100, 100, 100);

    CStaticDataFile file("data\\logic\\landscapetypes.ini");
    // Nothing is reset when a section starts: a second section for the same type overwrites plain
    // fields and adds its transitions to those already there, up to five in total. Each field that
    // StoreField turns down goes to l_ReadTransition without a look at its tag, so a further
    // kOwnCode key would need a switch first.
    file.ForEachSection(
        "landscapetype", "type", 1, kLandscapeTypeCount - 1, kLandscapeFields, [](int) { return true; },
        [&](const SField& field, int type)
        {
            // The transitions are the only key of code of its own.
            if (!file.StoreField(field, &g_pLandscapeTypes[type], kLandscapeManager, type))
                l_ReadTransition(file, g_pLandscapeTypes[type], type);
        },
        [](int) {});
}

CStaticLandscapeTypeDataManager::~CStaticLandscapeTypeDataManager()
{
    FreeStaticTable(g_pLandscapeTypes);
    g_pLandscapeTypes = nullptr;
}

CStaticTrianglePatternTypeDataManager::CStaticTrianglePatternTypeDataManager()
{
    g_pTrianglePatternTypes = AllocateStaticTable<STrianglePatternTypeData>(kTrianglePatternTypeCount);
    if (g_pTrianglePatternTypes == nullptr)
        return;
    // Pattern 0 has no section in the file either; besides name and colour it is marked as border.
    STrianglePatternTypeData& none = g_pTrianglePatternTypes[0];
    CopyTypeName(none.name, sizeof(none.name), 29, "none");
    none.debugColor = MakeDebugColor(60, 60, 60);
    none.isBorder = 1;

    CStaticDataFile file("data\\logic\\trianglepatterntypes.ini");
    file.ForEachSection(
        "trianglepatterntype", "type", 1, kTrianglePatternTypeCount - 1, kTrianglePatternFields,
        [](int) { return true; },
        [&](const SField& field, int type)
        { file.StoreField(field, &g_pTrianglePatternTypes[type], kTrianglePatternManager, type); },
        [](int) {});
}

CStaticTrianglePatternTypeDataManager::~CStaticTrianglePatternTypeDataManager()
{
    FreeStaticTable(g_pTrianglePatternTypes);
    g_pTrianglePatternTypes = nullptr;
}

const Grundbau::TagTableEntry* CStaticLandscapeTypeDataManager::GetTagTable() { return kLandscapeTags.data(); }

std::span<const SField> CStaticLandscapeTypeDataManager::GetFields() { return kLandscapeFields; }

const Grundbau::TagTableEntry* CStaticTrianglePatternTypeDataManager::GetTagTable()
{
    return kTrianglePatternTags.data();
}

std::span<const SField> CStaticTrianglePatternTypeDataManager::GetFields() { return kTrianglePatternFields; }

} // namespace NJ7Logic
