/*
 * Keeps a renderer's cached state in step with its mesh, bones and visibility, and draws the mesh
 * from the skinned vertex buffer. Messages and setters update m_CachedMesh, the visible flag and
 * the active list; Render and AddAsRenderNode then go through PrepareBufferForDrawing, put the
 * pending geometry job's fence and draw with the skinned buffer as stream 0. The renderer is
 * linked into two lists, its mesh's users and the active renderers, and must leave both before its
 * memory goes. Device buffers are released in MainThreadCleanup, not in the destructor.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/BlendShapeAnimationBinding.h"
#include "Runtime/Graphics/Mesh/MeshBlendShape.h"
#include "Runtime/Graphics/Mesh/MeshRenderingData.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    ProfilerInformation gMeshSkinningRender("MeshSkinning.Render", kGroupRender);
    ProfilerInformation gMeshSkinningUpdateImmediate("MeshSkinning.UpdateImmediate", kGroupRender);

    const TransferMetaFlags kDebugOnlyMetaFlags = TransferMetaFlags(0x800);
    const TransferMetaFlags kHiddenMetaFlags = TransferMetaFlags(1);

    List<ListNode<SkinnedMeshRenderer> > gActiveSkinnedMeshes;

    // The void pointer must have been made from an Object pointer, because a static_cast from void
    // applies no base-class adjustment. A receiver of another type gives null, and the handlers
    // below then do nothing.
    SkinnedMeshRenderer* AsSkinnedMeshRenderer(void* receiver)
    {
        // Test components may claim the class ID without being one.
        return dynamic_cast<SkinnedMeshRenderer*>(static_cast<Object*>(receiver));
    }

    void OnBecameVisible(void* receiver, int, MessageData&)
    {
        if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(receiver))
            renderer->BecameVisible();
    }

    void OnBecameInvisible(void* receiver, int, MessageData&)
    {
        if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(receiver))
            renderer->BecameInvisible();
    }

    void OnDidDeleteMesh(void* receiver, int, MessageData&)
    {
        if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(receiver))
            renderer->DidDeleteMesh();
    }

    void OnDidModifyMesh(void* receiver, int, MessageData&)
    {
        if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(receiver))
            renderer->DidModifyMesh();
    }

    // Either bit is enough: changed vertices or changed indices both make AddAsRenderNode call
    // CreateMesh before it queues the mesh.
    bool HasPendingUpload(const Mesh& mesh)
    {
        return (mesh.GetStateBits() & (Mesh::kVerticesChanged | Mesh::kIndicesChanged)) != 0;
    }

    // Scripts may store any count; the kernels know 1, 2 and 4 only.
    int SupportedBonesPerVertex(int count)
    {
        // Rounds down to a supported count: 7 gives 4, 3 gives 2, and 0 or a negative count gives
        // 1.
        if (count >= 4)
            return 4;
        if (count >= 2)
            return 2;
        return 1;
    }
}

List<ListNode<SkinnedMeshRenderer> >& GetActiveSkinnedMeshes();
List<ListNode<SkinnedMeshRenderer> >& GetActiveSkinnedMeshes()
{
    return gActiveSkinnedMeshes;
}

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode)
    , m_Bones(label)
    , m_BlendShapeWeights(label)
    , m_CachedSkinnedVertices(label)
    , m_AnimatorBoneIndices(label)
    , m_MeshUserNode(this)
    , m_ActiveNode(this)
{
}

// A job behind the fence may still be using this renderer's data, so the wait comes before
// anything is torn down. The list nodes are members, and a list that kept one would point into
// freed memory.
SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    SyncFence(m_SkinMatricesFence);
    m_MeshUserNode.RemoveFromList();
    m_ActiveNode.RemoveFromList();
}

void SkinnedMeshRenderer::RegisterClass()
{
    // The base class has to be registered before the derived one, and the test keeps it from being
    // registered twice.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    RegisterObjectClass<SkinnedMeshRenderer>(kClassConcrete);
}

void SkinnedMeshRenderer::InitializeClass()
{
    // Data stored under the old names m_LodMesh and m_Animation is still accepted for the new
    // ones.
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowNameConversion("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    Norvo::GameObject::RegisterMessageHandler(kClassID, kBecameVisible, &OnBecameVisible, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kBecameInvisible, &OnBecameInvisible, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnDidDeleteMesh, Mesh::kClassID);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnDidModifyMesh, 0);
    // The hooks let lower-level code call the renderer without depending on it. DeformSkinnedMesh
    // reads this one for each record with blend-shape weights.
    gApplyBlendShapesHook.Install(&ApplyBlendShapes);
    gRecreateSkinnedMeshResourcesHook.Install(&RecreateAllDeviceResources);
    gFinishBlendShapeReadersHook.Install(&FinishSkinningOfMesh);
    InitializeBlendShapeAnimationBindingInterface();
}

void SkinnedMeshRenderer::CleanupClass()
{
    CleanupBlendShapeAnimationBindingInterface();
    gRecreateSkinnedMeshResourcesHook.Install(nullptr);
    gFinishBlendShapeReadersHook.Install(nullptr);
    // With the hook empty, DeformSkinnedMesh skips the blend step and goes on with an unchanged
    // copy of the source vertices.
    gApplyBlendShapesHook.Install(nullptr);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // Zero means no choice of its own: GetBonesPerVertexCount then takes the count from the
    // quality settings.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

bool SkinnedMeshRenderer::IsGameObjectActive() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Brings list membership in line with the three conditions and can be called at any time. The
// IsInList tests make repeated calls harmless: a renderer already listed is not pushed again, and
// one already out is left alone.
void SkinnedMeshRenderer::UpdateVisibleSkinnedMeshQueue(bool active)
{
    const bool belongs = m_Visible && active && GetEnabled();
    if (belongs && !m_ActiveNode.IsInList())
        gActiveSkinnedMeshes.push_back(m_ActiveNode);
    else if (!belongs && m_ActiveNode.IsInList())
        m_ActiveNode.RemoveFromList();
}

// Counts list members, so a renderer that is hidden, disabled or inactive drops out as soon as its
// queue state is refreshed.
int SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount()
{
    return int(gActiveSkinnedMeshes.size_slow());
}

void SkinnedMeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Without a graphics device no pose buffer is made, and one that already exists is kept.
    if (m_GPUSkinPoseBuffer == nullptr && IsGfxDevice())
        m_GPUSkinPoseBuffer = GetGfxDevice()->CreateGPUSkinPoseBuffer();
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive());
    TransformChanged(0);
}

// Leaves the active list directly instead of testing the conditions again. The animator binding
// goes too, so it has to be found anew before animator-driven skinning can use it.
void SkinnedMeshRenderer::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    m_ActiveNode.RemoveFromList();
    ClearCachedAnimatorBinding();
}

// Device buffers are freed here because the destructor does not touch the device; this has to run
// before the renderer is destroyed.
void SkinnedMeshRenderer::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    m_ActiveNode.RemoveFromList();
    DeleteDeviceResources();
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsGameObjectActive();
    // Bones can move while the renderer's own transform stands still, so a renderer that follows
    // them reports a transform change itself on each update.
    if (GetEnabled() && active && FollowsBonesEveryFrame())
    {
        UpdateManagerState(true);
        TransformChanged(0);
    }
    UpdateVisibleSkinnedMeshQueue(active);
    Super::UpdateRenderer();
}

// The flag is set before the queue update, which reads it. A renderer that was hidden may have
// missed skinning passes, so the immediate skin is requested to keep the first draw from showing
// an old pose.
void SkinnedMeshRenderer::BecameVisible()
{
    m_Visible = true;
    if (FollowsBonesEveryFrame())
        SetTransformInfoDirty();
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive());
    m_NeedsImmediateSkin = true;
}

// Only list membership changes; the skinned vertex buffer is kept.
void SkinnedMeshRenderer::BecameInvisible()
{
    m_Visible = false;
    UpdateVisibleSkinnedMeshQueue(IsGameObjectActive());
}

// Mesh and bones -----------------------------------------------------------

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

Mesh* SkinnedMeshRenderer::GetMesh()
{
    return m_Mesh.IsNull() ? nullptr : static_cast<Mesh*>(m_Mesh);
}

// Bones go in before the mesh, because SetMesh may refresh the cloth data at once, and that skins
// with the current bones.
void SkinnedMeshRenderer::Setup(Mesh* mesh, const BoneArray& bones)
{
    // GetBones returns m_Bones by reference, so a caller may hand the same array back; assigning
    // it from its own range would read elements while they are being replaced.
    if (&bones != &m_Bones)
        m_Bones.assign(bones.begin(), bones.end());
    SetMesh(mesh);
}

void SkinnedMeshRenderer::SetBones(const BoneArray& bones)
{
    if (&bones != &m_Bones)
        m_Bones.assign(bones.begin(), bones.end());
    // The animator binding serves renderers without bones of their own, so an empty array leaves
    // it in place.
    if (!m_Bones.empty())
        ClearCachedAnimatorBinding();
}

void SkinnedMeshRenderer::SetRootBone(Transform* root)
{
    m_RootBone = PPtr<Transform>(root);
}

// The first part runs only when the mesh pointer really changed; the channel count and animator
// binding are refreshed on every call, since the same mesh may have got other blend shapes.
void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = GetMesh();
    if (mesh != m_CachedMesh)
    {
        // Stored before the calls below, as the cloth refresh reads the mesh through m_CachedMesh.
        m_CachedMesh = mesh;
        BoundsChanged();
        SetTransformInfoDirty();
        // A node can sit in one list at a time, so it leaves the old mesh's user list before
        // joining the new one.
        m_MeshUserNode.RemoveFromList();
        if (mesh != nullptr)
            mesh->GetObjectUsers().push_back(m_MeshUserNode);
        if (m_Cloth != nullptr)
            UpdateClothData();
    }
    m_CachedBlendShapeChannelCount = m_CachedMesh != nullptr ? int(m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
    ClearCachedAnimatorBinding();
}

// A renderer's skinning job reads its mesh's blend shapes until its fence
// is put.
void SkinnedMeshRenderer::FinishSkinningOfMesh(Mesh& mesh)
{
    // Other kinds of users may share the list; the cast skips them. Ending an instance does not
    // change the list, so the walk stays valid.
    for (Mesh::ObjectUserNode& user : mesh.GetObjectUsers())
        if (SkinnedMeshRenderer* renderer = AsSkinnedMeshRenderer(user.GetData()))
            renderer->EndCurrentSkinningInstance();
}

// Scripts add and clear the blend shapes of a mesh already assigned: the
// weights follow its channels.
void SkinnedMeshRenderer::DidModifyMesh()
{
    m_CachedBlendShapeChannelCount = m_CachedMesh != nullptr ? int(m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
}

// The pointer would dangle once the mesh is gone. With it null, Render and AddAsRenderNode give up
// early, and the zero channel count makes GetBlendShapeWeight return 0 for any index.
void SkinnedMeshRenderer::DidDeleteMesh()
{
    m_CachedMesh = nullptr;
    m_CachedBlendShapeChannelCount = 0;
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    UpdateManagerState(IsGameObjectActive());
    BoundsChanged();
}

// A root reference can outlive its transform or name an object of another type. Both cases fall
// back to the renderer's own transform, so callers always get a usable one.
Transform& SkinnedMeshRenderer::GetActualRootBone()
{
    if (!m_RootBone.IsNull())
        if (Transform* root = dynamic_cast<Transform*>(Object::IDToPointer(m_RootBone.GetInstanceID())))
            return *root;
    return GetTransform();
}

// A quality of 3 gives 2 bones and a quality of 0 follows the current quality level; if there are
// no settings, 4 is used.
int SkinnedMeshRenderer::GetBonesPerVertexCount() const
{
    if (m_Quality > 0)
        return SupportedBonesPerVertex(m_Quality);
    const QualitySettings* settings = GetQualitySettingsPtr();
    return SupportedBonesPerVertex(settings != nullptr ? settings->GetCurrent().blendWeights : 4);
}

// A result of 0 also covers a missing mesh, so callers that stop on 0 can use m_CachedMesh
// afterwards without testing it.
int SkinnedMeshRenderer::GetBindposeCount() const
{
    return m_CachedMesh != nullptr ? int(m_CachedMesh->GetBindposes().size()) : 0;
}

uint32_t SkinnedMeshRenderer::GetMeshIDSmall() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

// Blend-shape weights -----------------------------------------------------

float SkinnedMeshRenderer::GetBlendShapeWeight(unsigned index) const
{
    // Both limits count, since the stored array may be shorter or longer than the channel list.
    // With 5 channels and 2 stored weights, index 3 is valid but unset and reads 0; after the mesh
    // drops to 1 channel, index 1 reads 0 although a weight is stored.
    if (index >= unsigned(m_CachedBlendShapeChannelCount) || index >= m_BlendShapeWeights.size())
        return 0.0f;
    return m_BlendShapeWeights[index];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(unsigned index, float weight)
{
    if (index >= unsigned(m_CachedBlendShapeChannelCount))
    {
        ErrorString(Format("Array index (%d) is out of bounds (size=%d)", int(index), m_CachedBlendShapeChannelCount).c_str());
        return;
    }
    // Weights are stored lazily. The index is already below the channel count, so this resize can
    // only grow the array: with 5 channels and none stored, setting index 2 to 40 leaves 0, 0, 40,
    // 0, 0.
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(size_t(m_CachedBlendShapeChannelCount), 0.0f);
    m_BlendShapeWeights[index] = weight;
}

// Drawing ------------------------------------------------------------------

bool SkinnedMeshRenderer::PrepareBufferForDrawing()
{
    // A null buffer covers the first draw and any draw after device resources were dropped.
    // Callers put the geometry job's fence themselves once this returns true.
    if (m_NeedsImmediateSkin || m_SkinnedVertexBuffer == nullptr)
    {
        PROFILER_AUTO_OBJECT(gMeshSkinningUpdateImmediate, this);
        if (!SkinMeshImmediate())
            return false;
    }
    return true;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    PROFILER_AUTO_OBJECT(gMeshSkinningRender, this);
    if (m_CachedMesh == nullptr || !PrepareBufferForDrawing())
        return;
    GfxDevice& device = *GetGfxDevice();
    if (m_CustomProperties != nullptr)
        device.SetShaderPropertiesShared(*m_CustomProperties);
    // Comes after the preparation so that it also covers a job started by the immediate skin. For
    // further subsets the ID is already cleared and the call returns at once.
    EndCurrentSkinningInstance();
    MeshBuffers buffers;
    if (!m_CachedMesh->GetMeshBuffers(buffers, channels.GetSourceMap()))
        return;
    // Only stream 0 is replaced; any other streams still come from the mesh's own buffers.
    if (buffers.vertexStreamCount > 0)
        buffers.vertexStreams[0].buffer = m_SkinnedVertexBuffer;
    DrawUtil::DrawMeshBuffersRaw(buffers, *m_CachedMesh, channels, subsetIndex, GetInstanceID());
}

// Returns the node's index, or -1 when there is nothing to draw. Each early return comes before a
// node is added, so the queue is never left with a half-filled one.
int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int list, int index, int tag)
{
    if (m_CachedMesh == nullptr)
        return -1;
    if (HasPendingUpload(*m_CachedMesh))
        m_CachedMesh->CreateMesh();
    if (!PrepareBufferForDrawing())
        return -1;
    EndCurrentSkinningInstance();

    const int nodeIndex = BaseRenderer::FlattenToRenderQueue(queue, *this, list, index, tag);
    const uint32_t dataOffset = queue.AllocateData(sizeof(MeshRenderingData));
    RenderNode& node = queue.GetNode(size_t(nodeIndex));
    node.type = RenderNode::Type(kRendererSkinnedMesh);
    node.meshIDSmall = m_CachedMesh->GetMeshID();
    // The node stores an offset into the queue's data, not a pointer; GetData turns it back into
    // an address.
    node.customDataOffset = int32_t(dataOffset);
    MeshRenderingData* data = queue.GetData<MeshRenderingData>(dataOffset);
    data->Init(*m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedVertexBuffer);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return nodeIndex;
}

// Device resources ---------------------------------------------------------

void SkinnedMeshRenderer::EndCurrentSkinningInstance()
{
    if (m_GeometryJobID == UniqueSmallID())
        return;
    GetGfxDevice()->PutGeometryJobFence(m_GeometryJobID);
    m_GeometryJobID = UniqueSmallID();
}

void SkinnedMeshRenderer::DeleteDeviceResources()
{
    // With nothing held, the device is not touched at all, so cleanup also works where none was
    // ever created.
    if (m_GeometryJobID == UniqueSmallID() && m_SkinnedVertexBuffer == nullptr && m_GPUSkinPoseBuffer == nullptr)
        return;
    GfxDevice& device = *GetGfxDevice();
    // The job may still be writing to the vertex buffer, so its fence is put before the buffers
    // are deleted.
    EndCurrentSkinningInstance();
    if (m_GPUSkinPoseBuffer != nullptr)
        device.DeleteGPUSkinPoseBuffer(m_GPUSkinPoseBuffer);
    if (m_SkinnedVertexBuffer != nullptr)
        device.DeleteBuffer(m_SkinnedVertexBuffer);
    m_GPUSkinPoseBuffer = nullptr;
    m_SkinnedVertexBuffer = nullptr;
}

void SkinnedMeshRenderer::UnloadFromGfxDevice()
{
    DeleteDeviceResources();
}

// Only the pose buffer is made here. The vertex buffer stays null, which sends the next draw
// through the immediate skin.
void SkinnedMeshRenderer::ReloadToGfxDevice()
{
    if (m_GPUSkinPoseBuffer == nullptr)
        m_GPUSkinPoseBuffer = GetGfxDevice()->CreateGPUSkinPoseBuffer();
}

// Every renderer drops its buffers before any makes new ones; the vertex
// buffer comes back with the next skinning.
void SkinnedMeshRenderer::RecreateAllDeviceResources()
{
    dynamic_array<Object*> renderers(kMemTempAlloc);
    Object::FindObjectsOfType(kClassID, renderers);
    for (Object* renderer : renderers)
        static_cast<SkinnedMeshRenderer*>(renderer)->UnloadFromGfxDevice();
    renderers.clear();
    Object::FindObjectsOfType(kClassID, renderers);
    for (Object* renderer : renderers)
        static_cast<SkinnedMeshRenderer*>(renderer)->ReloadToGfxDevice();
}

void SkinnedMeshRenderer::ThreadedCleanup()
{
    SyncFence(m_SkinMatricesFence);
}

// Stored form --------------------------------------------------------------

template<class TransferFunction>
void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    // The order of these calls and the places of Align define the stored layout, so moving a field
    // changes how existing data is read.
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kDebugOnlyMetaFlags);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kDebugOnlyMetaFlags);
    // Realigns the stream after the single-byte flag, before the mesh reference.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones");
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kHiddenMetaFlags);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(SkinnedMeshRenderer)
