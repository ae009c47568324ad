using System.Collections.Generic;
using NorvoEngine;

// A car on four wheel colliders: the rear pair drives, the front pair
// steers, all four brake. What it is asked to do comes from the arrow keys
// (the vertical axis drives, or brakes while the car rolls forward; the
// horizontal one steers) or from whoever sets throttle, steering and
// braking (the race's driver). The wheels' models follow their colliders.
public class Car : MonoBehaviour
{
    public float maxMotorTorque = 700;
    public float maxBrakeTorque = 4000;
    public float maxSteerAngle = 30;
    // The arrow keys drive it no faster.
    public float topSpeed = 6;

    // -1 to 1 each; braking 0 to 1.
    public float throttle, steering, braking;
    public bool keyboard;

    readonly List<WheelCollider> front = new List<WheelCollider>();
    readonly List<WheelCollider> rear = new List<WheelCollider>();
    readonly Dictionary<WheelCollider, Transform> models = new Dictionary<WheelCollider, Transform>();
    Rigidbody body;
    bool brakingToStand;

    public Rigidbody Body { get { return body; } }
    public List<WheelCollider> Front { get { return front; } }
    public List<WheelCollider> Rear { get { return rear; } }

    // Forward speed in metres a second.
    public float Speed { get { return Vector3.Dot(body.velocity, transform.forward); } }

    void Awake()
    {
        body = GetComponent<Rigidbody>();
        // Low, so it leans less in the bends.
        body.centerOfMass = new Vector3(0, -0.3f, 0);
        foreach (WheelCollider wheel in GetComponentsInChildren<WheelCollider>())
        {
            (wheel.transform.localPosition.z > 0 ? front : rear).Add(wheel);
            Transform model = transform.Find(wheel.name + " Model");
            if (model != null)
                models[wheel] = model;
        }
    }

    void Update()
    {
        if (keyboard)
        {
            float vertical = Input.GetAxis("Vertical");
            steering = Input.GetAxis("Horizontal");
            // Down brakes a car that rolls forward until the key is let go;
            // pressed at a stand, it backs the car.
            if (vertical >= 0)
                brakingToStand = false;
            else if (Speed > 0.5f)
                brakingToStand = true;
            throttle = brakingToStand || Speed > topSpeed ? 0 : vertical;
            braking = brakingToStand ? -vertical : 0;
        }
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
            wheel.motorTorque = throttle * maxMotorTorque;
        foreach (WheelCollider wheel in front)
            wheel.steerAngle = steering * maxSteerAngle;
        foreach (WheelCollider wheel in models.Keys)
            wheel.brakeTorque = braking * maxBrakeTorque;
    }

    public bool AllGrounded()
    {
        foreach (WheelCollider wheel in models.Keys)
            if (!wheel.isGrounded)
                return false;
        return true;
    }
}
