using System.Collections.Generic;
using System.Globalization;
using NorvoEngine;

// A one-lap kart race of three rule-driven karts, laps counted by the
// gates in order. Before the lights go green the race looks the grid over
// with the physics queries; the blue kart tows a trailer on a tow bar made
// here; a marshal walks the pit lane while they race.
public class KartRace : MonoBehaviour
{
    public Kart red;
    public Kart blue;
    public Kart green;
    public Transform trailer;
    public Marshal marshal;

    public static KartRace Instance { get; private set; }

    const int KartLayer = 8;
    const int KartMask = 1 << KartLayer;
    const float TowSlack = 0.3f;
    const float TowSwing = 40;

    enum Phase { Grid, Racing, Done }
    Phase phase = Phase.Grid;

    class Progress
    {
        public int lap;
        public int nextGate;
        public float startedAt;
        public float lapTime = -1;
        public int outOfOrder;
    }
    readonly Dictionary<Kart, Progress> progress = new Dictionary<Kart, Progress>();
    readonly List<string> finishOrder = new List<string>();

    ConfigurableJoint towBar;
    bool lookedOver;
    int racingFrames, groundedFrames;
    float redAt20 = -1, blueAt20 = -1;
    // Speed gained a frame on full throttle, off the grid, by kart.
    readonly Dictionary<Kart, float> gained = new Dictionary<Kart, float>();
    readonly Dictionary<Kart, int> gainedFrames = new Dictionary<Kart, int>();
    readonly Dictionary<Kart, float> lastSpeed = new Dictionary<Kart, float>();
    readonly Dictionary<Kart, bool> lastFull = new Dictionary<Kart, bool>();
    float marshalFeetAtStart;
    float mostForwardSlip, mostSidewaysSlip, fastestRear, widestSteer;
    string groundUnder = "";
    float groundForce;
    float widestTowSlack, widestTowSwing, trailerTravel, farthestFromBlue;
    Vector3 trailerLast;
    GUIStyle labelStyle;

    static string Text(float value) { return value.ToString("F2", CultureInfo.InvariantCulture); }

    void Awake()
    {
        Instance = this;
    }

    void Start()
    {
        Verdict.Begin("Kart");
        foreach (Kart kart in new[] { red, blue, green })
            progress[kart] = new Progress();
        ShapeTrailer();
        MakeTowBar();
    }

    // The trailer's body: a bar of a capsule lying across the kart's path.
    void ShapeTrailer()
    {
        CapsuleCollider bar = trailer.GetComponent<CapsuleCollider>();
        bar.direction = 0;
        bar.radius = 0.2f;
        bar.height = 1.2f;
        bar.center = Vector3.zero;
        Verdict.Equal("the trailer's capsule lies along its X axis", 0, bar.direction);
        Vector3 size = bar.bounds.size;
        Verdict.Check("the trailer's capsule spans the track's width, thin along the kart",
                      Mathf.Abs(size.z - 1.2f) < 0.01f && Mathf.Abs(size.x - 0.4f) < 0.01f && Mathf.Abs(size.y - 0.4f) < 0.01f,
                      size.ToString());
    }

    // Fixed across and up, sliding a little along the kart with a spring,
    // swinging left and right within its limit.
    void MakeTowBar()
    {
        towBar = trailer.gameObject.AddComponent<ConfigurableJoint>();
        towBar.connectedBody = blue.Body;
        towBar.anchor = new Vector3(0, 0, 0.5f);
        towBar.axis = Vector3.right;
        towBar.secondaryAxis = Vector3.up;
        towBar.xMotion = ConfigurableJointMotion.Locked;
        towBar.yMotion = ConfigurableJointMotion.Locked;
        towBar.zMotion = ConfigurableJointMotion.Limited;
        towBar.angularXMotion = ConfigurableJointMotion.Locked;
        towBar.angularYMotion = ConfigurableJointMotion.Limited;
        towBar.angularZMotion = ConfigurableJointMotion.Locked;
        SoftJointLimit slack = new SoftJointLimit();
        slack.limit = TowSlack;
        towBar.linearLimit = slack;
        SoftJointLimit swing = new SoftJointLimit();
        swing.limit = TowSwing;
        towBar.angularYLimit = swing;
        JointDrive spring = new JointDrive();
        spring.positionSpring = 500;
        spring.positionDamper = 50;
        spring.maximumForce = 100000;
        towBar.zDrive = spring;
        Verdict.Equal("the tow bar slides along the kart within its limit", ConfigurableJointMotion.Limited, towBar.zMotion);
        Verdict.Near("the tow bar's slack", TowSlack, towBar.linearLimit.limit, 0.0001f);
        Verdict.Near("the tow bar's spring", 500, towBar.zDrive.positionSpring, 0.01f);
        trailerLast = trailer.position;
    }

