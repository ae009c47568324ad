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
    // Pairs this unit's tag with a line number for CheckMainThread. The line is a parameter
    // because __LINE__ expands where it is written: inside this helper it would give the same line
    // for each entry, so the callers pass their own.
    BindingSite BodySite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }
    // Turns the managed self into the native body. The result is a reference, so callers go
    // straight on to the member call with no null test of their own; a self without a native body
    // has to be dealt with inside InstanceOrRaise.
    Rigidbody& BodyOf(MonoObject* self) { return InstanceOrRaise<Rigidbody>(self); }

    // Written by hand because the member has a third out parameter, the squared distance, that the
    // managed signature does not carry; an Invoke row passes a member's own parameters through.
    // The result goes straight into the caller's vector.
    void Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* point, Vector3f* closest)
    {
        // Checked before self is unwrapped, as in the two sweep entries, so that nothing native is
        // touched ahead of the thread check.
        CheckMainThread("INTERNAL_CALL_ClosestPointOnBounds", BodySite(__LINE__));
        // Receives the distance and is then dropped. The member keeps the parameter for
        // AddExplosionForce, which derives its falloff from it.
        float sqrDistance = 0.0F;
        // The member fills closest on every path: a body without shapes gives its centre of mass,
        // and one without an actor gives the zero vector. The script therefore never reads an
        // unset result.
        BodyOf(self).ClosestPointOnBounds(*point, *closest, sqrDistance);
    }
    // Returns 1 with outHit filled, or 0 with only outHit's collider cleared and its other fields
    // left as the caller had them. The result is a single byte, the size of Mono's boolean.
    // Callers must look at the result before they read point, normal or distance data.
    unsigned char Rigidbody_INTERNAL_CALL_SweepTest(MonoObject* self, const Vector3f* direction, RaycastHit* outHit, float maxDistance,
                                                    int triggers)
    {
        CheckMainThread("INTERNAL_CALL_SweepTest", BodySite(__LINE__));
        // Cleared ahead of the early returns, so a miss cannot leave a collider from an earlier
        // query in the struct. The slot holds a managed reference and the struct may lie inside a
        // heap object, so even this null goes through Mono's write barrier and not through a plain
        // assignment.
        mono_gc_wbarrier_generic_store(&outHit->collider, nullptr);
        float length = Magnitude(*direction);
        // Written as a negated comparison so that a NaN length is caught too: NaN > 1e-5 is false,
        // the negation is true, and the call reports no hit. It also keeps the division below away
        // from zero. This exit comes before BodyOf, so a zero direction answers 0 without
        // unwrapping self.
        if (!(length > 1e-5F))
            return 0;
        // A native hit of its own, because its collider field holds a native collider while the
        // same field in outHit holds a managed object. Sweeping straight into outHit would leave a
        // native pointer where the garbage collector expects an object reference.
        RaycastHit hit;
        // The direction is divided by its length here because the Rigidbody member hands it on as
        // it gets it. A direction of (0, 0, 4) has length 4 and goes in as (0, 0, 1); maxDistance
        // is passed unscaled.
        if (!BodyOf(self).SweepTest(*direction / length, maxDistance, QueryTriggerInteraction(triggers), hit))
            return 0;
        // Copies just the bytes in front of collider, so the native pointer never reaches managed
        // memory. This relies on collider being the last field of RaycastHit: a field added after
        // it would not be copied and would keep the caller's old value.
        std::memcpy(static_cast<void*>(outHit), &hit, offsetof(RaycastHit, collider));
        // The collider is stored apart from the rest since it needs translating to its managed
        // wrapper, and since a raw memcpy of a reference would bypass the barrier that tells the
        // collector about the store.
        mono_gc_wbarrier_generic_store(&outHit->collider, Scripting::ScriptingWrapperFor(hit.collider));
        return 1;
    }
    // The variant that returns all hits as a managed array. It has no out struct to clear, so the
    // reference handling of the single sweep is left to the conversion function, which both exits
    // go through.
    MonoArray* Rigidbody_INTERNAL_CALL_SweepTestAll(MonoObject* self, const Vector3f* direction, float maxDistance, int triggers)
    {
        CheckMainThread("INTERNAL_CALL_SweepTestAll", BodySite(__LINE__));
        float length = Magnitude(*direction);
        // The same NaN-proof length test as in the single sweep. An empty list is sent through the
        // normal conversion, so a script gets the same kind of result for a useless direction as
        // for a sweep that hits nothing. The temporary list lives until the full return expression
        // is done, long enough for the conversion.
        if (!(length > 1e-5F))
            return ConvertNativeRaycastHitsToManaged(dynamic_array<RaycastHit>());
        // The member returns a reference to a list this function does not own, so it is converted
        // at once and not kept. A body without an actor yields a shared empty list, which takes
        // the same path.
        return ConvertNativeRaycastHitsToManaged(BodyOf(self).SweepTestAll(*direction / length, maxDistance, QueryTriggerInteraction(triggers)));
    }

    // Ties each managed method name to its native function. The strings must match the managed
    // class and method names exactly; the compiler cannot check them. Get, Set and Invoke take the
    // member pointer as a template argument, so an overload added to such a member would make its
    // row ambiguous. These rows hold no value checks of their own: limits live in the members, as
    // when SetMass clamps its input or SetRotation refuses a quaternion that is not unit length.
    // The three NORVO_ICALL rows name the hand-written functions above. worldCenterOfMass is
    // derived, so it has a getter row only.
    const ICallEntry kRigidbodyCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_drag", kDynamicsUnit, Get<&Rigidbody::GetDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_drag", kDynamicsUnit, Set<&Rigidbody::SetDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_angularDrag", kDynamicsUnit, Get<&Rigidbody::GetAngularDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_angularDrag", kDynamicsUnit, Set<&Rigidbody::SetAngularDrag>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_mass", kDynamicsUnit, Get<&Rigidbody::GetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_mass", kDynamicsUnit, Set<&Rigidbody::SetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepVelocity", kDynamicsUnit, Get<&Rigidbody::GetSleepVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_sleepVelocity", kDynamicsUnit, Set<&Rigidbody::SetSleepVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepAngularVelocity", kDynamicsUnit,
                          Get<&Rigidbody::GetSleepAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_sleepAngularVelocity", kDynamicsUnit,
                          Set<&Rigidbody::SetSleepAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_maxAngularVelocity", kDynamicsUnit,
                          Get<&Rigidbody::GetMaxAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_maxAngularVelocity", kDynamicsUnit,
                          Set<&Rigidbody::SetMaxAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_maxDepenetrationVelocity", kDynamicsUnit,
                          Get<&Rigidbody::GetMaxDepenetrationVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_maxDepenetrationVelocity", kDynamicsUnit,
                          Set<&Rigidbody::SetMaxDepenetrationVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepThreshold", kDynamicsUnit,
                          Get<&Rigidbody::GetSleepThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_sleepThreshold", kDynamicsUnit,
                          Set<&Rigidbody::SetSleepThreshold>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_useGravity", kDynamicsUnit, Get<&Rigidbody::GetUseGravity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_useGravity", kDynamicsUnit, Set<&Rigidbody::SetUseGravity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_isKinematic", kDynamicsUnit, Get<&Rigidbody::GetIsKinematic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_isKinematic", kDynamicsUnit, Set<&Rigidbody::SetIsKinematic>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_freezeRotation", kDynamicsUnit,
                          Get<&Rigidbody::GetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_freezeRotation", kDynamicsUnit,
                          Set<&Rigidbody::SetFreezeRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_detectCollisions", kDynamicsUnit,
                          Get<&Rigidbody::GetDetectCollisions>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_detectCollisions", kDynamicsUnit,
                          Set<&Rigidbody::SetDetectCollisions>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_useConeFriction", kDynamicsUnit,
                          Get<&Rigidbody::GetUseConeFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_useConeFriction", kDynamicsUnit,
                          Set<&Rigidbody::SetUseConeFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_solverIterationCount", kDynamicsUnit,
                          Get<&Rigidbody::GetSolverIterationCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_solverIterationCount", kDynamicsUnit,
                          Set<&Rigidbody::SetSolverIterationCount>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_constraints", kDynamicsUnit, Get<&Rigidbody::GetConstraints>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_constraints", kDynamicsUnit, Set<&Rigidbody::SetConstraints>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_collisionDetectionMode", kDynamicsUnit,
                          Get<&Rigidbody::GetCollisionDetectionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_collisionDetectionMode", kDynamicsUnit,
                          Set<&Rigidbody::SetCollisionDetectionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_interpolation", kDynamicsUnit, Get<&Rigidbody::GetInterpolation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::set_interpolation", kDynamicsUnit, Set<&Rigidbody::SetInterpolation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_velocity", kDynamicsUnit, Get<&Rigidbody::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_velocity", kDynamicsUnit, Set<&Rigidbody::SetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_angularVelocity", kDynamicsUnit,
                          Get<&Rigidbody::GetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_angularVelocity", kDynamicsUnit,
                          Set<&Rigidbody::SetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_centerOfMass", kDynamicsUnit,
                          Get<&Rigidbody::GetCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_centerOfMass", kDynamicsUnit,
                          Set<&Rigidbody::SetCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensor", kDynamicsUnit,
                          Get<&Rigidbody::GetInertiaTensor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensor", kDynamicsUnit,
                          Set<&Rigidbody::SetInertiaTensor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_position", kDynamicsUnit, Get<&Rigidbody::GetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_position", kDynamicsUnit, Set<&Rigidbody::SetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation", kDynamicsUnit,
                          Get<&Rigidbody::GetInertiaTensorRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation", kDynamicsUnit,
                          Set<&Rigidbody::SetInertiaTensorRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_rotation", kDynamicsUnit, Get<&Rigidbody::GetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_set_rotation", kDynamicsUnit, Set<&Rigidbody::SetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", kDynamicsUnit,
                          Get<&Rigidbody::GetWorldCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForce", kDynamicsUnit, Invoke<&Rigidbody::AddForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", kDynamicsUnit,
                          Invoke<&Rigidbody::AddRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddTorque", kDynamicsUnit,
                          Invoke<&Rigidbody::AddTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", kDynamicsUnit,
                          Invoke<&Rigidbody::AddRelativeTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", kDynamicsUnit,
                          Invoke<&Rigidbody::AddForceAtPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", kDynamicsUnit,
                          Invoke<&Rigidbody::AddExplosionForce>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds",
                    Rigidbody_INTERNAL_CALL_ClosestPointOnBounds),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", kDynamicsUnit,
                          Invoke<&Rigidbody::GetPointVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity", kDynamicsUnit,
                          Invoke<&Rigidbody::GetRelativePointVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_MovePosition", kDynamicsUnit,
                          Invoke<&Rigidbody::MovePosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_MoveRotation", kDynamicsUnit,
                          Invoke<&Rigidbody::MoveRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_Sleep", kDynamicsUnit, Invoke<&Rigidbody::Sleep>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_IsSleeping", kDynamicsUnit,
                          Invoke<&Rigidbody::IsSleeping>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_WakeUp", kDynamicsUnit, Invoke<&Rigidbody::WakeUp>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetCenterOfMass", kDynamicsUnit,
                          Invoke<&Rigidbody::ResetCenterOfMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetInertiaTensor", kDynamicsUnit,
                          Invoke<&Rigidbody::ResetInertiaTensor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_SetDensity", kDynamicsUnit,
                          Invoke<&Rigidbody::SetDensity>),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTest", Rigidbody_INTERNAL_CALL_SweepTest),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", Rigidbody_INTERNAL_CALL_SweepTestAll),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_force", kDynamicsUnit,
                          Get<&ConstantForce::GetForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_set_force", kDynamicsUnit,
                          Set<&ConstantForce::SetForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_relativeForce", kDynamicsUnit,
                          Get<&ConstantForce::GetRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_set_relativeForce", kDynamicsUnit,
                          Set<&ConstantForce::SetRelativeForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_torque", kDynamicsUnit,
                          Get<&ConstantForce::GetTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_set_torque", kDynamicsUnit,
                          Set<&ConstantForce::SetTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_relativeTorque", kDynamicsUnit,
                          Get<&ConstantForce::GetRelativeTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_set_relativeTorque", kDynamicsUnit,
                          Set<&ConstantForce::SetRelativeTorque>),
    };
}

// The one function here with external linkage; the table and the entries sit in an unnamed
// namespace and can be reached through this call alone. It has to run before a script makes the
// first of these calls, since an internal call has no managed body to fall back on.
void ExportRigidbodyBindings()
{
    // Only the array is passed, with no count and no end marker in the table, so its length comes
    // from the array type. A new row needs no change here, but the table must stay a true array
    // and not become a pointer.
    RegisterICalls(kRigidbodyCalls);
}
