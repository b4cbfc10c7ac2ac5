/*
 * Keeps the state of a single guide record: its mark on the map node, its links to other guides
 * and the network id shared by a linked group. Links are stored as pool indices in both records,
 * so AddLink and ClearLinks edit the other guide as well. A guide learns its own index from its
 * address in the pool, so the link methods work only on records inside CGuideList. The two network
 * walks follow the links, so they must run while the links they should cross still stand.
 */
#include "logic/guides/Guide.h"

#include "logic/core/GameState.h"
#include "logic/core/LogicEvents.h"
#include "logic/houses/Placement.h"
#include "logic/map/LogicMap.h"
#include "logic/objects/ObjectLists.h"

#include <cstring>
#include <vector>

namespace NJ7Logic
{

namespace
{

CGuide* GuideAt(int index)
{
    CGuideList* list = CGuideList::GetInstance();
    if (!list || index < 0 || index >= list->GetCapacity())
        return nullptr;
    CGuide* guide = list->GetRecord(index);
    return guide->used ? guide : nullptr;
}

} // namespace

bool CGuide::Create(int newIndex, int newPlayer, const CMapPos& node)
{
    if (used)
        return false;
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    used = 1;
    if (!CanPlaceGuideAt(newPlayer, node, false))
        return false;
    index = newIndex;
    position = node;
    player = newPlayer;
    networkId = -1;
    serial = NextObjectSerial();
    // Removing the landscape must reach the display and the other managers: without an open
    // batch the guide opens one of its own around the change.
    const bool ownBatch = !IsMapChangeOpen();
    if (ownBatch)
        BeginMapChange();
    CLogicMap::RemoveLandscape(node);
    SLogicMapNode& record = CLogicMap::GetNode(node);
    // Whatever still stands on the node after the landscape has gone keeps its mark.
    if (record.kind == NK_None)
    {
        record.kind = NK_Guide;
        // The index is split over two bytes: 300 is stored as 44 in data2 and 1 in data3.
        record.data2 = uint8_t(newIndex & 0xFF);
        record.data3 = uint8_t(newIndex >> 8);
    }
    if (ownBatch)
        EndMapChange();
    return true;
}

void CGuide::Destroy()
{
    if (!used)
        return;
    ClearLinks();
    // The node is freed only if it still names this guide, so a mark set since by something else
    // stays.
    if (SLogicMapNode* record = CLogicMap::GetNodeChecked(position))
        if (record->kind == NK_Guide && record->GuideIndex() == int(this - CGuideList::GetRecords()))
        {
            record->kind = NK_None;
            record->data2 = record->data3 = 0;
        }
    used = 0;
}

bool CGuide::AddLink(int other)
{
    CGuide* target = GuideAt(other);
    const int self = int(this - CGuideList::GetRecords());
    // AcceptLink stands last because it changes the target: by then this guide is known to have
    // room, so the entry below cannot fail and leave a one-way link.
    if (linkCount >= kMaxLinks || !target || target == this || !target->AcceptLink(self))
        return false;
    links[linkCount++] = SGuideLink{GetMapDistance(position, target->position), other};
    return true;
}

bool CGuide::AcceptLink(int from)
{
    const CGuide* source = GuideAt(from);
    if (!source)
        return false;
    const int d = GetMapDistance(position, source->position);
    if (linkCount < kMaxLinks)
    {
        links[linkCount++] = SGuideLink{d, from};
        return true;
    }
    // Only a link strictly longer than the new one may give way, and the first of equals is taken.
    // In a full list whose longest links are 30 and 30, a new distance of 25 replaces the first
    // 30, while a new 30 is refused.
    int farthest = -1;
    for (int i = 0; i < linkCount; ++i)
        if (links[i].distance > d && (farthest < 0 || links[i].distance > links[farthest].distance))
            farthest = i;
    if (farthest < 0)
        return false;
    const int self = int(this - CGuideList::GetRecords());
    // The dropped guide must lose its side too, or the link would stand one way.
    if (CGuide* dropped = GuideAt(links[farthest].guide))
        dropped->RemoveLinkTo(self);
    links[farthest] = SGuideLink{d, from};
    return true;
}

void CGuide::RemoveLinkTo(int other)
{
    for (int i = 0; i < linkCount; ++i)
        if (links[i].guide == other)
        {
            std::memmove(&links[i], &links[i + 1], sizeof(SGuideLink) * size_t(linkCount - i - 1));
            --linkCount;
            links[linkCount] = SGuideLink{};
            return;
        }
}

void CGuide::ClearLinks()
{
    const int self = int(this - CGuideList::GetRecords());
    for (int i = 0; i < linkCount; ++i)
        if (CGuide* other = GuideAt(links[i].guide))
            other->RemoveLinkTo(self);
    std::memset(links, 0, sizeof(links));
    linkCount = 0;
}

void CGuide::UnsetNetwork()
{
    // A walk of its own stack: a network may hold every guide of the pool.
    std::vector<CGuide*> pending{this};
    while (!pending.empty())
    {
        CGuide* guide = pending.back();
        pending.pop_back();
        // Several neighbours can push a guide before its turn comes; the later copies stop here.
        if (guide->networkId == -1)
            continue;
        guide->networkId = -1;
        for (int i = 0; i < guide->linkCount; ++i)
            if (CGuide* other = GuideAt(guide->links[i].guide); other && other->networkId != -1)
                pending.push_back(other);
    }
}

void CGuide::SpreadNetwork(int id)
{
    std::vector<CGuide*> pending{this};
    // The id is set when a guide is pushed, so each one enters the stack once. Guides that already
    // hold the id end the walk.
    networkId = id;
    while (!pending.empty())
    {
        CGuide* guide = pending.back();
        pending.pop_back();
        for (int i = 0; i < guide->linkCount; ++i)
            if (CGuide* other = GuideAt(guide->links[i].guide); other && other->networkId != id)
            {
                other->networkId = id;
                pending.push_back(other);
            }
    }
}

CMapPos CGuide::GetApproachNode() const
{
    const SLogicMapNode* record = CLogicMap::GetNodeChecked(position);
    CMapPos tried = position;
    if (!record)
        return tried;
    for (int d = 0; d < 6; ++d)
    {
        if (!(record->walkDirections & (1u << d)))
            continue;
        tried = position;
        tried.Step(d);
        const SLogicMapNode* near = CLogicMap::GetNodeChecked(tried);
        if (near && !near->IsBlocked())
            return tried;
    }
    // With no free neighbour this is the last one tried, or the guide's own node if no walk
    // direction is open, so the result is not always a free node.
    return tried;
}

} // namespace NJ7Logic
