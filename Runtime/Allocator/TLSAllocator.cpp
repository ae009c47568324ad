/*
 * Routes each request to the calling thread's own stack through a thread-local pointer, so
 * allocating and freeing take no lock here. The same stacks are also listed in a shared table,
 * changed under a mutex, from which memory totals across threads are summed. A thread calls
 * ThreadInitialize before it allocates and ThreadCleanup when it is done, which unlists and
 * destroys its stack. Without a stack, allocation returns null and TryDeallocate returns false.
 */
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include <new>

namespace
{
    std::atomic<int> g_TLSAllocatorInstanceCount(0);

    // Threads may end after static destruction, so the lock is never destroyed.
    Mutex& AllocatorTableLock()
    {
        // Built by placement new in static storage, so no destructor is registered for it.
        // Initialising the local static is thread-safe, so threads may race to the first use.
        alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
        static Mutex* const g_AllocatorTableLock = new (storage) Mutex();
        return *g_AllocatorTableLock;
    }
}

template<class StackType>
class TLSAllocatorThreadState
{
public:
    // One pointer per thread and stack type, not per TLSAllocator object. Two instances would
    // share each thread's stack, which is why instances are counted.
    static thread_local StackType* m_UniqueThreadAllocator;
};

template<class StackType>
thread_local StackType* TLSAllocatorThreadState<StackType>::m_UniqueThreadAllocator = nullptr;

template<class StackType>
TLSAllocator<StackType>::TLSAllocator(const char* name)
    : BaseAllocator(name)
{
    for (std::atomic<StackType*>& entry : m_ThreadTempAllocators)
        entry.store(nullptr, std::memory_order_relaxed);
    // fetch_add returns the previous count: 0 for the first instance, 1 for a second. The second
    // one is reported but still constructed.
    if (g_TLSAllocatorInstanceCount.fetch_add(1) > 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template<class StackType>
TLSAllocator<StackType>::~TLSAllocator()
{
    g_TLSAllocatorInstanceCount.fetch_sub(1);
}

template<class StackType>
int TLSAllocator<StackType>::GetInstanceCount()
{
    return g_TLSAllocatorInstanceCount.load();
}

template<class StackType>
StackType* TLSAllocator<StackType>::GetCurrentAllocator() const
{
    return TLSAllocatorThreadState<StackType>::m_UniqueThreadAllocator;
}

// Takes over the stack, which ThreadCleanup destroys with the kMemManager label, so it must have
// been created under that label. When no slot is free, the thread still uses its stack, but the
// totals leave it out.
template<class StackType>
void TLSAllocator<StackType>::ThreadInitialize(BaseAllocator* stack)
{
    StackType* threadStack = static_cast<StackType*>(stack);
    TLSAllocatorThreadState<StackType>::m_UniqueThreadAllocator = threadStack;
    Mutex::AutoLock lock(AllocatorTableLock());
    for (std::atomic<StackType*>& entry : m_ThreadTempAllocators)
    {
        if (entry.load(std::memory_order_relaxed) == nullptr)
        {
            // The release store pairs with the acquire load in WalkAllocations, which takes no
            // lock: a reader that sees the pointer also sees the constructed stack.
            entry.store(threadStack, std::memory_order_release);
            return;
        }
    }
}

template<class StackType>
void TLSAllocator<StackType>::ThreadCleanup()
{
    StackType* stack = GetCurrentAllocator();
    if (stack == nullptr)
        return;
    // Cleared before the stack is destroyed, so later calls on this thread take the no-stack path.
    TLSAllocatorThreadState<StackType>::m_UniqueThreadAllocator = nullptr;
    Mutex::AutoLock lock(AllocatorTableLock());
    for (std::atomic<StackType*>& entry : m_ThreadTempAllocators)
    {
        if (entry.load(std::memory_order_relaxed) == stack)
        {
            entry.store(nullptr, std::memory_order_release);
            break;
        }
    }
    // Still under the lock, so SumOverStacks cannot be reading this stack while it is destroyed.
    delete_internal(stack, kMemManager);
}

template<class StackType>
void TLSAllocator<StackType>::FrameMaintenance(bool cleanup)
{
    // Maintains the calling thread's stack alone; each thread has to run its own upkeep.
    if (StackType* stack = GetCurrentAllocator())
        stack->FrameMaintenance(cleanup);
}

template<class StackType>
void* TLSAllocator<StackType>::Allocate(size_t size, int align)
{
    StackType* stack = GetCurrentAllocator();
    return stack ? stack->Allocate(size, align) : nullptr;
}

template<class StackType>
void* TLSAllocator<StackType>::Reallocate(void* block, size_t size, int align)
{
    StackType* stack = GetCurrentAllocator();
    return stack ? stack->Reallocate(block, size, align) : nullptr;
}

template<class StackType>
void TLSAllocator<StackType>::Deallocate(void* block)
{
    if (StackType* stack = GetCurrentAllocator())
        stack->Deallocate(block);
}

template<class StackType>
bool TLSAllocator<StackType>::TryDeallocate(void* block)
{
    StackType* stack = GetCurrentAllocator();
    // False tells the caller that the block was not taken. With a StackAllocator present the
    // answer is always true, since unknown blocks pass to the overflow allocator.
    return stack ? stack->TryDeallocate(block) : false;
}

template<class StackType>
bool TLSAllocator<StackType>::Contains(const void* block) const
{
    StackType* stack = GetCurrentAllocator();
    return stack ? stack->Contains(block) : false;
}

template<class StackType>
size_t TLSAllocator<StackType>::GetPtrSize(const void* block) const
{
    StackType* stack = GetCurrentAllocator();
    // The size sits in the header in front of the entry, so a thread without a stack can still
    // read it from an entry of another thread.
    return stack ? stack->GetPtrSize(block) : StackType::GetEntrySize(block);
}

template<class StackType>
size_t TLSAllocator<StackType>::GetRequestedPtrSize(const void* block) const
{
    return GetPtrSize(block);
}

template<class StackType>
void TLSAllocator<StackType>::WalkAllocations(AllocationWalkCallback callback) const
{
    // Covers the stack in slot 0, not the calling thread's and not the rest of the table.
    if (StackType* first = m_ThreadTempAllocators[0].load(std::memory_order_acquire))
        first->WalkAllocations(callback);
}

// Under the table lock: a thread that ends destroys its stack.
template<class StackType>
template<class Getter>
size_t TLSAllocator<StackType>::SumOverStacks(Getter getter) const
{
    // The getter runs with the lock held, so it must not call back into anything that takes this
    // lock.
    Mutex::AutoLock lock(AllocatorTableLock());
    size_t total = 0;
    for (const std::atomic<StackType*>& entry : m_ThreadTempAllocators)
    {
        if (StackType* stack = entry.load(std::memory_order_acquire))
            total += getter(*stack);
    }
    return total;
}

template<class StackType>
size_t TLSAllocator<StackType>::GetAllocatedMemorySize() const
{
    return SumOverStacks([](const StackType& stack) { return stack.GetAllocatedMemorySize(); });
}

template<class StackType>
size_t TLSAllocator<StackType>::GetBookKeepingMemorySize() const
{
    return SumOverStacks([](const StackType& stack) { return stack.GetBookKeepingMemorySize(); });
}

template<class StackType>
size_t TLSAllocator<StackType>::GetReservedMemorySize() const
{
    return SumOverStacks([](const StackType& stack) { return stack.GetReservedMemorySize(); });
}

// The member bodies live in this source file, so each stack type in use needs its own
// instantiation here to link.
template class TLSAllocator<StackAllocator>;
