/*
 * Queues the instance IDs of loaded objects and integrates them in slices bounded by time or by
 * count. Plain objects and objects waiting for an upload fence sit in separate chains of growing
 * blocks. Appending works at the tail and removal at the head, with atomic counters and links
 * between them, which leaves room for one appender and one remover at a time. An entry is popped
 * only after its object was handled, so a busy mutex or a pending fence leaves it in front for the
 * next call.
 */
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <chrono>
#include <cstring>

namespace
{
    double SteadyClockSeconds()
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
}

// Initialized at compile time, so the clock can be read even during static initialization.
constinit HookSlot<TimeSliceClock> gTimeSliceClockHook(&SteadyClockSeconds);

// Allocates nothing; the first block comes with the first entry.
TimeSliceAwakeFromLoadQueue::BlockChain::BlockChain(size_t entryBytes, size_t firstBlockBytes)
    : m_EntryBytes(entryBytes), m_FirstBlockBytes(firstBlockBytes), m_Head(nullptr), m_Tail(nullptr)
{
}

TimeSliceAwakeFromLoadQueue::BlockChain::Block* TimeSliceAwakeFromLoadQueue::BlockChain::NewBlock(size_t bytes)
{
    Block* block = NORVO_NEW(Block, kMemSerialization);
    block->bytes = bytes;
    // Rounds down: 100 bytes of 12-byte entries hold 8, with 4 bytes unused.
    block->capacity = bytes / m_EntryBytes;
    block->written.store(0);
    block->read.store(0);
    block->next.store(nullptr);
    block->entries = static_cast<std::uint8_t*>(NORVO_MALLOC_ALIGNED(kMemSerialization, bytes, 16));
    return block;
}

void TimeSliceAwakeFromLoadQueue::BlockChain::Append(const void* entry)
{
    Block* tail = m_Tail.load();
    if (tail == nullptr)
    {
        tail = NewBlock(m_FirstBlockBytes);
        // The head is stored last, because the remover starts from it and must find a finished
        // block.
        m_Tail.store(tail);
        m_Head.store(tail);
    }
    else if (tail->written.load() == tail->capacity)
    {
        Block* grown = NewBlock(tail->bytes * 2);
        m_Tail.store(grown);
        // Published last: the remover may free the full block from now on.
        tail->next.store(grown);
        tail = grown;
    }
    const size_t index = tail->written.load();
    // Copied before the count goes up, so the remover cannot see a half-written entry.
    std::memcpy(tail->entries + index * m_EntryBytes, entry, m_EntryBytes);
    tail->written.fetch_add(1);
}

// Frees used-up blocks on the way, so even the const readers that call it belong to the removing
// side. The last block stays although used up, as the appender still links the next one to it. The
// block returned may have no unread entry yet.
TimeSliceAwakeFromLoadQueue::BlockChain::Block* TimeSliceAwakeFromLoadQueue::BlockChain::HeadWithEntries() const
{
    Block* head = m_Head.load();
    while (head != nullptr && head->read.load() == head->capacity)
    {
        Block* next = head->next.load();
        if (next == nullptr)
            return nullptr;
        m_Head.store(next);
        NORVO_FREE(kMemSerialization, head->entries);
        NORVO_DELETE(head, kMemSerialization);
        head = next;
    }
    return head;
}

// The pointer leads into the block, so the entry has to be copied out before it is popped.
const void* TimeSliceAwakeFromLoadQueue::BlockChain::Front() const
{
    Block* head = HeadWithEntries();
    if (head == nullptr)
        return nullptr;
    const size_t read = head->read.load();
    if (read == head->written.load())
        return nullptr;
    return head->entries + read * m_EntryBytes;
}

void TimeSliceAwakeFromLoadQueue::BlockChain::PopFront()
{
    // Front also moves the head past used-up blocks, so the increment lands on the block that
    // holds the entry. An empty chain is left alone.
    if (Front() != nullptr)
        m_Head.load()->read.fetch_add(1);
}

size_t TimeSliceAwakeFromLoadQueue::BlockChain::Size() const
{
    size_t size = 0;
    for (Block* block = HeadWithEntries(); block != nullptr; block = block->next.load())
        size += block->written.load() - block->read.load();
    return size;
}

size_t TimeSliceAwakeFromLoadQueue::BlockChain::BlockCount() const
{
    size_t count = 0;
    // Starts at the head as it stands, so a used-up block counts until a removal call frees it.
    for (Block* block = m_Head.load(); block != nullptr; block = block->next.load())
        ++count;
    return count;
}

