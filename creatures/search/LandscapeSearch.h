// A search for landscape objects of several types at once: the caller lists the types with the
// smallest amount each must have and selects some of them; one flood search fills every entry
// with up to ten objects that can be approached, and stops eleven steps after the first find or
// at the tenth find of a selected type. The context remembers that it has searched, so that the
// caller can select other entries and choose again without a second search.
#pragma once

#include "creatures/search/NearbySearch.h"
#include "logic/map/MapPos.h"

#include <cstdint>

namespace NJ7Creatures
{

struct SLandscapeSearch
{
    static constexpr int kMaxEntries = 50;
    static constexpr int kNodesPerEntry = 10;
    static constexpr int kStepsAfterFirstFind = 11;
    static constexpr int kSelectedFindsStop = 10;

    struct SEntry
    {
        bool selected;
        int32_t landscapeType;
        int32_t minimumAmount; // counts when above 1
        int32_t count;
        NJ7Logic::CMapPos nodes[kNodesPerEntry];
    };

    int32_t firstFindStep = -1;
    int32_t entryCount = 0;
    bool searched = false;
    int32_t totalFinds = 0;
    int32_t selectedFinds = 0;
    SEntry entries[kMaxEntries] = {};

    // The entry's index; -1 when the list is full.
    int AddType(int landscapeType, int minimumAmount, bool selected);
    void SelectOnly(int entry);
};

// From the node within the job range, blocked nodes not skipped (Around: skipped). Goes through
// the selected entries in order (Shuffled: in random order): an entry's first node when it can
// be approached, else random tries among its nodes. The found place and its entry (-1 none).
int FindLandscapeOfTypes(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SLandscapeSearch& search,
                         SFoundPlace& out);
int FindLandscapeOfTypesAround(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from,
                               SLandscapeSearch& search, SFoundPlace& out);
int FindLandscapeOfTypesShuffled(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from,
                                 SLandscapeSearch& search, SFoundPlace& out);
// The cadavers: good 21 from type 80 when one is found, else good 9 from type 79; 0 when none.
int FindLandscape79or80(const NJ7Logic::CHumanCreature& human, const NJ7Logic::CMapPos& from, SFoundPlace& out);

// The flood search of a context alone (it runs once).
void RunLandscapeSearch(const NJ7Logic::CMapPos& from, int maxDistance, bool skipBlocked, SLandscapeSearch& search);

} // namespace NJ7Creatures
