using System.Collections.Generic;
using NorvoEngine;

// The puzzle: bridge the gap with the plank, start the machine, and the
// ball tumbles down the hill, over the plank and along the belt into the
// cart's bucket; the loaded cart drives to its station and brakes there.
// Fewest clicks are kept across sessions. In a window the log asks for
// each click and key and the window check's pointer and keyboard give
// them; in batch mode the game plays the same clicks and keys itself.
public class Tumble : MonoBehaviour
{
    enum Phase { Planning, Settling, Starting, Running, Braking, Won, Done }

    // A step of the plan: what the log asks, the pointer's point in the
    // world (for a click), or a key.
    struct Move
    {
        public string say;
        public Vector2 at;
        public KeyCode key;
        public Move(string say, Vector2 at) { this.say = say; this.at = at; key = KeyCode.None; }
        public Move(string say, KeyCode key) { this.say = say; at = Vector2.zero; this.key = key; }
    }

    static readonly Vector2 OnTheHill = new Vector2(-9, 0.25f);
    static readonly Vector2 OverTheGap = new Vector2(-3.5f, -2.25f);

    // The first session lays the plank flat, takes it back and turns it
    // first; the second turns it before it lays it.
    static readonly Move[][] kPlans = {
        new[] {new Move("Place the plank on the hill", OnTheHill), new Move("Place the plank over the gap", OverTheGap),
               new Move("Take the plank back", OverTheGap), new Move("Turn the plank: press e", KeyCode.E),
               new Move("Turn the plank again: press e", KeyCode.E),
               new Move("Place the turned plank over the gap", OverTheGap)},
        new[] {new Move("Turn the plank: press e", KeyCode.E), new Move("Turn the plank again: press e", KeyCode.E),
               new Move("Place the turned plank over the gap", OverTheGap)},
    };

    const float BallRadius = 0.35f;
    const float BallMass = 0.5f;
    const float Kick = 0.6f;
    const float BucketDensity = 2;
    // The bucket's outline: a floor and two sides, 0.72 square units.
    static readonly Vector2[] BucketPath = {
        new Vector2(-1, -0.3f), new Vector2(1, -0.3f), new Vector2(1, 0.7f), new Vector2(0.8f, 0.7f),
        new Vector2(0.8f, -0.1f), new Vector2(-0.8f, -0.1f), new Vector2(-0.8f, 0.7f), new Vector2(-1, 0.7f)};
    const float BucketArea = 0.72f;
    static readonly Vector2[] HillPoints = {new Vector2(-13.3f, 3), new Vector2(-12.3f, 3), new Vector2(-7, -1.5f),
                                            new Vector2(-5, -1.5f)};
    static readonly Vector2 DroneOffset = new Vector2(0, 2.5f);
    const float BeltSpeed = 3;
    const float TimeToSleep = 0.2f;
    const float BalloonLift = 30;
    const float BalloonDrag = 4;
    const float BalloonSpinDrag = 2;

    Phase phase = Phase.Planning;
    int session;
    Move[] plan;
    int step = -1;
    int actionsBefore;
    int stepFrame;
    float waitingSince;
    int steps;
    int doneAt = -1;
    int askedAt = -1;
    bool goPending;
    Hand hand;

    // The machine's parts.
    Rigidbody2D ball, cart, bucket, drone, balloon;
    CircleCollider2D ballShape;
    Collider2D hillShape, beltShape, stopperShape, droneShape, bucketShape;
    WheelJoint2D[] axles;
    FrictionJoint2D brake;
    RelativeJoint2D tether;
    Station station;
    int groundMask;
    const float WheelRadius = 0.4f;

    // What the run saw, judged when the ball is in and when the cart rests.
    bool touchedHill, touchedGround, touchedPlank, touchedBelt, hitStopper, throughDrone, loaded;
    float arrivedOnBelt, leftBelt;
    readonly Collider2D[] underBall = new Collider2D[8];
    Vector2 ballBeforeStep;
    int smoothFrames, roughFrames;
    float sagUnloaded, sagLoaded;
    float hardestTorque, fastestWheel;
    float cruise = float.NaN;
    float worstTilt, worstWeld;
    Vector2 weldOffset;
    int arrivedAt = -1;

