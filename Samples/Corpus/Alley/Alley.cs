using System.Collections.Generic;
using NorvoEngine;

// Bowling on one lane, three frames a game: the ball's start moved across
// the foul line by the arrows and thrown by space, the pins judged once
// every body sleeps (a pin is down when tilted past a limit or off the
// lane), the fallen pins cleared between a frame's two balls and the rack
// set again for the next frame. Scores by the rules on a scoreboard over
// the pit and in the GUI; the best game kept in the preferences for the
// next session. In a window the log asks for the keys and the window
// check's keyboard presses them; in batch mode the same throws play
// themselves.
public class Alley : MonoBehaviour
{
    const int Frames = 3;
    // The ball's start moves this far across the lane a key press, at most
    // MaxAim presses either way.
    const float AimStep = 0.035f;
    const int MaxAim = 12;
    const float ThrowSpeed = 9.0f;
    // A pin tilted further than this is down.
    const float DownDegrees = 30.0f;
    // Every body sleeps within this many fixed steps of a throw or a set-up:
    // a pile still moving after that keeps the player waiting.
    const int RestSteps = 400;
    static readonly Vector3 BallStart = new Vector3(0, 0.11f, 0.4f);
    const float LaneHalfWidth = 0.55f, LaneLength = 6.0f;
    const float PitDrag = 4.0f;

    // Each session's balls: where the start is moved to, in presses to the
    // right, and the pins each knocks. The first session strikes, spares
    // and strikes the last frame, whose two bonus balls share a new rack;
    // the second spares, strikes and leaves the last frame open, a lower
    // game than the first's.
    static readonly int[][] kAims = {
        new[] {0, 3, 0, 1, 0, 0},
        new[] {2, 0, 0, 3, 2},
    };
    static readonly int[][] kRolls = {
        new[] {10, 6, 4, 10, 8, 0},
        new[] {7, 3, 10, 6, 1},
    };
    static readonly int[] kTotals = {58, 44};
    // Each session's last scoreboard: the second knows the first's best.
    static readonly string[] kBoards = {"1: X   2: 6/   3: X8-\n20   40   58   Best -", "1: 7/   2: X   3: 61\n20   37   44   Best 58"};

    enum State { Settling, Aiming, Throwing, Rolling, Done }

    State state = State.Settling;
    int session;
    int best = -1;
    int frame;
    int ballInFrame;
    int ballNumber;
    int aim;
    int fixedSteps;
    bool rackSet = true;
    // The rack was just set and has not yet been seen asleep.
    bool rackToCheck = true;
    int frameFirst;
    readonly List<int> rolls = new List<int>();
    Rigidbody ball;
    float laneDrag;
    float laneAngularDrag;
    Rigidbody[] pins;
    Vector3[] spots;
    TextMesh board;
    string boardText = "";
    string asked = "";
    int askedAt;
    float waitingSince;
    int doneAt = -1;
    int guiRepaints;

    string Ball { get { return "Frame " + (frame + 1) + " ball " + (ballInFrame + 1); } }

    void Start()
    {
        Verdict.Begin("Alley");
        session = Mathf.Min(PlayerPrefs.GetInt("sessions", 0) + 1, kAims.Length);
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        CheckScoring();
        ball = GameObject.Find("Ball").GetComponent<Rigidbody>();
        // A rolling ball turns at its speed over its radius: 7 rad/s, the
        // default cap, would hold it sliding under the lane's friction.
        ball.maxAngularVelocity = 80;
        laneDrag = ball.drag;
        laneAngularDrag = ball.angularDrag;
        pins = new Rigidbody[10];
        spots = new Vector3[10];
        for (int i = 0; i < pins.Length; i++)
        {
            pins[i] = GameObject.Find("Pin " + (i + 1)).GetComponent<Rigidbody>();
            spots[i] = pins[i].transform.position;
        }
        board = GameObject.Find("Scoreboard").GetComponent<TextMesh>();
        if (session == 1)
            Verdict.Equal("no best game before the first session", false, PlayerPrefs.HasKey("best game"));
        else
        {
            best = PlayerPrefs.GetInt("best game", -1);
            Verdict.Equal("the second session reads the first one's best game", kTotals[0], best);
        }
        ShowScores();
        fixedSteps = 0;
        state = State.Settling;
    }

