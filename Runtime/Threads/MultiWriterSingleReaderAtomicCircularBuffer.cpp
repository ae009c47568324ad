/*
 * Implements a lock-free ring that many threads write and one thread reads. A writer advances
 * m_ReservePosition by compare-and-swap to own a slot, writes the header and payload, then
 * advances m_CommittedPosition past it, in reservation order. The reader consumes up to the
 * committed position and advances m_ReadPosition, which gives the space back to writers. The order
 * read <= committed <= reserved holds throughout, with reserved - read always below the capacity.
 */
#include "Runtime/Threads/MultiWriterSingleReaderAtomicCircularBuffer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    const int kMinimumCapacity = 8;
    const int kHeaderSize = 4;

    // Gives the smallest power of two that is at least value and at least 8: 5 becomes 8, 100
    // becomes 128. Growth stops at 1 << 30, because another shift would not fit an int.
    int RoundUpToPowerOfTwo(int value)
    {
        int result = kMinimumCapacity;
        while (result < value && result < (1 << 30))
            result <<= 1;
        return result;
    }

    uint64_t LoadAcquire(const uint64_t* position) { return __atomic_load_n(position, __ATOMIC_ACQUIRE); }
}

MultiWriterSingleReaderAtomicCircularBuffer::MultiWriterSingleReaderAtomicCircularBuffer(int capacity)
    : m_ReadPosition(0), m_CommittedPosition(0), m_ReservePosition(0)
{
    m_Capacity = RoundUpToPowerOfTwo(capacity);
    if (m_Capacity != capacity)
        ErrorString(Format("Circular buffer capacity %d is not a power of two of at least %d; using %d",
                           capacity, kMinimumCapacity, m_Capacity).c_str());
    m_BufferStart = static_cast<unsigned char*>(NORVO_MALLOC_ALIGNED(kMemThread, m_Capacity, 16));
    // With a capacity of 0 every reservation is refused, as even an empty payload needs a 4-byte
    // slot.
    if (m_BufferStart == nullptr)
        m_Capacity = 0;
    m_BufferEnd = m_BufferStart + m_Capacity;
}

MultiWriterSingleReaderAtomicCircularBuffer::~MultiWriterSingleReaderAtomicCircularBuffer()
{
    NORVO_FREE(kMemThread, m_BufferStart);
}

