/*
 * Draws one camera's objects with forward shading, falling back per object to vertex-lit
 * subshaders where a shader has no forward one. DoForwardShaderRenderLoop fixes the order:
 * list-wide settings, PrepareObjects, shadow map preparation, the sort, then PerformRendering.
 * Preparation gives each object an entry in m_LightBlockOffsets and m_RendererData and writes one
 * pass record per qualifying pass; records name their object by index, so they can be sorted
 * without moving its data. Drawing renders the shadow maps, then walks the records once, batching
 * neighbours of equal state. The helper classes for additive lights keep results between draws,
 * which holds only while camera and lights stay unchanged.
 */
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LightShaderSetup.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/LightmapTables.h"
#include "Runtime/Camera/ObjectLightmaps.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderState.h"
#include "Runtime/Camera/RenderLoops/LightingStateCaches.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/RenderLoops/RenderObjectSorter.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RendererProbeSampling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Camera/ShadowMapPreparation.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/Camera/ShadowSupport.h"
#include "Runtime/Camera/VertexLights.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/PrefetchBytes.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
    // Both lists run through the same code, so each stage has one marker per list, picked by the
    // opaque flag.
    ProfilerInformation gPrepareOpaque("RenderForwardOpaque.Prepare", kGroupRender);
    ProfilerInformation gPrepareAlpha("RenderForwardAlpha.Prepare", kGroupRender);
    ProfilerInformation gSortOpaque("RenderForwardOpaque.Sort", kGroupRender);
    ProfilerInformation gSortAlpha("RenderForwardAlpha.Sort", kGroupRender);
    ProfilerInformation gRenderOpaque("RenderForwardOpaque.Render", kGroupRender);
    ProfilerInformation gRenderAlpha("RenderForwardAlpha.Render", kGroupRender);

    // The shader's path slots: vertex lit, vertex lit lightmapped, forward.
    enum { kShaderPathVertex = 0, kShaderPathVertexLightmapped = 1, kShaderPathForward = 2 };

    // Light blocks hold 140 bytes for an object with a few lights.
    const size_t kLightBlockBytesPerObject = 140;

    // Only the static index in the low 16 bits decides. An object with nothing but a dynamic index
    // counts as not lightmapped here.
    bool IsLightmapped(uint32_t lightmapIndices)
    {
        return (lightmapIndices & 0xFFFF) < LightmapIndices::kLightmappedWithoutMap;
    }

    // The static index is the low half and the dynamic index the high half: 0x00030001 gives
    // static 1 and dynamic 3.
    LightmapIndices UnpackLightmapIndices(uint32_t packed)
    {
        LightmapIndices indices;
        indices.staticIndex = uint16_t(packed & 0xFFFF);
        indices.dynamicIndex = uint16_t(packed >> 16);
        return indices;
    }

    // An object's next additive light keeps the pass its previous light set
    // up when the program and its state stay the same: same keywords, same
    // light texture, no shadows and no state read from other values. The
    // light's position, colour and matrix are then all that differ, and only
    // they are sent to the program the pass left bound.
    class AddLightPassReuse
    {
    public:
        // Null channels alone mean that nothing can be reused. The other fields may keep old
        // values, because CanReuse tests the channels first.
        void Forget() { m_Channels = nullptr; }

        // Called after a full pass set-up to record whether the next light may build on it. A
        // set-up with shadows is refused because Reuse sends no shadow map or shadow matrix, and
        // null channels mean that there is no pass to keep.
        void Remember(const ChannelAssigns* channels, const ShaderKeywordSet& keywords, const Texture* lightTexture,
                      bool shadowsSet, const Prismal::Pass& pass)
        {
            const bool reusable = channels != nullptr && !shadowsSet &&
                                  !pass.GetState().DependsOnUndeclaredProperties();
            m_Channels = reusable ? channels : nullptr;
            m_Keywords = keywords;
            m_LightTexture = lightTexture;
        }

        // Compares neither pass nor material nor renderer, so the caller must call Forget whenever
        // it moves to another record. The texture is compared by address.
        bool CanReuse(const ShaderKeywordSet& keywords, const Texture* lightTexture) const
        {
            return m_Channels != nullptr && keywords == m_Keywords && lightTexture == m_LightTexture;
        }

        // The light values the full set-up would pack, for the bound program.
        // Built-in names have fixed indices, so they are looked up once.
        const ChannelAssigns* Reuse(GfxDevice& device)
        {
            static const Prismal::FastPropertyName positionName = Prismal::MakeFastPropertyName(
                GetBuiltinVectorParamName(kShaderVecWorldSpaceLightPos0));
            static const Prismal::FastPropertyName colorName = Prismal::MakeFastPropertyName(
                GetBuiltinVectorParamName(kShaderVecLightColor0));
            static const Prismal::FastPropertyName matrixName = Prismal::MakeFastPropertyName(
                GetBuiltinMatrixParamName(kShaderMatLightMatrix0));
            // Made at the first reuse: most lists have no additive lights.
            if (!m_Values)
                m_Values.emplace(kMemTempAlloc);
            // These are read back from the device's built-in values, so SetupForwardAddLight must
            // already have run for this light; before that they would still describe the previous
            // one.
            const BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
            const Vector4f& position = builtins.GetVectorParam(kShaderVecWorldSpaceLightPos0);
            const Vector4f& color = builtins.GetVectorParam(kShaderVecLightColor0);
            m_Values->SetVector(positionName, position);
            m_Values->SetVector(colorName, color);
            // A program may declare a built-in vector as a single float.
            m_Values->SetFloat(positionName, position.x);
            m_Values->SetFloat(colorName, color.x);
            m_Values->SetMatrix(matrixName, builtins.GetMatrixParam(kShaderMatLightMatrix0));
            // A reuse still counts as a set pass in the statistics, although the program stays
            // bound.
            device.AddSetPassStat();
            device.SetShaderPropertiesCopied(*m_Values);
            return m_Channels;
        }

    private:
        // One sheet serves all reuses. Each writes the same names again, so the values of the
        // previous light are replaced, not added to.
        std::optional<ShaderPropertySheet> m_Values;
        const ChannelAssigns* m_Channels = nullptr;
        ShaderKeywordSet m_Keywords;
        const Texture* m_LightTexture = nullptr;
    };

    // An additive light's matrix and scissor rectangle follow from the light
    // and the camera alone, which stay as they are while a list draws, so a
    // light's are worked out at its first object instead of at every object
    // it lights. A few lights are kept; more take turns in the slots.
    class AddLightSetups
    {
    public:
        struct Setup
        {
            // The slot's key. Null marks an unused slot, which matches no light since lookups
            // compare against a real address.
            const ActiveLight* light = nullptr;
            // When false, matrix holds nothing usable and the caller passes null to
            // SetupForwardAddLight instead.
            bool hasMatrix = false;
            Matrix4x4f matrix;
            RectInt scissor;
        };

        // Finds the light's slot or fills the next one. Viewport and device are not part of the
        // key, so one instance must serve a single list with one camera. The returned reference
        // lies inside a slot that a later light can overwrite; use it before asking for many
        // others.
        const Setup& Of(const ActiveLight& light, const Rectf& viewport, const GfxDevice& device)
        {
            for (const Setup& setup : m_Setups)
            {
                if (setup.light == &light)
                    return setup;
            }
            Setup& setup = m_Setups[m_Next];
            // Slots are replaced in turn, oldest first. With nine lights visited in the same
            // order, the ninth takes slot 0 from the first, the first then misses and takes slot
            // 1, and so on: every lookup recalculates, which costs time but gives the same
            // results.
            m_Next = (m_Next + 1) % kSlots;
            setup.light = &light;
            setup.hasMatrix = CalculateLightMatrix(*light.lightData, &setup.matrix);
            // Worked out for directional lights as well, although the draw loop applies it only to
            // the others.
            setup.scissor = LightScissorRect(light.screenRect, viewport, false, device);
            return setup;
        }

    private:
        static constexpr size_t kSlots = 8;
        Setup m_Setups[kSlots];
        size_t m_Next = 0;
    };

    // The pass loop visits the objects in sorted order, so each record's
    // object, light block, renderer copy, visible node and renderer would be
    // a cache miss of its own behind the driver's draws. Each record asks
    // for a later record's data in steps, the next step's addresses read
    // from what an earlier record asked for.
    class PassRecordPrefetch
    {
    public:
        // The count is fixed here and the order is read later, so make this only after the sort
        // has finished and while no more records will be added.
        explicit PassRecordPrefetch(const ForwardShaderRenderLoop& loop) : m_Loop(loop), m_Count(loop.m_PassData.size()) {}

        // At record 10 this asks for record 13's object, light block offset and renderer data, for
        // record 12's node and light block, and for record 11's renderer. Record 13 thus gets its
        // three steps at records 10, 11 and 12, just before it is drawn.
        [[gnu::always_inline]] void Ahead(size_t record) const
        {
            if (record + kObjectDistance < m_Count)
            {
                const size_t objectIndex = ObjectIndexAt(record + kObjectDistance);
                PrefetchBytes(&(*m_Loop.m_Objects)[objectIndex], sizeof(RenderObjectData));
                PrefetchBytes(&m_Loop.m_LightBlockOffsets[objectIndex], sizeof(int));
                PrefetchBytes(&m_Loop.m_RendererData[objectIndex], sizeof(ForwardRendererData));
            }
            // Reads the object entry and block offset that the previous record's call asked for.
            // The size covers the block's head plus room for the largest number of vertex lights,
            // whatever this block really holds.
            if (record + kNodeDistance < m_Count)
            {
                const size_t objectIndex = ObjectIndexAt(record + kNodeDistance);
                PrefetchBytes((*m_Loop.m_Objects)[objectIndex].visibleNode, sizeof(VisibleNode));
                PrefetchBytes(m_Loop.m_LightBlocks.data() + m_Loop.m_LightBlockOffsets[objectIndex],
                              sizeof(ForwardLightsBlock) + ForwardLightsBlock::kMaxVertexLights * sizeof(void*));
            }
            // This step really reads the node. That works because PrepareObjects writes records
            // only for objects that have a visible node with a renderer.
            if (record + kRendererDistance < m_Count)
            {
                // A prefetch never faults, so the line before the renderer
                // may lie outside it.
                const uintptr_t renderer = reinterpret_cast<uintptr_t>(
                    (*m_Loop.m_Objects)[ObjectIndexAt(record + kRendererDistance)].visibleNode->renderer);
                PrefetchBytes(reinterpret_cast<const void*>(renderer - kRendererHeadBytes),
                              kRendererHeadBytes + kRendererBytes);
            }
        }

    private:
        // One record ahead is microseconds of driver work: enough for a
        // line to arrive, too little for the driver to evict it.
        enum { kObjectDistance = 3, kNodeDistance = 2, kRendererDistance = 1 };
        // A mesh renderer's draw reads fields this far into it (its mesh and
        // extra vertex streams), and its object's instance ID, which lies in
        // the object's header ahead of the renderer interface.
        static constexpr size_t kRendererBytes = 448;
        static constexpr uintptr_t kRendererHeadBytes = 64;

        // Reads the record itself, so callers check the range first.
        size_t ObjectIndexAt(size_t record) const { return size_t(m_Loop.m_PassData[record].objectIndex); }

        const ForwardShaderRenderLoop& m_Loop;
        size_t m_Count;
    };

    // A light casts shadows when it has data, its shadow type is not zero and the build allows
    // shadows for its kind, directional lights being asked about separately from the rest. The
    // null test must stay first, as the others read the data.
    bool HasShadows(const ActiveLight& light)
    {
        return light.lightData != nullptr && light.lightData->m_Shadows.m_Type != 0 &&
               BuildAllowsLightShadows(light.lightType == kLightDirectional);
    }

    // The node's lights; a node the culling gave no offsets for has none.
    void GetCulledLightsOfNode(const CullResults* results, const VisibleNode* node, const CulledLight*& lights,
                               unsigned& count)
    {
        // Set before any early return, since the caller passes both in uninitialised.
        lights = nullptr;
        count = 0;
        if (results == nullptr || node == nullptr || results->visibleRecords.empty())
            return;
        // The node's index is its distance from the start of visibleRecords, so a node stored
        // anywhere else has no index and is given no lights.
        const VisibleNode* first = results->visibleRecords.data();
        if (node < first || node >= first + results->visibleRecords.size())
            return;
        const size_t index = size_t(node - first);
        // Node i owns the lights from offsets[i] up to, but not including, offsets[i + 1], so the
        // table needs one entry more than there are nodes. With offsets 0, 2, 2, 5, node 0 has
        // lights 0 and 1, node 1 has none and node 2 has lights 2 to 4.
        const dynamic_array<uint32_t>& offsets = results->perObjectLightOffsets;
        if (index + 1 >= offsets.size())
            return;
        const size_t begin = offsets[index];
        // Cut to the length of the light list, so an offset past its end shortens the range. The
        // test below catches both an empty range and one that starts beyond the cut.
        const size_t end = std::min<size_t>(offsets[index + 1], results->perObjectLights.size());
        if (begin >= end)
            return;
        lights = results->perObjectLights.data() + begin;
        count = unsigned(end - begin);
    }

    // defaultSample is null when the probes have no cube slots: every
    // sample would be the default then, so none is taken.
    void ReadRendererData(BaseRenderer& renderer, const VisibleNode& node, const ReflectionSample* defaultSample,
                          ForwardRendererData& out, dynamic_array<ReflectionSample>& reflectionSamples)
    {
        // Copies what the draw loop needs from the renderer while preparing, so that sorting and
        // drawing work from compact records. The output must be freshly made:
        // reflectionSampleIndex is written only when the renderer needs a sample of its own.
        ReadBatchRendererSnapshot(renderer, out.batch);
        const ShaderPropertySheet* customProperties = renderer.GetCustomProperties();
        // Zero stands for no custom properties. The hash becomes part of the render state, which
        // decides whether neighbouring records share one pass set-up.
        out.customPropertiesHash = customProperties != nullptr ? customProperties->GetHash() : 0;
        out.receivesShadows = renderer.GetReceiveShadows();
        out.usesLightmapScaleOffset = UsesLightmapScaleOffset(renderer);
        if (defaultSample == nullptr || renderer.GetReflectionProbeUsage() <= 0)
            return;
        ReflectionSample sample;
        GetReflectionSample(renderer, node.worldAABB, *defaultSample, sample);
        // A sample equal to the default byte for byte is not stored; the untouched index then
        // makes the draw loop use the default sample.
        if (std::memcmp(&sample, defaultSample, sizeof(sample)) == 0)
            return;
        // The index is taken before the push: with three samples stored, this one becomes index 3.
        out.reflectionSampleIndex = int32_t(reflectionSamples.size());
        reflectionSamples.push_back(sample);
    }

    // Decides whether a pass gives a record for an object. PrepareObjects asks twice with the same
    // arguments, first to count and then to write, so the answer must depend on nothing else.
    bool PassQualifies(const Prismal::Pass& pass, uint8_t renderOptions, bool vertexLit, bool lightmapped,
                       bool useRGBMPasses, bool hasAddLights)
    {
        // The pass is dropped when it needs an option that is not switched on. A pass without the
        // requirement has a mask of zero, which any options satisfy.
        const uint8_t required = pass.GetRequireSoftVegetation() ? kRenderOptionSoftVegetation : 0;
        if ((required & renderOptions) != required)
            return false;
        const int lightMode = pass.GetState().GetLightMode();
        // Tested before the paths divide, so such a pass is drawn for vertex-lit and forward
        // objects alike.
        if (lightMode == Prismal::kPassAlways)
            return true;
        if (vertexLit)
        {
            // Exactly one vertex mode fits each object: plain, or one of the two lightmapped
            // modes. This keeps an object from being lit twice by a subshader that has several of
            // them.
            if (!lightmapped)
                return lightMode == Prismal::kPassVertex;
            return lightMode == (useRGBMPasses ? Prismal::kPassVertexLMRGBM : Prismal::kPassVertexLM);
        }
        // Without additive lights an additive record would draw nothing, yet it would mark the
        // object as having several passes and so keep it out of dynamic batches.
        return lightMode == Prismal::kPassForwardBase || (lightMode == Prismal::kPassForwardAdd && hasAddLights);
    }
}

