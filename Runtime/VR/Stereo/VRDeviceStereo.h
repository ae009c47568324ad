#pragma once
// Renders each stereo camera once per eye, the eyes half the camera's stereo
// separation to either side, into the stereoscopic window's two back buffers.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/VR/VRDevice.h"

class VRDeviceStereo : public VRDevice
{
public:
    VRDeviceStereo() : VRDevice(nullptr) {}

    void SetStereoRenderTarget(int eye) override;
    // Identity for a value that is not an eye.
    Matrix4x4f GetViewMatrix(int eye) const override;
    Matrix4x4f GetProjectionMatrix(int eye) const override;
    // One frustum holding both eyes' frusta: the camera moved back until its
    // field of view covers both eyes. False without an active camera.
    bool GetCullingParameters(Matrix4x4f& view, Matrix4x4f& projection) override;
    // Only a window that really has two back buffers shows stereo.
    bool GetEnabled() const override;
    VRDeviceType GetDeviceType() const override { return kVRDeviceStereo; }

protected:
    void OnPreRenderCameraUpdated() override;
    void OnPostRender() override;

    Matrix4x4f m_ViewMatrix[2];
    Matrix4x4f m_ProjectionMatrix[2];
};

VRDevice* CreateStereoVRDevice();
