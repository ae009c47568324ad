/*
 * Lets each allocator class run on plain system-heap blocks. StandInSystemHeapAllocator does the
 * work: it writes the header, keeps the address in a locked set and updates the counters; several
 * classes only pass it different limits. The dynamic heap and the dual allocator try an optional
 * bucket first and take null from it as the sign to use a heap. The thread-local allocator
 * forwards to the calling thread's stack, which ThreadInitialize must have assigned beforehand.
 * Frees are routed by asking each candidate whether the address is its own.
 */
#pragma once
// PROVISIONAL: stand-ins for the allocator classes that are being written in
// parallel (bucket, dynamic heap, per-thread stacks, linear job memory, dual
// heaps). They carry the real names and constructors so that the memory
// manager and its tests build and run now; every block is simply one
// system-heap allocation behind the allocation header, tracked in a locked
// set. Delete this file once the real classes are in and include their
// headers where this one is included.
#include "Runtime/Allocator/AllocationHeader.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LiveBlockSet.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include <climits>
#include <cstdint>
#include <cstring>

// Tests whose figures only the real classes can meet check this.
#define NORVO_PENDING_ALLOCATOR_STAND_INS 1

// Static functions in the shape NorvoDefaultAllocator expects of its policy. Realloc takes the new
// size before the old one.
struct LowLevelAllocator
{
    static void* Malloc(size_t size) { return MemoryManager::LowLevelAllocate(size); }
    static void* Realloc(void* block, size_t size, size_t oldSize) { return MemoryManager::LowLevelReallocate(block, size, oldSize); }
    static void Free(void* block, size_t size) { MemoryManager::LowLevelFree(block, size); }
};

// Common base of the block-serving classes here. Its set of live addresses decides ownership, so a
// pointer is looked up before its header is read for a free.
class StandInSystemHeapAllocator : public BaseAllocator
{
public:
    // The defaults set no limit on size or alignment. keepsOwners decides whether callers can
    // reach the profiler header, and probesLargeRequests whether a refused request is tried again.
    StandInSystemHeapAllocator(const char* name, bool keepsOwners, size_t largestSize = SIZE_MAX, int largestAlign = INT_MAX,
                               bool probesLargeRequests = false)
        : BaseAllocator(name)
        , m_LargestSize(largestSize)
        , m_LargestAlign(largestAlign)
        , m_KeepsOwners(keepsOwners)
        , m_ProbesLargeRequests(probesLargeRequests)
    {
    }

    void* Allocate(size_t size, int align) override
    {
        // Null here means the request is outside this allocator's range. An allocator with a
        // bucket relies on it to go on to its heap.
        if (size > m_LargestSize || align > m_LargestAlign)
            return nullptr;
        const size_t need = AllocationHeader::CalculateNeededAllocationSize(size, align);
        void* raw = ObtainMemory(need, size);
        if (raw == nullptr)
            return nullptr;
        void* block = AllocationHeader::Init(raw, size, align);
        // Reads the header, so it has to follow Init. The lock is taken after this, which keeps
        // the waits in ObtainMemory from holding up other threads.
        const size_t counted = CountedSize(block);
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Blocks.Insert(block))
        {
            // The block was not counted yet, so giving the memory back is all there is to undo.
            MemoryManager::LowLevelFree(raw, need);
            return nullptr;
        }
        m_NumAllocations += 1;
        // Counts padding and header as well as the requested bytes, which makes allocated and
        // reserved size equal here.
        m_TotalAllocatedBytes += counted;
        m_TotalReservedBytes += counted;
        if (m_TotalAllocatedBytes > m_PeakAllocatedBytes)
            m_PeakAllocatedBytes = m_TotalAllocatedBytes;
        return block;
    }

    // Always moves the block. Allocate and Deallocate are virtual, so in DynamicHeapAllocator the
    // new block may come from the bucket and the old one may go back to it. Both blocks exist
    // during the copy, and a failed allocation leaves the old one as it was. Resizing from 100 to
    // 40 bytes copies 40.
    void* Reallocate(void* block, size_t size, int align) override
    {
        if (block == nullptr)
            return Allocate(size, align);
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        const size_t oldSize = GetRequestedPtrSize(block);
        memcpy(moved, block, oldSize < size ? oldSize : size);
        Deallocate(block);
        return moved;
    }

    void Deallocate(void* block) override
    {
        if (block == nullptr)
            return;
        size_t counted;
        {
            Mutex::AutoLock lock(m_Mutex);
            // An address that is not in the set is ignored and its header is not read. Of two
            // frees of the same live block, just the first gets past this point.
            if (!m_Blocks.Erase(block))
                return;
            counted = CountedSize(block);
            m_NumAllocations -= 1;
            m_TotalAllocatedBytes -= counted;
            m_TotalReservedBytes -= counted;
        }
        // Comes after the erase: once freed, the address may be handed to another thread, whose
        // insert must not meet the old entry.
        MemoryManager::LowLevelFree(AllocationHeader::GetHeader(block)->GetAllocationPtr(), counted);
    }

    bool Contains(const void* block) const override
    {
        if (block == nullptr)
            return false;
        Mutex::AutoLock lock(m_Mutex);
        return m_Blocks.Contains(block);
    }

    size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
    size_t GetRequestedPtrSize(const void* block) const override { return AllocationHeader::GetHeader(block)->GetRequestedSize(); }
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override
    {
        // The header is present in either case, but without owner tracking callers get null in its
        // place.
        return m_KeepsOwners ? AllocationHeader::GetProfilerHeader(block) : nullptr;
    }

    // The size and count getters take the mutex, because other threads change these figures while
    // they are being read.
    size_t GetAllocatedMemorySize() const override
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_TotalAllocatedBytes;
    }
    size_t GetReservedMemorySize() const override
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_TotalReservedBytes;
    }
    size_t GetNumberOfAllocations() const override
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_NumAllocations;
    }

    size_t GetLargestSize() const { return m_LargestSize; }

