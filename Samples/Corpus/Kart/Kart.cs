using System.Collections.Generic;
using NorvoEngine;

// A kart on four wheel colliders tuned here at the start: the rear pair
// drives, the front pair steers, all four brake. Its driver sets throttle,
// steering and braking; the wheels' models follow their colliders.
public class Kart : MonoBehaviour
{
    public float maxMotorTorque = 700;
    public float maxBrakeTorque = 4000;
    public float maxSteerAngle = 30;

    // -1 to 1 each; braking 0 to 1.
    public float Throttle { get; set; }
    public float Steering { get; set; }
    public float Braking { get; set; }

    readonly List<WheelCollider> front = new List<WheelCollider>();
    readonly List<WheelCollider> rear = new List<WheelCollider>();
    readonly List<WheelCollider> wheels = new List<WheelCollider>();
    readonly Dictionary<WheelCollider, Transform> models = new Dictionary<WheelCollider, Transform>();
    Rigidbody body;

    public Rigidbody Body { get { return body; } }
    public List<WheelCollider> Front { get { return front; } }
    public List<WheelCollider> Rear { get { return rear; } }
    public List<WheelCollider> Wheels { get { return wheels; } }
    public float Speed { get { return Vector3.Dot(body.velocity, transform.forward); } }

    void Awake()
    {
        body = GetComponent<Rigidbody>();
        body.centerOfMass = new Vector3(0, -0.3f, 0);
        foreach (WheelCollider wheel in GetComponentsInChildren<WheelCollider>())
        {
            Tune(wheel);
            wheels.Add(wheel);
            (wheel.transform.localPosition.z > 0 ? front : rear).Add(wheel);
            Transform model = transform.Find(wheel.name + " Model");
            if (model != null)
                models[wheel] = model;
        }
    }

    static void Tune(WheelCollider wheel)
    {
        wheel.radius = 0.33f;
        wheel.suspensionDistance = 0.2f;
        JointSpring spring = new JointSpring();
        spring.spring = 35000;
        spring.damper = 4500;
        spring.targetPosition = 0.5f;
        wheel.suspensionSpring = spring;
        WheelFrictionCurve forward = wheel.forwardFriction;
        forward.stiffness = 1.2f;
        wheel.forwardFriction = forward;
        WheelFrictionCurve sideways = wheel.sidewaysFriction;
        sideways.stiffness = 1.1f;
        wheel.sidewaysFriction = sideways;
    }

    void Update()
    {
        foreach (KeyValuePair<WheelCollider, Transform> pair in models)
        {
            Vector3 position;
            Quaternion rotation;
            pair.Key.GetWorldPose(out position, out rotation);
            pair.Value.position = position;
            pair.Value.rotation = rotation;
        }
    }

    void FixedUpdate()
    {
        foreach (WheelCollider wheel in rear)
            wheel.motorTorque = Throttle * maxMotorTorque;
        foreach (WheelCollider wheel in front)
            wheel.steerAngle = Steering * maxSteerAngle;
        foreach (WheelCollider wheel in wheels)
            wheel.brakeTorque = Braking * maxBrakeTorque;
    }

    public bool AllGrounded()
    {
        foreach (WheelCollider wheel in wheels)
            if (!wheel.isGrounded)
                return false;
        return true;
    }
}
