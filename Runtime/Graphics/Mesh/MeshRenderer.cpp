/*
 * Connects a renderer component to the mesh it draws. The mesh reference is resolved into a cached
 * pointer, and the renderer links itself into that mesh's list of users; messages about changed
 * bounds, changed data or deletion then refresh or clear the cached state. Drawing happens
 * directly through Render or by adding a node with its own mesh data to a render queue, singly or
 * for a range of renderers. Class initialisation installs the hooks through which the mesh filter
 * hands over its mesh and batched drawing reads renderer data.
 */
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Threads/CurrentThread.h"
#include <limits>

namespace
{
    ProfilerInformation gMeshRendererRender("MeshRenderer.Render", kGroupRender);

    const TransferMetaFlags kAdditionalStreamsMetaFlags = TransferMetaFlags(1);

    // The void pointer must have been made from an Object pointer, as it is cast back to exactly
    // that before the checked cast. Returns null for any other class, and the handlers then ignore
    // the message.
    MeshRenderer* AsMeshRenderer(void* receiver)
    {
        // Test components may claim the class ID without being one.
        return dynamic_cast<MeshRenderer*>(static_cast<Object*>(receiver));
    }

    void OnDidModifyMeshBounds(void* receiver, int, MessageData&)
    {
        if (MeshRenderer* renderer = AsMeshRenderer(receiver))
            renderer->DidModifyMeshBounds();
    }

    void OnDidModifyMesh(void* receiver, int, MessageData&)
    {
        if (MeshRenderer* renderer = AsMeshRenderer(receiver))
            renderer->DidModifyMesh();
    }

    void OnDidDeleteMesh(void* receiver, int, MessageData&)
    {
        if (MeshRenderer* renderer = AsMeshRenderer(receiver))
            renderer->DidDeleteMesh();
    }

    // The mesh filter hands its mesh over through this.
    void TakeMeshFromFilter(Norvo::Component& component, int meshInstanceID, bool onlyWhenDifferent)
    {
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(&component);
        // Compares instance IDs, so a renderer that already has this mesh is left alone when
        // onlyWhenDifferent is set.
        if (renderer == nullptr || (onlyWhenDifferent && renderer->GetSharedMesh().GetInstanceID() == meshInstanceID))
            return;
        renderer->SetSharedMesh(PPtr<Mesh>(meshInstanceID));
    }

    // What batched drawing reads of mesh and intermediate mesh renderers.
    void ReadBatchRendererInfo(BaseRenderer& renderer, BatchRendererInfo& out)
    {
        // The renderer type is what makes the static casts here valid. Types other than mesh and
        // intermediate get a record with kind and custom properties, and the remaining fields at
        // their defaults.
        if (renderer.GetRendererType() == kRendererMesh)
        {
            static_cast<MeshRenderer&>(renderer).MeshRenderer::GetBatchRendererInfo(out);
            return;
        }
        out = BatchRendererInfo();
        out.kind = renderer.GetRendererType();
        out.customProperties = renderer.GetCustomProperties();
        if (renderer.GetRendererType() == kRendererIntermediate)
            out.mesh = static_cast<IntermediateRenderer&>(renderer).GetMesh();
    }

    bool HasPendingUpload(const Mesh& mesh)
    {
        return (mesh.GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0;
    }

    // A missing array stands for -1 at every position.
    int ArrayValue(const int* values, unsigned position)
    {
        return values != nullptr ? values[position] : -1;
    }
}

MeshRenderer::MeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererMesh, label, mode), m_MeshUserNode(this)
{
}

// The node is a member of the renderer, so a mesh's user list would point into freed memory if it
// stayed linked. MainThreadCleanup may have unlinked it already; removing it twice has to be
// harmless.
MeshRenderer::~MeshRenderer()
{
    m_MeshUserNode.RemoveFromList();
}

void MeshRenderer::RegisterClass()
{
    RegisterObjectClass<MeshRenderer>(kClassSealed);
}

