#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"
#include <cstring>

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Limit(CurlTransferLimits::GetBufferLimit()) {}

DownloadHandlerBuffer::DownloadHandlerBuffer(size_t size) : m_Limit(CurlTransferLimits::GetBufferLimit())
{
    Reserve(size);
}

DownloadHandlerBuffer::~DownloadHandlerBuffer()
{
    MappedBlock::Free(m_Data, m_Capacity, kMemWebRequest);
}

bool DownloadHandlerBuffer::Reserve(size_t capacity)
{
    if (capacity <= m_Capacity)
        return true;
    void* grown = MappedBlock::Reallocate(m_Data, m_Capacity, capacity, kMemWebRequest);
    if (grown == nullptr)
        return false;
    m_Data = static_cast<std::uint8_t*>(grown);
    m_Capacity = capacity;
    return true;
}

void DownloadHandlerBuffer::RefuseOverLimit(std::uint64_t bytes)
{
    if (GetRefusal() != kWebErrorOK)
        return;
    // Memory did not run out: the handler refuses a body past its limit.
    Refuse(kWebErrorUnableToWriteData);
    CurlTransferLimits::LogBodyOverLimit(nullptr, bytes, m_Limit);
}

size_t DownloadHandlerBuffer::OnReceiveData(const void* data, size_t length)
{
    Mutex::AutoLock lock(m_DataMutex);
    const size_t before = m_Size;
    if (GetRefusal() != kWebErrorOK)
        return 0;
    if (std::uint64_t(before) + length > m_Limit)
    {
        RefuseOverLimit(std::uint64_t(before) + length);
        return 0;
    }
    const size_t needed = before + length;
    if (needed > m_Capacity && !Reserve(needed > 2 * m_Capacity ? needed : 2 * m_Capacity))
        return 0;
    if (length > 0)
        std::memcpy(m_Data + before, data, length);
    m_Size = needed;
    AddBytesReceived(length);
    return length;
}

void DownloadHandlerBuffer::OnReceiveContentLength(std::uint64_t length)
{
    Mutex::AutoLock lock(m_DataMutex);
    if (length > m_Limit)
    {
        RefuseOverLimit(length);
        return;
    }
    m_Limit = length;
    const std::uint64_t reservation = length < kMaxContentLengthReservation ? length : kMaxContentLengthReservation;
    Reserve(static_cast<size_t>(reservation));
}

size_t DownloadHandlerBuffer::GetMemorySize()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Capacity;
}

size_t DownloadHandlerBuffer::GetLength()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Size;
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone())
        return 1.0f;
    Mutex::AutoLock lock(m_DataMutex);
    if (m_Capacity == 0)
        return 0.5f;
    return static_cast<float>(m_Size) / static_cast<float>(m_Capacity);
}
