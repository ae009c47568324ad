/*
 * Draws the objects that deferred rendering left over through the forward path, then passes the
 * same list to the camera's depth texture update. An empty list returns before anything is
 * touched. For the deferred path fog stays off across both calls, so the restore has to come last.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

void RenderRemainingObjectsThatCantHandleDeferred(RenderingPath path, RenderLoop& loop, CullResults& cullResults,
                                                  bool depthWasResolved, RenderTexture* depthTexture,
                                                  RenderTexture* depthNormalsTexture, RenderObjectDataContainer& leftovers)
{
    if (leftovers.empty())
        return;
    // Deferred shading draws its leftovers without fog; the flag is put back
    // as it was, the settings never marked changed.
    RenderSettings* settings = path == kRenderPathDeferred ? GetRenderSettingsPtr() : nullptr;
    // Null settings read as fog off, and the same null test guards both setters.
    const bool fog = settings != nullptr && settings->GetUseFog();
    if (settings != nullptr)
        settings->SetUseFogNoDirty(false);

    GetForwardPathLoop()(loop.m_Context, leftovers, true, true, cullResults.activeLights, false, 128);
    UpdateCameraDepthTextures(*loop.m_Context.m_Camera, depthTexture, depthNormalsTexture, leftovers,
                              GetShaderReplaceData(cullResults), depthWasResolved, true, true, *g_SharedPassContext);

    if (settings != nullptr)
        settings->SetUseFogNoDirty(fog);
}
