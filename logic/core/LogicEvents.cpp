/*
 * Delivers numbered events by calling handlers one after another from a linked list per event,
 * sorted by falling priority. Subscribing and unlinking for event 51 advance m_changeGeneration,
 * which tells the cached per-kind tables that they are stale. Broadcast walks the list, while
 * forward map changes go through l_BroadcastChange and its tables. m_broadcastDepth counts the
 * running walks, and nodes unlinked meanwhile are parked until it is back at zero. CMapChangeBatch
 * sits on top and brackets changes with events 49 and 50 through one shared depth.
 */
#include "logic/core/LogicEvents.h"

#include <new>

namespace NJ7Logic
{

CLogicEventManager* CLogicEventManager::s_pInstance = nullptr;

namespace
{
struct SDeclaredKinds
{
    TLogicEventCallback callback;
    TMapChangeKinds kinds;
};
// The handlers that declared their change kinds; a handful exist.
SDeclaredKinds g_declaredKinds[32] = {};
} // namespace

void DeclareMapChangeKinds(TLogicEventCallback callback, TMapChangeKinds kinds)
{
    if (!callback)
        return;
    SDeclaredKinds* slot = nullptr;
    // Remembers the first free entry but keeps scanning, because a withdrawn declaration leaves a
    // hole and the callback's own entry may lie behind it.
    for (SDeclaredKinds& entry : g_declaredKinds)
        if (entry.callback == callback || (!slot && !entry.callback))
        {
            slot = &entry;
            if (entry.callback == callback)
                break;
        }
    if (!slot)
        return;
    if (kinds == kEveryMapChangeKind)
        *slot = SDeclaredKinds{};
    else
        *slot = SDeclaredKinds{callback, kinds};
    if (CLogicEventManager* hub = CLogicEventManager::GetInstance())
    {
        // Makes every cached table stale, since the kind sets copied into the nodes below decide
        // which nodes a table lists.
        ++hub->m_changeGeneration;
        for (CLogicEventManager::SSubscription* node = hub->m_heads[LE_MapChanged]; node; node = node->next)
            if (node->callback == callback)
                node->kinds = kinds;
    }
}

TMapChangeKinds GetDeclaredMapChangeKinds(TLogicEventCallback callback)
{
    // Free entries hold a null callback, so a null argument must not be compared with them.
    for (const SDeclaredKinds& entry : g_declaredKinds)
        if (callback && entry.callback == callback)
            return entry.kinds;
    return kEveryMapChangeKind;
}

CLogicEventManager::CLogicEventManager() { s_pInstance = this; }

CLogicEventManager::~CLogicEventManager()
{
    // Nodes still linked are deleted directly; those already unlinked hang only on the retired
    // chain, which l_FreeRetired empties afterwards.
    for (int event = 0; event < LE_EventCount; ++event)
    {
        while (m_heads[event])
        {
            SSubscription* node = m_heads[event];
            m_heads[event] = node->next;
            delete node;
        }
        m_tails[event] = nullptr;
    }
    m_broadcastDepth = 0;
    l_FreeRetired();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Callback and user value together identify a subscription; the priority plays no part. Retired
// nodes are no longer reachable from the head, so they are not found.
CLogicEventManager::SSubscription* CLogicEventManager::l_Find(int event, TLogicEventCallback callback, int user) const
{
    for (SSubscription* node = m_heads[event]; node; node = node->next)
        if (node->callback == callback && node->user == user)
            return node;
    return nullptr;
}

void CLogicEventManager::l_Unlink(int event, SSubscription* node)
{
    // The change tables hold bare node pointers, so they must be marked stale before the node can
    // be freed.
    if (event == LE_MapChanged)
        ++m_changeGeneration;
    if (node->prev)
        node->prev->next = node->next;
    else
        m_heads[event] = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        m_tails[event] = node->prev;
    l_Release(node);
}

void CLogicEventManager::l_Release(SSubscription* node)
{
    if (m_broadcastDepth == 0)
    {
        delete node;
        return;
    }
    // Keep prev and next as they were: a broadcast standing on this node steps on through them.
    node->removed = true;
    // The retired chain has its own link because next is still needed by a walk standing on the
    // node.
    node->retiredNext = m_retired;
    m_retired = node;
}

void CLogicEventManager::l_FreeRetired()
{
    while (m_retired)
    {
        SSubscription* node = m_retired;
        m_retired = node->retiredNext;
        delete node;
    }
}

void CLogicEventManager::Subscribe(int event, TLogicEventCallback callback, int user, int priority)
{
    if (event < 0 || event >= LE_EventCount || !callback)
        return;
    // The old node goes first, so subscribing again can change the priority, and among equal
    // priorities the handler moves to the back.
    if (SSubscription* old = l_Find(event, callback, user))
        l_Unlink(event, old);

    const TMapChangeKinds kinds = event == LE_MapChanged ? GetDeclaredMapChangeKinds(callback) : kEveryMapChangeKind;
    SSubscription* node =
        new (std::nothrow) SSubscription{priority, callback, user, kinds, nullptr, nullptr, false, nullptr};
    if (!node)
        return;
    if (event == LE_MapChanged)
        ++m_changeGeneration;
    SSubscription* head = m_heads[event];
    if (!head)
    {
        m_heads[event] = m_tails[event] = node;
        return;
    }
    if (head->priority < priority)
    {
        node->next = head;
        head->prev = node;
        m_heads[event] = node;
        return;
    }
    // After the first node whose successor has a lower priority; else at the tail. Equal
    // priorities keep the order of subscription.
    for (SSubscription* at = head; at; at = at->next)
    {
        // With priorities 9, 5, 5, 2 a new 5 stops at the second 5, whose successor 2 is lower,
        // and lands between them. A new 2 finds no lower successor and goes to the tail.
        if (at->next && at->next->priority < priority)
        {
            node->prev = at;
            node->next = at->next;
            at->next->prev = node;
            at->next = node;
            return;
        }
    }
    node->prev = m_tails[event];
    m_tails[event]->next = node;
    m_tails[event] = node;
}

bool CLogicEventManager::Unsubscribe(int event, TLogicEventCallback callback, int user)
{
    if (event < 0 || event >= LE_EventCount)
        return false;
    SSubscription* node = l_Find(event, callback, user);
    if (!node)
        return false;
    l_Unlink(event, node);
    return true;
}

bool CLogicEventManager::Broadcast(int event, bool forward, int a, int b, int c)
{
    if (event < 0 || event >= LE_EventCount)
        return true;
    // Only the forward direction has tables; a backward broadcast of event 51 walks the list below
    // and filters by kind there.
    if (event == LE_MapChanged && forward)
        return l_BroadcastChange(a, b, c);
    ++m_broadcastDepth;
    bool result = true;
    // A change of event 51 skips the handlers that declared they ignore its kind; every other
    // event reaches every subscriber, whose kinds are all.
    const TMapChangeKinds kind = event == LE_MapChanged ? MapChangeKindBit(a) : kEveryMapChangeKind;
    SSubscription* node = forward ? m_heads[event] : m_tails[event];
    while (node)
    {
        if (!node->removed && (node->kinds & kind) != 0 && !node->callback(event, node->user, a, b, c))
        {
            result = false;
            break;
        }
        node = forward ? node->next : node->prev;
    }
    // Only the outermost broadcast frees the parked nodes, because an outer walk may still stand
    // on one of them.
    if (--m_broadcastDepth == 0)
        l_FreeRetired();
    return result;
}

bool CLogicEventManager::l_BroadcastChange(int a, int b, int c)
{
    // The walk of the list that Broadcast takes, over the subscriptions the kind calls, listed in
    // a table: most of the list's handlers ignore most kinds.
    const int index = MapChangeKindIndex(a);
    // Kind 14 gives index 4 and mask 16. Kinds outside 10 to 72 share index 63, and so share one
    // table and one bit.
    const TMapChangeKinds kind = TMapChangeKinds(1) << index;
    SChangeTable& table = m_changeTables[index];
    // Tables start at generation 0 and the counter at 1, so the first broadcast of a kind builds
    // its table. Later ones reuse it until a subscription or declaration changes.
    if (table.generation != m_changeGeneration)
    {
        table.nodes.clear();
        for (SSubscription* node = m_heads[LE_MapChanged]; node; node = node->next)
            if (!node->removed && (node->kinds & kind) != 0)
                table.nodes.push_back(node);
        table.generation = m_changeGeneration;
    }
    ++m_broadcastDepth;
    bool result = true;
    const uint32_t generation = m_changeGeneration;
    // The table stays as it is while the generation does: it is read only until a call changes it.
    SSubscription* const* const nodes = table.nodes.data();
    const size_t count = table.nodes.size();
    for (size_t i = 0; i < count; ++i)
    {
        SSubscription* node = nodes[i];
        // No test of removed is needed here: unlinking a node of this list advances the
        // generation, and the check below then leaves the table.
        if (!node->callback(LE_MapChanged, node->user, a, b, c))
        {
            result = false;
            break;
        }
        if (m_changeGeneration != generation)
        {
            // The call changed the subscriptions or their kinds (the table is not read again):
            // the walk goes on along the list from the node, as Broadcast's own does.
            for (node = node->next; node; node = node->next)
                if (!node->removed && (node->kinds & kind) != 0 && !node->callback(LE_MapChanged, node->user, a, b, c))
                {
                    result = false;
                    break;
                }
            break;
        }
    }
    if (--m_broadcastDepth == 0)
        l_FreeRetired();
    return result;
}

// Counts linked nodes only; subscriptions removed during a running broadcast drop out at once,
// although their memory is still held.
int CLogicEventManager::CountSubscriptions(int event) const
{
    if (event < 0 || event >= LE_EventCount)
        return 0;
    int count = 0;
    for (SSubscription* node = m_heads[event]; node; node = node->next)
        ++count;
    return count;
}

// Returns copies, so the caller can subscribe or unsubscribe while going through the result.
std::vector<CLogicEventManager::SSubscriber> CLogicEventManager::GetSubscribers(int event) const
{
    std::vector<SSubscriber> list;
    if (event >= 0 && event < LE_EventCount)
        for (SSubscription* node = m_heads[event]; node; node = node->next)
            list.push_back({node->callback, node->user, node->priority});
    return list;
}

bool BroadcastLogicEvent(int event, bool forward, int a, int b, int c)
{
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    return hub ? hub->Broadcast(event, forward, a, b, c) : true;
}

void SubscribeLogicEvent(int event, TLogicEventCallback callback, int user, int priority)
{
    if (CLogicEventManager* hub = CLogicEventManager::GetInstance())
        hub->Subscribe(event, callback, user, priority);
}

bool UnsubscribeLogicEvent(int event, TLogicEventCallback callback, int user)
{
    CLogicEventManager* hub = CLogicEventManager::GetInstance();
    return hub ? hub->Unsubscribe(event, callback, user) : false;
}

CMapChangeBatch* CMapChangeBatch::s_pInstance = nullptr;
int32_t CMapChangeBatch::s_depth = 0;

// The depth is static and works without an instance; constructing one resets it to 0.
CMapChangeBatch::CMapChangeBatch()
{
    s_pInstance = this;
    s_depth = 0;
}

CMapChangeBatch::~CMapChangeBatch()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

void CMapChangeBatch::Begin()
{
    // The depth rises before the broadcast, so handlers of event 49 already see an open batch and
    // changes they report are announced.
    if (s_depth++ == 0)
        BroadcastLogicEvent(LE_MapChangeBegin, false, 0, 0, 0);
}

// Returns the result of the closing broadcast for the outermost call, and false for a nested or
// unmatched one. False therefore does not always mean that a handler stopped the event.
bool CMapChangeBatch::End()
{
    if (s_depth <= 0)
        return false;
    if (s_depth == 1)
    {
        bool result = BroadcastLogicEvent(LE_MapChangeEnd, true, 0, 0, 0);
        // Lowered only after the broadcast, so changes that handlers of event 50 report are still
        // announced and a Begin among them sends no second event 49.
        s_depth = 0;
        return result;
    }
    --s_depth;
    return false;
}

// Closes and reopens the batch for the subscribers without touching the depth, so the enclosing
// Begin and End calls still pair up.
void CMapChangeBatch::Flush()
{
    if (s_depth <= 0)
        return;
    BroadcastLogicEvent(LE_MapChangeEnd, true, 0, 0, 0);
    BroadcastLogicEvent(LE_MapChangeBegin, false, 0, 0, 0);
}

// NotifyNodeChanged has already checked the depth and the grid. The result is dropped: a handler
// returning false keeps later handlers from hearing of the change but does not undo it.
void CMapChangeBatch::l_Announce(int kind, CMapPos node, int value)
{
    if (CLogicEventManager* hub = CLogicEventManager::GetInstance())
        hub->l_BroadcastChange(kind, node.GetPacked(), value);
}

void BeginMapChange() { CMapChangeBatch::Begin(); }
bool EndMapChange() { return CMapChangeBatch::End(); }

} // namespace NJ7Logic
