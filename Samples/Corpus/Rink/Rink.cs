using System.Collections.Generic;
using NorvoEngine;

// Air hockey against a rival of a simple rule, first to 3 goals. The puck
// waits at the centre; the side scored on serves it: the player by moving
// the pointer to a point behind it (the mallet is grabbed there) and then
// through it, the rival by pushing through it at the player's goal while
// the player's mallet stands where the pointer put it. A goal's trigger
// scores and puts the puck back at the centre at rest. The score on a text
// mesh over the table and in the GUI, the best winning margin kept in the
// preferences for the next session. In a window the log asks where the
// pointer goes and the window check's pointer moves there; in batch mode
// the game moves a pointer of its own to the same points.
public class Rink : MonoBehaviour
{
    public static Rink Game;
    public const float PlayHeight = 0.08f;
    const int Winning = 3;
    static readonly Vector3 Centre = new Vector3(0, PlayHeight, 0);
    static readonly Vector3 PlayerHome = new Vector3(0, PlayHeight, -1.0f);
    static readonly Vector3 RivalHome = new Vector3(0, PlayHeight, 1.15f);

    // A rally's pointer points on the table (x, z): where the player's
    // mallet is grabbed and, on the player's serve, where it strikes
    // through the puck; and who the rally's goal is for.
    struct Rally
    {
        public Vector2 grab;
        public Vector2 strike;
        public bool playerServes;
        public bool playerScores;

        public Rally(float x, float z, float strikeX, float strikeZ, bool playerScores)
        {
            grab = new Vector2(x, z);
            strike = new Vector2(strikeX, strikeZ);
            playerServes = true;
            this.playerScores = playerScores;
        }

        public Rally(float x, float z, bool playerScores)
        {
            grab = new Vector2(x, z);
            strike = Vector2.zero;
            playerServes = false;
            this.playerScores = playerScores;
        }
    }

    // The first session: a bank shot off the right wall, the rival's serve
    // let through, a bank shot off the left wall, the rival's serve turned
    // back into its goal: 3 to 1. The second lets both the rival's serves
    // through and wins 3 to 2, short of the first one's margin.
    static readonly Rally[][] kPlans = {
        new[] {BankRight, LetThrough, BankLeft, TurnBack},
        new[] {BankRight, LetThrough, BankLeft, LetThrough, BankRight},
    };
    static readonly int[] kMargins = {2, 1};
    static Rally BankRight { get { return Shot(BankDegrees, true); } }
    static Rally BankLeft { get { return Shot(-BankDegrees, true); } }
    const float BankDegrees = 49;

    // A serve through the puck's centre at that many degrees right of the
    // table's length: the mallet grabbed far enough back that it meets the
    // puck at full speed, and struck to just past where it touches.
    static Rally Shot(float degrees, bool playerScores)
    {
        Vector2 along = new Vector2(Mathf.Sin(degrees * Mathf.Deg2Rad), Mathf.Cos(degrees * Mathf.Deg2Rad));
        float through = Mathf.Max(0.15f, (PlayerMallet.Radius + 0.005f) / along.y);
        Vector2 grab = -along * (through + 0.48f), strike = -along * through;
        return new Rally(grab.x, grab.y, strike.x, strike.y, playerScores);
    }
    static Rally LetThrough { get { return new Rally(0.6f, -0.9f, false); } }
    static Rally TurnBack { get { return new Rally(0.05f, -0.9f, true); } }
    // A rally ends in a goal within this many fixed steps (6 s).
    const int RallySteps = 300;
    const float FastPuck = 20;

    enum State { Grab, Settle, Settled, Strike, Play, Reset, Over }

    State state = State.Over;
    int session;
    int rally;
    int playerGoals, rivalGoals;
    int best = -1;
    Puck puck;
    PlayerMallet mallet;
    RivalMallet rival;
    TextMesh board;
    string boardText = "";
    Vector3 asked;
    Vector3 batchPointer;
    int stateFrame;
    float waitingSince;
    int stateSteps;
    int resets, resetsAtRest;
    int doneAt = -1;
    int guiRepaints;
    bool shotTaken;
    readonly List<string> goals = new List<string>();

