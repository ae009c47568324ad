/*
 * Draws a camera's opaque objects in two geometry passes with a lighting pass between them.
 * DoPrePassRenderLoop drives it: it sorts the objects, runs the base pass, makes depth readable as
 * a texture, lights, then runs the final pass. The passes share the sorted index list in
 * m_RenderOrder and the target's depth and stencil, where the base pass leaves a byte per pixel
 * that the lights test. The base pass also gathers the bounds of shadow receivers, which the light
 * set-up needs, so it has to come first. Pass stencil states stay off until lighting is done.
 */
#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredGeometryPass.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/PassSetupHelpers.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    ProfilerInformation gPrePassSort("RenderPrePass.Sort", kGroupRender);
    ProfilerInformation gGeometryPass("RenderPrePass.GeometryPass", kGroupRender);
    ProfilerInformation gPrePassFinalPass("RenderPrePass.FinalPass", kGroupRender);
    ProfilerInformation gPrePassForwardObjectsToDepth("RenderPrePass.ForwardObjectsToDepth", kGroupRender);
    ProfilerInformation gPrePassCombineDepthNormals("RenderPrePass.CombineDepthNormals", kGroupRender);

    const int kShaderPathPrePass = Prismal::kPassLightModeToRenderPath[Prismal::kPassPrepassBase];
    // Surface flags the device keeps on a surface it may skip resolving.
    const uint32_t kKeepAllButLowTwoSurfaceFlags = ~3u;
}

// A strict ordering, as sorting needs: two records that tie on everything compare false both ways.
bool RenderPrePassObjectSorter::operator()(const RenderObjectData& a, const RenderObjectData& b) const
{
    if (int c = CompareDeferredObjects(a, b, coarseDistanceFirst))
        return c < 0;
    // On a tie the larger value goes first, compared as unsigned 16-bit numbers: 0xFFFF, which is
    // -1 when signed, comes before 1.
    return uint16_t(a.sortPriority) > uint16_t(b.sortPriority);
}

// The base and final passes both ask this, so they agree on which objects belong to this path. A
// negative result sends the object back to the caller.
int GetPrePassSubShaderIndex(const RenderObjectData& object)
{
    return GetPathSubShaderIndex(object, kShaderPathPrePass);
}

// RenderFinalPass picks its fallback texture by the same pairing, black for HDR and white
// otherwise; change both together.
ColorRGBAf GetLightBufferClearColor(bool hdr)
{
    // The LDR buffer stores light logarithmically: white is no light.
    return hdr ? ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F) : ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
}

// Keeps pointers to both arguments, which must outlive the loop. m_RenderOrder starts empty and
// has to be filled with indices into objects, or the passes draw nothing.
PrePassRenderLoop::PrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
    : m_Context(&context), m_Objects(&objects), m_RenderOrder(kMemDynamicArray)
{
}

