using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

// The flight: the plane locks the balloon nearest its nose, fires a homing
// missile from a pool of two at it, and turns to the next one. A radar
// camera looks down into a render texture made by the script, shown in the
// corner of the screen; each balloon is a dot on it. The best score is kept
// in the preferences for the next session. While the game waits for a key
// the world stands still (the time scale is 0), so what happens is the same
// however long the key takes. In a window the log asks for each key and the
// window check's keyboard gives it; in batch mode the same keys play
// themselves.
public class Skyward : MonoBehaviour
{
    const int kTurnSteps = 15;
    const int kPoolSize = 2;
    const int kRadarSize = 128;
    const int kPoints = 100;
    // The missile leaves the nose climbing, then homes in.
    const float kClimbDegrees = 30.0f;
    const int kPictureStep = 10;
    // Each session's keys: L and R held to turn, f a shot.
    static readonly string[] kPlans = { "fLf", "fLfRRf" };
    static readonly int[] kScores = { 200, 300 };

    static bool batchHeld;

    // The scene's inactive template, which the game clones, and the radar.
    public GameObject missileTemplate;
    public Camera radarCamera;

    int session;
    string plan;
    int step = -1;
    enum Stage { Ask, Burn, Lift, Fly, Done }
    Stage stage = Stage.Done;
    float waitingSince;
    int stageFrames;
    bool finished;

    Plane plane;
    RenderTexture radar;
    Texture2D radarRead;
    // The missiles waiting, the one back longest first.
    readonly Queue<Missile> pool = new Queue<Missile>();
    readonly List<Balloon> balloons = new List<Balloon>();
    readonly HashSet<int> launched = new HashSet<int>();
    Missile flying;
    int shots, hits, score, best;
    float headingBefore;
    string scoreLine = "";

    public static bool Held(KeyCode key)
    {
        return Application.isBatchmode ? batchHeld : Input.GetKey(key);
    }

    void Start()
    {
        Verdict.Begin("Skyward");
        Time.fixedDeltaTime = 1.0f / 60;
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        best = PlayerPrefs.GetInt("best", 0);
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, PlayerPrefs.HasKey("best"));
        else
            Verdict.Equal("the first session's score is the best", kScores[0], best);

        plane = GameObject.Find("Plane").GetComponent<Plane>();
        foreach (Balloon balloon in FindObjectsOfType<Balloon>())
            balloons.Add(balloon);
        balloons.Sort((a, b) => string.CompareOrdinal(a.name, b.name));
        radar = new RenderTexture(kRadarSize, kRadarSize, 16);
        radarCamera.targetTexture = radar;
        radarRead = new Texture2D(kRadarSize, kRadarSize);

