/*
 * Holds the anisotropy clamp shared by all textures and passes one texture's sampler settings to
 * the device. Apply sends the clamped level from GetAniso, not the stored one, so a change of the
 * clamp reaches a texture only when its settings are applied again.
 */
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    int gUserMinAniso = 1;
    int gUserMaxAniso = 16;
}

void TextureSettings::Reset()
{
    m_FilterMode = kTexFilterBilinear;
    m_Aniso = 1;
    m_MipBias = 0.0F;
    m_WrapMode = kTexWrapRepeat;
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

int TextureSettings::GetAniso() const
{
    // Tested before the clamp, so a raised minimum cannot switch anisotropy on here: with limits 9
    // and 16, an aniso of 1 gives 9 but 0 gives 1.
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_Aniso < gUserMinAniso)
        return gUserMinAniso;
    return std::min(m_Aniso, gUserMaxAniso);
}

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
                            ShadowSamplingMode shadowSamplingMode, bool unused) const
{
    // Without a device the call does nothing.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device != nullptr)
        Apply(*device, texture, dimension, hasMipMap, colorSpace, shadowSamplingMode, unused);
}

void TextureSettings::Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap,
                            TextureColorSpace colorSpace, ShadowSamplingMode shadowSamplingMode, bool) const
{
    device.SetTextureParams(texture, dimension, TextureFilterMode(m_FilterMode), TextureWrapMode(m_WrapMode), GetAniso(), m_MipBias,
                            hasMipMap, colorSpace, shadowSamplingMode);
}

void TextureSettings::SetAnisoLimits(int minAniso, int maxAniso)
{
    // Both values are stored before the checks, so an error message does not stop them from taking
    // effect.
    gUserMinAniso = minAniso;
    gUserMaxAniso = maxAniso;
    if (minAniso < 1)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
}

void TextureSettings::GetAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = gUserMinAniso;
    maxAniso = gUserMaxAniso;
}
