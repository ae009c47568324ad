// Installs the render loop, the depth pass and the replacement pass behind
// the camera's rendering hooks.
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

    void RenderVisibleWithReplacement(Camera&, const CullResults& results, Shader* shader, const char* tag,
                                      ShaderPassContext& context)
    {
        RenderSceneShaderReplacement(results.visibleRecords, shader, tag != nullptr ? tag : "", context);
    }

    void InstallRenderLoop(void*)
    {
        CameraRenderingHooks hooks = GetCameraRenderingHooks();
        hooks.doRenderLoop = &RenderCameraLoop;
        hooks.renderSceneDepthPass = &RenderVisibleDepth;
        hooks.renderSceneShaderReplacement = &RenderVisibleWithReplacement;
        SetCameraRenderingHooks(hooks);
    }

    void RemoveRenderLoop(void*)
    {
        CameraRenderingHooks hooks = GetCameraRenderingHooks();
        hooks.doRenderLoop = nullptr;
        hooks.renderSceneDepthPass = nullptr;
        hooks.renderSceneShaderReplacement = nullptr;
        SetCameraRenderingHooks(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterRenderLoop(InstallRenderLoop, RemoveRenderLoop);
}
