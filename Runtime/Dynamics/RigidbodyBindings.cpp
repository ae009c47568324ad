// The internal calls of Rigidbody and ConstantForce: a property entry calls
// the body's getter or setter, an INTERNAL_CALL entry the operation of the
// same name; vectors and rotations travel by reference.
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
    ConstantForce& ConstantForceOf(MonoObject* self) { return InstanceOrRaise<ConstantForce>(self); }
    void Rigidbody_set_drag(MonoObject* self, float value)
    {
        CheckMainThread("set_drag", BodySite(__LINE__));
        BodyOf(self).SetDrag(value);
    }
    void Rigidbody_set_angularDrag(MonoObject* self, float value)
    {
        CheckMainThread("set_angularDrag", BodySite(__LINE__));
        BodyOf(self).SetAngularDrag(value);
    }
    void Rigidbody_set_mass(MonoObject* self, float value)
    {
        CheckMainThread("set_mass", BodySite(__LINE__));
        BodyOf(self).SetMass(value);
    }
    void Rigidbody_set_sleepVelocity(MonoObject* self, float value)
    {
        CheckMainThread("set_sleepVelocity", BodySite(__LINE__));
        BodyOf(self).SetSleepVelocity(value);
    }
    void Rigidbody_set_sleepAngularVelocity(MonoObject* self, float value)
    {
        CheckMainThread("set_sleepAngularVelocity", BodySite(__LINE__));
        BodyOf(self).SetSleepAngularVelocity(value);
    }
    void Rigidbody_set_maxAngularVelocity(MonoObject* self, float value)
    {
        CheckMainThread("set_maxAngularVelocity", BodySite(__LINE__));
        BodyOf(self).SetMaxAngularVelocity(value);
    }
    void Rigidbody_set_maxDepenetrationVelocity(MonoObject* self, float value)
    {
        CheckMainThread("set_maxDepenetrationVelocity", BodySite(__LINE__));
        BodyOf(self).SetMaxDepenetrationVelocity(value);
    }
    void Rigidbody_set_sleepThreshold(MonoObject* self, float value)
    {
        CheckMainThread("set_sleepThreshold", BodySite(__LINE__));
        BodyOf(self).SetSleepThreshold(value);
    }
    void Rigidbody_set_useGravity(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_useGravity", BodySite(__LINE__));
        BodyOf(self).SetUseGravity(value != 0);
    }
    void Rigidbody_set_isKinematic(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_isKinematic", BodySite(__LINE__));
        BodyOf(self).SetIsKinematic(value != 0);
    }
    void Rigidbody_set_freezeRotation(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_freezeRotation", BodySite(__LINE__));
        BodyOf(self).SetFreezeRotation(value != 0);
    }
    void Rigidbody_set_detectCollisions(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_detectCollisions", BodySite(__LINE__));
        BodyOf(self).SetDetectCollisions(value != 0);
    }
    void Rigidbody_set_useConeFriction(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_useConeFriction", BodySite(__LINE__));
        BodyOf(self).SetUseConeFriction(value != 0);
    }
    void Rigidbody_set_solverIterationCount(MonoObject* self, int value)
    {
        CheckMainThread("set_solverIterationCount", BodySite(__LINE__));
        BodyOf(self).SetSolverIterationCount(value);
    }
    void Rigidbody_set_constraints(MonoObject* self, int value)
    {
        CheckMainThread("set_constraints", BodySite(__LINE__));
        BodyOf(self).SetConstraints(value);
    }
    void Rigidbody_set_collisionDetectionMode(MonoObject* self, int value)
    {
        CheckMainThread("set_collisionDetectionMode", BodySite(__LINE__));
        BodyOf(self).SetCollisionDetectionMode(value);
    }
    void Rigidbody_set_interpolation(MonoObject* self, int value)
    {
        CheckMainThread("set_interpolation", BodySite(__LINE__));
        BodyOf(self).SetInterpolation(RigidbodyInterpolation(value));
    }
    void Rigidbody_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_velocity", BodySite(__LINE__));
        BodyOf(self).SetVelocity(*value);
    }
    void Rigidbody_INTERNAL_set_angularVelocity(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_angularVelocity", BodySite(__LINE__));
        BodyOf(self).SetAngularVelocity(*value);
    }
    void Rigidbody_INTERNAL_set_centerOfMass(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_centerOfMass", BodySite(__LINE__));
        BodyOf(self).SetCenterOfMass(*value);
    }
    void Rigidbody_INTERNAL_set_inertiaTensor(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_inertiaTensor", BodySite(__LINE__));
        BodyOf(self).SetInertiaTensor(*value);
    }
    void Rigidbody_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_position", BodySite(__LINE__));
        BodyOf(self).SetPosition(*value);
    }
    void Rigidbody_INTERNAL_set_inertiaTensorRotation(MonoObject* self, const Quaternionf* value)
    {
        CheckMainThread("INTERNAL_set_inertiaTensorRotation", BodySite(__LINE__));
        BodyOf(self).SetInertiaTensorRotation(*value);
    }
    void Rigidbody_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
    {
        CheckMainThread("INTERNAL_set_rotation", BodySite(__LINE__));
        BodyOf(self).SetRotation(*value);
    }
    void Rigidbody_INTERNAL_CALL_AddForce(MonoObject* self, const Vector3f* vector, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddForce", BodySite(__LINE__));
        BodyOf(self).AddForce(*vector, mode);
    }
    void Rigidbody_INTERNAL_CALL_AddRelativeForce(MonoObject* self, const Vector3f* vector, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddRelativeForce", BodySite(__LINE__));
        BodyOf(self).AddRelativeForce(*vector, mode);
    }
    void Rigidbody_INTERNAL_CALL_AddTorque(MonoObject* self, const Vector3f* vector, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddTorque", BodySite(__LINE__));
        BodyOf(self).AddTorque(*vector, mode);
    }
    void Rigidbody_INTERNAL_CALL_AddRelativeTorque(MonoObject* self, const Vector3f* vector, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddRelativeTorque", BodySite(__LINE__));
        BodyOf(self).AddRelativeTorque(*vector, mode);
    }
    void Rigidbody_INTERNAL_CALL_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddForceAtPosition", BodySite(__LINE__));
        BodyOf(self).AddForceAtPosition(*force, *position, mode);
    }
    void Rigidbody_INTERNAL_CALL_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius, float upwardsModifier, int mode)
    {
        CheckMainThread("INTERNAL_CALL_AddExplosionForce", BodySite(__LINE__));
        BodyOf(self).AddExplosionForce(force, *position, radius, upwardsModifier, mode);
    }
    void Rigidbody_INTERNAL_CALL_ClosestPointOnBounds(MonoObject* self, const Vector3f* point, Vector3f* closest)
    {
        CheckMainThread("INTERNAL_CALL_ClosestPointOnBounds", BodySite(__LINE__));
        float sqrDistance = 0.0F;
        BodyOf(self).ClosestPointOnBounds(*point, *closest, sqrDistance);
    }
    void Rigidbody_INTERNAL_CALL_GetPointVelocity(MonoObject* self, const Vector3f* point, Vector3f* velocity)
    {
        CheckMainThread("INTERNAL_CALL_GetPointVelocity", BodySite(__LINE__));
        *velocity = BodyOf(self).GetPointVelocity(*point);
    }
    void Rigidbody_INTERNAL_CALL_GetRelativePointVelocity(MonoObject* self, const Vector3f* point, Vector3f* velocity)
    {
        CheckMainThread("INTERNAL_CALL_GetRelativePointVelocity", BodySite(__LINE__));
        *velocity = BodyOf(self).GetRelativePointVelocity(*point);
    }
    void Rigidbody_INTERNAL_CALL_MovePosition(MonoObject* self, const Vector3f* position)
    {
        CheckMainThread("INTERNAL_CALL_MovePosition", BodySite(__LINE__));
        BodyOf(self).MovePosition(*position);
    }
    void Rigidbody_INTERNAL_CALL_MoveRotation(MonoObject* self, const Quaternionf* rotation)
    {
        CheckMainThread("INTERNAL_CALL_MoveRotation", BodySite(__LINE__));
        BodyOf(self).MoveRotation(*rotation);
    }
    unsigned char Rigidbody_INTERNAL_CALL_IsSleeping(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_IsSleeping", BodySite(__LINE__));
        return ToBool(BodyOf(self).IsSleeping());
    }
    void Rigidbody_INTERNAL_CALL_ResetCenterOfMass(MonoObject* self)
    {
        CheckMainThread("INTERNAL_CALL_ResetCenterOfMass", BodySite(__LINE__));
        BodyOf(self).ResetCenterOfMass();
    }
    void Rigidbody_INTERNAL_CALL_SetDensity(MonoObject* self, float density)
    {
        CheckMainThread("INTERNAL_CALL_SetDensity", BodySite(__LINE__));
        BodyOf(self).SetDensity(density);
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
    void ConstantForce_INTERNAL_set_force(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_force", BodySite(__LINE__));
        ConstantForceOf(self).SetForce(*value);
    }
    void ConstantForce_INTERNAL_set_relativeForce(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_relativeForce", BodySite(__LINE__));
        ConstantForceOf(self).SetRelativeForce(*value);
    }
    void ConstantForce_INTERNAL_set_torque(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_torque", BodySite(__LINE__));
        ConstantForceOf(self).SetTorque(*value);
    }
    void ConstantForce_INTERNAL_set_relativeTorque(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_relativeTorque", BodySite(__LINE__));
        ConstantForceOf(self).SetRelativeTorque(*value);
    }

    const ICallEntry kRigidbodyCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_drag", Get<&Rigidbody::GetDrag>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_drag", Rigidbody_set_drag),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_angularDrag", Get<&Rigidbody::GetAngularDrag>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_angularDrag", Rigidbody_set_angularDrag),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_mass", Get<&Rigidbody::GetMass>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_mass", Rigidbody_set_mass),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepVelocity", Get<&Rigidbody::GetSleepVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_sleepVelocity", Rigidbody_set_sleepVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepAngularVelocity", Get<&Rigidbody::GetSleepAngularVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_sleepAngularVelocity", Rigidbody_set_sleepAngularVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_maxAngularVelocity", Get<&Rigidbody::GetMaxAngularVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_maxAngularVelocity", Rigidbody_set_maxAngularVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_maxDepenetrationVelocity", Get<&Rigidbody::GetMaxDepenetrationVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_maxDepenetrationVelocity", Rigidbody_set_maxDepenetrationVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_sleepThreshold", Get<&Rigidbody::GetSleepThreshold>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_sleepThreshold", Rigidbody_set_sleepThreshold),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_useGravity", Get<&Rigidbody::GetUseGravity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_useGravity", Rigidbody_set_useGravity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_isKinematic", Get<&Rigidbody::GetIsKinematic>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_isKinematic", Rigidbody_set_isKinematic),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_freezeRotation", Get<&Rigidbody::GetFreezeRotation>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_freezeRotation", Rigidbody_set_freezeRotation),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_detectCollisions", Get<&Rigidbody::GetDetectCollisions>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_detectCollisions", Rigidbody_set_detectCollisions),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_useConeFriction", Get<&Rigidbody::GetUseConeFriction>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_useConeFriction", Rigidbody_set_useConeFriction),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_solverIterationCount", Get<&Rigidbody::GetSolverIterationCount>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_solverIterationCount", Rigidbody_set_solverIterationCount),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_constraints", Get<&Rigidbody::GetConstraints>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_constraints", Rigidbody_set_constraints),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_collisionDetectionMode", Get<&Rigidbody::GetCollisionDetectionMode>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_collisionDetectionMode", Rigidbody_set_collisionDetectionMode),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::get_interpolation", Get<&Rigidbody::GetInterpolation>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::set_interpolation", Rigidbody_set_interpolation),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_velocity", Get<&Rigidbody::GetVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_velocity", Rigidbody_INTERNAL_set_velocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_angularVelocity", Get<&Rigidbody::GetAngularVelocity>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_angularVelocity", Rigidbody_INTERNAL_set_angularVelocity),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_centerOfMass", Get<&Rigidbody::GetCenterOfMass>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_centerOfMass", Rigidbody_INTERNAL_set_centerOfMass),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensor", Get<&Rigidbody::GetInertiaTensor>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensor", Rigidbody_INTERNAL_set_inertiaTensor),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_position", Get<&Rigidbody::GetPosition>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_position", Rigidbody_INTERNAL_set_position),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_inertiaTensorRotation", Get<&Rigidbody::GetInertiaTensorRotation>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_inertiaTensorRotation", Rigidbody_INTERNAL_set_inertiaTensorRotation),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_rotation", Get<&Rigidbody::GetRotation>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_set_rotation", Rigidbody_INTERNAL_set_rotation),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_get_worldCenterOfMass", Get<&Rigidbody::GetWorldCenterOfMass>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForce", Rigidbody_INTERNAL_CALL_AddForce),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce", Rigidbody_INTERNAL_CALL_AddRelativeForce),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddTorque", Rigidbody_INTERNAL_CALL_AddTorque),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque", Rigidbody_INTERNAL_CALL_AddRelativeTorque),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", Rigidbody_INTERNAL_CALL_AddForceAtPosition),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce", Rigidbody_INTERNAL_CALL_AddExplosionForce),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_ClosestPointOnBounds", Rigidbody_INTERNAL_CALL_ClosestPointOnBounds),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", Rigidbody_INTERNAL_CALL_GetPointVelocity),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_GetRelativePointVelocity", Rigidbody_INTERNAL_CALL_GetRelativePointVelocity),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_MovePosition", Rigidbody_INTERNAL_CALL_MovePosition),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_MoveRotation", Rigidbody_INTERNAL_CALL_MoveRotation),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_Sleep", Invoke<&Rigidbody::Sleep>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_IsSleeping", Rigidbody_INTERNAL_CALL_IsSleeping),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_WakeUp", Invoke<&Rigidbody::WakeUp>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetCenterOfMass", Rigidbody_INTERNAL_CALL_ResetCenterOfMass),
        NORVO_ICALL_OF_AT("NorvoEngine.Rigidbody::INTERNAL_CALL_ResetInertiaTensor", Invoke<&Rigidbody::ResetInertiaTensor>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SetDensity", Rigidbody_INTERNAL_CALL_SetDensity),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTest", Rigidbody_INTERNAL_CALL_SweepTest),
        NORVO_ICALL("NorvoEngine.Rigidbody::INTERNAL_CALL_SweepTestAll", Rigidbody_INTERNAL_CALL_SweepTestAll),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_force", Get<&ConstantForce::GetForce>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.ConstantForce::INTERNAL_set_force", ConstantForce_INTERNAL_set_force),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_relativeForce", Get<&ConstantForce::GetRelativeForce>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.ConstantForce::INTERNAL_set_relativeForce", ConstantForce_INTERNAL_set_relativeForce),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_torque", Get<&ConstantForce::GetTorque>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.ConstantForce::INTERNAL_set_torque", ConstantForce_INTERNAL_set_torque),
        NORVO_ICALL_OF_AT("NorvoEngine.ConstantForce::INTERNAL_get_relativeTorque", Get<&ConstantForce::GetRelativeTorque>, NORVO_BINDINGS_UNIT("Dynamics")),
        NORVO_ICALL("NorvoEngine.ConstantForce::INTERNAL_set_relativeTorque", ConstantForce_INTERNAL_set_relativeTorque),
    };
}

void ExportRigidbodyBindings()
{
    for (const ICallEntry& entry : kRigidbodyCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
