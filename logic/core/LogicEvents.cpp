#include "logic/core/LogicEvents.h"

#include <new>

namespace NJ7Logic
{

CLogicEventManager* CLogicEventManager::s_pInstance = nullptr;

CLogicEventManager::CLogicEventManager() { s_pInstance = this; }

CLogicEventManager::~CLogicEventManager()
{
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

CLogicEventManager::SSubscription* CLogicEventManager::l_Find(int event, TLogicEventCallback callback, int user) const
{
    for (SSubscription* node = m_heads[event]; node; node = node->next)
        if (node->callback == callback && node->user == user)
            return node;
    return nullptr;
}

void CLogicEventManager::l_Unlink(int event, SSubscription* node)
{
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
    if (SSubscription* old = l_Find(event, callback, user))
        l_Unlink(event, old);

    SSubscription* node = new (std::nothrow) SSubscription{priority, callback, user, nullptr, nullptr, false, nullptr};
    if (!node)
        return;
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
    ++m_broadcastDepth;
    bool result = true;
    SSubscription* node = forward ? m_heads[event] : m_tails[event];
    while (node)
    {
        if (!node->removed && !node->callback(event, node->user, a, b, c))
        {
            result = false;
            break;
        }
        node = forward ? node->next : node->prev;
    }
    if (--m_broadcastDepth == 0)
        l_FreeRetired();
    return result;
}

int CLogicEventManager::CountSubscriptions(int event) const
{
    if (event < 0 || event >= LE_EventCount)
        return 0;
    int count = 0;
    for (SSubscription* node = m_heads[event]; node; node = node->next)
        ++count;
    return count;
}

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
    if (s_depth++ == 0)
        BroadcastLogicEvent(LE_MapChangeBegin, false, 0, 0, 0);
}

bool CMapChangeBatch::End()
{
    if (s_depth <= 0)
        return false;
    if (s_depth == 1)
    {
        bool result = BroadcastLogicEvent(LE_MapChangeEnd, true, 0, 0, 0);
        s_depth = 0;
        return result;
    }
    --s_depth;
    return false;
}

void CMapChangeBatch::Flush()
{
    if (s_depth <= 0)
        return;
    BroadcastLogicEvent(LE_MapChangeEnd, true, 0, 0, 0);
    BroadcastLogicEvent(LE_MapChangeBegin, false, 0, 0, 0);
}

void CMapChangeBatch::l_Announce(int kind, CMapPos node, int value)
{
    BroadcastLogicEvent(LE_MapChanged, true, kind, node.GetPacked(), value);
}

void BeginMapChange() { CMapChangeBatch::Begin(); }
bool EndMapChange() { return CMapChangeBatch::End(); }

} // namespace NJ7Logic
