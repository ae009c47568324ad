/*
 * Creates short-lived renderers for meshes and canvas batches and hands them to the list of a
 * camera or of the renderer scene. The Add functions find the list, take memory from a pool,
 * initialize the renderer and only then add it to the list. Later the renderer draws through
 * Render, or a mesh renderer copies itself into a render node queue with AddAsRenderNode. The two
 * pools are shared between threads, and each is guarded by its own mutex.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryPool.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <atomic>

namespace
{
    ProfilerInformation gCanvasRenderSubBatch("CanvasBatchIntermediateRenderer.RenderSubBatch", kGroupRender);

    const int kPoolBubbleSize = 64 * 1024;

    // MemoryPool belongs to one thread at a time; jobs and the main thread
    // both make and free intermediate renderers.
    struct RendererPool
    {
        RendererPool(const char* name, int size) : pool(true, name, size, kPoolBubbleSize, kMemPoolAlloc) {}
        Mutex mutex;
        MemoryPool pool;
    };
    struct MeshPool : RendererPool
    {
        MeshPool() : RendererPool("MeshIntermediateRenderer", int(sizeof(MeshIntermediateRenderer))) {}
    };
    struct CanvasPool : RendererPool
    {
        CanvasPool() : RendererPool("CanvasBatchIntermediateRenderer", int(sizeof(CanvasBatchIntermediateRenderer))) {}
    };

    // Made before the renderer scene and gone after it, so the scene's last
    // one-frame renderers still find their pools.
    const int kPoolOrder = -1;
    RuntimeStatic<MeshPool> s_MeshPool(kMemRenderer, 16, nullptr, nullptr, kPoolOrder);
    RuntimeStatic<CanvasPool> s_CanvasPool(kMemRenderer, 16, nullptr, nullptr, kPoolOrder);

    void* AllocateFrom(RendererPool* pool)
    {
        // No pool means its static is not there, before start-up or after shut-down; null makes
        // the new expression fail quietly.
        if (pool == nullptr)
            return nullptr;
        Mutex::AutoLock lock(pool->mutex);
        return pool->pool.Allocate();
    }

    void DeallocateTo(RendererPool* pool, void* memory)
    {
        if (pool == nullptr || memory == nullptr)
            return;
        Mutex::AutoLock lock(pool->mutex);
        pool->pool.Deallocate(memory);
    }

    // Without a camera, the renderer scene's list, which the frame's end
    // empties.
    IntermediateRenderers* ListFor(Camera* camera)
    {
        if (camera != nullptr)
        {
            // Only a missing hook falls through to the scene's list. If the hook is there and
            // returns null, that null goes to the caller, who then has no list at all.
            if (const CameraIntermediateRenderersFunc lookup = gCameraIntermediateRenderersHook.Get())
                return lookup(*camera);
        }
        Norvo::RendererScene* scene = Norvo::GetRendererScenePtr();
        return scene != nullptr ? &scene->GetIntermediateRenderers() : nullptr;
    }
}

void IntermediateRenderer::AssetUserLink::OnIntermediateAssetNotify(IntermediateUserNotification kind)
{
    // Every kind other than deletion is treated as a change of bounds.
    if (kind == kIntermediateAssetDeleted)
        m_Owner.OnAssetDeleted();
    else
        m_Owner.OnAssetBoundsChanged();
}

// The sheet starts with one reference, held by m_SharedProperties and released in the destructor.
IntermediateRenderer::IntermediateRenderer()
    : BaseRenderer(kRendererIntermediate), m_AssetUsers(*this),
      m_SharedProperties(NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer))
{
}

IntermediateRenderer::~IntermediateRenderer()
{
    m_IsVisibleInScene = false;
    // Unlinked so that the asset can no longer notify an owner that is being destroyed.
    m_AssetUsers.RemoveFromList();
    // The base lets go of the custom properties; the shared sheet is ours.
    SetCustomProperties(nullptr);
    m_SharedProperties->Release();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, PPtr<Norvo::Material> material,
                                      int layer, ShadowCastingMode castShadows, bool receiveShadows)
{
    m_Material = material;
    // The unsigned cast catches negative layers too: -1 becomes a huge number, so it ends up as
    // layer 0 just as 32 does.
    m_Layer = uint32_t(layer) < 32u ? layer : 0;
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, Vector3f::epsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    RendererBecameVisible();
    // Matrix and bounds were computed just above, so nothing is left to update. Clearing comes
    // last, so a mark set by the call before it does not survive.
    m_TransformDirty = false;
    m_BoundsDirty = false;
}

// Equal hashes count as equal contents and skip the copy, but the sheet is made the custom one
// either way. Unsharing comes first, so other holders of the old sheet do not see their values
// change.
void IntermediateRenderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& properties)
{
    if (properties.GetHash() != m_SharedProperties->GetHash())
    {
        UnshareProperties();
        m_SharedProperties->CopyFrom(properties);
    }
    SetCustomProperties(m_SharedProperties);
}

// Gives this renderer a sheet of its own when someone else holds the current one. Say the sheet is
// also the custom one and one outsider holds it: the count is 3, above our 2, so it is copied.
// Dropping our two references leaves the old sheet to the outsider, and the copy takes both
// places.
void IntermediateRenderer::UnshareProperties()
{
    // Our own custom-properties reference does not make the sheet shared.
    const int ownReferences = m_CustomProperties == m_SharedProperties ? 2 : 1;
    if (m_SharedProperties->GetRefCount() <= ownReferences)
        return;
    ShaderPropertySheet* copy = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer, *m_SharedProperties);
    // Remembered now, because the comparison no longer holds once m_CustomProperties has been
    // cleared.
    const bool wasCustom = m_CustomProperties == m_SharedProperties;
    if (wasCustom)
        SetCustomProperties(nullptr);
    m_SharedProperties->Release();
    m_SharedProperties = copy;
    if (wasCustom)
        SetCustomProperties(m_SharedProperties);
}

// Ask again before each round of writing: once the sheet has been shared, this returns a different
// one, and a reference kept from before would write to the old sheet.
ShaderPropertySheet& IntermediateRenderer::GetWritableSharedProperties()
{
    UnshareProperties();
    return *m_SharedProperties;
}

// Being noexcept matters: when this returns null, the new expression skips the constructor and
// yields null, which the Add functions test for. The size argument is ignored, since the pool's
// blocks fit exactly this class; a larger derived class would need its own operator.
void* MeshIntermediateRenderer::operator new(size_t) noexcept
{
    return AllocateFrom(s_MeshPool.Get());
}

void MeshIntermediateRenderer::operator delete(void* memory)
{
    DeallocateTo(s_MeshPool.Get(), memory);
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                          PPtr<Norvo::Material> material, int layer, ShadowCastingMode castShadows,
                                          bool receiveShadows, int subMesh)
{
    m_Mesh = mesh;
    m_SubMeshIndex = subMesh;
    if (mesh != nullptr)
    {
        // The link is taken off any earlier mesh first, so initializing again does not leave it in
        // two lists.
        m_AssetUsers.RemoveFromList();
        mesh->GetIntermediateUsers().Add(m_AssetUsers);
        // An index outside the mesh falls back to the first sub-mesh: with two sub-meshes, both 2
        // and -1 become 0.
        if (subMesh < 0 || uint32_t(subMesh) >= mesh->GetSubMeshCount())
            m_SubMeshIndex = 0;
    }
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

// The first argument is ignored; the sub-mesh was fixed in Initialize.
void MeshIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    RenderSubMesh(m_SubMeshIndex, channels);
}

void MeshIntermediateRenderer::RenderSubMesh(int subMesh, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    // The properties have to reach the device before the draw that uses them.
    if (m_CustomProperties != nullptr)
        GetGfxDevice()->SetShaderPropertiesCopied(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subMesh, 0);
}

void MeshIntermediateRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, false);
}

// Turns a renderer into a mesh node and returns its index. The mesh and the callbacks are stored
// in the queue, so the node can be drawn without calling back into the renderer.
int IntermediateRenderer::AddMeshRenderNode(RenderNodeQueue& queue, Mesh& mesh, int list, int index, int tag)
{
    // Device uploads stay on the main thread.
    if (CurrentThread::IsMainThread() && (mesh.GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)))
        mesh.CreateMesh();
    const int nodeIndex = FlattenToRenderQueue(queue, *this, list, index, tag);
    const uint32_t dataOffset = queue.AllocateData(sizeof(MeshRenderingData));
    // Taken after the allocation, so that it stays valid even if allocating moves the queue's
    // storage.
    RenderNode& node = queue.GetNode(size_t(nodeIndex));
    node.type = RenderNode::kTypeMesh;
    node.customDataOffset = int32_t(dataOffset);
    queue.GetData<MeshRenderingData>(dataOffset)->Init(mesh, nullptr, 0, nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.batchDrawCallback = &RenderMultipleMeshes;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return nodeIndex;
}

// Adds a node for one sub-mesh with one material, or returns -1 and leaves the queue alone when
// there is no mesh.
int MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    if (m_Mesh == nullptr)
        return -1;
    const int nodeIndex = AddMeshRenderNode(queue, *m_Mesh, list, index, tag);
    {
        // Flattening put the default material in an unresolved slot; here an
        // unresolved material draws nothing.
        RenderNode& node = queue.GetNode(size_t(nodeIndex));
        // These entries are about to be replaced by a new array, and nothing would release their
        // material references afterwards.
        RenderNodeMaterial* flattened = queue.GetMaterials(node);
        for (int32_t m = 0; m < node.materialCount; ++m)
            if (flattened[m].sharedMaterialData != nullptr)
                flattened[m].sharedMaterialData->Release();
    }
    const uint32_t materialsOffset = queue.AllocateData(sizeof(RenderNodeMaterial));
    const uint32_t subMeshesOffset = queue.AllocateData(sizeof(int32_t));

    // Fetched again because of the two allocations above.
    RenderNode& node = queue.GetNode(size_t(nodeIndex));
    // Material and sub-mesh are paired by position, not by sub-mesh number: for sub-mesh 3 the
    // node has one material at position 0 and the value 3 beside it.
    node.materialCount = 1;
    node.materialsOffset = materialsOffset;
    node.subMeshesOffset = subMeshesOffset;
    RenderNodeMaterial& entry = *queue.GetData<RenderNodeMaterial>(materialsOffset);
    Norvo::Material* material = m_Material;
    // The node gets its own reference to the material data. An unresolved material leaves null
    // here and -1 as the tag.
    entry.sharedMaterialData = material != nullptr ? material->AcquireSharedMaterialData() : nullptr;
    entry.overrideTag = material != nullptr ? material->GetOverrideTag(tag) : -1;
    *queue.GetData<int32_t>(subMeshesOffset) = m_SubMeshIndex;
    return nodeIndex;
}

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() : m_SubBatches(kMemRenderer)
{
}

// Works like the mesh renderer's operator, including null on failure, but with the pool sized for
// this class.
void* CanvasBatchIntermediateRenderer::operator new(size_t) noexcept
{
    return AllocateFrom(s_CanvasPool.Get());
}

void CanvasBatchIntermediateRenderer::operator delete(void* memory)
{
    DeallocateTo(s_CanvasPool.Get(), memory);
}

// Sets up the buffers that all sub-batches share. The ranges come separately through AddSubBatch,
// and until one is added Render draws nothing.
void CanvasBatchIntermediateRenderer::Initialize(GfxBuffer* vertices, VertexDeclaration* declaration, uint32_t stride,
                                                 GfxBuffer* indices, const Matrix4x4f& matrix, uint16_t sortPriority,
                                                 const AABB& bounds, PPtr<Norvo::Material> material, int layer,
                                                 ShadowCastingMode castShadows, bool receiveShadows)
{
    m_VertexBuffer = vertices;
    m_VertexDeclaration = declaration;
    m_Stride = stride;
    m_IndexBuffer = indices;
    m_SortPriority = sortPriority;
    IntermediateRenderer::Initialize(matrix, bounds, material, layer, castShadows, receiveShadows);
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, const ShaderPropertySheet* properties)
{
    m_SubBatches.push_back(SubBatch{range, properties});
}

// Issues one draw per sub-batch, in the order they were added, each with a single range out of the
// same vertex and index buffers.
void CanvasBatchIntermediateRenderer::Render(int, const ChannelAssigns& channels)
{
    GfxDevice& device = *GetGfxDevice();
    for (const SubBatch& batch : m_SubBatches)
    {
        PROFILER_AUTO(gCanvasRenderSubBatch);
        // A sub-batch without properties sets none, so this loop does not clear those of the one
        // before it.
        if (batch.properties != nullptr)
            device.SetShaderPropertiesShared(*batch.properties);
        VertexStreamSource stream;
        stream.buffer = m_VertexBuffer;
        stream.stride = m_Stride;
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &batch.range, 1, m_VertexDeclaration, channels);
        // Called inside the loop, so that each draw gets its own sample.
        gpu_time_sample();
    }
}

// Unlike ListFor, this does not fall back to the scene's list: without the hook the result is
// null.
IntermediateRenderers* GetCameraIntermediateRenderers(Camera& camera)
{
    const CameraIntermediateRenderersFunc lookup = gCameraIntermediateRenderersHook.Get();
    return lookup != nullptr ? lookup(camera) : nullptr;
}

IntermediateRenderers& GetSceneIntermediateRenderers()
{
    // Needs an existing renderer scene, whereas ListFor checks for one first.
    return Norvo::GetRendererScene().GetIntermediateRenderers();
}

// Takes ownership in every case: with no list to go to, the renderer is deleted at once. Callers
// should not count on the pointer afterwards.
void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    if (renderer == nullptr)
        return;
    if (IntermediateRenderers* list = ListFor(camera))
        list->Add(renderer);
    else
        delete renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
                                                      PPtr<Norvo::Material> material, int layer,
                                                      ShadowCastingMode castShadows, bool receiveShadows, int subMesh,
                                                      Camera* camera)
{
    IntermediateRenderers* list = ListFor(camera);
    // Checked before anything is made, so a failure here leaves nothing to free.
    if (list == nullptr || s_MeshPool.Get() == nullptr)
        return nullptr;
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    // The pool can also fail to deliver a block, which shows up as null here.
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMesh);
    // Added only when fully initialized, so the list never receives a half-built renderer from
    // here.
    list->Add(renderer);
    return renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Norvo::Material> material,
                                                      int layer, ShadowCastingMode castShadows, bool receiveShadows,
                                                      int subMesh, Camera* camera)
{
    // Takes the bounds from the mesh; without one, an empty box at the origin stands in and the
    // renderer is still created.
    const AABB bounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    return AddMeshIntermediateRenderer(matrix, mesh, bounds, material, layer, castShadows, receiveShadows, subMesh, camera);
}

// Follows the same steps as the mesh version. The returned renderer has no sub-batches yet, so the
// caller adds them through the pointer, which stays owned by the list.
CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(GfxBuffer* vertices, VertexDeclaration* declaration,
                                                               uint32_t stride, GfxBuffer* indices, const Matrix4x4f& matrix,
                                                               uint16_t sortPriority, const AABB& bounds,
                                                               PPtr<Norvo::Material> material, int layer,
                                                               ShadowCastingMode castShadows, bool receiveShadows,
                                                               Camera* camera)
{
    IntermediateRenderers* list = ListFor(camera);
    if (list == nullptr || s_CanvasPool.Get() == nullptr)
        return nullptr;
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(vertices, declaration, stride, indices, matrix, sortPriority, bounds, material, layer, castShadows,
                         receiveShadows);
    list->Add(renderer);
    return renderer;
}