    // The balloon's flight once the puzzle is solved.
    float balloonStart;
    float spinAfterTwist, spinOffThePost;
    int wonFrame;
    int wonSteps;
    int setupSteps, cartSleptAt = -1;

    void Awake()
    {
        // The ball waits on its tee until the machine starts.
        GameObject.Find("Ball").GetComponent<Rigidbody2D>().simulated = false;
    }

    void Start()
    {
        Verdict.Begin("Tumble");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        hand = GetComponent<Hand>();

        // A stiffer solver for a machine of many joints.
        Physics2D.velocityIterations = 10;
        Physics2D.positionIterations = 6;
        Verdict.Equal("the solver's iterations are read back", "10 6",
                      Physics2D.velocityIterations + " " + Physics2D.positionIterations);
        Verdict.Near("gravity pulls down", -9.81f, Physics2D.gravity.y, 0.001f);
        // A machine at rest sleeps soon, so that the player need not wait.
        Physics2D.timeToSleep = TimeToSleep;

        ball = Body("Ball");
        ballShape = ball.GetComponent<CircleCollider2D>();
        cart = Body("Cart");
        bucket = Body("Bucket");
        drone = Body("Drone");
        balloon = Body("Balloon");
        groundMask = 1 << LayerMask.NameToLayer("Ground");

        EdgeCollider2D hill = GameObject.Find("Hill").GetComponent<EdgeCollider2D>();
        hill.points = HillPoints;
        hillShape = hill;
        Verdict.Equal("the hill has its points and edges", "4 3", hill.pointCount + " " + hill.edgeCount);
        Verdict.Near("the hill's last point is read back", -5, hill.points[3].x, 0.0001f);
        beltShape = GameObject.Find("Belt").GetComponent<Collider2D>();
        stopperShape = GameObject.Find("Stopper").GetComponent<Collider2D>();
        SurfaceEffector2D belt = beltShape.GetComponent<SurfaceEffector2D>();
        belt.speed = BeltSpeed;

        PolygonCollider2D outline = bucket.GetComponent<PolygonCollider2D>();
        outline.SetPath(0, BucketPath);
        // A collider weighs by its density only on a body of automatic mass.
        bucket.useAutoMass = true;
        outline.density = BucketDensity;
        bucketShape = outline;
        Verdict.Equal("the bucket's outline is one path of eight points", "1 8 8",
                      outline.pathCount + " " + outline.GetTotalPointCount() + " " + outline.points.Length);
        Verdict.Equal("the plank's outline is its bevelled board", "1 6", hand.Shape.pathCount + " " + hand.Shape.GetPath(0).Length);

        ball.mass = BallMass;
        // Drawn between its steps, the fast ball moves smoothly.
        ball.interpolation = RigidbodyInterpolation2D.Interpolate;
        ball.collisionDetectionMode = CollisionDetectionMode2D.Continuous;
        Verdict.Check("the ball waits on its tee, not simulated", !ball.simulated, "simulated");

        cart.constraints = RigidbodyConstraints2D.FreezeRotation;
        cart.centerOfMass = new Vector2(0, -0.15f);
        axles = cart.GetComponents<WheelJoint2D>();
        foreach (WheelJoint2D axle in axles)
        {
            JointSuspension2D spring = new JointSuspension2D();
            spring.frequency = 4;
            spring.dampingRatio = 0.7f;
            spring.angle = 90;
            axle.suspension = spring;
            JointMotor2D motor = new JointMotor2D();
            motor.motorSpeed = -360;
            motor.maxMotorTorque = 20;
            axle.motor = motor;
            axle.useMotor = false;
        }
        Verdict.Equal("the cart has two axles", 2, axles.Length);
        Verdict.Equal("an axle's suspension is read back", "4 0.7 90",
                      axles[0].suspension.frequency + " " + axles[0].suspension.dampingRatio + " " + axles[0].suspension.angle);
        // Rubber tyres: the wheels roll on the track rather than slip.
        PhysicsMaterial2D rubber = new PhysicsMaterial2D("Rubber");
        rubber.friction = 1;
        rubber.bounciness = 0;
        foreach (WheelJoint2D axle in axles)
            axle.connectedBody.GetComponent<Collider2D>().sharedMaterial = rubber;
        Verdict.Equal("the wheels wear the rubber made for them", "Rubber 1",
                      axles[1].connectedBody.GetComponent<Collider2D>().sharedMaterial.name + " " +
                      axles[1].connectedBody.GetComponent<Collider2D>().sharedMaterial.friction);
        brake = cart.GetComponent<FrictionJoint2D>();
        brake.maxForce = 100;
        brake.maxTorque = 10;
        // Held against the world, the cart must still meet the world's walls.
        brake.enableCollision = true;

        FixedJoint2D weld = bucket.GetComponent<FixedJoint2D>();
        weld.frequency = 0;
        Verdict.Equal("the bucket's weld is rigid, at its stored angle", "0 0", weld.frequency + " " + weld.referenceAngle);

        drone.gravityScale = 0;
        tether = drone.GetComponent<RelativeJoint2D>();
        tether.connectedBody = cart;
        tether.autoConfigureOffset = false;
        // The offset is the connected cart's place seen from the drone.
        tether.linearOffset = -DroneOffset;
        // Just enough to carry the weightless drone along.
        tether.maxForce = 3;
        tether.maxTorque = 5;
        tether.correctionScale = 0.3f;
        Verdict.Equal("the drone's tether is read back", "-2.5 3 0.3",
                      tether.linearOffset.y + " " + tether.maxForce + " " + tether.correctionScale);
        droneShape = drone.GetComponent<Collider2D>();

        // The drone flies through the machine's frame and the falling ball.
        Physics2D.IgnoreLayerCollision(LayerMask.NameToLayer("Drone"), LayerMask.NameToLayer("Ground"), true);
        Physics2D.IgnoreCollision(ballShape, droneShape, true);
        Verdict.Check("the drone ignores the ground's layer",
                      Physics2D.GetIgnoreLayerCollision(LayerMask.NameToLayer("Ground"), LayerMask.NameToLayer("Drone")),
                      "it collides");
        Verdict.Check("and the ball", Physics2D.GetIgnoreCollision(droneShape, ballShape), "it collides");

        station = FindObjectOfType<Station>();
        station.Arrived = Arrive;
        Next();
    }

