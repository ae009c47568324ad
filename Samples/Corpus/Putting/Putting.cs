using System.Collections.Generic;
using NorvoEngine;

// Mini golf on two holes: the ball is pressed, dragged back and let go
// (the putt's power by the drag's length), rolls to rest and sleeps, and
// drops into the cup; strokes counted on a scoreboard over the green and in
// the GUI, the best total kept in the preferences for the next session. In
// a window the log asks where to press and drag and the window check's
// pointer does it; in batch mode the same putts play themselves.
public class Putting : MonoBehaviour
{
    public static Putting Course;

    // Each session's putts, hole by hole. The first session leaves hole 1
    // short; on hole 2 it rolls over the hump, then too fast over the cup
    // and back into it. The second holes hole 1 in one and hole 2 in two.
    static readonly Putt[][][] kPlans = {
        new[] {
            new[] {new Putt(10, 0), new Putt(8, 0)},
            new[] {new Putt(12, 5), new Putt(8, 10), new Putt(4, -150)},
        },
        new[] {
            new[] {new Putt(16, 0)},
            new[] {new Putt(12, 5), new Putt(4, 10)},
        },
    };
    static readonly int[] kTotals = {5, 3};
    // Each session's last scoreboard: the second knows the first's best.
    static readonly string[] kBoards = {"Hole 1: 2   Hole 2: 3\nTotal 5   Best -", "Hole 1: 1   Hole 2: 2\nTotal 3   Best 5"};
    static readonly Vector3[] kTees = {new Vector3(-0.45f, 0.04f, 0.6f), new Vector3(0.45f, 0.04f, 0.6f)};
    const float Radius = 0.04f;
    // A putt rolls to rest and sleeps within this many fixed steps (4 s):
    // a ball still creeping after that keeps the player waiting.
    const int RestSteps = 200;

    enum State { Placing, Ready, Held, Rolling, Done }

    State state = State.Placing;
    int session;
    int hole;
    int stroke;
    int total;
    int best = -1;
    readonly List<int> scores = new List<int>();
    Rigidbody ball;
    TextMesh board;
    string boardText = "";
    Cup holedIn;
    int enteredBefore;
    int fixedSteps;
    int readyAt;
    int stateFrom;
    float waitingSince;
    Putt dragged;
    int doneAt = -1;
    int guiRepaints;

    Putt Planned { get { return kPlans[session - 1][hole][stroke]; } }
    string Name { get { return "Putt " + (state == State.Rolling ? stroke : stroke + 1) + " of hole " + (hole + 1); } }

    void Awake()
    {
        Course = this;
    }

    void Start()
    {
        Verdict.Begin("Putting");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kPlans.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        ball = GameObject.Find("Ball").GetComponent<Rigidbody>();
        board = GameObject.Find("Scoreboard").GetComponent<TextMesh>();
        if (session == 1)
            Verdict.Equal("no best total before the first session", false, PlayerPrefs.HasKey("best total"));
        else
        {
            best = PlayerPrefs.GetInt("best total", -1);
            Verdict.Equal("the second session reads the first one's best total", kTotals[0], best);
        }
        ShowScores();
        PlaceOnTee();
    }

    void Enter(State next)
    {
        state = next;
        stateFrom = Time.frameCount;
        waitingSince = Time.realtimeSinceStartup;
    }

    void PlaceOnTee()
    {
        ball.transform.position = kTees[hole];
        ball.velocity = Vector3.zero;
        ball.angularVelocity = Vector3.zero;
        fixedSteps = 0;
        Enter(State.Placing);
    }

    // "Hole 1: 2   Hole 2: 1" (the hole in play counting its strokes so
    // far, a hole not yet played "-"), then the total and the best.
    void ShowScores()
    {
        string[] holes = new string[kTees.Length];
        int sum = 0;
        for (int i = 0; i < kTees.Length; i++)
        {
            int strokes = i < scores.Count ? scores[i] : i == hole ? stroke : -1;
            holes[i] = "Hole " + (i + 1) + ": " + (strokes < 0 ? "-" : strokes.ToString());
            sum += Mathf.Max(strokes, 0);
        }
        boardText = Board(holes, sum, best);
        board.text = boardText;
    }

