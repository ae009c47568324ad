/*
 * Gives a game object a physics shape made from a mesh, by sharing the mesh's own cooked physics
 * mesh or by cooking a scaled copy that the collider owns. Create builds the shape and
 * ScaleChanged refits it; both take mesh and scale from ExtractMeshGeometry, and m_UsesSharedMesh
 * then records whether the collider has to release the mesh. SetSharedMesh and AwakeFromLoad
 * compare m_BuiltFrom and m_MeshModified to skip needless rebuilds. A non-convex mesh gets no
 * shape on a non-kinematic body or as a trigger, and the reason is queued with the physics
 * manager.
 */
#include "Runtime/Dynamics/MeshCollider.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cmath>
#include <string>

namespace
{
    const char* const kConcaveOnDynamicBody =
        "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Norvo 5.\nIf you want to use a non-convex "
        "mesh either make the Rigidbody kinematic or remove the Rigidbody component.";
    const char* const kConcaveTrigger =
        "Non-convex MeshCollider cannot be used as a trigger in Norvo 5.\nIf you want to use this mesh as a trigger you have to make "
        "the MeshCollider convex.";
    const char* const kConcaveTriggersRefused = "Triggers on concave MeshColliders are not supported";
    const char* const kScaleFailed = "Setting scale failed, ignoring request. Please check all scaling axes are non-zero.";

    void OnMeshColliderMeshDeleted(void* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->DidDeleteMesh(); }
    void OnMeshColliderMeshModified(void* receiver, int, MessageData&) { static_cast<MeshCollider*>(receiver)->DidModifyMesh(); }

    // Cooks with the identity matrix, so the result carries no object's scale and colliders of
    // different sizes can hold it at once.
    void* CookSharedCollisionMesh(Mesh& mesh, bool convex)
    {
        return CreateMeshFromNorvoMesh(&mesh, convex, Matrix4x4f::identity, 0);
    }

    const CollisionMeshHooks kCollisionMeshHooks = {&CookSharedCollisionMesh, &ReleaseCookedTriangleMesh, &ReleaseCookedConvexMesh};

    // The layer's mesh a shape holds.
    void* MeshColliderShapeMesh(const physicssdk::Shape& shape)
    {
        physicssdk::GeometryHolder holder = shape.getGeometry();
        if (holder.getType() == physicssdk::GeometryType::ConvexMesh)
            return holder.convexMesh().convexMesh;
        if (holder.getType() == physicssdk::GeometryType::TriangleMesh)
            return holder.triangleMesh().triangleMesh;
        return nullptr;
    }
}

// m_MeshModified starts true so that the first SetSharedMesh is not skipped: with m_BuiltFrom at
// 0, a reference with ID 0 would otherwise count as already built.
MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode), m_Convex(false), m_UsesSharedMesh(false), m_BuiltFrom(0), m_MeshUserNode(this), m_MeshModified(true)
{
}

MeshCollider::~MeshCollider()
{
    // The node is a member, so a list still holding it would point into a destroyed collider.
    m_MeshUserNode.RemoveFromList();
}

void MeshCollider::RegisterClass()
{
    RegisterObjectClass<MeshCollider>(kClassSealed);
}

void MeshCollider::InitializeClass()
{
    gCollisionMeshHooks.Install(&kCollisionMeshHooks);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidDeleteMesh, &OnMeshColliderMeshDeleted, 0);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kDidModifyMesh, &OnMeshColliderMeshModified, 0);
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void MeshCollider::Reset()
{
    Super::Reset();
    // A collider added beside a mesh filter collides with the filter's mesh.
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    MeshFilter* filter = gameObject != nullptr ? static_cast<MeshFilter*>(gameObject->QueryComponentImplementation(MeshFilter::kClassID)) : nullptr;
    // ID 0 means no mesh is assigned; a mesh chosen earlier is left alone.
    if (filter != nullptr && m_Mesh.GetInstanceID() == 0)
        SetSharedMesh(filter->GetSharedMesh());
    m_Convex = false;
    m_MeshModified = true;
}

// Tells whether three scale factors beside the shared mesh are enough. ExtractMeshGeometry passes
// on just the diagonal there, so shear in the other entries would be lost. An unsheared (1, 2, 3)
// returns false; (-1, 1, 1) returns true at its first entry.
bool MeshCollider::IsScaleBakingRequired() const
{
    Matrix4x4f delta;
    int type = GetComponentTransform().CalculateTransformMatrixScaleDelta(delta);
    if ((type & kTransformNonUniformScale) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            float value = delta.Get(row, column);
            // The negated comparison makes a NaN off the diagonal ask for baking too. There 0.005
            // is tolerated and 0.02 is not.
            if (row == column ? value < 0.0F : !(std::fabs(value) <= 0.01F))
                return true;
        }
    return false;
}