// Gathers what is the same for the whole list, once. PrepareObjects copies lightParams for each
// object and adds that object's flags to the copy.
ForwardPrepareSettings CalculateForwardPrepareSettings(const RenderLoopContext& context, bool opaque)
{
    ForwardPrepareSettings settings;
    QualitySettings* quality = GetQualitySettingsPtr();
    settings.shadowDistance = quality != nullptr ? quality->GetShadowDistanceForRendering() : 0.0F;
    // Only the opaque list prepares shadows. For the alpha list this is false, so PrepareObjects
    // returns no shadow light and collects no shadow maps.
    settings.canDoShadows = opaque && context.m_Camera != nullptr && context.m_Camera->CalculateCanDoShadows();
    // No device here has lightmap passes for RGBM-encoded lightmaps.
    settings.useRGBMPasses = false;
    settings.renderOptions = GetCurrentRenderOptions();

    FindForwardLightsParams& params = settings.lightParams;
    params.pixelLightCount = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    if (RenderSettings* renderSettings = GetRenderSettingsPtr())
        params.ambientSH = renderSettings->GetFinalAmbientProbe();
    const LightProbeBakeState probes = GetLightProbeBakeState();
    params.flags = (probes.hasTetrahedra ? kForwardLightsProbeCellsExist : 0) | (probes.probesBaked ? kForwardLightsProbesBaked : 0);

    // Without cull results the forward path is assumed.
    const int path = context.m_CullResults != nullptr ? context.m_CullResults->sceneCullParameters.renderPath : kRenderPathForward;
    if (path == kRenderPathVertexLit)
    {
        // Must come after the quality settings are read, because it overrides them: no pixel
        // lights and no shadows, whatever the quality level asks for.
        settings.vertexLitPath = true;
        params.pixelLightCount = 0;
        settings.shadowDistance = 0.0F;
        settings.canDoShadows = false;
    }
    return settings;
}