void MeshRenderer::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyBounds, &OnDidModifyMeshBounds, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnDidModifyMesh, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDidDeleteMesh, Mesh::kClassID);
    gRendererMeshHandOffHook.Install(&TakeMeshFromFilter);
    gBatchRendererInfoHook.Install(&ReadBatchRendererInfo);
    SetBatchConvertRenderersFunc(kRendererMesh, &MeshRenderer::BatchConvertRenderers);
}

// Takes back the three function pointers in the reverse order of their installation.
void MeshRenderer::CleanupClass()
{
    SetBatchConvertRenderersFunc(kRendererMesh, nullptr);
    gBatchRendererInfoHook.Install(nullptr);
    gRendererMeshHandOffHook.Install(nullptr);
}

// The base class goes first; then the mesh reference is turned into the cached pointer and the
// user link.
void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    UpdateCachedMesh();
}

// The single place where a mesh is cached and the user node linked. Drawing, bounds and batch data
// read m_CachedMesh, so a change to m_Mesh has no effect on them until this runs.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.IsNull() ? nullptr : static_cast<Mesh*>(m_Mesh.operator->());
    // Setting the same mesh again keeps the static batch, the bounds and the link as they are.
    if (mesh == m_CachedMesh)
        return;
    // A renderer whose mesh changes leaves its static batch.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    // Set before the bounds are reported as changed, so that whatever recomputes them reads the
    // new mesh. With no mesh cached before, as on first load, the stored subset indices are kept.
    m_CachedMesh = mesh;
    SetTransformInfoDirty();
    BoundsChanged();
    // Unlinks from the old mesh before linking to the new one, as the one node can sit in only one
    // list. With a null mesh it stays unlinked.
    m_MeshUserNode.RemoveFromList();
    if (mesh != nullptr)
        mesh->GetObjectUsers().push_front(m_MeshUserNode);
}

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    if (m_AdditionalVertexStreams.IsNull())
        return nullptr;
    return m_AdditionalVertexStreams.operator->();
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh);
}

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh != nullptr)
        CalculateLocalAABB(m_TransformInfo.localAABB, *this, *m_CachedMesh);
    else
        Renderer::UpdateLocalAABB();
}

// A statically batched renderer draws only some sub-meshes of a combined mesh, so its box is the
// union of those sub-meshes' boxes. Otherwise the box of the whole mesh is used.
void MeshRenderer::CalculateLocalAABB(AABB& result, const MeshRenderer& renderer, const Mesh& mesh)
{
    if (!renderer.IsPartOfStaticBatch())
    {
        result = mesh.GetLocalAABB();
        return;
    }
    // Stored sub-mesh indices may name sub-meshes the mesh no longer has:
    // those are left out, and with none left the whole mesh counts.
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inverted, so the first box replaces both corners whatever its position.
    Vector3f minimum(inf, inf, inf);
    Vector3f maximum(-inf, -inf, -inf);
    bool any = false;
    // At least one slot is looked at, so a renderer without materials still counts its first
    // subset index.
    const int materialCount = renderer.GetMaterialCount() > 0 ? renderer.GetMaterialCount() : 1;
    for (int i = 0; i < materialCount; ++i)
    {
        const int subMesh = renderer.GetSubsetIndex(i);
        // The sign is tested first, since a negative index cast to unsigned would become a huge
        // number.
        if (subMesh < 0 || uint32_t(subMesh) >= mesh.GetSubMeshCount())
            continue;
        const AABB& bounds = mesh.GetSubMesh(uint32_t(subMesh)).localAABB;
        minimum = Min(minimum, bounds.GetMin());
        maximum = Max(maximum, bounds.GetMax());
        any = true;
    }
    // Without this, the infinite start values would give a box of NaN and infinity.
    if (!any)
    {
        result = mesh.GetLocalAABB();
        return;
    }
    // The box is stored as centre and half size: x from 0 to 2 joined with x from 10 to 12 gives 0
    // to 12, so centre 6 and extent 6.
    result = AABB((maximum + minimum) * 0.5f, (maximum - minimum) * 0.5f);
}

