/*
 * Connects the rest of the engine to physics through one IPhysics object and a set of player-loop
 * callbacks. Calls go on to the manager in the context, to the component passed in, or to the mesh
 * cooking functions. Components arrive as the general type, so their kind is checked first, and a
 * wrong kind gives a neutral result instead of an error. Setting a body's state first waits for
 * particle jobs. InitializePhysicsModule creates and publishes the object, and
 * CleanupPhysicsModule withdraws it before deleting it.
 */
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Profiler/ProfilerStats.h"

namespace
{
    // Owned here: InitializePhysicsModule allocates it and CleanupPhysicsModule deletes it.
    PhysicsModule* gPhysicsModule = nullptr;

    // Null when the component is not a simulated body, so callers test the result before they use
    // it.
    SimulatedBody* BodyOf(Norvo::Component& rigidbody) { return dynamic_cast<SimulatedBody*>(&rigidbody); }

    // The manager is looked up on every call and not kept, so the slot can run while there is none
    // and does nothing then.
    void PhysicsFixedUpdateSlot()
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->FixedUpdate();
    }

    void PhysicsUpdateSlot()
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->Update();
    }

    // Does nothing while paused, but gives the player loop a callback to hold.
    void PhysicsRefreshWhenPausedSlot() {}

    // After the late updates: skin the cloth renderers, step the cloths, upload.
    void PhysicsSkinnedClothUpdateSlot()
    {
        UpdateCloths();
    }

    void PhysicsResetInterpolatedTransformPositionSlot()
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->ResetInterpolatedTransformPosition();
    }
}

// Particle jobs may still be reading the world, so code that writes to it calls this first.
// Without a particle system there is nothing to wait for.
void SyncParticleJobsBeforeWorldWrite()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}

void PhysicsModule::SetRigidBodyState(Norvo::Component& rigidbody, const RigidBodyState& state)
{
    if (SimulatedBody* body = BodyOf(rigidbody))
    {
        // Inside the check, so a component that is not a body costs no wait.
        SyncParticleJobsBeforeWorldWrite();
        body->SetBodyState(state.position, state.rotation, state.velocity, state.angularVelocity);
    }
}

// For a component that is not a body, state keeps what the caller had in it, so callers should
// fill it beforehand.
void PhysicsModule::GetRigidBodyState(Norvo::Component& rigidbody, RigidBodyState& state)
{
    if (SimulatedBody* body = BodyOf(rigidbody))
    {
        body->GetBodyPose(state.position, state.rotation);
        state.velocity = body->GetBodyVelocity();
        state.angularVelocity = body->GetBodyAngularVelocity();
    }
}

Vector3f PhysicsModule::GetRigidBodyVelocity(Norvo::Component& rigidbody)
{
    SimulatedBody* body = BodyOf(rigidbody);
    return body != nullptr ? body->GetBodyVelocity() : Vector3f(0, 0, 0);
}

// Zero gravity stands for a missing manager, and callers can't tell it from a real setting of
// zero.
Vector3f PhysicsModule::GetGravity()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr ? manager->GetGravity() : Vector3f(0, 0, 0);
}

void PhysicsModule::CapsuleColliderSetHeight(Norvo::Component& collider, float height)
{
    // The class check makes the static_cast valid. Other components are ignored without a message.
    if (collider.IsDerivedFrom(CapsuleCollider::kClassID))
        static_cast<CapsuleCollider&>(collider).SetHeight(height);
}

MonoObject* PhysicsModule::ConvertContactToMono(Collision* collision)
{
    // Read once into a local, so the pointer that is tested is also the one that is called.
    const ConvertContactToMonoFunction convert = gConvertContactToMonoHook.Get();
    return convert != nullptr && collision != nullptr ? convert(collision) : nullptr;
}

int PhysicsModule::GetColliderMaterialInstanceID(Norvo::Component& collider)
{
    // 0 is the answer for a component that is not a collider.
    return collider.IsDerivedFrom(Collider::kClassID) ? static_cast<Collider&>(collider).GetMaterial() : 0;
}

int PhysicsModule::GetColliderSharedMeshInstanceID(Norvo::Component& meshCollider)
{
    return meshCollider.IsDerivedFrom(MeshCollider::kClassID) ? static_cast<MeshCollider&>(meshCollider).GetSharedMesh() : 0;
}

