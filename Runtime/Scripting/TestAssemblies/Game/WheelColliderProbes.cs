using System;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the wheel collider calls; each returns what it saw, an
// exception as "Type: message".
public static class WheelColliderProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    // Stored values with their clamps; drive values of a wheel without a slot.
    public static string Stored(WheelCollider wheel)
    {
        wheel.mass = 0;
        wheel.wheelDampingRate = 0;
        wheel.radius = 0.45f;
        wheel.center = new Vector3(0, 0.5f, 0);
        JointSpring spring = new JointSpring();
        spring.spring = 2000; spring.damper = 30; spring.targetPosition = 0.25f;
        wheel.suspensionSpring = spring;
        WheelFrictionCurve curve = wheel.forwardFriction;
        curve.stiffness = 2;
        wheel.forwardFriction = curve;
        wheel.motorTorque = 100;
        wheel.steerAngle = 20;
        return F(wheel.mass * 100000) + " " + F(wheel.wheelDampingRate) + " " + F(wheel.radius) + " " + F(wheel.center.y) + " " +
               F(wheel.suspensionSpring.spring) + " " + F(wheel.suspensionSpring.targetPosition) + " " + F(wheel.forwardFriction.stiffness) +
               " " + F(wheel.forwardFriction.extremumSlip) + " " + F(wheel.sidewaysFriction.asymptoteValue) + " " + F(wheel.motorTorque) +
               " " + F(wheel.steerAngle) + " " + wheel.isGrounded + " " + F(wheel.sprungMass) + " " + F(wheel.rpm);
    }

    // A pose of a wheel without a slot is the origin; a hit in the air leaves the record.
    public static string InTheAir(WheelCollider wheel)
    {
        Vector3 position = new Vector3(7, 7, 7);
        Quaternion rotation = new Quaternion(1, 2, 3, 4);
        wheel.GetWorldPose(out position, out rotation);
        WheelHit hit = new WheelHit();
        hit.force = 5;
        bool grounded = wheel.GetGroundHit(out hit);
        return F(position.x) + " " + F(rotation.w) + " " + grounded + " " + F(hit.force);
    }

    public static string Steer(WheelCollider wheel)
    {
        wheel.steerAngle = 400;
        return F(wheel.steerAngle);
    }

    public static string Grounded(WheelCollider wheel)
    {
        WheelHit hit;
        bool grounded = wheel.GetGroundHit(out hit);
        return grounded + " " + (hit.collider != null ? hit.collider.GetType().Name : "none") + " " + F(hit.normal.y) + " " +
               (hit.force > 0) + " " + wheel.isGrounded;
    }

    // Each property set to the value it holds on a sleeping car: "A" when that woke it.
    public static string SetUnchanged(WheelCollider wheel)
    {
        Rigidbody body = wheel.attachedRigidbody;
        Action[] setters = {
            () => wheel.center = wheel.center,
            () => wheel.radius = wheel.radius,
            () => wheel.suspensionSpring = wheel.suspensionSpring,
            () => wheel.suspensionDistance = wheel.suspensionDistance,
            () => wheel.forceAppPointDistance = wheel.forceAppPointDistance,
            () => wheel.mass = wheel.mass,
            () => wheel.wheelDampingRate = wheel.wheelDampingRate,
            () => wheel.forwardFriction = wheel.forwardFriction,
            () => wheel.sidewaysFriction = wheel.sidewaysFriction,
        };
        string seen = "";
        foreach (Action set in setters)
        {
            body.Sleep();
            bool slept = body.IsSleeping();
            set();
            seen += !slept ? "?" : body.IsSleeping() ? "S" : "A";
        }
        return seen;
    }

    public static string Destroyed(WheelCollider wheel)
    {
        return Try(() => F(wheel.radius));
    }
}