    static Rigidbody2D Body(string name) { return GameObject.Find(name).GetComponent<Rigidbody2D>(); }

    // The next step of the plan, asked for in the log.
    void Next()
    {
        step++;
        actionsBefore = hand.Actions;
        stepFrame = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
        if (step >= plan.Length)
        {
            phase = Phase.Settling;
            return;
        }
        Move move = plan[step];
        if (move.key != KeyCode.None)
            Debug.Log(move.say);
        else
        {
            Vector3 pixel = Camera.main.WorldToScreenPoint(move.at);
            Debug.Log(move.say + ": click at (" + Mathf.RoundToInt(pixel.x) + ", " +
                      Mathf.RoundToInt(Screen.height - pixel.y) + ") of the window");
        }
    }

    void Update()
    {
        switch (phase)
        {
            case Phase.Planning: Plan(); break;
            case Phase.Settling: Settle(); break;
            case Phase.Won: Celebrate(); break;
            case Phase.Done:
                if (Time.frameCount == doneAt)
                    Verdict.Screenshot();
                if (Time.frameCount >= doneAt + 2)
                    Verdict.End();
                break;
        }
    }

    void Plan()
    {
        Move move = plan[step];
        if (Application.isBatchmode && Time.frameCount == stepFrame + 2)
        {
            if (move.key != KeyCode.None)
                hand.Turn(-Hand.TurnStep);
            else
            {
                hand.BatchPointer = Camera.main.WorldToScreenPoint(move.at);
            }
        }
        if (Application.isBatchmode && Time.frameCount == stepFrame + 4 && move.key == KeyCode.None)
            hand.Click();
        if (hand.Actions > actionsBefore)
        {
            Judge(move);
            Next();
            return;
        }
        bool late = Application.isBatchmode ? Time.frameCount - stepFrame > 60 : Time.realtimeSinceStartup - waitingSince > 60;
        if (late)
            Verdict.GiveUp(move.say);
    }