    static string Board(string[] holes, int sum, int best)
    {
        return string.Join("   ", holes) + "\nTotal " + sum + "   Best " + (best < 0 ? "-" : best.ToString());
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            guiRepaints++;
        GUI.Label(new Rect(10, 10, 320, 40), boardText);
    }

    // Window pixels from the top left of a point of the green.
    static string Pixel(Vector3 point)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(point);
        return "(" + Mathf.RoundToInt(screen.x) + ", " + Mathf.RoundToInt(Screen.height - screen.y) + ")";
    }

    void AskForPutt()
    {
        Enter(State.Ready);
        readyAt = Time.frameCount;
        Vector3 at = ball.position;
        Debug.Log(Name + " ready: press on the ball at " + Pixel(at) + " of the window and drag back to " +
                  Pixel(Planned.DragPoint(new Vector3(at.x, 0, at.z))));
        if (hole == 1 && stroke == 0)
            Verdict.Screenshot();
    }

    // The green's point under the pointer.
    static bool PointerOnGreen(out Vector3 point)
    {
        Ray ray = Camera.main.ScreenPointToRay(Input.mousePosition);
        float enter;
        point = Vector3.zero;
        if (!new Plane(Vector3.up, Vector3.zero).Raycast(ray, out enter))
            return false;
        point = ray.GetPoint(enter);
        return true;
    }

    bool PressedOnBall()
    {
        if (!Input.GetMouseButtonDown(0))
            return false;
        RaycastHit hit;
        bool onBall = Physics.Raycast(Camera.main.ScreenPointToRay(Input.mousePosition), out hit, 20.0f) &&
                      hit.rigidbody == ball;
        if (!onBall)
            Debug.Log(Name + ": the press at (" + (int)Input.mousePosition.x + ", " +
                      (int)(Screen.height - Input.mousePosition.y) + ") missed the ball");
        return onBall;
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (state != State.Ready && state != State.Held)
            return;
        // The pointer is a person's: a wait on it is bounded in real time; in
        // batch mode the putts are the game's own, bounded in frames.
        bool late = Application.isBatchmode ? Time.frameCount - stateFrom > 30 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            string step = Name + (state == State.Ready ? "'s press on the ball" : "'s release");
            Enter(State.Done);
            Verdict.GiveUp(step);
            return;
        }
        if (state == State.Ready)
        {
            bool pressed = Application.isBatchmode ? Time.frameCount >= readyAt + 2 : PressedOnBall();
            if (!pressed)
                return;
            Debug.Log(Name + ": the ball is held");
            dragged = new Putt(0, 0);
            Enter(State.Held);
            return;
        }
        Putt now = dragged;
        if (Application.isBatchmode)
            now = Time.frameCount >= stateFrom + 2 ? Planned : dragged;
        else
        {
            Vector3 point;
            if (PointerOnGreen(out point))
                now = Putt.FromDrag(new Vector3(ball.position.x, 0, ball.position.z), point);
        }
        if (now.power != dragged.power || now.aim != dragged.aim)
        {
            dragged = now;
            Debug.Log(Name + ": " + dragged);
        }
        bool released = Application.isBatchmode ? Time.frameCount >= stateFrom + 3 : Input.GetMouseButtonUp(0);
        if (released)
            Strike(dragged);
    }

    void Strike(Putt putt)
    {
        Verdict.Equal(Name + " is struck as planned", Planned.ToString(), putt.ToString());
        ball.AddForce(putt.Direction * (putt.power * Putt.PowerStep * Putt.SpeedPerMetre * ball.mass), ForceMode.Impulse);
        stroke++;
        holedIn = null;
        enteredBefore = CupEntries();
        fixedSteps = 0;
        ShowScores();
        Enter(State.Rolling);
    }

    int CupEntries()
    {
        int entries = 0;
        foreach (Cup cup in FindObjectsOfType<Cup>())
            entries += cup.Entered;
        return entries;
    }

    public void Holed(Cup cup, Rigidbody body)
    {
        if (body != ball)
            return;
        Debug.Log("The ball drops into cup " + cup.Number);
        holedIn = cup;
    }

    void FixedUpdate()
    {
        if (state == State.Placing)
        {
            fixedSteps++;
            if (ball.IsSleeping())
                AskForPutt();
            else if (fixedSteps > RestSteps)
            {
                Enter(State.Done);
                Verdict.GiveUp("the ball's rest on tee " + (hole + 1));
            }
            return;
        }
        if (state != State.Rolling)
            return;
        fixedSteps++;
        if (!ball.IsSleeping())
        {
            if (fixedSteps > RestSteps)
            {
                string putt = Name;
                Enter(State.Done);
                Verdict.Check(putt + ": the ball comes to rest and sleeps within " + RestSteps + " fixed steps", false,
                              "still moving at " + ball.velocity.magnitude.ToString("F3") + " m/s, at " + ball.position.ToString("F3"));
                Verdict.End();
            }
            return;
        }
        string at = ball.position.ToString("F2");
        Debug.Log(Name + " rests after " + fixedSteps + " fixed steps at " + at);
        Verdict.Check(Name + ": the ball comes to rest and sleeps within " + RestSteps + " fixed steps", true, "");
        Verdict.Check(Name + ": the sleeping ball stands still", ball.velocity.sqrMagnitude == 0 && ball.angularVelocity.sqrMagnitude == 0,
                      ball.velocity.ToString("F4") + " m/s, turning at " + ball.angularVelocity.ToString("F4"));
        bool holed = holedIn != null;
        bool last = stroke == kPlans[session - 1][hole].Length;
        Verdict.Equal(Name + (last ? " drops into the cup" : " stops on the green"), last, holed);
        if (!holed)
        {
            Verdict.Near(Name + ": the ball rests on the turf", Radius, ball.position.y, 0.005f);
            if (last)
            {
                Enter(State.Done);
                Verdict.GiveUp("hole " + (hole + 1) + "'s cup");
                return;
            }
            AskForPutt();
            return;
        }
        Verdict.Equal(Name + " drops into hole " + (hole + 1) + "'s cup", hole + 1, holedIn.Number);
        Verdict.Equal(Name + ": the cup's trigger is entered once", enteredBefore + 1, CupEntries());
        Verdict.Check(Name + ": the ball lies in the cup, under the turf", ball.position.y < 0, at);
        HoleDone();
    }

    void HoleDone()
    {
        Debug.Log("Hole " + (hole + 1) + " holed in " + stroke + (stroke == 1 ? " stroke" : " strokes"));
        scores.Add(stroke);
        total += stroke;
        ShowScores();
        hole++;
        stroke = 0;
        if (hole < kTees.Length)
        {
            PlaceOnTee();
            return;
        }
        Finish();
    }

    void Finish()
    {
        Enter(State.Done);
        Verdict.Equal("the session's total", kTotals[session - 1], total);
        Verdict.Equal("the scoreboard over the green shows the holes and the total", kBoards[session - 1], board.text);
        if (!Application.isBatchmode)
            Verdict.Check("the GUI drew the scoreboard", guiRepaints > 0, "no repaint");
        bool better = best < 0 || total < best;
        Debug.Log(better ? "A new best total of " + total : "The best total of " + best + " stands");
        if (better)
            PlayerPrefs.SetInt("best total", total);
        PlayerPrefs.Save();
        Verdict.Equal("the best total kept", session == 1 ? kTotals[0] : Mathf.Min(kTotals[0], kTotals[1]), PlayerPrefs.GetInt("best total", -1));
        doneAt = Time.frameCount + 3;
    }
}
