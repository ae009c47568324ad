/*
 * Routes a request to one of three tiers by size, alignment and calling thread. Allocations try
 * the bucket, then the calling thread's heap. Frees try the bucket, then the heaps the thread may
 * touch, and a worker's free of a main-heap block goes into a queue created on first need. The
 * main thread empties that queue in Allocate and FrameMaintenance, and ThreadCleanup or the
 * destructor also releases it. The queue pointer is the shared mutable state, read atomically and
 * created under one lock.
 */
#include "Runtime/Allocator/DualThreadAllocator.h"
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/DelayedPointerDeletionManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include <cstring>
#include <new>

namespace
{
    // Workers may free after static destruction, so the lock is never destroyed.
    Mutex& CreateDelayedDeletionManagerLock()
    {
        alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
        // Placement new into static storage registers no destructor, and the local static makes
        // the first call construct the lock once even when threads race.
        static Mutex* const g_CreateDelayedDeletionManagerLock = new (storage) Mutex();
        return *g_CreateDelayedDeletionManagerLock;
    }
}

DualThreadAllocator::DualThreadAllocator(const char* name, BaseAllocator* bucket, BaseAllocator* mainHeap,
                                         BaseAllocator* threadHeap, size_t bucketLargestSize)
    : BaseAllocator(name)
    , m_Bucket(bucket)
    , m_MainHeap(mainHeap)
    , m_ThreadHeap(threadHeap)
    , m_DelayedDeletion(nullptr)
    , m_BucketLargestSize(bucketLargestSize)
{
}

DualThreadAllocator::~DualThreadAllocator()
{
    // The heaps must still be alive here, because queued blocks are freed into the main heap.
    ReleaseDelayedDeletionManager();
}

BaseAllocator* DualThreadAllocator::GetCurrentAllocator() const
{
    return CurrentThread::IsMainThread() ? m_MainHeap : m_ThreadHeap;
}

DelayedPointerDeletionManager* DualThreadAllocator::CreateDelayedDeletionManager()
{
    // One lock serves all instances. Two workers may both have found no queue, so the pointer is
    // read again under the lock and the second takes the queue the first one made.
    Mutex::AutoLock lock(CreateDelayedDeletionManagerLock());
    DelayedPointerDeletionManager* manager = m_DelayedDeletion.load(std::memory_order_acquire);
    if (manager != nullptr)
        return manager;
    // The queue is the allocator's own upkeep, not memory of whichever
    // object happened to free a block.
    const bool pushed = push_allocation_root(nullptr, nullptr, true);
    manager = NORVO_NEW(DelayedPointerDeletionManager, kMemManager)(m_MainHeap, m_ThreadHeap);
    if (pushed)
        pop_allocation_root();
    // Release pairs with the acquire load in GetDelayedDeletionManager: a thread that sees the
    // pointer also sees the finished object.
    m_DelayedDeletion.store(manager, std::memory_order_release);
    return manager;
}

void DualThreadAllocator::FlushDelayedFrees()
{
    DelayedPointerDeletionManager* manager = GetDelayedDeletionManager();
    if (manager != nullptr && manager->HasPendingPointers())
        manager->CleanupPendingMainThreadPointers();
}

void DualThreadAllocator::ReleaseDelayedDeletionManager()
{
    // The exchange lets one caller take the queue; a repeated call finds null and does nothing. A
    // later cross-thread free creates a new queue.
    DelayedPointerDeletionManager* manager = m_DelayedDeletion.exchange(nullptr);
    if (manager == nullptr)
        return;
    manager->CleanupPendingMainThreadPointers();
    delete_internal(manager, kMemManager);
}

void* DualThreadAllocator::Allocate(size_t size, int align)
{
    if (FitsBucket(size, align))
    {
        // A full bucket gives null and the request falls through to the heaps.
        if (void* block = m_Bucket->Allocate(size, align))
            return block;
    }
    if (!CurrentThread::IsMainThread())
        return m_ThreadHeap->Allocate(size, align);
    // Flushing first lets this request reuse memory that workers have given back.
    FlushDelayedFrees();
    return m_MainHeap->Allocate(size, align);
}

