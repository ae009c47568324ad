/*
 * Runs one camera's deferred rendering from sorting to the final image. The entry function starts
 * a sort job, waits for it, and then lets a short-lived loop object fill the G-buffer in the
 * sorted order. The geometry pass also yields the shadow receiver bounds and the list of leftover
 * objects, which the light setup, the depth pass for forward objects and the lighting depend on,
 * so it has to come first. Reflections and lights are then added to the fourth target, which is
 * either the camera target itself (HDR) or a pooled buffer that the final pass copies over. Two
 * shared materials persist between renders until runtime clean-up.
 */
#include "Runtime/Camera/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ActiveLightingContext.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/DeferredCameraTextures.h"
#include "Runtime/Camera/RenderLoops/DeferredGeometryPass.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderLoops/LightingLayers.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/PrePassStencil.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace DeferredPrivate
{
    // Both pointers start as null and are filled lazily through their address during a render, so
    // code here has to allow for null until that has succeeded.
    Norvo::Material* s_LightMaterial = nullptr;
    Norvo::Material* s_ReflectionsMaterial = nullptr;
}

namespace
{
    ProfilerInformation gSort("RenderDeferred.Sort", kGroupRender);
    ProfilerInformation gGBuffer("RenderDeferred.GBuffer", kGroupRender);
    ProfilerInformation gFinalPass("RenderDeferred.FinalPass", kGroupRender);
    ProfilerInformation gForwardObjectsToDepth("RenderDeferred.ForwardObjectsToDepth", kGroupRender);
    ProfilerInformation gCombineDepthNormals("RenderDeferred.CombineDepthNormals", kGroupRender);

    const int kShaderPathDeferred = Prismal::kPassLightModeToRenderPath[Prismal::kPassDeferred];
    // The shading material needs pass 0 for lights and pass 1 for the final blit; with fewer
    // passes the whole loop is abandoned before anything is drawn.
    const int kLightPassCount = 2;
    const int kReflectionsPassCount = 1;
    const RenderTextureFormat kRTFormatARGB2101010 = 8;

    // Tries to create the material before it looks at the mode, so the answer covers both:
    // reflections are drawn in screen space when the mode is not disabled and a material really
    // exists. Without graphics settings the answer is false, and objects sample their probes in
    // the G-buffer pass instead.
    bool UsesDeferredReflections()
    {
        GraphicsSettings* settings = GetGraphicsSettingsPtr();
        if (settings == nullptr)
            return false;
        const BuiltinShaderSettings& reflections = settings->GetBuiltinShaderSettings(GraphicsSettings::kDeferredReflections);
        reflections.CreateMaterialIfNeeded(&DeferredPrivate::s_ReflectionsMaterial, kReflectionsPassCount);
        return reflections.m_Mode != BuiltinShaderSettings::kBuiltinShaderModeDisabled &&
               DeferredPrivate::s_ReflectionsMaterial != nullptr;
    }

    // The capability table is indexed by the format value itself, so the constant has to stay in
    // step with the format numbering.
    RenderTextureFormat TenBitOr32(const GraphicsCaps& caps)
    {
        return caps.supportsRenderTextureFormat[kRTFormatARGB2101010] ? kRTFormatARGB2101010 : kRTFormatARGB32;
    }

    // The sample every object gets when reflections are drawn in screen space:
    // nothing reflected in the G-buffer.
    ReflectionSample BlackReflectionSample()
    {
        ReflectionSample sample;
        const Vector4f decode = GetTextureDecodeValues(kTexUsageNone, kTexColorSpaceLinear);
        // Both entries get the same cube and decode values, so a blend between the two gives black
        // whatever its weight.
        for (ReflectionSampleEntry* entry : {&sample.first, &sample.second})
        {
            entry->texture = builtintex::GetBlackCubeTextureID();
            entry->hdrDecode = decode;
        }
        return sample;
    }
}