// On a null result meshScale must not be used, and m_UsesSharedMesh may already have changed.
void* MeshCollider::ExtractMeshGeometry(Vector3f& meshScale)
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f delta;
    int type = GetComponentTransform().CalculateTransformMatrixScaleDelta(delta);
    // A flattened axis leaves no mesh to collide with, shared or baked. A
    // small object under a small parent is not flattened: scales of 0.0001
    // give a determinant of 1e-12.
    float determinant = delta.Get(0, 0) * (delta.Get(1, 1) * delta.Get(2, 2) - delta.Get(1, 2) * delta.Get(2, 1)) -
                        delta.Get(0, 1) * (delta.Get(1, 0) * delta.Get(2, 2) - delta.Get(1, 2) * delta.Get(2, 0)) +
                        delta.Get(0, 2) * (delta.Get(1, 0) * delta.Get(2, 1) - delta.Get(1, 1) * delta.Get(2, 0));
    // Catches NaN along with zero. Scale (2, 0, 2) gives 0 and is rejected; a mirrored (-1, 1, 1)
    // gives -1 and goes on to baking.
    if (!(std::fabs(determinant) > 0.0F) || !std::isfinite(determinant))
        return nullptr;
    if (IsScaleBakingRequired() || mesh->GetCollisionMesh().IsStale())
    {
        m_UsesSharedMesh = false;
        // The delta is already in the cooked vertices; another scale on the shape would apply it
        // twice.
        meshScale = Vector3f::one;
        return CreateMeshFromNorvoMesh(mesh, m_Convex, delta, type);
    }
    m_UsesSharedMesh = true;
    meshScale = Vector3f(delta.Get(0, 0), delta.Get(1, 1), delta.Get(2, 2));
    return mesh->GetCollisionMesh().GetSharedPhysicsMesh(*mesh, m_Convex);
}

// For a mesh that reached no shape. m_Convex may pick the release call here because the mesh was
// cooked with that same flag just before.
void MeshCollider::ReleaseOwnMesh(void* mesh) const
{
    if (mesh == nullptr || m_UsesSharedMesh)
        return;
    if (m_Convex)
        ReleaseCookedConvexMesh(mesh);
    else
        ReleaseCookedTriangleMesh(mesh);
}

// Queued under the collider's instance ID instead of logged, so ForgetShapeMessage can withdraw it
// if a shape is made before the report.
void MeshCollider::QueueShapeMessage(const char* message)
{
    Mesh* mesh = m_Mesh;
    const std::string owner = GetSceneHierarchyPathDescriptive(this);
    const std::string where = mesh != nullptr ? MeshLocationDetail(owner, *mesh) : owner;
    GetPhysicsManager().QueueColliderError(GetInstanceID(), JoinMessageParts(message, " ", where));
}

void MeshCollider::ForgetShapeMessage() const
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ForgetColliderError(GetInstanceID());
}

void MeshCollider::CreateShape(void* mesh, const Rigidbody* ignoreRigidbody, const Vector3f& meshScale)
{
    if (mesh == nullptr)
        return;
    // Withdraws an earlier refusal before the conditions are tested again, since they may have
    // changed.
    ForgetShapeMessage();
    physicssdk::MeshScale scale;
    scale.scale = ToSdk(meshScale);
    if (m_Convex)
    {
        physicssdk::ConvexMeshGeometry geometry(static_cast<physicssdk::ConvexMesh*>(mesh));
        geometry.scale = scale;
        FinalizeCreate(geometry, ignoreRigidbody);
    }
    else
    {
        Rigidbody* body = FindNewAttachedRigidbody(ignoreRigidbody);
        if (body != nullptr && !body->GetIsKinematic())
            QueueShapeMessage(kConcaveOnDynamicBody);
        else if (m_IsTrigger)
            QueueShapeMessage(kConcaveTrigger);
        else
        {
            physicssdk::TriangleMeshGeometry geometry(static_cast<physicssdk::TriangleMesh*>(mesh));
            geometry.scale = scale;
            FinalizeCreate(geometry, ignoreRigidbody);
        }
    }
    // The refusals above leave m_Shape null, and a copy cooked for this call would then have no
    // owner. ReleaseOwnMesh passes over a shared mesh.
    if (m_Shape == nullptr)
        ReleaseOwnMesh(mesh);
}

