/*
 * Draws visible objects with a replacement shader, or with shadow caster passes to produce depth.
 * An entry function creates a pass, Prepare filters material slots into items and flattens their
 * renderers into the pass's node queue, and PerformRendering sorts the items and hands the pass to
 * the graphics device as an asynchronous job. The job works from the view, context copy, items and
 * nodes stored in the pass, so these must be complete before PerformRendering, and the caller
 * leaves the pass alone afterwards.
 */
#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Lighting/SharedLightData.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/RenderLoops/PassSetupHelpers.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ShadowMapRendering.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/SharedMaterialData.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Utilities/sorting.h"
#include <bit>

namespace
{
    ProfilerInformation gReplacementPassJob("ReplacementPass.Job", kGroupRender);
    ProfilerInformation gDepthPassJob("DepthPass.Job", kGroupRender);

    const int kHardShadows = 1;

    // The renderer's node in the queue, flattened on first use; -1 when the
    // renderer adds none.
    int RenderNodeFor(RenderNodeQueue& queue, const VisibleNode& node, int tagID, RendererNodeMap& map)
    {
        // A renderer with three accepted slots is flattened once and its items share the index. A
        // refusal is not remembered, so such a renderer is asked again for its next slot.
        auto found = map.find(node.renderer);
        if (found != map.end())
            return found->second;
        const int index = node.renderer->AddAsRenderNode(queue, -1, -1, tagID);
        if (index < 0)
            return -1;
        map.emplace(node.renderer, index);
        RenderNode& renderNode = queue.GetNode(size_t(index));
        // The transform comes from the visible node, not the renderer. If a renderer occurs in
        // several nodes, the first one flattened decides it.
        renderNode.worldMatrix = node.worldMatrix;
        renderNode.transformType = node.transformType;
        return index;
    }

    RODataDepthPass MakeItem(int subShader, uint32_t nodeIndex, const VisibleNode& node, float depth,
                             const Norvo::Material& material, int materialIndex, Shader* shader)
    {
        RODataDepthPass item;
        item.sortKey = MakeReplacementSortKey(subShader, node.renderer->GetStaticBatchIndex(), depth, material.GetInstanceID());
        item.nodeIndex = nodeIndex;
        item.subShaderIndex = subShader;
        item.shader = shader;
        // The job uses this slot number to index both the node's materials and its sub-meshes.
        item.materialIndex = materialIndex;
        item.lodFade = node.lodFade;
        return item;
    }

    // A null or unloadable reference reads null.
    Norvo::Material* MaterialOf(const VisibleNode& node, int slot)
    {
        return node.renderer->GetMaterial(slot);
    }

    const Matrix4x4f& CurrentViewMatrix()
    {
        // The current camera's matrix wins; without a manager or a current camera the view last
        // set on the device is used.
        RenderManager* manager = GetRenderManagerPtr();
        if (Camera* camera = manager != nullptr ? manager->GetCurrentCameraPtr() : nullptr)
            return camera->GetWorldToCameraMatrix();
        return GetGfxDevice()->GetViewMatrix();
    }

    // Layers come first, since they must hold whatever the state, then the packed key, then the
    // larger priority. Items equal in all three are left unordered by this comparison.
    struct ROSorterReplacement
    {
        bool operator()(const RODataReplacement& a, const RODataReplacement& b) const
        {
            if (a.layeringKey != b.layeringKey)
                return a.layeringKey < b.layeringKey;
            if (a.sortKey != b.sortKey)
                return a.sortKey < b.sortKey;
            return a.sortPriority > b.sortPriority;
        }
    };

    struct ROSorterDepthPass
    {
        bool operator()(const RODataDepthPass& a, const RODataDepthPass& b) const { return a.sortKey < b.sortKey; }
    };

    template<class Pass, class Sorter>
    void SortAndRun(Pass& pass, ShaderPassContext& context, GfxAsyncCommandFunc job)
    {
        // The job runs later, when the caller may already have changed its context, so the pass
        // takes its own copy.
        pass.passContext.CopyFrom(context);
        QSortMT(pass.items.begin(), pass.items.end(), Sorter(), pass.sortFence);
        // The job is given the sort's fence because the items are in order only once that fence
        // completes. Nothing may change the items in between.
        GetGfxDevice()->ExecuteAsync(job, reinterpret_cast<GfxDeviceAsyncCommand::Arg*>(&pass), pass.sortFence);
        // This is the last use of the pass here; neither PerformRendering nor RenderPass touches
        // it after this.
        pass.Release();
    }