        Verdict.Check("the missile's template waits inactive", !missileTemplate.activeSelf, "active");
        for (int i = 0; i < kPoolSize; i++)
        {
            Missile missile = ((GameObject)Instantiate(missileTemplate)).GetComponent<Missile>();
            missile.name = "Missile " + (i + 1);
            missile.game = this;
            pool.Enqueue(missile);
        }
        Verdict.Check("a missile steps further than a balloon is wide",
                      Missile.kSpeed * Time.fixedDeltaTime > balloons[0].transform.localScale.x,
                      Missile.kSpeed * Time.fixedDeltaTime + " m a step");
        ShowScore();
        Next();
    }

    void ShowScore()
    {
        scoreLine = "Score " + score + "   Best " + Mathf.Max(best, score);
    }

    void OnGUI()
    {
        GUI.DrawTexture(new Rect(Screen.width - kRadarSize - 10, 10, kRadarSize, kRadarSize), radar);
        GUI.Box(new Rect(6, 8, 200, 28), "");
        GUI.Label(new Rect(14, 12, 190, 24), scoreLine);
    }

    float Heading()
    {
        float y = plane.transform.eulerAngles.y;
        return y > 180 ? y - 360 : y;
    }

    string At()
    {
        return plan[step] == 'f' ? "shot " + (shots + 1) : "step " + (step + 1);
    }

    static KeyCode KeyOf(char move)
    {
        return move == 'L' ? KeyCode.LeftArrow : move == 'R' ? KeyCode.RightArrow : KeyCode.Space;
    }

    static string KeyName(char move)
    {
        return move == 'L' ? "Left" : move == 'R' ? "Right" : "space";
    }

    void Ask(string what)
    {
        Time.timeScale = 0;
        waitingSince = Time.realtimeSinceStartup;
        if (!Application.isBatchmode)
            Debug.Log(what);
    }

    void Go(Stage next)
    {
        Time.timeScale = 1;
        stage = next;
        stageFrames = 0;
    }

    bool Waited(string what)
    {
        if (Time.realtimeSinceStartup - waitingSince <= 60.0f)
            return false;
        Verdict.GiveUp(what);
        return true;
    }

    bool Overran(int frames, string what)
    {
        if (stageFrames <= frames)
            return false;
        Time.timeScale = 1;
        Verdict.GiveUp(what);
        return true;
    }

    void Next()
    {
        step++;
        if (step >= plan.Length)
        {
            Go(Stage.Done);
            return;
        }
        char move = plan[step];
        stage = Stage.Ask;
        StartCoroutine(ReadRadar(At()));
        if (move == 'f')
            Ask("Shot " + (shots + 1) + ": press space");
        else
            Ask("Step " + (step + 1) + ": hold " + KeyName(move));
    }

    void Update()
    {
        if (Verdict.Ended || finished)
            return;
        stageFrames++;
        char move = step < plan.Length ? plan[step] : ' ';
        switch (stage)
        {
            case Stage.Ask:
                if (!(Application.isBatchmode || Input.GetKeyDown(KeyOf(move))))
                {
                    Waited("the key of " + At());
                    return;
                }
                if (move == 'f')
                {
                    Fire();
                    Go(Stage.Fly);
                    return;
                }
                headingBefore = Heading();
                batchHeld = true;
                plane.Burn(KeyOf(move), kTurnSteps);
                Go(Stage.Burn);
                return;
            case Stage.Burn:
                if (plane.burnLeft > 0 && !Overran(60, "the end of " + At() + "'s turn"))
                    return;
                Verdict.Check(At() + ": the key is held for the whole turn", !plane.letGo,
                              "let go after " + plane.burned + " steps");
                float turned = Heading() - headingBefore;
                Debug.Log("Step " + (step + 1) + ": the plane turned from " + headingBefore.ToString("F0") + " to " +
                          Heading().ToString("F0") + " degrees");
                Verdict.Near(At() + ": the plane turned the way held", move == 'L' ? -30 : 30, turned, 0.01f);
                stage = Stage.Lift;
                Ask("Step " + (step + 1) + ": lift " + KeyName(move));
                return;
            case Stage.Lift:
                batchHeld = false;
                if (!(Application.isBatchmode || Input.GetKeyUp(KeyOf(move)) || !Input.GetKey(KeyOf(move))))
                {
                    Waited("the lift of " + At() + "'s key");
                    return;
                }
                Time.timeScale = 1;
                Next();
                return;
            case Stage.Fly:
                if (flying != null)
                {
                    if (shots == 1 && stageFrames == kPictureStep)
                        Verdict.Screenshot();
                    Overran(Missile.kMaxSteps, "the end of " + At() + "'s flight");
                    return;
                }
                Next();
                return;
            case Stage.Done:
                Finish();
                return;
        }
    }

    // The balloon nearest the plane's nose.
    Balloon Nearest()
    {
        Balloon nearest = null;
        float smallest = 180;
        foreach (Balloon balloon in balloons)
        {
            float angle = Vector3.Angle(plane.transform.forward, balloon.transform.position - plane.transform.position);
            if (angle < smallest)
            {
                smallest = angle;
                nearest = balloon;
            }
        }
        return nearest;
    }

    void Fire()
    {
        shots++;
        Balloon target = Nearest();
        Verdict.Equal("shot " + shots + ": the pool holds every missile", kPoolSize, pool.Count);
        if (target == null || pool.Count == 0)
        {
            Verdict.Check("shot " + shots + " finds a balloon and a missile", false,
                          target == null ? "no balloon" : "an empty pool");
            return;
        }
        Missile missile = pool.Dequeue();
        bool reused = launched.Contains(missile.GetInstanceID());
        launched.Add(missile.GetInstanceID());
        Debug.Log("Shot " + shots + ": " + missile.name + (reused ? " again" : "") + " at " + target.name);
        plane.locked = target.transform;
        Vector3 climb = Quaternion.AngleAxis(-kClimbDegrees, plane.transform.right) * plane.transform.forward;
        missile.Launch(plane.transform.position + plane.transform.forward * 1.2f, climb, target);
        flying = missile;
        StartCoroutine(CheckLockLine("shot " + shots, missile, target));
        if (reused)
            StartCoroutine(CheckTrail("shot " + shots, missile));
    }

    // The line's two ends, a frame after the lock: the plane and the balloon
    // where the last frame's line put them, seen as the line's bounds.
    IEnumerator CheckLockLine(string what, Missile missile, Balloon target)
    {
        yield return null;
        yield return null;
        if (target == null || missile != flying)
            yield break;
        Bounds line = GameObject.Find("Lock Line").GetComponent<LineRenderer>().bounds;
        Vector3 from = plane.lineFrom, to = plane.lineTo;
        Vector3 low = Vector3.Min(from, to), high = Vector3.Max(from, to);
        bool ends = plane.locked == target.transform && (line.min - low).magnitude < 0.1f &&
                    (line.max - high).magnitude < 0.1f;
        Verdict.Check(what + ": the lock line joins the plane to " + target.name, ends,
                      "line from " + line.min + " to " + line.max + ", plane " + from + ", balloon " + to);
    }

    // What the screen shows of a reused missile's trail once it is past its
    // midway step: trail where it flies now, none where its last flight went.
    IEnumerator CheckTrail(string what, Missile missile)
    {
        while (missile == flying && missile.steps < Missile.kMidwayStep + 4)
            yield return null;
        yield return new WaitForEndOfFrame();
        if (Application.isBatchmode || missile != flying)
            yield break;
        int now = TrailPixels(missile.midway), before = TrailPixels(missile.lastFlightMidway);
        Debug.Log(what + ": " + now + " trail pixels where it flies, " + before + " where its last flight went");
        Verdict.Check(what + ": the reused missile's trail shows where it flies", now > 0, "none");
        Verdict.Equal(what + ": the reused missile's trail was cleared: none where its last flight went", 0, before);
    }

    // The trail's yellow in the 9 x 9 pixels of the screen round a point.
    static int TrailPixels(Vector3 world)
    {
        Vector3 at = Camera.main.WorldToScreenPoint(world);
        Texture2D read = new Texture2D(9, 9);
        read.ReadPixels(new Rect(Mathf.Round(at.x) - 4, Mathf.Round(at.y) - 4, 9, 9), 0, 0, false);
        read.Apply();
        int count = 0;
        foreach (Color c in read.GetPixels())
            if (c.r > 0.8f && c.g > 0.8f && c.b < 0.5f)
                count++;
        Destroy(read);
        return count;
    }

    internal void Hit(Missile missile, Balloon balloon)
    {
        string what = "shot " + shots;
        hits++;
        score += kPoints;
        Debug.Log(what + " hit " + balloon.name + " after " + missile.steps + " fixed steps");
        Verdict.Check(what + ": the missile hit the balloon it homed on", balloon == missile.target,
                      "homed on " + missile.target.name + ", hit " + balloon.name);
        Verdict.Check(what + ": the missile hit on its first pass, never through the balloon", !missile.passed,
                      "flew past it first");
        Bounds trail = missile.trail.bounds;
        Vector3 flown = missile.transform.position - missile.launchedAt;
        Verdict.Check(what + ": the trail grew along the flight",
                      trail.Contains(missile.launchedAt) && trail.size.z > Mathf.Abs(flown.z) * 0.7f,
                      "trail " + trail.min + " to " + trail.max + ", from " + missile.launchedAt + " flown " + flown);
        balloons.Remove(balloon);
        Destroy(balloon.gameObject);
        Land(missile);
        ShowScore();
    }

    internal void Lost(Missile missile)
    {
        Verdict.Check("shot " + shots + ": the missile reached its balloon", false,
                      missile.steps + " fixed steps, passed " + missile.passed);
        Land(missile);
    }

    void Land(Missile missile)
    {
        missile.target = null;
        missile.gameObject.SetActive(false);
        pool.Enqueue(missile);
        plane.locked = null;
        flying = null;
    }

    // The radar as drawn this frame: a dot for each balloon left.
    IEnumerator ReadRadar(string when)
    {
        yield return new WaitForEndOfFrame();
        if (Application.isBatchmode)
            yield break;
        RenderTexture.active = radar;
        radarRead.ReadPixels(new Rect(0, 0, kRadarSize, kRadarSize), 0, 0, false);
        radarRead.Apply();
        RenderTexture.active = null;
        int dots = CountDots(radarRead.GetPixels());
        Debug.Log("Radar before " + when + ": " + dots + " dots");
        Verdict.Equal("the radar before " + when + " shows a dot for each balloon left", balloons.Count, dots);
    }

    static bool IsBlip(Color c)
    {
        return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f;
    }

    // The red regions of the picture, each counted once by a flood fill.
    static int CountDots(Color[] pixels)
    {
        bool[] seen = new bool[pixels.Length];
        Stack<int> open = new Stack<int>();
        int dots = 0;
        for (int start = 0; start < pixels.Length; start++)
        {
            if (seen[start] || !IsBlip(pixels[start]))
                continue;
            dots++;
            seen[start] = true;
            open.Push(start);
            while (open.Count > 0)
            {
                int at = open.Pop();
                int x = at % kRadarSize, y = at / kRadarSize;
                int[] near = { x > 0 ? at - 1 : -1, x < kRadarSize - 1 ? at + 1 : -1, y > 0 ? at - kRadarSize : -1,
                               y < kRadarSize - 1 ? at + kRadarSize : -1 };
                foreach (int next in near)
                {
                    if (next < 0 || seen[next] || !IsBlip(pixels[next]))
                        continue;
                    seen[next] = true;
                    open.Push(next);
                }
            }
        }
        return dots;
    }

    void Finish()
    {
        finished = true;
        StartCoroutine(Close());
    }

    IEnumerator Close()
    {
        yield return StartCoroutine(ReadRadar("the end"));
        Debug.Log("Shots " + shots + ", hits " + hits + "; score " + score);
        Verdict.Equal("every missile hit its balloon", shots, hits);
        Verdict.Equal("the pool holds every missile at the end", kPoolSize, pool.Count);
        Verdict.Check("every shot came from the pool", launched.Count <= kPoolSize && Missile.woken <= kPoolSize,
                      launched.Count + " missiles launched, " + Missile.woken + " woken");
        Verdict.Equal("no missile made after the start: the pool and the template", kPoolSize + 1,
                      Resources.FindObjectsOfTypeAll(typeof(Missile)).Length);
        int expected = kScores[Mathf.Min(session, kScores.Length) - 1];
        Verdict.Equal("the session's score", expected, score);
        if (score > best)
        {
            Debug.Log("A new best: " + score);
            best = score;
            PlayerPrefs.SetInt("best", best);
            PlayerPrefs.Save();
        }
        else
            Debug.Log("The best stands: " + best);
        ShowScore();
        Verdict.Equal("the score's line", "Score " + score + "   Best " + best, scoreLine);
        yield return null;
        yield return null;
        Verdict.End();
    }
}
