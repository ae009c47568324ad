/*
 * Covers three steps of a camera's render: it draws the visible objects with a replacement shader,
 * decides whether screen-space shadows need depth, and releases the temporaries held by lights,
 * camera and render loop.
 */
#include "Runtime/Camera/RenderLoops/CameraRenderSteps.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/ShadowMapPreparation.h"

void RenderCameraWithReplacement(Camera&, const CullResults& results, Shader* shader, const char* tag,
                                 ShaderPassContext& context)
{
    // A null tag becomes an empty string, so the callee gets a real string pointer either way.
    RenderSceneShaderReplacement(results.visibleRecords, shader, tag != nullptr ? tag : "", context);
}

bool CameraNeedsScreenSpaceShadowDepth(const Camera& camera, const CullResults& results)
{
    return UseScreenSpaceShadows() && results.activeLights.hasShadowedDirLight && camera.CalculateCanDoShadows();
}

void CleanupCameraAfterRendering(Camera& camera, const CullResults* results)
{
    if (results != nullptr)
        for (const ActiveLight& light : results->activeLights.lights)
            if (light.shadowedLight != nullptr && light.lightData != nullptr)
                light.lightData->m_Events.ReleaseTempRTs();
    camera.ReleaseCommandBufferTempRTs();
    if (RenderLoop* loop = camera.GetRenderLoop())
        CleanupAfterRenderLoop(*loop);
}
