using NorvoEngine;

// A flipper on its hinge: its spring swings it towards the pressed angle
// while its key is held and back towards rest when let go; both lie past
// the hinge's limits, which stop it at each end.
public class FlipperBat : MonoBehaviour
{
    const float RestPosition = -20;
    const float PressedPosition = 70;
    const float HitStrength = 10000;
    const float FlipperDamper = 150;

    HingeJoint hinge;

    public KeyCode Key { get; private set; }
    public string Side { get; private set; }
    public bool Pressed { get; private set; }

    void Awake()
    {
        hinge = GetComponent<HingeJoint>();
        // A flipper swings far faster than a body may turn by default.
        GetComponent<Rigidbody>().maxAngularVelocity = 60;
        Side = name.StartsWith("Left") ? "Left" : "Right";
        Key = Side == "Left" ? KeyCode.LeftArrow : KeyCode.RightArrow;
        hinge.useSpring = true;
        Press(false);
    }

    public void Press(bool down)
    {
        Pressed = down;
        JointSpring spring = new JointSpring();
        spring.spring = HitStrength;
        spring.damper = FlipperDamper;
        spring.targetPosition = down ? PressedPosition : RestPosition;
        hinge.spring = spring;
    }

    // The lowest angle the flipper was seen at while let go.
    public float LowestLetGo { get; private set; }

    void Start()
    {
        LowestLetGo = float.MaxValue;
    }

    void FixedUpdate()
    {
        if (!Pressed)
            LowestLetGo = Mathf.Min(LowestLetGo, Angle);
    }

    // The fixed steps the held flipper's spring takes to swing it from its
    // lower limit onto its upper one: its torque on the flipper's inertia
    // about the hinge at its end, stepped as a solver steps a stiff spring
    // (implicitly), no faster than the body may turn.
    public int StepsToUpperLimit()
    {
        Rigidbody body = GetComponent<Rigidbody>();
        float arm = transform.localScale.x * 0.5f;
        float inertia = body.inertiaTensor.y + body.mass * arm * arm;
        float h = Time.fixedDeltaTime;
        float angle = hinge.limits.min * Mathf.Deg2Rad, speed = 0;
        float target = PressedPosition * Mathf.Deg2Rad, top = hinge.limits.max * Mathf.Deg2Rad;
        for (int step = 1; step <= 600; ++step)
        {
            speed = (speed + h * HitStrength * (target - angle) / inertia) /
                    (1 + h * (FlipperDamper + h * HitStrength) / inertia);
            speed = Mathf.Min(speed, body.maxAngularVelocity);
            angle += h * speed;
            if (angle >= top)
                return step;
        }
        return 600;
    }

    public float Angle { get { return hinge.angle; } }
    public JointLimits Limits { get { return hinge.limits; } }
}
