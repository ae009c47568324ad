/*
 * Passes the plug-in registry's graphics calls on to the engine's devices. The adapter stores no
 * device and looks one up on each call, so a change of device needs no update here. Queries, state
 * resets and the render brackets use the real device, while handing over thread ownership goes
 * through the current one. With no device, the queries answer with the null renderer or a null
 * pointer.
 */
#include "Runtime/GfxDevice/PluginGraphicsDeviceAdapter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/PluginGraphicsDevice.h"

namespace
{
    class PluginGraphicsDeviceAdapter : public IPluginGraphicsDevice
    {
    public:
        int GetRenderer() override
        {
            GfxDevice* device = GetRealGfxDevice();
            return device != nullptr ? int(device->GetRenderer()) : int(kGfxRendererNull);
        }

        void* GetNativeGfxDevice() override
        {
            GfxDevice* device = GetRealGfxDevice();
            return device != nullptr ? device->GetNativeGfxDevice() : nullptr;
        }

        void InvalidateState() override
        {
            if (GfxDevice* device = GetRealGfxDevice())
                device->InvalidateState();
        }

        // The leading :: picks the free function; without it the method would call itself without
        // end.
        bool IsRealGfxDeviceThreadOwner() override { return ::IsRealGfxDeviceThreadOwner(); }

        // The current device hands the real one over to the calling thread
        // and takes it back.
        void AcquireThreadOwnership() override
        {
            if (GfxDevice* device = GetGfxDevice())
                device->AcquireThreadOwnership();
        }

        void ReleaseThreadOwnership() override
        {
            if (GfxDevice* device = GetGfxDevice())
                device->ReleaseThreadOwnership();
        }

        void BeforePluginRender() override
        {
            if (GfxDevice* device = GetRealGfxDevice())
                device->BeforePluginRender();
        }

        void AfterPluginRender() override
        {
            if (GfxDevice* device = GetRealGfxDevice())
                device->AfterPluginRender();
        }
    };

    // One instance without data serves all callers, so the reference handed out below stays valid
    // while the program runs.
    PluginGraphicsDeviceAdapter gAdapter;
}

IPluginGraphicsDevice& GetPluginGraphicsDeviceAdapter()
{
    return gAdapter;
}
