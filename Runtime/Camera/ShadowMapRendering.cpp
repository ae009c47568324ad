/*
 * Renders a light's shadow casters into a temporary shadow map and, for directional lights, can
 * resolve that map into a screen-sized mask. RenderShadowMaps allocates the map, then runs
 * ShadowMapJob through the device; that job picks a routine by light type, which sets matrices and
 * bias and hands each view to RenderCasters for sorting and batched drawing. The job header
 * carries the map, casters, node queue and a private copy of the pass context between these steps.
 * The remaining functions set the keywords and shader parameters that go with sampling the result.
 * The casters' visibility bits must be filled in before a directional or spot map is drawn.
 */
#include "Runtime/Camera/ShadowMapRendering.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/PassSetupHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/ShadowCasterSort.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include <bit>
#include <cmath>
#include <cstdlib>

namespace
{
    ProfilerInformation gCollectShadows("Shadows.CollectShadows", kGroupRender);
    ProfilerInformation gRenderShadowmap("Shadows.RenderShadowmap", kGroupRender);
    ProfilerInformation gRenderJob("Shadows.RenderJob", kGroupRender);
    ProfilerInformation gRenderJobPoint("Shadows.RenderJobPoint", kGroupRender);
    ProfilerInformation gRenderJobSpot("Shadows.RenderJobSpot", kGroupRender);
    ProfilerInformation gRenderJobDir("Shadows.RenderJobDir", kGroupRender);

    const int kShadowMapFormat = 3;
    // Old contents need not be restored when a map or face becomes active, because a full clear
    // follows each activation that uses these flags.
    const unsigned kFaceSetActiveFlags = RenderTexture::kDontRestoreColor | RenderTexture::kDontRestoreDepth;
    // Entry arrays up to this size stay on the stack.
    const size_t kStackSortBytes = 2000;

    // By instance ID: the material dies with the engine's objects at shutdown.
    int gCollectMaterialID = 0;

    // Projection mode 1 goes with the split-sphere keyword, so cascades are then chosen by sphere
    // instead of by depth range.
    bool StableFitProjection() { return CurrentShadowProjection() == 1; }

    // A null light is accepted and runs nothing, so callers can pass on the result of their own
    // null checks unchanged.
    void RunLightEvent(const SharedLightData* light, int event, ShaderPassContext& context)
    {
        if (light != nullptr)
            light->m_Events.ExecuteCommandBuffers(event, context, kProfilerBlocksForRenderLightEvents, light->m_Owner);
    }

    // OpenGL clip depth spans -1 to 1, twice the length of a 0 to 1 range, so the same offset
    // needs double the value there: 0.05 becomes 0.1.
    float ProjectionBias(float bias)
    {
        return GetGraphicsCaps().usesOpenGLTextureCoords ? bias * 2.0f : bias;
    }

