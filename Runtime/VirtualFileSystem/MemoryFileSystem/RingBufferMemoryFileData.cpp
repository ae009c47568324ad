/*
 * Keeps a byte stream as a queue of equal-sized blocks behind one mutex. A write finds its place
 * in the last block under the lock, copies with the lock free, then takes the lock again to count
 * the bytes as pending, which is the moment a read can see them. A read looks its block up the
 * same way and copies outside the lock. Consuming moves passed blocks to a free list, from which
 * later writes are served before the allocator is asked, and signals the semaphore that a
 * held-back writer waits on.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/RingBufferMemoryFileData.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <cstring>

// A block size of zero becomes 1, so the divisions by m_BlockSize are defined. Blocking starts
// off.
RingBufferMemoryFileData::RingBufferMemoryFileData(MemLabelId label, uint32_t blockSize)
    : MemoryFileData(label), m_Start(0), m_Blocks(label), m_FreeBlocks(label), m_Pending(0),
      m_BlockSize(blockSize != 0 ? blockSize : 1), m_Closing(false), m_NonBlocking(true), m_WritersInside(0)
{
    m_Blocks.reserve(8);
    m_FreeBlocks.reserve(8);
    m_WriterWakeup.Create();
}

RingBufferMemoryFileData::~RingBufferMemoryFileData()
{
    // Both flags are set before the signal: a woken writer tests them at once and must find a
    // reason to leave its wait.
    m_NonBlocking = true;
    m_Closing = true;
    m_WriterWakeup.Signal();
    // The count spans the whole of Write, including the copy made outside the mutex, so no block
    // is freed under a running memcpy.
    while (m_WritersInside.load() != 0)
        Thread::Sleep(0.0005);
    for (uint8_t* block : m_Blocks)
        NORVO_FREE(m_Label, block);
    // A pointer sits in one of the two lists at a time, since a release moves it and TakeBlock
    // pops it, so no block is freed twice.
    for (uint8_t* block : m_FreeBlocks)
        NORVO_FREE(m_Label, block);
    m_WriterWakeup.Destroy();
}

bool RingBufferMemoryFileData::Lock(void** outPointer)
{
    *outPointer = nullptr;
    return false;
}

uint64_t RingBufferMemoryFileData::Size() const
{
    Mutex::AutoLock lock(m_Mutex);
    // Bytes given back still count: a release adds to m_Start what it takes from m_Pending, and
    // the sum stays the same.
    return m_Start + m_Pending;
}

// The caller holds the mutex. Null means the free list was empty and the allocation failed.
uint8_t* RingBufferMemoryFileData::TakeBlock()
{
    if (!m_FreeBlocks.empty())
    {
        uint8_t* block = m_FreeBlocks.back();
        m_FreeBlocks.pop_back();
        return block;
    }
    return static_cast<uint8_t*>(NORVO_MALLOC_NULL(m_Label, m_BlockSize));
}

uint8_t* RingBufferMemoryFileData::GetWritePtr(uint64_t offset, uint64_t& count)
{
    Mutex::AutoLock lock(m_Mutex);
    // Every release signals, also while no writer waits, so a wake-up may be
    // stale: the backlog is looked at again after each.
    while (!m_NonBlocking && !m_Closing && m_Pending > kMaxUnreadBlocks * m_BlockSize)
    {
        // The mutex must be free during the wait, or the reader could not release anything. A
        // signal sent between the unlock and the wait is kept by the semaphore and not lost.
        m_Mutex.Unlock();
        m_WriterWakeup.WaitForSignal();
        m_Mutex.Lock();
    }
    if (m_Closing || offset != m_Start + m_Pending)
        return nullptr;
    // With 8-byte blocks, m_Start 16 and 41 bytes pending, offset 57 gives relative 41, index 5
    // and within 1, so at most 7 bytes fit in this piece.
    const uint64_t relative = offset - m_Start;
    const uint64_t index = relative / m_BlockSize;
    const uint64_t within = relative % m_BlockSize;
    count = std::min<uint64_t>(count, m_BlockSize - within);
    // The last block is full, or there is none yet, so the stream needs a new one.
    if (index == m_Blocks.size())
    {
        uint8_t* block = TakeBlock();
        if (block == nullptr)
            return nullptr;
        m_Blocks.push_back(block);
    }
    if (index >= m_Blocks.size())
        return nullptr;
    return m_Blocks[size_t(index)] + within;
}

uint64_t RingBufferMemoryFileData::Write(uint64_t offset, uint64_t count, const void* source)
{
    // The destructor waits for writers inside to leave.
    ++m_WritersInside;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t written = 0;
    while (written < count)
    {
        uint64_t n = count - written;
        uint8_t* target = GetWritePtr(offset + written, n);
        if (target == nullptr || n == 0)
            break;
        std::memcpy(target, in + written, size_t(n));
        {
            // Counted after the copy: until then Read's test against m_Pending keeps the reader
            // off a block that is in the list but not yet filled.
            Mutex::AutoLock lock(m_Mutex);
            m_Pending += n;
        }
        written += n;
    }
    --m_WritersInside;
    // Less than count when a block could not be had, the data is closing or the offset was not the
    // end. Pieces stored before that stay in the stream.
    return written;
}

uint64_t RingBufferMemoryFileData::Read(uint64_t offset, uint64_t count, void* buffer) const
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < count)
    {
        const uint8_t* block = nullptr;
        uint64_t relative;
        uint64_t want = 0;
        {
            Mutex::AutoLock lock(m_Mutex);
            // These bytes were given back, and their block may already hold later ones.
            if (offset + done < m_Start)
                break;
            relative = offset + done - m_Start;
            const uint64_t index = relative / m_BlockSize;
            if (index < m_Blocks.size() && relative < m_Pending)
            {
                block = m_Blocks[size_t(index)];
                want = std::min(count - done, m_Pending - relative);
            }
        }
        if (block == nullptr || want == 0)
            break;
        const uint64_t within = relative % m_BlockSize;
        const uint64_t piece = std::min<uint64_t>(want, m_BlockSize - within);
        std::memcpy(out + done, block + within, size_t(piece));
        done += piece;
    }
    return done;
}

void RingBufferMemoryFileData::ConsumeReadBytes(uint64_t position)
{
    size_t released = 0;
    {
        Mutex::AutoLock lock(m_Mutex);
        // A block stays until the reader has passed its end by a byte; never
        // release what was not written.
        while (released < m_Blocks.size() && m_Pending >= m_BlockSize && m_Start + m_BlockSize < position)
        {
            // With 8-byte blocks from 0 and position 17, the blocks ending at 8 and 16 go; the
            // next ends at 24 and stays.
            m_FreeBlocks.push_back(m_Blocks[released]);
            ++released;
            m_Start += m_BlockSize;
            m_Pending -= m_BlockSize;
        }
        if (released > 0)
            m_Blocks.erase(m_Blocks.begin(), m_Blocks.begin() + released);
    }
    // One signal is enough for several blocks, as the writer measures the whole backlog again when
    // it wakes.
    if (released > 0 && !m_NonBlocking)
        m_WriterWakeup.Signal();
}

void RingBufferMemoryFileData::SetBlocking(bool blocking)
{
    if (blocking)
    {
        // Releases signalled before blocking began must not let a wait pass.
        while (m_WriterWakeup.TryWaitForSignal())
        {
        }
        if (!m_Closing)
            m_NonBlocking = false;
    }
    else
    {
        // The flag changes before the signal, so the woken writer sees blocking off and does not
        // wait again.
        m_NonBlocking = true;
        m_WriterWakeup.Signal();
    }
}
