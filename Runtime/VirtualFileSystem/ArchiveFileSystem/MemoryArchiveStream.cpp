#include "Runtime/VirtualFileSystem/ArchiveFileSystem/MemoryArchiveStream.h"
#include <algorithm>
#include <cstring>

MemoryArchiveStream::MemoryArchiveStream(const void* data, size_t size)
    : m_ReadOnly(static_cast<const uint8_t*>(data)), m_ReadOnlySize(size), m_Output(nullptr), m_Position(0)
{
}

MemoryArchiveStream::MemoryArchiveStream(dynamic_array<uint8_t>& output)
    : m_ReadOnly(nullptr), m_ReadOnlySize(0), m_Output(&output), m_Position(0)
{
}

const uint8_t* MemoryArchiveStream::Bytes() const
{
    return m_Output != nullptr ? m_Output->data() : m_ReadOnly;
}

uint64_t MemoryArchiveStream::Size()
{
    return m_Output != nullptr ? m_Output->size() : m_ReadOnlySize;
}

bool MemoryArchiveStream::Read(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    uint64_t available = Size() - m_Position;
    uint64_t count = std::min(size, available);
    if (count > 0)
        std::memcpy(buffer, Bytes() + m_Position, size_t(count));
    m_Position += count;
    *bytesRead = count;
    return true;
}

bool MemoryArchiveStream::Write(uint64_t size, const void* buffer, uint64_t* bytesWritten)
{
    *bytesWritten = 0;
    if (m_Output == nullptr || m_Position + size > dynamic_array<uint8_t>::kMaxCapacity)
        return false;
    if (m_Position + size > m_Output->size())
        m_Output->resize_uninitialized(size_t(m_Position + size), true);
    if (size > 0)
        std::memcpy(m_Output->data() + m_Position, buffer, size_t(size));
    m_Position += size;
    *bytesWritten = size;
    return true;
}

bool MemoryArchiveStream::Seek(uint64_t position)
{
    if (position > Size())
        return false;
    m_Position = position;
    return true;
}