    // Where the tow bar's two ends are apart, and how far the trailer turned
    // off the kart's heading.
    float TowSlackNow()
    {
        Vector3 onTrailer = trailer.TransformPoint(towBar.anchor);
        Vector3 onKart = blue.transform.TransformPoint(towBar.connectedAnchor);
        return Vector3.Distance(onTrailer, onKart);
    }

    public void Passed(Gate gate, Kart kart)
    {
        Progress state;
        if (phase != Phase.Racing || !progress.TryGetValue(kart, out state) || state.lapTime >= 0)
            return;
        if (state.lap == 0)
        {
            if (gate.index == 0)
            {
                state.lap = 1;
                state.nextGate = 1;
                state.startedAt = Time.time;
                Debug.Log(kart.name + " over the line");
            }
            return;
        }
        if (gate.index != state.nextGate)
        {
            state.outOfOrder++;
            return;
        }
        state.nextGate = (gate.index + 1) % 4;
        if (gate.index != 0)
            return;
        state.lapTime = Time.time - state.startedAt;
        finishOrder.Add(kart.name);
        Debug.Log(kart.name + " finished " + finishOrder.Count + ": " + Text(state.lapTime) + " s");
        if (finishOrder.Count == 3)
            Finish();
    }

    void Update()
    {
        if (phase == Phase.Grid && Time.frameCount > 10 && !lookedOver)
        {
            LookOverTheGrid();
            lookedOver = true;
            // A player starts the lights; in batch mode they go at once.
            if (!Application.isBatchmode)
                Debug.Log("Press Space for the lights");
        }
        if (phase == Phase.Grid && lookedOver && (Application.isBatchmode || Input.GetKeyDown(KeyCode.Space)))
        {
            phase = Phase.Racing;
            foreach (Kart kart in progress.Keys)
                kart.GetComponent<Rival>().Go();
            marshalFeetAtStart = marshal.Controller.bounds.min.y;
            marshal.Walk();
            Debug.Log("Race started");
        }
        else if (phase == Phase.Racing)
        {
            Watch();
            if (racingFrames == 15)
                Verdict.Screenshot();
            if (racingFrames > 1500)
                Verdict.GiveUp("every kart's lap (" + finishOrder.Count + " done)");
        }
    }

