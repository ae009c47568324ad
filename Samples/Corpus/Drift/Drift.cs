using System.Collections.Generic;
using NorvoEngine;

// The asteroids game: the ship turns left and part way back, thrusts
// through the top edge of the view and comes back at the bottom, then
// shoots at the rocks drifting above it; a large rock splits into two medium ones, a medium one
// into two small ones, and a small one is gone. Bullets come from a pool.
// The best score is kept in the preferences for the next session. While
// the game waits for a key the world stands still (the time scale is 0), so
// what happens is the same however long the key takes. In a window the log
// asks for each key and the window check's keyboard gives it; in batch mode
// the same keys play themselves.
public class Drift : MonoBehaviour
{
    // Left turns the ship further than Right turns it back: it thrusts off
    // to the upper left, where the first rock drifts.
    const int kLeftSteps = 12;
    const int kRightSteps = 6;
    const int kThrustSteps = 15;
    const int kPoolSize = 8;
    const int kFramesBetweenShots = 8;
    const float kBulletSpeed = 10.0f;
    // Closer than a bullet's width.
    const float kTwinApart = 0.08f;
    const float kStillSpin = 0.05f;
    static readonly float[] kScales = { 0.4f, 0.75f, 1.3f };
    static readonly string[] kSizeNames = { "small", "medium", "large" };
    static readonly int[] kPoints = { 100, 50, 20 };
    // The rocks at the start: position, velocity and spin (degrees a second).
    static readonly float[][] kRocks = {
        new[] { -4.8f, 1.6f, 0.0f, 0.12f, 40.0f },
        new[] { 3.5f, -2.5f, 0.0f, -0.8f, -60.0f },
    };
    // Each session's keys: L and R held to turn, U held to thrust, f a shot,
    // t a shot of the twin cannon.
    static readonly string[] kPlans = { "LRUfffffftttt", "LRUffffff" };
    static readonly int[] kScores = { 220, 220 };
    const int kPictureShot = 4;

    static bool batchHeld;

    int session;
    string plan;
    int step = -1;
    // What the step under way waits for.
    enum Stage { Ask, Burn, Lift, Coast, Shot, Done }
    Stage stage = Stage.Done;
    float waitingSince;
    int stageFrames;
    int endAt = -1;

    // The scene's inactive templates, which the game clones.
    public GameObject rockTemplate;
    public GameObject bulletTemplate;

    Ship ship;
    Wrap shipWrap;
    Camera view;
    TextMesh scoreText;
    readonly List<Rock> rocks = new List<Rock>();
    readonly List<Rock> hitRocks = new List<Rock>();
    // The last rock of the layout drifts down through the bottom edge.
    Rock driftingDown;
    readonly List<Bullet> pool = new List<Bullet>();
    readonly HashSet<int> firedBullets = new HashSet<int>();
    readonly List<int> lifetimes = new List<int>();
    int shots, bulletsFired, hits, score, best, lives = 3;
    internal int bulletTouches;
    readonly int[] splits = new int[3];

    // What a burn saw: the heading and spin or speed at its end.
    float headingBefore, spinAtBurnEnd, speedAtBurnEnd;
    Vector3 startOfThrust;

    public static bool Held(KeyCode key)
    {
        return Application.isBatchmode ? batchHeld : Input.GetKey(key);
    }

    void Start()
    {
        Verdict.Begin("Drift");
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

        int bullets = LayerMask.NameToLayer("Bullets");
        Physics.IgnoreLayerCollision(bullets, LayerMask.NameToLayer("Ship"));
        Physics.IgnoreLayerCollision(bullets, bullets);
        Physics.IgnoreLayerCollision(LayerMask.NameToLayer("Rocks"), LayerMask.NameToLayer("Rocks"));
        Random.InitState(2207);

        view = Camera.main;
        ship = GameObject.Find("Ship").GetComponent<Ship>();
        shipWrap = ship.GetComponent<Wrap>();
        scoreText = GameObject.Find("Score").GetComponent<TextMesh>();
        Verdict.Check("the templates wait inactive", !rockTemplate.activeSelf && !bulletTemplate.activeSelf, "active");
        GameObject holder = new GameObject("Bullets");
        for (int i = 0; i < kPoolSize; i++)
        {
            GameObject made = (GameObject)Instantiate(bulletTemplate);
            made.transform.parent = holder.transform;
            Bullet bullet = made.GetComponent<Bullet>();
            bullet.game = this;
            pool.Add(bullet);
        }
        foreach (float[] rock in kRocks)
            driftingDown = SpawnRock(2, new Vector3(rock[0], rock[1], 0), new Vector3(rock[2], rock[3], 0), rock[4]);
        ShowScore();
        Next();
    }