    // The scoring function against games whose scores are known.
    static void CheckScoring()
    {
        object[][] cases = {
            new object[] {"a perfect game", new[] {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 10, "30 60 90 120 150 180 210 240 270 300"},
            new object[] {"a gutter game", new int[20], 10, "0 0 0 0 0 0 0 0 0 0"},
            new object[] {"nine and a miss each frame", new[] {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0}, 10, "9 18 27 36 45 54 63 72 81 90"},
            new object[] {"all spares of five", new[] {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 10, "15 30 45 60 75 90 105 120 135 150"},
            new object[] {"a mixed game", new[] {10, 7, 3, 9, 0, 10, 0, 8, 8, 2, 0, 6, 10, 10, 10, 8, 1}, 10, "20 39 48 66 74 84 90 120 148 167"},
            new object[] {"a strike waiting for its two balls", new[] {10, 7}, 3, "- - -"},
            new object[] {"a spare waiting for its ball", new[] {3, 7}, 3, "- - -"},
            new object[] {"a last frame's spare and bonus ball", new[] {1, 2, 10, 4, 6, 9}, 3, "3 23 42"},
            new object[] {"a last frame's three strikes", new[] {0, 0, 0, 0, 10, 10, 10}, 3, "0 0 30"},
            new object[] {"a frame of eleven pins", new[] {6, 5}, 3, "roll 2 knocks 5 pins of 4 standing"},
            new object[] {"a ball after the game", new[] {1, 1, 1, 1, 1, 1, 4}, 3, "roll 7 (4) comes after the last frame"},
        };
        foreach (object[] test in cases)
        {
            string seen;
            try
            {
                int[] totals = Bowling.Totals((int[])test[1], (int)test[2]);
                seen = string.Join(" ", System.Array.ConvertAll(totals, t => t < 0 ? "-" : t.ToString()));
            }
            catch (System.ArgumentException error)
            {
                seen = error.Message;
            }
            Verdict.Equal("the score of " + test[0], (string)test[3], seen);
        }
        Verdict.Equal("the marks of a strike, a spare, a miss and a last frame's bonus",
                      "X 7/ 9- X7/",
                      string.Join(" ", Bowling.Marks(new[] {10, 7, 3, 9, 0, 10, 7, 3}, 4)));
    }

    // "1: X   2: 7/   3: 52" and each frame's running total under it, a
    // frame not yet scored "-".
    void ShowScores()
    {
        int[] thrown = rolls.ToArray();
        int[] totals = Bowling.Totals(thrown, Frames);
        string[] marks = Bowling.Marks(thrown, Frames);
        string[] top = new string[Frames];
        string[] under = new string[Frames];
        for (int i = 0; i < Frames; i++)
        {
            top[i] = (i + 1) + ": " + (marks[i] == "" ? "-" : marks[i]);
            under[i] = totals[i] < 0 ? "-" : totals[i].ToString();
        }
        boardText = string.Join("   ", top) + "\n" + string.Join("   ", under) + "   Best " + (best < 0 ? "-" : best.ToString());
        board.text = boardText;
    }

    void OnGUI()
    {
        if (Event.current.type == EventType.Repaint)
            guiRepaints++;
        GUI.Label(new Rect(10, 10, 320, 40), boardText);
    }

    bool Down(Rigidbody pin)
    {
        Vector3 at = pin.transform.position;
        bool offLane = at.y < 0 || Mathf.Abs(at.x) > LaneHalfWidth || at.z > LaneLength;
        return offLane || Vector3.Angle(pin.transform.up, Vector3.up) > DownDegrees;
    }

    // The bodies still awake, where they are and how fast they move.
    string BodiesAwake()
    {
        List<string> awake = new List<string>();
        List<Rigidbody> bodies = new List<Rigidbody>(pins);
        bodies.Add(ball);
        foreach (Rigidbody body in bodies)
            if (body.gameObject.activeSelf && !body.IsSleeping())
                awake.Add(body.name + " at " + body.position.ToString("F3") + " moving at " + body.velocity.magnitude.ToString("F3") +
                          " m/s, turning at " + body.angularVelocity.magnitude.ToString("F3") + " rad/s");
        return string.Join("; ", awake.ToArray());
    }

    bool AllAsleep()
    {
        if (!ball.IsSleeping())
            return false;
        foreach (Rigidbody pin in pins)
            if (pin.gameObject.activeSelf && !pin.IsSleeping())
                return false;
        return true;
    }

    // Window pixels from the top left of a point of the alley.
    static string Pixel(Vector3 point)
    {
        Vector3 screen = Camera.main.WorldToScreenPoint(point);
        return "(" + Mathf.RoundToInt(screen.x) + ", " + Mathf.RoundToInt(Screen.height - screen.y) + ")";
    }

    void FixedUpdate()
    {
        if (state == State.Throwing)
        {
            ball.AddForce(Vector3.forward * (ThrowSpeed * ball.mass), ForceMode.Impulse);
            fixedSteps = 0;
            state = State.Rolling;
            return;
        }
        if (state != State.Settling && state != State.Rolling)
            return;
        fixedSteps++;
        // The pit's cushion: a ball past the lane's end soon stops there.
        if (ball.position.z > LaneLength && ball.angularDrag != PitDrag)
        {
            ball.drag = PitDrag;
            ball.angularDrag = PitDrag;
        }
        if (!AllAsleep())
        {
            if (fixedSteps > RestSteps)
            {
                string what = state == State.Rolling ? Ball + "'s pins" : Ball + "'s set-up";
                state = State.Done;
                Verdict.Check(what + ": every body sleeps within " + RestSteps + " fixed steps", false, BodiesAwake());
                Verdict.End();
            }
            return;
        }
        if (state == State.Settling)
            Settled();
        else
            Judge();
    }

    // The rack (or the pins left standing) and the ball at rest: the pins
    // stood asleep as they were set, none fallen by itself.
    void Settled()
    {
        Debug.Log(Ball + ": the lane sleeps after " + fixedSteps + " fixed steps");
        if (rackToCheck)
        {
            rackToCheck = false;
            string what = frame == 0 && ballInFrame == 0 ? "the racked pins" : Ball + ": the reset pins";
            int standing = 0;
            float furthest = 0;
            foreach (Rigidbody pin in pins)
                if (!Down(pin) && Vector3.Angle(pin.transform.up, Vector3.up) < 0.5f)
                    standing++;
            string off = "";
            for (int i = 0; i < pins.Length; i++)
            {
                float distance = Vector3.Distance(spots[i], pins[i].transform.position);
                if (distance > furthest)
                    off = pins[i].name + " at " + pins[i].transform.position.ToString("F4");
                furthest = Mathf.Max(furthest, distance);
            }
            Verdict.Equal(what + " sleep standing upright", 10, standing);
            Verdict.Check(what + " sleep on their spots", furthest < 0.002f, off + ", " + furthest.ToString("F4") + " m off");
        }
        Verdict.Check(Ball + ": the ball rests at the foul line where the last was thrown from", Vector3.Distance(ball.position, Stance) < 0.002f,
                      ball.position.ToString("F3"));
        Ask();
    }

    void Ask()
    {
        if (ballNumber >= kAims[session - 1].Length)
        {
            state = State.Done;
            Verdict.GiveUp("the plan of ball " + (ballNumber + 1));
            return;
        }
        state = State.Aiming;
        waitingSince = Time.realtimeSinceStartup;
        int planned = kAims[session - 1][ballNumber];
        string key = aim < planned ? "Right" : aim > planned ? "Left" : "space";
        asked = key;
        askedAt = Time.frameCount;
        Debug.Log(Ball + " at aim " + aim + ": press " + key);
        if (frame == 1 && ballInFrame == 0 && aim == planned)
            TakePicture();
    }

    void TakePicture()
    {
        Debug.Log("The picture: the ball at " + Pixel(ball.position) + ", the head pin at " + Pixel(spots[0]) +
                  ", the lane at " + Pixel(new Vector3(0.3f, 0, 2.0f)) + ", the board at " + Pixel(board.transform.position));
        Verdict.Screenshot();
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (state != State.Aiming)
            return;
        string key = "";
        if (Application.isBatchmode)
        {
            // The game's own presses, one every other frame, bounded in frames.
            if (Time.frameCount >= askedAt + 2)
                key = asked;
        }
        else if (Input.GetKeyDown(KeyCode.LeftArrow))
            key = "Left";
        else if (Input.GetKeyDown(KeyCode.RightArrow))
            key = "Right";
        else if (Input.GetKeyDown(KeyCode.Space))
            key = "space";
        if (key == "")
        {
            // The keyboard is a person's: a wait on it is bounded in real time.
            if (!Application.isBatchmode && Time.realtimeSinceStartup - waitingSince > 60.0f)
            {
                state = State.Done;
                Verdict.GiveUp(Ball + "'s " + asked + " at aim " + aim);
            }
            return;
        }
        if (key == "space")
        {
            Verdict.Equal(Ball + " is thrown from its planned start", kAims[session - 1][ballNumber], aim);
            Verdict.Check(Ball + " leaves from a ball asleep at its start", ball.IsSleeping() && Vector3.Distance(ball.position, Stance) < 0.002f,
                          ball.position.ToString("F3") + (ball.IsSleeping() ? " asleep" : " awake"));
            Debug.Log(Ball + " is thrown from " + ball.position.ToString("F2"));
            state = State.Throwing;
            return;
        }
        aim = Mathf.Clamp(aim + (key == "Right" ? 1 : -1), -MaxAim, MaxAim);
        // The moved ball settles before the next key: every throw leaves
        // from a ball asleep at its start, however fast the keys came.
        ball.position = Stance;
        fixedSteps = 0;
        state = State.Settling;
    }

    void Judge()
    {
        state = State.Done;
        List<string> fallen = new List<string>();
        foreach (Rigidbody pin in pins)
            if (pin.gameObject.activeSelf && Down(pin))
                fallen.Add(pin.name.Substring(4));
        int knocked = fallen.Count;
        Debug.Log(Ball + " rests after " + fixedSteps + " fixed steps: " + knocked + " down (" + string.Join(", ", fallen.ToArray()) + ")");
        Verdict.Check(Ball + ": every body sleeps within " + RestSteps + " fixed steps", true, "");
        Verdict.Equal(Ball + " knocks its planned pins", kRolls[session - 1][ballNumber], knocked);
        float leaning = 0;
        foreach (Rigidbody pin in pins)
            if (pin.gameObject.activeSelf && !Down(pin))
                leaning = Mathf.Max(leaning, Vector3.Angle(pin.transform.up, Vector3.up));
        Verdict.Check(Ball + ": each pin left standing stands upright", leaning < 2.0f, "one leans " + leaning.ToString("F1") + " degrees");
        rolls.Add(knocked);
        ShowScores();
        ballNumber++;

        bool last = frame == Frames - 1;
        int standing = ballInFrame == 0 || rackSet ? 10 - knocked : 10 - frameFirst - knocked;
        if (ballInFrame == 0)
            frameFirst = knocked;
        bool frameOver;
        if (!last)
            frameOver = ballInFrame == 1 || knocked == 10;
        else
            frameOver = ballInFrame == 2 || (ballInFrame == 1 && rolls[rolls.Count - 2] + knocked < 10 && rolls[rolls.Count - 2] != 10);
        if (frameOver && last)
        {
            Finish();
            return;
        }
        if (frameOver)
        {
            frame++;
            ballInFrame = 0;
            Rack();
            return;
        }
        ballInFrame++;
        // The last frame's bonus balls after a strike or a spare get a new rack.
        if (standing == 0)
            Rack();
        else
            ClearFallen(standing);
    }

    void ClearFallen(int standing)
    {
        foreach (Rigidbody pin in pins)
            if (pin.gameObject.activeSelf && Down(pin))
                pin.gameObject.SetActive(false);
        Verdict.Equal(Ball + ": the fallen pins are cleared, the standing ones left", standing + 1, FindObjectsOfType<Rigidbody>().Length);
        rackSet = false;
        ReturnBall();
    }

    void Rack()
    {
        for (int i = 0; i < pins.Length; i++)
        {
            pins[i].gameObject.SetActive(true);
            pins[i].transform.position = spots[i];
            pins[i].transform.rotation = Quaternion.identity;
            pins[i].velocity = Vector3.zero;
            pins[i].angularVelocity = Vector3.zero;
        }
        rackSet = true;
        rackToCheck = true;
        ReturnBall();
    }

    // The ball comes back to where the last one was thrown from.
    Vector3 Stance { get { return BallStart + Vector3.right * (aim * AimStep); } }

    void ReturnBall()
    {
        ball.drag = laneDrag;
        ball.angularDrag = laneAngularDrag;
        ball.transform.position = Stance;
        ball.transform.rotation = Quaternion.identity;
        ball.velocity = Vector3.zero;
        ball.angularVelocity = Vector3.zero;
        fixedSteps = 0;
        state = State.Settling;
    }

    void Finish()
    {
        state = State.Done;
        int[] totals = Bowling.Totals(rolls.ToArray(), Frames);
        int total = totals[Frames - 1];
        Debug.Log("The game ends at " + total);
        Verdict.Equal("the session's rolls", string.Join(" ", System.Array.ConvertAll(kRolls[session - 1], r => r.ToString())),
                      string.Join(" ", rolls.ConvertAll(r => r.ToString()).ToArray()));
        Verdict.Equal("the session's game", kTotals[session - 1], total);
        Verdict.Equal("the scoreboard over the pit shows the frames and the totals", kBoards[session - 1], board.text);
        if (!Application.isBatchmode)
            Verdict.Check("the GUI drew the scoreboard", guiRepaints > 0, "no repaint");
        bool better = best < 0 || total > best;
        Debug.Log(better ? "A new best game of " + total : "The best game of " + best + " stands");
        if (better)
            PlayerPrefs.SetInt("best game", total);
        PlayerPrefs.Save();
        Verdict.Equal("the best game kept", session == 1 ? kTotals[0] : Mathf.Max(kTotals[0], kTotals[1]), PlayerPrefs.GetInt("best game", -1));
        doneAt = Time.frameCount + 3;
    }
}