    // What both jobs run inside: a profiler sample with its device event, a
    // batch renderer over the pass's nodes and the stored view; the nodes'
    // references go back at the end.
    template<class Item>
    struct PassJobFrame
    {
        PassJobFrame(ProfilerInformation& marker, const char* name, NodePassData<Item>& pass)
            : sample(&marker, nullptr), device(*GetGfxDevice()), batch(stats), queue(pass.queue)
        {
            device.BeginProfileEvent(name);
            batch.SetRenderNodes(&queue);
            device.SetViewMatrix(pass.worldToCamera);
        }
        ~PassJobFrame()
        {
            // Runs before the members are destroyed, so a job that collects nodes in the batch
            // renderer must flush it before the frame goes out of scope.
            queue.Cleanup();
            device.EndProfileEvent();
        }
        // A copy would clean up the queue and end the profile event a second time.
        PassJobFrame(const PassJobFrame&) = delete;
        PassJobFrame& operator=(const PassJobFrame&) = delete;

        ProfilerAutoObject sample;
        GfxDevice& device;
        // Must stay above batch, whose constructor takes a reference to it.
        RenderLoopStats stats;
        BatchRenderer batch;
        RenderNodeQueue& queue;
    };

    void SetupNodeDraw(GfxDevice& device, ShaderPassContext& context, const RenderNode& node, float lodFade)
    {
        SetupLODFade(device, context, lodFade);
        // transformType is a set of flags, so the one bit is masked out and turned into a bool.
        SetupOddNegativeScale(device, (node.transformType & kTransformOddNegativeScale) != 0);
    }

    void ReplacementPassJob(void* userData)
    {
        ReplacementPass& pass = *static_cast<ReplacementPass*>(userData);
        PassJobFrame frame(gReplacementPassJob, "ReplacementPass.Job", pass);
        GfxDevice& device = frame.device;
        BatchRenderer& batch = frame.batch;
        ShaderPassContext& context = pass.passContext;
        for (const RODataReplacement& item : pass.items)
        {
            const RenderNode& node = pass.queue.GetNode(item.nodeIndex);
            SharedMaterialData* material = pass.queue.GetMaterials(node)[item.materialIndex].sharedMaterialData;
            const int subMesh = pass.queue.GetSubMeshes(node)[item.materialIndex];
            Prismal::IntShader* runtime = item.shader->GetShader();
            // The sub-shader was chosen during Prepare, so its index is checked against the shader
            // as it is now. A slot whose material data or shader is gone is skipped before any
            // device state changes.
            if (material == nullptr || runtime == nullptr || item.subShaderIndex >= runtime->GetSubShaderCount())
                continue;
            SetupNodeDraw(device, context, node, item.lodFade);
            Prismal::SubShader& subShader = runtime->GetSubShader(item.subShaderIndex);
            for (int p = 0; p < subShader.GetValidPassCount(); ++p)
            {
                // The material's keywords are added for this one pass and taken off again, so they
                // cannot leak into the next pass or the next item.
                const ShaderKeywordSet savedKeywords = context.keywords;
                AddKeywords(context.keywords, material->shaderKeywordSet);
                const ChannelAssigns* channels = subShader.GetPass(p)->ApplyPass(
                    material->stateKeyHash, &material->properties, context, item.shader, p);
                // Each item is drawn at once, pass by pass, without merging neighbours, which
                // keeps the sorted order. A pass that returns no channels is left out and the
                // following ones still run.
                if (channels != nullptr)
                    batch.RenderSingle(item.nodeIndex, subMesh, channels);
                context.keywords = savedKeywords;
            }
        }
    }

