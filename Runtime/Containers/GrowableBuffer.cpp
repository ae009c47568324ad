/*
 * Manages the storage behind the byte buffer: allocation, deep copy, growth and reserved ranges.
 * Append and ReserveAt work out the end in 64 bits and call EnlargeBuffer only when it passes the
 * capacity. Growth may move the data, so pointers into it hold only until then, while positions
 * stay valid.
 */
#include "Runtime/Containers/GrowableBuffer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

GrowableBuffer::GrowableBuffer(uint32_t initialCapacity, uint32_t growStep)
    : m_Data(nullptr), m_Capacity(0), m_Size(0), m_GrowStep(growStep)
{
    m_Data = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemUtility, initialCapacity, kDataAlignment));
    // After a failed allocation the capacity stays 0, so the first non-empty write tries to grow.
    if (m_Data != nullptr)
        m_Capacity = initialCapacity;
}

GrowableBuffer::GrowableBuffer(const GrowableBuffer& other)
    : m_Data(nullptr), m_Capacity(0), m_Size(0), m_GrowStep(other.m_GrowStep)
{
    m_Data = static_cast<uint8_t*>(NORVO_MALLOC_ALIGNED(kMemUtility, other.m_Capacity, kDataAlignment));
    if (m_Data == nullptr)
        return;
    m_Capacity = other.m_Capacity;
    m_Size = other.m_Size;
    if (m_Size != 0)
        std::memcpy(m_Data, other.m_Data, m_Size);
}

GrowableBuffer::~GrowableBuffer()
{
    NORVO_FREE(kMemUtility, m_Data);
}

bool GrowableBuffer::EnlargeBuffer(uint64_t position, uint64_t end)
{
    uint64_t needed = end - position;
    uint64_t capacity = uint64_t(m_Capacity) + (needed > m_GrowStep ? needed : m_GrowStep);
    // needed leaves out the alignment gap: with size and capacity 5 and step 1, a double at 8 to
    // 16 gives 5 + 8 = 13, raised to 16.
    if (capacity < end)
        capacity = end;
    // Positions and sizes are 32-bit: the buffer cannot pass 4 GB.
    if (capacity > UINT32_MAX)
    {
        ErrorString(Format("GrowableBuffer cannot grow to %llu bytes", (unsigned long long)capacity));
        return false;
    }
    void* grown = NORVO_REALLOC_ALIGNED(kMemUtility, m_Data, size_t(capacity), kDataAlignment);
    if (grown == nullptr)
        return false;
    m_Data = static_cast<uint8_t*>(grown);
    m_Capacity = uint32_t(capacity);
    return true;
}

uint8_t* GrowableBuffer::ReserveAt(uint32_t position, uint32_t count)
{
    const uint64_t end = uint64_t(position) + count;
    if (end > m_Capacity && !EnlargeBuffer(position, end))
        return nullptr;
    if (position > m_Size)
        std::memset(m_Data + m_Size, 0, position - m_Size);
    // The end can also move back: reserving 4 bytes at 0 in a buffer of size 10 leaves size 4.
    m_Size = uint32_t(end);
    return m_Data + position;
}
