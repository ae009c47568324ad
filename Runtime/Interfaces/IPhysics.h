#pragma once
// What code outside the physics module asks of it. The module installs its
// implementation when it loads; without it there is none. Entries an
// implementation does not override answer neutrally (nothing made, nothing read).
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include <cstddef>
#include <vector>

class AABB;
class Cloth;
class Matrix4x4f;
class Mesh;
struct Collision;
struct PhysicsStats;
typedef struct _MonoObject MonoObject;
namespace Norvo
{
    class Component;
}

// What the network layer syncs of a body.
struct RigidBodyState
{
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf::identity();
    Vector3f velocity = Vector3f(0, 0, 0);
    Vector3f angularVelocity = Vector3f(0, 0, 0);
};

class IPhysics
{
public:
    virtual ~IPhysics() {}
    // Position, rotation, velocity, angular velocity, in this order.
    virtual void SetRigidBodyState(Norvo::Component& /*rigidbody*/, const RigidBodyState& /*state*/) {}
    virtual void GetRigidBodyState(Norvo::Component& /*rigidbody*/, RigidBodyState& /*state*/) {}
    virtual Vector3f GetRigidBodyVelocity(Norvo::Component& /*rigidbody*/) { return Vector3f(0, 0, 0); }
    virtual Vector3f GetGravity() { return Vector3f(0, 0, 0); }
    virtual void CapsuleColliderSetHeight(Norvo::Component& collider, float height) = 0;
    // The script Collision of a contact message, for the side being sent to.
    virtual MonoObject* ConvertContactToMono(Collision* /*collision*/) { return nullptr; }
    virtual int GetColliderMaterialInstanceID(Norvo::Component& /*collider*/) { return 0; }
    virtual int GetColliderSharedMeshInstanceID(Norvo::Component& /*meshCollider*/) { return 0; }
    virtual void* CreateNxMeshFromNorvoMesh(Mesh* /*mesh*/, bool /*convex*/, const Matrix4x4f& /*scale*/, int /*transformType*/)
    {
        return nullptr;
    }
    virtual bool BakeNxMeshStreamFromNorvoMesh(Mesh* /*mesh*/, bool /*convex*/, bool /*flag*/, std::vector<unsigned char>& /*bytes*/)
    {
        return false;
    }

    // Skinned cloth: the renderer hands its skinned vertices (normals and
    // tangents inside them, or null) to the cloth that simulates it, and
    // reads back the simulated world-space bounds (false while it has none).
    virtual void SetUpSkinnedBuffersOnSkinnedCloth(Cloth& /*cloth*/, void* /*vertices*/, void* /*normals*/,
                                                   void* /*tangents*/, size_t /*stride*/, bool /*refresh*/) {}
    virtual bool GetClothWorldBounds(Cloth& /*cloth*/, AABB& /*outBounds*/) { return false; }

    virtual void GetProfilerStats(PhysicsStats& /*stats*/) {}
    virtual void ReleaseHeightField(void* /*heightField*/) {}
    virtual void* CreateNxHeightField(const void* /*description*/) { return nullptr; }
    virtual void ReleaseNxTriangleMesh(void* /*mesh*/) {}
    virtual void ReleaseNxConvexMesh(void* /*mesh*/) {}
    virtual void* CreateNxMeshFromNxStream(bool /*convex*/, const void* /*bytes*/, size_t /*size*/) { return nullptr; }
    virtual void DeleteMemoryStream(void* /*stream*/) {}
};

// Null while no physics module is loaded.
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