    void DepthPassJob(void* userData)
    {
        DepthPass& pass = *static_cast<DepthPass*>(userData);
        PassJobFrame frame(gDepthPassJob, "DepthPass.Job", pass);
        GfxDevice& device = frame.device;
        BatchRenderer& batch = frame.batch;
        ShaderPassContext& context = pass.passContext;
        // The passes drawn here are shadow caster passes, so the shadow bias is zeroed and the
        // keywords are set for a directional light with hard shadows before the first one is
        // applied.
        device.GetBuiltinParamValues().SetVectorParam(kShaderVecNorvoLightShadowBias, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetShadowsKeywords(context, kLightDirectional, kHardShadows, false, true);

        const ChannelAssigns* channels = nullptr;
        const RODataDepthPass* previous = nullptr;
        const SharedMaterialData* previousMaterial = nullptr;
        uint32_t previousPropertiesHash = 0;
        for (const RODataDepthPass& item : pass.items)
        {
            const RenderNode& node = pass.queue.GetNode(item.nodeIndex);
            SharedMaterialData* material = pass.queue.GetMaterials(node)[item.materialIndex].sharedMaterialData;
            const int subMesh = pass.queue.GetSubMeshes(node)[item.materialIndex];
            // An item joins the run of the one before it only if everything applied in the other
            // branch would come out the same: material, shader, sub-shader, custom properties and
            // fade bucket. The sort key merely brings likely matches together; this test decides.
            const bool continues = previous != nullptr && material == previousMaterial && item.shader == previous->shader &&
                                   item.subShaderIndex == previous->subShaderIndex &&
                                   node.customPropertiesHash == previousPropertiesHash &&
                                   SameLODFadeBucket(item.lodFade, previous->lodFade);
            if (continues)
            {
                // With dynamic batching disabled, a node outside any static batch must not merge
                // with its predecessor. Three equal nodes with index 0 are flushed one by one,
                // while statically batched nodes may still collect.
                if (pass.disableDynamicBatching && node.staticBatchIndex == 0)
                    batch.Flush();
            }
            else
            {
                // Nodes already collected belong to the old state, so they have to be drawn before
                // the fade, culling side or pass changes.
                batch.Flush();
                SetupNodeDraw(device, context, node, item.lodFade);
                // Cleared so that a failed set-up cannot draw with the previous run's channels. It
                // stays null for the items that continue this run, which are then skipped as well.
                channels = nullptr;
                int passIndex = -1;
                Prismal::Pass* caster = item.shader->GetShadowCasterPassToUse(item.subShaderIndex, passIndex);
                if (caster != nullptr && material != nullptr)
                {
                    const ShaderKeywordSet savedKeywords = context.keywords;
                    AddKeywords(context.keywords, material->shaderKeywordSet);
                    channels = caster->ApplyPass(material->stateKeyHash, &material->properties, context, item.shader,
                                                 passIndex);
                    context.keywords = savedKeywords;
                }
            }
            // Updated even when nothing was drawn, so that an unusable state is not set up again
            // for each item sharing it.
            previous = &item;
            previousMaterial = material;
            previousPropertiesHash = node.customPropertiesHash;
            if (channels != nullptr)
                batch.Add(item.nodeIndex, subMesh, channels);
        }
        // Draws the last run while the queue still holds its nodes; the frame's destructor cleans
        // the queue up.
        batch.Flush();
    }
}

// Packs, from the top bit down, 5 bits of sub-shader, 8 of static batch index, 10 of depth and 5
// of material ID, leaving the low 4 bits zero. Sub-shader 1, batch 7, depth -5 and material ID 6
// give 0x083E0430. Values too large for their field wrap, so batch 256 sorts like 0; equal keys
// therefore do not prove equal state.
uint32_t MakeReplacementSortKey(int subShaderIndex, int staticBatchIndex, float depth, int materialInstanceID)
{
    // Keeps the sign, the exponent and one mantissa bit: -5 gives 0x302, while -6 and -7 both give
    // 0x303. Among negative depths a larger magnitude gives a larger value, so nearer objects sort
    // first.
    const uint32_t depthTop = std::bit_cast<uint32_t>(depth) >> 22;
    return (uint32_t(subShaderIndex) & 0x1Fu) << 27 | (uint32_t(staticBatchIndex) & 0xFFu) << 19 | (depthTop & 0x3FFu) << 9 |
           ((uint32_t(materialInstanceID) >> 1) & 0x1Fu) << 4;
}

// Replacement pass.

void ReplacementPass::Prepare(const Matrix4x4f& view, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data)
{
    worldToCamera = view;
    items.reserve(nodes.size() / 4);
    RendererNodeMap map;
    for (const VisibleNode& node : nodes)
    {
        if (node.renderer == nullptr)
            continue;
        // One depth, taken at the centre of the bounds, serves all slots of the renderer.
        const float depth = ViewSpaceZ(view, node.worldAABB.GetCenter());
        const int count = node.renderer->GetMaterialCount();
        // Null materials are passed on as well, because PrepareSubset puts the default material in
        // their place.
        for (int i = 0; i < count; ++i)
            PrepareSubset(MaterialOf(node, i), i, node, depth, data, map);
    }
}

void ReplacementPass::Prepare(const Matrix4x4f& view, const RenderObjectDataContainer& objects, const ShaderReplaceData& data)
{
    worldToCamera = view;
    items.reserve(objects.size() / 4);
    RendererNodeMap map;
    for (const RenderObjectData& object : objects)
    {
        const VisibleNode& node = *object.visibleNode;
        // The record's own distance serves as depth, so no view-space position is worked out. The
        // material is read from the renderer again, not from the record.
        if (node.renderer != nullptr)
            PrepareSubset(MaterialOf(node, object.materialIndex), object.materialIndex, node, object.distance, data, map);
    }
}

void ReplacementPass::PrepareSubset(Norvo::Material* material, int materialIndex, const VisibleNode& node, float depth,
                                    const ShaderReplaceData& data, RendererNodeMap& map)
{
    // -1 means no override. The default material standing in for a null one keeps it, as its tags
    // are not asked.
    int overrideTag = -1;
    if (material == nullptr)
        material = Norvo::Material::GetDefault();
    else
        overrideTag = material->GetOverrideTag(data.replacementTagID);
    if (material == nullptr)
        return;
    const int subShader =
        CalculateSubShaderIndexToUse(material->GetShader(), data.replacementShader, data.replacementTagID, overrideTag);
    // No sub-shader of the replacement shader fits the tag, so the slot is not drawn.
    if (subShader < 0)
        return;
    // Left until the slot is accepted, so a renderer with no accepted slot never enters the queue.
    const int nodeIndex = RenderNodeFor(queue, node, data.replacementTagID, map);
    if (nodeIndex < 0)
        return;
    RODataReplacement item;
    // MakeItem fills the part shared with the depth pass; the cast assigns just that base, and the
    // two fields used only by this pass's sorter follow.
    static_cast<RODataDepthPass&>(item) =
        MakeItem(subShader, uint32_t(nodeIndex), node, depth, *material, materialIndex, data.replacementShader);
    item.layeringKey = node.renderer->GetSortingKey();
    item.sortPriority = uint16_t(node.renderer->GetDistanceSortPriority());
    items.push_back(item);
}

void ReplacementPass::PerformRendering(ShaderPassContext& context)
{
    SortAndRun<ReplacementPass, ROSorterReplacement>(*this, context, &ReplacementPassJob);
}

// Depth pass.

void DepthPass::Prepare(const Matrix4x4f& view, const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                        bool disableBatching)
{
    worldToCamera = view;
    disableDynamicBatching = disableBatching;
    items.reserve(nodes.size() / 2);
    RendererNodeMap map;
    for (const VisibleNode& node : nodes)
    {
        // Renderers that only cast shadows are invisible to the camera and must not leave depth.
        if (node.renderer == nullptr || node.renderer->GetShadowCastingMode() == kShadowCastingShadowsOnly)
            continue;
        const float depth = ViewSpaceZ(view, node.worldAABB.GetCenter());
        const int count = node.renderer->GetMaterialCount();
        for (int i = 0; i < count; ++i)
            if (Norvo::Material* material = MaterialOf(node, i))
                PrepareSubset(material, i, node, depth, data, map);
    }
}

void DepthPass::Prepare(const Matrix4x4f& view, const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                        bool disableBatching)
{
    worldToCamera = view;
    disableDynamicBatching = disableBatching;
    items.reserve(objects.size() / 2);
    RendererNodeMap map;
    for (const RenderObjectData& object : objects)
    {
        // visibleNode must not be null here. There is no shadows-only test as in the other
        // overload; BuildRenderObjectLists already leaves those renderers out.
        const VisibleNode& node = *object.visibleNode;
        if (node.renderer == nullptr)
            continue;
        if (Norvo::Material* material = MaterialOf(node, object.materialIndex))
            PrepareSubset(material, object.materialIndex, node, object.distance, data, map);
    }
}

void DepthPass::PrepareSubset(Norvo::Material* material, int materialIndex, const VisibleNode& node, float depth,
                              const ShaderReplaceData& data, RendererNodeMap& map)
{
    // Only the opaque queue range adds depth. The material must not be null, which both Prepare
    // overloads ensure by skipping empty slots.
    if (material->GetActualRenderQueue() > kOpaqueQueueLast)
        return;
    Shader* materialShader = material->GetShader();
    const int subShader = CalculateSubShaderIndexToUse(materialShader, data.replacementShader, data.replacementTagID,
                                                       material->GetOverrideTag(data.replacementTagID));
    if (subShader < 0)
        return;
    // Without a replacement shader the material's own shader supplies the caster pass, and the
    // sub-shader index then refers to that shader.
    Shader* casterShader = data.replacementShader != nullptr ? data.replacementShader : materialShader;
    int passIndex = -1;
    // Only the existence of a caster pass matters here; passIndex is dropped and the job looks the
    // pass up again.
    if (casterShader == nullptr || casterShader->GetShadowCasterPassToUse(subShader, passIndex) == nullptr)
        return;
    const int nodeIndex = RenderNodeFor(queue, node, data.replacementTagID, map);
    if (nodeIndex < 0)
        return;
    items.push_back(MakeItem(subShader, uint32_t(nodeIndex), node, depth, *material, materialIndex, casterShader));
}

void DepthPass::PerformRendering(ShaderPassContext& context)
{
    SortAndRun<DepthPass, ROSorterDepthPass>(*this, context, &DepthPassJob);
}

// Entries.

namespace
{
    ShaderReplaceData ReplaceDataFor(Shader* shader, const std::string& tag)
    {
        ShaderReplaceData data;
        data.replacementShader = shader;
        // -1 stands for no tag, so an empty name is not looked up.
        data.replacementTagID = tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
        return data;
    }

