#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SpinPause.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/TimeTicks.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    unsigned ClampLimit(int limit, unsigned capacity)
    {
        if (limit < 0)
            return 0;
        return (unsigned)limit > capacity ? capacity : (unsigned)limit;
    }

    unsigned MinUnsigned(unsigned a, unsigned b) { return a < b ? a : b; }
}

ThreadedStreamBuffer::ThreadedStreamBuffer()
{
    SetDefaults();
}

ThreadedStreamBuffer::ThreadedStreamBuffer(Mode mode, unsigned capacity)
{
    SetDefaults();
    Create(mode, capacity);
}

ThreadedStreamBuffer::~ThreadedStreamBuffer()
{
    Destroy();
}

void ThreadedStreamBuffer::SetDefaults()
{
    m_Mode = kModeReadOnly;
    m_Buffer = nullptr;
    m_Capacity = 0;
    m_GrowStep = kDefaultGrowStep;
    m_SpinCount = kDefaultSpinCount;
    m_WriterSemaphore = nullptr;
    m_ReaderSemaphore = nullptr;
    m_WriterWaiting = 0;
    m_WriterWakeAt = 0;
    m_ReaderWaiting = 0;
    m_ReadWaitTime = 0.0;
    m_WriteWaitTime = 0.0;
    m_ReleasedPosition = 0;
    m_SubmittedPosition = 0;
    m_Reader = SideState{0, 0, 0};
    m_Writer = SideState{0, 0, 0};
    m_ReadWaitCallback = nullptr;
    m_WriteWaitCallback = nullptr;
    m_ReadSpinCallback = nullptr;
}

void ThreadedStreamBuffer::Create(Mode mode, unsigned capacity)
{
    Destroy();
    if (mode == kModeReadOnly)
        return;
    m_Mode = mode;
    // Positions stay multiples of 4, so the ring's end must be one too.
    capacity &= ~3u;
    if (capacity != 0)
    {
        m_Buffer = static_cast<char*>(malloc_internal(capacity, 64, kMemUtility, kAllocateOptionNone, __FILE__, __LINE__));
        m_Capacity = m_Buffer != nullptr ? capacity : 0;
    }
    m_Writer.limit = m_Capacity;
    if (mode == kModeThreaded)
    {
        m_WriterSemaphore = new Semaphore();
        m_ReaderSemaphore = new Semaphore();
    }
}

void ThreadedStreamBuffer::CreateReadOnly(const void* data, unsigned size)
{
    Destroy();
    m_Buffer = static_cast<char*>(const_cast<void*>(data));
    m_Capacity = data != nullptr ? size : 0;
    m_SubmittedPosition = m_Capacity;
    m_Reader.limit = m_Capacity;
}

void ThreadedStreamBuffer::ResetGrowable()
{
    m_Reader = SideState{0, 0, 0};
    m_Writer = SideState{0, m_Capacity, 0};
    m_ReleasedPosition = 0;
    m_SubmittedPosition = 0;
}

void ThreadedStreamBuffer::Destroy()
{
    if (m_Buffer != nullptr && m_Mode != kModeReadOnly)
        free_alloc_internal(m_Buffer, kMemUtility);
    delete m_WriterSemaphore;
    delete m_ReaderSemaphore;
    SetDefaults();
}

unsigned ThreadedStreamBuffer::GetCurrentSize() const
{
    return m_Mode == kModeGrowable ? m_Writer.position : m_Capacity;
}

int ThreadedStreamBuffer::ClampToBufferSize(int size) const
{
    if (size < 0)
        return 0;
    return (unsigned)size > m_Capacity ? (int)m_Capacity : size;
}

// Writing

void ThreadedStreamBuffer::WriteSubmitData()
{
    // A sequentially consistent store: the data before it, and the look at
    // the reader's sleeping flag after it (which the reader raises before it
    // looks at the position again), keep their order.
    m_SubmittedPosition.store(m_Writer.position + m_Writer.base, std::memory_order_seq_cst);
    WakeIfSleeping(m_ReaderWaiting, m_ReaderSemaphore);
}

