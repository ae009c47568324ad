#include "Runtime/Containers/WrappingRingbuffer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/ExtendedAtomicOps.h"
#include "Runtime/Threads/SpinPause.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cstddef>

WrappingRingbuffer::WrappingRingbuffer(uint32_t capacity, MemLabelId label)
    : m_Buffer(nullptr), m_OwnsMemory(false), m_Label(label), m_Capacity(0),
      m_ReadPosition(0), m_WritePosition(0), m_WrapCount(0), m_WrapEnd(0)
{
    if (capacity == 0)
        return;
    m_Buffer = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(label, capacity, 16));
    if (m_Buffer == nullptr)
        return; // out of memory, already reported: a ring that grants nothing
    m_OwnsMemory = true;
    m_Capacity = capacity;
}

WrappingRingbuffer::WrappingRingbuffer(void* memory, uint32_t capacity)
    : m_Buffer(static_cast<uint8_t*>(memory)), m_OwnsMemory(false), m_Label(kMemDefault),
      m_Capacity(memory ? capacity : 0), m_ReadPosition(0), m_WritePosition(0), m_WrapCount(0), m_WrapEnd(0)
{
}

WrappingRingbuffer::~WrappingRingbuffer()
{
    if (m_OwnsMemory)
        NORVO_FREE(m_Label, m_Buffer);
}

// A wrap takes each side several steps: the writer sets the wrap end and a
// write position of 0, raises the wrap count and then adds its block; the
// reader sets a read position of 0, drops the wrap count and then adds its
// block. The other side therefore loads the wrap count, then the position, and
// looks at the count again. What it can still see mid-way is a state that never
// occurs otherwise (a read or write position of 0 while wrapped, a write
// position behind the read position while not), and it loads again until the
// other side has finished the step.

WrappingRingbuffer::ReaderSide WrappingRingbuffer::LoadReaderSide() const
{
    for (;;)
    {
        ReaderSide side;
        side.wrapped = atomic_load(&m_WrapCount) != 0;
        side.read = atomic_load(&m_ReadPosition);
        if (side.wrapped && atomic_load(&m_WrapCount) == 0)
        {
            side.wrapped = false;
            side.read = atomic_load(&m_ReadPosition);
        }
        if (!(side.wrapped && side.read == 0))
            return side;
        SpinPause();
    }
}

WrappingRingbuffer::WriterSide WrappingRingbuffer::LoadWriterSide(uint32_t read) const
{
    for (;;)
    {
        WriterSide side;
        side.wrapped = atomic_load(&m_WrapCount) != 0;
        side.write = atomic_load(&m_WritePosition);
        if (!side.wrapped && atomic_load(&m_WrapCount) != 0)
        {
            side.wrapped = true;
            side.write = atomic_load(&m_WritePosition);
        }
        side.wrapEnd = side.wrapped ? atomic_load(&m_WrapEnd) : 0;
        if (side.wrapped ? side.write != 0 : side.write >= read)
            return side;
        SpinPause();
    }
}

uint32_t WrappingRingbuffer::FreeAtWritePosition(uint32_t write, ReaderSide reader) const
{
    // Wrapped, the writer stays one byte behind the reader.
    if (reader.wrapped)
        return reader.read > write ? reader.read - write - 1 : 0;
    if (reader.read > write)
        return 0;
    return m_Capacity - write;
}

uint32_t WrappingRingbuffer::FreeAtStart(uint32_t write, ReaderSide reader) const
{
    if (reader.wrapped || reader.read > write)
        return 0;
    return reader.read < write ? reader.read : m_Capacity; // all of it when empty
}

void* WrappingRingbuffer::WritePtr(uint32_t& amount)
{
    const uint32_t write = atomic_load(&m_WritePosition);
    const ReaderSide reader = LoadReaderSide();
    const uint32_t atWrite = FreeAtWritePosition(write, reader);
    const uint32_t atStart = FreeAtStart(write, reader);
    if (atWrite < amount && atStart >= amount)
        return BlockAt(0);
    amount = std::min(amount, atWrite);
    return BlockAt(write);
}

void WrappingRingbuffer::WritePtrUpdate(void* block, uint32_t amount)
{
    if (amount == 0)
        return;
    const uint32_t write = atomic_load(&m_WritePosition);
    const ReaderSide reader = LoadReaderSide();
    uint32_t offset = 0;
    const bool known = OffsetOf(block, offset);
    const bool wraps = known && offset == 0 && write != 0;
    const uint32_t granted = !known ? 0 : wraps ? FreeAtStart(write, reader) : offset == write ? FreeAtWritePosition(write, reader) : 0;
    if (amount > granted)
    {
        ErrorString("WrappingRingbuffer::WritePtrUpdate: the block is not space that WritePtr grants; nothing was committed");
        return;
    }
    if (wraps)
    {
        atomic_exchange(&m_WrapEnd, write);
        atomic_exchange(&m_WritePosition, 0u);
        atomic_fetch_add(&m_WrapCount, 1u);
    }
    atomic_fetch_add(&m_WritePosition, amount);
}

WrappingRingbuffer::Span WrappingRingbuffer::UnreadSpan() const
{
    const uint32_t read = atomic_load(&m_ReadPosition);
    const WriterSide writer = LoadWriterSide(read);
    if (!writer.wrapped)
        return Span{read, writer.write > read ? writer.write - read : 0};
    const uint32_t beforeWrapEnd = writer.wrapEnd > read ? writer.wrapEnd - read : 0;
    if (beforeWrapEnd == 0 && writer.write != 0)
        return Span{0, writer.write};
    return Span{read, beforeWrapEnd};
}

void* WrappingRingbuffer::ReadPtr(uint32_t& amount)
{
    const Span unread = UnreadSpan();
    amount = std::min(amount, unread.size);
    return BlockAt(unread.offset);
}

void WrappingRingbuffer::ReadPtrUpdate(void* block, uint32_t amount)
{
    if (amount == 0)
        return;
    const uint32_t read = atomic_load(&m_ReadPosition);
    const Span unread = UnreadSpan();
    uint32_t offset = 0;
    if (!OffsetOf(block, offset) || offset != unread.offset || amount > unread.size)
    {
        ErrorString("WrappingRingbuffer::ReadPtrUpdate: the block is not data that ReadPtr hands out; nothing was released");
        return;
    }
    if (offset == 0 && read != 0)
    {
        // Following the writer's wrap.
        atomic_exchange(&m_ReadPosition, 0u);
        atomic_fetch_sub(&m_WrapCount, 1u);
    }
    atomic_fetch_add(&m_ReadPosition, amount);
}

bool WrappingRingbuffer::OffsetOf(const void* block, uint32_t& offset) const
{
    if (m_Buffer == nullptr || block == nullptr)
        return false;
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_Buffer);
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (address < start || address - start > m_Capacity)
        return false;
    offset = uint32_t(address - start);
    return true;
}
