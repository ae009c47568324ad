#pragma once
// Drives a head-mounted display through the VR run time plug-in: owns the
// eye textures the run time presents, feeds its eye poses to the tracked
// cameras and hands frames and finished eyes to it on the render thread.
#include <atomic>
#include <vector>
#include "Runtime/VR/HMD/OVRPlugin.h"
#include "Runtime/VR/VRDevice.h"

class RenderTexture;
struct Vector2f;
class VRInputOculus;

class VRDeviceOculus : public VRDevice
{
public:
    // Render-thread control events, passed as negative frame values.
    enum OculusEvent
    {
        kEventInitialize = -1,
        kEventShutdown = -2,
        kEventSetupDistortionWindow = -3,
        kEventDestroyDistortionWindow = -4
    };
    // What the run time may report before eye textures are made from it.
    static const int kMaxBufferCount = 8;
    static const int kMaxEyeTextureSize = 16384;

    VRDeviceOculus();
    ~VRDeviceOculus() override;

    int GetAdapterId() const override;
    bool Initialize() override;
    void InitializeGfxResources() override;
    void CleanupGfxResources() override;

    void BeginFrame() override;
    void Update() override;
    void SetStereoRenderTarget(int eye) override;
    void EndEye(int eye) override;
    void EndFrame() override;
    void BeginFrameGfxThread(unsigned frame) override;
    void EndEyeGfxThread(int eye) override;
    void EndFrameGfxThread(unsigned frame) override;

    bool CreateEyeTexture(unsigned glTexture, RenderSurfaceBase* surface, void* colorOut, void* extra) override;
    void ReleaseEyeTexture(void* eyeTexture, RenderSurfaceBase* surface) override;
    bool RecreateEyeTextures() override;

    Matrix4x4f GetViewMatrix(int eye) const override;
    Matrix4x4f GetProjectionMatrix(int eye) const override;
    bool GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection) override;
    float GetFieldOfView() const override { return m_FieldOfView; }
    float GetAspect() const override { return m_Aspect; }
    float GetStereoSeparation() const override;
    bool GetOverrideFieldOfView() const override { return true; }
    bool GetOverrideAspect() const override { return true; }
    bool GetOverrideStereoSeparation() const override { return true; }
    bool GetDisableVSync() const override { return GetActive(); }
    bool GetDisableBackBufferMSAA() const override { return true; }
    bool GetDevicePresent() const override;
    bool GetApplicationHasVRFocus() const override;
    void* GetNativePtr() const override;
    Vector3f GetLocalPosition(int node) const override;
    Quaternionf GetLocalRotation(int node) const override;
    void Recenter() override;
    const char* GetPluginName() const override { return "OVRPlugin"; }
    const char* GetDeviceModel() const override;
    VRDeviceType GetDeviceType() const override { return kVRDeviceOculus; }

    void ApplyRenderThreadFailures() override;

    // The centre of an eye image filling a window at the window's aspect.
    static void GetMirrorScaleOffset(float windowWidth, float windowHeight, float textureWidth, float textureHeight,
                                     Vector2f& scale, Vector2f& offset);
    // Degrees, and the horizontal over vertical half-angle tangents.
    static bool FieldOfViewFromFrustum(float fovX, float fovY, float& fieldOfView, float& aspect);

    const std::vector<RenderTexture*>& GetEyeTextures() const { return m_EyeTextures; }
    unsigned GetFrameIndex() const { return m_FrameIndex; }
    bool IsInitialized() const;

protected:
    void OnEnterPlayMode() override;
    void OnExitPlayMode() override;
    void OnPause(bool paused) override;
    void OnEnabledUpdated() override;
    void OnRenderScaleUpdated() override;
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

    unsigned m_FrameIndex = 0;

private:
    bool IsPlayingUnpaused() const;
    void SendEvent(OculusEvent event) const;
    static void WaitForRenderThread();
    void CreateEyeTextures();
    void DestroyEyeTextures();
    // A value from the run time no eye texture can be made from.
    void RefuseRunTimeValues();
    bool ReadFieldOfView();
    RenderTexture* CurrentEyeTexture(int eye) const;
    void RestoreRunInBackground();

    OVRPlugin m_Plugin = {};
    bool m_PluginLoaded = false;
    VRInputOculus* m_OculusInput;
    std::vector<RenderTexture*> m_EyeTextures;
    std::vector<RenderSurfaceBase*> m_EyeSurfaces;
    float m_FieldOfView = 60.0F;
    float m_Aspect = 16.0F / 9.0F;
    int m_BufferCount = 0;
    bool m_FrameBegun = false;
    bool m_RunInBackgroundForced = false;
    bool m_SavedRunInBackground = false;
    bool m_RecreateWhenPresent = false;
    uint32_t m_FrameFence = 0;
    // Render thread only.
    bool m_RenderFrameBegun = false;
    bool m_DistortionWindow = false;
    // Written by the main thread, read by the render thread: the eye
    // textures exist and have surfaces.
    std::atomic<bool> m_EyeTexturesReady{false};
    // The render scale the render thread hands the run time at initialisation.
    std::atomic<float> m_RunTimeRenderScale{1.0F};
    // Set by the render thread on a failure; the main thread disables the
    // device at its next early update.
    std::atomic<bool> m_RenderThreadFailed{false};
};

VRDevice* CreateOculusVRDevice();