    void SetBias(GfxDevice& device, const Vector4f& value)
    {
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightShadowBias, value);
    }

    // Depth 1 is the far end and white is the matching colour value, so texels that no caster
    // covers read as unshadowed in depth maps and in maps that store distance as colour.
    void ClearShadowTarget(GfxDevice& device)
    {
        device.Clear(kGfxClearAll, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
    }

    // A range test, so it depends on the order of the renderer type enum: a type inserted between
    // the two bounds is treated as particle-like too.
    bool IsParticleLikeRenderer(int type)
    {
        return type >= kRendererLegacyParticles && type <= kRendererParticleSystem;
    }

    // A 2D map: the light position, the cleared map and the light's
    // command buffers before drawing.
    void BeginSingleMapRender(ShadowMapJobHeader& header, GfxDevice& device, const Vector4f& lightPosition)
    {
        // The w component tells shaders how to read the vector: 1 for a position (point and spot),
        // 0 for a direction (directional).
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecWorldSpaceLightPos0, lightPosition);
        RenderTexture::SetActive(header.shadowMap, 0, -1, kFaceSetActiveFlags);
        ClearShadowTarget(device);
        const SharedLightData* light = header.light != nullptr ? header.light->lightData : nullptr;
        // The light's command buffers run after the clear, so what they draw into the map is kept
        // and the casters are drawn on top of it.
        RunLightEvent(light, kRenderLightEventBeforeShadowMap, header.passContext);
    }

    // Bundles the arguments of RenderCasters behind one pointer, because the billboard hook
    // accepts only a plain function and a void pointer. It lives on the stack of
    // RenderCastersFacing, so the hook has to call back before it returns.
    struct ShadowCasterView
    {
        ShadowMapJobHeader* header;
        int cascade;
    };

    void RenderShadowCasterView(void* user)
    {
        const ShadowCasterView& view = *static_cast<const ShadowCasterView*>(user);
        ShadowMapJobHeader& header = *view.header;
        RenderCasters(view.cascade, header.cullData, header.passContext, header.casters, header.casterParts, header.queue);
    }

    // The casters of one view; billboards among them face that view.
    void RenderCastersFacing(ShadowMapJobHeader& header, GfxDevice& device, int cascade, bool faceViewPosition,
                             const Matrix4x4f& viewMatrix, const Vector3f& viewPosition)
    {
        ShadowCasterView view = {&header, cascade};
        // The hook wraps the draw so that it can set billboard parameters around it. With no hook
        // registered the casters are drawn directly, with whatever billboard parameters are
        // current.
        if (const auto renderWithBillboardShaderProps = gCameraRenderingHooks.Get().renderWithBillboardShaderProps)
            renderWithBillboardShaderProps(header.passContext.keywords, device.GetBuiltinParamValues(),
                                           faceViewPosition, viewMatrix, viewPosition, &RenderShadowCasterView, &view);
        else
            RenderShadowCasterView(&view);
    }

    void RenderPointLight(ShadowMapJobHeader& header, GfxDevice& device)
    {
        PROFILER_AUTO(gRenderJobPoint);
        BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
        // The fourth component is the reciprocal of the range, which lets a shader turn a distance
        // into a 0 to 1 value by multiplying: with range 20 it is 0.05, so a caster 10 units away
        // gives 0.5. The range must not be zero.
        params.SetVectorParam(kShaderVecLightPositionRange,
                              Vector4f(header.lightPos.x, header.lightPos.y, header.lightPos.z, 1.0f / header.range));
        params.SetVectorParam(kShaderVecWorldSpaceLightPos0,
                              Vector4f(header.lightPos.x, header.lightPos.y, header.lightPos.z, 1.0f));
        SetBias(device, Vector4f(ProjectionBias(header.bias), 0.0f, 0.0f, 0.0f));
        const SharedLightData* light = header.light != nullptr ? header.light->lightData : nullptr;
        for (int face = 0; face < kShadowCubeFaceCount; ++face)
        {
            RenderTexture::SetActive(header.shadowMap, 0, face, kFaceSetActiveFlags);
            ClearShadowTarget(device);
            // The event belongs to the map as a whole, so it runs for the first face only, after
            // that face is active and cleared.
            if (face == 0)
                RunLightEvent(light, kRenderLightEventBeforeShadowMap, header.passContext);
            device.SetProjectionMatrix(header.cubeProjMatrices[face]);
            device.SetViewMatrix(header.cubeViewMatrices[face]);
            SetClippingPlaneShaderProps(device);
            Plane planes[6];
            ExtractProjectionPlanes(header.cubeProjMatrices[face] * header.cubeViewMatrices[face], planes);
            // Visibility is recomputed for each face and stored in bit 0, overwriting what the
            // previous face left there. RenderCasters is then called with cascade 0 and tests that
            // same bit, so this loop must run before every face is drawn.
            for (ShadowCasterData& caster : header.casters)
                caster.visibleCascades = IntersectAABBFrustum(*caster.box, planes, 0xF) ? 1u : 0u;
            // Cube faces turn billboards towards the light itself.
            RenderCastersFacing(header, device, 0, true, Matrix4x4f::identity, header.lightPos);
        }
    }

    // Soft filtering reads a wider area around each sample, which needs a larger offset along the
    // normal to avoid self-shadowing. The factor 2.5 applies only when all four conditions hold;
    // otherwise the bias is used as it is.
    float NormalBiasScale(const ShadowMapJobHeader& header)
    {
        const bool soft = header.shadowType == 2;
        if (soft && GetGraphicsCaps().graphicsShaderLevel >= 30 && UseScreenSpaceShadows() && GetSoftShadowsEnabled())
            return 2.5f;
        return 1.0f;
    }

    void RenderDirectionalLight(ShadowMapJobHeader& header, GfxDevice& device)
    {
        PROFILER_AUTO(gRenderJobDir);
        BeginSingleMapRender(header, device, Vector4f(header.lightDir.x, header.lightDir.y, header.lightDir.z, 0.0f));
        const float normalBias = header.normalBias * NormalBiasScale(header);
        for (int row = 0; row < header.atlasRows; ++row)
        {
            for (int column = 0; column < header.atlasColumns; ++column)
            {
                // Tiles are numbered row by row. In a 2 by 2 atlas, row 1, column 0 is cascade 2;
                // with three cascades, index 3 fails the count test and its tile stays as cleared.
                const int index = row * header.atlasColumns + column;
                if (index >= header.cascadeCount || !header.cascades[index].enabled)
                    continue;
                const ShadowCascadeInfo& cascade = header.cascades[index];
                device.SetProjectionMatrix(cascade.projMatrix);
                device.SetViewMatrix(cascade.viewMatrix);
                SetClippingPlaneShaderProps(device);
                // Element 10 is the depth scale of the projection in the device's own convention,
                // so it has to be read after SetProjectionMatrix.
                const float p22 = device.GetDeviceProjectionMatrix().m_Data[10];
                // Scaling by p22 turns a bias in world units into clip depth: with p22 = -0.02 and
                // a bias of 0.05, x is 0.001. The z component is the normal offset, based on the
                // larger texel side: texels of 0.02 by 0.03 with a scaled normal bias of 1 give
                // 0.03. RenderCasters zeroes that z for particle-like renderers.
                SetBias(device, Vector4f(-p22 * header.bias, 1.0f,
                                         std::max(cascade.texelSizeX, cascade.texelSizeY) * normalBias, 0.0f));
                RectInt viewport(column * header.tileWidth, row * header.tileHeight, header.tileWidth, header.tileHeight);
                // A lone 1024 by 1024 tile is drawn into 1022 by 1022 texels starting at (1, 1).
                // With several cascades each tile is used in full.
                if (header.cascadeCount == 1)
                {
                    // Keeps a border texel clear of casters for clamped sampling.
                    viewport.x += 1;
                    viewport.y += 1;
                    viewport.width -= 2;
                    viewport.height -= 2;
                }
                device.SetViewport(viewport);
                RenderCastersFacing(header, device, index, false, cascade.viewMatrix, Vector3f::zero);
            }
        }
    }

    void RenderSpotLight(ShadowMapJobHeader& header, GfxDevice& device)
    {
        PROFILER_AUTO(gRenderJobSpot);
        BeginSingleMapRender(header, device, Vector4f(header.lightPos.x, header.lightPos.y, header.lightPos.z, 1.0f));
        device.SetProjectionMatrix(header.spotProjMatrix);
        device.SetViewMatrix(header.spotViewMatrix);
        SetClippingPlaneShaderProps(device);
        SetBias(device, Vector4f(ProjectionBias(header.bias), 0.0f, 0.0f, 0.0f));
        // A spot light has a single view, so its casters are expected to carry their visibility in
        // bit 0.
        RenderCastersFacing(header, device, 0, false, header.spotViewMatrix, Vector3f::zero);
    }

    // Finds the material by ID and creates it when the object no longer exists. If the script
    // mapper, the shader or the material is unavailable, the ID stays 0 and the next call tries
    // again, so callers must handle null.
    Norvo::Material* GetCollectMaterial()
    {
        if (Object* material = Object::IDToPointer(gCollectMaterialID))
            return static_cast<Norvo::Material*>(material);
        Shader* shader =
            GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Hidden/Internal-PrePassCollectShadows") : nullptr;
        Norvo::Material* material = shader != nullptr ? Norvo::Material::CreateMaterial(*shader, 61) : nullptr;
        gCollectMaterialID = material != nullptr ? material->GetInstanceID() : 0;
        return material;
    }
}

