/*
 * Connects a decoder to its bytes: a memory block is served through the same kind of read callback
 * as a custom source, and setting the callback starts the decoder.
 */
#include "Runtime/Graphics/ImageDecoder.h"
#include <algorithm>
#include <cstring>

void ImageDecoder::SetData(const void* data, size_t size)
{
    if (data == nullptr)
    {
        SetError();
        return;
    }
    // Filled before SetReadFunc, because InitDecoder runs inside that call and may read at once.
    m_Source.data = static_cast<const uint8_t*>(data);
    m_Source.left = size;
    SetReadFunc(&m_Source, &ImageDecoder::MemoryReadFunc);
}

void ImageDecoder::SetReadFunc(void* user, ReadFunction read)
{
    m_ReadContext.user = user;
    m_ReadContext.read = read;
    InitDecoder();
}

size_t ImageDecoder::MemoryReadFunc(void* source, void* destination, size_t count)
{
    MemorySource* memory = static_cast<MemorySource*>(source);
    // A short read returns what is left, then 0.
    const size_t copied = std::min(count, memory->left);
    if (copied > 0)
    {
        memcpy(destination, memory->data, copied);
        memory->data += copied;
        memory->left -= copied;
    }
    return copied;
}

void ImageDecoder::SetError()
{
    m_HasError = true;
    m_Width = 0;
    m_Height = 0;
}
