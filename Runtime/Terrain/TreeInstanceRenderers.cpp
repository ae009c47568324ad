/*
 * Allocates, builds and draws the per-tree renderers: mesh trees, the mesh renderers of LOD-group
 * trees and their billboards. Their memory comes from the linear allocator in s_Allocator, which
 * has to be set before a renderer is created with new. A constructor captures what the tree needs
 * from its instance and prototype; Update or UpdateWind then brings shadows, materials and wind up
 * to date, and the draw methods read that state without refreshing it. Meshes are drawn through
 * DrawMesh, which sets the property sheet before the mesh, while billboards go to the
 * BillboardBatchManager.
 */
#include "Runtime/Terrain/TreeInstanceRenderers.h"
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/PassSelection.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include <algorithm>

TreeRendererAllocator* TreeIntermediateRenderer::s_Allocator = nullptr;

namespace
{
    ProfilerInformation gBillboardBatchMarker("TerrainTreeBillboardRenderer.RenderDynamicBatch", kGroupRender);
}

TreeRendererAllocator::TreeRendererAllocator() : m_Blocks(kMemTerrain) {}

// Gives back raw memory only. No renderer's destructor runs here, so renderers still placed in the
// blocks have to be deleted first.
TreeRendererAllocator::~TreeRendererAllocator()
{
    for (const Block& block : m_Blocks)
        NORVO_FREE(kMemTerrain, block.memory);
}

// Returns null when a new block cannot be had. The block list and m_Used are then unchanged, so
// smaller requests may still fit the last block.
void* TreeRendererAllocator::Allocate(size_t size)
{
    // Rounds up to a multiple of four: 41 becomes 44, and 44 stays 44.
    size = (size + 3) & ~size_t(3);
    // Only the last block is filled, and a request that does not fit leaves the rest of it unused.
    // With 8000 of 8192 bytes used, a request for 200 opens a new block and starts there at offset
    // 0.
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

// Every pointer handed out so far becomes invalid, so the renderers must be destroyed before this
// call.
void TreeRendererAllocator::Reset()
{
    for (size_t i = 1; i < m_Blocks.size(); ++i)
        NORVO_FREE(kMemTerrain, m_Blocks[i].memory);
    // Without this test an empty list would grow to one block whose memory and size were never
    // set.
    if (!m_Blocks.empty())
        m_Blocks.resize_uninitialized(1);
    m_Used = 0;
}

// Because this is noexcept, a null result makes the whole new expression yield null without
// running the constructor. Whoever creates a renderer has to test the pointer.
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
    // Layer 8 gives 256. Masking with 31 keeps the shift below the 32 bits of the type, as a
    // larger shift is undefined.
    return 1u << (uint32_t(m_Owner.GetLastLayer()) & 31u);
}

// The matrix, its transform type and both boxes are replaced together, so they agree with each
// other. The returned reference points into this renderer and shows new values after the next
// call.
const AABB& TreeIntermediateRenderer::UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds)
{
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, Vector3f::epsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    return m_TransformInfo.worldAABB;
}

// With sharedProperties the device is given the sheet itself, so the sheet has to stay alive and
// unchanged until the draw is done. Otherwise the device copies it and the caller may change it
// afterwards.
void TreeIntermediateRenderer::DrawMesh(int subsetIndex, const ChannelAssigns& channels, bool sharedProperties)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
    {
        if (sharedProperties)
            GetGfxDevice()->SetShaderPropertiesShared(*m_CustomProperties);
        else
            GetGfxDevice()->SetShaderPropertiesCopied(*m_CustomProperties);
    }
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subsetIndex, 0);
}


// The material array is held by reference, not copied: it must outlive this renderer, and
// GetMaterial sees later changes to its slots.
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
    // The sheet changes every frame: the device takes a copy.
    DrawMesh(subsetIndex, channels, false);
}

int LegacyTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    // Without a mesh nothing is queued and the result is -1.
    return m_Mesh != nullptr ? AddMeshRenderNode(queue, *m_Mesh, list, index, tag) : -1;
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

