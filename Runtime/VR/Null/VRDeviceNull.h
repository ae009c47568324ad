#pragma once
// Stands in whenever no VR is wanted, so GetIVRDevice() always answers.
class VRDevice;

// Allocated under the VR label as its own allocation root.
VRDevice* CreateNullVRDevice();