    void ShowScore()
    {
        scoreText.text = "Score " + score + "  Lives " + lives + "\nBest " + Mathf.Max(best, score);
    }

    Rock SpawnRock(int size, Vector3 at, Vector3 velocity, float spin)
    {
        GameObject made = (GameObject)Instantiate(rockTemplate, at, Quaternion.identity);
        made.name = "Rock " + kSizeNames[size];
        made.transform.localScale = Vector3.one * kScales[size];
        made.SetActive(true);
        Rock rock = made.GetComponent<Rock>();
        rock.size = size;
        rock.body.velocity = velocity;
        rock.body.angularVelocity = new Vector3(0, 0, spin * Mathf.Deg2Rad);
        rocks.Add(rock);
        return rock;
    }

    int Count(int size)
    {
        return rocks.FindAll(r => r.size == size).Count;
    }

    // The heading of the ship's nose, in degrees, left of straight up positive.
    float Heading()
    {
        float z = ship.transform.eulerAngles.z;
        return z > 180 ? z - 360 : z;
    }

    static bool IsShot(char move)
    {
        return move == 'f' || move == 't';
    }

    static KeyCode KeyOf(char move)
    {
        switch (move)
        {
            case 'L': return KeyCode.LeftArrow;
            case 'R': return KeyCode.RightArrow;
            case 'U': return KeyCode.UpArrow;
            default: return KeyCode.Space;
        }
    }

    static string KeyName(char move)
    {
        switch (move)
        {
            case 'L': return "Left";
            case 'R': return "Right";
            case 'U': return "Up";
            default: return "space";
        }
    }

    string At()
    {
        return IsShot(plan[step]) ? "shot " + (shots + 1) : "step " + (step + 1);
    }

    // The world stands still while the game waits for a key.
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

    // The keyboard is a person's: a wait on it is bounded in real time.
    bool Waited(string what)
    {
        if (Time.realtimeSinceStartup - waitingSince <= 60.0f)
            return false;
        Verdict.GiveUp(what);
        return true;
    }