Prismal::FastPropertyName ShadowMapTextureName()
{
    // The property name is resolved on the first call rather than during static initialisation,
    // then reused.
    static Prismal::FastPropertyName name;
    if (!name.IsValid())
        name.Init("_ShadowMapTexture");
    return name;
}

// Every keyword this function can enable is also disabled on the other paths, so nothing from the
// previous light survives. Screen, cube and depth are mutually exclusive: the screen mask wins
// over the light type, then point lights take cube, and other lights take depth. The
// single-cascade keyword is left to SetCascadedShadowShaderParams.
void SetShadowsKeywords(ShaderPassContext& context, int lightType, int shadowType, bool screenSpace, bool allowSoft)
{
    ShaderKeywordSet& keywords = context.keywords;
    const bool native = GetGraphicsCaps().supportsNativeShadowMap;
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && allowSoft)
        keywords.Enable(kKeywordShadowsSoft);
    if (lightType == kLightDirectional && StableFitProjection() && shadowType != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);

    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    if (screenSpace)
    {
        keywords.Enable(kKeywordShadowsScreen);
        if (native && !UseScreenSpaceShadows())
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (native)
            keywords.Enable(kKeywordShadowsNative);
    }
}

void SetNoShadowsKeywords(ShaderPassContext& context)
{
    // Clears every keyword numbered between the two bounds, so the enum order matters: a shadow
    // keyword placed outside them would stay enabled.
    for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        context.keywords.Disable(keyword);
    context.keywords.Enable(kKeywordShadowsOff);
}

