// The internal calls of Rigidbody and ConstantForce: a property entry calls
// the body's getter or setter, an INTERNAL_CALL entry the operation of the
// same name; vectors and rotations travel by reference. A call that only
// calls one member is a Get, Set or Invoke row.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsQueryScripting.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <mono/metadata/object.h>

#include <cmath>
#include <cstring>

using namespace bindings;

namespace
{
    BindingSite BodySite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }
    Rigidbody& BodyOf(MonoObject* self) { return InstanceOrRaise<Rigidbody>(self); }

    void Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* point, Vector3f* closest)
    {
        CheckMainThread("INTERNAL_CALL_ClosestPointOnBounds", BodySite(__LINE__));
        float sqrDistance = 0.0F;
        BodyOf(self).ClosestPointOnBounds(*point, *closest, sqrDistance);
    }
    unsigned char Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, RaycastHit* outHit, float maxDistance,
                                                    int triggers)
    {
        CheckMainThread("INTERNAL_CALL_SweepTest", BodySite(__LINE__));
        mono_gc_wbarrier_generic_store(&outHit->collider, nullptr);
        float length = Magnitude(*direction);
        if (!(length > 1e-5F))
            return 0;
        RaycastHit hit;
        if (!BodyOf(self).SweepTest(*direction / length, maxDistance, QueryTriggerInteraction(triggers), hit))
            return 0;
        std::memcpy(static_cast<void*>(outHit), &hit, offsetof(RaycastHit, collider));
        mono_gc_wbarrier_generic_store(&outHit->collider, Scripting::ScriptingWrapperFor(hit.collider));
        return 1;
    }
    MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float maxDistance, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_SweepTestAll", BodySite(__LINE__));
        float length = Magnitude(*direction);
        if (!(length > 1e-5F))
            return ConvertNativeRaycastHitsToManaged(dynamic_array<RaycastHit>());
        return ConvertNativeRaycastHitsToManaged(BodyOf(self).SweepTestAll(*direction / length, maxDistance, QueryTriggerInteraction(triggers)));
    }