// Without a manager the stats are reset, so a caller that reuses the struct doesn't see the
// numbers of an earlier frame.
void PhysicsModule::GetProfilerStats(PhysicsStats& stats)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->GetPerformanceStats(stats);
    else
        stats = PhysicsStats();
}

void PhysicsModule::SetUpSkinnedBuffersOnSkinnedCloth(Cloth& cloth, void* vertices, void* normals, void* tangents, size_t stride,
                                                      bool readBack)
{
    cloth.SetUpSkinnedBuffers(vertices, normals, tangents, stride);
    // Reading back uses the buffers handed over just above, so it has to come second.
    if (readBack)
        cloth.ReadBackSkinnedBuffers();
}

bool PhysicsModule::GetClothWorldBounds(Cloth& cloth, AABB& outBounds)
{
    return cloth.GetWorldBounds(outBounds);
}

// constinit makes the compiler initialize the slot as a constant, so it is ready before any
// dynamic initializer in another file runs.
constinit HookSlot<ConvertContactToMonoFunction> gConvertContactToMonoHook;

void InitializePhysicsModule()
{
    // A second call keeps the existing object, so pointers to it stay valid.
    if (gPhysicsModule != nullptr)
        return;
    gPhysicsModule = NORVO_NEW_AS_ROOT(PhysicsModule, kMemPhysics, "Managers", "PhysicsModule");
    SetIPhysics(gPhysicsModule);
}

void CleanupPhysicsModule()
{
    // Withdrawn before the delete, so GetIPhysics doesn't return a dead object. If another
    // implementation has been published since, it stays.
    if (GetIPhysics() == gPhysicsModule)
        SetIPhysics(nullptr);
    if (gPhysicsModule != nullptr)
        NORVO_DELETE(gPhysicsModule, kMemPhysics);
}

void InstallPhysicsPlayerLoopSlots()
{
    gPlayerLoopCallbacks.PhysicsFixedUpdate = &PhysicsFixedUpdateSlot;
    gPlayerLoopCallbacks.PhysicsUpdate = &PhysicsUpdateSlot;
    gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = &PhysicsRefreshWhenPausedSlot;
    gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate = &PhysicsSkinnedClothUpdateSlot;
    gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition = &PhysicsResetInterpolatedTransformPositionSlot;
}

// Clears the same five slots that InstallPhysicsPlayerLoopSlots fills. A slot added there needs a
// line here too.
void UninstallPhysicsPlayerLoopSlots()
{
    gPlayerLoopCallbacks.PhysicsFixedUpdate = nullptr;
    gPlayerLoopCallbacks.PhysicsUpdate = nullptr;
    gPlayerLoopCallbacks.PhysicsRefreshWhenPaused = nullptr;
    gPlayerLoopCallbacks.PhysicsSkinnedClothUpdate = nullptr;
    gPlayerLoopCallbacks.PhysicsResetInterpolatedTransformPosition = nullptr;
}

void* PhysicsModule::CreateNxMeshFromNorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& scale, int transformType)
{
    return CreateMeshFromNorvoMesh(mesh, convex, scale, transformType);
}

// The platform flag is ignored. The output is cleared first, so a null mesh returns false and
// leaves no old bytes behind.
bool PhysicsModule::BakeNxMeshStreamFromNorvoMesh(Mesh* mesh, bool convex, bool, std::vector<unsigned char>& bytes)
{
    // One stream format on every platform.
    bytes.clear();
    // Baked with the identity matrix and transform type 0, so the stream carries no scale, unlike
    // CreateNxMeshFromNorvoMesh, which takes one from its caller.
    return mesh != nullptr && CookMeshStream(*mesh, convex, Matrix4x4f::identity, 0, bytes);
}

void* PhysicsModule::CreateNxMeshFromNxStream(bool convex, const void* bytes, size_t size)
{
    return CreateMeshFromStream(convex, bytes, size);
}

void PhysicsModule::ReleaseNxTriangleMesh(void* mesh) { ReleaseCookedTriangleMesh(mesh); }
void PhysicsModule::ReleaseNxConvexMesh(void* mesh) { ReleaseCookedConvexMesh(mesh); }
void* PhysicsModule::CreateNxHeightField(const void* description) { return CreateCookedHeightField(description); }
void PhysicsModule::ReleaseHeightField(void* heightField) { ReleaseCookedHeightField(heightField); }
