/*
 * Declares the physics module's implementation of IPhysics, together with the functions that start
 * and stop it. Calls on components take the general component type and check its real kind when
 * they run. The player-loop slots are installed and removed separately from the module object, and
 * a hook lets the script bindings supply the conversion of contacts.
 */
#pragma once
// The physics module's side of the engine: its IPhysics and its player-loop
// slots.
#include "Runtime/Core/Hook.h"
#include "Runtime/Interfaces/IPhysics.h"

class PhysicsModule : public IPhysics
{
public:
    void SetRigidBodyState(Norvo::Component& rigidbody, const RigidBodyState& state) override;
    // Writes to state only if the component is a simulated body.
    void GetRigidBodyState(Norvo::Component& rigidbody, RigidBodyState& state) override;
    Vector3f GetRigidBodyVelocity(Norvo::Component& rigidbody) override;
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(Norvo::Component& collider, float height) override;
    // Returns null for a null collision, and also until a converter is installed in
    // gConvertContactToMonoHook.
    MonoObject* ConvertContactToMono(Collision* collision) override;
    int GetColliderMaterialInstanceID(Norvo::Component& collider) override;
    int GetColliderSharedMeshInstanceID(Norvo::Component& meshCollider) override;
    void GetProfilerStats(PhysicsStats& stats) override;
    void SetUpSkinnedBuffersOnSkinnedCloth(Cloth& cloth, void* vertices, void* normals, void* tangents, size_t stride,
                                           bool readBack) override;
    bool GetClothWorldBounds(Cloth& cloth, AABB& outBounds) override;
    // Cooking and height fields (MeshCooking.h).
    void* CreateNxMeshFromNorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scale, int transformType) override;
    bool BakeNxMeshStreamFromNorvoMesh(Mesh* mesh, bool convex, bool platform, std::vector<unsigned char>& bytes) override;
    // The result is an untyped pointer, so the caller has to remember the convex flag to pick the
    // matching release function below.
    void* CreateNxMeshFromNxStream(bool convex, const void* bytes, size_t size) override;
    void ReleaseNxTriangleMesh(void* mesh) override;
    void ReleaseNxConvexMesh(void* mesh) override;
    void* CreateNxHeightField(const void* description) override;
    void ReleaseHeightField(void* heightField) override;
};

// Script conversion of contact records: installed by the bindings, which
// see the script runtime.
typedef MonoObject* (*ConvertContactToMonoFunction)(Collision* collision);
// Empty until the bindings fill it, so contacts convert to null before then.
extern HookSlot<ConvertContactToMonoFunction> gConvertContactToMonoHook;

// Calling this again while the module exists has no effect.
void InitializePhysicsModule();
void CleanupPhysicsModule();

// PhysicsFixedUpdate, PhysicsUpdate, PhysicsRefreshWhenPaused,
// PhysicsSkinnedClothUpdate and PhysicsResetInterpolatedTransformPosition.
void InstallPhysicsPlayerLoopSlots();
void UninstallPhysicsPlayerLoopSlots();
