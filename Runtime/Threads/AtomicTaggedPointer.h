#pragma once
// A node pointer and a 64-bit tag that change together by one 16-byte
// compare-and-swap (cmpxchg16b; the core library is built with -mcx16).
// Containers bump the tag on every change, so a node that left and came back
// between a thread's read and its swap no longer matches (no ABA).
#include "Runtime/Threads/AtomicNode.h"
#include "Runtime/Threads/SpinPause.h"
#include <cstdint>
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

struct TaggedNode
{
    AtomicNode* node;
    uint64_t tag;
};

// Waits a little longer after each lost swap. Under contention a swap that
// retries at once mostly fails again; spacing the retries keeps the shared
// line with one winner at a time and multiplies throughput.
class AtomicBackoff
{
public:
    void Wait()
    {
        for (unsigned i = 0; i < m_Pauses; ++i)
            SpinPause();
        if (m_Pauses < kMaxPauses)
            m_Pauses *= 2;
    }

private:
    static const unsigned kMaxPauses = 256;
    unsigned m_Pauses = 1;
};

class alignas(16) AtomicTaggedPointer
{
public:
    AtomicTaggedPointer() { Reset(nullptr, 0); }
    AtomicTaggedPointer(const AtomicTaggedPointer&) = delete;
    AtomicTaggedPointer& operator=(const AtomicTaggedPointer&) = delete;

    // The tag is read before the pointer: a swap that later succeeds with this
    // tag proves nothing changed in between, so the pointer read is current.
    TaggedNode Load() const
    {
        TaggedNode value;
        value.tag = __atomic_load_n(&m_Tag, __ATOMIC_ACQUIRE);
        AcquireTagForRaceChecker();
        value.node = __atomic_load_n(&m_Node, __ATOMIC_ACQUIRE);
        return value;
    }
    AtomicNode* LoadNode() const { return __atomic_load_n(&m_Node, __ATOMIC_ACQUIRE); }
    uint64_t LoadTag() const
    {
        const uint64_t tag = __atomic_load_n(&m_Tag, __ATOMIC_ACQUIRE);
        AcquireTagForRaceChecker();
        return tag;
    }

    // Full barrier. On failure expected receives the pair found, read as one.
    bool CompareExchange(TaggedNode& expected, TaggedNode desired)
    {
        const Pair wanted = Pack(expected);
        const Pair found = __sync_val_compare_and_swap(AsPair(), wanted, Pack(desired));
        if (found == wanted)
            return true;
        expected = Unpack(found);
        return false;
    }

    // For a container no other thread sees yet; its words may still be a
    // freed node's link a container reads stale (AtomicNode::Link), so each
    // is stored atomically (relaxed, a plain move).
    void Reset(AtomicNode* node, uint64_t tag)
    {
        __atomic_store_n(&m_Node, node, __ATOMIC_RELAXED);
        __atomic_store_n(&m_Tag, tag, __ATOMIC_RELAXED);
    }

private:
    typedef unsigned __int128 Pair;

    // ThreadSanitizer keys synchronisation by address: the swap releases at
    // the pair's address, the tag sits 8 bytes further, so a read of the tag
    // alone (a waiter polling a job group's version) would not see the
    // swap's release and reports the work done before it as a race.
    void AcquireTagForRaceChecker() const
    {
#if defined(__SANITIZE_THREAD__)
        __tsan_acquire(const_cast<AtomicNode**>(&m_Node));
#endif
    }

    // Little-endian: the pointer is the low half of the pair.
    static Pair Pack(TaggedNode value) { return (Pair(value.tag) << 64) | Pair(reinterpret_cast<uintptr_t>(value.node)); }
    static TaggedNode Unpack(Pair pair)
    {
        return TaggedNode{reinterpret_cast<AtomicNode*>(uintptr_t(uint64_t(pair))), uint64_t(pair >> 64)};
    }
    volatile Pair* AsPair() { return reinterpret_cast<volatile Pair*>(&m_Node); }

    AtomicNode* volatile m_Node;
    volatile uint64_t m_Tag;
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the pair packing assumes little-endian words");
static_assert(sizeof(AtomicTaggedPointer) == 16 && alignof(AtomicTaggedPointer) == 16, "one cmpxchg16b unit");