#define BODY_ROW(member, call) NORVO_DYNAMICS_ROW("NorvoEngine.Rigidbody::" member, call)
#define FORCE_ROW(member, call) NORVO_DYNAMICS_ROW("NorvoEngine.ConstantForce::" member, call)
    const ICallEntry kRigidbodyCalls[] = {
        BODY_ROW("get_drag", Get<&Rigidbody::GetDrag>),
        BODY_ROW("set_drag", Set<&Rigidbody::SetDrag>),
        BODY_ROW("get_angularDrag", Get<&Rigidbody::GetAngularDrag>),
        BODY_ROW("set_angularDrag", Set<&Rigidbody::SetAngularDrag>),
        BODY_ROW("get_mass", Get<&Rigidbody::GetMass>),
        BODY_ROW("set_mass", Set<&Rigidbody::SetMass>),
        BODY_ROW("get_sleepVelocity", Get<&Rigidbody::GetSleepVelocity>),
        BODY_ROW("set_sleepVelocity", Set<&Rigidbody::SetSleepVelocity>),
        BODY_ROW("get_sleepAngularVelocity", Get<&Rigidbody::GetSleepAngularVelocity>),
        BODY_ROW("set_sleepAngularVelocity", Set<&Rigidbody::SetSleepAngularVelocity>),
        BODY_ROW("get_maxAngularVelocity", Get<&Rigidbody::GetMaxAngularVelocity>),
        BODY_ROW("set_maxAngularVelocity", Set<&Rigidbody::SetMaxAngularVelocity>),
        BODY_ROW("get_maxDepenetrationVelocity", Get<&Rigidbody::GetMaxDepenetrationVelocity>),
        BODY_ROW("set_maxDepenetrationVelocity", Set<&Rigidbody::SetMaxDepenetrationVelocity>),
        BODY_ROW("get_sleepThreshold", Get<&Rigidbody::GetSleepThreshold>),
        BODY_ROW("set_sleepThreshold", Set<&Rigidbody::SetSleepThreshold>),
        BODY_ROW("get_useGravity", Get<&Rigidbody::GetUseGravity>),
        BODY_ROW("set_useGravity", Set<&Rigidbody::SetUseGravity>),
        BODY_ROW("get_isKinematic", Get<&Rigidbody::GetIsKinematic>),
        BODY_ROW("set_isKinematic", Set<&Rigidbody::SetIsKinematic>),
        BODY_ROW("get_freezeRotation", Get<&Rigidbody::GetFreezeRotation>),
        BODY_ROW("set_freezeRotation", Set<&Rigidbody::SetFreezeRotation>),
        BODY_ROW("get_detectCollisions", Get<&Rigidbody::GetDetectCollisions>),
        BODY_ROW("set_detectCollisions", Set<&Rigidbody::SetDetectCollisions>),
        BODY_ROW("get_useConeFriction", Get<&Rigidbody::GetUseConeFriction>),
        BODY_ROW("set_useConeFriction", Set<&Rigidbody::SetUseConeFriction>),
        BODY_ROW("get_solverIterationCount", Get<&Rigidbody::GetSolverIterationCount>),
        BODY_ROW("set_solverIterationCount", Set<&Rigidbody::SetSolverIterationCount>),
        BODY_ROW("get_constraints", Get<&Rigidbody::GetConstraints>),
        BODY_ROW("set_constraints", Set<&Rigidbody::SetConstraints>),
        BODY_ROW("get_collisionDetectionMode", Get<&Rigidbody::GetCollisionDetectionMode>),
        BODY_ROW("set_collisionDetectionMode", Set<&Rigidbody::SetCollisionDetectionMode>),
        BODY_ROW("get_interpolation", Get<&Rigidbody::GetInterpolation>),
        BODY_ROW("set_interpolation", Set<&Rigidbody::SetInterpolation>),
        BODY_ROW("INTERNAL_get_velocity", Get<&Rigidbody::GetVelocity>),
        BODY_ROW("INTERNAL_set_velocity", Set<&Rigidbody::SetVelocity>),
        BODY_ROW("INTERNAL_get_angularVelocity", Get<&Rigidbody::GetAngularVelocity>),
        BODY_ROW("INTERNAL_set_angularVelocity", Set<&Rigidbody::SetAngularVelocity>),
        BODY_ROW("INTERNAL_get_centerOfMass", Get<&Rigidbody::GetCenterOfMass>),
        BODY_ROW("INTERNAL_set_centerOfMass", Set<&Rigidbody::SetCenterOfMass>),
        BODY_ROW("INTERNAL_get_inertiaTensor", Get<&Rigidbody::GetInertiaTensor>),
        BODY_ROW("INTERNAL_set_inertiaTensor", Set<&Rigidbody::SetInertiaTensor>),
        BODY_ROW("INTERNAL_get_position", Get<&Rigidbody::GetPosition>),
        BODY_ROW("INTERNAL_set_position", Set<&Rigidbody::SetPosition>),
        BODY_ROW("INTERNAL_get_inertiaTensorRotation", Get<&Rigidbody::GetInertiaTensorRotation>),
        BODY_ROW("INTERNAL_set_inertiaTensorRotation", Set<&Rigidbody::SetInertiaTensorRotation>),
        BODY_ROW("INTERNAL_get_rotation", Get<&Rigidbody::GetRotation>),
        BODY_ROW("INTERNAL_set_rotation", Set<&Rigidbody::SetRotation>),
        BODY_ROW("INTERNAL_get_worldCenterOfMass", Get<&Rigidbody::GetWorldCenterOfMass>),
        BODY_ROW("INTERNAL_CALL_AddForce", Invoke<&Rigidbody::AddForce>),
        BODY_ROW("INTERNAL_CALL_AddRelativeForce", Invoke<&Rigidbody::AddRelativeForce>),
        BODY_ROW("INTERNAL_CALL_AddTorque", Invoke<&Rigidbody::AddTorque>),
        BODY_ROW("INTERNAL_CALL_AddRelativeTorque", Invoke<&Rigidbody::AddRelativeTorque>),
        BODY_ROW("INTERNAL_CALL_AddForceAtPosition", Invoke<&Rigidbody::AddForceAtPosition>),
        BODY_ROW("INTERNAL_CALL_AddExplosionForce", Invoke<&Rigidbody::AddExplosionForce>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds",
                    Rigidbody_INTERNAL_CALL_ClosestPointOnBounds),
        BODY_ROW("INTERNAL_CALL_GetPointVelocity", Invoke<&Rigidbody::GetPointVelocity>),
        BODY_ROW("INTERNAL_CALL_GetRelativePointVelocity", Invoke<&Rigidbody::GetRelativePointVelocity>),
        BODY_ROW("INTERNAL_CALL_MovePosition", Invoke<&Rigidbody::MovePosition>),
        BODY_ROW("INTERNAL_CALL_MoveRotation", Invoke<&Rigidbody::MoveRotation>),
        BODY_ROW("INTERNAL_CALL_Sleep", Invoke<&Rigidbody::Sleep>),
        BODY_ROW("INTERNAL_CALL_IsSleeping", Invoke<&Rigidbody::IsSleeping>),
        BODY_ROW("INTERNAL_CALL_WakeUp", Invoke<&Rigidbody::WakeUp>),
        BODY_ROW("INTERNAL_CALL_ResetCenterOfMass", Invoke<&Rigidbody::ResetCenterOfMass>),
        BODY_ROW("INTERNAL_CALL_ResetInertiaTensor", Invoke<&Rigidbody::ResetInertiaTensor>),
        BODY_ROW("INTERNAL_CALL_SetDensity", Invoke<&Rigidbody::SetDensity>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTest", Rigidbody_INTERNAL_CALL_SweepTest),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", Rigidbody_INTERNAL_CALL_SweepTestAll),
        FORCE_ROW("INTERNAL_get_force", Get<&ConstantForce::GetForce>),
        FORCE_ROW("INTERNAL_set_force", Set<&ConstantForce::SetForce>),
        FORCE_ROW("INTERNAL_get_relativeForce", Get<&ConstantForce::GetRelativeForce>),
        FORCE_ROW("INTERNAL_set_relativeForce", Set<&ConstantForce::SetRelativeForce>),
        FORCE_ROW("INTERNAL_get_torque", Get<&ConstantForce::GetTorque>),
        FORCE_ROW("INTERNAL_set_torque", Set<&ConstantForce::SetTorque>),
        FORCE_ROW("INTERNAL_get_relativeTorque", Get<&ConstantForce::GetRelativeTorque>),
        FORCE_ROW("INTERNAL_set_relativeTorque", Set<&ConstantForce::SetRelativeTorque>),
    };
#undef FORCE_ROW
#undef BODY_ROW
}

void ExportRigidbodyBindings()
{
    RegisterICalls(kRigidbodyCalls);
}
