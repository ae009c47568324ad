#pragma once
// A block pool paired with a data queue (allocating side to using side) and a
// release queue (back again), so that buffers and events circulate between the
// reactor and the main thread without locks. Each queue has one producer and
// one consumer thread; only the pool behind them is locked: hosts made and
// destroyed on the main thread, while the reactor serves the other hosts, take
// from and give back to the pool itself and never touch the reactor's ends.
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Networking/LanvoBusRecords.h"
#include "Runtime/Networking/LanvoMessageQueue.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <thread>

namespace Lanvo
{
    // Events are zeroed whole, also when reused, and counted against the bus
    // limit: a reused event must not carry its last message's flags.
    struct EventAllocatingBehaviour
    {
        typedef UserMessageEvent Element;
        static constexpr bool kCounted = true;
        static size_t BlockSize(int elementSize) { return size_t(elementSize); }
        static void Clear(UserMessageEvent* event) { memset(static_cast<void*>(event), 0, sizeof(UserMessageEvent)); }
        static void Prepare(UserMessageEvent* event, int) { Clear(event); }
        // True when the last holder let go.
        static bool Release(UserMessageEvent*) { return true; }
    };

    // Buffers hold elementSize data bytes after their record, carry a
    // reference count and are never refused for the limit.
    struct MemoryBufferAllocatingBehaviour
    {
        typedef LanvoMemoryBuffer Element;
        static constexpr bool kCounted = false;
        static size_t BlockSize(int elementSize) { return sizeof(LanvoMemoryBuffer) + size_t(std::max(elementSize, 0)); }
        static void Clear(LanvoMemoryBuffer* buffer)
        {
            buffer->next = nullptr;
            buffer->previous = nullptr;
            new (&buffer->refCount) std::atomic<int32_t>(0);
        }
        static void Prepare(LanvoMemoryBuffer* buffer, int elementSize)
        {
            buffer->capacity = uint32_t(std::max(elementSize, 0));
            buffer->length = 0;
            buffer->refCount.fetch_add(1, std::memory_order_seq_cst);
        }
        static bool Release(LanvoMemoryBuffer* buffer) { return buffer->refCount.fetch_sub(1, std::memory_order_seq_cst) - 1 <= 0; }
    };

    template<class Behaviour, class NodeAllocator = MessageQueueNodeAllocator>
    class InterThreadCommunicationBus
    {
    public:
        typedef typename Behaviour::Element T;

        InterThreadCommunicationBus(int elementSize, int limit, const char* name, int reserve = 0)
            : m_Pool(false, name, int(Behaviour::BlockSize(elementSize)), BubbleSize(elementSize, reserve), kMemLanvo, 16),
              m_ElementSize(elementSize), m_DataQueue(1), m_ReleaseQueue(1), m_Limit(limit)
        {
        }

        ~InterThreadCommunicationBus() { m_Pool.DeallocateAll(); }

        InterThreadCommunicationBus(const InterThreadCommunicationBus&) = delete;
        InterThreadCommunicationBus& operator=(const InterThreadCommunicationBus&) = delete;

        // Allocating side: an element to fill, or null past the limit or when
        // the pool cannot grow.
        T* Allocate()
        {
            if (OverLimit())
                return nullptr;
            if (T* reused = m_ReleaseQueue.ConsumerPopFront())
            {
                Behaviour::Prepare(reused, m_ElementSize);
                return reused;
            }
            return NewFromPool();
        }

        // Any thread: an element straight from the pool, for code that is not
        // the release queue's one consumer (a host made on the main thread
        // while the reactor allocates for the others).
        T* AllocateFromPool() { return OverLimit() ? nullptr : NewFromPool(); }

        // Allocating side: false when no queue node could be had; the
        // element is then still the caller's, to be given to Discard.
        bool Push(T* element)
        {
            if (Behaviour::kCounted)
                m_InUse.fetch_add(1, std::memory_order_seq_cst);
            if (m_DataQueue.ProducerPushBack(element))
                return true;
            if (Behaviour::kCounted)
                m_InUse.fetch_sub(1, std::memory_order_seq_cst);
            return false;
        }

        // Any thread: an element that will not be pushed or released goes
        // back to the pool once its last holder let go.
        void Discard(T* element)
        {
            if (element != nullptr && Behaviour::Release(element))
            {
                Mutex::AutoLock lock(m_PoolLock);
                m_Pool.Deallocate(element);
            }
        }

        // Using side.
        T* Pop()
        {
            T* element = m_DataQueue.ConsumerPopFront();
            if (element != nullptr && Behaviour::kCounted)
                m_InUse.fetch_sub(1, std::memory_order_seq_cst);
            return element;
        }

        // Using side, one thread only: gives an element back for reuse once
        // its last holder let go. When no release node can be had the block
        // stays with the pool, which frees it at destruction; false then.
        bool Release(T* element)
        {
            NoteReleasingThread();
            if (element == nullptr || !Behaviour::Release(element))
                return true;
            return m_ReleaseQueue.ProducerPushBack(element);
        }

        // Counts against the limit without the data queue: for events the
        // network half pushes on a user host's own queues.
        void AddInUse(int delta) { m_InUse.fetch_add(delta, std::memory_order_seq_cst); }
        int GetInUse() const { return m_InUse.load(std::memory_order_seq_cst); }
        int GetLimit() const { return m_Limit; }
        int GetElementSize() const { return m_ElementSize; }
        const MessageQueue<T, NodeAllocator>& DataQueue() const { return m_DataQueue; }
        const MessageQueue<T, NodeAllocator>& ReleaseQueue() const { return m_ReleaseQueue; }

    private:
        bool OverLimit() const { return Behaviour::kCounted && m_InUse.load(std::memory_order_seq_cst) > m_Limit; }

        // The release queue has one producer: the first thread that releases.
        // Another thread's release would push beside it unsynchronised (an
        // element the other side cannot use goes back through Discard).
        void NoteReleasingThread()
        {
            const std::thread::id self = std::this_thread::get_id();
            std::thread::id first;
            if (!m_ReleasingThread.compare_exchange_strong(first, self) && first != self)
                AssertMsg(false, "An element was released on a second thread; the release queue has one producer");
        }

        T* NewFromPool()
        {
            T* element;
            {
                Mutex::AutoLock lock(m_PoolLock);
                element = static_cast<T*>(m_Pool.Allocate());
            }
            if (element == nullptr)
                return nullptr;
            Behaviour::Clear(element);
            Behaviour::Prepare(element, m_ElementSize);
            return element;
        }

        static int BubbleSize(int elementSize, int reserve)
        {
            long bytes = long(Behaviour::BlockSize(elementSize)) * std::max(reserve, 1024);
            return int(bytes / 4096 * 4096 + 4096);
        }

        Mutex m_PoolLock;
        MemoryPool m_Pool;
        int m_ElementSize;
        MessageQueue<T, NodeAllocator> m_DataQueue;
        MessageQueue<T, NodeAllocator> m_ReleaseQueue;
        int m_Limit;
        std::atomic<int> m_InUse{0};
        std::atomic<std::thread::id> m_ReleasingThread{};
    };

    typedef InterThreadCommunicationBus<MemoryBufferAllocatingBehaviour> MemoryBufferBus;
    typedef InterThreadCommunicationBus<EventAllocatingBehaviour> EventBus;
}
