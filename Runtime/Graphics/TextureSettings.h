#pragma once
// The sampler settings of one texture and the process-wide anisotropy clamp
// every texture's level passes through. Main thread only.
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureTypes.h"

class GfxDevice;

struct TextureSettings
{
    TextureSettings() { Reset(); }

    int m_FilterMode;
    int m_Aniso;
    float m_MipBias;
    int m_WrapMode;

    // Bilinear, no anisotropy, no bias, repeat.
    void Reset();
    // Filter into 0..2, wrap into 0..1; aniso and bias stay.
    void CheckConsistency();
    // 1 for point filtering or an aniso of 0; else the level inside the
    // global clamp.
    int GetAniso() const;

    // The last flag is accepted for callers that pass it and is not used.
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
               ShadowSamplingMode shadowSamplingMode, bool unused) const;
    void Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
               ShadowSamplingMode shadowSamplingMode, bool unused) const;

    // Out-of-range values are reported and kept.
    static void SetAnisoLimits(int minAniso, int maxAniso);
    static void GetAnisoLimits(int& minAniso, int& maxAniso);

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};
