// Installs the depth pass behind the camera's rendering hooks; suites record
// it.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    // The camera is ignored: the cull results supply both the visible nodes and the replacement
    // shader data.
    void RenderVisibleDepth(Camera&, const CullResults& results, ShaderPassContext& context)
    {
        RenderSceneDepthPass(results.visibleRecords, GetShaderReplaceData(results), false, context);
    }

    void InstallRenderLoop(void*)
    {
        // Starts from the hooks already installed and changes one entry, so the other hooks stay
        // in place.
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderSceneDepthPass = &RenderVisibleDepth;
        gCameraRenderingHooks.Install(hooks);
    }

    void RemoveRenderLoop(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderSceneDepthPass = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }

    // Constructing this static object registers both functions, so nothing in this file calls them
    // directly.
    RegisterRuntimeInitializeAndCleanup s_RegisterRenderLoop(InstallRenderLoop, RemoveRenderLoop);
}
