/*
 * Loads the animation records into one table sized by the number of sections, then builds an index
 * of them sorted by name. The constructor fills each record through the field table, hands event
 * lines to code of their own and closes each section by forcing a positive length. FindByName
 * searches the sorted index and gives back a record number. The table, its count and the index are
 * globals, so lookups succeed only between construction and destruction of the manager.
 */
#include "logic/static/StaticAtomicAnimations.h"

#include "base/core/Bytes.h"
#include "logic/static/StaticDataLoader.h"

#include <algorithm>
#include <strings.h>

using Grundbau::GB_Tag;

namespace NJ7Logic
{

SAtomicAnimationData* g_pAtomicAnimations = nullptr;
int g_AtomicAnimationCount = 0;

namespace
{

const char* const kAtomicManager = "CStaticAtomicAnimationDataManager";

// The animation indices ordered by name (ignoring case), equal names by index: the tribe data
// looks thousands of names up while it loads.
int* g_pByName = nullptr;

// The index breaks ties because std::sort does not keep equal elements in order, and FindByName
// relies on the lowest index of a name coming first.
bool l_NameBefore(int a, int b)
{
    int order = strcasecmp(g_pAtomicAnimations[a].name, g_pAtomicAnimations[b].name);
    return order != 0 ? order < 0 : a < b;
}

using enum EFieldKind;
#define ATOMIC(member) STATIC_FIELD_MEMBER(SAtomicAnimationData, member)

constexpr SField kAtomicFields[] = {
    {"name", GB_Tag("name"), kName, ATOMIC(name), 0, 49},
    {"length", GB_Tag("leng"), kInt, ATOMIC(length)},
    {"interruptable", GB_Tag("inte"), kFlag, ATOMIC(interruptable)},
    {"event", GB_Tag("even"), kOwnCode},
    {"eventx", GB_Tag("evex"), kOwnCode},
    {"startdirection", GB_Tag("stad"), kInt, ATOMIC(startDirection)},
    {"enddirection", GB_Tag("endd"), kInt, ATOMIC(endDirection)},
};
static_assert(FieldsFitRecord(kAtomicFields, sizeof(SAtomicAnimationData)));
constexpr auto kAtomicTags = MakeTagTable(kAtomicFields);

#undef ATOMIC

// An event and a timed event: time (or percent of the length), two values.
void l_ReadEvent(CStaticDataFile& file, SAtomicAnimationData& r, uint32_t tag)
{
    int time = file.ReadInt();
    int first = file.ReadInt();
    int second = file.ReadInt();
    if (r.eventCount >= kAtomicAnimationEvents)
        return;
    if (tag == GB_Tag("evex"))
    {
        // Keys arrive in file order, so a percentage line standing before the length line finds 0
        // here and is dropped. With length 30, a time of 25 becomes 750 / 100 = 7.
        if (r.length == 0)
            return;
        // A percentage of the length, rounded down as an unsigned product.
        time = static_cast<int32_t>(static_cast<uint32_t>(time) * static_cast<uint32_t>(r.length) / 100u);
    }
    r.events[r.eventCount++] = SAtomicAnimationEvent{time, {first, second}};
}

} // namespace

CStaticAtomicAnimationDataManager::CStaticAtomicAnimationDataManager()
{
    CStaticDataFile file("data\\logic\\atomicanimations\\atomicanimations.ini");
    int count = file.CountSections("atomicanimation");
    // A file that did not load also counts 0 sections; the globals then stay null and 0.
    if (count <= 0)
        return;
    g_pAtomicAnimations = AllocateStaticTable<SAtomicAnimationData>(count);
    if (g_pAtomicAnimations == nullptr)
        return;
    g_AtomicAnimationCount = count;
    file.ForEachSection(
        "atomicanimation", nullptr, 0, count - 1, kAtomicFields,
        [](int index)
        {
            // The table starts zeroed and 0 would read as a given direction, so the mark is set
            // before the keys of the section are stored over it.
            g_pAtomicAnimations[index].startDirection = -1;
            g_pAtomicAnimations[index].endDirection = -1;
            return true;
        },
        [&](const SField& field, int index)
        {
            if (!file.StoreField(field, &g_pAtomicAnimations[index], kAtomicManager, index))
                l_ReadEvent(file, g_pAtomicAnimations[index], field.tag);
        },
        [](int index)
        {
            // Drawing picks the frame of an animation by its time over its length.
            SAtomicAnimationData& r = g_pAtomicAnimations[index];
            // This waits for the end of the section because the key may be missing: a length left
            // at 0 becomes 1. Percentage events were converted earlier and keep their times.
            r.length = ClampLoadedValue(kAtomicManager, "length", index, r.length, 1, 0x7fffffff);
        });
    // If this allocation fails, the records stay usable by number, but every lookup by name gives
    // -1.
    g_pByName = AllocateStaticTable<int>(count);
    if (g_pByName == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        g_pByName[i] = i;
    std::sort(g_pByName, g_pByName + count, l_NameBefore);
}

CStaticAtomicAnimationDataManager::~CStaticAtomicAnimationDataManager()
{
    FreeStaticTable(g_pByName);
    FreeStaticTable(g_pAtomicAnimations);
    g_pByName = nullptr;
    g_pAtomicAnimations = nullptr;
    g_AtomicAnimationCount = 0;
}

int CStaticAtomicAnimationDataManager::FindByName(const char* name)
{
    if (name == nullptr || g_pByName == nullptr)
        return -1;
    const int* begin = g_pByName;
    const int* end = g_pByName + g_AtomicAnimationCount;
    // Finds the first entry not below the name. With Walk, eat, walk as records 0, 1, 2 the index
    // holds 1, 0, 2, and a search for WALK gives 0.
    const int* first = std::lower_bound(begin, end, name,
                                        [](int index, const char* key)
                                        { return strcasecmp(g_pAtomicAnimations[index].name, key) < 0; });
    // The end test must come first, since a name after all others leaves nothing to dereference.
    if (first == end || strcasecmp(g_pAtomicAnimations[*first].name, name) != 0)
        return -1;
    return *first;
}

const Grundbau::TagTableEntry* CStaticAtomicAnimationDataManager::GetTagTable() { return kAtomicTags.data(); }

std::span<const SField> CStaticAtomicAnimationDataManager::GetFields() { return kAtomicFields; }

} // namespace NJ7Logic
