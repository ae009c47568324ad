#pragma once
// A one-way stream between one writing and one reading thread. Offsets are
// absolute stream positions. The reader gives back what it has processed
// (ConsumeReadBytes); whole blocks it has passed are recycled. With blocking
// on, the writer is held back while more than seven blocks are unread.
//
// The mutex guards the block tables, start and pending; bytes are copied
// outside it. That is safe because the writer only writes at the end, the
// reader only reads below it, and blocks are recycled only once the reader
// has passed them.
#include "Platform/POSIX/PlatformSemaphore.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include <atomic>

class RingBufferMemoryFileData : public MemoryFileData
{
public:
    RingBufferMemoryFileData(MemLabelId label, uint32_t blockSize);
    // Lets a waiting writer go on and waits for it to leave before freeing.
    ~RingBufferMemoryFileData() override;

    // No contiguous view.
    bool Lock(void** outPointer) override;
    void Unlock(void*) override {}
    // Never waits: the bytes written so far from offset on, possibly none.
    // Nothing before the first held block.
    uint64_t Read(uint64_t offset, uint64_t count, void* buffer) const override;
    // Appends: offset must be Size(); any other offset stores nothing. May
    // wait when blocking is on.
    uint64_t Write(uint64_t offset, uint64_t count, const void* source) override;
    void SetLength(uint64_t) override {}
    // The absolute offset just past the last byte written.
    uint64_t Size() const override;

    // Everything before position has been processed: releases every held
    // block that ends before position - 1.
    void ConsumeReadBytes(uint64_t position);
    void SetBlocking(bool blocking);

private:
    // Where the bytes at offset go; count is cut to the block's end. Null
    // when offset is not the end of the stream or the data is closing.
    uint8_t* GetWritePtr(uint64_t offset, uint64_t& count);
    uint8_t* TakeBlock();

    // Unread blocks that hold a writer back.
    static const uint64_t kMaxUnreadBlocks = 7;

    uint64_t m_Start;
    dynamic_array<uint8_t*> m_Blocks;
    dynamic_array<uint8_t*> m_FreeBlocks;
    uint64_t m_Pending;
    uint32_t m_BlockSize;
    mutable Mutex m_Mutex;
    std::atomic<bool> m_Closing;
    std::atomic<bool> m_NonBlocking;
    std::atomic<int> m_WritersInside;
    PlatformSemaphore m_WriterWakeup;
};
