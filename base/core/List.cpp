/*
 * Keeps pointers in a singly linked chain of heap nodes and walks it with an iterator. The Remove
 * methods free the node and leave the element to the caller, while the Delete methods also pass
 * the element to the DeleteElement of the typed list. Adding and removing keep m_first, m_last and
 * m_count in step; in an empty list both pointers are null.
 */
#include "base/core/List.h"

#include <new>

namespace Grundbau
{

CList::CList(bool deleteElements) : m_deleteElements(deleteElements), m_count(0), m_first(nullptr), m_last(nullptr) {}

// The derived part is already gone here, so DeleteElement can no longer be reached: only leftover
// nodes are freed, not their elements.
CList::~CList() { l_UnlinkAll(); }

void CList::l_DestroyElements()
{
    if (!m_deleteElements)
        return;
    while (m_first)
    {
        void* element = RemoveHead();
        if (element)
            DeleteElement(element);
    }
}

void CList::l_UnlinkAll()
{
    while (m_first)
        RemoveHead();
}

void CList::AddHead(void* element)
{
    SNode* node = new (std::nothrow) SNode{m_first, element};
    if (!node)
        return;
    m_first = node;
    if (!m_last)
        m_last = node;
    ++m_count;
}

CList::SNode* CList::AddTail(void* element)
{
    SNode* node = new (std::nothrow) SNode{nullptr, element};
    if (!node)
        return nullptr;
    if (m_last)
        m_last->next = node;
    else
        m_first = node;
    m_last = node;
    ++m_count;
    return node;
}

void CList::InsertBefore(void* existing, void* element)
{
    SNode* before = nullptr;
    // Looks one node ahead because a new node must be linked behind its predecessor, and nodes
    // have no back link.
    for (SNode* n = m_first; n && n->next; n = n->next)
        if (n->next->element == existing)
        {
            before = n;
            break;
        }
    if (!before)
    {
        // The first element, or one that is not in the list: the new element goes first.
        AddHead(element);
        return;
    }
    SNode* node = new (std::nothrow) SNode{before->next, element};
    if (!node)
        return;
    before->next = node;
    ++m_count;
}

void* CList::RemoveHead()
{
    if (!m_first)
        return nullptr;
    SNode* node = m_first;
    void* element = node->element;
    m_first = node->next;
    if (!m_first)
        m_last = nullptr;
    delete node;
    --m_count;
    return element;
}

void* CList::RemoveTail()
{
    if (!m_last)
        return nullptr;
    if (m_first == m_last)
        return RemoveHead();
    // Walks from the head to find the node before the last, so the cost grows with the length of
    // the list.
    SNode* before = m_first;
    while (before->next != m_last)
        before = before->next;
    void* element = m_last->element;
    delete m_last;
    before->next = nullptr;
    m_last = before;
    --m_count;
    return element;
}

void CList::Remove(void* element)
{
    SNode* previous = nullptr;
    for (SNode* n = m_first; n; previous = n, n = n->next)
    {
        if (n->element != element)
            continue;
        if (previous)
            previous->next = n->next;
        else
            m_first = n->next;
        // If the removed node was the only one, previous is null and m_last becomes null together
        // with m_first.
        if (m_last == n)
            m_last = previous;
        delete n;
        --m_count;
        return;
    }
}

void CList::DeleteHead()
{
    // Deletes whatever m_deleteElements says; that flag only governs l_DestroyElements.
    void* element = RemoveHead();
    if (element)
        DeleteElement(element);
}

void CList::DeleteAll()
{
    while (m_first && m_first->element)
        DeleteHead();
}

void* CListIterator::First()
{
    m_started = true;
    m_current = m_list->GetFirstNode();
    return m_current ? m_current->element : nullptr;
}

void* CListIterator::Next()
{
    if (!m_started)
        return First();
    // Reads the node returned last, so that node must still be in the list when Next is called.
    if (m_current)
        m_current = m_current->next;
    if (!m_current)
    {
        m_started = false; // the next Next starts again from the first element
        return nullptr;
    }
    return m_current->element;
}

} // namespace Grundbau