// Must not overlap with appending or removing, as it frees the blocks both work on. The chain can
// be filled again afterwards.
void TimeSliceAwakeFromLoadQueue::BlockChain::Release()
{
    Block* block = m_Head.load();
    m_Head.store(nullptr);
    m_Tail.store(nullptr);
    while (block != nullptr)
    {
        Block* next = block->next.load();
        NORVO_FREE(kMemSerialization, block->entries);
        NORVO_DELETE(block, kMemSerialization);
        block = next;
    }
}

TimeSliceAwakeFromLoadQueue::TimeSliceAwakeFromLoadQueue()
    : m_Awake(sizeof(int), kAwakeFirstBlockBytes), m_Upload(kUploadEntryBytes, kUploadFirstBlockBytes)
{
}

TimeSliceAwakeFromLoadQueue::~TimeSliceAwakeFromLoadQueue()
{
}

void TimeSliceAwakeFromLoadQueue::AddUpload(AsyncFence fence, int instanceID)
{
    // Packed without padding: the fence, then the ID right behind it. IntegrateTimeSliced reads
    // them back at the same offsets.
    std::uint8_t entry[kUploadEntryBytes];
    std::memcpy(entry, &fence, sizeof(fence));
    std::memcpy(entry + sizeof(fence), &instanceID, sizeof(instanceID));
    m_Upload.Append(entry);
}

void TimeSliceAwakeFromLoadQueue::Release()
{
    m_Awake.Release();
    m_Upload.Release();
}

// Does not wait for the mutex. The flag is set on failure but not cleared on success, so callers
// start it at false.
bool TimeSliceAwakeFromLoadQueue::TryIntegrate(int instanceID, bool& mutexBusy)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.GetIntegrationMutex().TryLock())
    {
        mutexBusy = true;
        return false;
    }
    // Skips an object that was integrated meanwhile.
    manager.IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID);
    return true;
}

bool TimeSliceAwakeFromLoadQueue::IntegrateTimeSliced(int milliseconds)
{
    if (IsEmpty())
        return true;

    // Read before every object: the queue leads with the large assets, whose
    // awakening (an upload) can take milliseconds each.
    const TimeSliceClock clock = gTimeSliceClockHook.Get();
    const double start = clock();
    // Whole milliseconds, cut off: with a budget of 2, 1.9 ms counts as 1 and another object
    // starts, while 2.0 ms ends the slice. A budget of 0 integrates nothing.
    auto withinBudget = [&]() { return int64_t((clock() - start) * 1000.0) < int64_t(milliseconds); };
    bool mutexBusy = false;
    while (withinBudget())
    {
        const void* front = m_Awake.Front();
        if (front == nullptr)
            break;
        int instanceID;
        std::memcpy(&instanceID, front, sizeof(instanceID));
        if (!TryIntegrate(instanceID, mutexBusy))
            return false;
        m_Awake.PopFront();
    }
    while (withinBudget())
    {
        const void* front = m_Upload.Front();
        if (front == nullptr)
            break;
        AsyncFence fence;
        int instanceID;
        std::memcpy(&fence, front, sizeof(fence));
        std::memcpy(&instanceID, static_cast<const std::uint8_t*>(front) + sizeof(fence), sizeof(instanceID));
        // Entries leave in order, so an unfinished fence in front also holds back finished ones
        // behind it.
        if (!GetAsyncUploadManager().HasCompleted(fence))
            return false;
        if (!TryIntegrate(instanceID, mutexBusy))
            return false;
        m_Upload.PopFront();
    }
    // The loops also end when time runs out, so entries may be left.
    return IsEmpty();
}

// Bounded by count instead of time, and takes nothing from the upload chain. A busy mutex ends it
// early with the number integrated so far.
int TimeSliceAwakeFromLoadQueue::IntegrateSome(int maxCount)
{
    int taken = 0;
    bool mutexBusy = false;
    while (taken < maxCount)
    {
        const void* front = m_Awake.Front();
        if (front == nullptr)
            break;
        int instanceID;
        std::memcpy(&instanceID, front, sizeof(instanceID));
        if (!TryIntegrate(instanceID, mutexBusy))
            break;
        m_Awake.PopFront();
        ++taken;
    }
    return taken;
}
