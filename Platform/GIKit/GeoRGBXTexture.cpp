/*
 * Keeps a texture of 4-byte texels and moves it to and from a chunked stream: a FORM of type RTEX
 * holding a VERS and a BODY chunk. Load empties the texture first, skips chunks until it meets
 * BODY, checks the claimed size against both chunk and stream, and only then allocates through
 * Resize. Save writes the same layout, with lengths worked out beforehand so that it never seeks
 * back.
 */
#include "Platform/GIKit/GeoRGBXTexture.h"

#include <cstring>
#include <new>

namespace Geo
{
namespace
{
    bool ReadTag(IGeoStream& stream, char (&tag)[4], uint32_t& length)
    {
        return stream.Read(tag, 4, 1) == 1 && stream.Read(&length, 4, 1) == 1;
    }

    bool TagIs(const char (&tag)[4], const char* name)
    {
        return std::memcmp(tag, name, 4) == 0;
    }

    bool WriteChunkHeader(IGeoStream& stream, const char* tag, uint32_t length)
    {
        return stream.Write(tag, 4, 1) == 1 && stream.Write(&length, 4, 1) == 1;
    }
}

GeoRGBXTexture* GeoRGBXTexture::Create()
{
    return new (std::nothrow) GeoRGBXTexture();
}

void GeoRGBXTexture::Release()
{
    delete this;
}

GeoRGBXTexture::~GeoRGBXTexture()
{
    Clear();
}

void GeoRGBXTexture::Clear()
{
    AlignedFree(m_Texels);
    m_Texels = nullptr;
    m_Width = m_Height = 0;
}

bool GeoRGBXTexture::Resize(int width, int height)
{
    Clear();
    // A zero dimension succeeds and leaves an empty 0 x 0 texture without texels.
    if (width <= 0 || height <= 0)
        return width == 0 || height == 0;
    // Widened before multiplying: two positive ints times 4 still fit in 64 bits, and
    // AlignedMalloc then refuses what exceeds its limit.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
    m_Texels = static_cast<uint8_t*>(AlignedMalloc(size_t(bytes), 16));
    if (m_Texels == nullptr)
        return false;
    std::memset(m_Texels, 0, size_t(bytes));
    m_Width = width;
    m_Height = height;
    return true;
}

bool GeoRGBXTexture::Load(IGeoStream& stream, uint32_t)
{
    Clear();
    char tag[4];
    uint32_t formLength;
    char formType[4];
    if (!ReadTag(stream, tag, formLength) || !TagIs(tag, "FORM") || stream.Read(formType, 4, 1) != 1 || !TagIs(formType, "RTEX"))
        return false;
    // The form length counts the type just read, hence the 4: a 3 x 1 texture has length 52, so
    // from position 12 the end is 60.
    const uint64_t formEnd = stream.GetPosition() - 4 + formLength;
    while (stream.GetPosition() + 8 <= formEnd)
    {
        uint32_t length;
        if (!ReadTag(stream, tag, length))
            return false;
        const uint64_t chunkEnd = stream.GetPosition() + length;
        if (chunkEnd > formEnd)
            return false;
        if (!TagIs(tag, "BODY"))
        {
            // Jumps by the stored length, so VERS is passed over like an unknown chunk and its
            // number is not checked.
            stream.SetPosition(chunkEnd);
            continue;
        }
        int32_t header[4];
        // This minimum also keeps the subtraction of the header size below from wrapping around.
        if (length < sizeof(header) || stream.Read(header, 4, 4) != 4)
            return false;
        const int32_t width = header[0], height = header[1];
        if (width < 0 || height < 0)
            return false;
        const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
        // The body must hold its texels, and the stream must hold the body.
        if (bytes > length - sizeof(header) || !StreamHoldsBytes(stream, bytes))
            return false;
        if (!Resize(width, height))
            return false;
        // Set only once the allocation succeeded; a load refused earlier leaves the previous flags
        // and scale in place.
        std::memcpy(&m_Flags, &header[2], 4);
        std::memcpy(&m_Scale, &header[3], 4);
        // An empty texture has no texel memory, so there is nothing to read into.
        if (bytes != 0 && stream.Read(m_Texels, size_t(bytes), 1) != 1)
        {
            Clear();
            return false;
        }
        return stream.IsOk();
    }
    return false;
}

bool GeoRGBXTexture::Save(IGeoStream& stream) const
{
    // Cannot wrap in 32 bits, because Resize gets no more than kMaxAllocation (2^30) bytes.
    const uint32_t texelBytes = uint32_t(m_Width) * uint32_t(m_Height) * 4;
    const uint32_t bodyLength = 16 + texelBytes;
    // FORM type, VERS chunk (12), BODY chunk header and data; all even.
    const uint32_t formLength = 4 + 12 + 8 + bodyLength;
    const int32_t version = 1;
    const int32_t header[2] = {m_Width, m_Height};
    return WriteChunkHeader(stream, "FORM", formLength) && stream.Write("RTEX", 4, 1) == 1 &&
           WriteChunkHeader(stream, "VERS", 4) && stream.Write(&version, 4, 1) == 1 &&
           WriteChunkHeader(stream, "BODY", bodyLength) && stream.Write(header, 4, 2) == 2 &&
           stream.Write(&m_Flags, 4, 1) == 1 && stream.Write(&m_Scale, 4, 1) == 1 &&
           (texelBytes == 0 || stream.Write(m_Texels, texelBytes, 1) == 1);
}
}