// The size is compared with the capacity before SlotSize is called, since adding 7 to a value near
// INT_MAX would overflow.
AtomicCircularBufferHandle* MultiWriterSingleReaderAtomicCircularBuffer::ReserveSpaceForData(int payloadSize)
{
    // A slot as large as the ring would put the reserve position onto the
    // read position, which reads as an empty ring.
    if (payloadSize < 0 || payloadSize > m_Capacity || SlotSize(payloadSize) >= m_Capacity)
        return nullptr;
    // Header plus rounded payload: 5 bytes give (5 + 7) & ~3 = 12, which is 4 for the header and 8
    // for the payload.
    const int need = SlotSize(payloadSize);

    uint64_t reserve = __atomic_load_n(&m_ReservePosition, __ATOMIC_SEQ_CST);
    for (;;)
    {
        // A stale read position only makes the ring look fuller; a reserve
        // position older than the read position is stale and read again.
        const uint64_t read = LoadAcquire(&m_ReadPosition);
        if (read > reserve)
        {
            reserve = __atomic_load_n(&m_ReservePosition, __ATOMIC_SEQ_CST);
            continue;
        }
        // Equality is refused too, so the ring is never quite full. In 1024 bytes, 127 slots of 8
        // take 1016, and one more would make 1024.
        if (reserve - read + need >= (uint64_t)m_Capacity)
            return nullptr;
        // On failure the exchange loads the current position into reserve, so the next round
        // checks the space again with fresh values.
        if (__atomic_compare_exchange_n(&m_ReservePosition, &reserve, reserve + need, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            break;
    }
    // The header never straddles the end: positions are multiples of 4.
    unsigned char* header = m_BufferStart + Wrap(reserve);
    // Written only after the exchange succeeded; until then the bytes may belong to another
    // writer.
    std::memcpy(header, &payloadSize, kHeaderSize);
    return reinterpret_cast<AtomicCircularBufferHandle*>(header);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyDataToBuffer(AtomicCircularBufferHandle* handle, const unsigned char* source,
                                                                   int offset, int length)
{
    const int slot = SlotOf(handle);
    if (slot < 0 || source == nullptr || length <= 0)
        return;
    const int payloadSize = ReadHeader(slot);
    // Comparing length with payloadSize - offset avoids the overflow that offset + length could
    // cause.
    if (offset < 0 || offset > payloadSize || length > payloadSize - offset)
    {
        ErrorString(Format("Circular buffer copy of %d bytes at offset %d does not fit a payload of %d bytes",
                           length, offset, payloadSize).c_str());
        return;
    }
    CopyIn(Wrap(slot + kHeaderSize + offset), source, length);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyDataAndMakeAvailableForRead(AtomicCircularBufferHandle* handle,
                                                                                  const unsigned char* source, int offset, int length)
{
    const int slot = SlotOf(handle);
    if (slot < 0)
        return;
    // A null source, an empty length or a refused range copies nothing, yet the slot is still
    // published below. Leaving it unpublished would hold up every later writer.
    CopyDataToBuffer(handle, source, offset, length);

    // Read before the exchange, because afterwards the reader may consume the slot and another
    // writer may overwrite its header.
    const int need = SlotSize(ReadHeader(slot));
    for (;;)
    {
        // The committed position trails this unpublished slot by less than a
        // lap, so its offset matches the slot's only when it has reached it.
        uint64_t committed = __atomic_load_n(&m_CommittedPosition, __ATOMIC_SEQ_CST);
        if (Wrap(committed) != slot)
        {
            // An earlier slot is still being filled.
            Thread::Sleep(0.000001);
            continue;
        }
        if (__atomic_compare_exchange_n(&m_CommittedPosition, &committed, committed + need, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST))
            return;
    }
}

// A published payload of zero bytes also gives 0; only ReadNextPayload tells that case from an
// empty ring.
int MultiWriterSingleReaderAtomicCircularBuffer::GetNextPayloadSize() const
{
    // The reader alone changes m_ReadPosition, so it can load it plainly. The acquire load of the
    // committed position makes the writers' header and payload bytes visible.
    if (m_ReadPosition == LoadAcquire(&m_CommittedPosition))
        return 0;
    return ReadHeader(Wrap(m_ReadPosition));
}

bool MultiWriterSingleReaderAtomicCircularBuffer::ReadNextPayload(unsigned char* destination, int size)
{
    if (m_ReadPosition == LoadAcquire(&m_CommittedPosition))
        return false;
    const int payloadSize = ReadHeader(Wrap(m_ReadPosition));
    if (payloadSize > size || (payloadSize > 0 && destination == nullptr))
        return false;
    CopyOut(Wrap(m_ReadPosition + kHeaderSize), destination, payloadSize);
    // Writers may reuse the slot once they see the new read position.
    __atomic_store_n(&m_ReadPosition, m_ReadPosition + SlotSize(payloadSize), __ATOMIC_RELEASE);
    return true;
}

int MultiWriterSingleReaderAtomicCircularBuffer::SlotOf(const AtomicCircularBufferHandle* handle) const
{
    const unsigned char* header = reinterpret_cast<const unsigned char*>(handle);
    // Accepts only 4-byte aligned addresses inside the ring. Null fails the range test and gives
    // -1 without an error, so the result of a failed reservation can be passed on.
    if (header < m_BufferStart || header >= m_BufferEnd || ((header - m_BufferStart) & 3) != 0)
    {
        if (handle != nullptr)
            ErrorString("Circular buffer handle does not point at a slot of this buffer");
        return -1;
    }
    return static_cast<int>(header - m_BufferStart);
}

int MultiWriterSingleReaderAtomicCircularBuffer::ReadHeader(int position) const
{
    int value;
    std::memcpy(&value, m_BufferStart + position, kHeaderSize);
    return value;
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyIn(int position, const unsigned char* source, int length)
{
    // Splits the copy at the end of the ring. With a capacity of 1024, 200 bytes at position 1012
    // become 12 at the end and 188 at the start.
    const int first = length < m_Capacity - position ? length : m_Capacity - position;
    std::memcpy(m_BufferStart + position, source, first);
    if (length > first)
        std::memcpy(m_BufferStart, source + first, length - first);
}

void MultiWriterSingleReaderAtomicCircularBuffer::CopyOut(int position, unsigned char* destination, int length) const
{
    // Lets an empty payload be read with a null destination, which must not reach memcpy.
    if (length <= 0)
        return;
    const int first = length < m_Capacity - position ? length : m_Capacity - position;
    std::memcpy(destination, m_BufferStart + position, first);
    if (length > first)
        std::memcpy(destination + first, m_BufferStart, length - first);
}
