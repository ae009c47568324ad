using NorvoEngine;

// What the sandbox rigs up when it starts: a weight on a spring and two on
// ropes that hold a pull of 30, each from its hook; the pool's crates'
// densities; the elevator's car on
// a slider that its motor drives up to its stop; and a ball thrown up
// through the one-way platform.
public class Rigging : MonoBehaviour
{
    public const float RopeLength = 2.0f;
    public const float RopeStrength = 30.0f;
    public const float ElevatorTravel = 3.0f;

    void Awake()
    {
        SpringJoint2D spring = Hang<SpringJoint2D>("Spring Weight", "Spring Hook");
        spring.autoConfigureDistance = false;
        spring.distance = RopeLength;
        spring.frequency = 1.0f;
        spring.dampingRatio = 0.1f;

        foreach (string weight in new[] { "Light Weight", "Heavy Weight" })
        {
            DistanceJoint2D rope = Hang<DistanceJoint2D>(weight, weight.Replace("Weight", "Hook"));
            rope.autoConfigureDistance = false;
            rope.distance = RopeLength;
            rope.breakForce = RopeStrength;
        }
        GameObject.Find("Heavy Weight").GetComponent<Rigidbody2D>().mass = 5;
        // The pool's crates: one lighter than the water, one heavier.
        GameObject.Find("Float Crate").GetComponent<Collider2D>().density = 1;
        GameObject.Find("Heavy Crate").GetComponent<Collider2D>().density = 5;

        // The rail is the car's own up; the car rises as the rail's world
        // point falls along it, so its travel runs below zero.
        SliderJoint2D slider = Hang<SliderJoint2D>("Elevator", "Elevator");
        slider.autoConfigureAngle = false;
        slider.angle = 90;
        JointTranslationLimits2D limits = new JointTranslationLimits2D();
        limits.min = -ElevatorTravel;
        limits.max = 0;
        slider.limits = limits;
        JointMotor2D motor = new JointMotor2D();
        motor.motorSpeed = -2;
        motor.maxMotorTorque = 1000;
        slider.motor = motor;
        slider.useLimits = true;
    }

    void Start()
    {
        GameObject.Find("Jumper").GetComponent<Rigidbody2D>().velocity = new Vector2(0, 10);
    }

    // A joint from the body's middle to a point of the world: the hook's.
    static T Hang<T>(string body, string hook) where T : AnchoredJoint2D
    {
        T joint = GameObject.Find(body).AddComponent<T>();
        joint.autoConfigureConnectedAnchor = false;
        joint.anchor = Vector2.zero;
        joint.connectedAnchor = GameObject.Find(hook).transform.position;
        return joint;
    }
}
