/*
 * Draws a set of objects into a camera's depth texture and then into its depth-normals texture,
 * each step under its own conditions. Each step binds its target, runs one of the replacement
 * loops and has the camera set up its render again, because the binding replaced the active
 * target.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
    ProfilerInformation gIntoDepth("RenderDeferred.ForwardObjectsIntoDepth", kGroupRender);
    ProfilerInformation gIntoDepthNormals("RenderDeferred.ForwardObjectsIntoDepthNormals", kGroupRender);

    // The texture's colour surface over the depth surface of the camera's
    // current target (the back buffer's for none).
    void BindColorWithCameraDepth(RenderTexture& texture, Camera& camera)
    {
        RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
        RenderTexture* target = camera.GetCurrentTargetTexture();
        const RenderSurfaceHandle depth =
            target != nullptr ? target->GetDepthSurfaceHandle() : GetGfxDevice()->GetBackBufferDepthSurface();
        // One entry for the single colour surface, in step with the count of 1 passed to
        // SetActive.
        RenderTexture* textures[1] = {&texture};
        RenderTexture::SetActive(1, &color, depth, textures);
    }
}

void UpdateCameraDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                               RenderObjectDataContainer& objects, const ShaderReplaceData& replaceData,
                               bool depthWasResolved, bool skipDepth, bool simpleSetup, ShaderPassContext& passContext)
{
    // Without a depth texture the depth-normals step is left out as well, even when its own
    // texture is given.
    if (depthTexture == nullptr || objects.empty())
        return;
    const int setupFlags = simpleSetup ? Camera::kRenderFlagSetupTarget
                                       : Camera::kRenderFlagSetupTarget | Camera::kRenderFlagUseFinalFilterTarget;
    GfxDevice& device = *GetGfxDevice();

    // skipDepth and the stencil capability govern this step only; the depth-normals step below
    // runs regardless of them.
    if (!skipDepth && GetGraphicsCaps().supportsStencilInDepthTexture &&
        (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0)
    {
        PROFILER_AUTO_OBJECT(gIntoDepth, &camera);
        device.BeginProfileEvent("RenderDeferred.ForwardObjectsIntoDepth");
        // When the depth was already resolved, the objects are drawn into the texture with its own
        // surfaces. Otherwise its colour surface is paired with the camera's depth surface, so the
        // objects are tested against that depth.
        if (depthWasResolved)
            RenderTexture::SetActive(depthTexture);
        else
            BindColorWithCameraDepth(*depthTexture, camera);
        RenderSceneDepthPass(objects, replaceData, false, passContext);
        camera.SetupRender(passContext, setupFlags);
        device.EndProfileEvent();
    }

    // Stays null when the texture is absent or the camera does not ask for depth-normals, so the
    // shader is fetched only when needed, and a null result from the fetch skips the step too.
    Shader* depthNormalsShader = depthNormalsTexture != nullptr &&
                                         (camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit) != 0
                                     ? Camera::GetCameraDepthNormalsTextureShader()
                                     : nullptr;
    if (depthNormalsShader != nullptr)
    {
        PROFILER_AUTO_OBJECT(gIntoDepthNormals, &camera);
        device.BeginProfileEvent("RenderDeferred.ForwardObjectsIntoDepthNormals");
        BindColorWithCameraDepth(*depthNormalsTexture, camera);
        // Uses the depth-normals shader for every object and leaves the caller's replaceData
        // aside, unlike the depth step above.
        RenderSceneShaderReplacement(objects, depthNormalsShader, "RenderType", passContext);
        camera.SetupRender(passContext, setupFlags);
        device.EndProfileEvent();
    }
}
