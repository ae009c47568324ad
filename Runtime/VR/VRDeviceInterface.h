#pragma once
// The installed VR device, as the rest of the player talks to it. The VR
// module installs its device when it creates one and clears it at clean-up.
// Every slot has a harmless default so a device (or a test double) overrides
// only what it drives.
struct RenderSurfaceBase;
class Camera;
class Matrix4x4f;
struct Quaternionf;
struct Vector3f;

enum VRDeviceType : int
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceMorpheus = 4,
    kVRDeviceHoloLens = 5,
    kVRDeviceTypeCount = 6
};

class IVRDevice
{
public:
    virtual ~IVRDevice() = default;
    virtual int GetAdapterId() const { return 0; }
    virtual void FixedUpdate() {}
    virtual void BeginFrame() {}
    virtual void Update() {}
    virtual void EndEye(int /*eye*/) {}
    virtual void EndFrame() {}
    virtual void InitializeGfxResources() {}
    virtual void CleanupGfxResources() {}
    virtual void RequestRecreate() {}
    // Rebuilds the eye textures (for a new anti-aliasing level).
    virtual void RequestRecreateEyeTextures() = 0;
    // Render thread.
    virtual void BeginFrameGfxThread(unsigned /*frame*/) {}
    virtual void EndEyeGfxThread(int /*eye*/) {}
    virtual void EndFrameGfxThread(unsigned /*frame*/) {}
    // The camera about to render both eyes.
    virtual void SetActiveCameraPreRender(Camera* /*camera*/) {}
    virtual void EnterPlayMode() {}
    virtual void ExitPlayMode() {}
    virtual void SetPause(bool /*paused*/) {}
    virtual void InitializePoses() {}
    virtual void SetStereoRenderTarget(int /*eye*/) {}
    // The end of a stereo camera's render.
    virtual void PostRender() {}
    virtual bool CreateSwapChain(void*, void*, void*, void**) { return false; }
    // Offered the GL texture of an eye surface being made: true when the
    // device supplied its storage itself.
    virtual bool CreateEyeTexture(unsigned /*glTexture*/, RenderSurfaceBase* /*surface*/, void* /*colorOut*/,
                                  void* /*depthOut*/)
    {
        return false;
    }
    virtual void ReleaseEyeTexture(void* /*eyeTexture*/, RenderSurfaceBase* /*surface*/) {}
    virtual void CreateVRSplashScreen() {}
    // Identity when the device has no matrices of its own.
    virtual Matrix4x4f GetViewMatrix(int eye) const;
    virtual Matrix4x4f GetProjectionMatrix(int eye) const;
    // The combined view and projection of one cull of both eyes; false when
    // there is none.
    virtual bool GetCullingParameters(Matrix4x4f& /*view*/, Matrix4x4f& /*projection*/) { return false; }
    virtual float GetFieldOfView() const { return 60.0F; }
    virtual float GetAspect() const { return 1.0F; }
    virtual float GetStereoSeparation() const { return 0.064F; }
    // Whether the device paces frames itself, so nothing waits for vertical sync.
    virtual bool GetDisableVSync() const { return false; }
    // Whether the back buffer must not be multisampled.
    virtual bool GetDisableBackBufferMSAA() const { return false; }
    virtual bool GetActive() const { return GetEnabled() && GetDevicePresent(); }
    virtual bool GetEnabled() const { return false; }
    virtual bool GetShowVRSplashScreen() const { return false; }
    virtual bool GetOverrideFieldOfView() const { return false; }
    virtual bool GetOverrideAspect() const { return false; }
    virtual bool GetOverrideStereoSeparation() const { return false; }
    virtual bool GetApplicationHasVRFocus() const { return true; }
    virtual bool GetForceRunInbackground() const { return false; }
    virtual const char* GetPluginName() const { return ""; }
    virtual const char* GetDeviceName() const;
    virtual VRDeviceType GetDeviceType() const { return kVRDeviceNone; }
    virtual const char* GetDeviceModel() const { return ""; }
    virtual bool Initialize() { return true; }
    virtual bool RecreateEyeTextures() { return true; }
    virtual bool GetDevicePresent() const { return false; }
    virtual void* GetNativePtr() const { return nullptr; }
    virtual Vector3f GetLocalPosition(int node) const;
    virtual Quaternionf GetLocalRotation(int node) const;
    virtual void Recenter() {}
};

// "none", "stereo", "split", "oculus", "morpheus", "hololens"; "unknown"
// for any other value.
const char* GetVRDeviceName(int type);

// Null when no device is installed.
IVRDevice* GetIVRDevice();
void SetIVRDevice(IVRDevice* device);
