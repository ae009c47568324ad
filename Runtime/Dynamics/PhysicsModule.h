#pragma once
// The physics module's side of the engine: its IPhysics and its player-loop
// slots.
#include "Runtime/Interfaces/IPhysics.h"

class PhysicsModule : public IPhysics
{
public:
    void SetRigidBodyState(Norvo::Component& rigidbody, const RigidBodyState& state) override;
    void GetRigidBodyState(Norvo::Component& rigidbody, RigidBodyState& state) override;
    Vector3f GetRigidBodyVelocity(Norvo::Component& rigidbody) override;
    Vector3f GetGravity() override;
    void CapsuleColliderSetHeight(Norvo::Component& collider, float height) override;
    MonoObject* ConvertContactToMono(Collision* collision) override;
    void GetProfilerStats(PhysicsStats& stats) override;
};

// Script conversion of contact records: installed by the bindings, which
// see the script runtime.
typedef MonoObject* (*ConvertContactToMonoFunction)(Collision* collision);
void SetConvertContactToMonoFunction(ConvertContactToMonoFunction function);

void InitializePhysicsModule();
void CleanupPhysicsModule();

// PhysicsFixedUpdate, PhysicsUpdate, PhysicsRefreshWhenPaused and
// PhysicsResetInterpolatedTransformPosition.
void InstallPhysicsPlayerLoopSlots();
void UninstallPhysicsPlayerLoopSlots();
