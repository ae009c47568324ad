#pragma once
// An upload handler over a private copy of a byte buffer.
#include "Runtime/WebRequest/UploadHandler/UploadHandler.h"

class UploadHandlerRaw : public UploadHandler
{
public:
    UploadHandlerRaw() = default;
    // Copies the bytes; null data or length 0 gives a handler without data.
    UploadHandlerRaw(const void* data, size_t length);

    void Reset() override { m_BytesSent = 0; }
    int TransmitBytes(void* buffer, size_t size, size_t count) override;
    size_t GetNumBytesLeft() const override { return m_BytesSent < m_Length ? m_Length - m_BytesSent : 0; }
    const std::uint8_t* GetBytes() const override { return m_Data; }
    size_t GetBytesSent() const override { return m_BytesSent; }
    float GetProgress() const override;
    size_t GetLength() const { return m_Length; }

protected:
    ~UploadHandlerRaw() override;

private:
    std::uint8_t* m_Data = nullptr;
    size_t m_Length = 0;
    size_t m_BytesSent = 0;
};