// The source renderer is remembered by instance ID alone, and RefreshMaterials looks it up again
// each time. No pointer to it is kept that could dangle.
LODTreeInstanceRenderer::LODTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, MeshRenderer& meshRenderer,
                                                 const Matrix4x4f& matrix, int lodDataIndex)
    : LODGroupTreeRenderer(kKindLODMesh, owner, instanceIndex, lodDataIndex),
      m_Materials(meshRenderer.GetMaterialArray(), kMemTerrain), m_MeshRendererID(meshRenderer.GetInstanceID())
{
    SetLightProbeUsage(meshRenderer.GetLightProbeUsage());
    SetReflectionProbeUsage(meshRenderer.GetReflectionProbeUsage());
    m_Mesh = meshRenderer.GetSharedMesh();
    // Without a mesh the bounds shrink to a point at the origin. The renderer still exists, but
    // AddAsRenderNode returns -1 and DrawMesh does nothing.
    const AABB bounds = m_Mesh != nullptr ? m_Mesh->GetLocalAABB() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    Initialize(matrix, bounds, PPtr<Norvo::Material>(), 0, meshRenderer.GetShadowCastingMode(), meshRenderer.GetReceiveShadows());
    // The first material decides for the whole renderer, and an empty list means no wind.
    m_NoWind = m_Materials.empty() || !TreeMaterialWantsWind(m_Materials[0]);
}

void LODTreeInstanceRenderer::RefreshMaterials()
{
    MeshRenderer* source = dynamic_cast<MeshRenderer*>(Object::IDToPointer(m_MeshRendererID));
    // When the ID no longer leads to a mesh renderer, the last material list and m_NoWind stay as
    // they are and the tree goes on drawing with them.
    if (source == nullptr)
        return;
    const auto& materials = source->GetMaterialArray();
    m_Materials.assign(materials.begin(), materials.end());
    m_NoWind = m_Materials.empty() || !TreeMaterialWantsWind(m_Materials[0]);
}

void LODTreeInstanceRenderer::UpdateWind()
{
    // The materials must be refreshed first, since they decide m_NoWind, and that picks between
    // the tree's LOD record and -1 for no wind.
    RefreshMaterials();
    const TreeRenderer::WindProperties wind = m_Owner.ComputeWindProperties(m_NoWind ? -1 : m_LODDataIndex, false);
    SetCustomProperties(wind.sheet);
    m_WindPresent = wind.present;
}

void LODTreeInstanceRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    // The wind sheet is the tree's, kept alive by its count.
    DrawMesh(subsetIndex, channels, true);
}

int LODTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    return m_Mesh != nullptr ? AddMeshRenderNode(queue, *m_Mesh, list, index, tag) : -1;
}

void LODTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}

PPtr<Norvo::Material> LODTreeInstanceRenderer::GetMaterial(int index) const
{
    if (index < 0 || size_t(index) >= m_Materials.size())
        return PPtr<Norvo::Material>();
    return m_Materials[size_t(index)];
}

// Size and rotation are read once, here, so later edits of the instance do not reach this
// renderer. If the instance or its prototype index is out of range, all three stay 0.
BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TreeRenderer& owner, int instanceIndex, int lodDataIndex,
                                                             bool usesLightProbes)
    : LODGroupTreeRenderer(kKindBillboard, owner, instanceIndex, lodDataIndex), m_Width(0.0f), m_Height(0.0f),
      m_Rotation(0.0f)
{
    SetLightProbeUsage(usesLightProbes ? 1 : 0);
    const TreeDatabase* database = owner.GetDatabase();
    if (database == nullptr || instanceIndex < 0 || size_t(instanceIndex) >= database->GetInstances().size())
        return;
    const TreeInstance& instance = database->GetInstances()[size_t(instanceIndex)];
    if (instance.index < 0 || size_t(instance.index) >= database->GetPrototypes().size())
        return;
    const TreeDatabase::Prototype& record = database->GetPrototypes()[size_t(instance.index)];
    // The instance's scale times the prototype's: 1.5 on a prefab scaled by 2 gives a width of 3.
    m_Width = instance.widthScale * record.scale.x;
    m_Height = instance.heightScale * record.scale.y;
    m_Rotation = instance.rotation;
}

