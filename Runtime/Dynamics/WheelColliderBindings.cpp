// The internal calls of WheelCollider. Getters of stored values answer the
// component's fields; setters go through the component, which clamps. A call
// that only calls one member is a Get, Set or Invoke row.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstddef>
#include <cstring>

using namespace bindings;

namespace
{
    BindingSite WheelSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    WheelCollider& WheelOf(MonoObject* self) { return InstanceOrRaise<WheelCollider>(self); }

    // The script WheelHit: the plain words, then the collider's script object.
    struct MonoWheelHit
    {
        Vector3f point;
        Vector3f normal;
        Vector3f forwardDir;
        Vector3f sidewaysDir;
        float force;
        float forwardSlip;
        float sidewaysSlip;
        MonoObject* collider;
    };
    const size_t kWheelHitPlainBytes = offsetof(MonoWheelHit, sidewaysSlip) + sizeof(float);

    unsigned char WheelCollider_CUSTOM_GetGroundHit(MonoObject* self, MonoWheelHit* record)
    {
        CheckMainThread("GetGroundHit", WheelSite(__LINE__));
        WheelHit hit;
        if (!WheelOf(self).GetGroundHit(hit))
            return 0;
        MonoWheelHit plain;
        plain.point = hit.point;
        plain.normal = hit.normal;
        plain.forwardDir = hit.forwardDir;
        plain.sidewaysDir = hit.sidewaysDir;
        plain.force = hit.force;
        plain.forwardSlip = hit.forwardSlip;
        plain.sidewaysSlip = hit.sidewaysSlip;
        std::memcpy(static_cast<void*>(record), &plain, kWheelHitPlainBytes);
        // The record may be a field on the managed heap: the store is barriered.
        mono_gc_wbarrier_generic_store(&record->collider, Scripting::ScriptingWrapperFor(hit.collider));
        return 1;
    }
    void WheelCollider_CUSTOM_GetWorldPose(MonoObject* self, Vector3f* position, Quaternionf* rotation)
    {
        CheckMainThread("GetWorldPose", WheelSite(__LINE__));
        WheelCollider& wheel = WheelOf(self);
        // A wheel without a slot has no pose: scripts read the origin.
        *position = Vector3f::zero;
        *rotation = Quaternionf::identity();
        wheel.GetWorldPose(*position, *rotation);
    }

    const ICallEntry kWheelColliderCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_get_center", kDynamicsUnit,
                          Get<&WheelCollider::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_set_center", kDynamicsUnit,
                          Set<&WheelCollider::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_radius", kDynamicsUnit, Get<&WheelCollider::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_radius", kDynamicsUnit, Set<&WheelCollider::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_suspensionDistance", kDynamicsUnit,
                          Get<&WheelCollider::GetSuspensionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_suspensionDistance", kDynamicsUnit,
                          Set<&WheelCollider::SetSuspensionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_get_suspensionSpring", kDynamicsUnit,
                          Get<&WheelCollider::GetSuspensionSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_set_suspensionSpring", kDynamicsUnit,
                          Set<&WheelCollider::SetSuspensionSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_forceAppPointDistance", kDynamicsUnit,
                          Get<&WheelCollider::GetForceAppPointDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_forceAppPointDistance", kDynamicsUnit,
                          Set<&WheelCollider::SetForceAppPointDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_mass", kDynamicsUnit, Get<&WheelCollider::GetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_mass", kDynamicsUnit, Set<&WheelCollider::SetMass>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_wheelDampingRate", kDynamicsUnit,
                          Get<&WheelCollider::GetWheelDampingRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_wheelDampingRate", kDynamicsUnit,
                          Set<&WheelCollider::SetWheelDampingRate>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_get_forwardFriction", kDynamicsUnit,
                          Get<&WheelCollider::GetForwardFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_set_forwardFriction", kDynamicsUnit,
                          Set<&WheelCollider::SetForwardFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_get_sidewaysFriction", kDynamicsUnit,
                          Get<&WheelCollider::GetSidewaysFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::INTERNAL_set_sidewaysFriction", kDynamicsUnit,
                          Set<&WheelCollider::SetSidewaysFriction>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_motorTorque", kDynamicsUnit,
                          Get<&WheelCollider::GetMotorTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_motorTorque", kDynamicsUnit,
                          Set<&WheelCollider::SetMotorTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_brakeTorque", kDynamicsUnit,
                          Get<&WheelCollider::GetBrakeTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_brakeTorque", kDynamicsUnit,
                          Set<&WheelCollider::SetBrakeTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_steerAngle", kDynamicsUnit,
                          Get<&WheelCollider::GetSteerAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::set_steerAngle", kDynamicsUnit,
                          Set<&WheelCollider::SetSteerAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_isGrounded", kDynamicsUnit, Get<&WheelCollider::IsGrounded>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::ConfigureVehicleSubsteps", kDynamicsUnit,
                          Invoke<&WheelCollider::ConfigureVehicleSubsteps>),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_sprungMass", kDynamicsUnit,
                          Get<&WheelCollider::GetSprungMass>),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetGroundHit", WheelCollider_CUSTOM_GetGroundHit),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetWorldPose", WheelCollider_CUSTOM_GetWorldPose),
        NORVO_ICALL_OF_AT("NorvoEngine.WheelCollider::get_rpm", kDynamicsUnit, Get<&WheelCollider::GetRpm>),
    };
    static_assert(sizeof(kWheelColliderCalls) / sizeof(kWheelColliderCalls[0]) == 30, "the wheel collider has 30 calls");
}

void ExportWheelColliderBindings()
{
    RegisterICalls(kWheelColliderCalls);
}
