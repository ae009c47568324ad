/*
 * Declares the native functions behind the script VR calls and the one that registers them.
 * Booleans travel as unsigned char, nodes and device types as int32_t.
 */
#pragma once
// The script calls of VRSettings, VRDevice and InputTracking.
#include <cstdint>

struct Quaternionf;
struct Vector3f;
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

void ExportVRBindings();

unsigned char VRSettings_Get_Custom_PropEnabled();
void VRSettings_Set_Custom_PropEnabled(unsigned char value);
unsigned char VRSettings_Get_Custom_PropShowDeviceView();
void VRSettings_Set_Custom_PropShowDeviceView(unsigned char value);
float VRSettings_Get_Custom_PropRenderScale();
void VRSettings_Set_Custom_PropRenderScale(float value);
int32_t VRSettings_Get_Custom_PropLoadedDevice();
// Only a request: the getter above changes once a later frame start has carried it out.
void VRSettings_Set_Custom_PropLoadedDevice(int32_t type);
unsigned char VRDevice_Get_Custom_PropIsPresent();
MonoString* VRDevice_Get_Custom_PropFamily();
MonoString* VRDevice_Get_Custom_PropModel();
void* VRDevice_CUSTOM_GetNativePtr();
// Writes through value, or does nothing when value is null.
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalPosition(int32_t node, Vector3f* value);
void InputTracking_CUSTOM_INTERNAL_CALL_GetLocalRotation(int32_t node, Quaternionf* value);
void InputTracking_CUSTOM_Recenter();