// The four offsets are the corners of a one-texel square around the sample point, in texture
// coordinates. For a 1024 wide map dx is 0.5 / 1024, about 0.00049. Both sizes must be above zero.
void SetShadowMapTexelOffsets(BuiltinShaderParamValues& params, int width, int height)
{
    const float dx = 0.5f / float(width);
    const float dy = 0.5f / float(height);
    params.SetVectorParam(kShaderVecShadowOffsets0, Vector4f(-dx, -dy, 0.0f, 0.0f));
    params.SetVectorParam(kShaderVecShadowOffsets1, Vector4f(dx, -dy, 0.0f, 0.0f));
    params.SetVectorParam(kShaderVecShadowOffsets2, Vector4f(-dx, dy, 0.0f, 0.0f));
    params.SetVectorParam(kShaderVecShadowOffsets3, Vector4f(dx, dy, 0.0f, 0.0f));
}

// All four cascade slots are read whatever cascadeCount says, so callers must fill the unused ones
// too. Matrix 0 is not uploaded here; it serves only as the reference for the cascade scales.
void SetCascadedShadowShaderParams(const Matrix4x4f worldToShadow[kMaxShadowCascades], int cascadeCount,
                                   const float splitDistances[kMaxShadowCascades + 1],
                                   const Vector4f splitSpheres[kMaxShadowCascades], int, ShaderPassContext& context)
{
    GfxDevice& device = *GetGfxDevice();
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    params.SetMatrixParam(kShaderMatWorld2Shadow1, worldToShadow[1]);
    params.SetMatrixParam(kShaderMatWorld2Shadow2, worldToShadow[2]);
    params.SetMatrixParam(kShaderMatWorld2Shadow3, worldToShadow[3]);
    // Five distances describe four ranges: cascade c runs from splitDistances[c] to
    // splitDistances[c + 1], so the far vector is the near vector shifted by one.
    params.SetVectorParam(kShaderVecLightSplitsNear,
                          Vector4f(splitDistances[0], splitDistances[1], splitDistances[2], splitDistances[3]));
    params.SetVectorParam(kShaderVecLightSplitsFar,
                          Vector4f(splitDistances[1], splitDistances[2], splitDistances[3], splitDistances[4]));
    // Adding c to the first parameter requires the split sphere parameters to be numbered
    // consecutively in the enum.
    for (int c = 0; c < kMaxShadowCascades; ++c)
        params.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoShadowSplitSpheres0 + c), splitSpheres[c]);
    params.SetVectorParam(kShaderVecNorvoShadowSplitSqRadii,
                          Vector4f(splitSpheres[0].w, splitSpheres[1].w, splitSpheres[2].w, splitSpheres[3].w));
    // The small constant keeps the divisions below finite when an unused cascade has a zero
    // matrix. As an example, scales of 0.1 for cascade 0 and 0.05 for cascade 1 give a ratio of
    // about 2, as cascade 1 covers twice the width.
    auto scaleOf = [](const Matrix4x4f& m) { return Magnitude(Vector3f(m.m_Data[0], m.m_Data[1], m.m_Data[2])) + 0.000001f; };
    const float first = scaleOf(worldToShadow[0]);
    params.SetVectorParam(kShaderVecNorvoShadowCascadeScales,
                          Vector4f(1.0f, first / scaleOf(worldToShadow[1]), first / scaleOf(worldToShadow[2]),
                                   first / scaleOf(worldToShadow[3])));
    if (cascadeCount < 2)
        context.keywords.Enable(kKeywordShadowsSingleCascade);
    else
        context.keywords.Disable(kKeywordShadowsSingleCascade);
}

