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

#define DYNAMICS_ROW(name, call) NORVO_ICALL_OF_AT(name, call, NORVO_BINDINGS_UNIT("Dynamics"))
    const ICallEntry kRigidbodyCalls[] = {
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_drag", Get<&Rigidbody::GetDrag>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_drag", Set<&Rigidbody::SetDrag>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_angularDrag", Get<&Rigidbody::GetAngularDrag>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_angularDrag", Set<&Rigidbody::SetAngularDrag>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_mass", Get<&Rigidbody::GetMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_mass", Set<&Rigidbody::SetMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_sleepVelocity", Get<&Rigidbody::GetSleepVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_sleepVelocity", Set<&Rigidbody::SetSleepVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_sleepAngularVelocity", Get<&Rigidbody::GetSleepAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_sleepAngularVelocity", Set<&Rigidbody::SetSleepAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_maxAngularVelocity", Get<&Rigidbody::GetMaxAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_maxAngularVelocity", Set<&Rigidbody::SetMaxAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_maxDepenetrationVelocity",
                     Get<&Rigidbody::GetMaxDepenetrationVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_maxDepenetrationVelocity",
                     Set<&Rigidbody::SetMaxDepenetrationVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_sleepThreshold", Get<&Rigidbody::GetSleepThreshold>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_sleepThreshold", Set<&Rigidbody::SetSleepThreshold>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_useGravity", Get<&Rigidbody::GetUseGravity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_useGravity", Set<&Rigidbody::SetUseGravity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_isKinematic", Get<&Rigidbody::GetIsKinematic>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_isKinematic", Set<&Rigidbody::SetIsKinematic>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_freezeRotation", Get<&Rigidbody::GetFreezeRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_freezeRotation", Set<&Rigidbody::SetFreezeRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_detectCollisions", Get<&Rigidbody::GetDetectCollisions>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_detectCollisions", Set<&Rigidbody::SetDetectCollisions>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_useConeFriction", Get<&Rigidbody::GetUseConeFriction>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_useConeFriction", Set<&Rigidbody::SetUseConeFriction>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_solverIterationCount", Get<&Rigidbody::GetSolverIterationCount>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_solverIterationCount", Set<&Rigidbody::SetSolverIterationCount>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_constraints", Get<&Rigidbody::GetConstraints>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_constraints", Set<&Rigidbody::SetConstraints>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_collisionDetectionMode", Get<&Rigidbody::GetCollisionDetectionMode>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_collisionDetectionMode", Set<&Rigidbody::SetCollisionDetectionMode>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::get_interpolation", Get<&Rigidbody::GetInterpolation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::set_interpolation", Set<&Rigidbody::SetInterpolation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_velocity", Get<&Rigidbody::GetVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_velocity", Set<&Rigidbody::SetVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_angularVelocity", Get<&Rigidbody::GetAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_angularVelocity", Set<&Rigidbody::SetAngularVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_centerOfMass", Get<&Rigidbody::GetCenterOfMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_centerOfMass", Set<&Rigidbody::SetCenterOfMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensor", Get<&Rigidbody::GetInertiaTensor>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensor", Set<&Rigidbody::SetInertiaTensor>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_position", Get<&Rigidbody::GetPosition>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_position", Set<&Rigidbody::SetPosition>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation",
                     Get<&Rigidbody::GetInertiaTensorRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation",
                     Set<&Rigidbody::SetInertiaTensorRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_rotation", Get<&Rigidbody::GetRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_set_rotation", Set<&Rigidbody::SetRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", Get<&Rigidbody::GetWorldCenterOfMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForce", Invoke<&Rigidbody::AddForce>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", Invoke<&Rigidbody::AddRelativeForce>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddTorque", Invoke<&Rigidbody::AddTorque>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", Invoke<&Rigidbody::AddRelativeTorque>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", Invoke<&Rigidbody::AddForceAtPosition>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", Invoke<&Rigidbody::AddExplosionForce>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds",
                    Rigidbody_INTERNAL_CALL_ClosestPointOnBounds),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", Invoke<&Rigidbody::GetPointVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity",
                     Invoke<&Rigidbody::GetRelativePointVelocity>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_MovePosition", Invoke<&Rigidbody::MovePosition>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_MoveRotation", Invoke<&Rigidbody::MoveRotation>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_Sleep", Invoke<&Rigidbody::Sleep>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_IsSleeping", Invoke<&Rigidbody::IsSleeping>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_WakeUp", Invoke<&Rigidbody::WakeUp>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetCenterOfMass", Invoke<&Rigidbody::ResetCenterOfMass>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetInertiaTensor", Invoke<&Rigidbody::ResetInertiaTensor>),
        DYNAMICS_ROW("NorvoEngine.Rigidbody::INTERNAL_CALL_SetDensity", Invoke<&Rigidbody::SetDensity>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTest", Rigidbody_INTERNAL_CALL_SweepTest),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", Rigidbody_INTERNAL_CALL_SweepTestAll),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_get_force", Get<&ConstantForce::GetForce>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_set_force", Set<&ConstantForce::SetForce>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_get_relativeForce", Get<&ConstantForce::GetRelativeForce>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_set_relativeForce", Set<&ConstantForce::SetRelativeForce>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_get_torque", Get<&ConstantForce::GetTorque>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_set_torque", Set<&ConstantForce::SetTorque>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_get_relativeTorque", Get<&ConstantForce::GetRelativeTorque>),
        DYNAMICS_ROW("NorvoEngine.ConstantForce::INTERNAL_set_relativeTorque", Set<&ConstantForce::SetRelativeTorque>),
    };
#undef DYNAMICS_ROW
}

void ExportRigidbodyBindings()
{
    for (const ICallEntry& entry : kRigidbodyCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