    // The queries the rivals and the race steward use, on the grid at rest:
    // each kart and cone is where the scene put it.
    void LookOverTheGrid()
    {
        float sprung = 0;
        foreach (WheelCollider wheel in red.Wheels)
            sprung += wheel.sprungMass;
        Verdict.InRange("the red kart's springs carry its weight (kg)", 900, 1100, sprung);
        WheelCollider tuned = blue.Wheels[0];
        Verdict.Near("a wheel's radius as its kart tuned it", 0.33f, tuned.radius, 0.0001f);
        Verdict.Near("a wheel's suspension travel as its kart tuned it", 0.2f, tuned.suspensionDistance, 0.0001f);
        Verdict.Near("a wheel's spring as its kart tuned it", 35000, tuned.suspensionSpring.spring, 0.01f);
        Verdict.Near("a wheel's forward grip as its kart tuned it", 1.2f, tuned.forwardFriction.stiffness, 0.0001f);
        Verdict.Near("a wheel's sideways grip as its kart tuned it", 1.1f, tuned.sidewaysFriction.stiffness, 0.0001f);

        // The green kart looks ahead: the trailer first, then the karts.
        Vector3 nose = green.transform.position + green.transform.up * 0.4f + green.transform.forward * 2.2f;
        Vector3 ahead = green.transform.forward;
        RaycastHit hit;
        bool any = Physics.SphereCast(nose, 0.4f, ahead, out hit, 30);
        Verdict.Equal("the green kart's sphere cast meets the trailer first", "Trailer", any ? hit.collider.name : "nothing");
        Verdict.InRange("the trailer's distance ahead of the green kart (m)", 0.3f, 1.3f, any ? hit.distance : -1);
        any = Physics.SphereCast(nose, 0.4f, ahead, out hit, 30, KartMask, QueryTriggerInteraction.Ignore);
        Verdict.Equal("on the karts' layer the sphere cast meets the blue kart", "Blue", any ? hit.collider.name : "nothing");
        Verdict.Equal("every kart ahead on the karts' layer", "Blue,Red",
                      Names(Physics.SphereCastAll(nose, 0.4f, ahead, 30, KartMask, QueryTriggerInteraction.Ignore)));
        RaycastHit[] room = new RaycastHit[1];
        Verdict.Equal("a cast into a buffer of one fills one", 1,
                      Physics.SphereCastNonAlloc(nose, 0.4f, ahead, room, 30, KartMask, QueryTriggerInteraction.Ignore));
        RaycastHit[] withGates = Physics.RaycastAll(nose, ahead, 30, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Collide);
        RaycastHit[] withoutGates = Physics.RaycastAll(nose, ahead, 30, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore);
        Verdict.Check("a ray down the grid sees the start gate only when it asks for triggers",
                      Names(withGates).Contains("Gate 0") && !Names(withoutGates).Contains("Gate 0") &&
                      withGates.Length == withoutGates.Length + 1,
                      Names(withGates) + " / " + Names(withoutGates));
        Verdict.Equal("a ray down the grid on the karts' layer meets both karts ahead", 2,
                      Physics.RaycastNonAlloc(nose, ahead, new RaycastHit[8], 30, KartMask, QueryTriggerInteraction.Ignore));
        Verdict.Equal("no kart stands over the start line before the lights", false,
                      Physics.Raycast(new Vector3(0, 0.8f, -1.5f), Vector3.back, 4, KartMask));
        Verdict.Equal("a kart stands across the grid behind it", true,
                      Physics.Raycast(new Vector3(-1.5f, 0.8f, -1.5f), Vector3.back, 4, KartMask));
        Vector3 bounded = blue.GetComponent<BoxCollider>().ClosestPointOnBounds(nose);
        Verdict.InRange("the blue kart's tail is the nearest point of its bounds (x)", -8.8f, -8.6f, bounded.x);

        // The red kart's bumper: a box cast meets the gate it is about to cross.
        Vector3 bumper = red.transform.position + red.transform.up * 0.4f + red.transform.forward * 1.9f;
        Vector3 half = new Vector3(0.7f, 0.2f, 0.1f);
        any = Physics.BoxCast(bumper, half, red.transform.forward, out hit, red.transform.rotation, 5,
                              Physics.DefaultRaycastLayers, QueryTriggerInteraction.Collide);
        Verdict.Equal("the red kart's box cast meets the start gate", "Gate 0", any ? hit.collider.name : "nothing");
        Verdict.Equal("the box cast passes through the gate when triggers are ignored", false,
                      Physics.BoxCast(bumper, half, red.transform.forward, out hit, red.transform.rotation, 5,
                                      Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore));
        Verdict.Equal("every gate ahead of the red kart's box", "Gate 0",
                      Names(Physics.BoxCastAll(bumper, half, red.transform.forward, red.transform.rotation, 20,
                                               Physics.DefaultRaycastLayers, QueryTriggerInteraction.Collide)));
        RaycastHit[] four = new RaycastHit[4];
        Verdict.Equal("the box cast's hits in a buffer", 1,
                      Physics.BoxCastNonAlloc(bumper, half, red.transform.forward, four, red.transform.rotation, 20,
                                              Physics.DefaultRaycastLayers, QueryTriggerInteraction.Collide));

        // The blue kart's own sweep finds the red kart ahead of it.
        any = blue.Body.SweepTest(blue.transform.forward, out hit, 10, QueryTriggerInteraction.Ignore);
        Verdict.Equal("the blue kart's sweep meets the red kart", "Red", any ? hit.collider.name : "nothing");
        Verdict.InRange("the red kart's distance ahead of the blue kart (m)", 0.6f, 1.6f, any ? hit.distance : -1);
        Verdict.Check("the blue kart's sweep through the field meets the red kart and the gate",
                      Names(blue.Body.SweepTestAll(blue.transform.forward, 20, QueryTriggerInteraction.Collide)).Contains("Red") &&
                      Names(blue.Body.SweepTestAll(blue.transform.forward, 20, QueryTriggerInteraction.Collide)).Contains("Gate 0"),
                      Names(blue.Body.SweepTestAll(blue.transform.forward, 20, QueryTriggerInteraction.Collide)));

        // The steward counts the cones set out along the straight.
        Vector3 low = new Vector3(-11, 0.3f, -9.5f), high = new Vector3(-11, 1.0f, -9.5f);
        any = Physics.CapsuleCast(low, high, 0.2f, Vector3.right, out hit, 20, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore);
        Verdict.Equal("a capsule down the cone line meets the first cone", "Cone 0", any ? hit.collider.name : "nothing");
        Verdict.InRange("the first cone's distance (m)", 2.5f, 2.8f, any ? hit.distance : -1);
        Verdict.Equal("every cone down the line", "Cone 0,Cone 1,Cone 2,Cone 3,Cone 4",
                      Names(Physics.CapsuleCastAll(low, high, 0.2f, Vector3.right, 20, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore)));
        RaycastHit[] three = new RaycastHit[3];
        Verdict.Equal("the capsule's hits bounded by the buffer", 3,
                      Physics.CapsuleCastNonAlloc(low, high, 0.2f, Vector3.right, three, 20, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore));
        Vector3 line = new Vector3(-2, 0.6f, -9.5f), lineHalf = new Vector3(7, 0.25f, 0.5f);
        Verdict.Equal("the cones in a box round their line", "Cone 0,Cone 1,Cone 2,Cone 3,Cone 4",
                      Names(Physics.OverlapBox(line, lineHalf, Quaternion.identity, Physics.AllLayers, QueryTriggerInteraction.Ignore)));
        Collider[] overlapRoom = new Collider[3];
        Verdict.Equal("the box's colliders bounded by the buffer", 3,
                      Physics.OverlapBoxNonAlloc(line, lineHalf, overlapRoom, Quaternion.identity, Physics.AllLayers, QueryTriggerInteraction.Ignore));
        Vector3 grid = new Vector3(-7.5f, 0.7f, -3.5f);
        Verdict.Equal("the karts round the grid on their layer", "Blue,Green,Red",
                      Names(Physics.OverlapSphere(grid, 6.5f, KartMask)));
        Verdict.Equal("the grid's karts bounded by the buffer", 2,
                      Physics.OverlapSphereNonAlloc(grid, 6.5f, new Collider[2], KartMask));
        Verdict.Equal("a cone stands at the third place", true, Physics.CheckSphere(new Vector3(-2, 0.3f, -9.5f), 0.2f));
        Verdict.Equal("the grass beyond the cones is clear", false, Physics.CheckSphere(new Vector3(-2, 0.6f, -11.5f), 0.2f, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore));
        Verdict.Equal("a capsule along the cone line touches a cone", true, Physics.CheckCapsule(low, new Vector3(-7, 0.3f, -9.5f), 0.2f, Physics.DefaultRaycastLayers, QueryTriggerInteraction.Ignore));
        Verdict.Equal("a box between two cones touches neither", false,
                      Physics.CheckBox(new Vector3(-6.5f, 0.6f, -9.5f), new Vector3(0.5f, 0.25f, 0.3f)));
        Verdict.Equal("a box round the second cone touches it", true,
                      Physics.CheckBox(new Vector3(-5, 0.6f, -9.5f), new Vector3(0.5f, 0.25f, 0.3f)));
    }

