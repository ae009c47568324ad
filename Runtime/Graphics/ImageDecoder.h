#pragma once
// PNG and JPEG decoders over libpng and libjpeg-turbo, fed from memory or a
// read function. One decoder serves one load: SetData reads the header,
// DecodePixelsImpl the pixels; after an error every step does nothing and
// the size is 0 by 0.
#include "Runtime/Graphics/TextureFormat.h"
#include <cstddef>
#include <cstdint>

class ImageDecoder
{
public:
    typedef size_t (*ReadFunction)(void* user, void* destination, size_t count);
    struct UserContext
    {
        void* user = nullptr;
        ReadFunction read = nullptr;
    };

    ImageDecoder() = default;
    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Null sets the error state.
    void SetData(const void* data, size_t size);
    virtual void SetReadFunc(void* user, ReadFunction read);
    // Height rows of rowBytes; with flipVertically the file's first row
    // lands in the last destination row.
    void DecodePixels(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format)
    {
        DecodePixelsImpl(destination, rowBytes, flipVertically, format);
    }

    bool HasError() const { return m_HasError; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

    static size_t MemoryReadFunc(void* source, void* destination, size_t count);

protected:
    virtual void InitDecoder() = 0;
    virtual void DecodePixelsImpl(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format) = 0;
    void SetError();
    size_t Read(void* destination, size_t count) { return m_ReadContext.read != nullptr ? m_ReadContext.read(m_ReadContext.user, destination, count) : 0; }

    bool m_HasError = false;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    UserContext m_ReadContext;

private:
    struct MemorySource
    {
        const uint8_t* data = nullptr;
        size_t left = 0;
    };
    MemorySource m_Source;
};

struct PngDecoderState;

class PngDecoder : public ImageDecoder
{
public:
    PngDecoder();
    ~PngDecoder() override;

    // Without it CRC mismatches are ignored and the data used.
    void SetComputeCrc(bool on) { m_ComputeCrc = on; }
    // The zlib CRC-32 of every byte the read callback delivered.
    uint32_t GetCrc() const { return m_Crc; }
    void Cleanup();

    // For the read callback.
    size_t ReadForLibrary(uint8_t* destination, size_t count);

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format) override;

private:
    PngDecoderState* m_State = nullptr;
    bool m_ComputeCrc = false;
    uint32_t m_Crc = 0;
};

struct JpegDecoderState;

class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder() override;
    void Cleanup();

protected:
    void InitDecoder() override;
    void DecodePixelsImpl(void* destination, size_t rowBytes, bool flipVertically, TextureFormat format) override;

private:
    JpegDecoderState* m_State = nullptr;
};