private:
    // Padding, header and block: what the block takes of its raw memory.
    static size_t CountedSize(const void* block)
    {
        const AllocationHeader* header = AllocationHeader::GetHeader(block);
        return static_cast<const char*>(block) - static_cast<const char*>(header->GetAllocationPtr()) + header->GetRequestedSize();
    }

    // Allocates need bytes; size appears only in the messages. A refusal returns at once unless
    // probing is on. Then up to four further tries follow, after sleeps of 0.05, 0.10, 0.15 and
    // 0.20, so a request that fails for good has slept 0.5 in all, in the unit of Thread::Sleep.
    void* ObtainMemory(size_t need, size_t size)
    {
        void* raw = MemoryManager::LowLevelAllocate(need);
        if (raw != nullptr || !m_ProbesLargeRequests)
            return raw;
        // As the real heap does for a request that gets its own system block.
        for (int probe = 1; probe <= 4 && raw == nullptr; ++probe)
        {
            printf_console("DynamicHeapAllocator allocation probe %d failed - Could not get memory for large allocation %llu.\n", probe,
                           (unsigned long long)size);
            Thread::Sleep(probe * 0.05);
            raw = MemoryManager::LowLevelAllocate(need);
        }
        if (raw == nullptr)
            printf_console("DynamicHeapAllocator out of memory - Could not get memory for large allocation %llu!\n", (unsigned long long)size);
        return raw;
    }

    mutable Mutex m_Mutex;
    // Guarded by m_Mutex together with the inherited counters, so that set and figures change as
    // one.
    LiveBlockSet m_Blocks;
    size_t m_LargestSize;
    int m_LargestAlign;
    bool m_KeepsOwners;
    bool m_ProbesLargeRequests;
};

// The largest size served is granularity times class count: 16 and 8 would give 128. Larger
// requests, or alignments above 16, get null.
class BucketAllocator : public StandInSystemHeapAllocator
{
public:
    BucketAllocator(const char* name, size_t granularity, size_t classCount, size_t /*largeBlockSize*/, size_t /*maxLargeBlocks*/)
        : StandInSystemHeapAllocator(name, true, granularity * classCount, 16)
    {
    }
};

template<class LowLevel>
class DynamicHeapAllocator : public StandInSystemHeapAllocator
{
public:
    DynamicHeapAllocator(size_t /*poolSize*/, size_t /*splitLimit*/, bool /*useLocking*/, BaseAllocator* bucketAllocator, const char* name)
        : StandInSystemHeapAllocator(name, true, SIZE_MAX, INT_MAX, true)
        , m_Bucket(bucketAllocator)
    {
    }

