/*
 * Fills a caller's list of landscape types with nodes that can be approached, then picks a place
 * from the selected entries. The caller adds its types first; RunLandscapeSearch floods the map
 * once per context, and LandscapeVisitor writes nodes into the entries as the flood reaches them.
 * Choose only reads those lists, so a caller can move the selection with SelectOnly and ask again
 * without a second flood. A type added, or a start or range changed, after that one search has no
 * effect on what was found.
 */
#include "creatures/search/LandscapeSearch.h"

#include "creatures/search/FloodSearch.h"
#include "creatures/search/SearchNodes.h"
#include "logic/humans/HumanCreature.h"
#include "logic/map/LogicMap.h"

namespace NJ7Creatures
{
namespace
{
using NJ7Logic::CLogicMap;
using NJ7Logic::CMapPos;

constexpr int kCadaverHunted = 79, kCadaver = 80;
constexpr int kGoodOfHunted = 9, kGoodOfCadaver = 21;

// The loops index the entries with this count, and entryCount is a plain public field, so it is
// limited to the array size first.
int Entries(const SLandscapeSearch& search) { return ClampCount(search.entryCount, SLandscapeSearch::kMaxEntries); }

bool LandscapeVisitor(const CMapPos& node, SFloodSearchContext& context)
{
    SLandscapeSearch& search = *static_cast<SLandscapeSearch*>(context.user);
    // Any entry sets firstFindStep, selected or not. With a first find at step 4, steps up to 15
    // are still looked at and step 16 ends the search.
    if (search.firstFindStep >= 0 && context.step > search.firstFindStep + SLandscapeSearch::kStepsAfterFirstFind)
        return true;
    const NJ7Logic::SLogicMapNode& record = CLogicMap::GetNode(node);
    if (!IsLandscapeNode(record))
        return false;
    bool approached = false, approachable = false;
    for (int i = 0; i < Entries(search); ++i)
    {
        SLandscapeSearch::SEntry& entry = search.entries[i];
        // A minimum of 0 or 1 is not tested, so even an object of amount 0 passes it. A full entry
        // takes no more nodes and adds nothing to the totals.
        if (entry.landscapeType != record.LandscapeType() || entry.count >= SLandscapeSearch::kNodesPerEntry ||
            (entry.minimumAmount > 1 && record.Valency() < entry.minimumAmount))
            continue;
        // The approach test runs at most once per node, and only when an entry wants the node; its
        // result then holds for the remaining entries.
        if (!approached)
        {
            CMapPos stand;
            approachable = CLogicMap::FindWalkableNodeNearLandscape(node, stand);
            approached = true;
        }
        if (!approachable)
            return false;
        entry.nodes[entry.count++] = node;
        ++search.totalFinds;
        if (search.firstFindStep < 0)
            search.firstFindStep = context.step;
        if (entry.selected && ++search.selectedFinds >= SLandscapeSearch::kSelectedFindsStop)
            return true;
    }
    return false;
}

bool ChooseFromEntry(const SLandscapeSearch::SEntry& entry, SFoundPlace& out)
{
    if (entry.count <= 0)
        return false;
    // The entry keeps no stand node, so it is worked out again here, which also covers a place
    // that has become unreachable since the search.
    CMapPos stand;
    if (CLogicMap::FindWalkableNodeNearLandscape(entry.nodes[0], stand))
    {
        out = {entry.nodes[0], stand};
        return true;
    }
    SNodeCandidates candidates;
    for (int i = 0; i < entry.count; ++i)
        candidates.Add(entry.nodes[i]);
    return PickApproachable(candidates, out);
}

int Choose(SLandscapeSearch& search, bool shuffled, SFoundPlace& out)
{
    int order[SLandscapeSearch::kMaxEntries];
    const int n = Entries(search);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Only the indexes are shuffled, so the value returned is still the one AddType gave.
    if (shuffled)
        for (int i = n - 1; i > 0; --i)
        {
            const int j = RandomBelow(i + 1);
            const int kept = order[i];
            order[i] = order[j];
            order[j] = kept;
        }
    for (int k = 0; k < n; ++k)
        if (search.entries[order[k]].selected && ChooseFromEntry(search.entries[order[k]], out))
            return order[k];
    return -1;
}

int Find(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SLandscapeSearch& search, bool skipBlocked,
         bool shuffled, SFoundPlace& out)
{
    RunLandscapeSearch(from, GetJobRange(human.job), skipBlocked, search);
    return Choose(search, shuffled, out);
}
} // namespace

int SLandscapeSearch::AddType(int landscapeType, int minimumAmount, bool selected)
{
    if (entryCount < 0 || entryCount >= kMaxEntries)
        return -1;
    entries[entryCount] = {};
    entries[entryCount].landscapeType = landscapeType;
    entries[entryCount].minimumAmount = minimumAmount;
    entries[entryCount].selected = selected;
    return entryCount++;
}

void SLandscapeSearch::SelectOnly(int entry)
{
    // An index of -1, as from a failed AddType, selects nothing, and the next choice then returns
    // -1.
    for (int i = 0; i < kMaxEntries; ++i)
        entries[i].selected = i == entry;
}

void RunLandscapeSearch(const CMapPos& from, int maxDistance, bool skipBlocked, SLandscapeSearch& search)
{
    if (search.searched)
        return;
    // Set before the flood and whatever its result, so a search that found nothing is not repeated
    // either.
    search.searched = true;
    FloodSearch(from, maxDistance, skipBlocked, &LandscapeVisitor, &search, true);
}

int FindLandscapeOfTypes(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SLandscapeSearch& search,
                         SFoundPlace& out)
{
    return Find(human, from, search, false, false, out);
}

int FindLandscapeOfTypesAround(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SLandscapeSearch& search,
                               SFoundPlace& out)
{
    return Find(human, from, search, true, false, out);
}

int FindLandscapeOfTypesShuffled(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SLandscapeSearch& search,
                                 SFoundPlace& out)
{
    return Find(human, from, search, false, true, out);
}

int FindLandscape79or80(const NJ7Logic::CHumanCreature& human, const CMapPos& from, SFoundPlace& out)
{
    SLandscapeSearch search;
    const int hunted = search.AddType(kCadaverHunted, 0, false);
    const int cadaver = search.AddType(kCadaver, 0, true);
    // Type 79 is noted along the way though unselected. Its finds also start the step limit: one
    // at step 2 ends the search after step 13, even if a type 80 lies farther off.
    if (FindLandscapeOfTypes(human, from, search, out) == cadaver)
        return kGoodOfCadaver;
    // The context has already searched, so this call only chooses again, now among the noted nodes
    // of type 79.
    search.SelectOnly(hunted);
    return FindLandscapeOfTypes(human, from, search, out) == hunted ? kGoodOfHunted : 0;
}

} // namespace NJ7Creatures
