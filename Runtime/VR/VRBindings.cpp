/*
 * Forwards the script-side VR properties and calls to the VR device in use. Each script call first
 * passes CheckMainThread under its script-side name and then looks the device up afresh, except
 * set_loadedDevice, which only files a request. GetIVRDevice serves what the IVRDevice interface
 * declares; GetCurrentVRDevice serves the members that exist only on VRDevice, such as the render
 * scale. Without a device the getters return a neutral value and the setters do nothing.
 * ExportVRBindings ties the functions to their script names.
 */
#include "Runtime/VR/VRBindings.h"
#include "Runtime/VR/VRNode.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"

using bindings::CheckMainThread;
using bindings::ToBool;

// Booleans cross to script as one byte. A missing device reads as disabled, the same answer
// IVRDevice gives by default.
unsigned char VRSettings_Get_Custom_PropEnabled()
{
    CheckMainThread("get_enabled");
    const IVRDevice* device = GetIVRDevice();
    return ToBool(device != nullptr && device->GetEnabled());
}

// Any non-zero byte enables. VRDevice::SetEnabled may refuse with a warning when the project lacks
// VR support, so a get right after a set can still return 0.
void VRSettings_Set_Custom_PropEnabled(unsigned char value)
{
    CheckMainThread("set_enabled");
    if (VRDevice* device = GetCurrentVRDevice())
        device->SetEnabled(value != 0);
}

unsigned char VRSettings_Get_Custom_PropShowDeviceView()
{
    CheckMainThread("get_showDeviceView");
    const VRDevice* device = GetCurrentVRDevice();
    return ToBool(device != nullptr && device->GetShowDeviceView());
}

void VRSettings_Set_Custom_PropShowDeviceView(unsigned char value)
{
    CheckMainThread("set_showDeviceView");
    if (VRDevice* device = GetCurrentVRDevice())
        device->SetShowDeviceView(value != 0);
}

float VRSettings_Get_Custom_PropRenderScale()
{
    CheckMainThread("get_renderScale");
    const VRDevice* device = GetCurrentVRDevice();
    // 1.0 is also the scale a new VRDevice starts with, so script sees an unscaled value when
    // there is no device.
    return device != nullptr ? device->GetRenderScale() : 1.0F;
}

void VRSettings_Set_Custom_PropRenderScale(float value)
{
    CheckMainThread("set_renderScale");
    if (VRDevice* device = GetCurrentVRDevice())
        device->SetRenderScale(value);
}

// Reports the installed device, not the requested one: after a set, the old type is returned until
// the request is carried out at a frame start.
int32_t VRSettings_Get_Custom_PropLoadedDevice()
{
    CheckMainThread("get_loadedDevice");
    const IVRDevice* device = GetIVRDevice();
    return device != nullptr ? device->GetDeviceType() : kVRDeviceNone;
}

void VRSettings_Set_Custom_PropLoadedDevice(int32_t type)
{
    CheckMainThread("set_loadedDevice");
    // With force false, asking for the type already loaded changes nothing. RequestRecreate passes
    // true to have the same type built again.
    VRDevice::RequestVRDevice(static_cast<VRDeviceType>(type), false);
}

unsigned char VRDevice_Get_Custom_PropIsPresent()
{
    CheckMainThread("get_isPresent");
    const IVRDevice* device = GetIVRDevice();
    return ToBool(device != nullptr && device->GetDevicePresent());
}

MonoString* VRDevice_Get_Custom_PropFamily()
{
    CheckMainThread("get_family");
    const IVRDevice* device = GetIVRDevice();
    // Both branches end in the same name table by default, so a missing device and one of type
    // kVRDeviceNone both read "none".
    return scripting_string_new(device != nullptr ? device->GetDeviceName() : VRDevice::GetDeviceName(kVRDeviceNone));
}

MonoString* VRDevice_Get_Custom_PropModel()
{
    CheckMainThread("get_model");
    const IVRDevice* device = GetIVRDevice();
    return scripting_string_new(device != nullptr ? device->GetDeviceModel() : "");
}

void* VRDevice_CUSTOM_GetNativePtr()
{
    CheckMainThread("GetNativePtr");
    const IVRDevice* device = GetIVRDevice();
    // Null is the interface's default answer too, so it does not tell a missing device from one
    // without a native pointer.
    return device != nullptr ? device->GetNativePtr() : nullptr;
}

// The result goes out through value, which is written on every path once it is known to be
// non-null. The node arrives from script as a plain int, so IsValidVRNode is asked before the
// device sees it; a refused node gives zero.
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(int32_t node, Vector3f* value)
{
    CheckMainThread("INTERNAL_CALL_GetLocalPosition");
    if (value == nullptr)
        return;
    const IVRDevice* device = GetIVRDevice();
    *value = device != nullptr && IsValidVRNode(node) ? device->GetLocalPosition(node) : Vector3f::zero;
}

// Same path as the position call, with the identity rotation as the resting answer.
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation(int32_t node, Quaternionf* value)
{
    CheckMainThread("INTERNAL_CALL_GetLocalRotation");
    if (value == nullptr)
        return;
    const IVRDevice* device = GetIVRDevice();
    *value = device != nullptr && IsValidVRNode(node) ? device->GetLocalRotation(node) : Quaternionf::identity();
}

void InputTracking_CUSTOM_Recenter()
{
    CheckMainThread("Recenter");
    if (IVRDevice* device = GetIVRDevice())
        device->Recenter();
}

void ExportVRBindings()
{
    // The registration test compares names and order with its own list, so a new entry has to be
    // added at the same place there.
    static const bindings::ICallEntry kCalls[] = {
        NORVO_ICALL("NorvoEngine.VR.VRSettings::get_enabled", VRSettings_Get_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::set_enabled", VRSettings_Set_Custom_PropEnabled),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::get_showDeviceView", VRSettings_Get_Custom_PropShowDeviceView),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::set_showDeviceView", VRSettings_Set_Custom_PropShowDeviceView),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::get_renderScale", VRSettings_Get_Custom_PropRenderScale),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::set_renderScale", VRSettings_Set_Custom_PropRenderScale),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::get_loadedDevice", VRSettings_Get_Custom_PropLoadedDevice),
        NORVO_ICALL("NorvoEngine.VR.VRSettings::set_loadedDevice", VRSettings_Set_Custom_PropLoadedDevice),
        NORVO_ICALL("NorvoEngine.VR.VRDevice::get_isPresent", VRDevice_Get_Custom_PropIsPresent),
        NORVO_ICALL("NorvoEngine.VR.VRDevice::get_family", VRDevice_Get_Custom_PropFamily),
        NORVO_ICALL("NorvoEngine.VR.VRDevice::get_model", VRDevice_Get_Custom_PropModel),
        NORVO_ICALL("NorvoEngine.VR.VRDevice::GetNativePtr", VRDevice_CUSTOM_GetNativePtr),
        NORVO_ICALL("NorvoEngine.VR.InputTracking::INTERNAL_CALL_GetLocalPosition",
                    InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition),
        NORVO_ICALL("NorvoEngine.VR.InputTracking::INTERNAL_CALL_GetLocalRotation",
                    InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation),
        NORVO_ICALL("NorvoEngine.VR.InputTracking::Recenter", InputTracking_CUSTOM_Recenter),
    };
    bindings::RegisterICalls(kCalls);
}
