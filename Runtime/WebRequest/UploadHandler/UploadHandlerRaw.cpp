/*
 * Gives out an owned copy of a byte buffer piece by piece, with m_BytesSent marking how far
 * TransmitBytes has come.
 */
#include "Runtime/WebRequest/UploadHandler/UploadHandlerRaw.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <cstring>

UploadHandlerRaw::UploadHandlerRaw(const void* data, size_t length)
{
    if (data == nullptr || length == 0)
        return;
    m_Data = static_cast<std::uint8_t*>(NORVO_MALLOC_ALIGNED(kMemWebRequest, length, 16));
    std::memcpy(m_Data, data, length);
    m_Length = length;
}

UploadHandlerRaw::~UploadHandlerRaw()
{
    if (m_Data != nullptr)
        NORVO_FREE(kMemWebRequest, m_Data);
}

int UploadHandlerRaw::TransmitBytes(void* buffer, size_t size, size_t count)
{
    // A handler without data aborts instead of answering 0, which would mean a body sent in full.
    if (m_Data == nullptr || m_Length == 0)
        return SIGNAL_ABORT;
    const size_t left = GetNumBytesLeft();
    if (left == 0)
        return 0;
    // Cut to what is left: a request for 4 with 2 left copies 2.
    size_t wanted = size * count;
    if (wanted > left)
        wanted = left;
    // The transport never asks for more than an int's worth at once.
    if (wanted > 0x7FFFFFFF)
        wanted = 0x7FFFFFFF;
    std::memcpy(buffer, m_Data + m_BytesSent, wanted);
    m_BytesSent += wanted;
    return static_cast<int>(wanted);
}

float UploadHandlerRaw::GetProgress() const
{
    // Avoids 0 / 0; a handler without data counts as complete.
    if (m_Length == 0)
        return 1.0f;
    return static_cast<float>(m_BytesSent) / static_cast<float>(m_Length);
}