    public bool InPlay { get { return state != State.Reset && state != State.Over; } }
    public Vector3 Pointer { get { return Application.isBatchmode ? batchPointer : Input.mousePosition; } }
    Rally Current { get { return kPlans[session - 1][rally]; } }
    string Name { get { return "Rally " + (rally + 1); } }

    void Awake()
    {
        Game = this;
    }

    void Start()
    {
        Verdict.Begin("Rink");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kPlans.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        puck = GameObject.Find("Puck").GetComponent<Puck>();
        mallet = GameObject.Find("Player Mallet").GetComponent<PlayerMallet>();
        rival = GameObject.Find("Rival Mallet").GetComponent<RivalMallet>();
        board = GameObject.Find("Scoreboard").GetComponent<TextMesh>();
        CheckTable();
        if (session == 1)
            Verdict.Equal("no best margin before the first session", false, PlayerPrefs.HasKey("best margin"));
        else
        {
            best = PlayerPrefs.GetInt("best margin", -1);
            Verdict.Equal("the second session reads the first one's best margin", kMargins[0], best);
        }
        ShowScore();
        BeginRally();
    }

    // What the scene stores: walls and puck of one bouncy, frictionless
    // material, a puck held flat on its plane on continuous detection.
    void CheckTable()
    {
        PhysicMaterial bouncy = GameObject.Find("Wall Left").GetComponent<Collider>().sharedMaterial;
        Verdict.Check("the walls are bouncy and frictionless", bouncy != null && bouncy.bounciness == 1 && bouncy.dynamicFriction == 0 &&
                      bouncy.staticFriction == 0 && bouncy.bounceCombine == PhysicMaterialCombine.Maximum,
                      bouncy == null ? "no material" : bouncy.bounciness + ", " + bouncy.dynamicFriction + ", " + bouncy.bounceCombine);
        Verdict.Check("the puck shares the walls' material", puck.GetComponent<Collider>().sharedMaterial == bouncy, "another material");
        Rigidbody body = puck.Body;
        RigidbodyConstraints held = RigidbodyConstraints.FreezePositionY | RigidbodyConstraints.FreezeRotationX | RigidbodyConstraints.FreezeRotationZ;
        Verdict.Equal("the puck is held to the table's plane, flat", held, body.constraints);
        Verdict.Equal("the fast puck is on continuous dynamic detection", CollisionDetectionMode.ContinuousDynamic, body.collisionDetectionMode);
    }

    void Enter(State next)
    {
        state = next;
        stateFrame = Time.frameCount;
        stateSteps = 0;
        waitingSince = Time.realtimeSinceStartup;
    }

    void ShowScore()
    {
        boardText = "Player " + playerGoals + " : " + rivalGoals + " Rival\nBest margin " + (best < 0 ? "-" : best.ToString());
        board.text = boardText;
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            guiRepaints++;
        GUI.Label(new Rect(10, 10, 220, 40), boardText);
    }

    static Vector3 OnTable(Vector2 point)
    {
        return new Vector3(point.x, PlayHeight, point.y);
    }

