#pragma once
// Unbounded single-producer single-consumer queue of pointers between the
// reactor and the main thread. Consumed nodes are reused by the producer, so
// the steady state neither locks nor allocates; nodes are freed only with the
// queue. A push reports false when it needed a node and none could be had:
// the caller still owns the element then and must release it.
#include "Runtime/Allocator/MemoryMacros.h"
#include <atomic>
#include <cstdint>

namespace Lanvo
{
    struct MessageQueueNodeAllocator
    {
        static void* Allocate(size_t size)
        {
            if (!TakeFromNodeBound())
                return nullptr;
            return malloc_internal(size, 16, kMemLanvo, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        }
        static void Free(void* block) { free_alloc_internal(block, kMemLanvo); }
        // How many more nodes the queues may allocate; negative (the
        // default) leaves them unbounded. For tests of a full memory.
        static void SetNodeBound(int nodes);

    private:
        static bool TakeFromNodeBound();
    };

    template<class T, class NodeAllocator = MessageQueueNodeAllocator>
    class MessageQueue
    {
        struct Node
        {
            std::atomic<Node*> next;
            T* value;
        };

    public:
        // spareNodes nodes are ready for pushes before any is allocated.
        explicit MessageQueue(uint32_t spareNodes = 1)
        {
            Node* dummy = NewNode();
            if (dummy == nullptr)
                return;
            m_First = dummy;
            Node* tail = dummy;
            for (uint32_t i = 0; i < spareNodes; ++i)
            {
                Node* node = NewNode();
                if (node == nullptr)
                    break;
                tail->next.store(node, std::memory_order_relaxed);
                tail = node;
                ++m_NodeCount;
            }
            m_Last = tail;
            m_CacheLimit = tail;
            m_ConsumerPos.store(tail, std::memory_order_seq_cst);
        }

        ~MessageQueue()
        {
            Node* node = m_First;
            while (node != nullptr)
            {
                Node* next = node->next.load(std::memory_order_relaxed);
                NodeAllocator::Free(node);
                node = next;
            }
        }

        MessageQueue(const MessageQueue&) = delete;
        MessageQueue& operator=(const MessageQueue&) = delete;

        // Producer side.
        bool ProducerPushBack(T* element)
        {
            Node* node = TakeNode();
            if (node == nullptr)
                return false;
            node->next.store(nullptr, std::memory_order_relaxed);
            node->value = element;
            m_Size.fetch_add(1, std::memory_order_seq_cst);
            m_Last->next.store(node, std::memory_order_seq_cst);
            m_Last = node;
            return true;
        }

        // Consumer side; null when empty.
        T* ConsumerPopFront()
        {
            Node* position = m_ConsumerPos.load(std::memory_order_relaxed);
            if (position == nullptr)
                return nullptr;
            Node* next = position->next.load(std::memory_order_seq_cst);
            if (next == nullptr)
                return nullptr;
            T* value = next->value;
            m_ConsumerPos.store(next, std::memory_order_seq_cst);
            m_Size.fetch_sub(1, std::memory_order_seq_cst);
            return value;
        }

        int GetSize() const { return m_Size.load(std::memory_order_seq_cst); }
        // Nodes beyond the dummy: the spare ones plus those pushes added.
        uint32_t GetMaxSize() const { return m_NodeCount; }

    private:
        static Node* NewNode()
        {
            void* block = NodeAllocator::Allocate(sizeof(Node));
            if (block == nullptr)
                return nullptr;
            Node* node = static_cast<Node*>(block);
            node->next.store(nullptr, std::memory_order_relaxed);
            node->value = nullptr;
            return node;
        }

        Node* TakeNode()
        {
            if (m_First == nullptr)
                return nullptr;
            if (m_First == m_CacheLimit)
                m_CacheLimit = m_ConsumerPos.load(std::memory_order_seq_cst);
            if (m_First != m_CacheLimit)
            {
                Node* node = m_First;
                m_First = node->next.load(std::memory_order_relaxed);
                return node;
            }
            Node* node = NewNode();
            if (node != nullptr)
                ++m_NodeCount;
            return node;
        }

        // Producer's fields.
        Node* m_Last = nullptr;
        Node* m_CacheLimit = nullptr;
        Node* m_First = nullptr;
        std::atomic<int32_t> m_Size{0};
        uint32_t m_NodeCount = 0;
        // The consumer's position on a cache line of its own.
        alignas(64) std::atomic<Node*> m_ConsumerPos{nullptr};
    };
}