    // Creates, prepares and renders one pass, which frees itself.
    template<class Pass, class Objects, class... Options>
    void RenderPass(const Objects& objects, const ShaderReplaceData& data, ShaderPassContext& context, Options... options)
    {
        Pass* pass = new Pass();
        // The view is read now, during the call, because the current camera may be another one by
        // the time the job runs. Options go to Prepare after the data; the depth pass takes its
        // batching switch this way.
        pass->Prepare(CurrentViewMatrix(), objects, data, options...);
        pass->PerformRendering(context);
    }
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context)
{
    RenderSceneShaderReplacement(nodes, ReplaceDataFor(shader, tag), context);
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data,
                                  ShaderPassContext& context)
{
    // Without a replacement shader there is nothing to draw with, so no pass is created.
    if (data.replacementShader != nullptr)
        RenderPass<ReplacementPass>(nodes, data, context);
}

void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, Shader* shader, const std::string& tag,
                                  ShaderPassContext& context)
{
    RenderSceneShaderReplacement(objects, ReplaceDataFor(shader, tag), context);
}

void RenderSceneShaderReplacement(const RenderObjectDataContainer& objects, const ShaderReplaceData& data,
                                  ShaderPassContext& context)
{
    if (data.replacementShader != nullptr)
        RenderPass<ReplacementPass>(objects, data, context);
}

void RenderSceneDepthPass(const dynamic_array<VisibleNode>& nodes, const ShaderReplaceData& data, bool disableDynamicBatching,
                          ShaderPassContext& context)
{
    // A null replacement shader is allowed here, unlike above, because DepthPass falls back to
    // each material's own shader.
    RenderPass<DepthPass>(nodes, data, context, disableDynamicBatching);
}

void RenderSceneDepthPass(const RenderObjectDataContainer& objects, const ShaderReplaceData& data, bool disableDynamicBatching,
                          ShaderPassContext& context)
{
    RenderPass<DepthPass>(objects, data, context, disableDynamicBatching);
}
