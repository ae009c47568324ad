#pragma once
// A texture of 4-byte texels (R, G, B, X) and its chunked file form:
// "FORM" u32 length "RTEX", then chunks of tag, u32 length (padded to an
// even end) and data. "BODY" holds i32 width, i32 height, a 32-bit flag, a
// 32-bit float and width × height texels; other chunks are skipped.
#include "Platform/GIKit/GeoCore.h"

namespace Geo
{
    class GeoRGBXTexture
    {
    public:
        static GeoRGBXTexture* Create();
        void Release();

        // False for another form type, a missing or short body, or a size
        // the stream does not hold; the texture is then left empty.
        bool Load(IGeoStream& stream, uint32_t sections);
        // Writes the form the loader reads.
        bool Save(IGeoStream& stream) const;
        // Replaces the texels with width × height zeroed ones.
        bool Resize(int width, int height);

        int GetWidth() const { return m_Width; }
        int GetHeight() const { return m_Height; }
        uint32_t GetFlags() const { return m_Flags; }
        float GetScale() const { return m_Scale; }
        const uint8_t* GetTexels() const { return m_Texels; }
        uint8_t* GetTexels() { return m_Texels; }

    private:
        GeoRGBXTexture() = default;
        ~GeoRGBXTexture();
        void Clear();

        int m_Width = 0;
        int m_Height = 0;
        uint32_t m_Flags = 0;
        float m_Scale = 0.0f;
        uint8_t* m_Texels = nullptr;
    };
}