// Returns a temporary buffer that must go back through ReleaseTempBuffer, or null if the map could
// not be obtained or created; in that case the job has not run. ComputeScreenSpaceShadowMap can
// take over the release for its input map.
RenderTexture* RenderShadowMaps(ShadowMapJobHeader* header, ShaderPassContext& context)
{
    PROFILER_AUTO(gRenderShadowmap);
    ScopedGPUSection section(3);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent("Shadows.RenderShadowmap");

    const unsigned options = header->isCube ? RenderBufferManager::kRBCubemap : 0;
    RenderTexture* map = GetRenderBufferManager().GetTempBuffer(header->width, header->height, kDepthFormat16,
                                                               header->format, options, kRTReadWriteLinear, 1);
    if (map == nullptr)
    {
        device.EndProfileEvent();
        return nullptr;
    }
    map->SetName("Shadowmap");
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool wantsFiltering =
        caps.shadowMapFilterIgnoresSettings || UseScreenSpaceShadows() || (header->light != nullptr &&
                                                                           header->light->lightData != nullptr &&
                                                                           header->light->lightData->m_Shadows.m_Type == 2);
    // Bilinear filtering needs the right format, a reason to filter and a device that allows it.
    // If one of these is missing the map is point sampled.
    const bool bilinear = header->format == kShadowMapFormat && wantsFiltering && !caps.noShadowMapFiltering;
    map->SetFilterMode(bilinear ? 1 : 0);
    map->ApplySettings();
    if (!map->IsCreated() && !map->Create())
    {
        GetRenderBufferManager().ReleaseTempBuffer(map);
        device.EndProfileEvent();
        return nullptr;
    }

    // The job works on its own copy of the context, so the map and the copy must be in the header
    // before it is queued.
    header->shadowMap = map;
    header->passContext.CopyFrom(context);
    // Waits for earlier work tied to this fence before the same fence is reused for the render
    // job.
    SyncFence(header->jobFence);
    device.ExecuteAsync(&ShadowMapJob, reinterpret_cast<GfxDeviceAsyncCommand::Arg*>(header), header->jobFence);
    // A threaded device may still be writing the header's properties.
    SyncFence(header->jobFence);
    // Only the properties travel back to the caller. Keyword changes made during the job stay in
    // the header's copy.
    context.properties.CopyFrom(header->passContext.properties);
    device.EndProfileEvent();
    return map;
}

