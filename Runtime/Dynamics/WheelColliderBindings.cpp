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

#define WHEEL_ROW(member, call) NORVO_DYNAMICS_ROW("NorvoEngine.WheelCollider::" member, call)
    const ICallEntry kWheelColliderCalls[] = {
        WHEEL_ROW("INTERNAL_get_center", Get<&WheelCollider::GetCenter>),
        WHEEL_ROW("INTERNAL_set_center", Set<&WheelCollider::SetCenter>),
        WHEEL_ROW("get_radius", Get<&WheelCollider::GetRadius>),
        WHEEL_ROW("set_radius", Set<&WheelCollider::SetRadius>),
        WHEEL_ROW("get_suspensionDistance", Get<&WheelCollider::GetSuspensionDistance>),
        WHEEL_ROW("set_suspensionDistance", Set<&WheelCollider::SetSuspensionDistance>),
        WHEEL_ROW("INTERNAL_get_suspensionSpring", Get<&WheelCollider::GetSuspensionSpring>),
        WHEEL_ROW("INTERNAL_set_suspensionSpring", Set<&WheelCollider::SetSuspensionSpring>),
        WHEEL_ROW("get_forceAppPointDistance", Get<&WheelCollider::GetForceAppPointDistance>),
        WHEEL_ROW("set_forceAppPointDistance", Set<&WheelCollider::SetForceAppPointDistance>),
        WHEEL_ROW("get_mass", Get<&WheelCollider::GetMass>),
        WHEEL_ROW("set_mass", Set<&WheelCollider::SetMass>),
        WHEEL_ROW("get_wheelDampingRate", Get<&WheelCollider::GetWheelDampingRate>),
        WHEEL_ROW("set_wheelDampingRate", Set<&WheelCollider::SetWheelDampingRate>),
        WHEEL_ROW("INTERNAL_get_forwardFriction", Get<&WheelCollider::GetForwardFriction>),
        WHEEL_ROW("INTERNAL_set_forwardFriction", Set<&WheelCollider::SetForwardFriction>),
        WHEEL_ROW("INTERNAL_get_sidewaysFriction", Get<&WheelCollider::GetSidewaysFriction>),
        WHEEL_ROW("INTERNAL_set_sidewaysFriction", Set<&WheelCollider::SetSidewaysFriction>),
        WHEEL_ROW("get_motorTorque", Get<&WheelCollider::GetMotorTorque>),
        WHEEL_ROW("set_motorTorque", Set<&WheelCollider::SetMotorTorque>),
        WHEEL_ROW("get_brakeTorque", Get<&WheelCollider::GetBrakeTorque>),
        WHEEL_ROW("set_brakeTorque", Set<&WheelCollider::SetBrakeTorque>),
        WHEEL_ROW("get_steerAngle", Get<&WheelCollider::GetSteerAngle>),
        WHEEL_ROW("set_steerAngle", Set<&WheelCollider::SetSteerAngle>),
        WHEEL_ROW("get_isGrounded", Get<&WheelCollider::IsGrounded>),
        WHEEL_ROW("ConfigureVehicleSubsteps", Invoke<&WheelCollider::ConfigureVehicleSubsteps>),
        WHEEL_ROW("get_sprungMass", Get<&WheelCollider::GetSprungMass>),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetGroundHit", WheelCollider_CUSTOM_GetGroundHit),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetWorldPose", WheelCollider_CUSTOM_GetWorldPose),
        WHEEL_ROW("get_rpm", Get<&WheelCollider::GetRpm>),
    };
#undef WHEEL_ROW
    static_assert(sizeof(kWheelColliderCalls) / sizeof(kWheelColliderCalls[0]) == 30, "the wheel collider has 30 calls");
}

void ExportWheelColliderBindings()
{
    RegisterICalls(kWheelColliderCalls);
}
