#pragma once
// The installed VR device, as far as the settings managers use it. The VR
// module installs its device when it creates one and clears it at clean-up.
struct RenderSurfaceBase;

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;
    // Rebuilds the eye textures (for a new anti-aliasing level).
    virtual void RequestRecreateEyeTextures() = 0;
    // Whether the back buffer must not be multisampled.
    virtual bool GetDisableBackBufferMSAA() const { return false; }
    // Offered the GL texture of an eye surface being made: true when the
    // device supplied its storage itself.
    virtual bool CreateEyeTexture(unsigned /*glTexture*/, RenderSurfaceBase* /*surface*/, void* /*colorOut*/,
                                  void* /*depthOut*/)
    {
        return false;
    }
    virtual void ReleaseEyeTexture(void* /*eyeTexture*/, RenderSurfaceBase* /*surface*/) {}
};

// Null when no device is installed.
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);