// Fills the per-object arrays and the pass records, and collects the lights that need shadow maps
// together with the bounds of their receivers. Returns the main shadow light: the first
// shadow-casting main light found on an object that receives shadows within range, or null.
const ActiveLight* ForwardShaderRenderLoop::PrepareObjects(const ActiveLights& activeLights, const ForwardPrepareSettings& settings)
{
    const ActiveLight* mainShadowLight = nullptr;
    RenderObjectDataContainer& objects = *m_Objects;
    const CullResults* results = m_Context->m_CullResults;
    const ShadowCullData* shadowCullData = m_Context->m_ShadowCullData;
    const ReflectionProbes& probes = GetReflectionProbes();
    const ReflectionSample defaultReflection = probes.GetDefaultSample();
    const ReflectionSample* sampledDefault = probes.GetCubeBounds().empty() ? nullptr : &defaultReflection;
    for (size_t objectIndex = 0; objectIndex < objects.size(); ++objectIndex)
    {
        RenderObjectData& object = objects[objectIndex];
        const bool lightmapped = IsLightmapped(object.lightmapIndices);
        // Both entries are pushed before anything can skip the object, which keeps these arrays
        // parallel to m_Objects. A skipped object's offset points at no block of its own, but
        // without a record it is not read.
        m_LightBlockOffsets.push_back(int(m_LightBlocks.size()));
        m_RendererData.emplace_back();

        Prismal::IntShader* runtime = object.shader != nullptr ? object.shader->GetShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || object.visibleNode == nullptr ||
            object.visibleNode->renderer == nullptr)
            continue;
        bool vertexLit = settings.vertexLitPath;
        int subShaderIndex = object.subShaderIndex;
        // A subshader chosen earlier is kept. Otherwise the forward one is taken if the shader has
        // it and the path allows it. If not, a lightmapped object looks in slot 1 and any other in
        // slot 0, and an object that finds nothing there is not drawn.
        if (subShaderIndex == kSubShaderNotChosen)
        {
            const int forward = runtime->GetSubShaderIndexForPath(kShaderPathForward);
            if (vertexLit || forward == -1)
            {
                subShaderIndex = runtime->GetSubShaderIndexForPath(lightmapped ? kShaderPathVertexLightmapped : kShaderPathVertex);
                // Also makes PassQualifies look for vertex modes below, even though the camera
                // itself uses the forward path.
                vertexLit = true;
                if (subShaderIndex == -1)
                    continue;
            }
            else
            {
                subShaderIndex = forward;
            }
            // Stored on the object because the draw loop puts it into the render state's flags.
            object.subShaderIndex = uint16_t(subShaderIndex);
        }
        // An index chosen earlier may not fit this shader; the object is then left out.
        if (subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const Prismal::SubShader& subShader = runtime->GetSubShader(subShaderIndex);

        // A copy for each object, so its flags do not carry over to the next one.
        FindForwardLightsParams params = settings.lightParams;
        if (lightmapped)
            params.flags |= kForwardLightsLightmapped;
        if (vertexLit)
            params.flags |= kForwardLightsVertexLit;
        else if (!subShader.GetHasForwardAddPass())
            params.flags |= kForwardLightsNoAddPass;

        const VisibleNode& node = *object.visibleNode;
        const CulledLight* lights;
        unsigned lightCount;
        GetCulledLightsOfNode(results, &node, lights, lightCount);
        // Blocks vary in size and share one buffer that can move as it grows, so they are kept by
        // offset. The reference taken below is good only until the next object's block is added.
        const size_t blockOffset = FindForwardLightsForObject(m_LightBlocks, lights, lightCount, activeLights, node, params);
        m_LightBlockOffsets.back() = int(blockOffset);
        const ForwardLightsBlock& block = GetForwardLightsBlock(m_LightBlocks, blockOffset);

        if (settings.canDoShadows && shadowCullData != nullptr && node.renderer->GetReceiveShadows() &&
            IsObjectWithinShadowRange(*shadowCullData, node.worldAABB))
        {
            if (block.mainLight != nullptr && HasShadows(*block.mainLight))
            {
                // The first light found takes the main map and the others get additional ones. If
                // three receivers have main lights A, B and A, then A becomes the main shadow
                // light, B goes to the additional maps, and the third object only widens A's
                // receiver bounds.
                if (mainShadowLight == nullptr)
                {
                    mainShadowLight = block.mainLight;
                    m_MainShadowMap.light = mainShadowLight;
                }
                if (block.mainLight == mainShadowLight)
                    m_MainShadowMap.receiverBounds.Encapsulate(node.worldAABB);
                else
                    PutAdditionalShadowLight(node.worldAABB, *block.mainLight, m_Context->m_CurCameraMatrix,
                                             settings.shadowDistance, m_AdditionalShadowMaps);
            }
            // Additive lights need maps only where the subshader's additive pass can use shadows.
            if (!vertexLit && subShader.GetForwardAddShadows())
            {
                for (int i = 0; i < block.addLightCount; ++i)
                {
                    const ActiveLight& light = *block.GetLights()[i];
                    // The main shadow light is left out because m_MainShadowMap already belongs to
                    // it.
                    if (HasShadows(light) && &light != mainShadowLight && light.insideShadowRange)
                        PutAdditionalShadowLight(node.worldAABB, light, m_Context->m_CurCameraMatrix,
                                                 settings.shadowDistance, m_AdditionalShadowMaps);
                }
            }
        }

        ReadRendererData(*node.renderer, node, sampledDefault, m_RendererData.back(), m_ReflectionSamples);

        const bool hasAddLights = block.addLightCount > 0;
        const int passCount = subShader.GetValidPassCount();
        int qualifying = 0;
        // Counting stops at two, since only one or more than one matters.
        for (int passIndex = 0; passIndex < passCount && qualifying < 2; ++passIndex)
        {
            if (PassQualifies(*subShader.GetPass(passIndex), settings.renderOptions, vertexLit, lightmapped,
                              settings.useRGBMPasses, hasAddLights))
                ++qualifying;
        }
        // Every record of the object carries this flag, the first included, so the count has to be
        // finished before any is written. A base and an additive pass count as one without
        // additive lights and as two with them; with two, the draw loop keeps the object out of
        // dynamic batches.
        const uint32_t multiple = qualifying >= 2 ? uint32_t(RenderPassData::kObjectHasMultiplePasses) : 0u;
        bool first = true;
        for (int passIndex = 0; passIndex < passCount; ++passIndex)
        {
            Prismal::Pass* pass = subShader.GetPass(passIndex);
            if (!PassQualifies(*pass, settings.renderOptions, vertexLit, lightmapped, settings.useRGBMPasses, hasAddLights))
                continue;
            RenderPassData record;
            record.pass = pass;
            record.objectIndex = int32_t(objectIndex);
            record.passIndex = uint16_t(passIndex);
            record.reserved = 0;
            // The light mode sits above the flag bits, so the draw loop can read it from the
            // record without touching the pass.
            record.data = (uint32_t(pass->GetState().GetLightMode()) << RenderPassData::kLightModeShift) | multiple |
                          (first ? uint32_t(RenderPassData::kFirstPassOfObject) : 0u);
            m_PassData.push_back(record);
            first = false;
        }
    }
    return mainShadowLight;
}