    void Judge(Move move)
    {
        switch (move.say)
        {
            case "Place the plank on the hill":
                Verdict.Equal("the plank does not fit on the hill", "Hill", hand.Refused);
                Verdict.Check("and stays in the hand", hand.Holding, "put down");
                break;
            case "Place the plank over the gap":
                Verdict.Check("the flat plank is put down over the gap", !hand.Holding, "still held");
                break;
            case "Take the plank back":
                Verdict.Equal("a click on the plank takes it back", 1, hand.Pickups);
                break;
            case "Place the turned plank over the gap":
                Verdict.Check("the turned plank is put down over the gap", !hand.Holding, "still held");
                Verdict.Near("it lies where the pointer put it", 0,
                             Vector2.Distance(hand.Plank.position, Hand.Snap(OverTheGap)), 0.001f);
                Verdict.Near("at the angle two turns gave it", -20, hand.Plank.rotation, 0.01f);
                break;
        }
    }

    // The machine starts from rest: once the cart, its bucket and its drone
    // sleep, however long the player took.
    void Settle()
    {
        if (askedAt < 0)
        {
            if (cart.IsSleeping() && drone.IsSleeping() && bucket.IsSleeping())
            {
                Debug.Log("Start the machine: press space");
                askedAt = Time.frameCount;
                waitingSince = Time.realtimeSinceStartup;
            }
            else if (Time.frameCount - stepFrame > 600)
                Verdict.GiveUp("the machine at rest: awake " + string.Join(", ", System.Array.ConvertAll(
                    System.Array.FindAll(FindObjectsOfType<Rigidbody2D>(), b => b.IsAwake()), b => b.name + " " + b.velocity)));
            return;
        }
        if (Application.isBatchmode ? Time.frameCount == askedAt + 2 : Input.GetKeyDown(KeyCode.Space))
        {
            goPending = true;
            phase = Phase.Starting;
        }
        else if (!Application.isBatchmode && Time.realtimeSinceStartup - waitingSince > 60)
            Verdict.GiveUp("the start");
    }

    // Between two steps the drawn ball lies on the way from the one to the
    // other.
    void LateUpdate()
    {
        if (phase != Phase.Running || loaded || ball.velocity.magnitude < 1)
            return;
        Vector2 drawn = ball.transform.position;
        Vector2 way = ball.position - ballBeforeStep;
        float along = Vector2.Dot(drawn - ballBeforeStep, way) / way.sqrMagnitude;
        float off = Vector2.Distance(drawn, ballBeforeStep + way * Mathf.Clamp01(along));
        if (off > 0.01f)
            roughFrames++;
        else if (Vector2.Distance(drawn, ball.position) > 0.01f)
            smoothFrames++;
    }

    void FixedUpdate()
    {
        // The cart stands at rest from the start.
        setupSteps++;
        if (cartSleptAt < 0 && cart.IsSleeping())
        {
            cartSleptAt = setupSteps;
            // Counted before each step: asleep once the steps behind it sum
            // to the time to sleep (one more where their sum falls a
            // rounding short).
            float rested = TimeToSleep / Time.fixedDeltaTime;
            Verdict.InRange("the cart at rest slept after the game's time to sleep", rested + 1, rested + 2, cartSleptAt);
        }
        if (phase == Phase.Won)
            wonSteps++;
        // Off its post the balloon spins free: from here only drag slows it.
        if (phase == Phase.Won && wonSteps == 3)
            spinOffThePost = balloon.angularVelocity;
        if (goPending)
        {
            goPending = false;
            Go();
            return;
        }
        if (phase == Phase.Running || phase == Phase.Braking)
            Watch();
    }