void ThreadedStreamBuffer::SendWriteSignal()
{
    WakeIfSleeping(m_ReaderWaiting, m_ReaderSemaphore);
}

void* ThreadedStreamBuffer::WriteBlockOverflowing(unsigned size, unsigned alignment)
{
    unsigned start = AlignStart(m_Writer.position, alignment);
    unsigned end = start + RoundUp(size, 4);
    if (!HandleWriteOverflow(start, end, size))
        return nullptr;
    m_Writer.position = end;
    return m_Buffer + start;
}

bool ThreadedStreamBuffer::HandleWriteOverflow(unsigned& start, unsigned& end, unsigned size)
{
    if (m_Mode == kModeGrowable)
    {
        if (size > kMaxBlockSize)
        {
            ErrorString(Format("Stream buffer block of %u bytes is too large", size).c_str());
            return false;
        }
        // At least to the block's end: an aligned start may lie past the
        // old capacity by more than the grow step.
        unsigned newCapacity = m_Capacity + (end - start > m_GrowStep ? end - start : m_GrowStep);
        if (newCapacity < end)
            newCapacity = end;
        char* grown = static_cast<char*>(
            realloc_internal(m_Buffer, newCapacity, 16, kMemUtility, kAllocateOptionNone, __FILE__, __LINE__));
        if (grown == nullptr)
            return false;
        m_Buffer = grown;
        m_Capacity = newCapacity;
        m_Writer.limit = m_Capacity;
        return true;
    }
    if (m_Mode == kModeReadOnly)
    {
        ErrorString("Writing to a read-only stream buffer");
        return false;
    }
    if (!WrapBlock(m_Writer, start, end, size))
        return false;

    unsigned released = m_ReleasedPosition.load();
    m_Writer.limit = ComputeWriteLimit(released);
    for (int tries = 0; end > m_Writer.limit && tries < m_SpinCount; ++tries)
    {
        released = m_ReleasedPosition.load();
        m_Writer.limit = ComputeWriteLimit(released);
    }
    if (end > m_Writer.limit)
    {
        // The released position the block needs, and a quarter ring more
        // (never more than the ring holds besides the block).
        const unsigned needed = m_Writer.base + end - m_Capacity;
        const unsigned slack = MinUnsigned(m_Capacity / 4, m_Capacity - (end - start));
        while (end > m_Writer.limit)
        {
            SleepAsWriter(needed + slack);
            released = m_ReleasedPosition.load();
            m_Writer.limit = ComputeWriteLimit(released);
        }
    }
    return true;
}

unsigned ThreadedStreamBuffer::ComputeWriteLimit(unsigned released) const
{
    // Counters may wrap around 32 bits; only their difference counts.
    return ClampLimit((int)(m_Capacity + released - m_Writer.base), m_Capacity);
}

void ThreadedStreamBuffer::SleepAsWriter(unsigned wakeAt)
{
    // Announce the sleep (and how far the reader must get) before looking
    // again, so a release that lands in between cannot be missed.
    m_WriterWakeAt.store(wakeAt, std::memory_order_relaxed);
    m_WriterWaiting.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if ((int)(m_ReleasedPosition.load() - wakeAt) >= 0)
        WakeIfSleeping(m_WriterWaiting, m_WriterSemaphore);
    // A reader asleep too must not wait for this writer.
    WakeIfSleeping(m_ReaderWaiting, m_ReaderSemaphore);

    if (m_WriteWaitCallback)
        m_WriteWaitCallback(true);
    const unsigned long long startTicks = GetHighResolutionTicks();
    m_WriterSemaphore->WaitForSignal();
    m_WriteWaitTime += (float)SecondsSince(startTicks);
    if (m_WriteWaitCallback)
        m_WriteWaitCallback(false);
}

