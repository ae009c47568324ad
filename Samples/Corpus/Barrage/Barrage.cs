using System.Collections.Generic;
using NorvoEngine;

// The bullet-hell game: the boss fills the view with bullets from a pool made
// at the start, drones fly down and round again, and the ship slips
// sideways between the bullets; grazes score, hits cost a life. Held Shift
// slows the world to a quarter. The best score is kept in the preferences.
// While the game waits for a key the world stands still (the time scale is
// 0), so what happens is the same however long the key takes. In a window
// the log asks for each key and the window check's keyboard gives it; in
// batch mode the same keys play themselves.
public class Barrage : MonoBehaviour
{
    const int kPoolSize = 2000;
    const int kDrones = 4;
    const float kDroneSpeed = 6.0f;
    const float kStep = 1.0f / 60;
    const float kSlow = 0.25f;
    const int kSlowFrames = 24;
    const int kClearAfter = 15;
    const int kLives = 5;
    // After a hit the ship is shielded for so many fixed steps.
    const int kShieldSteps = 120;
    const int kGrazePoints = 10;
    // Past the view's edge by this much (viewport units) a body is gone.
    const float kMargin = 0.05f;
    static readonly float[] kDroneX = { -4.0f, -2.6f, 2.6f, 4.0f };

    // The plan: a key (L, R moved for so many fixed steps, S slow motion for
    // so many frames) and when it is asked (running frames, or for S the
    // frames into the boss's third pattern).
    struct Move
    {
        public char key;
        public int at, length;
        public Move(char key, int at, int length)
        {
            this.key = key;
            this.at = at;
            this.length = length;
        }
    }
    static readonly Move[] kPlan = { new Move('L', 4, 20), new Move('R', 12, 40), new Move('S', 4, kSlowFrames) };

    public static Barrage game;
    static bool batchHeld;

    public GameObject droneTemplate;
    public GameObject bulletTemplate;

    int session, best;
    enum Stage { Run, Ask, Hold, Lift, Drain, Done }
    Stage stage = Stage.Run;
    int step;
    float waitingSince;
    int stageFrames, runFrames, patternFrames, endAt = -1;
    bool slow;
    float appliedScale = 1;

    Camera view;
    Ship ship;
    Boss boss;
    Collider2D hitCircle, grazeCircle;
    readonly List<Bullet> pool = new List<Bullet>();
    readonly Stack<Bullet> free = new Stack<Bullet>();
    readonly List<Bullet> flying = new List<Bullet>();
    readonly List<Drone> drones = new List<Drone>();
    int made, fired, peak, dry, leftView, cleared, droneRounds;
    int hits, shielded, doubleTouches, grazes, regrazes, lateTouches, bulletTouches;
    int shieldUntil = -1;
    internal int fixedSteps;
    int stepsThisFrame;
    float shipStartX;

    // Slow motion's figures: frames, fixed steps and a bullet's flight per
    // frame, at full speed [0] and slowed [1].
    readonly int[] frames = new int[2], frameSteps = new int[2], flightFrames = new int[2];
    readonly float[] flight = new float[2];
    Bullet probe;
    int probeFlight;
    Vector3 probeAt;
    bool scaleBack;

    public static bool Held(KeyCode key)
    {
        return Application.isBatchmode ? batchHeld : Input.GetKey(key);
    }

    void Awake()
    {
        game = this;
        Verdict.Begin("Barrage");
        Time.fixedDeltaTime = kStep;
        // The pool is made here, once: nothing is instantiated after the start.
        Texture2D texture = new Texture2D(16, 16);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
            {
                float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
                float d = Mathf.Sqrt(dx * dx + dy * dy);
                texture.SetPixel(x, y, d > 8 ? new Color(0, 0, 0, 0) : d > 5 ? new Color(1, 0.2f, 0.3f, 1) : Color.white);
            }
        texture.Apply();
        bulletTemplate.GetComponent<SpriteRenderer>().sprite =
            Sprite.Create(texture, new Rect(0, 0, 16, 16), new Vector2(0.5f, 0.5f), 16.0f);
        GameObject holder = new GameObject("Bullets");
        for (int i = 0; i < kPoolSize; i++)
        {
            GameObject bullet = (GameObject)Instantiate(bulletTemplate);
            bullet.transform.parent = holder.transform;
            made++;
            Bullet b = bullet.GetComponent<Bullet>();
            pool.Add(b);
            free.Push(b);
        }
        for (int i = 0; i < kDrones; i++)
        {
            GameObject drone = (GameObject)Instantiate(droneTemplate, new Vector3(kDroneX[i], 5.6f + 0.8f * i, 0),
                                                       Quaternion.identity);
            drone.SetActive(true);
            Drone d = drone.GetComponent<Drone>();
            d.body.velocity = new Vector2(0, -kDroneSpeed);
            drones.Add(d);
        }
    }