bool DualThreadAllocator::TryDeallocate(void* block)
{
    if (block == nullptr)
        return false;
    if (m_Bucket != nullptr && m_Bucket->Contains(block))
    {
        m_Bucket->Deallocate(block);
        return true;
    }
    // The main thread may enter both heaps, since the thread heap locks, so nothing is queued
    // here.
    if (CurrentThread::IsMainThread())
        return m_MainHeap->TryDeallocate(block) || m_ThreadHeap->TryDeallocate(block);
    if (m_ThreadHeap->TryDeallocate(block))
        return true;
    // A main-thread heap block: only the main thread may free it.
    DelayedPointerDeletionManager* manager = GetDelayedDeletionManager();
    if (manager == nullptr)
        manager = CreateDelayedDeletionManager();
    if (manager != nullptr)
        manager->AddPointerToMainThreadDealloc(block);
    // True means accepted: a queued block stays live and counted until the main thread flushes.
    return true;
}

void* DualThreadAllocator::Reallocate(void* block, size_t size, int align)
{
    if (block == nullptr)
        return Allocate(size, align);

    if (m_Bucket != nullptr && m_Bucket->Contains(block))
    {
        if (FitsBucket(size, align))
        {
            if (void* moved = m_Bucket->Reallocate(block, size, align))
                return moved;
        }
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        // The usable size may exceed the requested one: a 40-byte block with 128 usable bytes that
        // grows to 400 has 128 bytes copied.
        const size_t oldSize = m_Bucket->GetPtrSize(block);
        memcpy(moved, block, oldSize < size ? oldSize : size);
        m_Bucket->Deallocate(block);
        return moved;
    }

    BaseAllocator* current = GetCurrentAllocator();
    if (current->Contains(block))
        return current->Reallocate(block, size, align);

    // The other heap's block: move it into the calling thread's heap.
    BaseAllocator* other = current == m_MainHeap ? m_ThreadHeap : m_MainHeap;
    const size_t oldSize = other->GetPtrSize(block);
    void* moved = current->Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, block, oldSize < size ? oldSize : size);
    // From a worker this queues the old main-heap block; from the main thread it frees the
    // thread-heap block at once.
    Deallocate(block);
    return moved;
}

bool DualThreadAllocator::Contains(const void* block) const
{
    if (m_Bucket != nullptr && m_Bucket->Contains(block))
        return true;
    BaseAllocator* current = GetCurrentAllocator();
    BaseAllocator* other = current == m_MainHeap ? m_ThreadHeap : m_MainHeap;
    return current->Contains(block) || other->Contains(block);
}

size_t DualThreadAllocator::GetPtrSize(const void* block) const
{
    if (m_Bucket != nullptr)
    {
        // Zero means the block is not the bucket's.
        if (size_t size = m_Bucket->GetPtrSize(block))
            return size;
    }
    return m_MainHeap->Contains(block) ? m_MainHeap->GetPtrSize(block) : m_ThreadHeap->GetPtrSize(block);
}

size_t DualThreadAllocator::GetRequestedPtrSize(const void* block) const
{
    return AllocationHeader::GetHeader(block)->GetRequestedSize();
}

ProfilerAllocationHeader* DualThreadAllocator::GetProfilerHeader(const void* block) const
{
    return AllocationHeader::GetProfilerHeader(block);
}

bool DualThreadAllocator::CheckIntegrity()
{
    bool valid = m_ThreadHeap->CheckIntegrity();
    // A worker's answer covers the thread heap alone. The main heap's check stands first in the
    // expression so that it runs even after the thread heap has failed.
    if (CurrentThread::IsMainThread())
        valid = m_MainHeap->CheckIntegrity() && valid;
    return valid;
}

size_t DualThreadAllocator::GetAllocatedMemorySize() const
{
    // Bucket memory is not part of this total, nor of the two below.
    return m_MainHeap->GetAllocatedMemorySize() + m_ThreadHeap->GetAllocatedMemorySize();
}

size_t DualThreadAllocator::GetBookKeepingMemorySize() const
{
    return m_MainHeap->GetBookKeepingMemorySize() + m_ThreadHeap->GetBookKeepingMemorySize();
}

size_t DualThreadAllocator::GetReservedMemorySize() const
{
    return m_MainHeap->GetReservedMemorySize() + m_ThreadHeap->GetReservedMemorySize();
}

void DualThreadAllocator::ThreadCleanup()
{
    if (CurrentThread::IsMainThread())
        ReleaseDelayedDeletionManager();
}

void DualThreadAllocator::FrameMaintenance(bool cleanup)
{
    // The queued blocks belong to the main-thread heap.
    if (!CurrentThread::IsMainThread())
        return;
    FlushDelayedFrees();
    if (!cleanup)
        return;
    if (DelayedPointerDeletionManager* manager = GetDelayedDeletionManager())
        manager->DeallocateLocalMemory();
    ThreadCleanup();
}