// Expects m_RenderOrder filled and passStencilEnabled off. Returns null if the buffer can't be
// had, in which case nothing is drawn and nothing is handed back.
RenderTexture* PrePassRenderLoop::RenderBasePass(RenderTexture* target, const LightingLayers& layers,
                                                 RenderObjectDataContainer& leftovers, bool& forwardShadowReceivers,
                                                 MinMaxAABB& receiverBounds)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gGeometryPass, &camera);
    ScopedGPUSection section(4);

    // Takes the distance that shadow culling used when there is one, so objects are classed by the
    // same limit.
    const float shadowDistance =
        m_Context->m_ShadowCullData != nullptr ? m_Context->m_ShadowCullData->shadowDistance : camera.CalculateShadowDistance();
    device.SetBackfaceMode(false);
    // One state serves all objects; what differs per object is the reference value passed to
    // DrawPasses.
    const DeviceStencilState* baseStencil = device.CreateStencilState(BasePassStencilState());

    // Set before the early return so that the caller gets a defined value. receiverBounds is not
    // reset: it grows from what the caller passed.
    forwardShadowReceivers = false;
    RenderTexture* normals = GetNamedTempBuffer("Deferred NormalsSpec", kDepthFormatNone, kRTFormatARGB32, 0);
    if (normals == nullptr)
        return nullptr;
    // A camera that clears nothing draws over an earlier image, so existing depth must be loaded
    // and kept. Otherwise loading it would be wasted, as the clear below overwrites it.
    const bool keepDepth = camera.GetClearFlags() == Camera::kDontClear;
    ActivateOverTargetDepth(normals, target,
                            keepDepth ? RenderTexture::kDontRestoreColor
                                      : RenderTexture::kDontRestoreColor | RenderTexture::kDontRestoreDepth);
    AddRenderLoopTempBuffer(m_Context->m_RenderLoop, kBuiltinRTPrePassNormalsGloss, normals);
    // A full clear also zeroes stencil. Lights look for at least 0x80, so pixels no object covers
    // stay unlit.
    GraphicsHelper::Clear(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0,
                          &passContext);
    device.SetViewMatrix(m_Context->m_CurCameraMatrix);
    camera.ExecuteCameraEvent(kRenderCameraEventBeforeGBuffer, passContext);

    RenderLoopStats stats;
    BatchRenderer batch(stats);
    ReflectionProbeCache reflectionCache(batch, stats);
    const ReflectionSample defaultSample = GetReflectionProbes().GetDefaultSample();
    bool hasTetrahedra = false;
    const bool probesBaked = AreLightProbesBakedForRendering(hasTetrahedra);
    // Guesses that one object in sixteen goes back to the caller: 1600 objects reserve 100 places.
    // More still fit, at the cost of growing the array.
    leftovers.reserve(leftovers.size() + m_RenderOrder.size() / 16);
    DeferredPassBatcher batcher(device, passContext, batch);
    RenderObjectDataContainer& objects = *m_Objects;

    for (PrePassRenderData index : m_RenderOrder)
    {
        const RenderObjectData& object = objects[index];
        const VisibleNode& node = *object.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool withinShadowDistance =
            IsWithinShadowDistance(object.distanceAlongView, node.worldAABB, m_Context->m_CurCameraMatrix, shadowDistance);
        // An object beyond the shadow distance counts as receiving nothing, so it can't stretch
        // the receiver bounds.
        const bool receivesShadows = withinShadowDistance && renderer.GetReceiveShadows();

        const int subShaderIndex = GetPrePassSubShaderIndex(object);
        if (subShaderIndex < 0)
        {
            // Also updates the receiver bounds and flag, since an object handed back may receive
            // shadows when it is drawn later.
            HandBackToForward(object, receivesShadows, leftovers, receiverBounds, forwardShadowReceivers);
            continue;
        }
        batcher.BeginObject(object, subShaderIndex);
        ApplyObjectReflections(reflectionCache, renderer, node.worldAABB, defaultSample);
        // 0x80 marks a drawn pixel, 0x40 an object neither lightmapped nor probe-lit, 0x20 one
        // beyond the shadow distance. A dynamically lit object far away thus gets 0xE0, plus its
        // layer bit if it has one.
        const uint32_t stencil = CalculateGeometryPassStencil(renderer, withinShadowDistance, layers, hasTetrahedra, probesBaked);
        // The bounds grow only if a pass was drawn; an object that left no pixels has nothing to
        // receive a shadow on.
        if (batcher.DrawPasses(object, subShaderIndex, Prismal::kPassPrepassBase, stencil, baseStencil, nullptr) &&
            receivesShadows)
            receiverBounds.Encapsulate(node.worldAABB);
    }
    // Batched draws may still be pending, and the event's command buffers must find a finished
    // buffer.
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterGBuffer, passContext);
    return normals;
}

