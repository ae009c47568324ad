#include "Runtime/Terrain/TreeInstanceRenderers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Threads/CurrentThread.h"
#include <algorithm>

TreeRendererAllocator* TreeIntermediateRenderer::s_Allocator = nullptr;

TreeRendererAllocator::TreeRendererAllocator() : m_Blocks(kMemTerrain) {}

TreeRendererAllocator::~TreeRendererAllocator()
{
    for (const Block& block : m_Blocks)
        NORVO_FREE(kMemTerrain, block.memory);
}

void* TreeRendererAllocator::Allocate(size_t size)
{
    size = (size + 3) & ~size_t(3);
    if (m_Blocks.empty() || m_Used + size > m_Blocks.back().size)
    {
        const size_t blockSize = std::max<size_t>(kBlockSize, size);
        Block block = {static_cast<char*>(NORVO_MALLOC_ALIGNED(kMemTerrain, blockSize, 16)), blockSize};
        if (block.memory == nullptr)
            return nullptr;
        m_Blocks.push_back(block);
        m_Used = 0;
    }
    void* memory = m_Blocks.back().memory + m_Used;
    m_Used += size;
    return memory;
}

void TreeRendererAllocator::Reset()
{
    for (size_t i = 1; i < m_Blocks.size(); ++i)
        NORVO_FREE(kMemTerrain, m_Blocks[i].memory);
    if (!m_Blocks.empty())
        m_Blocks.resize_uninitialized(1);
    m_Used = 0;
}

void* TreeIntermediateRenderer::operator new(size_t size) noexcept
{
    return s_Allocator != nullptr ? s_Allocator->Allocate(size) : nullptr;
}

TreeIntermediateRenderer::TreeIntermediateRenderer(Kind kind, TreeRenderer& owner, int instanceIndex)
    : m_Kind(kind), m_Owner(owner), m_InstanceIndex(instanceIndex)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    return m_Owner.GetLastLayer();
}

uint32_t TreeIntermediateRenderer::GetLayerMask() const
{
    return 1u << (uint32_t(m_Owner.GetLastLayer()) & 31u);
}

const AABB& TreeIntermediateRenderer::UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds)
{
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, Vector3f::epsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    return m_TransformInfo.worldAABB;
}

int TreeIntermediateRenderer::AddMeshRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    if (m_Mesh == nullptr)
        return -1;
    if (CurrentThread::IsMainThread() && (m_Mesh->GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)))
        m_Mesh->CreateMesh();
    const int nodeIndex = FlattenToRenderQueue(queue, *this, list, index, tag);
    const uint32_t dataOffset = queue.AllocateData(sizeof(MeshRenderingData));
    RenderNode& node = queue.GetNode(size_t(nodeIndex));
    node.type = RenderNode::kTypeMesh;
    node.customDataOffset = int32_t(dataOffset);
    queue.GetData<MeshRenderingData>(dataOffset)->Init(*m_Mesh, nullptr, 0, nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.batchDrawCallback = &RenderMultipleMeshes;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return nodeIndex;
}

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, Mesh* mesh,
                                                       const dynamic_array<Norvo::Material*>& materials,
                                                       const Matrix4x4f& matrix, const AABB& localBounds)
    : TreeIntermediateRenderer(kKindLegacy, owner, instanceIndex), m_Materials(materials)
{
    Initialize(matrix, localBounds, PPtr<Norvo::Material>(), 0, kShadowCastingOn, true);
    m_Mesh = mesh;
    SetCustomProperties(m_SharedProperties);
}

void LegacyTreeInstanceRenderer::Update(bool fullMesh)
{
    SetShadowCastingMode(fullMesh ? kShadowCastingOn : kShadowCastingOff);
    SetReceiveShadows(fullMesh);
}

void LegacyTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    // The sheet changes every frame: the device takes a copy.
    if (m_CustomProperties != nullptr)
        GetGfxDevice()->SetShaderPropertiesCopied(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subsetIndex, 0);
}

int LegacyTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    return AddMeshRenderNode(queue, list, index, tag);
}

void LegacyTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, false);
}

PPtr<Norvo::Material> LegacyTreeInstanceRenderer::GetMaterial(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size() || m_Materials[size_t(index)] == nullptr)
        return PPtr<Norvo::Material>();
    return PPtr<Norvo::Material>(m_Materials[size_t(index)]);
}
