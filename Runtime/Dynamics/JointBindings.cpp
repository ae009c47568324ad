// The internal calls of the joint classes, on the frame of every physics
// binding: main-thread check with the member's name, the component or a
// NullReferenceException, records by reference through INTERNAL_ entries.
#include "Runtime/Dynamics/DynamicsBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace bindings;

namespace
{
    BindingSite JointSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("Joints"), line};
    }

// A scalar property: get_/set_ entries; `Wire` is the type scripts pass.
#define NORVO_JOINT_SCALAR(Class, Name, Wire, GetExpr, SetExpr)         \
    Wire Class##_Get_Custom_Prop_##Name(MonoObject* self)               \
    {                                                                   \
        CheckMainThread("get_" #Name, JointSite(__LINE__));            \
        Class& joint = InstanceOrRaise<Class>(self);                    \
        return GetExpr;                                                 \
    }                                                                   \
    void Class##_Set_Custom_Prop_##Name(MonoObject* self, Wire value)   \
    {                                                                   \
        CheckMainThread("set_" #Name, JointSite(__LINE__));            \
        Class& joint = InstanceOrRaise<Class>(self);                    \
        SetExpr;                                                        \
    }

// A record property: INTERNAL_get_/INTERNAL_set_ entries by reference.
#define NORVO_JOINT_RECORD(Class, Name, Type, Getter, Setter)                            \
    void Class##_CUSTOM_INTERNAL_get_##Name(MonoObject* self, Type* value)               \
    {                                                                                    \
        CheckMainThread("INTERNAL_get_" #Name, JointSite(__LINE__));                     \
        *value = InstanceOrRaise<Class>(self).Getter();                                  \
    }                                                                                    \
    void Class##_CUSTOM_INTERNAL_set_##Name(MonoObject* self, const Type* value)         \
    {                                                                                    \
        CheckMainThread("INTERNAL_set_" #Name, JointSite(__LINE__));                     \
        InstanceOrRaise<Class>(self).Setter(*value);                                     \
    }

#define NORVO_JOINT_FLOAT(Class, Name, Getter, Setter) NORVO_JOINT_SCALAR(Class, Name, float, joint.Getter(), joint.Setter(value))
#define NORVO_JOINT_INT(Class, Name, Getter, Setter) NORVO_JOINT_SCALAR(Class, Name, int, joint.Getter(), joint.Setter(value))
#define NORVO_JOINT_BOOL(Class, Name, Getter, Setter) \
    NORVO_JOINT_SCALAR(Class, Name, unsigned char, ToBool(joint.Getter()), joint.Setter(value != 0))

    MonoObject* Joint_Get_Custom_Prop_connectedBody(MonoObject* self)
    {
        CheckMainThread("get_connectedBody", JointSite(__LINE__));
        Joint& joint = InstanceOrRaise<Joint>(self);
        return Scripting::ScriptingWrapperFor(static_cast<Rigidbody*>(joint.GetConnectedBody()));
    }

    void Joint_Set_Custom_Prop_connectedBody(MonoObject* self, MonoObject* body)
    {
        CheckMainThread("set_connectedBody", JointSite(__LINE__));
        Joint& joint = InstanceOrRaise<Joint>(self);
        joint.SetConnectedBody(PPtr<Rigidbody>(Scripting::GetInstanceIDFromScriptingWrapper(body)));
    }

    NORVO_JOINT_RECORD(Joint, axis, Vector3f, GetAxis, SetAxis)
    NORVO_JOINT_RECORD(Joint, anchor, Vector3f, GetAnchor, SetAnchor)
    NORVO_JOINT_RECORD(Joint, connectedAnchor, Vector3f, GetConnectedAnchor, SetConnectedAnchor)
    NORVO_JOINT_BOOL(Joint, autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor, SetAutoConfigureConnectedAnchor)
    NORVO_JOINT_FLOAT(Joint, breakForce, GetBreakForce, SetBreakForce)
    NORVO_JOINT_FLOAT(Joint, breakTorque, GetBreakTorque, SetBreakTorque)
    NORVO_JOINT_BOOL(Joint, enableCollision, GetEnableCollision, SetEnableCollision)
    NORVO_JOINT_BOOL(Joint, enablePreprocessing, GetEnablePreprocessing, SetEnablePreprocessing)

    NORVO_JOINT_RECORD(HingeJoint, motor, JointMotor, GetMotor, SetMotor)
    NORVO_JOINT_RECORD(HingeJoint, limits, JointLimits, GetLimits, SetLimits)
    NORVO_JOINT_RECORD(HingeJoint, spring, JointSpring, GetSpring, SetSpring)
    NORVO_JOINT_BOOL(HingeJoint, useMotor, GetUseMotor, SetUseMotor)
    NORVO_JOINT_BOOL(HingeJoint, useLimits, GetUseLimits, SetUseLimits)
    NORVO_JOINT_BOOL(HingeJoint, useSpring, GetUseSpring, SetUseSpring)

    float HingeJoint_Get_Custom_Prop_velocity(MonoObject* self)
    {
        CheckMainThread("get_velocity", JointSite(__LINE__));
        return InstanceOrRaise<HingeJoint>(self).GetVelocity();
    }

    float HingeJoint_Get_Custom_Prop_angle(MonoObject* self)
    {
        CheckMainThread("get_angle", JointSite(__LINE__));
        return InstanceOrRaise<HingeJoint>(self).GetAngle();
    }

    NORVO_JOINT_FLOAT(SpringJoint, spring, GetSpring, SetSpring)
    NORVO_JOINT_FLOAT(SpringJoint, damper, GetDamper, SetDamper)
    NORVO_JOINT_FLOAT(SpringJoint, minDistance, GetMinDistance, SetMinDistance)
    NORVO_JOINT_FLOAT(SpringJoint, maxDistance, GetMaxDistance, SetMaxDistance)
    NORVO_JOINT_FLOAT(SpringJoint, tolerance, GetTolerance, SetTolerance)

    NORVO_JOINT_RECORD(CharacterJoint, swingAxis, Vector3f, GetSwingAxis, SetSwingAxis)
    NORVO_JOINT_RECORD(CharacterJoint, twistLimitSpring, SoftJointLimitSpring, GetTwistLimitSpring, SetTwistLimitSpring)
    NORVO_JOINT_RECORD(CharacterJoint, swingLimitSpring, SoftJointLimitSpring, GetSwingLimitSpring, SetSwingLimitSpring)
    NORVO_JOINT_RECORD(CharacterJoint, lowTwistLimit, SoftJointLimit, GetLowTwistLimit, SetLowTwistLimit)
    NORVO_JOINT_RECORD(CharacterJoint, highTwistLimit, SoftJointLimit, GetHighTwistLimit, SetHighTwistLimit)
    NORVO_JOINT_RECORD(CharacterJoint, swing1Limit, SoftJointLimit, GetSwing1Limit, SetSwing1Limit)
    NORVO_JOINT_RECORD(CharacterJoint, swing2Limit, SoftJointLimit, GetSwing2Limit, SetSwing2Limit)
    NORVO_JOINT_BOOL(CharacterJoint, enableProjection, GetEnableProjection, SetEnableProjection)
    NORVO_JOINT_FLOAT(CharacterJoint, projectionDistance, GetProjectionDistance, SetProjectionDistance)
    NORVO_JOINT_FLOAT(CharacterJoint, projectionAngle, GetProjectionAngle, SetProjectionAngle)

    NORVO_JOINT_RECORD(ConfigurableJoint, secondaryAxis, Vector3f, GetSecondaryAxis, SetSecondaryAxis)
    NORVO_JOINT_INT(ConfigurableJoint, xMotion, GetXMotion, SetXMotion)
    NORVO_JOINT_INT(ConfigurableJoint, yMotion, GetYMotion, SetYMotion)
    NORVO_JOINT_INT(ConfigurableJoint, zMotion, GetZMotion, SetZMotion)
    NORVO_JOINT_INT(ConfigurableJoint, angularXMotion, GetAngularXMotion, SetAngularXMotion)
    NORVO_JOINT_INT(ConfigurableJoint, angularYMotion, GetAngularYMotion, SetAngularYMotion)
    NORVO_JOINT_INT(ConfigurableJoint, angularZMotion, GetAngularZMotion, SetAngularZMotion)
    NORVO_JOINT_RECORD(ConfigurableJoint, linearLimitSpring, SoftJointLimitSpring, GetLinearLimitSpring, SetLinearLimitSpring)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularXLimitSpring, SoftJointLimitSpring, GetAngularXLimitSpring, SetAngularXLimitSpring)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularYZLimitSpring, SoftJointLimitSpring, GetAngularYZLimitSpring, SetAngularYZLimitSpring)
    NORVO_JOINT_RECORD(ConfigurableJoint, linearLimit, SoftJointLimit, GetLinearLimit, SetLinearLimit)
    NORVO_JOINT_RECORD(ConfigurableJoint, lowAngularXLimit, SoftJointLimit, GetLowAngularXLimit, SetLowAngularXLimit)
    NORVO_JOINT_RECORD(ConfigurableJoint, highAngularXLimit, SoftJointLimit, GetHighAngularXLimit, SetHighAngularXLimit)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularYLimit, SoftJointLimit, GetAngularYLimit, SetAngularYLimit)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularZLimit, SoftJointLimit, GetAngularZLimit, SetAngularZLimit)
    NORVO_JOINT_RECORD(ConfigurableJoint, targetPosition, Vector3f, GetTargetPosition, SetTargetPosition)
    NORVO_JOINT_RECORD(ConfigurableJoint, targetVelocity, Vector3f, GetTargetVelocity, SetTargetVelocity)
    NORVO_JOINT_RECORD(ConfigurableJoint, xDrive, JointDrive, GetXDrive, SetXDrive)
    NORVO_JOINT_RECORD(ConfigurableJoint, yDrive, JointDrive, GetYDrive, SetYDrive)
    NORVO_JOINT_RECORD(ConfigurableJoint, zDrive, JointDrive, GetZDrive, SetZDrive)
    NORVO_JOINT_RECORD(ConfigurableJoint, targetRotation, Quaternionf, GetTargetRotation, SetTargetRotation)
    NORVO_JOINT_RECORD(ConfigurableJoint, targetAngularVelocity, Vector3f, GetTargetAngularVelocity, SetTargetAngularVelocity)
    NORVO_JOINT_INT(ConfigurableJoint, rotationDriveMode, GetRotationDriveMode, SetRotationDriveMode)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularXDrive, JointDrive, GetAngularXDrive, SetAngularXDrive)
    NORVO_JOINT_RECORD(ConfigurableJoint, angularYZDrive, JointDrive, GetAngularYZDrive, SetAngularYZDrive)
    NORVO_JOINT_RECORD(ConfigurableJoint, slerpDrive, JointDrive, GetSlerpDrive, SetSlerpDrive)
    NORVO_JOINT_INT(ConfigurableJoint, projectionMode, GetProjectionMode, SetProjectionMode)
    NORVO_JOINT_FLOAT(ConfigurableJoint, projectionDistance, GetProjectionDistance, SetProjectionDistance)
    NORVO_JOINT_FLOAT(ConfigurableJoint, projectionAngle, GetProjectionAngle, SetProjectionAngle)
    NORVO_JOINT_BOOL(ConfigurableJoint, configuredInWorldSpace, GetConfiguredInWorldSpace, SetConfiguredInWorldSpace)
    NORVO_JOINT_BOOL(ConfigurableJoint, swapBodies, GetSwapBodies, SetSwapBodies)