void MeshCollider::Create(const Rigidbody* ignoreRigidbody)
{
    // Has to precede ExtractMeshGeometry, which overwrites m_UsesSharedMesh: Cleanup needs the old
    // value to know whether the old mesh is the collider's to release.
    if (m_Shape != nullptr)
        Cleanup();
    m_BuiltFrom = m_Mesh.GetInstanceID();
    Vector3f meshScale;
    void* mesh = ExtractMeshGeometry(meshScale);
    if (mesh == nullptr)
        return;
    // Without an earlier shape Cleanup has not run, so the node may still sit in the list of a
    // previous mesh.
    m_MeshUserNode.RemoveFromList();
    static_cast<Mesh*>(m_Mesh)->GetObjectUsers().push_back(m_MeshUserNode);
    CreateShape(mesh, ignoreRigidbody, meshScale);
    m_MeshModified = false;
}

// Swaps the geometry inside the existing shape, so the shape pointer stays valid for its holders.
// If no mesh results, the old geometry stays.
void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    void* previous = MeshColliderShapeMesh(*m_Shape);
    bool previousShared = m_UsesSharedMesh;
    Vector3f meshScale;
    void* mesh = ExtractMeshGeometry(meshScale);
    if (mesh == nullptr)
    {
        // Cooking can fail after the flag was set. The shape keeps its old mesh, so the record of
        // who owns it has to be put back as well.
        m_UsesSharedMesh = previousShared;
        DebugStringToFile(kScaleFailed, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    physicssdk::MeshScale scale;
    scale.scale = ToSdk(meshScale);
    if (m_Convex)
    {
        physicssdk::ConvexMeshGeometry geometry(static_cast<physicssdk::ConvexMesh*>(mesh));
        geometry.scale = scale;
        m_Shape->setGeometry(geometry);
    }
    else
    {
        physicssdk::TriangleMeshGeometry geometry(static_cast<physicssdk::TriangleMesh*>(mesh));
        geometry.scale = scale;
        m_Shape->setGeometry(geometry);
    }
    // Released after setGeometry, because until then the shape still holds it. Going from (-1, 1,
    // 1) to (2, 2, 2) releases the baked copy; the other way round the previous mesh is shared and
    // stays.
    if (!previousShared && previous != nullptr && previous != mesh)
    {
        if (m_Convex)
            ReleaseCookedConvexMesh(previous);
        else
            ReleaseCookedTriangleMesh(previous);
    }
}

void MeshCollider::Cleanup()
{
    m_MeshUserNode.RemoveFromList();
    ForgetShapeMessage();
    if (m_Shape != nullptr)
    {
        // The geometry's type picks the release call, not m_Convex, which SetConvex changes before
        // the rebuild gets here: after SetConvex(true) a baked triangle mesh still needs the
        // triangle release. Both values are read before the base cleanup gives up the shape.
        physicssdk::GeometryType type = m_Shape->getGeometryType();
        void* mesh = MeshColliderShapeMesh(*m_Shape);
        Collider::Cleanup();
        if (!m_UsesSharedMesh && mesh != nullptr)
        {
            if (type == physicssdk::GeometryType::ConvexMesh)
                ReleaseCookedConvexMesh(mesh);
            else
                ReleaseCookedTriangleMesh(mesh);
        }
    }
    m_MeshModified = false;
}

void MeshCollider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr)
    {
        // A collider left without a shape (a zero scale) tries again.
        if (IsLive())
            Create(nullptr);
        return;
    }
    FollowTransformChange(changeMask);
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Compares with m_BuiltFrom because loading can write m_Mesh without a build.
    if (mesh.GetInstanceID() == m_BuiltFrom && !m_MeshModified)
        return;
    m_Mesh = mesh;
    if (IsLive())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    // The trigger has to be switched off before convexity can be; SetIsTrigger holds the same rule
    // from its side.
    if (!convex && m_IsTrigger)
    {
        ErrorStringObject(kConcaveTriggersRefused, this);
        return;
    }
    m_Convex = convex;
    if (IsLive())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggersRefused, this);
        return;
    }
    Collider::SetIsTrigger(trigger);
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes m_Convex and m_Mesh past the setters, so an existing shape is checked
        // against them here.
        bool shapeIsConvex = m_Shape->getGeometryType() == physicssdk::GeometryType::ConvexMesh;
        if (shapeIsConvex != m_Convex)
            SetConvex(m_Convex);
        // SetConvex may have rebuilt already, which brings m_BuiltFrom up to date and avoids a
        // second build, or may have left no shape.
        if (m_Shape != nullptr && (m_Mesh.GetInstanceID() != m_BuiltFrom || m_MeshModified))
            Create(nullptr);
    }
    Super::AwakeFromLoad(mode);
}

void RegisterClass_MeshCollider()
{
    RegisterInitializeClassCallback(MeshCollider::kClassID, &MeshCollider::RegisterClass, &MeshCollider::InitializeClass, nullptr,
                                    nullptr);
}