void BillboardTreeInstanceRenderer::SetBillboardAsset(BillboardAsset* asset)
{
    m_Billboard = asset;
}

BillboardAsset* BillboardTreeInstanceRenderer::GetBillboardAsset() const
{
    return m_Billboard;
}

void BillboardTreeInstanceRenderer::UpdateWind()
{
    m_NoWind = !TreeMaterialWantsWind(m_Material);
    const TreeRenderer::WindProperties wind = m_Owner.ComputeWindProperties(m_NoWind ? -1 : m_LODDataIndex, true);
    SetCustomProperties(wind.sheet);
    // The time is kept beside the sheet because the draws pass it on as a value of its own for
    // each tree.
    m_WindTime = wind.time;
}

void BillboardTreeInstanceRenderer::Render(int, const ChannelAssigns& channels)
{
    BillboardAsset* asset = m_Billboard;
    // Tested before the sheet is set, so a missing asset leaves the device's properties alone.
    if (asset == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice()->SetShaderPropertiesShared(*m_CustomProperties);
    BillboardBatchManager::Get().DrawSingleBillboard(channels, asset->GetBillboardData(), m_Width, m_Height, m_Rotation,
                                                     m_WindTime, 0);
}

// Each non-null renderer in data must be a BillboardTreeInstanceRenderer, as the casts below are
// unchecked.
void BillboardTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    PROFILER_AUTO(gBillboardBatchMarker);
    if (data.instances == nullptr || data.instanceCount == 0)
        return;
    // The first instance's sheet serves the whole call. What differs from tree to tree, such as
    // size, rotation and wind time, is passed along with each billboard.
    const BaseRenderer* first = data.instances[0].renderer;
    if (first != nullptr && first->GetCustomProperties() != nullptr)
        GetGfxDevice()->SetShaderPropertiesShared(*first->GetCustomProperties());
    BillboardBatchManager& batches = BillboardBatchManager::Get();
    BillboardAsset* own = m_Billboard;
    if (data.allowDynamicBatching)
    {
        if (own == nullptr)
            return;
        // Every quad takes this renderer's shape.
        batches.BeginBatch(data.instanceCount);
        for (size_t i = 0; i < data.instanceCount; ++i)
        {
            const BatchInstanceData& item = data.instances[i];
            const BillboardTreeInstanceRenderer* tree = static_cast<const BillboardTreeInstanceRenderer*>(item.renderer);
            if (tree == nullptr)
                continue;
            // Of the instance's matrix only the position is used, because size and rotation are
            // passed separately.
            batches.AddBatchInstance(own->GetBillboardData(), item.xform.GetPosition(), tree->m_Width, tree->m_Height,
                                     tree->m_Rotation, tree->m_WindTime);
        }
        batches.EndBatchAndSubmit(channels);
        return;
    }
    // Without batching each tree is drawn on its own, with its own asset, so trees of different
    // shapes can share the call. The object matrix has to be set before each draw.
    for (size_t i = 0; i < data.instanceCount; ++i)
    {
        const BatchInstanceData& item = data.instances[i];
        const BillboardTreeInstanceRenderer* tree = static_cast<const BillboardTreeInstanceRenderer*>(item.renderer);
        BillboardAsset* asset = tree != nullptr ? static_cast<BillboardAsset*>(tree->m_Billboard) : nullptr;
        if (asset == nullptr)
            continue;
        SetupObjectMatrix(item.xform, item.transformType);
        batches.DrawSingleBillboard(channels, asset->GetBillboardData(), tree->m_Width, tree->m_Height, tree->m_Rotation,
                                    tree->m_WindTime, 0);
    }
}
