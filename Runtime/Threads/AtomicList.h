#pragma once
// A singly linked list of AtomicNodes with a tag that callers use as a
// version: most operations name the tag they expect and fail when it has
// moved on, and the tag changes only when a caller asks for it. Touch closes a
// list and hands its nodes over in one step.
#include "Runtime/Threads/AtomicTaggedPointer.h"
#include "Runtime/Threads/SpinPause.h"
#include <cstdint>

class AtomicList
{
public:
    AtomicList() {}

    void Init() { m_List.Reset(nullptr, 0); }

    int Tag() const { return FromWord(m_List.LoadTag()); }
    AtomicNode* Peek() const { return m_List.LoadNode(); }

    // Two plain reads, not one atomic read.
    AtomicNode* Load(int& tag) const
    {
        tag = Tag();
        return Peek();
    }

    // Adds the linked chain first..last in front while the tag is still tag;
    // false as soon as it differs.
    bool Add(AtomicNode* first, AtomicNode* last, int tag)
    {
        const uint64_t expectedTag = ToWord(tag);
        TaggedNode current = m_List.Load();
        while (current.tag == expectedTag)
        {
            last->SetNext(current.node);
            if (m_List.CompareExchange(current, TaggedNode{first, expectedTag}))
                return true;
        }
        return false;
    }

    // Replaces the list by (empty, tag) whatever it held; returns the former
    // first node.
    AtomicNode* Touch(int tag)
    {
        TaggedNode current = m_List.Load();
        while (!m_List.CompareExchange(current, TaggedNode{nullptr, ToWord(tag)}))
        {
        }
        return current.node;
    }

    // Empties the list and bumps the tag when it still is (first, tag);
    // returns first then, null otherwise.
    AtomicNode* Clear(AtomicNode* first, int tag)
    {
        TaggedNode expected{first, ToWord(tag)};
        if (m_List.CompareExchange(expected, TaggedNode{nullptr, ToWord(int(uint32_t(tag) + 1))}))
            return first;
        return nullptr;
    }

    // Plain stores, not atomic.
    void Reset(AtomicNode* first, int tag) { m_List.Reset(first, ToWord(tag)); }

    static void Relax() { SpinPause(); }

private:
    // The interface tag is 32 bits, kept zero-extended in the 64-bit word.
    static uint64_t ToWord(int tag) { return uint64_t(uint32_t(tag)); }
    static int FromWord(uint64_t word) { return int(uint32_t(word)); }

    AtomicTaggedPointer m_List;
};
