/*
 * Derives two eye views from the active camera by sliding its view matrix sideways, and points the
 * graphics device at one back buffer per eye. The matrices are computed when a camera becomes
 * active and stay until the next one, so the getters return the latest camera's values.
 */
#include "Runtime/VR/Stereo/VRDeviceStereo.h"
#include <cmath>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Index of the x translation in the column-major matrix data.
const int kTranslationX = 12;
}

void VRDeviceStereo::SetStereoRenderTarget(int eye)
{
    // A value other than 1 selects the left eye.
    if (GfxDevice* device = GetGfxDevice())
        device->SetStereoTarget(StereoscopicEye(eye == 1 ? 1 : 0));
}

Matrix4x4f VRDeviceStereo::GetViewMatrix(int eye) const
{
    return IsVREye(eye) ? m_ViewMatrix[eye] : Matrix4x4f::identity;
}

Matrix4x4f VRDeviceStereo::GetProjectionMatrix(int eye) const
{
    return IsVREye(eye) ? m_ProjectionMatrix[eye] : Matrix4x4f::identity;
}

bool VRDeviceStereo::GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection)
{
    const Camera* camera = GetActiveCamera();
    if (camera == nullptr)
        return false;
    // The camera's own view goes in first, because SetCombinedEyeCulling moves it back from there.
    view = camera->GetWorldToCameraMatrix();
    SetCombinedEyeCulling(view, projection, camera->GetFov(), camera->GetAspect(), camera->GetStereoSeparation(),
                          camera->GetNear(), camera->GetFar());
    return true;
}

bool VRDeviceStereo::GetEnabled() const
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager the device counts as disabled.
    return screen != nullptr && screen->IsStereoscopic();
}

void VRDeviceStereo::OnPreRenderCameraUpdated()
{
    const Camera* camera = GetActiveCamera();
    if (camera == nullptr)
        return;
    const float half = camera->GetStereoSeparation() * 0.5F;
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const Matrix4x4f& projection = camera->GetProjectionMatrix();
    // Parallel eyes, centred on the camera; convergence is not used.
    const float shift[2] = {half, -half};
    for (int eye = 0; eye < 2; ++eye)
    {
        m_ViewMatrix[eye] = view;
        m_ViewMatrix[eye].m_Data[kTranslationX] += shift[eye];
        m_ProjectionMatrix[eye] = projection;
    }
}

void VRDeviceStereo::OnPostRender()
{
    const Camera* camera = GetActiveCamera();
    // Mirror mode has no effect here beyond this warning.
    if (camera != nullptr && camera->GetStereoMirrorMode())
        WarningString("StereoMirrorMode not yet supported with Stereo renderer.");
}

VRDevice* CreateStereoVRDevice()
{
    return NORVO_NEW_AS_ROOT(VRDeviceStereo, kMemVR, "VR", "Stereo3D Device");
}