    void* Allocate(size_t size, int align) override
    {
        if (m_Bucket)
        {
            // Blocks the bucket serves are entered in its own set and counters, not in those of
            // this heap.
            if (void* block = m_Bucket->Allocate(size, align))
                return block;
        }
        return StandInSystemHeapAllocator::Allocate(size, align);
    }
    void Deallocate(void* block) override
    {
        // The bucket is asked first, and the heap is tried only if it does not claim the block.
        // Both put the same header before a block, so the inherited size queries work for either
        // kind.
        if (m_Bucket && m_Bucket->TryDeallocate(block))
            return;
        StandInSystemHeapAllocator::Deallocate(block);
    }
    bool Contains(const void* block) const override
    {
        return (m_Bucket && m_Bucket->Contains(block)) || StandInSystemHeapAllocator::Contains(block);
    }

private:
    // May be null, in which case the heap serves everything. The class does not delete it.
    BaseAllocator* m_Bucket;
};

// The block size is merely stored and reported; allocation does not depend on it. Profiler headers
// are not exposed.
class StackAllocator : public StandInSystemHeapAllocator
{
public:
    StackAllocator(size_t blockSize, const char* name)
        : StandInSystemHeapAllocator(name, false)
        , m_BlockSize(blockSize)
    {
    }
    void SetBlockSize(size_t size) { m_BlockSize = size; }
    size_t GetBlockSize() const { return m_BlockSize; }

private:
    size_t m_BlockSize;
};

// Forwards each call to the stack assigned to the calling thread and keeps a table of the stacks
// so that the totals can cover all listed threads. A block has to be freed on the thread whose
// stack holds it, since the other stacks are not searched.
template<class Stack>
class TLSAllocator : public BaseAllocator
{
public:
    static const int kMaxThreads = 128;

    explicit TLSAllocator(const char* name)
        : BaseAllocator(name)
    {
        for (Stack*& entry : m_Stacks)
            entry = nullptr;
    }

    // Runs on the thread that will use the stack, because t_Stack is set for the calling thread.
    // The table entry is what lets Sum find the stack from other threads.
    void ThreadInitialize(BaseAllocator* stack) override
    {
        t_Stack = static_cast<Stack*>(stack);
        Mutex::AutoLock lock(m_TableMutex);
        for (Stack*& entry : m_Stacks)
        {
            if (entry == nullptr)
            {
                entry = t_Stack;
                break;
            }
        }
    }
    void ThreadCleanup() override
    {
        Stack* stack = t_Stack;
        if (stack == nullptr)
            return;
        // Order matters: the thread stops using the stack, then the table drops it under the
        // mutex, and only then is it destroyed. Sum holds the same mutex, so it cannot call into a
        // stack that is already gone.
        t_Stack = nullptr;
        {
            Mutex::AutoLock lock(m_TableMutex);
            for (Stack*& entry : m_Stacks)
            {
                if (entry == stack)
                    entry = nullptr;
            }
        }
        // The destructor and the release are separate steps, so the stack must have been
        // constructed in memory obtained under kMemManager.
        stack->~Stack();
        free_alloc_internal(stack, kMemManager);
    }
    void FrameMaintenance(bool cleanup) override
    {
        if (t_Stack)
            t_Stack->FrameMaintenance(cleanup);
    }

    // A thread without a stack gets null, which looks the same as a failed allocation; IsAssigned
    // tells the two apart.
    void* Allocate(size_t size, int align) override { return t_Stack ? t_Stack->Allocate(size, align) : nullptr; }
    void* Reallocate(void* block, size_t size, int align) override { return t_Stack ? t_Stack->Reallocate(block, size, align) : nullptr; }
    void Deallocate(void* block) override
    {
        if (t_Stack)
            t_Stack->Deallocate(block);
    }
    bool TryDeallocate(void* block) override { return t_Stack && t_Stack->TryDeallocate(block); }
    bool Contains(const void* block) const override { return t_Stack && t_Stack->Contains(block); }
    bool IsAssigned() const override { return t_Stack != nullptr; }
    Stack* GetCurrentAllocator() const { return t_Stack; }

    // Reads the header directly, so unlike Contains it needs no stack on the calling thread.
    size_t GetPtrSize(const void* block) const override { return AllocationHeader::GetHeader(block)->GetRequestedSize(); }
    size_t GetRequestedPtrSize(const void* block) const override { return GetPtrSize(block); }
    ProfilerAllocationHeader* GetProfilerHeader(const void*) const override { return nullptr; }

