/*
 * Takes one camera's frame through a fixed order of stages, with the draw lists built first and
 * everything later reading them. The borrowed cull results and shadow cache are put in the loop's
 * context at the start and taken out at the end. The opaque stage calls a loop chosen by path
 * through a hook slot. Any depth textures that loop returns stay in locals, so the transparent
 * stage can still add its objects to them.
 */
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
    ProfilerInformation gRenderPrepare("Render.Prepare", kGroupRender);
    ProfilerInformation gDoRenderLoopOpaque("Render.OpaqueGeometry", kGroupRender);
    ProfilerInformation gRenderTransparent("Render.TransparentGeometry", kGroupRender);
}

constinit HookSlot<RenderPathLoops> gRenderPathLoopHooks(RenderPathLoops{
    .forward = &DoForwardShaderRenderLoop, .prePass = &DoPrePassRenderLoop, .deferred = &DoDeferredRenderLoop});

ForwardPathLoopFunc GetForwardPathLoop()
{
    const ForwardPathLoopFunc forward = gRenderPathLoopHooks.Get().forward;
    // The null test happens at call time, so a default RenderPathLoops may be installed at any
    // moment and forward drawing still works.
    return forward != nullptr ? forward : &DoForwardShaderRenderLoop;
}

void DoRenderLoop(RenderLoop& loop, RenderingPath path, CullResults& cullResults, ShadowMapCache& shadowCache,
                  bool dontRenderRenderables)
{
    RenderLoopContext& context = loop.m_Context;
    Camera& camera = *context.m_Camera;
    GfxDevice& device = *GetGfxDevice();
    context.m_CullResults = &cullResults;
    context.m_ShadowCullData = cullResults.shadowCullData;
    context.m_ShadowMapCache = &shadowCache;
    // Read before any stage runs, because a loop may change wireframe on the device; the last line
    // writes this value back.
    const bool wireframe = device.GetWireframe();
    const ShaderReplaceData replaceData = GetShaderReplaceData(cullResults);
    RenderObjectDataContainer& opaque = loop.m_Objects[RenderLoop::kOpaqueList];
    RenderObjectDataContainer& transparent = loop.m_Objects[RenderLoop::kTransparentList];

    {
        PROFILER_AUTO_OBJECT(gRenderPrepare, &camera);
        // PrepareFrame empties the object lists, so it has to come before the build that fills
        // them.
        loop.PrepareFrame(dontRenderRenderables);
        BuildRenderObjectLists(loop, cullResults.visibleRecords, replaceData);
    }
    device.SetSRGBWrite(GetActiveColorSpace() == kColorSpaceLinear);

    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthWasResolved = false;
    {
        RenderLoopProfileScope stage(gDoRenderLoopOpaque, &camera);
        context.m_RenderQueueStart = 0;
        // The same constant starts the transparent range further down, so the two queue ranges
        // meet without a gap.
        context.m_RenderQueueEnd = kTransparentQueueStart;
        if (path == kRenderPathPrePass || path == kRenderPathDeferred)
        {
            RenderObjectDataContainer leftovers(kMemTempAlloc);
            const RenderPathLoops& loops = gRenderPathLoopHooks.Get();
            const DeferredPathLoopFunc pathLoop = path == kRenderPathDeferred ? loops.deferred : loops.prePass;
            // With no loop, all opaque objects become leftovers, both depth textures stay null and
            // depthWasResolved stays false.
            if (pathLoop != nullptr)
                pathLoop(context, opaque, leftovers, depthTexture, depthNormalsTexture, cullResults.activeLights,
                         &depthWasResolved);
            else
                leftovers = opaque;
            RenderRemainingObjectsThatCantHandleDeferred(path, loop, cullResults, depthWasResolved, depthTexture,
                                                         depthNormalsTexture, leftovers);
        }
        else
        {
            // The first draw of the frame asks for the clear; the transparent call passes false
            // for it, which keeps the opaque image and the sky.
            GetForwardPathLoop()(context, opaque, true, false, cullResults.activeLights, true, 0);
        }
    }

    camera.RenderSkybox();
    RenderImageFilters(loop, camera.GetTargetTexture(), true);

    {
        RenderLoopProfileScope stage(gRenderTransparent, &camera);
        context.m_RenderQueueStart = kTransparentQueueStart;
        context.m_RenderQueueEnd = kQueueRangeEnd;
        GetForwardPathLoop()(context, transparent, false, false, cullResults.activeLights, false, 0);
        // On the forward paths depthTexture is still null here, so this call adds nothing.
        UpdateCameraDepthTextures(camera, depthTexture, depthNormalsTexture, transparent, replaceData, depthWasResolved,
                                  false, false, *g_SharedPassContext);
    }

    // These point at the caller's objects, which the context must not hold on to after the frame.
    context.m_CullResults = nullptr;
    context.m_ShadowCullData = nullptr;
    context.m_ShadowMapCache = nullptr;
    device.SetWireframe(wireframe);
}