// An unknown light type draws nothing, yet still runs the closing event and the cleanup. The queue
// is cleaned up here, so its nodes must not be used after the job.
void ShadowMapJob(void* userData)
{
    PROFILER_AUTO(gRenderJob);
    ShadowMapJobHeader& header = *static_cast<ShadowMapJobHeader*>(userData);
    GfxDevice& device = *GetGfxDevice();
    const bool wireframe = device.GetWireframe();
    // In wireframe the casters would write only their edges into the map. The previous mode is put
    // back at the end.
    device.SetWireframe(false);
    // Cube faces are drawn mirrored. The device keeps no readable state of
    // this mode; render loops run with it off.
    device.SetUserBackfaceMode(header.lightType == kLightPoint);

    switch (header.lightType)
    {
        case kLightPoint:
            RenderPointLight(header, device);
            break;
        case kLightDirectional:
            RenderDirectionalLight(header, device);
            break;
        case kLightSpot:
            RenderSpotLight(header, device);
            break;
        default:
            break;
    }

    device.SetUserBackfaceMode(false);
    RunLightEvent(header.light != nullptr ? header.light->lightData : nullptr, kRenderLightEventAfterShadowMap,
                  header.passContext);
    header.queue.Cleanup();
    device.SetWireframe(wireframe);
}

