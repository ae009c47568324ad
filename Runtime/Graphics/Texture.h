#pragma once
// What shader property sheets and materials read of a texture asset. The
// concrete texture classes supply sizes and dimension; the device handle,
// texel size, usage and colour space are kept here.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"

class Texture
{
public:
    virtual ~Texture() {}

    virtual TextureDimension GetDimension() const = 0;
    // The handle of the texture's unscaled form; the plain handle by default.
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    // The size of the stored data and the size on the device.
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGLWidth() const = 0;
    virtual int GetGLHeight() const = 0;

    TextureID GetTextureID() const { return m_TexID; }
    // A render texture's vertical texel size may be negative.
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    TextureUsageMode GetUsageMode() const { return m_UsageMode; }
    TextureColorSpace GetStoredColorSpace() const { return m_ColorSpace; }

protected:
    TextureID m_TexID;
    float m_TexelSizeX = 1.0F;
    float m_TexelSizeY = 1.0F;
    TextureUsageMode m_UsageMode = kTexUsageNone;
    TextureColorSpace m_ColorSpace = kTexColorSpaceLinear;
};