    static string Names(RaycastHit[] hits)
    {
        List<string> names = new List<string>();
        foreach (RaycastHit hit in hits)
            names.Add(hit.collider.name);
        names.Sort(System.StringComparer.Ordinal);
        return string.Join(",", names.ToArray());
    }

    static string Names(Collider[] colliders)
    {
        List<string> names = new List<string>();
        foreach (Collider collider in colliders)
            names.Add(collider.name);
        names.Sort(System.StringComparer.Ordinal);
        return string.Join(",", names.ToArray());
    }

    void Watch()
    {
        racingFrames++;
        if (red.AllGrounded() && blue.AllGrounded() && green.AllGrounded())
            groundedFrames++;
        if (racingFrames == 20)
        {
            redAt20 = red.Speed;
            blueAt20 = blue.Speed;
        }
        foreach (Kart kart in progress.Keys)
        {
            float speed = kart.Speed;
            bool full = kart.Throttle == 1 && kart.Braking == 0;
            if (lastFull.ContainsKey(kart) && lastFull[kart] && speed < 3)
            {
                gained[kart] = (gained.ContainsKey(kart) ? gained[kart] : 0) + speed - lastSpeed[kart];
                gainedFrames[kart] = (gainedFrames.ContainsKey(kart) ? gainedFrames[kart] : 0) + 1;
            }
            lastSpeed[kart] = speed;
            lastFull[kart] = full;
        }
        WheelHit hit;
        foreach (WheelCollider wheel in blue.Rear)
        {
            fastestRear = Mathf.Max(fastestRear, wheel.rpm);
            if (wheel.GetGroundHit(out hit))
            {
                mostForwardSlip = Mathf.Max(mostForwardSlip, hit.forwardSlip);
                if (racingFrames == 30)
                {
                    groundUnder = hit.collider != null ? hit.collider.name : "no collider";
                    groundForce = hit.force;
                }
            }
        }
        foreach (WheelCollider wheel in blue.Front)
        {
            widestSteer = Mathf.Max(widestSteer, Mathf.Abs(wheel.steerAngle));
            if (wheel.GetGroundHit(out hit))
                mostSidewaysSlip = Mathf.Max(mostSidewaysSlip, Mathf.Abs(hit.sidewaysSlip));
        }
        widestTowSlack = Mathf.Max(widestTowSlack, TowSlackNow());
        widestTowSwing = Mathf.Max(widestTowSwing, Vector3.Angle(trailer.forward, blue.transform.forward));
        trailerTravel += Vector3.Distance(trailer.position, trailerLast);
        trailerLast = trailer.position;
        farthestFromBlue = Mathf.Max(farthestFromBlue, Vector3.Distance(trailer.position, blue.transform.position));
    }

