// Installs the render loop, the depth pass, the replacement pass, the
// screen-space shadow depth question and the clean-up of a render's
// temporaries behind the camera's rendering hooks.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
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

    // Directional shadows collected into screen space read the camera's
    // depth texture.
    bool NeedsScreenSpaceShadowDepth(const Camera& camera, const CullResults& results)
    {
        return UseScreenSpaceShadows() && results.activeLights.hasShadowedDirLight && camera.CalculateCanDoShadows();
    }

    // Without this every render would keep its loop's buffers and its
    // command buffers' temporaries taken from the pool for good.
    void CleanupAfterRendering(Camera& camera, const CullResults* results)
    {
        if (results != nullptr)
            for (const ActiveLight& light : results->activeLights.lights)
                if (light.shadowedLight != nullptr && light.lightData != nullptr)
                    light.lightData->m_Events.ReleaseTempRTs();
        camera.ReleaseCommandBufferTempRTs();
        if (RenderLoop* loop = camera.GetRenderLoop())
            CleanupAfterRenderLoop(*loop);
    }

    void InstallRenderLoop(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.doRenderLoop = &RenderCameraLoop;
        hooks.renderSceneDepthPass = &RenderVisibleDepth;
        hooks.renderSceneShaderReplacement = &RenderVisibleWithReplacement;
        hooks.needsScreenSpaceShadowDepth = &NeedsScreenSpaceShadowDepth;
        hooks.cleanupAfterRendering = &CleanupAfterRendering;
        gCameraRenderingHooks.Install(hooks);
    }

    void RemoveRenderLoop(void*)
    {
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.doRenderLoop = nullptr;
        hooks.renderSceneDepthPass = nullptr;
        hooks.renderSceneShaderReplacement = nullptr;
        hooks.needsScreenSpaceShadowDepth = nullptr;
        hooks.cleanupAfterRendering = nullptr;
        gCameraRenderingHooks.Install(hooks);
    }

    RegisterRuntimeInitializeAndCleanup s_RegisterRenderLoop(InstallRenderLoop, RemoveRenderLoop);
}
