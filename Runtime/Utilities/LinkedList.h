#pragma once
// Intrusive doubly linked list. Nodes derive from ListElement (or embed a
// ListNode pointing back at their owner); a list links nodes but never
// allocates or frees them.
#include "Runtime/Utilities/LogAssert.h"
#include <cstddef>

template<typename T> class List;

// Both links are null while the element is in no list.
class ListElement
{
public:
    ListElement() : m_Prev(nullptr), m_Next(nullptr) {}
    // A copy starts outside any list; assignment leaves the links alone.
    ListElement(const ListElement&) : m_Prev(nullptr), m_Next(nullptr) {}
    ListElement& operator=(const ListElement&) { return *this; }
    // A node destroyed while linked would leave its neighbours dangling.
    ~ListElement() { RemoveFromList(); }

    bool IsInList() const { return m_Prev != nullptr; }
    ListElement* GetPrev() const { return m_Prev; }
    ListElement* GetNext() const { return m_Next; }

    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = nullptr;
        m_Next = nullptr;
    }

    // Links this element before `position`, leaving any list it was in first.
    // Inserting an element before itself changes nothing.
    void InsertInList(ListElement* position)
    {
        if (position == this)
            return;
        if (!position->IsInList())
        {
            ErrorString("ListElement: insert before an element that is in no list");
            return;
        }
        RemoveFromList();
        m_Prev = position->m_Prev;
        m_Next = position;
        m_Prev->m_Next = this;
        position->m_Prev = this;
    }

private:
    template<typename T> friend class List;

    ListElement* m_Prev;
    ListElement* m_Next;
};

// A list node for objects that cannot derive from ListElement: embedded in
// the object, it points back at it.
template<typename T>
class ListNode : public ListElement
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}
    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }

private:
    T* m_Data;
};

template<typename T>
class ListIterator
{
public:
    explicit ListIterator(ListElement* element = nullptr) : m_Element(element) {}

    T& operator*() const { return *static_cast<T*>(m_Element); }
    T* operator->() const { return static_cast<T*>(m_Element); }
    ListIterator& operator++() { m_Element = m_Element->GetNext(); return *this; }
    ListIterator& operator--() { m_Element = m_Element->GetPrev(); return *this; }
    ListIterator operator++(int) { ListIterator old = *this; ++*this; return old; }
    ListIterator operator--(int) { ListIterator old = *this; --*this; return old; }
    bool operator==(const ListIterator& other) const { return m_Element == other.m_Element; }
    bool operator!=(const ListIterator& other) const { return m_Element != other.m_Element; }

    ListElement* GetElement() const { return m_Element; }

private:
    ListElement* m_Element;
};

// The list is a root element whose links point at the last and the first
// node, or at the root itself while the list is empty.
template<typename T>
class List
{
public:
    typedef ListIterator<T> iterator;
    typedef ListIterator<const T> const_iterator;

    List() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    ~List() { clear(); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    const_iterator begin() const { return const_iterator(m_Root.m_Next); }
    const_iterator end() const { return const_iterator(const_cast<ListElement*>(&m_Root)); }
    T& front() { return *begin(); }
    T& back() { return *iterator(m_Root.m_Prev); }

    bool empty() const { return m_Root.m_Next == &m_Root; }

    // Walks the list.
    size_t size_slow() const
    {
        size_t count = 0;
        for (const ListElement* e = m_Root.m_Next; e != &m_Root; e = e->m_Next)
            ++count;
        return count;
    }

    // Unlinks every node; the nodes themselves are left alone.
    void clear()
    {
        ListElement* e = m_Root.m_Next;
        while (e != &m_Root)
        {
            ListElement* next = e->m_Next;
            e->m_Prev = nullptr;
            e->m_Next = nullptr;
            e = next;
        }
        m_Root.m_Prev = m_Root.m_Next = &m_Root;
    }

    // A node that is in a list (this one included) moves.
    void push_back(T& node) { node.InsertInList(&m_Root); }
    void push_front(T& node) { node.InsertInList(m_Root.m_Next); }
    void insert(iterator position, T& node) { node.InsertInList(position.GetElement()); }

    iterator erase(iterator position)
    {
        iterator next(position.GetElement()->m_Next);
        position->RemoveFromList();
        return next;
    }

    // Moves every node of other to the end of this list; other ends empty.
    void append(List& other)
    {
        if (&other == this || other.empty())
            return;
        ListElement* first = other.m_Root.m_Next;
        ListElement* last = other.m_Root.m_Prev;
        first->m_Prev = m_Root.m_Prev;
        m_Root.m_Prev->m_Next = first;
        last->m_Next = &m_Root;
        m_Root.m_Prev = last;
        other.m_Root.m_Prev = other.m_Root.m_Next = &other.m_Root;
    }

    void swap(List& other)
    {
        if (&other == this)
            return;
        ListElement* first = m_Root.m_Next;
        ListElement* last = m_Root.m_Prev;
        bool wasEmpty = empty();
        TakeChain(other.empty(), other.m_Root.m_Next, other.m_Root.m_Prev);
        other.TakeChain(wasEmpty, first, last);
    }

private:
    void TakeChain(bool none, ListElement* first, ListElement* last)
    {
        if (none)
        {
            m_Root.m_Prev = m_Root.m_Next = &m_Root;
            return;
        }
        m_Root.m_Next = first;
        m_Root.m_Prev = last;
        first->m_Prev = &m_Root;
        last->m_Next = &m_Root;
    }

    ListElement m_Root;
};
