#pragma once
// Lock-free LIFO of AtomicNodes, safe from any number of threads at once. The
// nodes belong to the caller; a node may be recycled but must not be freed
// while another thread may still be working on the stack.
#include "Runtime/Threads/AtomicTaggedPointer.h"

class AtomicStack
{
public:
    AtomicStack() {}

    // A snapshot.
    bool IsEmpty() const { return m_Top.LoadNode() == nullptr; }

    void Push(AtomicNode* node) { PushAll(node, node); }

    // Pushes the linked chain first..last in one step; first comes off first.
    void PushAll(AtomicNode* first, AtomicNode* last)
    {
        TaggedNode top = m_Top.Load();
        AtomicBackoff backoff;
        for (;;)
        {
            last->SetNext(top.node);
            if (m_Top.CompareExchange(top, TaggedNode{first, top.tag + 1}))
                return;
            backoff.Wait();
        }
    }

    // Null when empty.
    AtomicNode* Pop()
    {
        TaggedNode top = m_Top.Load();
        AtomicBackoff backoff;
        while (top.node != nullptr)
        {
            // The node may be popped and reused meanwhile; the tag then makes
            // the swap fail, whatever its link holds by now.
            if (m_Top.CompareExchange(top, TaggedNode{top.node->Next(), top.tag + 1}))
                return top.node;
            backoff.Wait();
        }
        return nullptr;
    }

    // The whole chain in LIFO order, or null when empty.
    AtomicNode* PopAll()
    {
        TaggedNode top = m_Top.Load();
        while (top.node != nullptr)
        {
            if (m_Top.CompareExchange(top, TaggedNode{nullptr, top.tag + 1}))
                return top.node;
        }
        return nullptr;
    }

    uint64_t GetTag() const { return m_Top.LoadTag(); }

private:
    AtomicTaggedPointer m_Top;
};

// An empty stack under kMemThread; destroy it empty.
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
