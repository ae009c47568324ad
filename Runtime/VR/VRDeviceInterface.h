#pragma once
// The installed VR device, as far as the settings managers use it. The VR
// module installs its device when it creates one and clears it at clean-up.
struct RenderSurfaceBase;
class Camera;
class Matrix4x4f;

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;
    // Rebuilds the eye textures (for a new anti-aliasing level).
    virtual void RequestRecreateEyeTextures() = 0;
    // Whether the device paces frames itself, so nothing waits for vertical sync.
    virtual bool GetDisableVSync() const { return false; }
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

    // A stereo camera's render of both eyes: the camera about to render,
    // the combined view and projection one cull of both eyes uses (false
    // when there is none), binding and finishing each eye, and the end of
    // the camera's render.
    virtual void SetActiveCameraPreRender(Camera* /*camera*/) {}
    virtual bool GetCullingParameters(Matrix4x4f& /*view*/, Matrix4x4f& /*projection*/) { return false; }
    virtual void SetStereoRenderTarget(int /*eye*/) {}
    virtual void EndEye(int /*eye*/) {}
    virtual void PostRender() {}
};

// Null when no device is installed.
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);
