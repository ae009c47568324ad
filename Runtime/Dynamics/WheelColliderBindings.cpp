// The internal calls of WheelCollider. Getters of stored values answer the
// component's fields; setters go through the component, which clamps.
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

    void WheelCollider_CUSTOM_INTERNAL_get_center(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_center", WheelSite(__LINE__));
        *value = WheelOf(self).GetCenter();
    }
    void WheelCollider_CUSTOM_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_center", WheelSite(__LINE__));
        WheelOf(self).SetCenter(*value);
    }
    void WheelCollider_CUSTOM_INTERNAL_get_suspensionSpring(MonoObject* self, JointSpring* value)
    {
        CheckMainThread("INTERNAL_get_suspensionSpring", WheelSite(__LINE__));
        *value = WheelOf(self).GetSuspensionSpring();
    }
    void WheelCollider_CUSTOM_INTERNAL_set_suspensionSpring(MonoObject* self, const JointSpring* value)
    {
        CheckMainThread("INTERNAL_set_suspensionSpring", WheelSite(__LINE__));
        WheelOf(self).SetSuspensionSpring(*value);
    }
    void WheelCollider_CUSTOM_INTERNAL_get_forwardFriction(MonoObject* self, WheelFrictionCurve* value)
    {
        CheckMainThread("INTERNAL_get_forwardFriction", WheelSite(__LINE__));
        *value = WheelOf(self).GetForwardFriction();
    }
    void WheelCollider_CUSTOM_INTERNAL_set_forwardFriction(MonoObject* self, const WheelFrictionCurve* value)
    {
        CheckMainThread("INTERNAL_set_forwardFriction", WheelSite(__LINE__));
        WheelOf(self).SetForwardFriction(*value);
    }
    void WheelCollider_CUSTOM_INTERNAL_get_sidewaysFriction(MonoObject* self, WheelFrictionCurve* value)
    {
        CheckMainThread("INTERNAL_get_sidewaysFriction", WheelSite(__LINE__));
        *value = WheelOf(self).GetSidewaysFriction();
    }
    void WheelCollider_CUSTOM_INTERNAL_set_sidewaysFriction(MonoObject* self, const WheelFrictionCurve* value)
    {
        CheckMainThread("INTERNAL_set_sidewaysFriction", WheelSite(__LINE__));
        WheelOf(self).SetSidewaysFriction(*value);
    }

