// The node records of a new map left unfilled for a reader that writes every one of them next.
//
// A map made while a CUnfilledMapNodes lives leaves its node records as the memory held them
// (often the spare of the last map) instead of writing the fresh record into each of them. The
// whole-game load reads the map layers right after it made the map, and a whole run of them is
// spread over fresh records a block of nodes at a time, each block filled just before it is
// spread: one pass over the records instead of two. Nothing may look at the nodes until the
// reader took them or filled them fresh (FillUnfilledMapNodes); the constructors of the map's
// managers, which run in between, read none. A map load reads map.dat, whose layers come first,
// right after the game's creation: the game's managers and the listeners of the map's
// announcement read no node either (the views take their heights from the cells).
#pragma once

namespace NJ7Logic
{

class CUnfilledMapNodes
{
public:
    CUnfilledMapNodes();
    ~CUnfilledMapNodes();
    CUnfilledMapNodes(const CUnfilledMapNodes&) = delete;
    CUnfilledMapNodes& operator=(const CUnfilledMapNodes&) = delete;
};

// Whether the current map's nodes were left unfilled and are still so.
bool AreMapNodesUnfilled();
// Writes the fresh record into every node of a map whose nodes were left unfilled.
void FillUnfilledMapNodes();
// The caller writes every node now, the fresh record first (FillFreshMapNodes): the nodes count
// as filled.
void TakeUnfilledMapNodes();
// Writes the fresh record into count nodes of the current map from the first on.
void FillFreshMapNodes(int first, int count);

} // namespace NJ7Logic