namespace
{
    // Draws the camera renderables in queue order, each once, as the loop
    // reaches their queue.
    class RenderableCursor
    {
    public:
        // When there is nothing to draw, m_Renderables stays null and m_Next unset; DrawUpTo tests
        // the pointer before using the iterator. lower_bound skips the queues below this list's
        // range.
        RenderableCursor(const RenderLoopContext& context, ShaderPassContext& passContext)
            : m_Context(context), m_PassContext(passContext)
        {
            RenderManager* manager = GetRenderManagerPtr();
            if (manager == nullptr || context.m_DontRenderRenderables || context.m_CullResults == nullptr)
                return;
            m_Renderables = &manager->GetRenderables();
            m_Next = m_Renderables->lower_bound(context.m_RenderQueueStart);
        }

        // Every renderable not yet drawn whose queue is at most lastQueue
        // (or below it when exclusive).
        void DrawUpTo(int lastQueue, bool exclusive)
        {
            if (m_Renderables == nullptr)
                return;
            const CullResults& results = *m_Context.m_CullResults;
            // With renderables at queues 2000, 2450 and 3000, a last queue of 2450 draws the first
            // two, or only the first when exclusive. The cursor moves forward only, so repeated
            // calls draw nothing twice.
            while (m_Next != m_Renderables->end() && (exclusive ? m_Next->first < lastQueue : m_Next->first <= lastQueue))
            {
                m_Next->second->RenderRenderable(results, m_PassContext);
                ++m_Next;
            }
        }

