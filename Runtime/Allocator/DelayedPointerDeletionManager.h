#pragma once
// Frees that other threads make of main-thread heap blocks, queued until the
// main thread carries them out: the main-thread heap takes no lock, so only
// the main thread may touch it. The queue itself lives in the other-thread
// heap, which locks.
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <cstdint>

class BaseAllocator;

class DelayedPointerDeletionManager
{
public:
    static constexpr uint32_t kInitialCapacity = 128;

    DelayedPointerDeletionManager(BaseAllocator* mainHeap, BaseAllocator* arrayHeap);
    // Releases the queue's array; pending blocks must have been flushed.
    ~DelayedPointerDeletionManager();
    DelayedPointerDeletionManager(const DelayedPointerDeletionManager&) = delete;
    DelayedPointerDeletionManager& operator=(const DelayedPointerDeletionManager&) = delete;

    // Any thread. False, with an error, when the queue cannot grow: the block
    // is then left allocated rather than freed on the wrong thread.
    bool AddPointerToMainThreadDealloc(void* block);
    // Main thread: frees every queued block, in the order queued.
    void CleanupPendingMainThreadPointers();
    // Gives the queue's array back to its heap; kept while frees are queued.
    void DeallocateLocalMemory();

    bool HasPendingPointers() const { return m_HasPending.load(std::memory_order_acquire); }
    uint32_t GetPendingCount();
    uint32_t GetCapacity();

private:
    bool GrowPendingBuffer();

    void** m_Pending;
    uint32_t m_Count;
    uint32_t m_Capacity;
    std::atomic<bool> m_HasPending;
    BaseAllocator* m_MainHeap;
    BaseAllocator* m_ArrayHeap;
    Mutex m_Mutex;
};