    // The screen point (from the bottom left) a pointer over the table's
    // point reads, whole pixels, and the window's pixel (from the top left)
    // the log names for it.
    void Ask(string what, Vector3 point)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(point);
        int x = Mathf.RoundToInt(screen.x), y = Mathf.RoundToInt(screen.y);
        asked = new Vector3(x, y, 0);
        Debug.Log(Name + ": " + what + ": move the pointer to (" + x + ", " + (Screen.height - y) + ") of the window");
    }

    bool PointerAsked()
    {
        if (Application.isBatchmode && Time.frameCount >= stateFrame + 2)
            batchPointer = asked;
        Vector3 at = Pointer;
        return Mathf.RoundToInt(at.x) == (int)asked.x && Mathf.RoundToInt(at.y) == (int)asked.y;
    }

    void BeginRally()
    {
        Enter(State.Grab);
        Ask(Current.playerServes ? "the player serves" : "the rival serves", OnTable(Current.grab));
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (state == State.Settled)
        {
            Serve();
            return;
        }
        if (state != State.Grab && state != State.Strike)
            return;
        // The pointer is a person's: a wait on it is bounded in real time; in
        // batch mode the pointer is the game's own, bounded in frames.
        bool late = Application.isBatchmode ? Time.frameCount - stateFrame > 30 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            string step = Name + (state == State.Grab ? "'s grab of the mallet" : "'s strike");
            Enter(State.Over);
            Verdict.GiveUp(step);
            return;
        }
        if (!PointerAsked())
            return;
        if (state == State.Grab)
        {
            Debug.Log(Name + ": the mallet is grabbed");
            mallet.Grabbed = true;
            Enter(State.Settle);
            return;
        }
        Debug.Log(Name + ": the strike");
        Enter(State.Play);
    }

    // The serve goes in a frame after the mallet came to its point: the
    // screenshot's frame, in the second rally, is one where nothing moves.
    void Serve()
    {
        if (Time.frameCount == stateFrame)
            return;
        if (rally == 1 && !shotTaken)
        {
            shotTaken = true;
            stateFrame = Time.frameCount;
            Verdict.Screenshot();
            return;
        }
        if (Current.playerServes)
        {
            Enter(State.Strike);
            Ask("strike", OnTable(Current.strike));
            return;
        }
        Debug.Log(Name + ": the rival serves");
        rival.Serve();
        Enter(State.Play);
    }

    void FixedUpdate()
    {
        stateSteps++;
        switch (state)
        {
            case State.Settle:
                // The mallet comes to the grab's point before the serve.
                // The point is the pointer's pixel's, as near the plan's as a pixel is.
                Vector3 at = mallet.GetComponent<Rigidbody>().position, point;
                PlayerMallet.TablePoint(asked, out point);
                if ((at - PlayerMallet.Clamp(point)).sqrMagnitude > 1e-8f)
                {
                    if (stateSteps > 60)
                    {
                        Debug.Log(Name + ": the mallet stands at " + at.ToString("F3"));
                        Fail(Name + "'s mallet at the grab's point");
                    }
                    return;
                }
                Enter(State.Settled);
                return;
            case State.Play:
                if (stateSteps > RallySteps)
                    Fail(Name + "'s goal");
                return;
            case State.Reset:
                WatchReset();
                return;
        }
    }

    // A puck through a wall is off the table from then on: a rally given up
    // on says so too.
    void CheckPuckOnTable()
    {
        Verdict.Check("the puck stayed on the table every fixed step", puck.StepsOnTable == puck.Steps && puck.Steps > 0,
                      puck.Steps - puck.StepsOnTable + " of " + puck.Steps + " steps off, first " + puck.FirstOff);
    }

    void Fail(string waitingFor)
    {
        Enter(State.Over);
        CheckPuckOnTable();
        Debug.Log("Gave up with the puck at " + puck.Body.position.ToString("F3") + " moving at " + puck.Body.velocity.ToString("F2"));
        Verdict.GiveUp(waitingFor);
    }

    public void Scored(Goal goal)
    {
        if (state != State.Play)
        {
            Debug.Log("The puck entered " + goal.name + " out of play");
            return;
        }
        bool forPlayer = goal.ForPlayer;
        if (forPlayer)
            playerGoals++;
        else
            rivalGoals++;
        Debug.Log(Name + ": goal for the " + (forPlayer ? "player" : "rival") + ": " + playerGoals + " - " + rivalGoals);
        Verdict.Equal(Name + " ends in the planned goal", Current.playerScores ? "player" : "rival", forPlayer ? "player" : "rival");
        goals.Add(forPlayer ? "player" : "rival");
        ShowScore();
        // Back to the centre at rest, the mallets back home.
        puck.transform.position = Centre;
        puck.Body.velocity = Vector3.zero;
        puck.Body.angularVelocity = Vector3.zero;
        mallet.Home(PlayerHome);
        rival.Home(RivalHome);
        resets++;
        Enter(State.Reset);
    }

    // The reset puck stands at the centre, at rest, for a few fixed steps.
    void WatchReset()
    {
        Rigidbody body = puck.Body;
        bool still = (body.position - Centre).sqrMagnitude < 1e-8f && body.velocity.sqrMagnitude == 0;
        if (!still || stateSteps >= 5)
        {
            if (still)
                resetsAtRest++;
            else
                Debug.Log(Name + ": the reset puck is at " + body.position.ToString("F4") + " moving at " + body.velocity.ToString("F3"));
            Verdict.Check(Name + ": the reset puck rests at the centre", still, body.position.ToString("F4") + ", " + body.velocity.ToString("F3"));
            NextRally();
        }
    }

    void NextRally()
    {
        if (playerGoals == Winning || rivalGoals == Winning)
        {
            Finish();
            return;
        }
        rally++;
        if (rally >= kPlans[session - 1].Length)
        {
            Fail("the end of the plan");
            return;
        }
        bool playerServes = goals[goals.Count - 1] == "rival";
        Verdict.Equal(Name + ": the side scored on serves", playerServes, Current.playerServes);
        BeginRally();
    }

    void Finish()
    {
        Enter(State.Over);
        bool playerWon = playerGoals == Winning;
        int margin = playerGoals - rivalGoals;
        Debug.Log((playerWon ? "The player wins " : "The rival wins ") + playerGoals + " to " + rivalGoals);
        Verdict.Equal("the player wins by the planned margin", kMargins[session - 1], margin);
        Verdict.Check("a goal for each side", goals.Contains("player") && goals.Contains("rival"),
                      string.Join(", ", goals.ToArray()));
        CheckPuckOnTable();
        Verdict.Check("the player's mallet hit the puck faster on each of its serves", puck.FasterHits >= PlayerServes() && puck.FasterHits > 0,
                      puck.FasterHits + " faster hits of " + puck.MalletHits + ", " + PlayerServes() + " serves");
        // More than twice a wall and the puck together in a fixed step.
        Verdict.Check("the struck puck flies faster than " + FastPuck + " m/s", puck.FastestHit > FastPuck, puck.FastestHit.ToString("F1") + " m/s");
        Verdict.Check("the puck left every wall as fast as it came", puck.WallBounces > 0 && puck.KeptBounces == puck.WallBounces,
                      puck.KeptBounces + " of " + puck.WallBounces + " bounces, " + puck.WorstBounce);
        Verdict.Equal("every reset puck rested at the centre", resets, resetsAtRest);
        int entered = 0;
        foreach (Goal each in FindObjectsOfType<Goal>())
            entered += each.Entered;
        Verdict.Equal("each goal's trigger entered once a goal", goals.Count, entered);
        string expected = "Player " + playerGoals + " : " + rivalGoals + " Rival\nBest margin " + (best < 0 ? "-" : best.ToString());
        Verdict.Equal("the scoreboard over the table shows the final score", expected, board.text);
        if (!Application.isBatchmode)
            Verdict.Check("the GUI drew the scoreboard", guiRepaints > 0, "no repaint");
        bool better = playerWon && margin > best;
        Debug.Log(better ? "A new best margin of " + margin : "The best margin of " + best + " stands");
        if (better)
            PlayerPrefs.SetInt("best margin", margin);
        PlayerPrefs.Save();
        Verdict.Equal("the best margin kept", Mathf.Max(kMargins[0], kMargins[session - 1]), PlayerPrefs.GetInt("best margin", -1));
        doneAt = Time.frameCount + 3;
    }

    int PlayerServes()
    {
        int serves = 0;
        for (int i = 0; i <= rally; i++)
            if (kPlans[session - 1][i].playerServes)
                serves++;
        return serves;
    }
}