    void Go()
    {
        phase = Phase.Running;
        steps = 0;
        Verdict.Near("the bucket weighs its outline's area by its density", BucketArea * BucketDensity, bucket.mass, 0.01f);
        Verdict.Near("the cart's centre of mass is where the script put it", 0,
                     Vector2.Distance(cart.worldCenterOfMass, cart.GetRelativePoint(cart.centerOfMass)), 0.001f);
        Verdict.Near("and back in its own frame", 0, Vector2.Distance(cart.GetPoint(cart.worldCenterOfMass), new Vector2(0, -0.15f)), 0.001f);
        sagUnloaded = axles[0].jointTranslation;
        weldOffset = cart.GetPoint(bucket.position);

        ball.simulated = true;
        Verdict.Check("the started ball is simulated", ball.simulated, "not simulated");
        // A flick on the ball's top: forward and spinning forward.
        Vector2 top = ball.GetRelativePoint(new Vector2(0, BallRadius));
        ball.AddForceAtPosition(new Vector2(Kick, 0), top, ForceMode2D.Impulse);
        Verdict.Near("a disc's inertia is half its mass by its radius squared", 0.5f * BallMass * BallRadius * BallRadius,
                     ball.inertia, 0.0005f);
        Verdict.Near("the flick moves the ball by its impulse over its mass", Kick / BallMass, ball.velocity.x, 0.001f);
        Verdict.Near("and spins it forward by the impulse's moment", -Kick * BallRadius / ball.inertia * Mathf.Rad2Deg,
                     ball.angularVelocity, 0.5f);
        float spin = ball.angularVelocity * Mathf.Deg2Rad;
        Verdict.Near("the ball's top moves with its spin", ball.velocity.x - spin * BallRadius,
                     ball.GetPointVelocity(top).x, 0.001f);
        Verdict.Near("seen from its own frame too", ball.GetPointVelocity(top).x,
                     ball.GetRelativePointVelocity(new Vector2(0, BallRadius)).x, 0.001f);
        Debug.Log("The machine started");
    }

    void Watch()
    {
        steps++;
        if (ball.IsTouching(hillShape))
            touchedHill = true;
        if (ball.IsTouchingLayers(groundMask))
            touchedGround = true;
        if (hand.Shape.IsTouching(ballShape))
            touchedPlank = true;
        if (Physics2D.IsTouching(ballShape, stopperShape))
            hitStopper = true;
        if (Physics2D.IsTouching(beltShape, ballShape))
        {
            if (!touchedBelt)
                arrivedOnBelt = ball.velocity.x;
            touchedBelt = true;
            if (!Physics2D.IsTouching(ballShape, stopperShape) && !hitStopper)
                leftBelt = ball.velocity.x;
        }
        int found = Physics2D.OverlapPointNonAlloc(ball.position, underBall);
        for (int i = 0; i < found; i++)
            if (underBall[i] == droneShape)
                throughDrone = true;
        ballBeforeStep = ball.position;
        if (phase == Phase.Running && loaded && float.IsNaN(cruise) && cart.position.x > 6.5f)
            cruise = cart.velocity.x + axles[0].jointSpeed * Mathf.Deg2Rad * WheelRadius;
        worstTilt = Mathf.Max(worstTilt, Mathf.Abs(cart.rotation));
        worstWeld = Mathf.Max(worstWeld, Vector2.Distance(cart.GetPoint(bucket.position), weldOffset));
        if (ball.position.y < -8)
        {
            Verdict.GiveUp("the bucket: the ball fell into the pit at step " + steps);
            phase = Phase.Done;
            return;
        }
        if (!loaded && bucketShape.IsTouching(ballShape) && ball.velocity.magnitude < 0.05f)
            Load();
        if (loaded && phase == Phase.Running)
        {
            hardestTorque = Mathf.Max(hardestTorque, Mathf.Abs(axles[0].GetMotorTorque(Time.fixedDeltaTime)));
            fastestWheel = Mathf.Max(fastestWheel, Mathf.Abs(axles[0].jointSpeed));
        }
        if (phase == Phase.Braking && steps - arrivedAt > 5 && cart.velocity.magnitude < 0.01f)
            AtRest();
        if (steps > 900 && phase != Phase.Won)
        {
            Verdict.GiveUp(loaded ? "the station: it heard " + string.Join(", ", station.Entered.ToArray()) : "the bucket");
            phase = Phase.Done;
        }
    }