#define NORVO_JOINT_SCALAR_ENTRIES(Class, Name)                                                  \
    NORVO_ICALL("NorvoEngine." #Class "::get_" #Name, Class##_Get_Custom_Prop_##Name),           \
        NORVO_ICALL("NorvoEngine." #Class "::set_" #Name, Class##_Set_Custom_Prop_##Name)
#define NORVO_JOINT_RECORD_ENTRIES(Class, Name)                                                  \
    NORVO_ICALL("NorvoEngine." #Class "::INTERNAL_get_" #Name, Class##_CUSTOM_INTERNAL_get_##Name), \
        NORVO_ICALL("NorvoEngine." #Class "::INTERNAL_set_" #Name, Class##_CUSTOM_INTERNAL_set_##Name)

    const ICallEntry kJointCalls[] = {
        NORVO_JOINT_SCALAR_ENTRIES(Joint, connectedBody),
        NORVO_JOINT_RECORD_ENTRIES(Joint, axis),
        NORVO_JOINT_RECORD_ENTRIES(Joint, anchor),
        NORVO_JOINT_RECORD_ENTRIES(Joint, connectedAnchor),
        NORVO_JOINT_SCALAR_ENTRIES(Joint, autoConfigureConnectedAnchor),
        NORVO_JOINT_SCALAR_ENTRIES(Joint, breakForce),
        NORVO_JOINT_SCALAR_ENTRIES(Joint, breakTorque),
        NORVO_JOINT_SCALAR_ENTRIES(Joint, enableCollision),
        NORVO_JOINT_SCALAR_ENTRIES(Joint, enablePreprocessing),

        NORVO_JOINT_RECORD_ENTRIES(HingeJoint, motor),
        NORVO_JOINT_RECORD_ENTRIES(HingeJoint, limits),
        NORVO_JOINT_RECORD_ENTRIES(HingeJoint, spring),
        NORVO_JOINT_SCALAR_ENTRIES(HingeJoint, useMotor),
        NORVO_JOINT_SCALAR_ENTRIES(HingeJoint, useLimits),
        NORVO_JOINT_SCALAR_ENTRIES(HingeJoint, useSpring),
        NORVO_ICALL("NorvoEngine.HingeJoint::get_velocity", HingeJoint_Get_Custom_Prop_velocity),
        NORVO_ICALL("NorvoEngine.HingeJoint::get_angle", HingeJoint_Get_Custom_Prop_angle),

        NORVO_JOINT_SCALAR_ENTRIES(SpringJoint, spring),
        NORVO_JOINT_SCALAR_ENTRIES(SpringJoint, damper),
        NORVO_JOINT_SCALAR_ENTRIES(SpringJoint, minDistance),
        NORVO_JOINT_SCALAR_ENTRIES(SpringJoint, maxDistance),
        NORVO_JOINT_SCALAR_ENTRIES(SpringJoint, tolerance),

        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, swingAxis),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, twistLimitSpring),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, swingLimitSpring),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, lowTwistLimit),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, highTwistLimit),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, swing1Limit),
        NORVO_JOINT_RECORD_ENTRIES(CharacterJoint, swing2Limit),
        NORVO_JOINT_SCALAR_ENTRIES(CharacterJoint, enableProjection),
        NORVO_JOINT_SCALAR_ENTRIES(CharacterJoint, projectionDistance),
        NORVO_JOINT_SCALAR_ENTRIES(CharacterJoint, projectionAngle),

        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, secondaryAxis),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, xMotion),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, yMotion),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, zMotion),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, angularXMotion),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, angularYMotion),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, angularZMotion),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, linearLimitSpring),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularXLimitSpring),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularYZLimitSpring),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, linearLimit),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, lowAngularXLimit),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, highAngularXLimit),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularYLimit),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularZLimit),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, targetPosition),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, targetVelocity),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, xDrive),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, yDrive),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, zDrive),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, targetRotation),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, targetAngularVelocity),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, rotationDriveMode),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularXDrive),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, angularYZDrive),
        NORVO_JOINT_RECORD_ENTRIES(ConfigurableJoint, slerpDrive),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, projectionMode),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, projectionDistance),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, projectionAngle),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, configuredInWorldSpace),
        NORVO_JOINT_SCALAR_ENTRIES(ConfigurableJoint, swapBodies),
    };
}

int ExportJointBindings()
{
    for (const ICallEntry& entry : kJointCalls)
        scripting_add_internal_call(entry.name, entry.function);
    return int(sizeof(kJointCalls) / sizeof(kJointCalls[0]));
}
