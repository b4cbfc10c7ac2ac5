// A singly linked list of pointers; typed lists decide how their elements are deleted.
#pragma once

namespace Grundbau
{

class CList
{
public:
    struct SNode
    {
        SNode* next;
        void* element;
    };

    explicit CList(bool deleteElements = false);
    virtual ~CList();
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    void AddHead(void* element);
    SNode* AddTail(void* element);
    void InsertBefore(void* existing, void* element);
    void* RemoveHead();
    void* RemoveTail();
    void Remove(void* element);
    void DeleteHead();
    void DeleteAll();
    void* GetHead() const { return m_first ? m_first->element : nullptr; }
    int GetCount() const { return m_count; }
    SNode* GetFirstNode() const { return m_first; }

protected:
    virtual void DeleteElement(void* element) = 0;
    // Typed lists call this from their destructor, where DeleteElement is still theirs.
    void l_DestroyElements();

    bool m_deleteElements;

private:
    void l_UnlinkAll();

    int m_count;
    SNode* m_first;
    SNode* m_last;
};

// The most common list: elements are objects of T, deleted with delete.
template <class T>
class CTypedList : public CList
{
public:
    explicit CTypedList(bool deleteElements = true) : CList(deleteElements) {}
    ~CTypedList() override { l_DestroyElements(); }

protected:
    void DeleteElement(void* element) override { delete static_cast<T*>(element); }
};

class CListIterator
{
public:
    explicit CListIterator(const CList& list) : m_list(&list), m_current(nullptr), m_started(false) {}
    void* First();
    void* Next();

private:
    const CList* m_list;
    CList::SNode* m_current;
    bool m_started;
};

} // namespace Grundbau
