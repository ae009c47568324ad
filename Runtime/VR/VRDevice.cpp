/*
 * Implements the state and default reactions shared by VR devices. Setters ignore a value that
 * changes nothing, store a new one and then call a virtual hook that reads the stored field, so
 * the store has to come first. Each frame UpdateInputAndCameraTransforms moves the tracked cameras
 * by the head pose, and OnInitializePoses undoes that through the input. Re-creation goes out
 * through gVRDeviceRecreateHooks or RequestVRDevice, which keeps this code independent of the
 * module.
 */
#include "Runtime/VR/VRDevice.h"
#include <cmath>
#include <string>
#include <vector>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/VR/VRInput.h"
#include "Runtime/VR/VRSplashScreen.h"

// constinit guarantees initialization before any dynamic initializer runs, so start-up order
// between source files does not matter.
constinit HookSlot<VRDeviceRecreateHooks> gVRDeviceRecreateHooks;

namespace
{
const float kRenderScaleTolerance = 1e-6F;
const unsigned kClearColorDepthStencil = 7;
}

VRDevice::VRDevice(VRInput* input) : m_Input(input)
{
}

VRDevice::~VRDevice()
{
    NORVO_DELETE(m_SplashScreen, kMemVR);
    NORVO_DELETE(m_Input, kMemVR);
}

void VRDevice::BeginFrame()
{
    // The flag is raised when the device view is hidden, so hiding it twice before a frame still
    // costs one clear.
    if (!m_ClearBackBuffer)
        return;
    m_ClearBackBuffer = false;
    // Blank the window once instead of leaving the last mirrored image.
    if (GfxDevice* device = GetGfxDevice())
        device->Clear(kClearColorDepthStencil, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0);
}

// The same request a script makes, so a project without VR support is warned
// and keeps its device.
void VRDevice::RequestRecreate()
{
    // force is true because the type is the current one, which would otherwise count as no change.
    RequestVRDevice(GetDeviceType(), true);
}

void VRDevice::RequestRecreateEyeTextures()
{
    // The pointer is null until something is installed; the request is then dropped, not kept for
    // later.
    if (const auto recreate = gVRDeviceRecreateHooks.Get().eyeTextures)
        recreate();
}

bool VRDevice::RequireVRSupport()
{
    // Missing player settings count as no support.
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings != nullptr && settings->virtualRealitySupported)
        return true;
    WarningString("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.");
    return false;
}

void VRDevice::LogInitializationFailed(VRDeviceType type)
{
    ErrorString(std::string("[VRDevice] Initialization of device ") + GetDeviceName(type) + " failed.\n");
}

void VRDevice::SetActiveCameraPreRender(Camera* camera)
{
    m_ActiveCamera = camera;
    OnPreRenderCameraUpdated();
}

void VRDevice::SetEnabled(bool enabled)
{
    // Checked before the comparison below, so enabling an already enabled device still warns
    // without project support. Disabling needs no support.
    if (enabled && !RequireVRSupport())
        return;
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    OnEnabledUpdated();
}

void VRDevice::SetShowDeviceView(bool show)
{
    if (show == m_ShowDeviceView)
        return;
    m_ShowDeviceView = show;
    OnShowDeviceViewUpdated();
}

void VRDevice::SetRenderScale(float scale)
{
    TryUpdate(m_RenderScale, scale, &VRDevice::OnRenderScaleUpdated);
}

void VRDevice::TryUpdate(float& field, const float& value, void (VRDevice::*onChange)())
{
    // Written as a negated "greater than" so that NaN, for which the comparison is false, is
    // rejected along with tiny changes. With 1.0 stored, 1.0000005 is ignored and 1.5 is taken.
    if (!(std::fabs(field - value) > kRenderScaleTolerance))
        return;
    field = value;
    (this->*onChange)();
}

void VRDevice::OnEnabledUpdated()
{
    // A disabled device stops updating cameras, so they are put back to their recorded poses here.
    if (!m_Enabled)
        OnInitializePoses();
}

void VRDevice::OnShowDeviceViewUpdated()
{
    if (!m_ShowDeviceView)
        m_ClearBackBuffer = true;
}

void VRDevice::OnEnterPlayMode()
{
    // Assigned directly, so OnShowDeviceViewUpdated does not run for this change.
    m_ShowDeviceView = true;
    OnInitializePoses();
}

void VRDevice::OnInitializePoses()
{
    if (m_Input != nullptr)
        m_Input->ResetAllReferenceTransforms();
}

void VRDevice::UpdateInputAndCameraTransforms(unsigned frame)
{
    if (!GetActive() || m_Input == nullptr)
        return;
    // Sampled once before the loop, so the cameras of a frame share one head pose.
    m_Input->Update(frame);
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    // Walk a copy: cameras may be added or removed meanwhile.
    const RenderManager::CameraContainer& onscreen = renderManager->GetOnscreenCameras();
    std::vector<PPtr<Camera> > cameras(onscreen.begin(), onscreen.end());
    for (const PPtr<Camera>& entry : cameras)
    {
        // Resolved again on each turn; a camera destroyed since the copy was made comes out null
        // and is skipped.
        Camera* camera = entry;
        // Skips cameras that render to no eye and those whose stereo view matrices were set
        // explicitly.
        if (camera == nullptr || camera->GetTargetEye() == 0 || !camera->GetImplicitStereoViewMatrices())
            continue;
        Norvo::GameObject* gameObject = camera->GetGameObjectPtr();
        Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
        if (transform == nullptr)
            continue;
        // Must come before the two writes, because it records the camera's own pose as the base
        // for the head pose. A camera at (0, 0, 1) with the head at (0, 0.1, 0) lands on (0, 0.1,
        // 1) every frame instead of climbing by 0.1 each time.
        m_Input->InsertReferenceTransformIfNecessary(transform);
        transform->SetLocalPosition(m_Input->GetLocalPosition(kVRNodeHead, transform));
        transform->SetLocalRotation(m_Input->GetLocalRotation(kVRNodeHead, transform));
    }
}

bool VRDevice::GetShowVRSplashScreen() const
{
    return GetVRSplashImage() != nullptr;
}

void VRDevice::CreateVRSplashScreen()
{
    if (m_SplashScreen != nullptr)
        return;
    const float kSplashSeconds = 4.5F;
    m_SplashScreen = NORVO_NEW(VRSplashScreen, kMemVR)(true, kSplashSeconds, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F),
                                                       Vector3f(0.0F, 0.0F, 0.0F), 1.0F);
}

void VRDevice::UpdateVRSplashScreen()
{
    if (m_SplashScreen != nullptr && !m_SplashScreen->Update())
        NORVO_DELETE(m_SplashScreen, kMemVR);
}

void SetCombinedEyeCulling(Matrix4x4f& view, Matrix4x4f& projection, float fovDegrees, float aspect, float separation,
                           float nearPlane, float farPlane)
{
    const float tangent = std::tan(Deg2Rad(fovDegrees * 0.5F));
    // For 90 degrees and a separation of 0.064 the tangent is 1 and back is 0.032, so a near plane
    // of 0.3 becomes 0.332. A field of view of 0 gives tangent 0, and the test avoids dividing by
    // it.
    const float back = tangent > 0.0F && std::isfinite(tangent) ? separation * 0.5F / tangent : 0.0F;
    // Column 3, row 2: the view's translation along its axis.
    view.Get(2, 3) -= back;
    projection.SetPerspective(fovDegrees, aspect, nearPlane + back, farPlane + back);
}
