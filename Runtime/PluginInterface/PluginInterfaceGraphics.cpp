/*
 * Publishes the graphics function table to plug-ins through the interface registry. Start-up fills
 * the table and registers its address; plug-ins then read the renderer from one atomic and hook
 * device events through the global callback list, while the engine side updates that atomic.
 */
#include "Runtime/PluginInterface/PluginInterfaceGraphics.h"
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <atomic>

namespace
{
    INorvoGraphics s_NorvoGraphics = {};
    // Written by device events on the main thread, read by plug-ins anywhere.
    std::atomic<NorvoGfxRenderer> s_NorvoGraphicsRenderer{kNorvoGfxRendererNull};

    NorvoGfxRenderer GetRenderer()
    {
        // Relaxed order keeps the value whole but orders nothing around it: seeing a new renderer
        // does not prove that other device state is visible yet.
        return s_NorvoGraphicsRenderer.load(std::memory_order_relaxed);
    }

    void RegisterDeviceEventCallback(IGraphicsDeviceEventCallback callback)
    {
        GlobalCallbacks::Get().graphicsDeviceEvent.Register(callback);
    }

    void UnregisterDeviceEventCallback(IGraphicsDeviceEventCallback callback)
    {
        GlobalCallbacks::Get().graphicsDeviceEvent.Unregister(callback);
    }

    void InitializePluginInterfaceGraphics(void*)
    {
        s_NorvoGraphics.GetRenderer = GetRenderer;
        s_NorvoGraphics.RegisterDeviceEventCallback = RegisterDeviceEventCallback;
        s_NorvoGraphics.UnregisterDeviceEventCallback = UnregisterDeviceEventCallback;
        // The slots are filled first because a plug-in can find the table from here on. A missing
        // registry would go unreported and show only as a later null lookup.
        RegisterNorvoInterface(kNorvoGraphicsInterfaceGUID, &s_NorvoGraphics);
    }

    // After the registry (order -1) exists; the table lives for the process.
    RegisterRuntimeInitializeAndCleanup s_PluginInterfaceGraphicsRegistration(InitializePluginInterfaceGraphics,
                                                                              nullptr, 0);
}

INorvoGraphics* GetNorvoGraphicsInterface()
{
    return &s_NorvoGraphics;
}

NorvoGfxRenderer GetNorvoGraphicsRenderer()
{
    return GetRenderer();
}

void SetNorvoGraphicsRenderer(NorvoGfxRenderer renderer)
{
    s_NorvoGraphicsRenderer.store(renderer, std::memory_order_relaxed);
}
