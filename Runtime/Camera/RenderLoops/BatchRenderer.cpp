/*
 * Gathers compatible objects into a pending batch and draws them together, while objects that
 * cannot be batched are drawn on the spot. Every Add passes through StartBatchIfNeeded, which
 * flushes the pending objects when the channel assignment or the type key changes, so draws keep
 * the order in which they were added. Flush then picks a plain draw for one object or a multiple
 * draw for several. Objects come either as indices into a render node queue or as renderers, and
 * both kinds share the same instance array. The free functions at the end set per-object device
 * state and convert visible nodes.
 */
#include "Runtime/Camera/RenderLoops/BatchRenderer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderLoops/RenderLoopStats.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <cmath>

namespace
{
    ProfilerInformation gBatchFlush("BatchRenderer.Flush", kGroupRender);
    ProfilerInformation gBatchAdd("BatchRenderer.Add", kGroupRender);
    ProfilerInformation gBatchRenderSingle("BatchRenderer.RenderSingle", kGroupRender);

    // Indices into the pass's keyword set; the tests use the same numbers as literals.
    enum
    {
        kKeywordLODFadePercentage = 29,
        kKeywordLODFadeCrossfade = 30,
    };

    const size_t kReservedInstances = 128;
    // A forward pass records its probe, reflection and lightmap values here
    // before its first draw: room for them at once, not one growth each.
    const unsigned kReservedProperties = 32;

    // Bit 0 of the source map stands for vertex positions. A pass that does not read them, or has
    // no channels at all, is not batched.
    bool ReadsPositions(const ChannelAssigns* channels)
    {
        return channels != nullptr && (channels->GetSourceMap() & 1u) != 0;
    }

    bool BuildSettingsAllowDynamicBatching()
    {
        // Without build settings dynamic batching stays allowed; only an explicit false turns it
        // off.
        BuildSettings* settings = GetBuildSettingsPtr();
        return settings == nullptr || settings->enableDynamicBatching;
    }
}

ApplyBuiltinInstanceProperty::ApplyBuiltinInstanceProperty() : ShaderPropertySheet(kMemTempAlloc)
{
}

// Both pointers are borrowed from the device, and the getters dereference them unchecked, so this
// has to run before GetDevice or GetBuiltinParamValues.
void ApplyBuiltinInstanceProperty::Init(GfxDevice& device)
{
    m_Device = &device;
    m_BuiltinParamValues = &device.GetBuiltinParamValues();
}

void ApplyBuiltinInstanceProperty::PerformFlushProperties()
{
    if (m_Device != nullptr)
        m_Device->SetShaderPropertiesCopied(*this);
    // Cleared even without a device, so that old values do not reach a later object.
    Clear(true);
}

BatchRenderer::BatchRenderer(RenderLoopStats& stats) : m_Instances(kMemTempAlloc), m_Stats(stats)
{
    // The device is taken once here and kept, so it must exist before the batch renderer is built
    // and outlive it. The stats are held by reference and must outlive it too.
    Init(*GetGfxDevice());
    m_Instances.reserve(kReservedInstances);
    ReservePropertyCount(kReservedProperties);
}

BatchRenderer::~BatchRenderer()
{
}

void BatchRenderer::StartBatchIfNeeded(const ChannelAssigns* channels, int key, bool batchable)
{
    // Channels are compared by address, not by content: two assignments with equal bindings still
    // split a batch. An object that cannot be batched flushes as well, so the objects added before
    // it are drawn before it.
    if (channels != m_CurrentChannels || key != m_CurrentKey || !batchable)
    {
        // Has to come before the two assignments, because Flush draws the pending objects with
        // m_CurrentChannels.
        Flush();
        m_CurrentChannels = channels;
        m_CurrentKey = key;
    }
}

void BatchRenderer::DrawNodeNow(unsigned nodeIndex, int subMesh, const ChannelAssigns& channels)
{
    const RenderNode& node = m_RenderNodes->GetNode(nodeIndex);
    // The matrix is set first because neither the callback nor Render is given it.
    SetupObjectMatrix(node.worldMatrix, node.transformType);
    if (node.drawCallback != nullptr)
        node.drawCallback(*m_RenderNodes, nodeIndex, channels, subMesh);
    else if (node.renderer != nullptr)
        node.renderer->Render(subMesh, channels);
    ++m_Stats.singleDraws;
}