// Collects the visible parts of one cascade, sorts them so that equal state ends up adjacent, then
// draws them in groups. A pass is applied only at the start of a group; later members reuse its
// channels.
void RenderCasters(int cascade, const ShadowCullData& cullData, ShaderPassContext& context,
                   std::vector<ShadowCasterData>& casters, const std::vector<ShadowCasterPartData>& parts,
                   RenderNodeQueue& queue)
{
    GfxDevice& device = *GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();

    // The total number of parts is the upper limit for the entries, provided the part ranges of
    // the casters do not overlap. Overlapping ranges could write past the end of the array.
    const size_t capacity = parts.size();
    const size_t bytes = capacity * sizeof(CompactCasterSortData);
    CompactCasterSortData stackEntries[kStackSortBytes / sizeof(CompactCasterSortData)];
    CompactCasterSortData* entries = stackEntries;
    if (bytes > sizeof(stackEntries))
        entries = static_cast<CompactCasterSortData*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));

    size_t count = 0;
    // Each cascade has one bit in the visibility mask: cascade 2 tests bit value 4, so a caster
    // with mask 5 is drawn in cascades 0 and 2 but not in 1.
    const uint32_t cascadeBit = 1u << cascade;
    for (size_t c = 0; c < casters.size(); ++c)
    {
        const ShadowCasterData& caster = casters[c];
        if ((caster.visibleCascades & cascadeBit) == 0)
            continue;
        const RenderNode& node = queue.GetNode(size_t(caster.nodeIndex));
        // Nodes without a renderer have no casting mode to ask for, so their flag decides instead.
        const bool twoSided = node.renderer != nullptr ? node.renderer->GetShadowCastingMode() == kShadowCastingTwoSided
                                                       : (node.flags & kRenderNodeTwoSidedShadows) != 0;
        const uint32_t depth = CalculateCasterSortDepth(cullData.cullWorldToClip, caster.box->GetCenter());
        for (int p = caster.partsBegin; p < caster.partsEnd; ++p)
        {
            const SharedMaterialData* material = parts[size_t(p)].material;
            // Sorting moves the entries, so each one carries its caster and part index to find its
            // data again.
            entries[count++] = MakeCasterSortData(node.meshIDSmall, depth, material != nullptr ? material->shadowCasterHash : 0,
                                                  twoSided, uint32_t(c), uint32_t(p));
        }
    }
    SortShadowCasters(entries, count);
    if (device.GetFrameStats().IsCollecting())
        device.GetFrameStats().GetWritableClientStats().shadowCasters += int32_t(count);

    if (count != 0)
    {
        device.SetGlobalDepthBias(1.0f, 1.0f);
        SetupLODFade(device, context, 0.0f);
        RenderLoopStats stats;
        BatchRenderer batch(stats);
        batch.SetRenderNodes(&queue);
        CullMode cullMode = kCullUnknown;
        const ChannelAssigns* channels = nullptr;
        uint32_t previousKey = 0;
        uint32_t previousPropertiesHash = 0;
        float previousFade = 0.0f;
        for (size_t e = 0; e < count; ++e)
        {
            const CompactCasterSortData& entry = entries[e];
            const ShadowCasterData& caster = casters[entry.casterIndex];
            const ShadowCasterPartData& part = parts[entry.partIndex];
            RenderNode& node = queue.GetNode(size_t(caster.nodeIndex));
            BaseRenderer* renderer = node.renderer;
            const int type = renderer != nullptr ? int(renderer->GetRendererType()) : int(node.type);
            const bool twoSided = (entry.key1 & 0x80000000u) != 0;
            const float fade = caster.lodFade;

            // Per-object properties and the fade are compared separately from the key, because
            // they too change what the applied pass would draw. The two-sided flag is the top bit
            // of key1, so equal keys never need a different cull mode.
            const bool joins = e != 0 && entry.key1 == previousKey && node.customPropertiesHash == previousPropertiesHash &&
                               SameLODFadeBucket(fade, previousFade);
            if (joins)
            {
                // The state is still valid, so only the pending draws are submitted, which keeps
                // this part out of the previous batch.
                if (ShaderDisablesBatching(part.shader, fade))
                    batch.Flush();
            }
            else
            {
                // Pending draws rely on the current state, so they must be submitted before the
                // fade, cull mode or pass changes.
                batch.Flush();
                SetupLODFade(device, context, fade);
                const CullMode wanted = twoSided ? kCullOff : kCullUnknown;
                if (wanted != cullMode)
                {
                    device.SetForceCullMode(wanted);
                    cullMode = wanted;
                }
                BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
                const Vector4f savedBias = params.GetVectorParam(kShaderVecNorvoLightShadowBias);
                // Only the normal offset in z is dropped for these renderers; a bias of (0.001, 1,
                // 0.03, 0) becomes (0.001, 1, 0, 0). The saved value is restored after the pass is
                // applied, so the next group starts from the light's own bias.
                if (IsParticleLikeRenderer(type))
                    params.SetVectorParam(kShaderVecNorvoLightShadowBias, Vector4f(savedBias.x, savedBias.y, 0.0f, savedBias.w));
                const ShaderKeywordSet savedKeywords = context.keywords;
                // Stays null when the part has no material, shader or caster pass. Members that
                // join the group then see the same null and are skipped as well.
                channels = nullptr;
                if (part.material != nullptr && part.shader != nullptr)
                {
                    AddKeywords(context.keywords, part.material->shaderKeywordSet);
                    int passIndex = -1;
                    if (Prismal::Pass* pass = part.shader->GetShadowCasterPassToUse(part.subShaderIndex, passIndex))
                        channels = pass->ApplyPass(part.material->stateKeyHash, &part.material->properties, context,
                                                   part.shader, passIndex);
                }
                context.keywords = savedKeywords;
                params.SetVectorParam(kShaderVecNorvoLightShadowBias, savedBias);
            }
            previousKey = entry.key1;
            previousPropertiesHash = node.customPropertiesHash;
            previousFade = fade;

            if (channels == nullptr)
                continue;
            if (renderer != nullptr)
                batch.Add(*renderer, renderer->GetTransformInfo(), part.subMeshIndex, channels);
            else
                batch.Add(unsigned(caster.nodeIndex), part.subMeshIndex, channels);
        }
        // The last group is still pending here and must be drawn before the matrices, depth bias
        // and cull mode are reset.
        batch.Flush();
        device.SetWorldMatrix(savedWorld);
        device.SetViewMatrix(savedView);
        device.SetGlobalDepthBias(0.0f, 0.0f);
        if (cullMode != kCullUnknown)
            device.SetForceCullMode(kCullUnknown);
    }
    if (entries != stackEntries)
        NORVO_FREE(kMemTempAlloc, entries);
}

