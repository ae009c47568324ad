using System.Collections.Generic;
using NorvoEngine;

// The comet chaser: the ship flies under three ice rocks in front of a
// nebula and shoots each in turn. A shot flashes where it strikes and the
// rock bursts into shards from its own surface that shrink, turn blue and
// slow to a limit as they fly; the rock scores once its shards are gone.
// The solar wind blows the first rock's shards one way, the ship's shield
// bounces the second's back, and its tractor beam pulls the third's in.
// The score goes to the service's leaderboard and the best is kept in the
// preferences. In a window the log asks for each shot and the window
// check's keyboard presses Space; in batch mode the game shoots itself.
public class Comet : MonoBehaviour
{
    const int kShards = 30;
    const float kShardSpeed = 2.0f;
    const float kShardSpeedLimit = 1.2f;
    const int kPointsPerRock = 100;
    const float kNebulaWarmUp = 3.0f;
    const float kNebulaRate = 10.0f;
    static readonly Vector3 kNebulaBox = new Vector3(8, 4, 1);
    const float kNebulaSpin = 45.0f;
    const float kExhaustAngle = 10.0f;
    // Each rock bursts from its mesh's vertices, edges or triangles.
    static readonly ParticleSystemMeshShapeType[] kShapes = {
        ParticleSystemMeshShapeType.Vertex, ParticleSystemMeshShapeType.Edge, ParticleSystemMeshShapeType.Triangle };
    static readonly string[] kShapeNames = { "vertices", "edges", "triangles" };
    static readonly Color32 kFlashColor = new Color32(255, 240, 60, 255);
    const float kShieldHeight = 1.0f;

    enum Stage { Aim, Shatter, Scatter, Report, Land, Done }
    Stage stage = Stage.Aim;
    int session;
    int rock;
    int score;
    int best;
    int flashes;
    int endAt = -1;
    float waitingSince;
    bool asked;
    bool reported;
    // Where the warm-up put the nebula's clouds.
    Vector3[] clouds;
    Transform shield;
    ParticleSystem sparks;
    int sparksBeforeStrike, sparksSeen;
    // What each shard of the rock under way did as it flew.
    float[] startHeading = new float[kShards];
    bool[] blown = new bool[kShards];
    int shardsBelowShield, shardsAtShield, windAgainst, pulledAway, beamLost;
    int wrongSize, wrongColor, tooFast, judgedOld;

    Transform ship;
    ParticleSystem exhaust;
    ParticleSystem nebula;
    ParticleSystem flash;
    readonly List<GameObject> rocks = new List<GameObject>();
    readonly List<ParticleSystem> shatters = new List<ParticleSystem>();
    Gradient iceFade;
    readonly Leaderboard leaderboard = new Leaderboard();
    readonly Dust dust = new Dust();
    ParticleSystem.Particle[] particles = new ParticleSystem.Particle[256];