    void Start()
    {
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        best = PlayerPrefs.GetInt("best", 0);
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, PlayerPrefs.HasKey("best"));
        else
            Verdict.Check("the first session's best is kept", best > 0, "best " + best);

        int bullets = LayerMask.NameToLayer("EnemyBullets");
        Physics2D.IgnoreLayerCollision(bullets, LayerMask.NameToLayer("Enemies"));
        Physics2D.IgnoreLayerCollision(bullets, bullets);
        view = Camera.main;
        ship = GameObject.Find("Ship").GetComponent<Ship>();
        boss = GameObject.Find("Boss").GetComponent<Boss>();
        hitCircle = ship.GetComponent<Collider2D>();
        grazeCircle = GameObject.Find("Graze").GetComponent<Collider2D>();
        Verdict.Check("the templates wait inactive", !droneTemplate.activeSelf && !bulletTemplate.activeSelf, "active");
        Verdict.Equal("the pool holds its bullets, none awake", 0, Bullet.woken);
    }

    public void Fire(Vector3 from, float degrees, float speed)
    {
        if (free.Count == 0)
        {
            dry++;
            return;
        }
        Bullet bullet = free.Pop();
        bullet.flight++;
        bullet.grazed = false;
        bullet.hit = false;
        bullet.transform.position = from;
        bullet.gameObject.SetActive(true);
        float radians = degrees * Mathf.Deg2Rad;
        bullet.body.velocity = new Vector2(Mathf.Cos(radians), Mathf.Sin(radians)) * speed;
        bullet.slot = flying.Count;
        flying.Add(bullet);
        fired++;
        peak = Mathf.Max(peak, flying.Count);
    }

    void Recycle(Bullet bullet)
    {
        bullet.gameObject.SetActive(false);
        Bullet last = flying[flying.Count - 1];
        flying[bullet.slot] = last;
        last.slot = bullet.slot;
        flying.RemoveAt(flying.Count - 1);
        free.Push(bullet);
    }

    internal void Touched(Bullet bullet, Collider2D other)
    {
        if (!bullet.gameObject.activeSelf)
        {
            lateTouches++;
            return;
        }
        if (other.GetComponent<Bullet>() != null)
            bulletTouches++;
        else if (other == grazeCircle)
        {
            if (bullet.grazed)
                regrazes++;
            bullet.grazed = true;
            grazes++;
        }
        else if (other == hitCircle)
        {
            if (bullet.hit)
            {
                doubleTouches++;
                return;
            }
            bullet.hit = true;
            // A shielded ship lets the bullet pass.
            if (fixedSteps < shieldUntil)
            {
                shielded++;
                return;
            }
            hits++;
            shieldUntil = fixedSteps + kShieldSteps;
            Recycle(bullet);
        }
    }

    int Score()
    {
        return (grazes - regrazes) * kGrazePoints;
    }

    int Lives()
    {
        return Mathf.Max(0, kLives - hits);
    }

    void OnGUI()
    {
        // At the bottom, below the boss's bullets.
        GUI.Label(new Rect(10, Screen.height - 30, 400, 30), "Score " + Score() + "  Lives " + Lives() + "  Best " + Mathf.Max(best, Score()));
    }

    void FixedUpdate()
    {
        fixedSteps++;
        stepsThisFrame++;
    }

    static KeyCode KeyOf(char key)
    {
        return key == 'L' ? KeyCode.LeftArrow : key == 'R' ? KeyCode.RightArrow : KeyCode.LeftShift;
    }

    static string KeyName(char key)
    {
        return key == 'L' ? "Left" : key == 'R' ? "Right" : "Shift";
    }

    // The world stands still while the game waits for a key.
    void Ask(Stage next, string what)
    {
        stage = next;
        stageFrames = 0;
        waitingSince = Time.realtimeSinceStartup;
        if (!Application.isBatchmode)
            Debug.Log(what);
    }

    // The keyboard is a person's: a wait on it is bounded in real time.
    void Waited(string what)
    {
        if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp(what);
    }

    // A stage the world runs in is bounded in frames.
    bool Overran(int bound, string what)
    {
        if (stageFrames <= bound)
            return false;
        Verdict.GiveUp(what);
        return true;
    }

    // What the last frame's fixed steps and bullets did at the scale it ran at.
    void Measure()
    {
        if (appliedScale == 0)
        {
            stepsThisFrame = 0;
            return;
        }
        int at = appliedScale < 1 ? 1 : 0;
        frames[at]++;
        frameSteps[at] += stepsThisFrame;
        stepsThisFrame = 0;
        if (probe != null && probe.gameObject.activeSelf && probe.flight == probeFlight)
        {
            flight[at] += (probe.transform.position - probeAt).magnitude;
            flightFrames[at]++;
            probeAt = probe.transform.position;
        }
        else if (flying.Count > 0)
        {
            probe = flying[flying.Count - 1];
            probeFlight = probe.flight;
            probeAt = probe.transform.position;
        }
    }

    void RecycleLeavers()
    {
        for (int i = flying.Count - 1; i >= 0; i--)
        {
            Vector3 point = view.WorldToViewportPoint(flying[i].transform.position);
            if (point.x < -kMargin || point.x > 1 + kMargin || point.y < -kMargin || point.y > 1 + kMargin)
            {
                leftView++;
                Recycle(flying[i]);
            }
        }
        foreach (Drone drone in drones)
        {
            float y = view.WorldToViewportPoint(drone.transform.position).y;
            if (drone.rounds > 0 && y <= 1)
                drone.backInView = true;
            if (y >= -kMargin)
                continue;
            // Round again from above the top.
            drone.gameObject.SetActive(false);
            drone.transform.position = new Vector3(drone.transform.position.x, 5.6f, 0);
            drone.gameObject.SetActive(true);
            drone.body.velocity = new Vector2(0, -kDroneSpeed);
            droneRounds++;
            drone.rounds++;
        }
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        if (endAt >= 0)
        {
            if (Time.frameCount >= endAt)
                Verdict.End();
            return;
        }
        Measure();
        if (scaleBack)
        {
            scaleBack = false;
            Verdict.Check("slow motion ends on the release: the scale and the fixed step back to 1",
                          Time.timeScale == 1 && Mathf.Abs(Time.fixedDeltaTime - kStep) < 1e-6f,
                          "scale " + Time.timeScale + ", step " + Time.fixedDeltaTime);
        }
        RecycleLeavers();
        stageFrames++;
        Play();
        float scale = stage == Stage.Ask || stage == Stage.Lift ? 0 : slow ? kSlow : 1;
        Time.timeScale = scale;
        Time.fixedDeltaTime = kStep * (slow ? kSlow : 1);
        appliedScale = scale;
    }

    void Play()
    {
        Move move = step < kPlan.Length ? kPlan[step] : new Move(' ', 0, 0);
        string at = "Step " + (step + 1);
        switch (stage)
        {
            case Stage.Run:
                runFrames++;
                if (boss.patterns == 3)
                    patternFrames++;
                if (step >= kPlan.Length)
                {
                    if (boss.done)
                    {
                        stage = Stage.Drain;
                        stageFrames = 0;
                    }
                    return;
                }
                if (move.key == 'S' ? patternFrames < move.at : runFrames < move.at)
                    return;
                if (move.key == 'S')
                    Verdict.Screenshot();
                Ask(Stage.Ask, at + ": hold " + KeyName(move.key));
                return;
            case Stage.Ask:
                if (!(Application.isBatchmode || Input.GetKey(KeyOf(move.key))))
                {
                    Waited("the key of " + at);
                    return;
                }
                batchHeld = true;
                stage = Stage.Hold;
                stageFrames = 0;
                if (move.key == 'S')
                    slow = true;
                else
                {
                    shipStartX = ship.transform.position.x;
                    ship.Move(KeyOf(move.key), move.length);
                }
                return;
            case Stage.Hold:
                if (move.key == 'S')
                {
                    if (!Held(KeyCode.LeftShift))
                        Verdict.Check(at + ": Shift is held for the whole slow motion", false, "let go after " + stageFrames);
                    else if (stageFrames < move.length)
                        return;
                    slow = false;
                }
                else
                {
                    if (ship.stepsLeft > 0 && !Overran(60, "the end of " + at + "'s move"))
                        return;
                    Moved(move, at);
                }
                Ask(Stage.Lift, at + ": lift " + KeyName(move.key));
                return;
            case Stage.Lift:
                // The batch's hand lets go as soon as it is asked.
                batchHeld = false;
                if (!(Application.isBatchmode || !Input.GetKey(KeyOf(move.key))))
                {
                    Waited("the lift of " + at + "'s key");
                    return;
                }
                if (move.key == 'S')
                    scaleBack = true;
                step++;
                stage = Stage.Run;
                return;
            case Stage.Drain:
                // A while after the boss's last ring its bullets are cleared.
                if (stageFrames < kClearAfter)
                    return;
                while (flying.Count > 0)
                {
                    cleared++;
                    Recycle(flying[flying.Count - 1]);
                }
                Finish();
                return;
        }
    }

    void Moved(Move move, string at)
    {
        float x = ship.transform.position.x;
        float expected = (move.key == 'L' ? -1 : 1) * Ship.kSpeed * kStep * move.length;
        Debug.Log(at + ": the ship moved " + (move.key == 'L' ? "left" : "right") + " to x " + x.ToString("F2"));
        Verdict.Check(at + ": the arrow is held for the whole move", !ship.letGo, "let go after " + ship.moved + " steps");
        Verdict.Near(at + ": the ship moved as far as the held steps take it", expected, x - shipStartX, 0.01f);
    }

    void Finish()
    {
        Verdict.Check("more than 1000 bullets flew at once", peak > 1000, "peak " + peak);
        Verdict.Equal("the pool never ran dry", 0, dry);
        Verdict.Equal("no bullet made after the start: the pool and the template", kPoolSize + 1,
                      Resources.FindObjectsOfTypeAll(typeof(Bullet)).Length);
        Verdict.Check("only the pool's bullets woke", Bullet.woken <= made, Bullet.woken + " woken of " + made);
        Debug.Log("Fired " + fired + " bullets, " + peak + " at once at the peak: " + leftView + " left the view, " + hits + " hit the ship, " + cleared + " cleared");
        Verdict.Equal("every bullet fired left the view, hit the ship or was cleared", fired, leftView + hits + cleared);
        Verdict.Check("bullets that left the view went back to the pool", leftView > 0, "none left");
        int again = pool.FindAll(b => b.flight > 1).Count;
        Verdict.Check("the pool's bullets flew again", again > 100, again + " flew again");
        Verdict.Equal("every bullet is back in the pool", kPoolSize, free.Count);
        Verdict.Equal("every bullet back in the pool waits inactive", 0, pool.FindAll(b => b.gameObject.activeSelf).Count);
        Debug.Log("Drones sent round again: " + droneRounds);
        Verdict.Check("every drone left the view and flew into it again from the top",
                      drones.TrueForAll(d => d.rounds > 0 && d.backInView), droneRounds + " rounds");

        Debug.Log("Patterns: " + string.Join(", ", boss.events.ToArray()));
        Verdict.Equal("the boss's patterns ran in order, each ended before the next",
                      "ring began, ring ended, spiral began, spiral ended, ring began, ring ended",
                      string.Join(", ", boss.events.ToArray()));
        bool steady = boss.steps.Count == 6;
        for (int i = 1; i < boss.steps.Count; i++)
            steady &= boss.steps[i] >= boss.steps[i - 1];
        Verdict.Check("each pattern ran fixed steps of its own", steady && boss.steps[1] > boss.steps[0] && boss.steps[3] > boss.steps[2],
                      string.Join(", ", boss.steps.ConvertAll(s => s.ToString()).ToArray()));
        Verdict.Equal("the spiral went on a burst a fixed step", Boss.kSpiralSteps, steady ? boss.steps[3] - boss.steps[2] : -1);

        int touchingDrones = 0;
        foreach (Drone drone in drones)
            touchingDrones += drone.bulletTouches;
        Verdict.Equal("no enemy bullet touched a drone", 0, touchingDrones);
        Verdict.Equal("no enemy bullet touched another", 0, bulletTouches);

        float[] perFrame = { flight[0] / Mathf.Max(1, flightFrames[0]), flight[1] / Mathf.Max(1, flightFrames[1]) };
        int[] perSecond = { Mathf.RoundToInt(frameSteps[0] * 30.0f / Mathf.Max(1, frames[0])),
                            Mathf.RoundToInt(frameSteps[1] * 30.0f / Mathf.Max(1, frames[1])) };
        Debug.Log("Slow motion: " + frames[1] + " frames; a bullet's flight a frame " + perFrame[0].ToString("F4") + " then " +
                  perFrame[1].ToString("F4") + "; fixed steps a second of the game's clock " + perSecond[0] + " then " + perSecond[1]);
        Verdict.Equal("slow motion lasted its frames", kSlowFrames, frames[1]);
        Verdict.Check("a bullet flies a quarter as far a frame in slow motion", flightFrames[1] > 10 &&
                      Mathf.Abs(perFrame[1] / perFrame[0] - kSlow) < 0.01f, perFrame[1] + " of " + perFrame[0]);
        Verdict.Check("the fixed steps a frame are the same in slow motion",
                      Mathf.Abs(frameSteps[1] - 2 * frames[1]) <= 1 && Mathf.Abs(frameSteps[0] - 2 * frames[0]) <= 1,
                      frameSteps[0] + " in " + frames[0] + " frames, " + frameSteps[1] + " in " + frames[1] + " slowed");
        Verdict.Equal("the fixed steps a second of the game's clock are the same in slow motion", perSecond[0], perSecond[1]);
        string gaps = string.Join(", ", boss.lastRingGaps.ConvertAll(g => g.ToString()).ToArray());
        Debug.Log("The last ring's waves, fixed steps apart: " + gaps);
        int shortest = boss.lastRingGaps.Count > 0 ? Mathf.Min(boss.lastRingGaps.ToArray()) : 0;
        int longest = boss.lastRingGaps.Count > 0 ? Mathf.Max(boss.lastRingGaps.ToArray()) : 0;
        Verdict.Check("a ring's wait of game time lasts four times the fixed steps in slow motion",
                      shortest > 0 && longest == 4 * shortest, gaps);

        Debug.Log("Grazes " + grazes + ", hits " + hits + ", " + shielded + " on the shield; score " + Score() + ", lives " + Lives());
        Verdict.Check("the ship grazed bullets", grazes > 0, "none");
        Verdict.Equal("each bullet grazed once a flight", 0, regrazes);
        Verdict.Check("a bullet hit the ship", hits > 0, "none");
        Verdict.Equal("a bullet touched the ship once a flight", 0, doubleTouches);
        Verdict.Equal("no touch reached a bullet back in the pool", 0, lateTouches);
        Verdict.Check("the ship lived through the barrage", Lives() > 0, "lives " + Lives());

        int score = Score();
        if (session > 1)
            Verdict.Equal("the first session's best is this same play's score", score, best);
        if (score > best)
        {
            Debug.Log("A new best: " + score);
            best = score;
            PlayerPrefs.SetInt("best", best);
            PlayerPrefs.Save();
        }
        else
            Debug.Log("The best stands: " + best);
        endAt = Time.frameCount + 3;
    }
}
