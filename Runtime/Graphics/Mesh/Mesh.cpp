/*
 * Carries a mesh from creation through load, change and clearing to teardown. The CPU data and the
 * rendering data sit in two reference-counted records, and code that changes the CPU record goes
 * through Writable, which first swaps in a private copy if anyone else holds a reference. Blend
 * shapes live in the mesh itself, so their writers wait for the reading jobs instead. After a
 * change the object users get a message, and on deletion they are told before the buffers and
 * records go.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

// The physics module cooks a mesh's collision meshes (CollisionMeshData.h).
constinit HookSlot<const CollisionMeshHooks*> gCollisionMeshHooks;

namespace
{
    // Fixes the memory label, so that the generator can be constructed without arguments.
    struct MeshIDGenerator : UniqueIDGenerator
    {
        MeshIDGenerator() : UniqueIDGenerator(kMemResource) {}
    };
    RuntimeStatic<MeshIDGenerator> s_MeshIDGenerator(kMemResource);
    ProfilerInformation gMeshAwakeFromLoad("Mesh.AwakeFromLoad", kGroupLoading);
}

void Mesh::RegisterClass()
{
    RegisterObjectClass<Mesh>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(Mesh)

constinit HookSlot<FinishBlendShapeReadersFunc> gFinishBlendShapeReadersHook;

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_SharedMeshData(NORVO_NEW(SharedMeshData, kMemVertexData)()),
      m_SharedMeshRenderingData(NORVO_NEW(SharedMeshRenderingData, kMemVertexData)()),
      m_BoneNameHashes(label),
      m_CachedBonesAABB(label)
{
    // A mesh starts with one default sub-mesh, the same state that Clear restores.
    m_SharedMeshData->m_SubMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    m_CollisionMesh.Cleanup();
    // Normally released by MainThreadCleanup; a mesh that never got there
    // must not leak its records.
    ReleaseSharedRecords();
    m_IntermediateUsers.Clear();
    m_ObjectUsers.clear();
}

// Drops this mesh's reference to both records. The pointers become null, so the destructor can
// call this again after MainThreadCleanup without releasing twice.
void Mesh::ReleaseSharedRecords()
{
    if (m_SharedMeshData != nullptr)
    {
        m_SharedMeshData->Release();
        m_SharedMeshData = nullptr;
    }
    if (m_SharedMeshRenderingData != nullptr)
    {
        m_SharedMeshRenderingData->Release();
        m_SharedMeshRenderingData = nullptr;
    }
}

void Mesh::MainThreadCleanup()
{
    // Users hear of the deletion while the records and device buffers still exist. The lists are
    // emptied afterwards, so no later message reaches them.
    NotifyObjectUsers(kDidDeleteMesh);
    m_ObjectUsers.clear();
    m_IntermediateUsers.Notify(kIntermediateAssetDeleted);
    m_IntermediateUsers.Clear();
    m_CollisionMesh.Cleanup();
    UnloadFromGfxDevice();
    ReleaseSharedRecords();
    // An ID of 0 means none was handed out. Zeroing it after the return keeps a second cleanup
    // from giving the same ID back twice.
    if (m_MeshID != 0)
    {
        if (MeshIDGenerator* generator = s_MeshIDGenerator.Get())
            generator->DestroyPureIndex(m_MeshID);
        m_MeshID = 0;
    }
    Super::MainThreadCleanup();
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    PROFILER_AUTO(gMeshAwakeFromLoad);
    Super::AwakeFromLoad(mode);
    UploadMeshData(!m_IsReadable);
    // A mesh that is loaded again keeps the ID it already has.
    if (m_MeshID == 0)
        if (MeshIDGenerator* generator = s_MeshIDGenerator.Get())
            m_MeshID = generator->CreatePureIndex();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // Cooked on the loading thread, so the first collider that asks does not
    // stall a frame, and before an upload can free the positions.
    if ((m_MeshUsageFlags & kMeshUsageCookTriangleCollision) != 0)
        m_CollisionMesh.GetSharedPhysicsMesh(*this, false);
    // The two flags are independent: a value of 0x06 cooks both the triangle and the convex mesh,
    // 0x02 only the convex one.
    if ((m_MeshUsageFlags & kMeshUsageCookConvexCollision) != 0)
        m_CollisionMesh.GetSharedPhysicsMesh(*this, true);
}

size_t Mesh::GetRuntimeMemorySize() const
{
    size_t size = Super::GetRuntimeMemorySize();
    if (m_SharedMeshRenderingData != nullptr)
        size += m_SharedMeshRenderingData->GetRuntimeMemorySize();
    return size;
}

// The caller owns the added reference and must Release it. While it is held the count is above 1,
// so the next write to the mesh goes to a copy and the holder's record stays as it was.
SharedMeshData* Mesh::AcquireSharedMeshData()
{
    m_SharedMeshData->AddRef();
    return m_SharedMeshData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData()
{
    m_SharedMeshRenderingData->AddRef();
    return m_SharedMeshRenderingData;
}

// Makes the CPU record exclusive to this mesh. With a count of 1 nothing happens; with 2, the mesh
// moves to a copy and the other holder keeps the old record. References taken from
// GetSharedMeshData before this call may therefore name a record the mesh no longer uses.
void Mesh::UnshareMeshData()
{
    if (m_SharedMeshData->GetRefCount() == 1)
        return;
    SharedMeshData* copy = NORVO_NEW(SharedMeshData, kMemVertexData)(*m_SharedMeshData);
    m_SharedMeshData->Release();
    m_SharedMeshData = copy;
}

SharedMeshData& Mesh::Writable()
{
    UnshareMeshData();
    return *m_SharedMeshData;
}

SharedMeshData& Mesh::GetWritableSharedMeshData()
{
    return Writable();
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetData(static_cast<Object*>(this), kClassID);
    // The next node is read first: a user may unlink itself while told.
    for (ObjectUsers::iterator it = m_ObjectUsers.begin(); it != m_ObjectUsers.end();)
    {
        Object* user = (*it).GetData();
        ++it;
        if (user != nullptr)
            Norvo::SendMessageDirect(*user, message, data);
    }
}

void Mesh::NotifyBoundsChanged()
{
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(kIntermediateAssetBoundsChanged);
}

void Mesh::Clear(bool keepVertexLayout)
{
    SharedMeshData& data = Writable();
    data.m_SubMeshes.clear();
    data.m_SubMeshes.push_back(SubMesh());
    // Jobs may be reading the shapes in place, so they must finish before the arrays are freed.
    FinishBlendShapeReaders();
    m_Shapes.Clear();
    data.m_IndexBuffer.clear_and_free();

    // Read before the branch below, which can swap the layout away and leave the mask empty.
    const bool hadChannels = data.m_VertexData.GetChannelMask() != 0;
    if (data.m_VertexData.GetVertexCount() != 0)
    {
        if (keepVertexLayout)
        {
            ResizeVertices(0, data.m_VertexData.GetChannelMask());
        }
        else
        {
            VertexData empty;
            data.m_VertexData.Swap(empty);
            m_StateBits |= kVerticesChanged;
        }
    }
    if (!data.m_Skinning.skin.empty())
        data.m_Skinning.skin.clear_and_free();

    // No colours remain, so a leftover flag would misstate the byte order of the next ones
    // written.
    m_StateBits &= ~kColorsSwizzled;
    ClearSkinCache();
    m_StateBits |= kIndicesChanged;
    if (hadChannels)
        m_StateBits |= kVerticesChanged;
    m_CollisionMesh.VertexDataHasChanged();
    m_CachedBonesAABB.clear_and_free();
    NotifyObjectUsers(kDidModifyMesh);
}

// Drops what was derived from the bone weights: bone bounds, reduced influence sets, highest bone
// index and device copies. The reduced sets are tested first, so a shared record is not copied
// when it has none to clear.
void Mesh::ClearSkinCache()
{
    m_CachedBonesAABB.clear_and_free();
    // A queued skinning job may still read the reduced sets of a shared record.
    if (!m_SharedMeshData->m_Skinning.skin2.empty() || !m_SharedMeshData->m_Skinning.skin1.empty())
        Writable().m_Skinning.ClearReducedSets();
    m_MaxBoneIndex = -1;
    DeleteGpuSkinSourceBuffers();
}

void Mesh::DeleteGpuSkinSourceBuffers()
{
    // Iterates by reference, so the null lands in the member array and a repeated call finds
    // nothing to delete.
    for (GfxBuffer*& buffer : m_GpuSkinSourceBuffers)
    {
        if (buffer == nullptr)
            continue;
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->DeleteBuffer(buffer);
        buffer = nullptr;
    }
}

void Mesh::ThreadedCleanup()
{
    m_CollisionMesh.Cleanup();
}

void Mesh::FinishBlendShapeReaders()
{
    // Without channels and vertices there is nothing for a job to read, so the wait is skipped.
    if (m_Shapes.channels.empty() && m_Shapes.vertices.empty())
        return;
    if (const FinishBlendShapeReadersFunc finish = gFinishBlendShapeReadersHook.Get())
        finish(*this);
}

void Mesh::ClearBlendShapes()
{
    FinishBlendShapeReaders();
    m_Shapes.Clear();
    NotifyObjectUsers(kDidModifyMesh);
}

// Copies the caller's block in, despite the name; the argument is left unchanged.
void Mesh::SwapBlendShapeData(const BlendShapeData& data)
{
    UnshareMeshData();
    FinishBlendShapeReaders();
    m_Shapes = data;
    NotifyObjectUsers(kDidModifyMesh);
}

// Ownership is decided by the stored instance ID, so a second call with the returned mesh and the
// same owner gives that mesh back at the first test.
Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    if (mesh != nullptr && mesh->m_OwnerInstanceID == owner.GetInstanceID())
        return mesh;
    // Only reports the edit-mode call; the mesh is still instantiated below.
    if (!IsWorldPlaying())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use MeshFilter.sharedMesh instead.",
                          &owner);
    if (mesh != nullptr && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        // If no object can be produced, the caller gets the source mesh, which still does not
        // carry this owner's ID.
        if (copy == nullptr)
            return mesh;
        CopySerialized(*mesh, *copy);
        // A source named "Cube" gives a copy named "Cube Instance".
        copy->SetName((core::string(mesh->GetName()) + " Instance").c_str());
        copy->m_OwnerInstanceID = owner.GetInstanceID();
        return copy;
    }
    // Without CPU data there is nothing to copy: the mesh becomes the owner's.
    if (mesh == nullptr)
        mesh = static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    if (mesh == nullptr)
        return nullptr;
    // This works on the given mesh itself, or on the new one: it is reset, takes the owner's name
    // and is then awakened as an object created by code.
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_OwnerInstanceID = owner.GetInstanceID();
    mesh->AwakeFromLoad(kAwakeCreatedByCode);
    return mesh;
}
