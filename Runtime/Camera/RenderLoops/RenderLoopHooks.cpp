// Installs the render loop and the depth pass behind the camera's rendering
// hooks; suites record both.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    void RenderCameraLoop(Camera& camera, RenderLoop* loop, CullResults& results)
    {
        if (loop != nullptr)
            DoRenderLoop(*loop, RenderingPath(results.sceneCullParameters.renderPath), results, camera.GetShadowMapCache(),
                         false);
    }

    void RenderVisibleDepth(Camera&, const CullResults& results, ShaderPassContext& context)
    {
        RenderSceneDepthPass(results.visibleRecords, GetShaderReplaceData(results), false, context);
    }

    void InstallRenderLoop(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.doRenderLoop = &RenderCameraLoop;
        hooks.renderSceneDepthPass = &RenderVisibleDepth;
        gCameraRenderingHooks.Install(hooks);
    }

    void RemoveRenderLoop(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.doRenderLoop = nullptr;
        hooks.renderSceneDepthPass = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterRenderLoop(InstallRenderLoop, RemoveRenderLoop);
}