// A three-way result below zero means that a goes first. Equal objects give false in both
// directions, which a sort predicate must guarantee.
bool RenderDeferredObjectSorter::operator()(const RenderObjectData& a, const RenderObjectData& b) const
{
    return CompareDeferredObjects(a, b, sortByDistance) < 0;
}

RenderTextureFormat ChooseReflectionBufferFormat(bool hdr, const GraphicsCaps& caps)
{
    // An HDR camera on a device without half floats falls through to the same choice as a
    // low-range one: 10-bit if supported, else 8 bits per channel.
    if (hdr && caps.supportsRenderTextureFormat[kRTFormatARGBHalf])
        return kRTFormatARGBHalf;
    return TenBitOr32(caps);
}

// Keeps the addresses of both arguments, so they must outlive the loop. The draw order starts
// empty and has to be filled before the G-buffer pass, which would otherwise draw no object.
DeferredRenderLoop::DeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects)
    : m_Context(&context), m_Objects(&objects), m_DrawOrder(kMemDynamicArray)
{
}

// Works in three steps: take and clear the targets, set up the per-object caches, then walk the
// draw order. The receiver flag is reset here, but leftovers and receiverBounds are only added to,
// so the caller passes them in empty.
void DeferredRenderLoop::RenderGBuffer(RenderTexture* target, const LightingLayers& layers,
                                       RenderObjectDataContainer& leftovers, bool& hasShadowReceivers,
                                       MinMaxAABB& receiverBounds, RenderTexture* gbuffer[kGBufferTargetCount], bool hdr,
                                       bool deferredReflections)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderLoopProfileScope profile(gGBuffer, &camera);
    ScopedGPUSection section(4);
    // The distance used for shadow culling is preferred, so the receivers marked here agree with
    // the casters that were culled; the camera computes one when there is no cull data.
    const float shadowDistance =
        m_Context->m_ShadowCullData != nullptr ? m_Context->m_ShadowCullData->shadowDistance : camera.CalculateShadowDistance();
    device.SetBackfaceMode(false);
    // One state serves the whole pass. What differs between objects is the stencil reference,
    // handed over with each draw.
    const DeviceStencilState* gbufferStencil = device.CreateStencilState(BasePassStencilState());
    hasShadowReceivers = false;

    // Some drivers mishandle sRGB writes into the G-buffer; their targets stay linear.
    const RenderTextureReadWrite colorReadWrite = caps.gbufferSetupWorkaround ? kRTReadWriteLinear : kRTReadWriteDefault;
    const RenderTextureFormat formats[kGBufferTargetCount] = {kRTFormatARGB32, kRTFormatARGB32, TenBitOr32(caps),
                                                              TenBitOr32(caps)};
    const RenderTextureReadWrite readWrites[kGBufferTargetCount] = {colorReadWrite, colorReadWrite, kRTReadWriteLinear,
                                                                    kRTReadWriteLinear};
    // With HDR the fourth slot belongs to the camera target, so three buffers come from the pool;
    // otherwise four do.
    const int pooledCount = hdr ? kGBufferTargetCount - 1 : kGBufferTargetCount;
    for (int i = 0; i < kGBufferTargetCount; ++i)
        gbuffer[i] = nullptr;
    for (int i = 0; i < pooledCount; ++i)
    {
        gbuffer[i] = GetNamedTempBuffer("Deferred GBuffer", kDepthFormatNone, formats[i], 0, -1, -1, readWrites[i]);
        // A buffer that could not be had stays null and is not registered, so later steps test
        // each slot before using it. Registered ones can be found by their built-in type for the
        // rest of the render.
        if (gbuffer[i] != nullptr)
            AddRenderLoopTempBuffer(m_Context->m_RenderLoop, BuiltinRenderTextureType(kBuiltinRTGBuffer0 + i), gbuffer[i]);
    }
    // The target is null when the camera draws to the back buffer, so a null fourth slot is normal
    // with HDR; the surface list below then takes the back buffer's colour.
    if (hdr)
        gbuffer[3] = target;

    // Geometry is drawn against the camera target's own depth surface, so the same depth and
    // stencil serve the lighting and whatever is drawn on that target afterwards.
    const RenderSurfaceHandle depth = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
    const bool keepDepth = camera.GetClearFlags() == Camera::kDontClear;
    unsigned options = RenderTexture::kDontRestoreColor | (keepDepth ? 0u : unsigned(RenderTexture::kDontRestoreDepth));
    if (hdr)
    {
        // The camera's background has to be in its target before that target joins the G-buffer,
        // because the zero clear further down leaves it out.
        RenderTexture::SetActive(target, 0, -1, RenderTexture::kKeepViewport);
        camera.ClearNoSkybox(true);
        options |= RenderTexture::kKeepViewport;
    }
    RenderSurfaceHandle colors[kGBufferTargetCount];
    for (int i = 0; i < kGBufferTargetCount; ++i)
        colors[i] = gbuffer[i] != nullptr ? gbuffer[i]->GetColorSurfaceHandle()
                                          : (i == 3 && hdr ? device.GetBackBufferColorSurface() : RenderSurfaceHandle());
    // Counts the pooled targets alone; the fourth surface of an HDR camera does not come from the
    // pool and is not checked.
    bool complete = true;
    for (int i = 0; i < pooledCount; ++i)
        complete = complete && colors[i].IsValid();
    if (complete)
    {
        // With HDR this binds and clears three targets and then binds four; without it, four are
        // bound and cleared at once, so the light buffer starts from zero.
        RenderTexture::SetActive(pooledCount, colors, depth, gbuffer, 0, -1, options);
        // A camera that clears nothing keeps its depth and stencil and has just the colours
        // zeroed. In the other case depth goes to 1 and stencil to 0, which marks a pixel as
        // background until geometry writes its byte.
        GraphicsHelper::Clear(keepDepth ? kGfxClearColor : kGfxClearAll, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0,
                              &passContext);
        // The camera target keeps its background under the G-buffer's emission.
        if (hdr)
            RenderTexture::SetActive(kGBufferTargetCount, colors, depth, gbuffer, 0, -1, options);
    }
    device.SetViewMatrix(m_Context->m_CurCameraMatrix);
    camera.ExecuteCameraEvent(kRenderCameraEventBeforeGBuffer, passContext);

    bool hasTetrahedra = false;
    const bool probesBaked = AreLightProbesBakedForRendering(hasTetrahedra);
    const LightmapTables& lightmaps = GetCurrentLightmapTables();
    SetupLightmaps(lightmaps, passContext);

    RenderLoopStats stats;
    // Created ahead of the caches and the pass batcher because they are constructed on it.
    BatchRenderer batch(stats);
    SHConstantCache shCache(batch, stats);
    LightmapSTCache lightmapSTCache(batch);
    ReflectionProbeCache reflectionCache(batch, stats);
    ReflectionSample defaultSample;
    // With screen-space reflections the black sample is set once and the loop never touches
    // reflections again. Otherwise the default sample is fetched here once and passed along with
    // each drawn object.
    if (deferredReflections)
    {
        reflectionCache.m_Current = BlackReflectionSample();
        SetReflections(batch, reflectionCache.m_Current);
    }
    else
        defaultSample = GetReflectionProbes().GetDefaultSample();
    const SphericalHarmonicsL2& ambientProbe = GetAmbientProbeForRendering();
    RenderObjectDataContainer& objects = *m_Objects;
    // Makes room for roughly one leftover in sixteen, so 160 objects reserve 10 more slots. It is
    // a guess that saves reallocations, not a limit.
    leftovers.reserve(leftovers.size() + objects.size() / 16);
    DeferredPassBatcher batcher(device, passContext, batch);

    for (int32_t index : m_DrawOrder)
    {
        const RenderObjectData& object = objects[index];
        const VisibleNode& node = *object.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        // Kept apart from the renderer's own setting because the stencil byte needs the range
        // alone, while the receiver bounds need range and setting together.
        const bool withinShadowDistance =
            IsWithinShadowDistance(object.distanceAlongView, node.worldAABB, m_Context->m_CurCameraMatrix, shadowDistance);
        const bool receivesShadows = withinShadowDistance && renderer.GetReceiveShadows();

        const int subShaderIndex = GetPathSubShaderIndex(object, kShaderPathDeferred);
        // A negative index means the shader has no deferred sub-shader. The object is passed on
        // with its shadow state, so that it can still widen the receiver bounds and raise the flag
        // even though it is not drawn here.
        if (subShaderIndex < 0)
        {
            HandBackToForward(object, receivesShadows, leftovers, receiverBounds, hasShadowReceivers);
            continue;
        }
        // BeginObject stands left of the && so that it runs for every object drawn here; the
        // shader is asked about batching only when it returns true.
        if (batcher.BeginObject(object, subShaderIndex) && ShaderDisablesBatching(object.shader, node.lodFade))
            batch.Flush();
        lightmapSTCache.Apply(renderer, object.staticBatchIndex);
        ApplyObjectSH(shCache, node, ambientProbe, probesBaked);
        if (!deferredReflections)
            ApplyObjectReflections(reflectionCache, renderer, node.worldAABB, defaultSample);
        // For example, a lightmapped object within the shadow distance gets 0x80, the same object
        // beyond it 0xA0, and one that is neither lightmapped nor probe-lit 0xC0.
        const uint32_t stencil = CalculateGeometryPassStencil(renderer, withinShadowDistance, layers, hasTetrahedra, probesBaked);
        // The draw comes first in the condition, so it happens for objects that receive no shadows
        // too. The bounds grow only if it reports success and the object receives shadows.
        if (batcher.DrawPasses(object, subShaderIndex, Prismal::kPassDeferred, stencil, gbufferStencil, &lightmaps) &&
            receivesShadows)
            receiverBounds.Encapsulate(node.worldAABB);
    }
    // Draws still pending must go out before the event below, or its command buffers would run
    // ahead of the last objects.
    batch.Flush();
    camera.ExecuteCameraEvent(kRenderCameraEventAfterGBuffer, passContext);
}

