using NorvoEngine;

// A pinball table of three balls: the first launched by the plunger (Space
// held to charge it, let go to launch), the next two each served onto a
// flipper and hit up the table by it (the arrow held), caught at the top
// until the flipper is let go and back at rest, then rolling down past the
// bumpers into the drain. The score and the balls left on the board and in
// the GUI, the best score kept in the preferences for the next session. In
// a window the log asks for each key and the window check's keyboard
// presses it; in batch mode the game presses its own keys at the same
// moments of play.
public class Table : MonoBehaviour
{
    public static Table Instance;

    const int Balls = 3;
    const float TiltDegrees = 6.5f;
    // The inside of the walls, and the plunger's lane right of its rail.
    const float Left = -0.35f, Right = 0.45f, Bottom = -0.9f, Top = 0.7f, LaneRail = 0.38f;
    const float Radius = 0.03f;
    // The plunger charges a frame at a time up to its full charge.
    const int FullCharge = 20;
    const float ImpulsePerCharge = 0.04f;
    // Above this line a ball hit by a flipper is caught in the saucer at
    // the top until the flipper is let go.
    const float CatchLine = 0.1f;
    static readonly Vector3 Saucer = new Vector3(-0.12f, Radius, 0.5f);
    const int BumperScore = 100, CatchScore = 500;
    const float LaunchSpeed = 4.0f, HitSpeed = 2.0f, KickSpeed = 1.0f;
    // How far past a hinge's limit its angle may be seen, in degrees.
    const float LimitSlack = 2.0f;
    // A ball rolls into the drain within this many fixed steps (10 s); a
    // wait on the game's own keys is bounded in fixed steps too.
    const int RollSteps = 600, KeySteps = 30;

    enum Stage { Charging, Launched, OnFlipper, Flipped, Caught, Returning, Rolling, Over }

    Stage stage = Stage.Over;
    int session;
    int ball;
    int score;
    int best = -1;
    int drains;
    int charge;
    bool chargedLogged;
    int stageSteps;
    float waitingSince;
    float laneSpeed;
    float hitSpeed;
    float highestAngle, lowestAngle;
    int upperLimitStep;
    FlipperBat bat;
    FlipperBat leftBat, rightBat;
    Rigidbody body;
    GameObject laneGate;
    TextMesh board;
    string boardText = "";
    int insideSteps;
    string firstOutside = "";
    Bumper kickedBy;
    int kickSteps;
    int kicks, kicksChecked;
    int doneAt = -1;
    int guiRepaints;

    void Awake()
    {
        Instance = this;
        // The table tilts away from the player: gravity pulls the ball down
        // the table and onto the playfield.
        float tilt = TiltDegrees * Mathf.Deg2Rad;
        Physics.gravity = new Vector3(0, -9.81f * Mathf.Cos(tilt), -9.81f * Mathf.Sin(tilt));
        Time.fixedDeltaTime = 1.0f / 60;
    }

