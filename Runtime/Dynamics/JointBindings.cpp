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
    // A constexpr array at namespace scope has static storage, so a pointer to it stays valid for
    // the whole run. That matters because the sites built by JointSite and nearly all the rows of
    // kJointCalls refer to this one string. Both go through the same constant, so the two
    // hand-written calls and the Get and Set rows name the same unit. Renaming the unit is
    // therefore a change in this one place.
    constexpr char kJointUnit[] = NORVO_BINDINGS_UNIT("Joints");
    // The line comes in as an argument because __LINE__ expands where it is written. Both callers
    // write JointSite(__LINE__), so each check carries the line it stands on; with __LINE__ inside
    // this helper, the getter and the setter would both report the helper's own line.
    BindingSite JointSite(int line)
    {
        // The braces fill the site in the order unit, then line. The unit is the shared array and
        // not a copy, so building a site costs next to nothing on a call that passes its check.
        return BindingSite{kJointUnit, line};
    }

    // Written by hand because the joint's accessor and the script see the body in different forms.
    // The joint hands out a PPtr<Rigidbody>, a reference by instance ID, while the script expects
    // the wrapper object of that body. A Get row only calls the getter, so the two extra steps,
    // from reference to native pointer and from pointer to wrapper, have to stand here.
    MonoObject* Joint_Get_Custom_Prop_connectedBody(MonoObject* self)
    {
        // The check comes first, before the joint is looked up, so a call from a worker thread is
        // refused without touching the joint or its connected body. The string must be the script
        // member's name without its class, since the message a script author sees begins with it:
        // a read of breakForce on a worker reports "get_breakForce can only be called from the
        // main thread."
        CheckMainThread("get_connectedBody", JointSite(__LINE__));
        // A wrapper outlives its native object, so self can stand for a joint that has already
        // been destroyed. Such a call ends here with the exception, and so does one with no joint
        // at all. The lines below can therefore use the reference without a null test.
        Joint& joint = InstanceOrRaise<Joint>(self);
        // The cast is what resolves the reference: it turns the stored instance ID into the live
        // Rigidbody, or into null when the ID is empty or its object is gone. A joint tied to the
        // world has no connected body, and the script then reads null instead of getting an
        // exception. The cast also fixes the type the wrapper is made for, which the script
        // property declares as Rigidbody.
        return Scripting::ScriptingWrapperFor(static_cast<Rigidbody*>(joint.GetConnectedBody()));
    }

    // The way in mirrors the getter: wrapper to instance ID, ID to PPtr, PPtr to the joint. The
    // two parameters have different rules. A missing self is an error and raises, while a missing
    // body is a valid value that disconnects the joint from its body and ties it to the world.
    void Joint_Set_Custom_Prop_connectedBody(MonoObject* self, MonoObject* body)
    {
        // The name differs from the getter's because it is the one piece of the message that tells
        // the script author which of the two accessors was called. As there, the check must stay
        // ahead of the lookup and of the store, so that a refused call leaves the joint as it was.
        CheckMainThread("set_connectedBody", JointSite(__LINE__));
        // Only self is resolved with an exception on failure. Doing the same with body would make
        // it impossible for a script to clear the connection by assigning null.
        Joint& joint = InstanceOrRaise<Joint>(self);
        // The body is passed on by ID and is not resolved to a native pointer here, so no null
        // test is needed: a null argument arrives at the joint as an empty reference. The joint
        // may still refuse the value. Given the rigidbody of its own game object it logs an error
        // and keeps the old connection, so a script that reads the property back after the
        // assignment gets the previous body and no exception.
        joint.SetConnectedBody(PPtr<Rigidbody>(Scripting::GetInstanceIDFromScriptingWrapper(body)));
    }

    // Each row ties a script member, spelled Class::member, to a native function. The compiler
    // does not compare the two halves: get_minDistance paired with GetMaxDistance would still
    // build, so check both when adding a row. Records such as vectors, limits and drives take the
    // INTERNAL_ prefix, while single values such as breakForce or useMotor keep the plain get_ or
    // set_ name. Hence spring is INTERNAL_get_spring on HingeJoint and get_spring on SpringJoint.
    // A writable property needs two rows; the hinge's velocity and angle are read-only and have
    // one.
    const ICallEntry kJointCalls[] = {
        NORVO_ICALL("NorvoEngine.Joint::get_connectedBody", Joint_Get_Custom_Prop_connectedBody),
        NORVO_ICALL("NorvoEngine.Joint::set_connectedBody", Joint_Set_Custom_Prop_connectedBody),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_get_axis", kJointUnit, Get<&Joint::GetAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_set_axis", kJointUnit, Set<&Joint::SetAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_get_anchor", kJointUnit, Get<&Joint::GetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_set_anchor", kJointUnit, Set<&Joint::SetAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_get_connectedAnchor", kJointUnit,
                          Get<&Joint::GetConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::INTERNAL_set_connectedAnchor", kJointUnit,
                          Set<&Joint::SetConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::get_autoConfigureConnectedAnchor", kJointUnit,
                          Get<&Joint::GetAutoConfigureConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::set_autoConfigureConnectedAnchor", kJointUnit,
                          Set<&Joint::SetAutoConfigureConnectedAnchor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::get_breakForce", kJointUnit, Get<&Joint::GetBreakForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::set_breakForce", kJointUnit, Set<&Joint::SetBreakForce>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::get_breakTorque", kJointUnit, Get<&Joint::GetBreakTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::set_breakTorque", kJointUnit, Set<&Joint::SetBreakTorque>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::get_enableCollision", kJointUnit, Get<&Joint::GetEnableCollision>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::set_enableCollision", kJointUnit, Set<&Joint::SetEnableCollision>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::get_enablePreprocessing", kJointUnit,
                          Get<&Joint::GetEnablePreprocessing>),
        NORVO_ICALL_OF_AT("NorvoEngine.Joint::set_enablePreprocessing", kJointUnit,
                          Set<&Joint::SetEnablePreprocessing>),

        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_get_motor", kJointUnit, Get<&HingeJoint::GetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_set_motor", kJointUnit, Set<&HingeJoint::SetMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_get_limits", kJointUnit, Get<&HingeJoint::GetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_set_limits", kJointUnit, Set<&HingeJoint::SetLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_get_spring", kJointUnit, Get<&HingeJoint::GetSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::INTERNAL_set_spring", kJointUnit, Set<&HingeJoint::SetSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::get_useMotor", kJointUnit, Get<&HingeJoint::GetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::set_useMotor", kJointUnit, Set<&HingeJoint::SetUseMotor>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::get_useLimits", kJointUnit, Get<&HingeJoint::GetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::set_useLimits", kJointUnit, Set<&HingeJoint::SetUseLimits>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::get_useSpring", kJointUnit, Get<&HingeJoint::GetUseSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::set_useSpring", kJointUnit, Set<&HingeJoint::SetUseSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::get_velocity", kJointUnit, Get<&HingeJoint::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.HingeJoint::get_angle", kJointUnit, Get<&HingeJoint::GetAngle>),

        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::get_spring", kJointUnit, Get<&SpringJoint::GetSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::set_spring", kJointUnit, Set<&SpringJoint::SetSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::get_damper", kJointUnit, Get<&SpringJoint::GetDamper>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::set_damper", kJointUnit, Set<&SpringJoint::SetDamper>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::get_minDistance", kJointUnit, Get<&SpringJoint::GetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::set_minDistance", kJointUnit, Set<&SpringJoint::SetMinDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::get_maxDistance", kJointUnit, Get<&SpringJoint::GetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::set_maxDistance", kJointUnit, Set<&SpringJoint::SetMaxDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::get_tolerance", kJointUnit, Get<&SpringJoint::GetTolerance>),
        NORVO_ICALL_OF_AT("NorvoEngine.SpringJoint::set_tolerance", kJointUnit, Set<&SpringJoint::SetTolerance>),

        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_swingAxis", kJointUnit,
                          Get<&CharacterJoint::GetSwingAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_swingAxis", kJointUnit,
                          Set<&CharacterJoint::SetSwingAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_twistLimitSpring", kJointUnit,
                          Get<&CharacterJoint::GetTwistLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_twistLimitSpring", kJointUnit,
                          Set<&CharacterJoint::SetTwistLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_swingLimitSpring", kJointUnit,
                          Get<&CharacterJoint::GetSwingLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_swingLimitSpring", kJointUnit,
                          Set<&CharacterJoint::SetSwingLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", kJointUnit,
                          Get<&CharacterJoint::GetLowTwistLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", kJointUnit,
                          Set<&CharacterJoint::SetLowTwistLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_highTwistLimit", kJointUnit,
                          Get<&CharacterJoint::GetHighTwistLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_highTwistLimit", kJointUnit,
                          Set<&CharacterJoint::SetHighTwistLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_swing1Limit", kJointUnit,
                          Get<&CharacterJoint::GetSwing1Limit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_swing1Limit", kJointUnit,
                          Set<&CharacterJoint::SetSwing1Limit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_get_swing2Limit", kJointUnit,
                          Get<&CharacterJoint::GetSwing2Limit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::INTERNAL_set_swing2Limit", kJointUnit,
                          Set<&CharacterJoint::SetSwing2Limit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::get_enableProjection", kJointUnit,
                          Get<&CharacterJoint::GetEnableProjection>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::set_enableProjection", kJointUnit,
                          Set<&CharacterJoint::SetEnableProjection>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::get_projectionDistance", kJointUnit,
                          Get<&CharacterJoint::GetProjectionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::set_projectionDistance", kJointUnit,
                          Set<&CharacterJoint::SetProjectionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::get_projectionAngle", kJointUnit,
                          Get<&CharacterJoint::GetProjectionAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterJoint::set_projectionAngle", kJointUnit,
                          Set<&CharacterJoint::SetProjectionAngle>),

        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", kJointUnit,
                          Get<&ConfigurableJoint::GetSecondaryAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", kJointUnit,
                          Set<&ConfigurableJoint::SetSecondaryAxis>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_xMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetXMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_xMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetXMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_yMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetYMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_yMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetYMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_zMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetZMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_zMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetZMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_angularXMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularXMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_angularXMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularXMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_angularYMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularYMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_angularYMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularYMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_angularZMotion", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularZMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_angularZMotion", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularZMotion>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_linearLimitSpring", kJointUnit,
                          Get<&ConfigurableJoint::GetLinearLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_linearLimitSpring", kJointUnit,
                          Set<&ConfigurableJoint::SetLinearLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularXLimitSpring", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularXLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularXLimitSpring", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularXLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularYZLimitSpring", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularYZLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularYZLimitSpring", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularYZLimitSpring>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_linearLimit", kJointUnit,
                          Get<&ConfigurableJoint::GetLinearLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_linearLimit", kJointUnit,
                          Set<&ConfigurableJoint::SetLinearLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", kJointUnit,
                          Get<&ConfigurableJoint::GetLowAngularXLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", kJointUnit,
                          Set<&ConfigurableJoint::SetLowAngularXLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", kJointUnit,
                          Get<&ConfigurableJoint::GetHighAngularXLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", kJointUnit,
                          Set<&ConfigurableJoint::SetHighAngularXLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularYLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularYLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularZLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularZLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_targetPosition", kJointUnit,
                          Get<&ConfigurableJoint::GetTargetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_targetPosition", kJointUnit,
                          Set<&ConfigurableJoint::SetTargetPosition>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", kJointUnit,
                          Get<&ConfigurableJoint::GetTargetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", kJointUnit,
                          Set<&ConfigurableJoint::SetTargetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_xDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetXDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_xDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetXDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_yDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetYDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_yDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetYDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_zDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetZDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_zDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetZDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_targetRotation", kJointUnit,
                          Get<&ConfigurableJoint::GetTargetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_targetRotation", kJointUnit,
                          Set<&ConfigurableJoint::SetTargetRotation>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", kJointUnit,
                          Get<&ConfigurableJoint::GetTargetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", kJointUnit,
                          Set<&ConfigurableJoint::SetTargetAngularVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_rotationDriveMode", kJointUnit,
                          Get<&ConfigurableJoint::GetRotationDriveMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_rotationDriveMode", kJointUnit,
                          Set<&ConfigurableJoint::SetRotationDriveMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularXDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularXDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetAngularYZDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetAngularYZDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", kJointUnit,
                          Get<&ConfigurableJoint::GetSlerpDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", kJointUnit,
                          Set<&ConfigurableJoint::SetSlerpDrive>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_projectionMode", kJointUnit,
                          Get<&ConfigurableJoint::GetProjectionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_projectionMode", kJointUnit,
                          Set<&ConfigurableJoint::SetProjectionMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_projectionDistance", kJointUnit,
                          Get<&ConfigurableJoint::GetProjectionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_projectionDistance", kJointUnit,
                          Set<&ConfigurableJoint::SetProjectionDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_projectionAngle", kJointUnit,
                          Get<&ConfigurableJoint::GetProjectionAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_projectionAngle", kJointUnit,
                          Set<&ConfigurableJoint::SetProjectionAngle>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_configuredInWorldSpace", kJointUnit,
                          Get<&ConfigurableJoint::GetConfiguredInWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_configuredInWorldSpace", kJointUnit,
                          Set<&ConfigurableJoint::SetConfiguredInWorldSpace>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::get_swapBodies", kJointUnit,
                          Get<&ConfigurableJoint::GetSwapBodies>),
        NORVO_ICALL_OF_AT("NorvoEngine.ConfigurableJoint::set_swapBodies", kJointUnit,
                          Set<&ConfigurableJoint::SetSwapBodies>),
    };
}

// The one name here with external linkage; the functions and the table sit in the unnamed
// namespace and are reached through the pointers registered here. It must run before a script uses
// a joint property, because until then the runtime has no native function to match to the names in
// the table.
void ExportJointBindings()
{
    // The array is passed whole, with no count beside it, so a row added to or removed from the
    // table needs no other change here. The rows of all five classes go in together, and a joint
    // type without rows of its own still has the ones registered for Joint.
    RegisterICalls(kJointCalls);
}