void ThreadedStreamBuffer::WriteStreamingData(const void* data, unsigned size, unsigned alignment, unsigned chunk)
{
    const unsigned blockSize = StreamChunkBlockSize(alignment, chunk, 0);
    if (blockSize == 0)
        return;
    if (data == nullptr && size != 0)
        ErrorString("Streaming from null data: zeros are written instead");

    WriteValue(size);
    // The size word goes out at once so that it never shares the reader's
    // wait with a whole chunk.
    WriteSubmitData();
    const unsigned unit = alignment > 4 ? alignment : 4;
    for (unsigned offset = 0; offset < size; offset += chunk)
    {
        const unsigned bytes = MinUnsigned(chunk, size - offset);
        char* block = static_cast<char*>(WriteBlock(RoundUp(bytes, unit), alignment));
        if (block == nullptr)
            return;
        if (data != nullptr)
            std::memcpy(block, static_cast<const char*>(data) + offset, bytes);
        else
            std::memset(block, 0, bytes);
        std::memset(block + bytes, 0, RoundUp(bytes, unit) - bytes);
        WriteValue<unsigned>(kStreamMarker);
        WriteSubmitData();
    }
    WriteSubmitData();
}

void ThreadedStreamBuffer::WriteStreamingData(StreamFillCallback fill, void* userData, unsigned alignment, unsigned chunk)
{
    const unsigned blockSize = StreamChunkBlockSize(alignment, chunk, 4);
    if (blockSize == 0 || fill == nullptr)
        return;
    for (;;)
    {
        // Offsets, not pointers: a growable stream may move while it grows.
        char* countWord = static_cast<char*>(WriteBlock(4, 4));
        if (countWord == nullptr)
            return;
        const size_t countOffset = countWord - m_Buffer;
        char* area = static_cast<char*>(WriteBlock(blockSize, alignment));
        if (area == nullptr)
            return;
        unsigned written = 0;
        const bool more = fill(area, chunk, written, userData);
        if (written > chunk)
        {
            ErrorString(Format("Stream fill reported %u bytes for a chunk of %u", written, chunk).c_str());
            written = chunk;
        }
        std::memcpy(m_Buffer + countOffset, &written, 4);
        WriteValue<unsigned>(kStreamMarker);
        WriteValue<unsigned>(more ? 1 : 0);
        WriteSubmitData();
        if (!more)
            break;
    }
    WriteSubmitData();
}

// Reading

void ThreadedStreamBuffer::ReleaseTo(unsigned released)
{
    m_ReleasedPosition.store(released, std::memory_order_seq_cst);
    // A sleeping writer wakes once the room it asked for is free; a reader
    // about to sleep wakes it whatever it asked (SleepAsReader).
    if (m_WriterWaiting.load(std::memory_order_seq_cst) != 0 &&
        (int)(released - m_WriterWakeAt.load(std::memory_order_relaxed)) >= 0)
        WakeIfSleeping(m_WriterWaiting, m_WriterSemaphore);
}

void ThreadedStreamBuffer::SendReadSignal()
{
    WakeIfSleeping(m_WriterWaiting, m_WriterSemaphore);
}

bool ThreadedStreamBuffer::HasDataToRead() const
{
    return (int)(m_SubmittedPosition.load() - (m_Reader.position + m_Reader.base)) > 0;
}

const void* ThreadedStreamBuffer::ReadBlockOverflowing(unsigned size, unsigned alignment)
{
    unsigned start = AlignStart(m_Reader.position, alignment);
    unsigned end = start + RoundUp(size, 4);
    if (!HandleReadOverflow(start, end, size))
        return nullptr;
    m_Reader.position = end;
    return m_Buffer + start;
}

