/*
 * Forwards each profiler command, cast to the graphics device's own command type, and drops it
 * when no device exists.
 */
#include "Runtime/Application/ProfilerRenderThreadControl.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/NorvoProfiler.h"

namespace
{
    void SendToRenderThread(int command, uint32_t parameter)
    {
        if (IsGfxDevice())
            GetGfxDevice()->ProfileControl(GfxProfileControl(command), parameter);
    }
}

void InstallProfilerRenderThreadControl()
{
    gProfilerRenderThreadControlHook.Install(SendToRenderThread);
}
