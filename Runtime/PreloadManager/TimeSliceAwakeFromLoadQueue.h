#pragma once
// Objects read on the loading thread, integrated on the main thread a few per
// step without ever waiting on the persistent manager's integration mutex.
//
// Two first-in first-out queues, each a chain of blocks: the awake queue of
// instance IDs, and the upload queue of (upload fence, instance ID) entries
// whose objects are integrated only once their upload has completed. One
// thread appends (the loading thread), one removes (the main thread); they
// meet only in the blocks' atomic counters and the chain links, and never on
// the same entry. Neither queue has a size limit.
#include "Runtime/Core/Hook.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include <atomic>
#include <cstddef>
#include <cstdint>

// The clock a slice measures its budget with, in seconds; suites move a
// clock of their own.
typedef double (*TimeSliceClock)();
extern HookSlot<TimeSliceClock> gTimeSliceClockHook;

class TimeSliceAwakeFromLoadQueue
{
public:
    // Bytes of each queue's first block.
    static const size_t kAwakeFirstBlockBytes = 4096;
    static const size_t kUploadFirstBlockBytes = 16384;
    static const size_t kUploadEntryBytes = 12;

    TimeSliceAwakeFromLoadQueue();
    ~TimeSliceAwakeFromLoadQueue();
    TimeSliceAwakeFromLoadQueue(const TimeSliceAwakeFromLoadQueue&) = delete;
    TimeSliceAwakeFromLoadQueue& operator=(const TimeSliceAwakeFromLoadQueue&) = delete;

    // Appending side.
    void Add(int instanceID) { m_Awake.Append(&instanceID); }
    void AddUpload(AsyncFence fence, int instanceID);

    // Removing side.
    size_t Size() const { return m_Awake.Size(); }
    size_t UploadSize() const { return m_Upload.Size(); }
    bool IsEmpty() const { return m_Awake.IsEmpty() && m_Upload.IsEmpty(); }

    // Integrates the awake queue, then the upload queue as far as uploads
    // have completed, while the elapsed whole milliseconds stay below the
    // budget. Stops when the integration mutex is busy. True when both
    // queues are empty.
    bool IntegrateTimeSliced(int milliseconds);
    // Up to maxCount awake-queue entries, ignoring time; the number taken.
    int IntegrateSome(int maxCount);

    // Frees every block; nothing may be appending meanwhile.
    void Release();

    size_t GetUploadBlockCountForTesting() const { return m_Upload.BlockCount(); }

private:
    // A chain of blocks of fixed-size entries; an entry never straddles two
    // blocks. A block that cannot take one more entry gets a successor of
    // twice its size. Each block's counters only grow: written is advanced
    // by the appending thread, read by the removing one, both by atomic
    // additions with full barriers. The removing thread frees a block once
    // it is spent and has a successor, which the appender no longer touches.
    class BlockChain
    {
    public:
        BlockChain(size_t entryBytes, size_t firstBlockBytes);
        ~BlockChain() { Release(); }

        void Append(const void* entry);
        // The first entry, or null when empty.
        const void* Front() const;
        void PopFront();
        size_t Size() const;
        bool IsEmpty() const { return Front() == nullptr; }
        size_t BlockCount() const;
        void Release();

    private:
        struct Block
        {
            size_t capacity;  // entries
            size_t bytes;
            std::atomic<size_t> written;
            std::atomic<size_t> read;
            std::atomic<Block*> next;
            std::uint8_t* entries;
        };

        Block* NewBlock(size_t bytes);
        // The first block still holding entries, dropping spent ones.
        Block* HeadWithEntries() const;

        const size_t m_EntryBytes;
        const size_t m_FirstBlockBytes;
        mutable std::atomic<Block*> m_Head;
        std::atomic<Block*> m_Tail;
    };

    bool TryIntegrate(int instanceID, bool& mutexBusy);

    BlockChain m_Awake;
    BlockChain m_Upload;
};