const void* ThreadedStreamBuffer::ReadBlockPastCursor(unsigned size, unsigned alignment, unsigned releaseEvery)
{
    // Everything read goes back before a wait for data too: a writer short
    // of room must not wait on what this reader holds. A hold keeps the
    // blocks of the command being read: the writer would write over records
    // still read in place.
    const unsigned position = m_Reader.position + m_Reader.base;
    const unsigned released = m_ReleasedPosition.load(std::memory_order_relaxed);
    const bool waits = AlignStart(m_Reader.position, alignment) + RoundUp(size, 4) > m_Reader.limit;
    if (releaseEvery != 0 && (waits || position - released >= releaseEvery))
    {
        const unsigned to = m_CursorHolds ? m_CursorHeldFrom : position;
        if ((int)(to - released) > 0)
            ReleaseTo(to);
    }
    return ReadBlock(size, alignment);
}

void ThreadedStreamBuffer::ReportReadBeyondHeldSpan(unsigned size)
{
    ErrorString(Format("A stream read of %u bytes passed the span its reader checked for", size).c_str());
}

bool ThreadedStreamBuffer::HandleReadOverflow(unsigned& start, unsigned& end, unsigned size)
{
    if (m_Mode != kModeThreaded)
    {
        // Nobody will ever write more into a view or a recording.
        ErrorString(Format("Reading past the end of a stream buffer (%u bytes at offset %u of %u)", size, start,
                           m_Reader.limit).c_str());
        return false;
    }
    if (!WrapBlock(m_Reader, start, end, size))
        return false;

    unsigned submitted = m_SubmittedPosition.load();
    m_Reader.limit = ComputeReadLimit(submitted);
    for (int tries = 0; end > m_Reader.limit && tries < m_SpinCount; ++tries)
    {
        if (m_ReadSpinCallback)
        {
            if (m_ReadSpinCallback())
                tries = -1;
            else
                SpinPause();
        }
        submitted = m_SubmittedPosition.load();
        m_Reader.limit = ComputeReadLimit(submitted);
    }
    while (end > m_Reader.limit)
    {
        SleepAsReader(submitted);
        submitted = m_SubmittedPosition.load();
        m_Reader.limit = ComputeReadLimit(submitted);
    }
    return true;
}

unsigned ThreadedStreamBuffer::ComputeReadLimit(unsigned submitted) const
{
    return ClampLimit((int)(submitted - m_Reader.base), m_Capacity);
}

void ThreadedStreamBuffer::SleepAsReader(unsigned lastSeenSubmitted)
{
    m_ReaderWaiting.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_SubmittedPosition.load() != lastSeenSubmitted)
        WakeIfSleeping(m_ReaderWaiting, m_ReaderSemaphore);
    WakeIfSleeping(m_WriterWaiting, m_WriterSemaphore);

    if (m_ReadWaitCallback)
        m_ReadWaitCallback(true);
    const unsigned long long startTicks = GetHighResolutionTicks();
    m_ReaderSemaphore->WaitForSignal();
    m_ReadWaitTime += (float)SecondsSince(startTicks);
    if (m_ReadWaitCallback)
        m_ReadWaitCallback(false);
}

void ThreadedStreamBuffer::ReadStreamingData(void* destination, unsigned size, unsigned alignment, unsigned chunk)
{
    const unsigned blockSize = StreamChunkBlockSize(alignment, chunk, 0);
    if (blockSize == 0)
        return;
    const void* sizeWord = ReadBlock(4, 4);
    if (sizeWord == nullptr)
        return;
    // The writer's size lays out the blocks; the destination takes what fits.
    unsigned recorded;
    std::memcpy(&recorded, sizeWord, 4);
    ReadReleaseData();
    if (recorded != size)
        ErrorString(Format("Streamed data of %u bytes read as %u bytes", recorded, size).c_str());

    const unsigned unit = alignment > 4 ? alignment : 4;
    for (unsigned offset = 0; offset < recorded; offset += chunk)
    {
        const unsigned bytes = MinUnsigned(chunk, recorded - offset);
        const void* block = ReadBlock(RoundUp(bytes, unit), alignment);
        if (block == nullptr)
            return;
        if (destination != nullptr && offset < size)
            std::memcpy(static_cast<char*>(destination) + offset, block, MinUnsigned(bytes, size - offset));
        if (ReadValue<unsigned>() != kStreamMarker)
        {
            ErrorString("Stream buffer out of step: a streamed chunk has no end marker");
            return;
        }
        ReadReleaseData();
    }
}