    private:
        const RenderLoopContext& m_Context;
        ShaderPassContext& m_PassContext;
        const RenderManager::Renderables* m_Renderables = nullptr;
        RenderManager::Renderables::const_iterator m_Next;
    };
}

// The map an additive light can sample, or null. An entry whose texture is null counts as no map,
// and the light is then drawn without shadows.
const ForwardShadowMap* ForwardShaderRenderLoop::FindShadowMapWithTexture(const ActiveLight& light) const
{
    if (m_MainShadowMap.light == &light && m_MainShadowMap.texture != nullptr)
        return &m_MainShadowMap;
    for (const ForwardShadowMap& entry : m_AdditionalShadowMaps)
    {
        if (entry.light == &light && entry.texture != nullptr)
            return &entry;
    }
    return nullptr;
}

// Renders the shadow maps, sets the camera's target and matrices again, waits for the sort, and
// only then walks the records. Shadow keywords are off between draws: whatever turns them on for a
// draw turns them off again afterwards.
void ForwardShaderRenderLoop::PerformRendering(JobFence& sortFence, const ActiveLight* mainShadowLight,
                                               const ShadowCullData& shadowCullData, bool disableDynamicBatching,
                                               bool clearFrame, bool opaque, int extraSetupFlags)
{
    RenderLoopContext& context = *m_Context;
    Camera& camera = *context.m_Camera;
    GfxDevice& device = *GetGfxDevice();
    ShaderPassContext& passContext = *g_SharedPassContext;
    RenderableCursor renderables(context, passContext);

    SetNoShadowsKeywords(passContext);
    // Kept so that clearing a light's scissor brings back the caller's rectangle and not merely a
    // disabled test.
    const bool scissorWasEnabled = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const bool softShadows = GetSoftShadowsEnabled();

    Vector4f centerAndType;
    CalculateLightShadowCenterAndType(camera, centerAndType, m_ShadowFadeA, m_ShadowFadeB);
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoShadowFadeCenterAndType, centerAndType);

    // An entry with neither a cache entry nor job data has nothing to render.
    if (m_MainShadowMap.cacheEntry != nullptr || m_MainShadowMap.jobHeader != nullptr)
        RenderLightShadowMaps(m_MainShadowMap, softShadows, passContext);
    for (ForwardShadowMap& entry : m_AdditionalShadowMaps)
    {
        if (entry.cacheEntry != nullptr || entry.jobHeader != nullptr)
            RenderLightShadowMaps(entry, softShadows, passContext);
    }
    // Also spares the loop below the range test for every object when there are no shadow maps.
    const bool anyShadowMaps = mainShadowLight != nullptr || !m_AdditionalShadowMaps.empty();
    if (anyShadowMaps)
    {
        // Rendering shadow maps moved the device to other targets and matrices, so the camera's
        // must be back before the clear and the first draw.
        camera.SetupRender(passContext, extraSetupFlags | Camera::kRenderFlagSetupTarget);
        SetNoShadowsKeywords(passContext);
    }

    const LightmapTables& lightmaps = GetCurrentLightmapTables();
    SetupLightmaps(lightmaps, passContext);
    device.SetViewMatrix(context.m_CurCameraMatrix);
    // The clear needs the camera's target to be bound, hence its place after the set-up above.
    // Without a clear, earlier contents are kept on purpose, and the device is told so.
    if (clearFrame)
        camera.ClearNoSkybox(false);
    else
        device.IgnoreNextUnresolveOnCurrentRenderTarget();
    if (RenderSettings* renderSettings = GetRenderSettingsPtr())
        renderSettings->SetupAmbient();
    camera.ExecuteCameraEvent(opaque ? kRenderCameraEventBeforeForwardOpaque : kRenderCameraEventBeforeForwardAlpha, passContext);

    // The records may still be changing order until this returns. Waiting only now lets the sort's
    // jobs run beside the shadow maps and the clear.
    SyncFence(sortFence);
    RenderLoopStats stats;
    BatchRenderer batch(stats);
    SHConstantCache shCache(batch, stats);
    ReflectionProbeCache reflectionCache(batch, stats);
    LightmapSTCache lightmapCache(batch);
    const ReflectionSample defaultSample = GetReflectionProbes().GetDefaultSample();

    ForwardShaderRenderState previous;
    // Makes the first record do a full set-up, whatever the camera event above left on the device.
    bool hasPrevious = false;
    // Kept from record to record: one with unchanged state draws with the channels of the last
    // pass set. Null means that the pass could not be set, and its draws are skipped until the
    // state changes.
    const ChannelAssigns* channels = nullptr;
    int lastQueue = context.m_RenderQueueStart;
    // A local light's scissor stays set from one additive pass to the next
    // and is cleared only before a draw without one, rather than switching
    // the scissor test on and off around every pass.
    bool lightScissorSet = false;
    AddLightPassReuse addLightReuse;
    AddLightSetups addLightSetups;
    auto clearLightScissor = [&]() {
        if (lightScissorSet)
            ClearScissorRect(scissorWasEnabled, savedScissor, device);
        lightScissorSet = false;
    };
    const PassRecordPrefetch prefetch(*this);
    for (size_t recordIndex = 0; recordIndex < m_PassData.size(); ++recordIndex)
    {
        prefetch.Ahead(recordIndex);
        const RenderPassData& record = m_PassData[recordIndex];
        const RenderObjectData& object = (*m_Objects)[record.objectIndex];
        // No blocks are added while drawing, so this reference, and the pointer to it kept in the
        // previous state, stay good.
        const ForwardLightsBlock& block = GetForwardLightsBlock(m_LightBlocks, size_t(m_LightBlockOffsets[record.objectIndex]));
        const ForwardRendererData& rendererData = m_RendererData[size_t(record.objectIndex)];
        const VisibleNode& node = *object.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int lightMode = record.GetLightMode();

        // Runs before the renderables below as well as before ordinary draws; otherwise they would
        // be clipped to the last light's rectangle.
        if (lightMode != Prismal::kPassForwardAdd || object.queueIndex > lastQueue)
            clearLightScissor();
        // Waiting draws go out first, then the renderables, then this object. Going from queue
        // 2000 to 3000 draws every remaining renderable up to and including 3000 before the
        // object.
        if (object.queueIndex > lastQueue)
        {
            batch.Flush();
            renderables.DrawUpTo(object.queueIndex, false);
            lastQueue = object.queueIndex;
        }

        const bool withinShadowRange = anyShadowMaps && rendererData.receivesShadows &&
                                       IsObjectWithinShadowRange(shadowCullData, node.worldAABB);
        ForwardShaderRenderState state;
        state.material = object.material;
        state.shader = object.shader;
        state.customPropertiesHash = rendererData.customPropertiesHash;
        // The subshader index takes the low bits and the two flags are added to it, so a
        // difference in any of them separates two states.
        state.flags = object.subShaderIndex | (object.oddNegativeScale ? uint32_t(ForwardShaderRenderState::kOddNegativeScale) : 0u) |
                      (withinShadowRange ? uint32_t(ForwardShaderRenderState::kWithinShadowRange) : 0u);
        state.lightmapIndices = object.lightmapIndices;
        state.lodFade = node.lodFade;
        state.pass = record.pass;
        state.lightBlock = &block;

        // Statically batched objects always batch; their geometry is already combined.
        const bool noBatch = object.staticBatchIndex == 0 &&
                             ((record.data & RenderPassData::kObjectHasMultiplePasses) != 0 || disableDynamicBatching);
        // An additive record always counts as changed, because it sets up each light itself. The
        // flush this causes also sends off waiting draws before a light's scissor is set.
        const bool stateChanged = lightMode == Prismal::kPassForwardAdd || !hasPrevious || state != previous;
        if (!stateChanged)
        {
            // With equal state the record could join the waiting batch; flushing makes it start a
            // new one while the pass stays set.
            if (noBatch || ShaderDisablesBatching(object.shader, node.lodFade))
                batch.Flush();
        }
        else
        {
            // Waiting draws belong to the old state, so they must go out before anything below
            // changes the device.
            batch.Flush();
            previous = state;
            hasPrevious = true;
            SetupLODFade(device, passContext, node.lodFade);
            SetupOddNegativeScale(device, object.oddNegativeScale);
        }

        // Applied for every record, even when the state is unchanged, since the lightmap scale and
        // offset belong to the renderer and are not in the compared state.
        lightmapCache.Apply(renderer, object.staticBatchIndex, rendererData.usesLightmapScaleOffset);
        if (lightMode == Prismal::kPassVertexLM || lightMode == Prismal::kPassVertexLMRGBM)
            lightmapCache.ApplyLegacyVertexLitMatrix(renderer, device, object.staticBatchIndex);

        // Only the base pass carries the object's ambient and probes.
        shCache.Apply(lightMode == Prismal::kPassForwardBase ? block.sh : shCache.m_Zero);

        // A negative index is how preparation says that the default sample applies.
        reflectionCache.Apply(rendererData.reflectionSampleIndex < 0
                                  ? defaultSample
                                  : m_ReflectionSamples[size_t(rendererData.reflectionSampleIndex)]);

        const TransformInfo transform = TransformInfoOf(node);
        if (lightMode == Prismal::kPassForwardAdd)
        {
            // The last pass remembered came from another record, and CanReuse would not notice a
            // different pass, material or object.
            addLightReuse.Forget();
            for (int i = 0; i < block.addLightCount; ++i)
            {
                const ActiveLight& light = *block.GetLights()[i];
                const SharedLightData& lightData = *light.lightData;
                const bool directional = lightData.m_Type == kLightDirectional;
                const AddLightSetups::Setup& setup = addLightSetups.Of(light, context.m_CameraViewport, device);
                // Must come before the reuse test and before SetPassFast, which both depend on the
                // keywords and values set for this light. Only the last light is faded: of three,
                // the first two get 1 and the third gets lastAddLightFade.
                SetupForwardAddLight(lightData, i == block.addLightCount - 1 ? block.lastAddLightFade : 1.0F,
                                     setup.hasMatrix ? &setup.matrix : nullptr, passContext);
                // A local light only touches its own rectangle on screen, so drawing is limited to
                // that. A directional light reaches the whole view and must not inherit the
                // rectangle of the light before it.
                if (!directional)
                {
                    device.SetScissorRect(setup.scissor);
                    lightScissorSet = true;
                }
                else
                    clearLightScissor();
                bool shadowsSet = false;
                // Without a rendered map the light is still drawn, only unshadowed.
                if (withinShadowRange && HasShadows(light))
                {
                    if (const ForwardShadowMap* map = FindShadowMapWithTexture(light))
                    {
                        SetLightShadowProps(lightData, map->texture, map->shadowMatrix, passContext);
                        SetShadowsKeywords(passContext, lightData.m_Type, lightData.m_Shadows.m_Type, directional, softShadows);
                        shadowsSet = true;
                    }
                }
                const Texture* lightTexture = LightTextureOf(lightData);
                const ChannelAssigns* addChannels = nullptr;
                // The first light of a record always takes the full path below, as Forget left
                // nothing to reuse. With four like, unshadowed lights, SetPassFast can run once
                // and the other three send only their own values.
                if (!shadowsSet && addLightReuse.CanReuse(passContext.keywords, lightTexture))
                    addChannels = addLightReuse.Reuse(device);
                else
                {
                    addChannels = object.material->SetPassFast(record.pass, passContext, object.shader,
                                                               record.passIndex, true);
                    addLightReuse.Remember(addChannels, passContext.keywords, lightTexture, shadowsSet, *record.pass);
                }
                // Drawn at once and not batched, since the next light changes the values this draw
                // reads.
                if (addChannels != nullptr)
                    batch.RenderSingle(renderer, transform, object.subsetIndex, addChannels);
                // Puts the keywords back before the next light, so that its comparison and its
                // pass set-up start unshadowed.
                if (shadowsSet)
                    SetNoShadowsKeywords(passContext);
            }
            // The channels variable still belongs to an earlier pass here. The next ordinary
            // record does not use it, because its pass differs from the additive state just stored
            // and so it sets its own.
            continue;
        }

        // Lights and lightmap indices are part of the compared state, so records with equal state
        // can keep what is set. Everything in the switch must precede SetPassFast, which works
        // from the keywords and values it leaves.
        if (stateChanged)
        {
            const LightmapIndices lightmapIndices = UnpackLightmapIndices(object.lightmapIndices);
            switch (lightMode)
            {
                case Prismal::kPassVertex:
                case Prismal::kPassVertexLM:
                case Prismal::kPassVertexLMRGBM:
                    device.SetWorldMatrix(Matrix4x4f::identity);
                    SetupObjectLightmaps(lightmaps, lightmapIndices, passContext);
                    SetupVertexLights(block.vertexLightCount, block.GetVertexLights(), passContext);
                    break;
                case Prismal::kPassForwardBase:
                    SetupForwardBaseLights(block, passContext);
                    SetupObjectLightmaps(lightmaps, lightmapIndices, passContext);
                    // Turns shadow keywords on for this pass only; they are cleared at the end of
                    // the record.
                    if (withinShadowRange && block.mainLight != nullptr)
                        SetMainLightShadows(*block.mainLight, mainShadowLight, softShadows, passContext);
                    break;
                case Prismal::kPassAlways:
                    // Passing no lights clears the vertex lights that an earlier object may have
                    // left behind.
                    SetupVertexLightShaderParams(0, nullptr, passContext);
                    SetupObjectLightmaps(lightmaps, lightmapIndices, passContext);
                    break;
                default:
                    break;
            }
            channels = object.material->SetPassFast(record.pass, passContext, object.shader, record.passIndex, true);
        }
        // Only queued here: the draw may wait until a later flush, which is why each state change
        // flushes first.
        if (channels != nullptr)
            batch.Add(renderer, rendererData.batch, transform, object.subsetIndex, channels);
        // The keywords have done their work once the pass is set; left on, they would affect the
        // next record's program.
        if (lightMode == Prismal::kPassForwardBase)
            SetNoShadowsKeywords(passContext);
    }

    // The last additive passes flushed the batch before they drew, so the
    // scissor restored below is the first thing the flush could see.
    batch.Flush();
    SetNoShadowsKeywords(passContext);
    ClearScissorRect(scissorWasEnabled, savedScissor, device);

    // The end queue itself is excluded, so a list that starts there draws its renderables and none
    // is drawn by both. This also covers renderables above the last object's queue, and lists with
    // no objects at all.
    renderables.DrawUpTo(context.m_RenderQueueEnd, true);
    // Renderables and batches may have changed the view matrix, and the camera event expects the
    // camera's.
    device.SetViewMatrix(context.m_CurCameraMatrix);
    camera.ExecuteCameraEvent(opaque ? kRenderCameraEventAfterForwardOpaque : kRenderCameraEventAfterForwardAlpha, passContext);

    if (camera.GetStereoEnabled())
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        // The texture goes back to the pool only when the entry says it should. The pointer is
        // cleared either way, so nothing can sample it or release it a second time.
        auto release = [pool](ForwardShadowMap& entry) {
            if (entry.releaseTexture && entry.texture != nullptr && pool != nullptr)
                pool->ReleaseTempBuffer(entry.texture);
            entry.texture = nullptr;
        };
        release(m_MainShadowMap);
        for (ForwardShadowMap& entry : m_AdditionalShadowMaps)
            release(entry);
    }
    // The job headers are what the shadow map rendering above drew from, so they are cleaned up
    // only at the end.
    CleanupShadowJobHeaders();
}