// Members of one static batch share the combined mesh, so its instance ID serves as their common
// key. 0 means no mesh or no batch.
int MeshRenderer::GetStaticBatchIndex() const
{
    return m_CachedMesh != nullptr && IsPartOfStaticBatch() ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshIDSmall() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

void MeshRenderer::DidModifyMeshBounds()
{
    SetTransformInfoDirty();
    BoundsChanged();
}

void MeshRenderer::DidModifyMesh()
{
    SetTransformInfoDirty();
    BoundsChanged();
}

// Clears only the cached pointer; m_Mesh keeps its reference. Until a mesh is cached again, Render
// returns early and AddAsRenderNode adds nothing.
void MeshRenderer::DidDeleteMesh()
{
    m_CachedMesh = nullptr;
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    PROFILER_AUTO_OBJECT(gMeshRendererRender, this);
    if (m_CachedMesh == nullptr)
        return;
    // The custom properties have to reach the device before the draw call that uses them.
    if (m_CustomProperties != nullptr)
        GetGfxDevice()->SetShaderPropertiesShared(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetInstanceID(), GetAdditionalVertexStreams());
}

void MeshRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}

bool MeshRenderer::GetBatchRendererInfo(BatchRendererInfo& out) const
{
    out = BatchRendererInfo();
    out.kind = GetRendererType();
    out.customProperties = GetCustomProperties();
    out.mesh = GetCachedMesh();
    out.additionalStreams = GetAdditionalVertexStreams();
    out.staticBatchIndex = GetStaticBatchIndex();
    out.instanceID = GetInstanceID();
    return true;
}

// Does nothing unless vertices or indices have changed since the flags were last cleared.
void MeshRenderer::UploadPendingMeshData()
{
    if (m_CachedMesh != nullptr && HasPendingUpload(*m_CachedMesh))
        m_CachedMesh->CreateMesh();
}

// Returns the index of the new node, or -1 without touching the queue when there is no mesh.
int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    if (m_CachedMesh == nullptr)
        return -1;
    // Off the main thread the node takes the buffers the mesh has now; the
    // upload waits for the main thread's pass preparation.
    if (CurrentThread::IsMainThread())
        UploadPendingMeshData();

    const int nodeIndex = BaseRenderer::FlattenToRenderQueue(queue, *this, list, index, tag);
    // Space for the mesh data is reserved in the queue itself, and the node records the offset,
    // which GetData turns into an address.
    const uint32_t dataOffset = queue.AllocateData(sizeof(MeshRenderingData));
    RenderNode& node = queue.GetNode(size_t(nodeIndex));
    node.type = RenderNode::kTypeMesh;
    node.meshIDSmall = GetMeshIDSmall();
    node.staticBatchIndex = GetStaticBatchIndex();
    node.customDataOffset = int32_t(dataOffset);
    MeshRenderingData* data = queue.GetData<MeshRenderingData>(dataOffset);
    // Must come before the node is drawn: the reserved space is plain storage until Init fills it
    // with the mesh, the extra streams and the instance ID.
    data->Init(*m_CachedMesh, GetAdditionalVertexStreams(), GetInstanceID(), nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.batchDrawCallback = &RenderMultipleMeshes;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return nodeIndex;
}

// Every renderer in the range must be a MeshRenderer, as the cast is unchecked; registering the
// function for kRendererMesh provides for that. Renderers without a mesh add no node, and the -1
// they return is ignored.
void MeshRenderer::BatchConvertRenderers(RenderNodeQueue& queue, unsigned begin, unsigned end, BaseRenderer** renderers,
                                         const int* lists, const int* indices, const int* tags)
{
    for (unsigned i = begin; i < end; ++i)
    {
        MeshRenderer& renderer = static_cast<MeshRenderer&>(*renderers[i]);
        // i is a position in the whole arrays, not relative to begin: for begin 4 and end 6,
        // entries 4 and 5 of lists, indices and tags are read.
        renderer.MeshRenderer::AddAsRenderNode(queue, ArrayValue(lists, i), ArrayValue(indices, i), ArrayValue(tags, i));
    }
}

// Adds only the extra vertex streams to what the base class transfers. m_Mesh is not transferred
// here; it is set through SetSharedMesh, for instance by the mesh filter.
template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kAdditionalStreamsMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(MeshRenderer)