    size_t GetAllocatedMemorySize() const override { return Sum(&Stack::GetAllocatedMemorySize); }
    size_t GetReservedMemorySize() const override { return Sum(&Stack::GetReservedMemorySize); }
    size_t GetBookKeepingMemorySize() const override { return Sum(&Stack::GetBookKeepingMemorySize); }

private:
    // Adds one figure over all listed stacks, with the getter passed as a member pointer. The
    // table mutex is held throughout, and a stack's getter may take its own mutex inside it; code
    // holding a stack's mutex must therefore not wait for the table.
    size_t Sum(size_t (Stack::*measure)() const) const
    {
        Mutex::AutoLock lock(m_TableMutex);
        size_t total = 0;
        for (Stack* entry : m_Stacks)
        {
            if (entry)
                total += (entry->*measure)();
        }
        return total;
    }

    // Static, so all TLSAllocator objects with the same Stack type share one current stack per
    // thread.
    static inline thread_local Stack* t_Stack = nullptr;
    mutable Mutex m_TableMutex;
    Stack* m_Stacks[kMaxThreads];
};

// Takes the block figures for its signature alone; each block is a separate heap allocation and is
// freed on its own.
class ThreadsafeLinearAllocator : public StandInSystemHeapAllocator
{
public:
    ThreadsafeLinearAllocator(int /*blockSize*/, int /*maxBlocks*/, const char* name)
        : StandInSystemHeapAllocator(name, false)
    {
    }
};

// Allocation picks a heap by the calling thread, while a free searches the bucket and both heaps,
// so a block may be released on a different thread from the one that requested it.
class DualThreadAllocator : public BaseAllocator
{
public:
    DualThreadAllocator(const char* name, BaseAllocator* bucketAllocator, BaseAllocator* mainHeap, BaseAllocator* threadHeap)
        : BaseAllocator(name)
        , m_Bucket(bucketAllocator)
        , m_MainHeap(mainHeap)
        , m_ThreadHeap(threadHeap)
    {
    }

    void* Allocate(size_t size, int align) override
    {
        if (m_Bucket)
        {
            if (void* block = m_Bucket->Allocate(size, align))
                return block;
        }
        return GetCurrentAllocator()->Allocate(size, align);
    }
    // The new block may come from another place than the old one: a main-heap block resized on a
    // worker thread moves to the thread heap, unless the bucket takes it. Hence the copy, with the
    // old block kept until the new one exists.
    void* Reallocate(void* block, size_t size, int align) override
    {
        if (block == nullptr)
            return Allocate(size, align);
        void* moved = Allocate(size, align);
        if (moved == nullptr)
            return nullptr;
        const size_t oldSize = GetRequestedPtrSize(block);
        memcpy(moved, block, oldSize < size ? oldSize : size);
        Deallocate(block);
        return moved;
    }
    void Deallocate(void* block) override { TryDeallocate(block); }
    bool TryDeallocate(void* block) override
    {
        // Stops at the first allocator that claims the block, so it is freed once. The result is
        // false if none does, and Deallocate ignores that.
        return (m_Bucket && m_Bucket->TryDeallocate(block)) || m_MainHeap->TryDeallocate(block) || m_ThreadHeap->TryDeallocate(block);
    }
    bool Contains(const void* block) const override
    {
        return (m_Bucket && m_Bucket->Contains(block)) || m_MainHeap->Contains(block) || m_ThreadHeap->Contains(block);
    }
    size_t GetPtrSize(const void* block) const override { return GetRequestedPtrSize(block); }
    size_t GetRequestedPtrSize(const void* block) const override { return AllocationHeader::GetHeader(block)->GetRequestedSize(); }
    ProfilerAllocationHeader* GetProfilerHeader(const void* block) const override { return AllocationHeader::GetProfilerHeader(block); }

    // Adds the two heaps only; blocks served by the bucket appear in the bucket's own figures.
    size_t GetAllocatedMemorySize() const override { return m_MainHeap->GetAllocatedMemorySize() + m_ThreadHeap->GetAllocatedMemorySize(); }
    size_t GetReservedMemorySize() const override { return m_MainHeap->GetReservedMemorySize() + m_ThreadHeap->GetReservedMemorySize(); }
    size_t GetBookKeepingMemorySize() const override
    {
        return m_MainHeap->GetBookKeepingMemorySize() + m_ThreadHeap->GetBookKeepingMemorySize();
    }

    BaseAllocator* GetCurrentAllocator() const { return CurrentThread::IsMainThread() ? m_MainHeap : m_ThreadHeap; }

private:
    BaseAllocator* m_Bucket;
    BaseAllocator* m_MainHeap;
    BaseAllocator* m_ThreadHeap;
};
