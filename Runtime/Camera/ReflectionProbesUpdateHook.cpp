// The render manager reaches the probes' frame update through its hooks.
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void UpdateReflectionProbes()
    {
        if (ReflectionProbes* probes = GetReflectionProbesPtr())
            probes->Update();
    }

    void InstallUpdate(void*)
    {
        CameraRenderingHooks hooks = GetCameraRenderingHooks();
        hooks.updateReflectionProbes = &UpdateReflectionProbes;
        SetCameraRenderingHooks(hooks);
    }

    void RemoveUpdate(void*)
    {
        CameraRenderingHooks hooks = GetCameraRenderingHooks();
        hooks.updateReflectionProbes = nullptr;
        SetCameraRenderingHooks(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterReflectionProbesUpdate(InstallUpdate, RemoveUpdate);
}
