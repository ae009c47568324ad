// The render manager reaches the probes' frame update through its hooks.
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void UpdateReflectionProbes()
    {
        // While there are no probes to fetch the hook does nothing, so a frame without them passes
        // through unchanged.
        if (ReflectionProbes* probes = GetReflectionProbesPtr())
            probes->Update();
    }

    void InstallUpdate(void*)
    {
        // The whole table is read, changed in one entry and installed again, so that the entries
        // set by other code are kept.
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.updateReflectionProbes = &UpdateReflectionProbes;
        gCameraRenderingHooks.Install(hooks);
    }

    void RemoveUpdate(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.updateReflectionProbes = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterReflectionProbesUpdate(InstallUpdate, RemoveUpdate);
}
