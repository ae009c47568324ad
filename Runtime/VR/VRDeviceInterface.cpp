/*
 * Holds the pointer to the installed VR device, the table of device names and the identity or zero
 * defaults of IVRDevice.
 */
#include "Runtime/VR/VRDeviceInterface.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
    // Not owned: SetIVRDevice only overwrites the pointer and deletes nothing.
    IVRDevice* gVRDevice = nullptr;
}

const char* GetVRDeviceName(int type)
{
    // Indexed by VRDeviceType, so the names must keep the order of the enum.
    static const char* const kNames[kVRDeviceTypeCount] = {"none", "stereo", "split", "oculus", "morpheus", "hololens"};
    if (type < 0 || type >= kVRDeviceTypeCount)
        return "unknown";
    return kNames[type];
}

Matrix4x4f IVRDevice::GetViewMatrix(int) const
{
    return Matrix4x4f::identity;
}

Matrix4x4f IVRDevice::GetProjectionMatrix(int) const
{
    return Matrix4x4f::identity;
}

const char* IVRDevice::GetDeviceName() const
{
    return GetVRDeviceName(GetDeviceType());
}

Vector3f IVRDevice::GetLocalPosition(int) const
{
    return Vector3f::zero;
}

Quaternionf IVRDevice::GetLocalRotation(int) const
{
    return Quaternionf::identity();
}

IVRDevice* GetIVRDevice()
{
    return gVRDevice;
}

void SetIVRDevice(IVRDevice* device)
{
    gVRDevice = device;
}