// Puts the light buffer on screen with pass 1 of the shading material. The background is cleared
// in first and the blit goes over it.
void DeferredRenderLoop::RenderFinalPass(RenderTexture* target, RenderTexture* lightBuffer)
{
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *m_Context->m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderLoopProfileScope profile(gFinalPass, &camera);
    ScopedGPUSection section(1);
    device.SetBackfaceMode(false);
    RenderTexture::SetActive(target, 0, -1, 0);
    // In wireframe the full-screen blit would draw just its edges, so the mode is switched off and
    // put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    const DeferredPropertyNames& names = GetDeferredPropertyNames();
    // 128 is 0x80, the bit that geometry leaves in the stencil while the clear leaves 0, which
    // lets the material tell drawn pixels from background.
    passContext.properties.SetFloat(names.stencilNonBackground, 128.0F);
    camera.ClearNoSkybox(true);
    // The light buffer is null if the pool could not supply it; a white texture is bound then, so
    // the shader does not read a stale one.
    if (lightBuffer != nullptr)
        lightBuffer->SetGlobalProperty(names.lightBuffer, passContext);
    else
        passContext.properties.SetTextureWithPlacement(names.lightBuffer, builtintex::GetWhiteTexture(), Vector2f(1.0F, 1.0F),
                                                       Vector2f(0.0F, 0.0F));

    camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass, passContext);
    // The source is null because the shader reads the light buffer through the global property set
    // above.
    ImageFilters::Blit(nullptr, target, DeferredPrivate::s_LightMaterial, 1, false, -1, Vector2f(1.0F, 1.0F),
                       Vector2f(0.0F, 0.0F));
    camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass, passContext);
    device.SetWireframe(wireframe);
}

void DoDeferredRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects,
                          RenderObjectDataContainer& leftovers, RenderTexture*& depthTexture,
                          RenderTexture*& depthNormalsTexture, ActiveLights& lights, bool* depthWasResolved)
{
    if (!BeginDeferredPath(context, depthTexture, depthNormalsTexture, depthWasResolved))
        return;
    // This check comes before any drawing, so on failure leftovers is still empty and depthTexture
    // has not been assigned by the G-buffer step.
    if (RefreshBuiltinShaderMaterial(GraphicsSettings::kDeferredShading, DeferredPrivate::s_LightMaterial, kLightPassCount) == nullptr)
        return;
    GfxDevice& device = *GetGfxDevice();
    Camera& camera = *context.m_Camera;
    ShaderPassContext& passContext = *g_SharedPassContext;
    const GraphicsCaps& caps = GetGraphicsCaps();

    DeferredRenderLoop loop(context, objects);
    JobFence sortFence;
    {
        PROFILER_AUTO_OBJECT(gSort, &camera);
        const RenderDeferredObjectSorter sorter{UseCoarseDistanceFirst(camera.GetOpaqueSortMode(), caps.usesHiddenSurfaceRemoval)};
        // The sort may run as a job while the set-up below goes on. Until the fence is synced,
        // nothing here may read or change the objects or the draw order.
        StartDeferredObjectSort(objects, loop.m_DrawOrder, sorter, sortFence);
    }

    const Vector4f fade = SetupShadowFadeAndAmbient(device, camera);
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The target's surfaces have to exist before the G-buffer pass asks for its depth handle.
    if (target != nullptr)
        target->Create();
    const LightingLayers layers(CalculateLightingLayers());
    const bool deferredReflections = UsesDeferredReflections();
    // The geometry and light passes own the stencil, so shader passes may not apply their own
    // stencil state. It is enabled again once lighting is done, and an early return in between
    // would leave it off.
    passContext.passStencilEnabled = false;
    const bool hdr = camera.IsUsingHDR();
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // During the geometry pass the last two components are 1; the real fade values go back in just
    // before lighting.
    builtins.SetVectorParam(kShaderVecNorvoLightmapFade, Vector4f(fade.x, fade.y, 1.0F, 1.0F));
    // The G-buffer pass reads the sorted objects and their order, so the job must have finished
    // here.
    SyncFence(sortFence);

    MinMaxAABB receiverBounds;
    bool hasShadowReceivers = false;
    RenderTexture* gbuffer[kGBufferTargetCount] = {};
    loop.RenderGBuffer(target, layers, leftovers, hasShadowReceivers, receiverBounds, gbuffer, hdr, deferredReflections);
    // A first choice that the depth resolve below may replace with a real depth copy, as it does
    // on OpenGL.
    depthTexture = gbuffer[0];
    // The padding gives a receiver that is flat along an axis some thickness. Bounds without any
    // receiver are invalid and stay untouched.
    if (receiverBounds.IsValid())
        receiverBounds.Expand(0.01F);

    ActiveLightingContext lightingContext;
    // Needs the receiver bounds, so it cannot move ahead of the G-buffer pass.
    SetupActiveLightsContext(lightingContext, lights, context, receiverBounds);

    const int depthMode = camera.GetDepthTextureMode();
    // Leftover objects are missing from the depth buffer at this point, so they are drawn into it
    // here when lights or the camera's depth texture depend on them.
    if (caps.supportsStencilInDepthTexture && ForwardObjectsNeedDepth(lights, depthMode))
    {
        RenderLoopProfileScope profile(gForwardObjectsToDepth, &camera);
        const RenderSurfaceHandle colorSurface = gbuffer[0] != nullptr ? gbuffer[0]->GetColorSurfaceHandle() : RenderSurfaceHandle();
        const RenderSurfaceHandle depthSurface = target != nullptr ? target->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface();
        RenderForwardObjectsIntoDepth(context, target, &leftovers, colorSurface, depthSurface,
                                      target != nullptr ? target->GetWidth() : 0, target != nullptr ? target->GetHeight() : 0,
                                      (depthMode & Camera::kDepthTexDepthBit) != 0);
        if (hdr)
            RenderTexture::SetActive(target, 0, -1, 0);
    }

    TextureID depthTextureID = target != nullptr ? target->GetSecondaryTextureID() : TextureID();
    ResolveDepthIntoTextureIfNeeded(device, *context.m_RenderLoop, target != nullptr ? target->GetDepthFormat() : kDepthFormat24,
                                    depthTexture, &depthTextureID, depthWasResolved);
    if (caps.supportsStencilInDepthTexture)
    {
        // A camera on the back buffer has no target to take the size from, so the first G-buffer
        // target stands in; with neither, the depth properties keep their old values.
        RenderTexture* sized = target != nullptr ? target : gbuffer[0];
        if (sized != nullptr)
        {
            const DeferredPropertyNames& names = GetDeferredPropertyNames();
            for (const Prismal::FastPropertyName& name : {names.cameraDepth, names.lastCameraDepth})
                passContext.properties.SetTextureWithExplicitSize(name, depthTextureID, sized->GetGLWidth(),
                                                                  sized->GetGLHeight(), sized->GetTexelSizeX(),
                                                                  sized->GetTexelSizeY());
        }
    }
    // Reflections and lights read the G-buffer through these global properties, so they are set
    // before both. Null slots are skipped.
    for (int i = 0; i < kGBufferTargetCount; ++i)
        if (gbuffer[i] != nullptr)
            gbuffer[i]->SetGlobalProperty(GetDeferredPropertyNames().gbuffer[i], passContext);

    // The G-buffer pass stored black reflections in this mode, so adding them here does not count
    // them twice.
    if (deferredReflections)
    {
        RenderTexture* reflections = nullptr;
        loop.RenderReflections(target, reflections);
        loop.AddReflectionsToEmission(reflections, gbuffer[3]);
    }

    builtins.SetVectorParam(kShaderVecNorvoLightmapFade, fade);
    loop.RenderLighting(lightingContext, target, depthTextureID, gbuffer, fade, layers, hasShadowReceivers);
    passContext.passStencilEnabled = true;

    if (hdr)
    {
        // The lights were added into the camera target itself.
        camera.ExecuteCameraEvent(kRenderCameraEventBeforeFinalPass, passContext);
        camera.ExecuteCameraEvent(kRenderCameraEventAfterFinalPass, passContext);
    }
    else
        loop.RenderFinalPass(target, gbuffer[3]);

    if ((depthMode & Camera::kDepthTexDepthNormalsBit) != 0)
    {
        RenderLoopProfileScope profile(gCombineDepthNormals, &camera);
        depthNormalsTexture = CombineDepthNormalsTexture(context, leftovers);
    }
    // The steps above may have left other targets bound; whoever draws next expects the camera
    // target.
    RenderTexture::SetActive(target, 0, -1, 0);
    // Clears the stencil alone, so the depth that the geometry wrote survives for later draws.
    if (camera.GetClearStencilAfterLightingPass())
        device.Clear(kGfxClearStencil, ColorRGBAf(0.0F, 0.0F, 0.0F, 0.0F), 1.0F, 0);

    device.SetViewMatrix(context.m_CurCameraMatrix);
    device.SetBackfaceMode(false);
    SetupOddNegativeScale(device, false);
    CleanupActiveLightsContext(lightingContext);
    loop.m_DrawOrder.clear_and_free();
}

// Just sets the pointers to null and destroys nothing. The next deferred render finds null and
// asks for the materials again.
void CleanupDeferredRenderLoop()
{
    DeferredPrivate::s_LightMaterial = nullptr;
    DeferredPrivate::s_ReflectionsMaterial = nullptr;
}

namespace
{
    void ReleaseDeferredMaterials(void*)
    {
        CleanupDeferredRenderLoop();
    }

    // Registered during static initialization. There is no start-up callback because the materials
    // are made on demand.
    RegisterRuntimeInitializeAndCleanup s_RegisterDeferredCleanup(nullptr, ReleaseDeferredMaterials);
}
