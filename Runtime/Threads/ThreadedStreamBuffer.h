#pragma once
// A byte stream with one writer and one reader.
//
// Threaded mode: a ring shared by two threads. The writer appends blocks and
// publishes them (WriteSubmitData); the reader takes blocks and hands the
// space back (ReadReleaseData). A side with no data or no room spins, then
// sleeps on its semaphore until the other side publishes, or (the writer)
// until a quarter of the ring beyond what it needs is free, or the reader
// runs out of data itself. Neither side takes a shared line at a publication
// or a release unless the other side sleeps.
// Growable mode: one thread records into memory that grows on demand.
// Read-only mode: replays recorded bytes.
//
// The reader must take exactly the sizes and alignments the writer wrote:
// both sides apply the same wrap rule on their own. Blocks are rounded up to
// 4 bytes and start aligned to their alignment when it exceeds 4; a block
// that would pass the end of the ring starts at offset 0 instead.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

class Semaphore;

class ThreadedStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        kModeReadOnly = 1,
        kModeGrowable = 2
    };

    typedef void (*WaitCallback)(bool aboutToSleep);
    // Called on every spin try of the reader; true restarts the spinning.
    typedef bool (*SpinCallback)();
    // Writes up to `capacity` bytes, reports them in `written`; returns
    // whether more data follows.
    typedef bool (*StreamFillCallback)(void* destination, unsigned capacity, unsigned& written, void* userData);
    typedef void (*StreamConsumeCallback)(const void* data, unsigned size, void* userData);

    enum { kDefaultGrowStep = 8192, kDefaultSpinCount = 10000, kStreamMarker = 1234 };
    // Larger blocks are refused: their rounded ends would not fit 32 bits.
    enum : unsigned { kMaxBlockSize = 0x40000000u };

    // An empty read-only stream.
    ThreadedStreamBuffer();
    ThreadedStreamBuffer(Mode mode, unsigned capacity);
    ~ThreadedStreamBuffer();
    ThreadedStreamBuffer(const ThreadedStreamBuffer&) = delete;
    ThreadedStreamBuffer& operator=(const ThreadedStreamBuffer&) = delete;

    void SetDefaults();
    void Create(Mode mode, unsigned capacity);
    // A view of `size` recorded bytes, all published; nothing is allocated.
    void CreateReadOnly(const void* data, unsigned size);
    // Empties a growable stream, keeping its memory.
    void ResetGrowable();
    void Destroy();

    char* GetBuffer() const { return m_Buffer; }
    // Growable: bytes recorded so far. Otherwise the capacity.
    unsigned GetCurrentSize() const;
    // Larger blocks go through WriteStreamingData.
    unsigned GetMaxNonStreamSize() const { return m_Capacity / 2; }
    int ClampToBufferSize(int size) const;

    void SetGrowStep(unsigned bytes) { m_GrowStep = bytes; }
    void SetSpinCount(int tries) { m_SpinCount = tries; }
    void SetReadWaitCallback(WaitCallback callback) { m_ReadWaitCallback = callback; }
    void SetWriteWaitCallback(WaitCallback callback) { m_WriteWaitCallback = callback; }
    void SetReadSpinCallback(SpinCallback callback) { m_ReadSpinCallback = callback; }
    // Seconds each side slept; the statistics owner may reset them.
    double GetReadWaitTime() const { return m_ReadWaitTime; }
    double GetWriteWaitTime() const { return m_WriteWaitTime; }
    void ResetReadWaitTime() { m_ReadWaitTime = 0.0; }
    void ResetWriteWaitTime() { m_WriteWaitTime = 0.0; }

    // Writer thread. A block of `size` bytes to fill; the pointer stays valid
    // until the next write (a growable stream may move its memory). Null, with
    // an error, for a block that can never fit the ring. Always inlined: the
    // render thread's hand-off runs it for every record.
    [[gnu::always_inline]] void* WriteBlock(unsigned size, unsigned alignment = 4)
    {
        const unsigned start = AlignStart(m_Writer.position, alignment);
        const unsigned end = start + RoundUp(size, 4);
        // The overflow's own call: the fast path keeps its offsets in registers.
        if (end > m_Writer.limit || size > kMaxBlockSize) [[unlikely]]
            return WriteBlockOverflowing(size, alignment);
        m_Writer.position = end;
        return m_Buffer + start;
    }
    // Asks for the line `distance` bytes past the write position to be
    // owned by this core before the writer gets there (a hint; never faults).
    void PrefetchForWrite(unsigned distance) const
    {
#if defined(__x86_64__)
        __asm__ volatile("prefetchw %0" : : "m"(*(const char*)(m_Buffer + m_Writer.position + distance)));
#else
        __builtin_prefetch(m_Buffer + m_Writer.position + distance, 1, 3);
#endif
    }
    template<class T>
    void WriteValue(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied bytewise");
        if (void* block = WriteBlock(sizeof(T), alignof(T)))
            std::memcpy(block, &value, sizeof(T));
    }
    // Bytes written so far, modulo 2^32 (what a publication now would publish).
    unsigned GetWrittenPosition() const
    {
        return m_Writer.position + m_Writer.base;
    }
    // Publishes every byte written so far and wakes a sleeping reader.
    void WriteSubmitData();
    // Writes `size` bytes in chunks, publishing after each, so the data may
    // be larger than the ring while the reader consumes it.
    void WriteStreamingData(const void* data, unsigned size, unsigned alignment = 4, unsigned chunk = 4096);
    void WriteStreamingData(StreamFillCallback fill, void* userData, unsigned alignment = 4, unsigned chunk = 4096);
    // Wakes a sleeping reader without publishing.
    void SendWriteSignal();

    // Reader thread. Null, with an error, past the end of a read-only view or
    // for a block that can never fit the ring. Always inlined, as WriteBlock.
    [[gnu::always_inline]] const void* ReadBlock(unsigned size, unsigned alignment = 4)
    {
        const unsigned start = AlignStart(m_Reader.position, alignment);
        const unsigned end = start + RoundUp(size, 4);
        if (end > m_Reader.limit || size > kMaxBlockSize) [[unlikely]]
            return ReadBlockOverflowing(size, alignment);
        m_Reader.position = end;
        return m_Buffer + start;
    }
    // A value-initialised T when the block cannot be read.
    template<class T>
    T ReadValue()
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream values are copied bytewise");
        T value{};
        if (const void* block = ReadBlock(sizeof(T), alignof(T)))
            std::memcpy(&value, block, sizeof(T));
        return value;
    }
    // Reader thread: the read position and limit kept by the caller over a
    // run of reads, in registers across calls the compiler cannot see into
    // (each read through the stream itself loads and stores them). Until
    // Commit puts the position back, nothing else reads or releases the
    // stream; a read past the limit commits, waits as ReadBlock does and
    // takes the stream's new position and limit. With `releaseEvery`, the
    // cursor hands the space back itself once that many bytes have been read
    // since the last release: its limit stops there, so the one check per
    // read is also the release's.
    class ReadCursor
    {
    public:
        explicit ReadCursor(ThreadedStreamBuffer& stream, unsigned releaseEvery = 0)
            : m_Stream(stream), m_ReleaseEvery(releaseEvery)
        {
            m_Stream.m_CursorHolds = false;
            Take();
        }
        ReadCursor(const ReadCursor&) = delete;
        ReadCursor& operator=(const ReadCursor&) = delete;

        [[gnu::always_inline]] const void* ReadBlock(unsigned size, unsigned alignment = 4)
        {
            const uintptr_t start = AlignAddress(m_Next, alignment);
            const uintptr_t end = start + RoundUp(size, 4);
            if (end > m_End || size > kMaxBlockSize || alignment > kAddressAlignment) [[unlikely]]
            {
                // Only the stream is handed on, never the cursor: its fields
                // stay in registers across the caller's calls.
                Commit();
                const void* block = m_Stream.ReadBlockPastCursor(size, alignment, m_ReleaseEvery);
                Take();
                return block;
            }
            m_Next = end;
            // A block of a byte or more within the limit lies in a buffer:
            // the caller's null checks fold away on this path.
            if (size != 0 && start == 0)
                __builtin_unreachable();
            return reinterpret_cast<const void*>(start);
        }
        // Whether the next `bytes` (alignment padding included) lie within
        // the limit, for reads that need no check of their own.
        [[gnu::always_inline]] bool Holds(unsigned bytes) const { return m_End - m_Next >= bytes; }
        // A block of the span Holds vouched for: no limit check. A tree with
        // checks (no NDEBUG) still checks and reads through ReadBlock.
        [[gnu::always_inline]] const void* ReadBlockWithin(unsigned size, unsigned alignment = 4)
        {
            const uintptr_t start = AlignAddress(m_Next, alignment);
#ifndef NDEBUG
            if (start + RoundUp(size, 4) > m_End || alignment > kAddressAlignment)
            {
                ReportReadBeyondHeldSpan(size);
                return ReadBlock(size, alignment);
            }
#endif
            m_Next = start + RoundUp(size, 4);
            if (size != 0 && start == 0)
                __builtin_unreachable();
            return reinterpret_cast<const void*>(start);
        }
        // Where the next T of the held span starts; the reader takes values
        // there one after another, then SkipHeldTo moves past the last.
        template<typename T>
        [[gnu::always_inline]] const T* HeldAt() const
        {
            return reinterpret_cast<const T*>(AlignAddress(m_Next, alignof(T)));
        }
        // end lies on a multiple of 4 past the buffer's start, as every
        // block's end does.
        [[gnu::always_inline]] void SkipHeldTo(const void* end)
        {
            const uintptr_t address = reinterpret_cast<uintptr_t>(end);
#ifndef NDEBUG
            if (address > m_End || address % 4 != 0)
                ReportReadBeyondHeldSpan(unsigned(address - m_Next));
#endif
            m_Next = address;
        }
        // The blocks read from here on stay where they are until the next
        // mark: the cursor's own releases hand back the space before it only,
        // so a record read in place stays valid while later ones are read.
        // Set at each command's start by a reader that keeps records in place.
        void HoldFromHere()
        {
            m_Stream.m_CursorHolds = true;
            m_Stream.m_CursorHeldFrom = unsigned(m_Next - reinterpret_cast<uintptr_t>(m_Stream.m_Buffer)) +
                                        m_Stream.m_Reader.base;
        }
        char* GetBuffer() const
        {
            return m_Stream.m_Buffer;
        }
        void Commit()
        {
            m_Stream.m_Reader.position = unsigned(m_Next - reinterpret_cast<uintptr_t>(m_Stream.m_Buffer));
        }

    private:
        // Addresses rather than offsets: one register for where the next
        // read starts. They align as the offsets do while the buffer starts
        // on kAddressAlignment; a buffer that does not reads every block
        // through the stream.
        enum : unsigned
        {
            kAddressAlignment = 16
        };
        static uintptr_t AlignAddress(uintptr_t address, unsigned alignment)
        {
            return alignment > 4 ? (address + alignment - 1) & ~uintptr_t(alignment - 1) : address;
        }
        void Take()
        {
            const uintptr_t buffer = reinterpret_cast<uintptr_t>(m_Stream.m_Buffer);
            m_Next = buffer + m_Stream.m_Reader.position;
            m_End = buffer % kAddressAlignment == 0 ? buffer + m_Stream.CursorLimit(m_ReleaseEvery) : m_Next;
        }

        ThreadedStreamBuffer& m_Stream;
        uintptr_t m_Next;
        uintptr_t m_End;
        const unsigned m_ReleaseEvery;
    };
    // Hands the space read so far back to the writer and wakes it if it sleeps.
    void ReadReleaseData()
    {
        ReleaseTo(m_Reader.position + m_Reader.base);
    }
    // Bytes handed back so far, modulo 2^32.
    unsigned GetReleasedPosition() const
    {
        return m_ReleasedPosition.load();
    }
    // Reads what WriteStreamingData wrote with the same alignment and chunk,
    // copying at most `size` bytes (none for a null destination).
    void ReadStreamingData(void* destination, unsigned size, unsigned alignment = 4, unsigned chunk = 4096);
    // Returns the bytes consumed.
    unsigned ReadStreamingData(StreamConsumeCallback consume, void* userData, unsigned alignment = 4, unsigned chunk = 4096);
    bool HasDataToRead() const;
    // Wakes a sleeping writer without releasing.
    void SendReadSignal();

