using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the joint calls; each returns what it saw, an exception as
// "Type: message".
public static class JointProbe
{
    // Thousandths, without the culture-dependent float formatting.
    static string F(float value)
    {
        if (float.IsPositiveInfinity(value))
            return "inf";
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    public static string HingeLimits(HingeJoint hinge)
    {
        JointLimits limits = new JointLimits();
        limits.min = 60;
        limits.max = 30;
        hinge.limits = limits;
        hinge.useLimits = true;
        JointMotor motor = hinge.motor;
        motor.freeSpin = true;
        motor.targetVelocity = 90;
        hinge.motor = motor;
        return F(hinge.limits.min) + " " + F(hinge.limits.max) + " " + hinge.useLimits + " " + hinge.motor.freeSpin + " " + F(hinge.motor.targetVelocity);
    }

    public static string BaseSettings(Joint joint, Rigidbody body)
    {
        joint.breakForce = float.PositiveInfinity;
        joint.breakTorque = 7;
        joint.anchor = new Vector3(0, 1, 0);
        joint.enableCollision = true;
        joint.connectedBody = body;
        string connected = joint.connectedBody == null ? "null" : joint.connectedBody.name;
        joint.connectedBody = null;
        return F(joint.breakForce) + " " + F(joint.breakTorque) + " " + F(joint.anchor.y) + " " + joint.enableCollision + " " + connected + " " +
               (joint.connectedBody == null ? "null" : "set");
    }

    public static string SoftLimits(CharacterJoint character, ConfigurableJoint configurable, SpringJoint spring)
    {
        SoftJointLimit low = character.lowTwistLimit;
        low.limit = 100;
        character.lowTwistLimit = low;
        configurable.xMotion = (ConfigurableJointMotion)7;
        configurable.targetRotation = new Quaternion(float.NaN, 0, 0, 1);
        spring.tolerance = 0;
        return F(character.lowTwistLimit.limit) + " " + (int)configurable.xMotion + " " + F(configurable.targetRotation.w) + " " +
               (spring.tolerance == 1e-20f);
    }

    public static string Read(Joint joint)
    {
        return Try(() => F(joint.breakTorque));
    }

    public static string OnWorker(Joint joint)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => F(joint.breakForce)));
        worker.Start();
        worker.Join();
        return seen;
    }
}