// Turns on shadows for a base pass when the object's main light has a rendered map, either the
// main one or, when other objects' main light took that, an additional one. In every other case
// the keywords stay off and the light is drawn unshadowed.
void ForwardShaderRenderLoop::SetMainLightShadows(const ActiveLight& mainLight, const ActiveLight* mainShadowLight,
                                                  bool softShadows, ShaderPassContext& passContext)
{
    const SharedLightData& lightData = *mainLight.lightData;
    if (&mainLight == mainShadowLight)
    {
        if (m_MainShadowMap.texture == nullptr)
            return;
        SetLightShadowProps(lightData, m_MainShadowMap.texture, m_MainShadowMap.shadowMatrix, passContext);
        SetShadowsKeywords(passContext, lightData.m_Type, lightData.m_Shadows.m_Type, true, softShadows);
        return;
    }
    if (!HasShadows(mainLight))
        return;
    for (const ForwardShadowMap& entry : m_AdditionalShadowMaps)
    {
        if (entry.light != &mainLight || entry.texture == nullptr)
            continue;
        SetLightShadowProps(lightData, entry.texture, entry.shadowMatrix, passContext);
        SetShadowsKeywords(passContext, lightData.m_Type, lightData.m_Shadows.m_Type, lightData.m_Type == kLightDirectional,
                           softShadows);
        return;
    }
}