// Returns a temporary mask, or null if none could be allocated. Without a usable collect material
// the mask keeps its clear colour, unless the light's command buffers draw into it.
RenderTexture* ComputeScreenSpaceShadowMap(Camera& camera, const SharedLightData& light, RenderTexture* shadowMap,
                                           int shadowType, ShaderPassContext& context)
{
    Norvo::Material* material = GetCollectMaterial();
    PROFILER_AUTO(gCollectShadows);
    ScopedGPUSection section(3);
    GfxDevice& device = *GetGfxDevice();
    device.BeginProfileEvent("Shadows.CollectShadows");

    ShaderKeywordSet& keywords = context.keywords;
    for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsNative; ++keyword)
        keywords.Disable(keyword);
    keywords.Enable(kKeywordShadowsDepth);
    if (StableFitProjection() && shadowType != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    if (GetGraphicsCaps().supportsNativeShadowMap)
        keywords.Enable(kKeywordShadowsNative);

    RenderTexture* mask =
        GetRenderBufferManager().GetTempBuffer(-1, -1, kDepthFormatNone, 0, 0, kRTReadWriteLinear, 1);
    if (mask != nullptr)
    {
        mask->SetName("Screenspace ShadowMap");
        RenderTexture::SetActive(mask);
        device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 1.0f, 0.0f), 1.0f, 0);
        LoadFullScreenOrthoMatrix(-1.0f, 100.0f, false, device);
        if (material != nullptr)
            material->SetTexture(ShadowMapTextureName(), shadowMap);
        light.m_Events.ExecuteCommandBuffers(kRenderLightEventBeforeScreenspaceMask, context,
                                             kProfilerBlocksForRenderLightEvents, light.m_Owner);

        if (material != nullptr && material->GetShader() != nullptr)
        {
            int subShader = 0;
            if (shadowType == 2 && GetSoftShadowsEnabled() && GetGraphicsCaps().graphicsShaderLevel >= 30)
            {
                // A negative result means the shader has no subshader with that tag, and the first
                // one is used.
                const int found = material->GetShader()->GetSubShaderWithTagValue(
                    shadertag::GetShaderTagID("ShadowmapFilter"), shadertag::GetShaderTagID("PCF_5x5"));
                subShader = found >= 0 ? found : 0;
            }
            const ChannelAssigns* channels = material->SetPassSlow(0, context, subShader, true);
            Matrix4x4f view;
            // Camera space looks down negative z; the flip is applied after the world-to-camera
            // transform and makes forward positive. With a far distance of 100, the centre of the
            // view becomes (0, 0, 100) instead of (0, 0, -100).
            view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
            view *= camera.GetWorldToCameraMatrix();
            const float far = camera.GetProjectionFar();
            device.ImmediateBegin(kPrimitiveQuads, channels);
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const float* corner : corners)
            {
                // Each corner carries its ray to the far plane in the normal. Interpolated over
                // the quad, the ray lets a shader rebuild a view position from linear depth.
                const Vector3f ray = view.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(corner[0], corner[1], far)));
                device.ImmediateTexCoord(0, corner[0], corner[1], 0.0f);
                device.ImmediateNormal(ray.x, ray.y, ray.z);
                // The vertex call completes the vertex, so its texture coordinate and normal have
                // to be set first.
                device.ImmediateVertex(corner[0], corner[1], 0.1f);
            }
            device.ImmediateEnd();
        }
    }

    // Once released, the shadow map must not be used by the caller. In stereo, or when no mask was
    // obtained, it is not released here and remains the caller's to release.
    if (!camera.GetStereoEnabled() && shadowMap != nullptr && mask != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(shadowMap);

    // From here on shaders sample the mask instead of the shadow map, so the collect keywords are
    // replaced before the closing event runs.
    SetShadowsKeywords(context, kLightDirectional, shadowType, true, true);
    light.m_Events.ExecuteCommandBuffers(kRenderLightEventAfterScreenspaceMask, context, kProfilerBlocksForRenderLightEvents,
                                         light.m_Owner);
    device.EndProfileEvent();
    return mask;
}

void DestroyScreenSpaceShadowCollectMaterial()
{
    if (Object* material = Object::IDToPointer(gCollectMaterialID))
        DestroySingleObject(material);
    // With the ID back at 0, a later GetCollectMaterial call creates a new material, and a second
    // call here finds nothing to destroy.
    gCollectMaterialID = 0;
}