// Draws the objects a second time, now lit from lightBuffer. Accepts a null lightBuffer.
void PrePassRenderLoop::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer, bool hdr)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gPrePassFinalPass, &camera);
    ScopedGPUSection section(1);

    device.SetBackfaceMode(false);
    // Lighting left the light buffer active, and that buffer is about to be sampled.
    RenderTexture::SetActive(target, 0, -1, 0);
    camera.ClearNoSkybox(true);

    const Prismal::FastPropertyName& lightBufferName = GetDeferredPropertyNames().lightBuffer;
    if (lightBuffer != nullptr)
        lightBuffer->SetGlobalProperty(lightBufferName, passContext);
    else
    {
        // The clear colour as a texture, so objects look as if no light had reached them.
        Texture2D* fallback = hdr ? builtintex::GetBlackTexture() : builtintex::GetWhiteTexture();
        passContext.properties.SetTextureWithPlacement(lightBufferName, fallback, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F));
    }

    camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass, passContext);
    const LightmapTables& lightmaps = GetCurrentLightmapTables();
    SetupLightmaps(lightmaps, passContext);
    bool hasTetrahedra = false;
    const bool probesBaked = AreLightProbesBakedForRendering(hasTetrahedra);

    RenderLoopStats stats;
    BatchRenderer batch(stats);
    SHConstantCache shCache(batch, stats);
    LightmapSTCache lightmapSTCache(batch);
    const SphericalHarmonicsL2& ambientProbe = GetAmbientProbeForRendering();
    DeferredPassBatcher batcher(device, passContext, batch);
    RenderObjectDataContainer& objects = *m_Objects;

    // Same order and same skip test as the base pass, so exactly the objects that wrote normals
    // are drawn again.
    for (PrePassRenderData index : m_RenderOrder)
    {
        const RenderObjectData& object = objects[index];
        const int subShaderIndex = GetPrePassSubShaderIndex(object);
        if (subShaderIndex < 0)
            continue;
        const VisibleNode& node = *object.visibleNode;
        batcher.BeginObject(object, subShaderIndex);
        lightmapSTCache.Apply(*node.renderer, object.staticBatchIndex);
        ApplyObjectSH(shCache, node, ambientProbe, probesBaked);
        // Unlike the base pass this gives no stencil state and a reference of 0, but does pass the
        // lightmap tables.
        batcher.DrawPasses(object, subShaderIndex, Prismal::kPassPrepassFinal, 0, nullptr, &lightmaps);
    }
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass, passContext);
}