void DoForwardShaderRenderLoop(RenderLoopContext& context, RenderObjectDataContainer& objects, bool opaque,
                               bool disableDynamicBatching, ActiveLights& activeLights, bool clearFrame,
                               int extraSetupFlags)
{
    ScopedGPUSection section(opaque ? 1 : 2);
    ForwardShaderRenderLoop loop(context, objects);
    // The first two reservations are exact, one entry per object. The light blocks' is an
    // estimate, 14000 bytes for 100 objects, and the buffer grows if objects have more lights.
    loop.m_LightBlockOffsets.reserve(objects.size());
    loop.m_RendererData.reserve(objects.size());
    loop.m_LightBlocks.reserve(objects.size() * kLightBlockBytesPerObject);
    const ForwardPrepareSettings settings = CalculateForwardPrepareSettings(context, opaque);
    Camera& camera = *context.m_Camera;

    const ActiveLight* mainShadowLight;
    {
        PROFILER_AUTO_OBJECT(opaque ? gPrepareOpaque : gPrepareAlpha, &camera);
        // Culling jobs write the per-object light lists that PrepareObjects reads, so they must
        // have finished.
        if (context.m_CullResults != nullptr)
            SyncFence(context.m_CullResults->perObjectLightFence);
        mainShadowLight = loop.PrepareObjects(activeLights, settings);
    }
    // Comes after PrepareObjects because it needs the lights and receiver bounds collected there.
    // Its result replaces the main shadow light, and drawing must use this one.
    if (context.m_CullResults != nullptr)
        mainShadowLight = loop.PrepareShadowMaps(mainShadowLight, *context.m_CullResults);

    JobFence sortFence;
    // Read by the sort's jobs until PerformRendering completes the fence.
    dynamic_array<OpaqueSortKey> sortKeys(kMemTempAlloc);
    // Only the opaque list keeps its order from one run to the next. Null makes the sort work
    // without a remembered order.
    dynamic_array<uint64_t>* rememberedOrder = opaque && context.m_RenderLoop != nullptr
                                                   ? &context.m_RenderLoop->m_ForwardOpaqueOrder
                                                   : nullptr;
    bool reusedOrder;
    {
        PROFILER_AUTO_OBJECT(opaque ? gSortOpaque : gSortAlpha, &camera);
        reusedOrder = SortRenderPassData(loop.m_PassData, objects, opaque,
                                         UseFrontToBackSort(camera.GetOpaqueSortMode()), sortKeys, sortFence,
                                         rememberedOrder);
    }

    // Stands in when the context has no shadow cull data, since drawing takes a reference.
    // PrepareObjects collects no shadow lights in that case.
    static const ShadowCullData kNoShadowCullData;
    const ShadowCullData& shadowCullData = context.m_ShadowCullData != nullptr ? *context.m_ShadowCullData : kNoShadowCullData;
    RenderLoopProfileScope render(opaque ? gRenderOpaque : gRenderAlpha, &camera);
    loop.PerformRendering(sortFence, mainShadowLight, shadowCullData, disableDynamicBatching, clearFrame, opaque, extraSetupFlags);
    // Must wait until PerformRendering has completed the sort fence, because only then are the
    // records in their final order. When the remembered order was reused there is nothing new to
    // store.
    if (rememberedOrder != nullptr && !reusedOrder)
        RememberPassOrder(loop.m_PassData, *rememberedOrder);
}