    // A stage the world runs in is bounded in frames.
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
        if (IsShot(move))
        {
            if (shots + 1 == kPictureShot)
                Verdict.Screenshot();
            Ask("Shot " + (shots + 1) + ": press space");
        }
        else
            Ask("Step " + (step + 1) + ": hold " + KeyName(move));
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
                if (IsShot(move))
                {
                    Fire(move == 't');
                    Go(Stage.Shot);
                    return;
                }
                headingBefore = Heading();
                startOfThrust = ship.transform.position;
                batchHeld = true;
                ship.Burn(KeyOf(move), move == 'U' ? kThrustSteps : move == 'L' ? kLeftSteps : kRightSteps);
                Go(Stage.Burn);
                return;
            case Stage.Burn:
                if (ship.burnLeft > 0 && !Overran(60, "the end of " + At() + "'s burn"))
                    return;
                Verdict.Check(At() + ": the key is held for the whole burn", !ship.letGo,
                              "let go after " + ship.burned + " steps");
                spinAtBurnEnd = ship.body.angularVelocity.z;
                speedAtBurnEnd = ship.body.velocity.magnitude;
                stage = Stage.Lift;
                Ask("Step " + (step + 1) + ": lift " + KeyName(move));
                return;
            case Stage.Lift:
                // The batch's hand lets go as soon as it is asked.
                batchHeld = false;
                if (!(Application.isBatchmode || Input.GetKeyUp(KeyOf(move)) || !Input.GetKey(KeyOf(move))))
                {
                    Waited("the lift of " + At() + "'s key");
                    return;
                }
                Go(Stage.Coast);
                return;
            case Stage.Coast:
                if (move == 'U')
                    Thrusted();
                else
                    Turned(move);
                return;
            case Stage.Shot:
                if (stageFrames < kFramesBetweenShots)
                    return;
                Next();
                return;
            case Stage.Done:
                // The last bullets fly out their lifetime.
                if (pool.Exists(b => b.gameObject.activeSelf) && !Overran(120, "the last bullets' end"))
                    return;
                Finish();
                return;
        }
    }

    // After a turn's burn the spin dies down by the ship's angular drag.
    void Turned(char move)
    {
        float spin = ship.body.angularVelocity.z;
        if (Mathf.Abs(spin) > kStillSpin && !Overran(90, "the end of " + At() + "'s spin"))
            return;
        float heading = Heading();
        bool left = move == 'L';
        Debug.Log("Step " + (step + 1) + ": the ship turned " + (left ? "left" : "right") + " from " +
                  headingBefore.ToString("F0") + " to " + heading.ToString("F0") + " degrees");
        Verdict.Check(At() + ": torque spun the ship the way held", left ? spinAtBurnEnd > 1 : spinAtBurnEnd < -1,
                      "spin " + spinAtBurnEnd);
        Verdict.Check(At() + ": the ship turned the way held", left ? heading > headingBefore + 10 : heading < headingBefore - 10,
                      "from " + headingBefore + " to " + heading);
        Verdict.Check(At() + ": angular drag stilled the spin", Mathf.Abs(spin) <= kStillSpin, "spin " + spin);
        Next();
    }

    // After the thrust the ship coasts, slowed by its drag, through the top
    // edge of the view; it comes back at the bottom.
    void Thrusted()
    {
        if (stageFrames == 1)
        {
            Vector3 moved = ship.transform.position - startOfThrust;
            Verdict.Check(At() + ": thrust pushed the ship along its nose",
                          moved.magnitude > 0.1f && Vector3.Dot(moved.normalized, ship.transform.up) > 0.99f,
                          "moved " + moved + " nose " + ship.transform.up);
        }
        if ((shipWrap.wraps == 0 || stageFrames < 20) && !Overran(200, "the ship's wrap"))
            return;
        float speed = ship.body.velocity.magnitude;
        Debug.Log("Step " + (step + 1) + ": the ship came back at the bottom edge, " + shipWrap.wraps + " wrap");
        Verdict.Check(At() + ": drag slowed the coasting ship", speed < speedAtBurnEnd * 0.8f && speed > 0.1f,
                      "from " + speedAtBurnEnd + " to " + speed);
        Vector3 from = view.WorldToViewportPoint(shipWrap.lastFrom);
        Vector3 to = view.WorldToViewportPoint(shipWrap.lastTo);
        Verdict.Check(At() + ": the wrap took the ship from the top edge to the bottom one",
                      from.y >= 1 && from.y < 1.1f && Mathf.Abs(to.y) < 0.001f && Mathf.Abs(from.x - to.x) < 0.001f,
                      "from " + from + " to " + to);
        Next();
    }

    // A shot of one bullet, or of the twin cannon: two bullets side by side,
    // overlapping, which their layer keeps from meeting.
    void Fire(bool twin)
    {
        shots++;
        if (twin)
        {
            Launch(-kTwinApart * 0.5f);
            Launch(kTwinApart * 0.5f);
        }
        else
            Launch(0);
    }

    void Launch(float across)
    {
        Bullet bullet = pool.Find(b => !b.gameObject.activeSelf);
        if (bullet == null)
        {
            Verdict.Check("shot " + shots + " finds a free bullet in the pool", false, "every bullet flying");
            return;
        }
        bulletsFired++;
        firedBullets.Add(bullet.GetInstanceID());
        bullet.steps = 0;
        bullet.transform.position = ship.transform.position + ship.transform.up * 0.35f + ship.transform.right * across;
        bullet.transform.rotation = ship.transform.rotation;
        bullet.gameObject.SetActive(true);
        bullet.body.velocity = ship.transform.up * kBulletSpeed + ship.body.velocity;
    }

    internal void Expired(Bullet bullet)
    {
        lifetimes.Add(bullet.steps);
    }

    // A bullet met a rock: a large or medium one splits into two of the next
    // size, a small one is gone.
    internal bool Hit(Rock rock, Bullet bullet)
    {
        if (rock.broken)
            return false;
        rock.broken = true;
        hits++;
        score += kPoints[rock.size];
        splits[rock.size]++;
        Vector3 at = rock.transform.position;
        Vector3 velocity = rock.body.velocity;
        Vector3 along = bullet.body.velocity.normalized;
        rocks.Remove(rock);
        hitRocks.Add(rock);
        Destroy(rock.gameObject);
        string what = "shot " + shots + " hit a " + kSizeNames[rock.size] + " rock";
        if (rock.size == 0)
        {
            Debug.Log(what + ": it was destroyed");
        }
        else
        {
            int size = rock.size - 1;
            int before = Count(size);
            for (int side = -1; side <= 1; side += 2)
            {
                Vector3 away = Quaternion.Euler(0, 0, side * Random.Range(15.0f, 40.0f)) * along;
                Rock piece = SpawnRock(size, at + away * kScales[size] * 0.5f, velocity + away * Random.Range(0.4f, 0.8f),
                                       Random.Range(-90.0f, 90.0f));
                Verdict.Near(what + ": a piece is " + kSizeNames[size], kScales[size], piece.transform.localScale.x, 0.001f);
            }
            Debug.Log(what + ": it split into two " + kSizeNames[size] + " rocks");
            Verdict.Equal(what + ": two " + kSizeNames[size] + " rocks more", before + 2, Count(size));
        }
        ShowScore();
        return true;
    }

    void CheckRockWrap()
    {
        const string what = "the rock drifting down came back at the top edge, once";
        if (driftingDown == null)
        {
            Verdict.Check(what, false, "a bullet broke it");
            return;
        }
        Wrap rockWrap = driftingDown.GetComponent<Wrap>();
        Vector3 from = view.WorldToViewportPoint(rockWrap.lastFrom);
        Vector3 to = view.WorldToViewportPoint(rockWrap.lastTo);
        Verdict.Check(what, rockWrap.wraps == 1 && from.y < 0 && Mathf.Abs(to.y - 1) < 0.001f && Mathf.Abs(from.x - to.x) < 0.001f,
                      rockWrap.wraps + " wraps, the last from " + from + " to " + to);
    }

    void Finish()
    {
        Debug.Log("Shots " + shots + " of " + bulletsFired + " bullets, hits " + hits + ": " + splits[2] + " large, " + splits[1] + " medium, " + splits[0] +
                  " small; score " + score);
        Verdict.Check("a large rock split, a medium rock split and a small rock was destroyed",
                      splits[2] > 0 && splits[1] > 0 && splits[0] > 0, splits[2] + ", " + splits[1] + ", " + splits[0]);
        Verdict.Check("every rock hit is gone", hitRocks.TrueForAll(r => r == null), "one left");
        Verdict.Equal("every bullet fired hit a rock or flew out its lifetime", bulletsFired, hits + lifetimes.Count);
        Verdict.Check("a bullet that missed flew " + Bullet.kLifetime + " fixed steps", lifetimes.TrueForAll(n => n == Bullet.kLifetime),
                      string.Join(", ", lifetimes.ConvertAll(n => n.ToString()).ToArray()));
        Verdict.Check("every shot came from the pool", firedBullets.Count <= kPoolSize && Bullet.woken <= kPoolSize,
                      firedBullets.Count + " bullets fired, " + Bullet.woken + " woken");
        Verdict.Equal("no bullet made after the start: the pool and the template", kPoolSize + 1,
                      Resources.FindObjectsOfTypeAll(typeof(Bullet)).Length);
        Verdict.Equal("no bullet touched the ship", 0, ship.bulletTouches);
        Verdict.Equal("no bullet touched another", 0, bulletTouches);
        Verdict.Equal("the ship flew clear of the rocks", 0, ship.rockHits);
        Verdict.Equal("the ship wrapped once", 1, shipWrap.wraps);
        CheckRockWrap();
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
        // Its two rows on one line of the log.
        Verdict.Equal("the score shows at the top", "Score " + score + "  Lives 3 | Best " + best,
                      scoreText.text.Replace("\n", " | "));
        endAt = Time.frameCount + 3;
    }
}