    float Pull(Kart kart)
    {
        return gainedFrames.ContainsKey(kart) ? gained[kart] / gainedFrames[kart] : 0;
    }

    void Finish()
    {
        phase = Phase.Done;
        Verdict.Equal("the karts finished in their grid order, none overtaken", "Red,Blue,Green", string.Join(",", finishOrder.ToArray()));
        foreach (KeyValuePair<Kart, Progress> pair in progress)
        {
            Verdict.Equal(pair.Key.name + " took every gate in order", 0, pair.Value.outOfOrder);
            Verdict.InRange(pair.Key.name + "'s lap time (s)", 3, 30, pair.Value.lapTime);
        }
        float redPull = Pull(red), bluePull = Pull(blue), greenPull = Pull(green);
        Verdict.Check("more torque, more speed gained on full throttle", redPull > bluePull * 1.1f && bluePull > greenPull * 1.1f && greenPull > 0,
                      Text(redPull * 30) + ", " + Text(bluePull * 30) + ", " + Text(greenPull * 30) + " m/s a second");
        Verdict.Check("the blue kart held back for the red kart close ahead at the start",
                      blue.GetComponent<Rival>().BrakedForTraffic > 0 && blueAt20 < redAt20,
                      blue.GetComponent<Rival>().BrakedForTraffic + " frames, " + Text(blueAt20) + " m/s");
        Verdict.Check("every wheel kept the ground", groundedFrames >= racingFrames * 9 / 10,
                      groundedFrames + " of " + racingFrames + " frames");
        Verdict.Check("the driven wheels spun", fastestRear > 100, fastestRear + " rpm");
        Verdict.Check("the driven wheels slipped forward under the torque", mostForwardSlip > 0.01f, "slip " + mostForwardSlip);
        Verdict.Check("the steered wheels slipped sideways in the bends", mostSidewaysSlip > 0.01f, "slip " + mostSidewaysSlip);
        Verdict.InRange("the front wheels steered", 5, blue.maxSteerAngle, widestSteer);
        Verdict.Equal("a rear wheel stood on the grass", "Grass", groundUnder);
        Verdict.InRange("the ground carried a wheel's share of the weight (N)", 1500, 4000, groundForce);
        Verdict.Check("the tow bar ran out to its slack and no further", widestTowSlack > TowSlack - 0.05f && widestTowSlack <= TowSlack + 0.05f,
                      "apart " + widestTowSlack + " m");
        Verdict.Check("the trailer swung in the bends within its limit", widestTowSwing > 5 && widestTowSwing <= TowSwing + 5, widestTowSwing + " degrees");
        Verdict.Check("the trailer followed the kart round the lap", trailerTravel > 30 && farthestFromBlue < 4,
                      Text(trailerTravel) + " m travelled, " + Text(farthestFromBlue) + " m from the kart");
        CheckMarshal();
        Verdict.End();
    }