    void Load()
    {
        loaded = true;
        sagLoaded = axles[0].jointTranslation;
        Debug.Log("The ball is in the bucket at step " + steps);
        Verdict.Check("the ball rolled down the hill", touchedHill && touchedGround, "never touched it");
        Verdict.Check("and over the plank", touchedPlank, "never touched it");
        Verdict.Check("and along the belt", touchedBelt, "never touched it");
        Verdict.Check("the ball came onto the belt faster than it runs", arrivedOnBelt > BeltSpeed + 2, "at " + arrivedOnBelt);
        Verdict.Near("and the belt's friction brought it down to the belt's speed", BeltSpeed, leftBelt, 0.5f);
        Verdict.Check("the ball fell through the drone", throughDrone, "never met it");
        Verdict.Check("the rolling ball was drawn between its steps", smoothFrames > 10, smoothFrames + " frames");
        Verdict.Equal("and never off its way", 0, roughFrames);
        Verdict.Equal("the drone felt nothing", 0, Bump.Heard("Drone").Count);
        Verdict.Check("the loaded axle sags on its spring", sagLoaded - sagUnloaded > 0.002f || sagUnloaded - sagLoaded > 0.002f,
                      "from " + sagUnloaded + " to " + sagLoaded);

        // Is the track clear? The station's mouth first, then the buffer
        // past it once the triggers are left out.
        Verdict.Near("the track ahead meets the station's mouth", 9, FirstAhead(true).x, 0.05f);
        Verdict.Near("and past it, the buffer", 12.6f, FirstAhead(false).x, 0.05f);

        brake.maxForce = 0;
        brake.maxTorque = 0;
        foreach (WheelJoint2D axle in axles)
            axle.useMotor = true;
    }

    // Where the chassis, swept forward along the track, first meets
    // something: the chassis it starts in is passed over, and only the
    // chassis's upper half is swept, clear of its own wheels.
    Vector2 FirstAhead(bool triggers)
    {
        Physics2D.queriesHitTriggers = triggers;
        Physics2D.queriesStartInColliders = false;
        RaycastHit2D hit = Physics2D.BoxCast(cart.GetRelativePoint(new Vector2(0, 0.1f)), new Vector2(2.2f, 0.2f), 0, cart.GetRelativeVector(Vector2.right), 20);
        Physics2D.queriesStartInColliders = true;
        Physics2D.queriesHitTriggers = true;
        return hit.collider == null ? Vector2.zero : hit.point;
    }

    void Arrive(Rigidbody2D body)
    {
        if (phase != Phase.Running)
            return;
        phase = Phase.Braking;
        arrivedAt = steps;
        Debug.Log("The cart reached the station at step " + steps);
        Verdict.Near("the rubber wheels rolled the cart without slipping", 0, cruise, 0.05f);
        Verdict.Check("the motors drove the wheels", hardestTorque > 0.1f && fastestWheel > 100,
                      "torque " + hardestTorque + ", speed " + fastestWheel);
        foreach (WheelJoint2D axle in axles)
            axle.useMotor = false;
        brake.maxForce = 11;
        brake.maxTorque = 10;
    }