void BatchRenderer::Add(unsigned nodeIndex, int subMesh, const ChannelAssigns* channels)
{
    // The index is checked before GetNode uses it; a bad index or a missing queue drops the object
    // silently.
    if (m_RenderNodes == nullptr || channels == nullptr || nodeIndex >= m_RenderNodes->GetNodeCount())
        return;
    if (HasRecordedValues())
        PerformFlushProperties();
    const RenderNode& node = m_RenderNodes->GetNode(nodeIndex);
    const bool batchable = node.AllowsBatching() && ReadsPositions(channels);
    StartBatchIfNeeded(channels, int(node.type), batchable);
    if (!batchable)
    {
        DrawNodeNow(nodeIndex, subMesh, *channels);
        return;
    }
    BatchInstanceData instance;
    instance.xform = node.worldMatrix;
    instance.renderer = node.renderer;
    // An index of 0 or more tells Flush to look the object up in the node queue, while AddRenderer
    // stores -1 for objects that have only a renderer. The queue must therefore keep this node
    // until the flush.
    instance.nodeIndex = int(nodeIndex);
    instance.subsetIndex = subMesh;
    instance.transformType = TransformType(node.transformType);
    m_Instances.push_back(instance);
}

void BatchRenderer::Add(BaseRenderer& renderer, const TransformInfo& transform, int subMesh, const ChannelAssigns* channels)
{
    PROFILER_AUTO(gBatchAdd);
    if (channels == nullptr)
        return;
    const bool batchable = ReadsPositions(channels) && renderer.AllowsBatching();
    AddRenderer(renderer, transform, subMesh, *channels, int(renderer.GetRendererType()), batchable, nullptr);
}

void BatchRenderer::Add(BaseRenderer& renderer, const BatchRendererSnapshot& snapshot, const TransformInfo& transform,
                        int subMesh, const ChannelAssigns* channels)
{
    PROFILER_AUTO(gBatchAdd);
    if (channels == nullptr)
        return;
    const bool batchable = ReadsPositions(channels) && snapshot.allowsBatching;
    // The batch keeps a pointer into the snapshot, not a copy, so the snapshot has to stay alive
    // and in place until the next flush.
    AddRenderer(renderer, transform, subMesh, *channels, snapshot.rendererType, batchable,
                snapshot.hasInfo ? &snapshot.info : nullptr);
}

void BatchRenderer::AddRenderer(BaseRenderer& renderer, const TransformInfo& transform, int subMesh,
                                const ChannelAssigns& channels, int rendererType, bool batchable,
                                const BatchRendererInfo* info)
{
    if (HasRecordedValues())
        PerformFlushProperties();
    StartBatchIfNeeded(&channels, rendererType, batchable);
    if (!batchable)
    {
        SetupObjectMatrix(transform.worldMatrix, transform.transformType);
        renderer.Render(subMesh, channels);
        ++m_Stats.singleDraws;
        return;
    }
    BatchInstanceData instance;
    instance.xform = transform.worldMatrix;
    instance.renderer = &renderer;
    instance.rendererInfo = info;
    instance.nodeIndex = -1;
    instance.subsetIndex = subMesh;
    instance.transformType = transform.transformType;
    m_Instances.push_back(instance);
}

void ReadBatchRendererSnapshot(BaseRenderer& renderer, BatchRendererSnapshot& out)
{
    // Reset first, so a reused snapshot keeps nothing of the renderer it held before.
    out = BatchRendererSnapshot();
    out.allowsBatching = renderer.AllowsBatching();
    out.rendererType = int(renderer.GetRendererType());
    out.hasInfo = renderer.GetBatchRendererInfo(out.info);
}

