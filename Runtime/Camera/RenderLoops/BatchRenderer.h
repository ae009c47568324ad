#pragma once
// Collects consecutive objects a render loop draws with one pass and channel
// assignment and hands them to their renderer in one call, so it can batch
// them; objects that cannot be batched are drawn at once. It also carries
// the per-object built-in values the render-loop caches record between
// objects, sent to the device just before the next object draws.
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

class BaseRenderer;
class BuiltinShaderParamValues;
class ChannelAssigns;
class GfxDevice;
class RenderNodeQueue;
struct RenderLoopStats;
struct ShaderPassContext;
struct TransformInfo;
struct VisibleNode;

// What adding a renderer to a batch reads of it, read in one go when a loop
// gathers its objects, so the pass loop does not go back to renderers
// scattered over the heap. Valid while nothing changes the renderer: within
// one list's drawing, where no script runs.
struct BatchRendererSnapshot
{
    BatchRendererInfo info;
    // False for renderers that give none: their draws read them.
    bool hasInfo = false;
    bool allowsBatching = false;
    int rendererType = 0;
};

void ReadBatchRendererSnapshot(BaseRenderer& renderer, BatchRendererSnapshot& out);

class ApplyBuiltinInstanceProperty : public ShaderPropertySheet
{
public:
    ApplyBuiltinInstanceProperty();

    void Init(GfxDevice& device);
    bool HasRecordedValues() const { return GetPropertyCount() != 0; }
    // Sends the recorded values to the device as a copy and empties the sheet.
    void PerformFlushProperties();

    BuiltinShaderParamValues& GetBuiltinParamValues() { return *m_BuiltinParamValues; }
    GfxDevice& GetDevice() { return *m_Device; }

protected:
    BuiltinShaderParamValues* m_BuiltinParamValues = nullptr;
    GfxDevice* m_Device = nullptr;
};

class BatchRenderer : public ApplyBuiltinInstanceProperty
{
public:
    explicit BatchRenderer(RenderLoopStats& stats);
    // Callers flush first: pending objects are not drawn here.
    ~BatchRenderer() override;

    void SetRenderNodes(const RenderNodeQueue* nodes) { m_RenderNodes = nodes; }
    void SetAllowDynamicBatching(bool allow) { m_AllowDynamicBatching = allow; }

    void Add(unsigned nodeIndex, int subMesh, const ChannelAssigns* channels);
    void Add(BaseRenderer& renderer, const TransformInfo& transform, int subMesh, const ChannelAssigns* channels);
    // The same, with what the snapshot holds of the renderer.
    void Add(BaseRenderer& renderer, const BatchRendererSnapshot& snapshot, const TransformInfo& transform, int subMesh,
             const ChannelAssigns* channels);
    void Flush();
    // Draws at once and leaves the pending batch as it is.
    void RenderSingle(unsigned nodeIndex, int subMesh, const ChannelAssigns* channels);
    void RenderSingle(BaseRenderer& renderer, const TransformInfo& transform, int subMesh, const ChannelAssigns* channels);

    size_t GetPendingCount() const { return m_Instances.size(); }

private:
    void DrawNodeNow(unsigned nodeIndex, int subMesh, const ChannelAssigns& channels);
    void StartBatchIfNeeded(const ChannelAssigns* channels, int key, bool batchable);
    void AddRenderer(BaseRenderer& renderer, const TransformInfo& transform, int subMesh,
                     const ChannelAssigns& channels, int rendererType, bool batchable, const BatchRendererInfo* info);

    dynamic_array<BatchInstanceData> m_Instances;
    const ChannelAssigns* m_CurrentChannels = nullptr;
    int m_CurrentKey = -1;
    bool m_AllowDynamicBatching = true;
    RenderLoopStats& m_Stats;
    const RenderNodeQueue* m_RenderNodes = nullptr;
};

// The device's LOD fade is |fade|; fade 0 clears both LOD keywords, > 0
// selects "LOD_FADE_CROSSFADE", < 0 "LOD_FADE_PERCENTAGE".
void SetupLODFade(GfxDevice& device, ShaderPassContext& context, float fade);
// The transform of a visible node as the batch renderer takes it.
TransformInfo TransformInfoOf(const VisibleNode& node);
// "norvo_WorldTransformParams".w: -1 for an odd number of mirrored axes, else 1.
void SetupOddNegativeScale(GfxDevice& device, bool oddNegativeScale);
