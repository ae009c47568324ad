/*
 * Serves file reads and writes from one array, with the length kept within the capacity and both
 * guarded by a mutex. Growth goes through a single routine that allocates, copies and only then
 * lets the old storage go. Ranges can also be lent for reading without holding the mutex; a
 * counter tracks these lends. Whatever may change or move the bytes first takes the mutex, which
 * stops new lends, and then waits for the counter to reach zero.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/SingleBlockMemoryFileData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <cstring>
#include <thread>

// Without a buffer the content starts empty and counts as owned, so later writes may allocate. If
// reserving fails, the capacity stays 0 and the next write that needs room tries again.
SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelId label, void* buffer, uint64_t size, bool takeOwnership)
    : MemoryFileData(label), m_Bytes(nullptr), m_Length(0), m_Capacity(0), m_Owned(true)
{
    if (buffer != nullptr && size != 0)
    {
        m_Bytes = static_cast<uint8_t*>(buffer);
        m_Length = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
        if (takeOwnership)
            transfer_ownership(buffer, m_Label, get_current_allocation_root_reference_internal());
    }
    else if (buffer == nullptr && size != 0)
    {
        MoveToOwnedStorage(size);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        NORVO_FREE(m_Label, m_Bytes);
}

// Apart from the constructor, callers hold the mutex and have waited for lends, since the old
// array may be freed here. On failure nothing has changed, and the old bytes remain usable.
bool SingleBlockMemoryFileData::MoveToOwnedStorage(uint64_t capacity)
{
    if (capacity > SIZE_MAX)
        return false;
    uint8_t* bytes = static_cast<uint8_t*>(NORVO_MALLOC_NULL(m_Label, size_t(capacity)));
    if (bytes == nullptr)
        return false;
    if (m_Length > 0)
        std::memcpy(bytes, m_Bytes, size_t(std::min(m_Length, capacity)));
    if (m_Owned && m_Bytes != nullptr)
        NORVO_FREE(m_Label, m_Bytes);
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

bool SingleBlockMemoryFileData::Lock(void** outPointer)
{
    m_Mutex.Lock();
    // The caller gets a writable pointer, so no lender may still be reading.
    WaitForLends();
    *outPointer = m_Length > 0 ? m_Bytes : nullptr;
    // The mutex stays locked on return, also when the content is empty and the pointer null, so
    // Unlock is due in either case.
    return true;
}

void SingleBlockMemoryFileData::Unlock(void*)
{
    m_Mutex.Unlock();
}

bool SingleBlockMemoryFileData::LendRange(uint64_t offset, uint64_t count, const uint8_t** outBytes)
{
    Mutex::AutoLock lock(m_Mutex);
    // Subtracting after the offset test avoids a sum that could wrap: offset 1 with a count of
    // 2^64 - 1 would add up to 0 and look valid.
    if (count == 0 || offset > m_Length || count > m_Length - offset)
        return false;
    // Relaxed order is enough because the waiting side holds this same mutex.
    m_Lends.fetch_add(1, std::memory_order_relaxed);
    *outBytes = m_Bytes + offset;
    return true;
}

// Takes no mutex: a writer waiting for this lend holds it, and both would wait forever. The
// release order pairs with the acquire in WaitForLends, so the lender's reads come before the
// writer's changes.
void SingleBlockMemoryFileData::EndLend()
{
    m_Lends.fetch_sub(1, std::memory_order_release);
}

void SingleBlockMemoryFileData::WaitForLends() const
{
    while (m_Lends.load(std::memory_order_acquire) > 0)
        std::this_thread::yield();
}

// Does not wait for lends, as both sides only read.
uint64_t SingleBlockMemoryFileData::Read(uint64_t offset, uint64_t count, void* buffer) const
{
    Mutex::AutoLock lock(m_Mutex);
    if (offset >= m_Length)
        return 0;
    const uint64_t n = std::min(count, m_Length - offset);
    // An empty read may come with a null buffer, which memcpy may not be given.
    if (n > 0)
        std::memcpy(buffer, m_Bytes + offset, size_t(n));
    return n;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    Mutex::AutoLock lock(m_Mutex);
    WaitForLends();
    uint64_t n = count;
    if (!m_Owned)
    {
        if (offset >= m_Capacity)
            return 0;
        // Borrowed storage of 10 bytes takes 2 of 4 bytes at offset 8. The end then stays within
        // the capacity, so a write never moves borrowed content.
        n = std::min(count, m_Capacity - offset);
    }
    if (n == 0)
        return 0;
    // An end past 64 bits can be neither stored nor addressed.
    if (offset > UINT64_MAX - n)
        return 0;
    const uint64_t end = offset + n;
    // Capacity 8 and end 9 give 16; a far larger end is taken as it is. Where doubling would
    // overflow, the exact end is used.
    if (end > m_Capacity && !MoveToOwnedStorage(std::max(end, m_Capacity > UINT64_MAX / 2 ? end : 2 * m_Capacity)))
        return 0;
    // A gap left by writing past the end reads as zeros.
    if (offset > m_Length)
        std::memset(m_Bytes + m_Length, 0, size_t(offset - m_Length));
    if (end > m_Length)
        m_Length = end;
    std::memcpy(m_Bytes + offset, source, size_t(n));
    return n;
}

void SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    Mutex::AutoLock lock(m_Mutex);
    WaitForLends();
    // When no storage can be had the content keeps its length.
    if (length > m_Capacity && !MoveToOwnedStorage(length))
        return;
    // The added part may hold old bytes from before a cut, or fresh memory, so it is cleared.
    // Shortening changes the length alone and keeps the storage.
    if (length > m_Length)
        std::memset(m_Bytes + m_Length, 0, size_t(length - m_Length));
    m_Length = length;
}

uint64_t SingleBlockMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Length;
}

uint64_t SingleBlockMemoryFileData::Capacity() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Capacity;
}

bool SingleBlockMemoryFileData::OwnsStorage() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Owned;
}