    void Start()
    {
        Verdict.Begin("Flipper");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, 2);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        body = GameObject.Find("Ball").GetComponent<Rigidbody>();
        // The ball is fast off the plunger and the flippers, the rails thin.
        body.collisionDetectionMode = CollisionDetectionMode.ContinuousDynamic;
        // A small ball rolls far faster than a body may turn by default.
        body.maxAngularVelocity = 400;
        leftBat = GameObject.Find("Left Flipper").GetComponent<FlipperBat>();
        rightBat = GameObject.Find("Right Flipper").GetComponent<FlipperBat>();
        board = GameObject.Find("Scoreboard").GetComponent<TextMesh>();
        // The lane's gate stays open until the launched ball is out.
        laneGate = GameObject.Find("Lane Gate");
        laneGate.SetActive(false);
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, PlayerPrefs.HasKey("best score"));
        else
        {
            best = PlayerPrefs.GetInt("best score", -1);
            Debug.Log("The best score so far is " + best);
            Verdict.Check("the second session reads the first one's best score", best >= BumperScore + 2 * CatchScore,
                          "best " + best);
        }
        Serve();
    }

    string BallName { get { return "Ball " + ball; } }

    void Enter(Stage next)
    {
        stage = next;
        stageSteps = 0;
        waitingSince = Time.realtimeSinceStartup;
    }

    void ShowScore()
    {
        boardText = "Score " + score + "\nBalls left " + (Balls - drains);
        board.text = boardText;
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            guiRepaints++;
        GUI.Label(new Rect(10, 10, 200, 40), boardText);
    }

    void Place(Vector3 at, bool held)
    {
        body.isKinematic = held;
        body.position = at;
        body.transform.position = at;
        if (!held)
        {
            body.velocity = Vector3.zero;
            body.angularVelocity = Vector3.zero;
        }
    }

    // The first ball waits at the foot of the plunger's lane; the others are
    // held over a flipper's middle.
    void Serve()
    {
        ball++;
        ShowScore();
        if (ball == 1)
        {
            Place(new Vector3((LaneRail + Right) * 0.5f, Radius, Bottom + Radius), false);
            charge = 0;
            chargedLogged = false;
            Enter(Stage.Charging);
            Debug.Log(BallName + " waits in the plunger's lane: hold space to charge the plunger");
            return;
        }
        bat = ball == 2 ? leftBat : rightBat;
        Place(OverFlipper(bat), true);
        highestAngle = float.MinValue;
        lowestAngle = float.MaxValue;
        upperLimitStep = -1;
        hitSpeed = 0;
        Enter(Stage.OnFlipper);
        Debug.Log(BallName + " waits on the " + bat.Side.ToLower() + " flipper: hold " + bat.Side);
        if (ball == 2)
            Verdict.Screenshot();
    }

    // A point just over the resting flipper's top side, a tenth of its
    // length from its middle towards its hinge: swung up at full speed the
    // flipper sends a ball from there up past the bumper below the saucer.
    static Vector3 OverFlipper(FlipperBat flipper)
    {
        Transform t = flipper.transform;
        Vector3 up = t.forward.z > 0 ? t.forward : -t.forward;
        Vector3 tip = t.right.z < 0 ? t.right : -t.right;
        return t.position - tip * (t.localScale.x / 10) + up * (t.localScale.z * 0.5f + Radius + 0.002f);
    }

    bool KeyHeld(KeyCode key, bool batchHeld)
    {
        return Application.isBatchmode ? batchHeld : Input.GetKey(key);
    }

    // A wait on the player's key is a person's, bounded in real time; the
    // game's own keys come within a few fixed steps.
    bool Late()
    {
        return Application.isBatchmode ? stageSteps > KeySteps : Time.realtimeSinceStartup - waitingSince > 60.0f;
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (stage != Stage.Charging)
            return;
        // The plunger counts the frames its key is held, up to its full
        // charge, and launches the ball when it is let go.
        bool held = KeyHeld(KeyCode.Space, charge < FullCharge);
        if (held)
        {
            charge = Mathf.Min(charge + 1, FullCharge);
            if (charge == FullCharge && !chargedLogged)
            {
                chargedLogged = true;
                Debug.Log("The plunger is charged: release space");
            }
            return;
        }
        if (charge == 0)
            return;
        Verdict.Equal("the plunger was fully charged", FullCharge, charge);
        body.AddForce(Vector3.forward * (charge * ImpulsePerCharge), ForceMode.Impulse);
        laneSpeed = 0;
        Enter(Stage.Launched);
    }

    void FixedUpdate()
    {
        if (stage == Stage.Over)
            return;
        stageSteps++;
        WatchBounds();
        WatchKick();
        switch (stage)
        {
            case Stage.Charging:
                if (charge == 0 && Late())
                    Fail("the plunger's charge");
                break;
            case Stage.Launched:
                WatchLaunch();
                break;
            case Stage.OnFlipper:
                if (KeyHeld(bat.Key, stageSteps > 5))
                {
                    // The flipper swings up as the ball is let go onto it.
                    body.isKinematic = false;
                    bat.Press(true);
                    Enter(Stage.Flipped);
                }
                else if (Late())
                    Fail(BallName + "'s flipper press");
                break;
            case Stage.Flipped:
                WatchHit();
                break;
            case Stage.Caught:
                highestAngle = Mathf.Max(highestAngle, bat.Angle);
                if (!KeyHeld(bat.Key, false))
                {
                    bat.Press(false);
                    Enter(Stage.Returning);
                }
                else if (Late())
                    Fail(BallName + "'s flipper release");
                break;
            case Stage.Returning:
                WatchReturn();
                break;
            case Stage.Rolling:
                // The gate shuts the lane behind the ball once it is out.
                if (!laneGate.activeSelf && body.position.x + Radius < LaneRail - 0.02f)
                    laneGate.SetActive(true);
                if (stageSteps > RollSteps)
                    Fail(BallName + "'s drain");
                break;
        }
    }

    void Fail(string waitingFor)
    {
        Enter(Stage.Over);
        Debug.Log("Gave up with " + BallName.ToLower() + " at " + body.position.ToString("F3") + " moving at " +
                  body.velocity.ToString("F2"));
        Verdict.GiveUp(waitingFor);
    }

    // The fast ball stays inside the walls at every fixed step: it never
    // passes through a rail or a wall.
    void WatchBounds()
    {
        Vector3 at = body.position;
        bool inside = at.x >= Left + Radius - 0.005f && at.x <= Right - Radius + 0.005f && at.z >= Bottom + Radius - 0.005f &&
                      at.z <= Top - Radius + 0.005f && at.y > 0 && at.y < 0.1f;
        bool inLane = at.x > LaneRail + Radius - 0.005f;
        bool throughRail = stage == Stage.Launched && !inLane && at.z < 0.5f;
        if (inside && !throughRail)
        {
            insideSteps++;
            return;
        }
        if (firstOutside == "")
            firstOutside = BallName + " at " + at.ToString("F3") + " moving at " + body.velocity.magnitude.ToString("F1") + " m/s";
        if (at.y < -0.5f)
            Fail(BallName + "'s drain, on the table");
    }

    void WatchLaunch()
    {
        laneSpeed = Mathf.Max(laneSpeed, body.velocity.z);
        if (body.position.z > 0.3f)
        {
            Debug.Log("The plunger launched " + BallName.ToLower() + " up the lane at " + laneSpeed.ToString("F1") + " m/s");
            Verdict.Check("the plunger launches the ball up the lane faster than " + LaunchSpeed + " m/s", laneSpeed > LaunchSpeed,
                          laneSpeed.ToString("F2") + " m/s");
            Enter(Stage.Rolling);
        }
        else if (stageSteps > 60)
            Fail(BallName + "'s launch up the lane");
    }

    void WatchHit()
    {
        highestAngle = Mathf.Max(highestAngle, bat.Angle);
        if (upperLimitStep < 0 && bat.Angle >= bat.Limits.max - LimitSlack)
            upperLimitStep = stageSteps;
        hitSpeed = Mathf.Max(hitSpeed, body.velocity.z);
        if (body.position.z < CatchLine)
        {
            if (stageSteps > 120)
                Fail(BallName + "'s hit up the table");
            return;
        }
        Place(Saucer, true);
        score += CatchScore;
        ShowScore();
        string side = bat.Side.ToLower();
        Debug.Log("The " + side + " flipper hit " + BallName.ToLower() + " up the table at " + hitSpeed.ToString("F1") +
                  " m/s into the saucer: score " + score + ", lift " + bat.Side);
        Verdict.Check("the " + side + " flipper hits the ball up the table faster than " + HitSpeed + " m/s", hitSpeed > HitSpeed,
                      hitSpeed.ToString("F2") + " m/s");
        float limit = bat.Limits.max;
        Verdict.Near("the held " + side + " flipper stands at its upper limit", limit, bat.Angle, LimitSlack);
        // A step's slack on what the spring gives: a drive that turned the
        // flipper at a quarter of its speed took four times as many.
        int springSteps = bat.StepsToUpperLimit();
        Verdict.Check("the held " + side + " flipper reaches its upper limit within the " + (springSteps + 1) +
                      " fixed steps its spring gives", upperLimitStep > 0 && upperLimitStep <= springSteps + 1,
                      upperLimitStep > 0 ? "at fixed step " + upperLimitStep : "not reached");
        Enter(Stage.Caught);
    }

    void WatchReturn()
    {
        lowestAngle = Mathf.Min(lowestAngle, bat.Angle);
        if (Mathf.Abs(bat.Angle - bat.Limits.min) > 1.0f)
        {
            if (stageSteps > 60)
                Fail("the " + bat.Side.ToLower() + " flipper's return");
            return;
        }
        string side = bat.Side.ToLower();
        Debug.Log("The " + side + " flipper is back at rest");
        Verdict.Check("the held " + side + " flipper never turned past its upper limit", highestAngle <= bat.Limits.max + LimitSlack,
                      "up to " + highestAngle.ToString("F1") + " degrees");
        Verdict.Check("the let go " + side + " flipper never turned past its lower limit", lowestAngle >= bat.Limits.min - LimitSlack,
                      "down to " + lowestAngle.ToString("F1") + " degrees");
        Place(body.position, false);
        Enter(Stage.Rolling);
    }

    public void BumperHit(Bumper bumper, Rigidbody hit)
    {
        if (hit != body || stage == Stage.Over)
            return;
        score += BumperScore;
        kicks++;
        ShowScore();
        Debug.Log("Bumper " + bumper.Number + " kicks " + BallName.ToLower() + ": score " + score);
        kickedBy = bumper;
        kickSteps = 0;
    }

    // Two fixed steps after a bumper's hit the ball leaves it faster than it
    // could roll away by itself.
    void WatchKick()
    {
        if (kickedBy == null || ++kickSteps < 2)
            return;
        Vector3 away = body.position - kickedBy.transform.position;
        away.y = 0;
        float speed = Vector3.Dot(body.velocity, away.normalized);
        kicksChecked++;
        if (kicksChecked <= 3)
            Verdict.Check("bumper " + kickedBy.Number + " kicks the ball away faster than " + KickSpeed + " m/s", speed > KickSpeed,
                          speed.ToString("F2") + " m/s away");
        kickedBy = null;
    }

    public void Drained(Rigidbody drained)
    {
        if (drained != body || stage != Stage.Rolling)
            return;
        drains++;
        ShowScore();
        Debug.Log(BallName + " drained: " + (Balls - drains) + " left, score " + score);
        Verdict.Equal(BallName + " is the drain's ball " + ball, ball, drains);
        if (ball < Balls)
        {
            Serve();
            return;
        }
        Finish();
    }

    void Finish()
    {
        Enter(Stage.Over);
        Verdict.Equal("the drain counts every ball", Balls, drains);
        Verdict.Check("a bumper kicked the ball", kicks > 0, "no bumper hit");
        // Let go, each flipper rests on its lower limit under its spring.
        foreach (FlipperBat each in new[] {leftBat, rightBat})
            Verdict.Check("the " + each.Side.ToLower() + " flipper let go stayed on its lower limit all game",
                          each.LowestLetGo >= each.Limits.min - LimitSlack, "down to " + each.LowestLetGo.ToString("F1") + " degrees");
        Verdict.Check("the ball stayed inside the walls and rails every fixed step", firstOutside == "", firstOutside);
        Verdict.Equal("the board shows the score and no balls left", "Score " + score + "\nBalls left 0", board.text);
        if (!Application.isBatchmode)
            Verdict.Check("the GUI drew the score", guiRepaints > 0, "no repaint");
        bool better = score > best;
        Debug.Log(better ? "A new best score of " + score : "The best score of " + best + " stands");
        if (better)
            PlayerPrefs.SetInt("best score", score);
        PlayerPrefs.Save();
        Verdict.Equal("the best score kept", Mathf.Max(best, score), PlayerPrefs.GetInt("best score", -1));
        Debug.Log("Game over: score " + score + " after " + insideSteps + " fixed steps on the table");
        doneAt = Time.frameCount + 3;
    }
}