unsigned ThreadedStreamBuffer::ReadStreamingData(StreamConsumeCallback consume, void* userData, unsigned alignment, unsigned chunk)
{
    const unsigned blockSize = StreamChunkBlockSize(alignment, chunk, 4);
    if (blockSize == 0)
        return 0;
    unsigned total = 0;
    for (;;)
    {
        unsigned count = ReadValue<unsigned>();
        const void* area = ReadBlock(blockSize, alignment);
        if (area == nullptr)
            break;
        if (count > chunk)
        {
            ErrorString(Format("Streamed chunk claims %u bytes of %u", count, chunk).c_str());
            count = chunk;
        }
        if (consume != nullptr)
            consume(area, count, userData);
        total += count;
        if (ReadValue<unsigned>() != kStreamMarker)
        {
            ErrorString("Stream buffer out of step: a streamed chunk has no end marker");
            break;
        }
        const bool more = (ReadValue<unsigned>() & 0xFF) != 0;
        ReadReleaseData();
        if (!more)
            break;
    }
    return total;
}

// Shared by both sides

bool ThreadedStreamBuffer::WrapBlock(SideState& side, unsigned& start, unsigned& end, unsigned size)
{
    const unsigned length = end - start;
    if (size > kMaxBlockSize || length > m_Capacity)
    {
        ErrorString(Format("Stream buffer block of %u bytes can never fit a ring of %u bytes", size, m_Capacity).c_str());
        return false;
    }
    if (end > m_Capacity)
    {
        // The tail is skipped; the other side skips it the same way.
        start = 0;
        end = length;
        side.position = 0;
        side.base += m_Capacity;
    }
    return true;
}

void ThreadedStreamBuffer::WakeIfSleeping(std::atomic<int>& waitingFlag, Semaphore* semaphore)
{
    // Looked at before it is taken: an exchange would move the flag's line
    // to this side at every publication, though the other side rarely sleeps.
    if (waitingFlag.load(std::memory_order_seq_cst) == 0)
        return;
    int sleeping = 1;
    if (waitingFlag.compare_exchange_strong(sleeping, 0) && semaphore != nullptr)
        semaphore->Signal();
}

double ThreadedStreamBuffer::SecondsSince(unsigned long long startTicks)
{
    return TimeToNanoseconds(GetHighResolutionTicks() - startTicks) * 1e-9;
}

unsigned ThreadedStreamBuffer::StreamChunkBlockSize(unsigned alignment, unsigned chunk, unsigned extraBytes) const
{
    const unsigned unit = alignment > 4 ? alignment : 4;
    if (chunk == 0 || chunk > kMaxBlockSize || unit > kMaxBlockSize)
    {
        ErrorString(Format("Stream chunk of %u bytes cannot be streamed", chunk).c_str());
        return 0;
    }
    const unsigned blockSize = RoundUp(chunk, unit);
    // In a ring, a chunk and the words written with it before the next
    // publish must fit half the ring: a group that wraps while the reader
    // has caught up only gets the space behind the reader.
    if (m_Mode == kModeThreaded && blockSize + extraBytes > GetMaxNonStreamSize())
    {
        ErrorString(Format("Stream chunk of %u bytes does not fit half of a %u-byte ring", chunk, m_Capacity).c_str());
        return 0;
    }
    return blockSize;
}

static_assert(alignof(ThreadedStreamBuffer) == 64, "the shared positions start cache lines");
