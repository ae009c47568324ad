#pragma once
// Soft stereo: both eyes render into pooled textures for the frame, and the
// frame's end squeezes them side by side into the ordinary window.
#include "Runtime/VR/Stereo/VRDeviceStereo.h"

class RenderTexture;

class VRDeviceSplit : public VRDeviceStereo
{
public:
    // One corner of an eye's half of the window: texture coordinate, then
    // position in the full-window 0..1 projection.
    struct QuadCorner
    {
        float u, v;
        float x, y, z;
    };
    // The eye's quad in drawing order; a flipped texture swaps the v values.
    static void GetEyeQuad(int eye, bool flipped, QuadCorner corners[4]);

    void BeginFrame() override;
    void EndFrame() override;
    void SetStereoRenderTarget(int eye) override;
    // Off, so that cameras draw one picture, once the eyes cannot be composed.
    bool GetEnabled() const override { return m_Enabled && !m_CannotCompose; }
    VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }

    // This frame's eye textures; null between frames.
    RenderTexture* GetEyeTexture(int eye) const { return IsVREye(eye) ? m_EyeTextures[eye] : nullptr; }

protected:
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

private:
    void AcquireEyeTextures();
    void ReleaseEyeTextures();

    RenderTexture* m_EyeTextures[2] = {nullptr, nullptr};
    // The copy shader was missing (said once): no eye is drawn apart.
    bool m_CannotCompose = false;
};

VRDevice* CreateSplitVRDevice();
