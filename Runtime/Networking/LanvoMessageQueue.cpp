/*
 * Keeps one count of nodes still allowed for all queues that use this allocator, and takes from it
 * without a lock.
 */
#include "Runtime/Networking/LanvoMessageQueue.h"
#include <atomic>

namespace Lanvo
{
    namespace
    {
        std::atomic<int> gNodeBound{-1};
    }

    void MessageQueueNodeAllocator::SetNodeBound(int nodes)
    {
        gNodeBound.store(nodes, std::memory_order_relaxed);
    }

    bool MessageQueueNodeAllocator::TakeFromNodeBound()
    {
        int left = gNodeBound.load(std::memory_order_relaxed);
        while (left >= 0)
        {
            if (left == 0)
                return false;
            // A failed exchange reloads left, so the loop tests the new count before trying again.
            if (gNodeBound.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
                return true;
        }
        return true;
    }
}
