#pragma once
// Byte ring for one writer thread and one reader thread in which every block
// is contiguous: a block that does not fit before the end of the storage goes
// to its start, and the ring remembers where valid data ended (the wrap end).
//
// Writer:  void* p = ring.WritePtr(size);  ...fill size bytes...  ring.WritePtrUpdate(p, size);
// Reader:  void* p = ring.ReadPtr(size);   ...use size bytes...   ring.ReadPtrUpdate(p, size);
//
// Both calls lower size to what is available there and never raise it; a
// caller that needs a whole block asks again until it is granted. Blocks are
// read in the order they were written. An update for a block or amount that
// was not granted is refused with an error and changes nothing.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstdint>

class WrappingRingbuffer
{
public:
    // Owns capacity bytes, 16-byte aligned, under label.
    WrappingRingbuffer(uint32_t capacity, MemLabelId label);
    // Works in the caller's memory, which must outlive the ring.
    WrappingRingbuffer(void* memory, uint32_t capacity);
    ~WrappingRingbuffer();
    WrappingRingbuffer(const WrappingRingbuffer&) = delete;
    WrappingRingbuffer& operator=(const WrappingRingbuffer&) = delete;

    // Writer side. WritePtrUpdate commits amount bytes of a block WritePtr
    // returned; a block at the start of the storage wraps the writer.
    void* WritePtr(uint32_t& amount);
    void WritePtrUpdate(void* block, uint32_t amount);

    // Reader side. ReadPtrUpdate releases amount bytes of a block ReadPtr
    // returned; a block at the start of the storage follows the writer's wrap.
    void* ReadPtr(uint32_t& amount);
    void ReadPtrUpdate(void* block, uint32_t amount);

    uint32_t GetCapacity() const { return m_Capacity; }
    bool OwnsMemory() const { return m_OwnsMemory; }

private:
    struct Span
    {
        uint32_t offset;
        uint32_t size;
    };
    struct ReaderSide
    {
        uint32_t read;
        bool wrapped;
    };
    struct WriterSide
    {
        uint32_t write;
        uint32_t wrapEnd;
        bool wrapped;
    };

    // Each side loads the other's position together with the wrap count and
    // never sees half of a wrap that is in progress.
    ReaderSide LoadReaderSide() const;
    WriterSide LoadWriterSide(uint32_t read) const;
    uint32_t FreeAtWritePosition(uint32_t write, ReaderSide reader) const;
    // Room for a block that wraps the writer to the start; 0 while wrapped.
    uint32_t FreeAtStart(uint32_t write, ReaderSide reader) const;
    Span UnreadSpan() const;
    uint8_t* BlockAt(uint32_t offset) const { return m_Buffer ? m_Buffer + offset : nullptr; }
    bool OffsetOf(const void* block, uint32_t& offset) const;

    uint8_t* m_Buffer;
    bool m_OwnsMemory;
    MemLabelId m_Label;
    uint32_t m_Capacity;
    // Changed with full-barrier atomics only. The writer alone moves the write
    // position and the wrap end, the reader alone the read position; the wrap
    // count (0 or 1) goes up in the writer and down in the reader.
    volatile uint32_t m_ReadPosition;
    volatile uint32_t m_WritePosition;
    volatile uint32_t m_WrapCount;
    volatile uint32_t m_WrapEnd;
};