    void CheckMarshal()
    {
        CharacterController walker = marshal.Controller;
        Verdict.Near("the marshal's step", 0.3f, walker.stepOffset, 0.0001f);
        Verdict.Near("the marshal's slope limit", 45, walker.slopeLimit, 0.0001f);
        Verdict.Equal("the marshal does not push the karts", false, walker.detectCollisions);
        Verdict.Check("the marshal came down onto the lane before walking", Mathf.Abs(marshalFeetAtStart) < 0.05f, "feet at " + marshalFeetAtStart);
        Verdict.Check("the marshal stepped up onto the kerb", marshal.HighestFeet > 0.15f, "feet at " + marshal.HighestFeet);
        Verdict.Check("the marshal walked into the kerb and the pit wall",
                      marshal.Touched.Contains("Kerb") && marshal.Touched.Contains("Pit Wall"), string.Join(", ", marshal.Touched.ToArray()));
        Verdict.Check("the pit wall stopped the marshal", marshal.SideFrames > 0 && marshal.transform.position.x < 3.8f,
                      marshal.SideFrames + " frames against it, at x " + marshal.transform.position.x);
        Verdict.Check("the marshal kept the ground", marshal.GroundedFrames >= marshal.WalkedFrames * 8 / 10,
                      marshal.GroundedFrames + " of " + marshal.WalkedFrames + " frames");
    }

    void OnGUI()
    {
        if (phase != Phase.Racing)
            return;
        if (labelStyle == null)
        {
            labelStyle = new GUIStyle();
            labelStyle.normal.textColor = Color.white;
        }
        GUI.Label(new Rect(10, 10, 300, 24), new GUIContent("Finished " + finishOrder.Count + "/3"), labelStyle);
    }
}