    void Start()
    {
        Verdict.Begin("Comet");
        session = PlayerPrefs.GetInt("sessions", 0) + 1;
        PlayerPrefs.SetInt("sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        if (session == 1)
            Verdict.Equal("no best score before the first session", false, PlayerPrefs.HasKey("best"));
        else
            Verdict.Equal("the first session's score is the best kept", 3 * kPointsPerRock, PlayerPrefs.GetInt("best", -1));
        best = PlayerPrefs.GetInt("best", 0);
        leaderboard.SignIn();

        ship = GameObject.Find("Ship").transform;
        exhaust = GameObject.Find("Exhaust").GetComponent<ParticleSystem>();
        nebula = GameObject.Find("Nebula").GetComponent<ParticleSystem>();
        flash = GameObject.Find("Flash").GetComponent<ParticleSystem>();
        for (int i = 1; i <= 3; i++)
        {
            GameObject made = GameObject.Find("Rock " + i);
            rocks.Add(made);
            shatters.Add(made.GetComponentInChildren<ParticleSystem>());
        }
        iceFade = new Gradient();
        iceFade.SetKeys(new[] { new GradientColorKey(Color.white, 0.0f), new GradientColorKey(new Color(0.2f, 0.4f, 1.0f), 1.0f) },
                        new[] { new GradientAlphaKey(1.0f, 0.0f), new GradientAlphaKey(1.0f, 1.0f) });
        WarmUpNebula();
        dust.Shed();
        LightExhaust();
        for (int i = 0; i < shatters.Count; i++)
            SetUpShatter(shatters[i], rocks[i], kShapes[i]);
        BlowSolarWind(shatters[0]);
        RaiseShield(shatters[1]);
        Aim();
    }

    // The nebula is already there at the start: warmed up by a simulation
    // of its first seconds, its clouds spinning where they were born.
    void WarmUpNebula()
    {
        nebula.loop = true;
        nebula.emissionRate = kNebulaRate;
        nebula.startSpeed = 0.0f;
        nebula.startRotation = 0.0f;
        nebula.randomSeed = 2027;
        ParticleSystem.ShapeModule shape = nebula.shape;
        shape.enabled = true;
        shape.shapeType = ParticleSystemShapeType.Box;
        shape.box = kNebulaBox;
        ParticleSystem.RotationOverLifetimeModule spin = nebula.rotationOverLifetime;
        spin.enabled = true;
        spin.z = new ParticleSystem.MinMaxCurve(kNebulaSpin * Mathf.Deg2Rad);
        nebula.Simulate(kNebulaWarmUp);
        Verdict.Near("the nebula's clock stands at its warm-up", kNebulaWarmUp, nebula.time, 0.05f);
        int count = nebula.GetParticles(particles);
        Verdict.InRange("the warm-up made a cloud a tenth of a second", kNebulaRate * kNebulaWarmUp - 2, kNebulaRate * kNebulaWarmUp + 1, count);
        int outside = 0, spunWrong = 0;
        for (int i = 0; i < count; i++)
        {
            Vector3 at = particles[i].position;
            if (Mathf.Abs(at.x) > kNebulaBox.x / 2 + 0.01f || Mathf.Abs(at.y) > kNebulaBox.y / 2 + 0.01f || Mathf.Abs(at.z) > kNebulaBox.z / 2 + 0.01f)
                outside++;
            float age = particles[i].startLifetime - particles[i].lifetime;
            if (Mathf.Abs(Mathf.DeltaAngle(particles[i].rotation, kNebulaSpin * age)) > 2.0f)
                spunWrong++;
        }
        Verdict.Equal("every cloud was born inside the nebula's box", 0, outside);
        Verdict.Equal("every cloud turned 45 degrees a second of its age", 0, spunWrong);
        Debug.Log("The nebula warmed up: " + count + " clouds");
        clouds = new Vector3[count];
        for (int i = 0; i < count; i++)
            clouds[i] = particles[i].position;
        nebula.Play();
    }

    // The exhaust streams from a narrow cone, shrinking and fading.
    void LightExhaust()
    {
        exhaust.loop = true;
        exhaust.emissionRate = 40.0f;
        exhaust.startSpeed = 3.0f;
        ParticleSystem.ShapeModule shape = exhaust.shape;
        shape.enabled = true;
        shape.shapeType = ParticleSystemShapeType.Cone;
        shape.angle = kExhaustAngle;
        shape.radius = 0.05f;
        ParticleSystem.SizeOverLifetimeModule size = exhaust.sizeOverLifetime;
        size.enabled = true;
        size.size = new ParticleSystem.MinMaxCurve(1.0f, AnimationCurve.Linear(0, 1, 1, 0));
        Gradient fade = new Gradient();
        fade.SetKeys(new[] { new GradientColorKey(Color.white, 0.0f), new GradientColorKey(Color.white, 1.0f) },
                     new[] { new GradientAlphaKey(1.0f, 0.0f), new GradientAlphaKey(0.0f, 1.0f) });
        ParticleSystem.ColorOverLifetimeModule color = exhaust.colorOverLifetime;
        color.enabled = true;
        color.color = fade;
        exhaust.Play();
    }

    void SetUpShatter(ParticleSystem shatter, GameObject rock, ParticleSystemMeshShapeType from)
    {
        shatter.startSpeed = kShardSpeed;
        shatter.maxParticles = 100;
        ParticleSystem.ShapeModule shape = shatter.shape;
        shape.enabled = true;
        shape.shapeType = ParticleSystemShapeType.Mesh;
        shape.mesh = rock.GetComponent<MeshFilter>().sharedMesh;
        shape.meshShapeType = from;
        ParticleSystem.SizeOverLifetimeModule size = shatter.sizeOverLifetime;
        size.enabled = true;
        size.size = new ParticleSystem.MinMaxCurve(1.0f, AnimationCurve.Linear(0, 1, 1, 0));
        ParticleSystem.ColorOverLifetimeModule color = shatter.colorOverLifetime;
        color.enabled = true;
        color.color = iceFade;
        ParticleSystem.LimitVelocityOverLifetimeModule limit = shatter.limitVelocityOverLifetime;
        limit.enabled = true;
        limit.limit = kShardSpeedLimit;
        limit.dampen = 1.0f;
    }

    // The wind pushes along x, somewhere between two strengthening curves.
    void BlowSolarWind(ParticleSystem shatter)
    {
        ParticleSystem.ForceOverLifetimeModule wind = shatter.forceOverLifetime;
        wind.enabled = true;
        wind.x = new ParticleSystem.MinMaxCurve(3.0f, AnimationCurve.Linear(0, 0.5f, 1, 1), AnimationCurve.Linear(0, 1, 1, 2));
        wind.y = new ParticleSystem.MinMaxCurve(0.0f);
        wind.z = new ParticleSystem.MinMaxCurve(0.0f);
    }

    // The shield is a plane under the middle rock that its shards bounce off.
    void RaiseShield(ParticleSystem shatter)
    {
        shield = new GameObject("Shield").transform;
        shield.position = new Vector3(0, kShieldHeight, 0);
        ParticleSystem.CollisionModule bounce = shatter.collision;
        bounce.enabled = true;
        bounce.type = ParticleSystemCollisionType.Planes;
        bounce.SetPlane(0, shield);
        bounce.bounce = new ParticleSystem.MinMaxCurve(1.0f);
        bounce.dampen = new ParticleSystem.MinMaxCurve(0.0f);
        bounce.lifetimeLoss = new ParticleSystem.MinMaxCurve(0.0f);
        // A shard that strikes the shield throws sparks.
        sparks = GameObject.Find("Sparks").GetComponent<ParticleSystem>();
        sparks.emission.SetBursts(new[] { new ParticleSystem.Burst(0.0f, 3) });
        ParticleSystem.SubEmittersModule struck = shatter.subEmitters;
        struck.enabled = true;
        struck.collision0 = sparks;
        Verdict.Check("the sparks are thrown at the shatter's collisions", struck.collision0 == sparks, "another");
        Verdict.Check("the shield is the shatter's first plane", bounce.GetPlane(0) == shield, "another");
        Verdict.Check("the shatter has room for a plane", bounce.maxPlaneCount >= 1, bounce.maxPlaneCount.ToString());
    }

    void Aim()
    {
        waitingSince = Time.realtimeSinceStartup;
        asked = false;
        stage = Stage.Aim;
        ship.position = new Vector3(rocks[rock].transform.position.x, ship.position.y, 0);
    }

    void Update()
    {
        if (endAt >= 0)
        {
            if (Time.frameCount >= endAt)
                Verdict.End();
            return;
        }
        // The keyboard is a person's and the service answers when it can:
        // each wait is bounded in real time.
        if (Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp(rock < rocks.Count ? "the " + stage + " of rock " + (rock + 1) : "the " + stage);
        dust.Watch();
        switch (stage)
        {
            case Stage.Aim:
                if (!asked)
                {
                    Debug.Log("Rock " + (rock + 1) + ": press Space to fire");
                    asked = true;
                }
                else if (Application.isBatchmode || Input.GetKeyDown(KeyCode.Space))
                    Fire();
                break;
            case Stage.Shatter:
                CheckShardsFlying();
                break;
            case Stage.Scatter:
                if (!shatters[rock].IsAlive())
                    Scored();
                else
                    WatchShards();
                break;
            case Stage.Report:
                // The score goes once the sign-in is answered.
                if (leaderboard.Poll() && reported)
                    Reported();
                else if (!reported && leaderboard.SignInAnswered)
                {
                    leaderboard.Report(score);
                    reported = true;
                }
                break;
            case Stage.Land:
                if (!exhaust.IsAlive() && dust.Gone)
                    Landed();
                break;
        }
        if (stage != Stage.Report && stage != Stage.Done)
            leaderboard.Poll();
    }

    void Fire()
    {
        GameObject target = rocks[rock];
        ParticleSystem shatter = shatters[rock];
        Vector3 strike = target.transform.position - new Vector3(0, 0.5f, 0);
        ParticleSystem.EmitParams spark = new ParticleSystem.EmitParams();
        spark.position = strike;
        spark.velocity = Vector3.zero;
        spark.startColor = kFlashColor;
        spark.startSize = 0.4f;
        spark.startLifetime = 0.5f;
        flash.Emit(spark, 1);
        flashes++;
        int count = flash.GetParticles(particles);
        Verdict.Equal("rock " + (rock + 1) + ": one flash lit for the shot", 1, count);
        if (count > 0)
        {
            Verdict.Near("rock " + (rock + 1) + ": the flash is where the shot struck", 0.0f, Vector3.Distance(strike, particles[count - 1].position), 0.01f);
            Verdict.Equal("rock " + (rock + 1) + ": the flash has the shot's colour", kFlashColor.ToString(), particles[count - 1].startColor.ToString());
            Verdict.Near("rock " + (rock + 1) + ": the flash has the shot's size", 0.4f, particles[count - 1].startSize, 0.001f);
        }

        target.GetComponent<Renderer>().enabled = false;
        shatter.Emit(kShards);
        count = shatter.GetParticles(particles);
        Verdict.Equal("rock " + (rock + 1) + ": the rock burst into its shards", kShards, count);
        // A sphere's vertices lie on it; its edges and faces just inside.
        float nearest = kShapes[rock] == ParticleSystemMeshShapeType.Vertex ? 0.49f : 0.3f;
        int offSurface = 0, inward = 0, atVertices = 0;
        Vector3[] vertices = target.GetComponent<MeshFilter>().sharedMesh.vertices;
        for (int i = 0; i < count; i++)
        {
            Vector3 at = particles[i].position;
            if (System.Array.Exists(vertices, v => Vector3.Distance(v, at) < 0.001f))
                atVertices++;
            if (at.magnitude < nearest || at.magnitude > 0.51f)
                offSurface++;
            if (Vector3.Dot(at.normalized, particles[i].velocity.normalized) < 0.8f)
                inward++;
            if (i < startHeading.Length)
                startHeading[i] = particles[i].velocity.normalized.x;
        }
        shardsBelowShield = shardsAtShield = windAgainst = pulledAway = beamLost = 0;
        wrongSize = wrongColor = tooFast = judgedOld = 0;
        System.Array.Clear(blown, 0, blown.Length);
        Verdict.Equal("rock " + (rock + 1) + ": every shard left from the rock's " + kShapeNames[rock], 0, offSurface);
        Verdict.Equal("rock " + (rock + 1) + ": every shard flies outward", 0, inward);
        if (kShapes[rock] == ParticleSystemMeshShapeType.Vertex)
            Verdict.Equal("rock 1: every shard left from a vertex", count, atVertices);
        else
            Verdict.Check("rock " + (rock + 1) + ": most shards left between the vertices", atVertices < count / 2, atVertices + " at vertices");
        stage = Stage.Shatter;
    }

    // Once the shards have flown a frame, the exhaust is judged too.
    void CheckShardsFlying()
    {
        int count = shatters[rock].GetParticles(particles);
        if (count == 0 || particles[0].lifetime >= particles[0].startLifetime)
            return;
        CheckExhaust();
        stage = Stage.Scatter;
    }

    // Each shard's size and colour where its age puts it on the curves,
    // and none faster than the limit.
    void JudgeShards(ParticleSystem shatter, int count)
    {
        for (int i = 0; i < count; i++)
        {
            float age = (particles[i].startLifetime - particles[i].lifetime) / particles[i].startLifetime;
            float size = particles[i].GetCurrentSize(shatter);
            if (Mathf.Abs(size - particles[i].startSize * (1.0f - age)) > 0.01f)
                wrongSize++;
            Color expected = iceFade.Evaluate(age);
            Color32 seen = particles[i].GetCurrentColor(shatter);
            if (Mathf.Abs(seen.r / 255.0f - expected.r) > 0.03f || Mathf.Abs(seen.g / 255.0f - expected.g) > 0.03f ||
                Mathf.Abs(seen.b / 255.0f - expected.b) > 0.03f)
                wrongColor++;
            if (age > 0.5f)
                judgedOld++;
            if (particles[i].velocity.magnitude > kShardSpeedLimit + 0.01f)
                tooFast++;
        }
    }

    // Each frame the shards fly: the wind's, the shield's and the beam's
    // work on them.
    void WatchShards()
    {
        ParticleSystem shatter = shatters[rock];
        Vector3 rockAt = rocks[rock].transform.position;
        int count = shatter.GetParticles(particles);
        JudgeShards(shatter, count);
        if (rock == 0)
        {
            // Shards of the same seeds keep their order, so each one is
            // judged against its own start; a push along x turns them that way.
            for (int i = 0; i < count && i < startHeading.Length; i++)
            {
                float heading = particles[i].velocity.normalized.x;
                if (heading < startHeading[i] - 0.001f)
                    windAgainst++;
                else if (heading > startHeading[i] + 0.01f)
                    blown[i] = true;
            }
        }
        else if (rock == 1)
        {
            for (int i = 0; i < count; i++)
            {
                float y = rockAt.y + particles[i].position.y;
                if (y < kShieldHeight - 0.02f)
                    shardsBelowShield++;
                else if (y < kShieldHeight + 0.15f)
                    shardsAtShield++;
            }
            if (shardsAtShield == 0)
                sparksBeforeStrike += sparks.particleCount;
            sparksSeen = Mathf.Max(sparksSeen, sparks.particleCount);
        }
        else
        {
            // The beam: every shard turned straight at the ship, then read back.
            Vector3 toShip = ship.position - rockAt;
            for (int i = 0; i < count; i++)
                particles[i].velocity = (toShip - particles[i].position).normalized * kShardSpeedLimit;
            shatter.SetParticles(particles, count);
            int written = shatter.GetParticles(particles);
            if (written != count)
                beamLost++;
            for (int i = 0; i < written; i++)
                if (Vector3.Dot(particles[i].velocity.normalized, (toShip - particles[i].position).normalized) < 0.999f)
                    pulledAway++;
        }
    }

    void CheckScatter()
    {
        string at = "rock " + (rock + 1);
        Verdict.Check(at + ": its shards were judged past half their lives", judgedOld > 0, "none");
        Verdict.Equal(at + ": every shard shrinks along the size curve", 0, wrongSize);
        Verdict.Equal(at + ": every shard turns blue along the gradient", 0, wrongColor);
        Verdict.Equal(at + ": no shard flies faster than the limit", 0, tooFast);
        if (rock == 0)
        {
            Verdict.Equal("rock 1: no shard turned against the wind", 0, windAgainst);
            int turned = System.Array.FindAll(blown, b => b).Length;
            // Only a shard already flying straight along the wind keeps its heading.
            Verdict.Check("rock 1: the wind turned the shards its way", turned >= kShards * 4 / 5, turned + " of " + kShards);
        }
        else if (rock == 1)
        {
            Verdict.Equal("rock 2: no shard passed through the shield", 0, shardsBelowShield);
            Verdict.Check("rock 2: shards reached the shield", shardsAtShield > 0, "none");
            Verdict.Equal("rock 2: no sparks before a shard reached the shield", 0, sparksBeforeStrike);
            Verdict.Check("rock 2: the shards struck sparks off the shield", sparksSeen >= 3, sparksSeen.ToString());
        }
        else
        {
            Verdict.Equal("rock 3: the beam kept every shard it held", 0, beamLost);
            Verdict.Equal("rock 3: every shard the beam wrote back flies at the ship", 0, pulledAway);
        }
    }

    void CheckExhaust()
    {
        int count = exhaust.GetParticles(particles);
        int wide = 0, wrongSize = 0, wrongAlpha = 0;
        for (int i = 0; i < count; i++)
        {
            if (Vector3.Angle(Vector3.forward, particles[i].velocity) > kExhaustAngle + 0.5f)
                wide++;
            float age = (particles[i].startLifetime - particles[i].lifetime) / particles[i].startLifetime;
            if (Mathf.Abs(particles[i].GetCurrentSize(exhaust) - particles[i].startSize * (1.0f - age)) > 0.01f)
                wrongSize++;
            if (Mathf.Abs(particles[i].GetCurrentColor(exhaust).a / 255.0f - (1.0f - age)) > 0.03f)
                wrongAlpha++;
        }
        Verdict.Check("rock " + (rock + 1) + ": the exhaust streams", count > 0, count.ToString());
        Verdict.Equal("rock " + (rock + 1) + ": the exhaust keeps within its cone", 0, wide);
        Verdict.Equal("rock " + (rock + 1) + ": the exhaust shrinks as it goes", 0, wrongSize);
        Verdict.Equal("rock " + (rock + 1) + ": the exhaust fades as it goes", 0, wrongAlpha);
    }

    void Scored()
    {
        CheckScatter();
        score += kPointsPerRock;
        Debug.Log("Rock " + (rock + 1) + " shattered: score " + score);
        Verdict.Equal("rock " + (rock + 1) + ": its shards are gone", 0, shatters[rock].particleCount);
        rock++;
        if (rock < rocks.Count)
        {
            Aim();
            return;
        }
        Verdict.Equal("one flash a shot", 3, flashes);
        waitingSince = Time.realtimeSinceStartup;
        stage = Stage.Report;
    }

    void Reported()
    {
        Debug.Log("The service answered: " + string.Join(" ", leaderboard.Heard.ToArray()));
        Verdict.Equal("the service answered each request in turn, refusing each",
                      "authenticate:False score:False progress:False achievements:0 descriptions:0 scores:0 board:False friends:False users:0",
                      string.Join(" ", leaderboard.Heard.ToArray()));
        Verdict.Equal("the player is not signed in", false, leaderboard.signedIn);
        Verdict.Equal("the board holds no scores", 0, leaderboard.boardScores);
        bool beaten = score > best;
        best = Mathf.Max(best, score);
        PlayerPrefs.SetInt("best", best);
        PlayerPrefs.Save();
        Debug.Log((beaten ? "A new best kept here: " : "The best kept here stands: ") + best);
        exhaust.Stop();
        // A stop ends the stream; what left the nozzle plays out.
        Verdict.Check("the exhaust's last puffs fly on after the stop", exhaust.isPlaying && exhaust.particleCount > 0,
                      exhaust.particleCount.ToString());
        waitingSince = Time.realtimeSinceStartup;
        stage = Stage.Land;
    }

    void Landed()
    {
        Verdict.Equal("the exhaust's last puffs are gone", 0, exhaust.particleCount);
        Verdict.Check("the exhaust is stopped once they are", exhaust.isStopped && !exhaust.isPlaying, "playing");
        Verdict.Check("the nebula glows on", nebula.IsAlive() && nebula.isPlaying, nebula.particleCount.ToString());
        Debug.Log("The ship landed");
        // The last picture holds the nebula as the game began: the same
        // seed warms it up to the same clouds, held still.
        nebula.Simulate(kNebulaWarmUp);
        Verdict.Equal("the nebula holds still for the last picture", true, nebula.isPaused);
        int count = nebula.GetParticles(particles);
        int moved = 0;
        for (int i = 0; i < count && i < clouds.Length; i++)
            if (Vector3.Distance(particles[i].position, clouds[i]) > 0.001f)
                moved++;
        Verdict.Equal("the seed warms the nebula up to its clouds again", clouds.Length, count);
        Verdict.Equal("every cloud is where the warm-up first put it", 0, moved);
        Verdict.Screenshot();
        stage = Stage.Done;
        endAt = Time.frameCount + 2;
    }
}
