#include "Runtime/WebRequest/DownloadHandler/DownloadHandlerBuffer.h"
#include "Runtime/WebRequest/Transports/CurlTransferLimits.h"

DownloadHandlerBuffer::DownloadHandlerBuffer() : m_Data(kMemWebRequest), m_Limit(CurlTransferLimits::GetBufferLimit())
{
}

DownloadHandlerBuffer::DownloadHandlerBuffer(size_t size)
    : m_Data(kMemWebRequest), m_Limit(CurlTransferLimits::GetBufferLimit())
{
    m_Data.reserve(size);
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
    const size_t before = m_Data.size();
    if (GetRefusal() != kWebErrorOK)
        return 0;
    if (std::uint64_t(before) + length > m_Limit)
    {
        RefuseOverLimit(std::uint64_t(before) + length);
        return 0;
    }
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    m_Data.insert(m_Data.end(), bytes, bytes + length);
    const size_t appended = m_Data.size() - before;
    AddBytesReceived(appended);
    return appended;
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
    m_Data.reserve(static_cast<size_t>(reservation));
}

size_t DownloadHandlerBuffer::GetMemorySize()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Data.capacity();
}

size_t DownloadHandlerBuffer::GetLength()
{
    Mutex::AutoLock lock(m_DataMutex);
    return m_Data.size();
}

float DownloadHandlerBuffer::GetProgress()
{
    if (IsDone())
        return 1.0f;
    Mutex::AutoLock lock(m_DataMutex);
    if (m_Data.capacity() == 0)
        return 0.5f;
    return static_cast<float>(m_Data.size()) / static_cast<float>(m_Data.capacity());
}