#define NORVO_WHEEL_FLOAT(Prop, prop, Getter, Setter)                                          \
    float WheelCollider_Get_Custom_Prop##Prop(MonoObject* self)                                \
    {                                                                                          \
        CheckMainThread("get_" #prop, WheelSite(__LINE__));                                    \
        return WheelOf(self).Getter();                                                         \
    }                                                                                          \
    void WheelCollider_Set_Custom_Prop##Prop(MonoObject* self, float value)                    \
    {                                                                                          \
        CheckMainThread("set_" #prop, WheelSite(__LINE__));                                    \
        WheelOf(self).Setter(value);                                                           \
    }
    NORVO_WHEEL_FLOAT(Radius, radius, GetRadius, SetRadius)
    NORVO_WHEEL_FLOAT(SuspensionDistance, suspensionDistance, GetSuspensionDistance, SetSuspensionDistance)
    NORVO_WHEEL_FLOAT(ForceAppPointDistance, forceAppPointDistance, GetForceAppPointDistance, SetForceAppPointDistance)
    NORVO_WHEEL_FLOAT(Mass, mass, GetMass, SetMass)
    NORVO_WHEEL_FLOAT(WheelDampingRate, wheelDampingRate, GetWheelDampingRate, SetWheelDampingRate)
    NORVO_WHEEL_FLOAT(MotorTorque, motorTorque, GetMotorTorque, SetMotorTorque)
    NORVO_WHEEL_FLOAT(BrakeTorque, brakeTorque, GetBrakeTorque, SetBrakeTorque)
    NORVO_WHEEL_FLOAT(SteerAngle, steerAngle, GetSteerAngle, SetSteerAngle)
#undef NORVO_WHEEL_FLOAT

    unsigned char WheelCollider_Get_Custom_PropIsGrounded(MonoObject* self)
    {
        CheckMainThread("get_isGrounded", WheelSite(__LINE__));
        return ToBool(WheelOf(self).IsGrounded());
    }
    float WheelCollider_Get_Custom_PropSprungMass(MonoObject* self)
    {
        CheckMainThread("get_sprungMass", WheelSite(__LINE__));
        return WheelOf(self).GetSprungMass();
    }
    float WheelCollider_Get_Custom_PropRpm(MonoObject* self)
    {
        CheckMainThread("get_rpm", WheelSite(__LINE__));
        return WheelOf(self).GetRpm();
    }
    void WheelCollider_CUSTOM_ConfigureVehicleSubsteps(MonoObject* self, float speedThreshold, int stepsBelow, int stepsAbove)
    {
        CheckMainThread("ConfigureVehicleSubsteps", WheelSite(__LINE__));
        WheelOf(self).ConfigureVehicleSubsteps(speedThreshold, stepsBelow, stepsAbove);
    }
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
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_get_center", WheelCollider_CUSTOM_INTERNAL_get_center),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_set_center", WheelCollider_CUSTOM_INTERNAL_set_center),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_radius", WheelCollider_Get_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_radius", WheelCollider_Set_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_suspensionDistance", WheelCollider_Get_Custom_PropSuspensionDistance),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_suspensionDistance", WheelCollider_Set_Custom_PropSuspensionDistance),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_get_suspensionSpring", WheelCollider_CUSTOM_INTERNAL_get_suspensionSpring),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_set_suspensionSpring", WheelCollider_CUSTOM_INTERNAL_set_suspensionSpring),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_forceAppPointDistance", WheelCollider_Get_Custom_PropForceAppPointDistance),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_forceAppPointDistance", WheelCollider_Set_Custom_PropForceAppPointDistance),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_mass", WheelCollider_Get_Custom_PropMass),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_mass", WheelCollider_Set_Custom_PropMass),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_wheelDampingRate", WheelCollider_Get_Custom_PropWheelDampingRate),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_wheelDampingRate", WheelCollider_Set_Custom_PropWheelDampingRate),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_get_forwardFriction", WheelCollider_CUSTOM_INTERNAL_get_forwardFriction),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_set_forwardFriction", WheelCollider_CUSTOM_INTERNAL_set_forwardFriction),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_get_sidewaysFriction", WheelCollider_CUSTOM_INTERNAL_get_sidewaysFriction),
        NORVO_ICALL("NorvoEngine.WheelCollider::INTERNAL_set_sidewaysFriction", WheelCollider_CUSTOM_INTERNAL_set_sidewaysFriction),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_motorTorque", WheelCollider_Get_Custom_PropMotorTorque),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_motorTorque", WheelCollider_Set_Custom_PropMotorTorque),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_brakeTorque", WheelCollider_Get_Custom_PropBrakeTorque),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_brakeTorque", WheelCollider_Set_Custom_PropBrakeTorque),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_steerAngle", WheelCollider_Get_Custom_PropSteerAngle),
        NORVO_ICALL("NorvoEngine.WheelCollider::set_steerAngle", WheelCollider_Set_Custom_PropSteerAngle),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_isGrounded", WheelCollider_Get_Custom_PropIsGrounded),
        NORVO_ICALL("NorvoEngine.WheelCollider::ConfigureVehicleSubsteps", WheelCollider_CUSTOM_ConfigureVehicleSubsteps),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_sprungMass", WheelCollider_Get_Custom_PropSprungMass),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetGroundHit", WheelCollider_CUSTOM_GetGroundHit),
        NORVO_ICALL("NorvoEngine.WheelCollider::GetWorldPose", WheelCollider_CUSTOM_GetWorldPose),
        NORVO_ICALL("NorvoEngine.WheelCollider::get_rpm", WheelCollider_Get_Custom_PropRpm),
    };
    static_assert(sizeof(kWheelColliderCalls) / sizeof(kWheelColliderCalls[0]) == 30, "the wheel collider has 30 calls");
}

void ExportWheelColliderBindings()
{
    for (const ICallEntry& entry : kWheelColliderCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
