/*
 * Implements a device that turns stereo off by its answers: it reports itself absent and disabled,
 * and its render hooks do nothing.
 */
#include "Runtime/VR/Null/VRDeviceNull.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/VR/VRDevice.h"

namespace
{
class VRDeviceNull : public VRDevice
{
public:
    VRDeviceNull() : VRDevice(nullptr) {}
    void SetStereoRenderTarget(int) override {}
    // Leaves both matrices unwritten, so a caller must check the result before reading them.
    bool GetCullingParameters(Matrix4x4f&, Matrix4x4f&) override { return false; }
    bool GetEnabled() const override { return false; }
    bool GetShowVRSplashScreen() const override { return false; }
    bool GetForceRunInbackground() const override { return false; }
    bool GetDevicePresent() const override { return false; }
    VRDeviceType GetDeviceType() const override { return kVRDeviceNone; }
    const char* GetDeviceModel() const override { return ""; }

protected:
    void OnPreRenderCameraUpdated() override {}
    void OnPostRender() override {}
};
}

VRDevice* CreateNullVRDevice()
{
    // Returned through the base pointer, since the class is local to this source.
    return NORVO_NEW_AS_ROOT(VRDeviceNull, kMemVR, "VR", "Null VR Device");
}