void BatchRenderer::Flush()
{
    PROFILER_AUTO(gBatchFlush);
    const size_t count = m_Instances.size();
    if (count == 0)
        return;
    // Instances are added only after StartBatchIfNeeded has seen their non-null channels, so a
    // non-empty batch has valid channels here.
    const ChannelAssigns& channels = *m_CurrentChannels;
    const BatchInstanceData& first = m_Instances[0];
    // A lone object takes the ordinary draw path and counts as a single draw.
    if (count == 1)
    {
        if (first.nodeIndex >= 0 && m_RenderNodes != nullptr)
        {
            DrawNodeNow(unsigned(first.nodeIndex), first.subsetIndex, channels);
        }
        else
        {
            SetupObjectMatrix(first.xform, first.transformType);
            first.renderer->Render(first.subsetIndex, channels);
            ++m_Stats.singleDraws;
        }
    }
    else
    {
        RenderMultipleMeshData data;
        data.instances = m_Instances.data();
        data.instanceCount = count;
        // Both switches must be on, and the build setting is read at each flush, not when the
        // objects were added.
        data.allowDynamicBatching = m_AllowDynamicBatching && BuildSettingsAllowDynamicBatching();
        // The first object chooses the draw path for the whole batch: its node's batch callback if
        // there is one, else its renderer.
        const RenderNode* node = first.nodeIndex >= 0 && m_RenderNodes != nullptr ? &m_RenderNodes->GetNode(size_t(first.nodeIndex)) : nullptr;
        if (node != nullptr && node->batchDrawCallback != nullptr)
            node->batchDrawCallback(*m_RenderNodes, data, channels, true);
        else if (first.renderer != nullptr)
            first.renderer->RenderMultiple(data, channels);
        // Counts batches, not objects: a flush of five instances adds 1.
        ++m_Stats.batchedDraws;
    }
    // The channels and key stay, so the next matching object starts a new batch without another
    // flush.
    m_Instances.clear();
}

void BatchRenderer::RenderSingle(unsigned nodeIndex, int subMesh, const ChannelAssigns* channels)
{
    PROFILER_AUTO(gBatchRenderSingle);
    if (m_RenderNodes == nullptr || channels == nullptr || nodeIndex >= m_RenderNodes->GetNodeCount())
        return;
    if (HasRecordedValues())
        PerformFlushProperties();
    // Goes around the instance array, so objects added earlier but still pending are drawn after
    // this one.
    DrawNodeNow(nodeIndex, subMesh, *channels);
    gpu_time_sample();
}

void BatchRenderer::RenderSingle(BaseRenderer& renderer, const TransformInfo& transform, int subMesh,
                                 const ChannelAssigns* channels)
{
    PROFILER_AUTO(gBatchRenderSingle);
    if (channels == nullptr)
        return;
    if (HasRecordedValues())
        PerformFlushProperties();
    SetupObjectMatrix(transform.worldMatrix, transform.transformType);
    renderer.Render(subMesh, *channels);
    ++m_Stats.singleDraws;
    gpu_time_sample();
}

void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade)
{
    // The device gets the size of the fade and the keyword carries its sign: -0.5 sends 0.5 and
    // enables the percentage keyword, 0.7 sends 0.7 and enables crossfade. Each branch sets both
    // keywords, so nothing stays on from the previous object.
    device.SetLODFade(std::fabs(fade));
    ShaderKeywordSet& keywords = context.keywords;
    if (fade == 0.0f)
    {
        keywords.Disable(kKeywordLODFadePercentage);
        keywords.Disable(kKeywordLODFadeCrossfade);
    }
    else if (fade > 0.0f)
    {
        keywords.Enable(kKeywordLODFadeCrossfade);
        keywords.Disable(kKeywordLODFadePercentage);
    }
    else
    {
        keywords.Enable(kKeywordLODFadePercentage);
        keywords.Disable(kKeywordLODFadeCrossfade);
    }
}

void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale)
{
    Vector4f& params = device.GetBuiltinParamValues().GetWritableVectorParam(kShaderVecNorvoWorldTransformParams);
    // Only w is written; the other three components keep their values.
    params.w = oddNegativeScale ? -1.0f : 1.0f;
}

TransformInfo TransformInfoOf(const VisibleNode& node)
{
    TransformInfo info;
    info.worldMatrix = node.worldMatrix;
    info.worldAABB = node.worldAABB;
    info.localAABB = node.localAABB;
    info.transformType = TransformType(node.transformType);
    return info;
}
