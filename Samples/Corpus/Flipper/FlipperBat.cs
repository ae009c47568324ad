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

    public float Angle { get { return hinge.angle; } }
    public JointLimits Limits { get { return hinge.limits; } }
}
