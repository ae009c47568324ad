/*
 * Collects block pointers in a growable array and frees them later in one pass.
 * AddPointerToMainThreadDealloc appends and raises a flag that can be polled without the lock;
 * CleanupPendingMainThreadPointers lowers the flag, frees the entries and empties the list. The
 * array, count and capacity change only under the mutex.
 */
#include "Runtime/Allocator/DelayedPointerDeletionManager.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

DelayedPointerDeletionManager::DelayedPointerDeletionManager(BaseAllocator* mainHeap, BaseAllocator* arrayHeap)
    : m_Pending(nullptr)
    , m_Count(0)
    , m_Capacity(0)
    , m_HasPending(false)
    , m_MainHeap(mainHeap)
    , m_ArrayHeap(arrayHeap)
{
}

DelayedPointerDeletionManager::~DelayedPointerDeletionManager()
{
    if (m_Pending != nullptr)
        m_ArrayHeap->Deallocate(m_Pending);
}

bool DelayedPointerDeletionManager::GrowPendingBuffer()
{
    // Capacity goes from 0 to 128, then doubles to 256, 512 and so on.
    const uint32_t capacity = m_Capacity < kInitialCapacity ? kInitialCapacity : m_Capacity * 2;
    // Entries are pointers: sized by the pointer, not by a 32-bit word.
    const size_t bytes = size_t(capacity) * sizeof(void*);
    void* grown = m_Pending ? m_ArrayHeap->Reallocate(m_Pending, bytes, 16) : m_ArrayHeap->Allocate(bytes, 16);
    if (grown == nullptr)
        return false;
    // Members change only after success, so a failed growth keeps the queued entries and their
    // capacity.
    m_Pending = static_cast<void**>(grown);
    m_Capacity = capacity;
    return true;
}

bool DelayedPointerDeletionManager::AddPointerToMainThreadDealloc(void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    // GrowPendingBuffer takes no lock itself and relies on this one. With a capacity of 128, the
    // 129th entry triggers growth.
    if (m_Count + 1 > m_Capacity && !GrowPendingBuffer())
    {
        ErrorString("Could not queue the free of a main-thread block; the block stays allocated");
        return false;
    }
    m_Pending[m_Count++] = block;
    m_HasPending.store(true, std::memory_order_release);
    return true;
}

void DelayedPointerDeletionManager::CleanupPendingMainThreadPointers()
{
    Mutex::AutoLock lock(m_Mutex);
    // Cleared under the mutex, so a block queued after this pass raises the flag again.
    m_HasPending.store(false, std::memory_order_relaxed);
    for (uint32_t i = 0; i < m_Count; ++i)
        m_MainHeap->Deallocate(m_Pending[i]);
    // The array is kept for reuse by later entries.
    m_Count = 0;
}

void DelayedPointerDeletionManager::DeallocateLocalMemory()
{
    Mutex::AutoLock lock(m_Mutex);
    // A free queued since the last flush still needs its entry.
    if (m_Pending == nullptr || m_Count > 0)
        return;
    m_ArrayHeap->Deallocate(m_Pending);
    m_Pending = nullptr;
    // Zero capacity makes the next add allocate a new array.
    m_Capacity = 0;
}

uint32_t DelayedPointerDeletionManager::GetPendingCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Count;
}

uint32_t DelayedPointerDeletionManager::GetCapacity()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Capacity;
}
