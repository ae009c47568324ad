#pragma once
// A fixed ring of variable-sized payloads: any number of threads reserve,
// fill and publish slots without a lock; one thread reads them back in the
// order the slots were reserved. A slot is a 32-bit header holding the payload
// size followed by the payload rounded up to 4 bytes; it may wrap around the
// end of the ring.
//
// A writer that reserved a slot must publish it: later slots become readable
// only after every earlier one is published.
//
// Positions are running 64-bit byte counts, masked into the ring only to
// address it. Offsets alone would let a writer that was held up between
// reading the positions and its compare-and-swap see the reserve position
// back at the same offset a lap later and take space the reader has not read.
#include <cstdint>

// Opaque: the address of a reserved slot's header inside the ring.
struct AtomicCircularBufferHandle;

class MultiWriterSingleReaderAtomicCircularBuffer
{
public:
    // The capacity must be a power of two of at least 8; others are raised to
    // the next one.
    explicit MultiWriterSingleReaderAtomicCircularBuffer(int capacity);
    ~MultiWriterSingleReaderAtomicCircularBuffer();
    MultiWriterSingleReaderAtomicCircularBuffer(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;
    MultiWriterSingleReaderAtomicCircularBuffer& operator=(const MultiWriterSingleReaderAtomicCircularBuffer&) = delete;

    // Null when the ring has no room now, or when the size is negative or its
    // slot could never fit the ring. Any thread.
    AtomicCircularBufferHandle* ReserveSpaceForData(int payloadSize);
    // Copies into the payload, `offset` bytes after the header. A range outside
    // the reserved payload is refused.
    void CopyDataToBuffer(AtomicCircularBufferHandle* handle, const unsigned char* source, int offset, int length);
    // Copies as above when there is a source and a positive length, then
    // publishes the slot, waiting for earlier slots to be published first.
    void CopyDataAndMakeAvailableForRead(AtomicCircularBufferHandle* handle, const unsigned char* source, int offset, int length);

    // Reader only. The payload size of the next published slot, 0 when none.
    int GetNextPayloadSize() const;
    // Reader only. Copies the next payload and consumes its slot. False when
    // nothing is published, or when the payload is larger than `size`: the
    // slot then stays unread. Never writes more than the payload size.
    bool ReadNextPayload(unsigned char* destination, int size);

    int GetCapacity() const { return m_Capacity; }

private:
    static int SlotSize(int payloadSize) { return (payloadSize + 7) & ~3; }
    int Wrap(uint64_t position) const { return (int)(position & (uint64_t)(m_Capacity - 1)); }
    // The slot's offset, or -1 (with an error unless null) for a foreign handle.
    int SlotOf(const AtomicCircularBufferHandle* handle) const;
    int ReadHeader(int position) const;
    void CopyIn(int position, const unsigned char* source, int length);
    void CopyOut(int position, unsigned char* destination, int length) const;

    unsigned char* m_BufferStart;
    unsigned char* m_BufferEnd;
    int m_Capacity;
    uint64_t m_ReadPosition;
    uint64_t m_CommittedPosition;
    uint64_t m_ReservePosition;
};