private:
    struct SideState
    {
        unsigned position;  // offset in the buffer
        unsigned limit;     // usable up to here
        unsigned base;      // bytes of completed laps
    };

    static unsigned RoundUp(unsigned value, unsigned multiple) { return (value + multiple - 1) / multiple * multiple; }
    static unsigned AlignStart(unsigned position, unsigned alignment)
    {
        return alignment > 4 ? RoundUp(position, alignment) : position;
    }

    // Hands back the space before `released` (a position in bytes, modulo
    // 2^32, no further than the reader's) and wakes a writer waiting on it.
    void ReleaseTo(unsigned released);
    // WriteBlock and ReadBlock past their side's limit (or too large).
    void* WriteBlockOverflowing(unsigned size, unsigned alignment);
    const void* ReadBlockOverflowing(unsigned size, unsigned alignment);
    // A cursor's read past its limit, the cursor committed: releases (with
    // releaseEvery not 0) once that many bytes have been read since the last
    // release or before a wait for data, then reads as ReadBlock does.
    const void* ReadBlockPastCursor(unsigned size, unsigned alignment, unsigned releaseEvery);
    // The reader's limit, or less: where releaseEvery bytes past the last
    // release end (the read position itself when a release is due).
    unsigned CursorLimit(unsigned releaseEvery) const
    {
        if (releaseEvery == 0)
            return m_Reader.limit;
        // Only the reader stores the released position: its own last store.
        const unsigned read = m_Reader.position + m_Reader.base - m_ReleasedPosition.load(std::memory_order_relaxed);
        if (read >= releaseEvery)
            return m_Reader.position;
        const unsigned due = m_Reader.position + (releaseEvery - read);
        return due < m_Reader.limit ? due : m_Reader.limit;
    }
    static void ReportReadBeyondHeldSpan(unsigned size);
    // Both make room for [start, end) and may move it to offset 0; false when
    // the block can never be served.
    bool HandleWriteOverflow(unsigned& start, unsigned& end, unsigned size);
    bool HandleReadOverflow(unsigned& start, unsigned& end, unsigned size);
    // Wraps a block that passes the ring's end to offset 0; false, with an
    // error, when it can never fit the ring.
    bool WrapBlock(SideState& side, unsigned& start, unsigned& end, unsigned size);
    unsigned ComputeWriteLimit(unsigned released) const;
    unsigned ComputeReadLimit(unsigned submitted) const;
    // Sleeps until the reader has released up to wakeAt (or sleeps itself).
    void SleepAsWriter(unsigned wakeAt);
    void SleepAsReader(unsigned lastSeenSubmitted);
    static void WakeIfSleeping(std::atomic<int>& waitingFlag, Semaphore* semaphore);
    static double SecondsSince(unsigned long long startTicks);
    // The chunk block's size, or 0 (with an error) for a chunk both sides
    // refuse: `extraBytes` are written with the chunk before it is published.
    unsigned StreamChunkBlockSize(unsigned alignment, unsigned chunk, unsigned extraBytes) const;

    // Read by both sides at every block, written only when the stream is
    // made: a line of its own, which neither side's writes ever take away.
    Mode m_Mode;
    char* m_Buffer;
    unsigned m_Capacity;
    unsigned m_GrowStep;
    int m_SpinCount;
    Semaphore* m_WriterSemaphore;
    Semaphore* m_ReaderSemaphore;
    WaitCallback m_ReadWaitCallback;
    WaitCallback m_WriteWaitCallback;
    SpinCallback m_ReadSpinCallback;

    // What one side writes and the other reads each sit on a line of their
    // own: a publication or a release moves one line to the other side, and
    // a sleeping flag is only written by a side about to sleep (and by the
    // side that wakes it).
    alignas(64) std::atomic<unsigned> m_ReleasedPosition;
    alignas(64) std::atomic<unsigned> m_SubmittedPosition;
    alignas(64) std::atomic<int> m_WriterWaiting;
    // Where the released position must reach before a sleeping writer is
    // woken: well past what its block needs, so that a ring kept full by a
    // slower reader wakes the writer once per quarter ring, not at every
    // release.
    std::atomic<unsigned> m_WriterWakeAt;
    alignas(64) std::atomic<int> m_ReaderWaiting;
    // Each side's own position and its sleeps.
    alignas(64) SideState m_Reader;
    // Where a cursor's hold starts (ReadCursor::HoldFromHere), in bytes like
    // the released position, and whether its cursor holds.
    unsigned m_CursorHeldFrom = 0;
    bool m_CursorHolds = false;
    double m_ReadWaitTime;
    alignas(64) SideState m_Writer;
    double m_WriteWaitTime;
};
