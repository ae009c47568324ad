#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>

namespace
{
    const int kMaxLightmapIndex = 0xFFFF;

    std::atomic<BatchConvertRenderersFunc> gBatchConverters[kRendererTypeCount];

    int ArrayValue(const int* values, unsigned position)
    {
        return values != nullptr ? values[position] : -1;
    }
}

BaseRenderer::BaseRenderer(RendererType type) : m_RendererType(type)
{
}

BaseRenderer::~BaseRenderer()
{
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
}

void BaseRenderer::RenderMultiple(const RenderMultipleMeshData&, const ChannelAssigns&)
{
}

int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    return FlattenToRenderQueue(queue, *this, list, index, tag);
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo;
}

void BaseRenderer::GetWorldAABB(AABB& result)
{
    result = GetTransformInfo().worldAABB;
}

void BaseRenderer::GetLocalAABB(AABB& result)
{
    result = GetTransformInfo().localAABB;
}

int BaseRenderer::GetLightmapIndexInt(LightmapType type) const
{
    const uint16_t index = type == kStaticLightmap ? m_LightmapIndices.staticIndex : m_LightmapIndices.dynamicIndex;
    return index == LightmapIndices::kNoLightmap ? -1 : int(index);
}

void BaseRenderer::SetLightmapIndexIntNoDirty(int index, LightmapType type)
{
    uint16_t stored = LightmapIndices::kNoLightmap;
    if (index >= 0 && index <= kMaxLightmapIndex)
    {
        stored = uint16_t(index);
    }
    else if (index != -1)
    {
        DebugStringToFile(Format("Lightmap index must be less than %d", kMaxLightmapIndex), 0,
                          "Runtime/Graphics/LightmapTypes.h", __LINE__, kLogModeError);
    }
    if (type == kStaticLightmap)
        m_LightmapIndices.staticIndex = stored;
    else
        m_LightmapIndices.dynamicIndex = stored;
}

void BaseRenderer::SetLightmapSTNoDirty(const Vector4f& scaleOffset, LightmapType type)
{
    m_LightmapST[type == kStaticLightmap ? 0 : 1] = scaleOffset;
}

const Vector4f& BaseRenderer::GetLightmapST(LightmapType type) const
{
    return m_LightmapST[type == kStaticLightmap ? 0 : 1];
}

void BaseRenderer::SetCustomProperties(ShaderPropertySheet* sheet)
{
    if (sheet == m_CustomProperties)
        return;
    if (sheet != nullptr)
        sheet->AddRef();
    if (m_CustomProperties != nullptr)
        m_CustomProperties->Release();
    m_CustomProperties = sheet;
}

int BaseRenderer::FlattenToRenderQueue(RenderNodeQueue& queue, BaseRenderer& renderer, int list, int index, int tag)
{
    const uint32_t nodeIndex = queue.AddNode();
    const TransformInfo& info = renderer.GetTransformInfo();
    const int materialCount = renderer.GetMaterialCount() > 0 ? renderer.GetMaterialCount() : 0;

    // Offsets first: growing the data buffer never moves the node array.
    const uint32_t materialsOffset = queue.AllocateData(sizeof(RenderNodeMaterial) * size_t(materialCount));
    const uint32_t subMeshesOffset = queue.AllocateData(sizeof(int32_t) * size_t(materialCount));

    RenderNode& node = queue.GetNode(nodeIndex);
    node.rendererList = list;
    node.nodeIndex = index;
    node.worldMatrix = info.worldMatrix;
    node.transformType = info.transformType;
    node.materialCount = materialCount;
    node.customPropertiesHash = 0;
    node.meshIDSmall = 0;
    node.staticBatchIndex = 0;
    node.lightmapST[0] = renderer.m_LightmapST[0];
    node.lightmapST[1] = renderer.m_LightmapST[1];
    node.lightmapIndices = renderer.m_LightmapIndices;
    node.reflectionProbeUsage = renderer.m_ReflectionProbeUsage;
    node.worldAABB = info.worldAABB;
    node.type = renderer.m_RendererType;
    node.reserved = 0;
    node.renderer = &renderer;
    node.renderable = nullptr;

    const ProbeAnchorResult probe = FindProbeFromAnchor(renderer.m_ProbeAnchor, node.worldAABB);
    node.probeAnchorValues[0] = probe.slot;
    node.probeAnchorValues[1] = probe.importance;

    node.flags = 0;
    if (renderer.AllowsBatching())
        node.flags |= kRenderNodeAllowsBatching;
    if (renderer.m_CastShadows == kShadowCastingTwoSided)
        node.flags |= kRenderNodeTwoSidedShadows;
    if (renderer.m_ReceiveShadows)
        node.flags |= kRenderNodeReceivesShadows;

    node.materialsOffset = materialsOffset;
    node.subMeshesOffset = subMeshesOffset;
    RenderNodeMaterial* materials = queue.GetData<RenderNodeMaterial>(materialsOffset);
    int32_t* subMeshes = queue.GetData<int32_t>(subMeshesOffset);
    for (int i = 0; i < materialCount; ++i)
    {
        Norvo::Material* material = renderer.GetMaterial(i);
        if (material != nullptr)
        {
            materials[i].sharedMaterialData = material->AcquireSharedMaterialData();
            materials[i].overrideTag = material->GetOverrideTag(tag);
        }
        else
        {
            // The queue gives back one reference per entry, the default's too.
            Norvo::Material* fallback = Norvo::Material::GetDefault();
            materials[i].sharedMaterialData = fallback != nullptr ? fallback->AcquireSharedMaterialData() : nullptr;
            materials[i].overrideTag = -1;
        }
        subMeshes[i] = renderer.GetSubsetIndex(i);
    }

    node.customDataOffset = -1;
    node.drawCallback = nullptr;
    node.batchDrawCallback = nullptr;
    node.cleanupCallback = nullptr;

    node.customProperties = renderer.m_CustomProperties;
    if (node.customProperties != nullptr)
    {
        node.customProperties->AddRef();
        node.customPropertiesHash = node.customProperties->GetHash();
    }
    return int(nodeIndex);
}

void SetBatchConvertRenderersFunc(RendererType type, BatchConvertRenderersFunc func)
{
    if (type < kRendererTypeCount)
        gBatchConverters[type].store(func, std::memory_order_release);
}

void BatchConvertRenderers(RenderNodeQueue& queue, RendererType type, unsigned begin, unsigned end,
                           BaseRenderer** renderers, const int* lists, const int* indices, const int* tags)
{
    if (type < kRendererTypeCount)
    {
        if (BatchConvertRenderersFunc convert = gBatchConverters[type].load(std::memory_order_acquire))
        {
            convert(queue, begin, end, renderers, lists, indices, tags);
            return;
        }
    }
    for (unsigned i = begin; i < end; ++i)
        renderers[i]->AddAsRenderNode(queue, ArrayValue(lists, i), ArrayValue(indices, i), ArrayValue(tags, i));
}
