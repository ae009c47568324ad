#pragma once
// State and default behaviour every VR device shares.
#include "Runtime/Core/Hook.h"
#include "Runtime/VR/VRDeviceInterface.h"

class VRInput;
class VRSplashScreen;

// Eye 0 (left) or 1 (right).
inline bool IsVREye(int eye) { return eye == 0 || eye == 1; }

// One culling volume for both eyes: the view moved back along its axis until
// a frustum of the field of view holds both eyes separation apart, near and
// far moved out by the same distance. A degenerate field of view culls from
// the view itself.
void SetCombinedEyeCulling(Matrix4x4f& view, Matrix4x4f& projection, float fovDegrees, float aspect, float separation,
                           float nearPlane, float farPlane);

// Installed by the VR module so device code can ask for re-creation without
// knowing the module.
struct VRDeviceRecreateHooks
{
    void (*device)(VRDeviceType type) = nullptr;
    void (*eyeTextures)() = nullptr;
};
extern HookSlot<VRDeviceRecreateHooks> gVRDeviceRecreateHooks;

class VRDevice : public IVRDevice
{
public:
    // Takes ownership of input (may be null).
    explicit VRDevice(VRInput* input);
    ~VRDevice() override;
    VRDevice(const VRDevice&) = delete;
    VRDevice& operator=(const VRDevice&) = delete;

    void BeginFrame() override;
    void RequestRecreate() override;
    void RequestRecreateEyeTextures() override;
    void SetActiveCameraPreRender(Camera* camera) override;
    void EnterPlayMode() override { OnEnterPlayMode(); }
    void ExitPlayMode() override { OnExitPlayMode(); }
    void SetPause(bool paused) override { OnPause(paused); }
    void InitializePoses() override { OnInitializePoses(); }
    void SetStereoRenderTarget(int eye) override = 0;
    void PostRender() override { OnPostRender(); }
    bool GetEnabled() const override { return m_Enabled; }
    bool GetForceRunInbackground() const override { return true; }
    VRDeviceType GetDeviceType() const override = 0;
    bool GetDevicePresent() const override { return true; }
    // True when the project has a splash image that resolves to a texture.
    bool GetShowVRSplashScreen() const override;
    // Starts the loading splash unless one runs.
    void CreateVRSplashScreen() override;
    // One splash step; a finished splash is deleted.
    void UpdateVRSplashScreen();
    VRSplashScreen* GetVRSplashScreen() const { return m_SplashScreen; }

    // Refused with a warning when the project does not support VR.
    void SetEnabled(bool enabled);
    bool GetShowDeviceView() const { return m_ShowDeviceView; }
    void SetShowDeviceView(bool show);
    float GetRenderScale() const { return m_RenderScale; }
    void SetRenderScale(float scale);
    // Stores value and calls onChange when it differs from field by more
    // than rounding.
    void TryUpdate(float& field, const float& value, void (VRDevice::*onChange)());

    // Early in every frame, on the main thread: a failure the render thread
    // found takes effect here (the render thread never touches main-thread state).
    virtual void ApplyRenderThreadFailures() {}

    // Applies the tracked head pose to every on-screen camera the device drives.
    void UpdateInputAndCameraTransforms(unsigned frame);

    Camera* GetActiveCamera() const { return m_ActiveCamera; }
    VRInput* GetInput() const { return m_Input; }

    // The device choice for this run: the "vrmode" option, the project's
    // settings and the "Screenmanager Stereo 3D" preference; none while
    // native tests run.
    static VRDeviceType DetermineWhichVRDeviceIsRequested();
    // Asks for a device change, carried out at the next frame start; refused
    // with a warning without project support.
    static void RequestVRDevice(VRDeviceType type, bool force);
    using IVRDevice::GetDeviceName;
    static const char* GetDeviceName(VRDeviceType type) { return GetVRDeviceName(type); }
    // False, with a warning, when the project does not support VR.
    static bool RequireVRSupport();
    // "[VRDevice] Initialization of device %s failed.\n", an error.
    static void LogInitializationFailed(VRDeviceType type);

protected:
    virtual void OnPreRenderCameraUpdated() {}
    virtual void OnPostRender() {}
    virtual void OnEnabledUpdated();
    virtual void OnShowDeviceViewUpdated();
    virtual void OnRenderScaleUpdated() {}
    virtual void OnEnterPlayMode();
    virtual void OnExitPlayMode() { OnInitializePoses(); }
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnInitializePoses();

    VRInput* m_Input;
    VRSplashScreen* m_SplashScreen = nullptr;
    Camera* m_ActiveCamera = nullptr;
    bool m_Enabled = true;
    bool m_ShowDeviceView = true;
    bool m_ClearBackBuffer = false;
    float m_RenderScale = 1.0F;
};