    void AtRest()
    {
        phase = Phase.Won;
        wonFrame = Time.frameCount;
        Debug.Log("The cart stopped at step " + steps);
        Debug.Log("The cart rests at " + cart.position + ", the ball at " + ball.position + ", the drone at " + drone.position);
        Verdict.InRange("the brake held the cart in its station", 9.2f, 10.8f, cart.position.x);
        Verdict.Equal("the cart never hit the buffer", 0, Bump.Heard("Buffer").Count);
        Verdict.Equal("the station saw the cart come in once", 1, station.Entered.FindAll(n => n == "Cart").Count);
        Verdict.Near("the frozen chassis never tilted", 0, worstTilt, 0.001f);
        Verdict.Near("the weld kept the bucket on the chassis", 0, worstWeld, 0.05f);
        Verdict.Near("and carries the loaded bucket's weight", (bucket.mass + ball.mass) * -Physics2D.gravity.y,
                     Mathf.Abs(bucket.GetComponent<FixedJoint2D>().reactionForce.y), 0.1f * (bucket.mass + ball.mass) * 9.81f);
        Vector2 offset = drone.position - cart.position;
        Verdict.Near("the tether pulls the drone to where it hovers", 0, Vector2.Distance(tether.target, drone.position), 0.1f);
        Verdict.Near("the drone kept its height over the cart", DroneOffset.y, offset.y, 0.1f);
        Verdict.Near("and kept over it", DroneOffset.x, offset.x, 0.1f);
        Verdict.Check("the ball is in the bucket at the station", bucketShape.IsTouching(ballShape), "not touching");
        Verdict.Check("the bucket's hollow holds the ball",
                      new List<Collider2D>(Physics2D.OverlapCircleAll(bucket.position + new Vector2(0, 0.25f), 0.5f)).Contains(ballShape),
                      "not found");

        // Down through the ball: the drone left out by its layer, the
        // station's trigger only while queries hit triggers.
        int notDrone = ~(1 << LayerMask.NameToLayer("Drone"));
        Vector2 over = new Vector2(ball.position.x, -4.5f);
        Verdict.Equal("a ray down through the ball meets the ball, the station, the bucket and the cart first",
                      "Ball Station Bucket Cart", Names(Physics2D.RaycastAll(over, Vector2.down, 20, notDrone), 4));
        Physics2D.queriesHitTriggers = false;
        Verdict.Equal("without triggers the station is left out", "Ball Bucket Cart",
                      Names(Physics2D.RaycastAll(over, Vector2.down, 20, notDrone), 3));
        Physics2D.queriesHitTriggers = true;

        // The balloon goes up, spinning.
        balloonStart = balloon.position.y;
        // Let go of the balloon: a kinematic body heeds no force.
        balloon.isKinematic = false;
        balloon.drag = BalloonDrag;
        balloon.angularDrag = BalloonSpinDrag;
        balloon.GetComponent<ConstantForce2D>().force = new Vector2(0, BalloonLift);
        float spinBefore = balloon.angularVelocity;
        balloon.AddTorque(0.05f, ForceMode2D.Impulse);
        spinAfterTwist = balloon.angularVelocity;
        Verdict.Near("a twist spins the balloon by its inertia", 0.05f / balloon.inertia * Mathf.Rad2Deg,
                     spinAfterTwist - spinBefore, 0.5f);
        cart.Sleep();
        Verdict.Check("the cart is put to sleep", cart.IsSleeping(), "awake");

        int clicks = hand.Clicks;
        bool had = PlayerPrefs.HasKey("fewest clicks");
        Verdict.Equal(session == 1 ? "no best before the first session" : "the first session's best is read back",
                      session == 1 ? -1 : 4, had ? PlayerPrefs.GetInt("fewest clicks") : -1);
        if (!had || clicks < PlayerPrefs.GetInt("fewest clicks"))
            PlayerPrefs.SetInt("fewest clicks", clicks);
        PlayerPrefs.Save();
        Debug.Log("Solved in " + clicks + " clicks, fewest " + PlayerPrefs.GetInt("fewest clicks"));
        Verdict.Equal("the fewest clicks are kept", session == 1 ? 4 : 1, PlayerPrefs.GetInt("fewest clicks"));
    }

    static string Names(RaycastHit2D[] hits, int first)
    {
        List<string> names = new List<string>();
        for (int i = 0; i < hits.Length && i < first; i++)
            names.Add(hits[i].collider.name);
        return string.Join(" ", names.ToArray());
    }

    void Celebrate()
    {
        if (Time.frameCount == wonFrame + 30)
        {
            Verdict.Check("the balloon rose from its post", balloon.position.y - balloonStart > 2,
                          "rose " + (balloon.position.y - balloonStart));
            // Drag holds the lift to a speed of its own, and slows the spin
            // by the same rule each step.
            float lift = BalloonLift / balloon.mass + Physics2D.gravity.y;
            Verdict.Near("the balloon rises at the speed its drag allows", lift / BalloonDrag, balloon.velocity.y,
                         0.05f * lift / BalloonDrag);
            float kept = Mathf.Pow(1 + Time.fixedDeltaTime * BalloonSpinDrag, -(wonSteps - 2));
            Verdict.Near("and its spin dies away by its angular drag", spinOffThePost * kept, balloon.angularVelocity,
                         0.01f * spinOffThePost * kept);
            phase = Phase.Done;
            doneAt = Time.frameCount + 3;
        }
    }
}
