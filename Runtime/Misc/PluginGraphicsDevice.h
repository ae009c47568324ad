#pragma once
// What the plug-in registry needs of the graphics device. The device layer
// sits above this library, so it installs an implementation of this interface
// when a device exists and removes it when the device goes; while none is
// installed there is no device.
#include "Runtime/Core/Hook.h"
class IPluginGraphicsDevice
{
public:
    virtual ~IPluginGraphicsDevice() {}

    virtual int GetRenderer() = 0;
    // The back end's native device pointer; may be null.
    virtual void* GetNativeGfxDevice() = 0;
    virtual void InvalidateState() = 0;

    // Ownership of the real device for the calling thread while a render
    // thread exists.
    virtual bool IsRealGfxDeviceThreadOwner() = 0;
    virtual void AcquireThreadOwnership() = 0;
    virtual void ReleaseThreadOwnership() = 0;

    // Bracket a plug-in's rendering on the real device's thread.
    virtual void BeforePluginRender() = 0;
    virtual void AfterPluginRender() = 0;
};

// Null when no device exists; the device library installs its adapter with
// the device.
extern HookSlot<IPluginGraphicsDevice*> gPluginGraphicsDeviceHook;