// Runs the whole path for one camera. The steps depend on each other's results, so their order is
// fixed except where noted.
void DoPrePassRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                         RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                         RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved)
{
    if (!BeginDeferredPath(context, depthTexture, depthNormalsTexture, depthWasResolved))
        return;
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *context.m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();

    PrePassRenderLoop loop(context, objects);
    // The sort may run as a job. Until SyncFence below, neither objects nor m_RenderOrder may be
    // touched; the set-up in between uses neither.
    JobFence sortFence;
    {
        PROFILER_AUTO_OBJECT(gPrePassSort, &camera);
        const RenderPrePassObjectSorter sorter{UseCoarseDistanceFirst(camera.GetOpaqueSortMode(), caps.usesHiddenSurfaceRemoval)};
        StartDeferredObjectSort(objects, loop.m_RenderOrder, sorter, sortFence);
    }

    const Vector4f fade = SetupShadowFadeAndAmbient(device, camera);
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightmapFade, fade);

    RenderTexture* target = camera.GetCurrentTargetTexture();
    if (target != nullptr)
        target->Create();
    const LightingLayers layers(CalculateLightingLayers());
    // This path sets stencil itself through the base pass and lighting; a pass applying its own
    // state would spoil the bytes the lights rely on.
    passContext.passStencilEnabled = false;
    SyncFence(sortFence);

    MinMaxAABB receiverBounds;
    bool forwardShadowReceivers = false;
    RenderTexture* normals = loop.RenderBasePass(target, layers, leftovers, forwardShadowReceivers, receiverBounds);
    // What the caller gets unless a depth step below replaces it; null if the base pass had no
    // buffer.
    depthTexture = normals;
    // With no receivers the bounds are still empty, and an empty box must not be grown into a
    // seemingly real one.
    if (receiverBounds.IsValid())
        receiverBounds.Expand(0.01F);

    ActiveLightingContext lightingContext;
    // Needs the receiver bounds, so it can't run before the base pass.
    SetupActiveLightsContext(lightingContext, lights, context, receiverBounds);

    TextureID depthTextureID = target != nullptr ? target->GetSecondaryTextureID() : TextureID();
    RenderSurfaceHandle colorSurface = normals != nullptr ? normals->GetColorSurfaceHandle() : RenderSurfaceHandle();
    RenderSurfaceHandle depthSurface = target != nullptr ? target->GetDepthSurfaceHandle() : RenderSurfaceHandle();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // These renderers get depth by drawing the objects again into a texture, instead of by copying
    // the depth buffer.
    const bool drawBasePassDepth =
        renderer == kGfxRendererOpenGLES20 || (renderer == kGfxRendererOpenGL && caps.buggyPackedDepthStencil);
    if (drawBasePassDepth)
    {
        if (RenderTexture* basePassDepth = RenderBasePassDepth(context, objects, loop.m_RenderOrder, passContext))
        {
            // All the handles move to the new texture together, so that forward objects added
            // below land in the depth the lights will read.
            depthTextureID = basePassDepth->GetTextureID();
            colorSurface = basePassDepth->GetColorSurfaceHandle();
            depthSurface = basePassDepth->GetDepthSurfaceHandle();
            depthTexture = basePassDepth;
            if (depthWasResolved != nullptr)
                *depthWasResolved = true;
        }
    }

    const int depthMode = camera.GetDepthTextureMode();
    // Handed-back objects weren't drawn by the base pass, so their depth is missing from the
    // buffer at this point.
    if (caps.supportsNativeDepthTexture && ForwardObjectsNeedDepth(lights, depthMode))
    {
        RenderLoopProfileScope profile(gPrePassForwardObjectsToDepth, &camera);
        const int width = target != nullptr ? target->GetWidth() : 0;
        const int height = target != nullptr ? target->GetHeight() : 0;
        // With a depth texture requested all handed-back objects are drawn; otherwise just the
        // shadow receivers. A size of 0 by 0 stands for the back buffer.
        RenderForwardObjectsIntoDepth(context, target, &leftovers, colorSurface, depthSurface, width, height,
                                      (depthMode & Camera::kDepthTexDepthBit) != 0);
    }

    if (!drawBasePassDepth)
    {
        const DepthBufferFormat depthFormat = target != nullptr ? target->GetDepthFormat() : kDepthFormat24;
        ResolveDepthIntoTextureIfNeeded(device, *context.m_RenderLoop, depthFormat, depthTexture, &depthTextureID,
                                        depthWasResolved);
    }

    // Stays null if there is no lighting material, which the steps below allow for.
    RenderTexture* lightBuffer = nullptr;
    loop.RenderLighting(lightingContext, target, depthTextureID, normals, lightBuffer, fade, layers, receiverBounds,
                        forwardShadowReceivers);

    // Back on before the final pass, whose shaders may use stencil states of their own.
    passContext.passStencilEnabled = true;
    // On request only: removes the base pass's bytes so that later rendering starts from stencil
    // 0.
    if (camera.GetClearStencilAfterLightingPass())
        device.Clear(kGfxClearStencil, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0);

    loop.RenderFinalPass(target, lightBuffer, camera.IsUsingHDR());

    if (lightBuffer != nullptr)
    {
        // The final pass has read the buffer for the last time here. The keep mask is 0xFFFFFFFC,
        // so the low two flags are dropped.
        device.SetSurfaceFlags(lightBuffer->GetColorSurfaceHandle(), 0, kKeepAllButLowTwoSurfaceFlags);
        device.SetSurfaceFlags(lightBuffer->GetDepthSurfaceHandle(), 0, kKeepAllButLowTwoSurfaceFlags);
    }

    if ((depthMode & Camera::kDepthTexDepthNormalsBit) != 0)
    {
        RenderLoopProfileScope profile(gPrePassCombineDepthNormals, &camera);
        depthNormalsTexture = CombineDepthNormalsTexture(context, leftovers);
        // Combining rendered into another texture; the caller goes on drawing into the camera's
        // target.
        RenderTexture::SetActive(target, 0, -1, 0);
    }

    // Shadow and depth rendering may have changed the view, so the camera's is put back for what
    // follows.
    device.SetViewMatrix(context.m_CurCameraMatrix);
    device.SetBackfaceMode(false);
    // The lights' data is used throughout RenderLighting, so it can't be released earlier.
    CleanupActiveLightsContext(lightingContext);
    loop.m_RenderOrder.clear_and_free();
}

namespace
{
    void ReleasePrePassMaterials(void*)
    {
        CleanupPrepassRenderLoop();
    }

    // Clean-up only; there is nothing to set up at start, as the material is made on the first
    // lighting pass.
    RegisterRuntimeInitializeAndCleanup s_RegisterPrePassCleanup(nullptr, ReleasePrePassMaterials);
}
