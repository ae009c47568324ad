// The internal calls of the joint classes, on the frame of every physics
// binding: main-thread check with the member's name, the component or a
// NullReferenceException, records by reference through INTERNAL_ entries.
// Every property but the connected body only calls the joint's getter or
// setter and is a Get and Set row.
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

#define JOINT_ROW(name, call) NORVO_ICALL_OF_AT(name, call, NORVO_BINDINGS_UNIT("Joints"))
// A scalar property's get_/set_ rows; a record's INTERNAL_get_/INTERNAL_set_ rows.
#define NORVO_JOINT_PROPERTY(Class, Name, Getter, Setter)                                                              \
    JOINT_ROW("NorvoEngine." #Class "::get_" #Name, Get<&Class::Getter>),                                              \
        JOINT_ROW("NorvoEngine." #Class "::set_" #Name, Set<&Class::Setter>)
#define NORVO_JOINT_RECORD_PROPERTY(Class, Name, Getter, Setter)                                                       \
    JOINT_ROW("NorvoEngine." #Class "::INTERNAL_get_" #Name, Get<&Class::Getter>),                                     \
        JOINT_ROW("NorvoEngine." #Class "::INTERNAL_set_" #Name, Set<&Class::Setter>)

    const ICallEntry kJointCalls[] = {
        NORVO_ICALL("NorvoEngine.Joint::get_connectedBody", Joint_Get_Custom_Prop_connectedBody),
        NORVO_ICALL("NorvoEngine.Joint::set_connectedBody", Joint_Set_Custom_Prop_connectedBody),
        NORVO_JOINT_RECORD_PROPERTY(Joint, axis, GetAxis, SetAxis),
        NORVO_JOINT_RECORD_PROPERTY(Joint, anchor, GetAnchor, SetAnchor),
        NORVO_JOINT_RECORD_PROPERTY(Joint, connectedAnchor, GetConnectedAnchor, SetConnectedAnchor),
        NORVO_JOINT_PROPERTY(Joint, autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor,
                             SetAutoConfigureConnectedAnchor),
        NORVO_JOINT_PROPERTY(Joint, breakForce, GetBreakForce, SetBreakForce),
        NORVO_JOINT_PROPERTY(Joint, breakTorque, GetBreakTorque, SetBreakTorque),
        NORVO_JOINT_PROPERTY(Joint, enableCollision, GetEnableCollision, SetEnableCollision),
        NORVO_JOINT_PROPERTY(Joint, enablePreprocessing, GetEnablePreprocessing, SetEnablePreprocessing),

        NORVO_JOINT_RECORD_PROPERTY(HingeJoint, motor, GetMotor, SetMotor),
        NORVO_JOINT_RECORD_PROPERTY(HingeJoint, limits, GetLimits, SetLimits),
        NORVO_JOINT_RECORD_PROPERTY(HingeJoint, spring, GetSpring, SetSpring),
        NORVO_JOINT_PROPERTY(HingeJoint, useMotor, GetUseMotor, SetUseMotor),
        NORVO_JOINT_PROPERTY(HingeJoint, useLimits, GetUseLimits, SetUseLimits),
        NORVO_JOINT_PROPERTY(HingeJoint, useSpring, GetUseSpring, SetUseSpring),
        JOINT_ROW("NorvoEngine.HingeJoint::get_velocity", Get<&HingeJoint::GetVelocity>),
        JOINT_ROW("NorvoEngine.HingeJoint::get_angle", Get<&HingeJoint::GetAngle>),

        NORVO_JOINT_PROPERTY(SpringJoint, spring, GetSpring, SetSpring),
        NORVO_JOINT_PROPERTY(SpringJoint, damper, GetDamper, SetDamper),
        NORVO_JOINT_PROPERTY(SpringJoint, minDistance, GetMinDistance, SetMinDistance),
        NORVO_JOINT_PROPERTY(SpringJoint, maxDistance, GetMaxDistance, SetMaxDistance),
        NORVO_JOINT_PROPERTY(SpringJoint, tolerance, GetTolerance, SetTolerance),

        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, swingAxis, GetSwingAxis, SetSwingAxis),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, twistLimitSpring, GetTwistLimitSpring, SetTwistLimitSpring),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, swingLimitSpring, GetSwingLimitSpring, SetSwingLimitSpring),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, lowTwistLimit, GetLowTwistLimit, SetLowTwistLimit),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, highTwistLimit, GetHighTwistLimit, SetHighTwistLimit),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, swing1Limit, GetSwing1Limit, SetSwing1Limit),
        NORVO_JOINT_RECORD_PROPERTY(CharacterJoint, swing2Limit, GetSwing2Limit, SetSwing2Limit),
        NORVO_JOINT_PROPERTY(CharacterJoint, enableProjection, GetEnableProjection, SetEnableProjection),
        NORVO_JOINT_PROPERTY(CharacterJoint, projectionDistance, GetProjectionDistance, SetProjectionDistance),
        NORVO_JOINT_PROPERTY(CharacterJoint, projectionAngle, GetProjectionAngle, SetProjectionAngle),

        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, secondaryAxis, GetSecondaryAxis, SetSecondaryAxis),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, xMotion, GetXMotion, SetXMotion),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, yMotion, GetYMotion, SetYMotion),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, zMotion, GetZMotion, SetZMotion),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, angularXMotion, GetAngularXMotion, SetAngularXMotion),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, angularYMotion, GetAngularYMotion, SetAngularYMotion),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, angularZMotion, GetAngularZMotion, SetAngularZMotion),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, linearLimitSpring, GetLinearLimitSpring, SetLinearLimitSpring),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularXLimitSpring, GetAngularXLimitSpring,
                                    SetAngularXLimitSpring),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularYZLimitSpring, GetAngularYZLimitSpring,
                                    SetAngularYZLimitSpring),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, linearLimit, GetLinearLimit, SetLinearLimit),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, lowAngularXLimit, GetLowAngularXLimit, SetLowAngularXLimit),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, highAngularXLimit, GetHighAngularXLimit, SetHighAngularXLimit),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularYLimit, GetAngularYLimit, SetAngularYLimit),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularZLimit, GetAngularZLimit, SetAngularZLimit),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, targetPosition, GetTargetPosition, SetTargetPosition),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, targetVelocity, GetTargetVelocity, SetTargetVelocity),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, xDrive, GetXDrive, SetXDrive),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, yDrive, GetYDrive, SetYDrive),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, zDrive, GetZDrive, SetZDrive),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, targetRotation, GetTargetRotation, SetTargetRotation),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, targetAngularVelocity, GetTargetAngularVelocity,
                                    SetTargetAngularVelocity),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, rotationDriveMode, GetRotationDriveMode, SetRotationDriveMode),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularXDrive, GetAngularXDrive, SetAngularXDrive),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, angularYZDrive, GetAngularYZDrive, SetAngularYZDrive),
        NORVO_JOINT_RECORD_PROPERTY(ConfigurableJoint, slerpDrive, GetSlerpDrive, SetSlerpDrive),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, projectionMode, GetProjectionMode, SetProjectionMode),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, projectionDistance, GetProjectionDistance, SetProjectionDistance),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, projectionAngle, GetProjectionAngle, SetProjectionAngle),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, configuredInWorldSpace, GetConfiguredInWorldSpace,
                             SetConfiguredInWorldSpace),
        NORVO_JOINT_PROPERTY(ConfigurableJoint, swapBodies, GetSwapBodies, SetSwapBodies),
    };
#undef NORVO_JOINT_RECORD_PROPERTY
#undef NORVO_JOINT_PROPERTY
#undef JOINT_ROW
}

void ExportJointBindings()
{
    RegisterICalls(kJointCalls);
}
