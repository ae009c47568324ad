using System.Collections.Generic;
using NorvoEngine;

// The junkyard's checks: what each contraption did by a frame of the
// game's fixed clock, then the blast that breaks the sign off its pole (in
// a window on the B key the check's keyboard presses).
public class Junkyard : MonoBehaviour
{
    public Material chainSteel;
    public Material signPaint;
    public Material flagCloth;

    // Where the chain hangs from, and its links' length.
    static readonly Vector3 ChainHook = new Vector3(0, 5, 2);
    const float LinkLength = 0.8f;
    const int Links = 4;
    const float SwingLimit = 40;
    const float ProjectionDistance = 0.02f;
    const float SignStrength = 100;
    // The flag's grid of vertices, its size and its pole's top.
    const int FlagColumns = 9, FlagRows = 6;
    const float FlagWidth = 2, FlagHeight = 1.25f;
    static readonly Vector3 FlagTop = new Vector3(-3.4f, 3.4f, 3);

    enum Step { Watching, WaitForBlast, Blown, Done }

    Step step = Step.Watching;
    int frame;
    int blownAt = -1;
    int doneAt = -1;
    float waitingSince;

    readonly List<Rigidbody> links = new List<Rigidbody>();
    float widestGap, lowestChainEnd = float.MaxValue;
    Rigidbody sign;
    Vector3 signStart;
    Cloth flag;
    Vector3[] flagStart;
    Vector3 slideStart;
    float weightLowest = float.MaxValue, weightHighest = float.MinValue;
    float slideHighest = float.MinValue, slideSideways;
    Blaster blaster;
    float smokeStart;

    void Start()
    {
        Verdict.Begin("Junkyard");
        blaster = GetComponent<Blaster>();
        slideStart = Body("Slide Block").position;
        BuildChain();
        BuildSign();
        BuildFlag();
    }

    static Rigidbody Body(string name) { return GameObject.Find(name).GetComponent<Rigidbody>(); }

    GameObject Part(string name, Vector3 position, Vector3 scale, Material material)
    {
        GameObject part = GameObject.CreatePrimitive(PrimitiveType.Cube);
        part.name = name;
        part.transform.position = position;
        part.transform.localScale = scale;
        part.GetComponent<Renderer>().sharedMaterial = material;
        return part;
    }

    // Links laid out level from the hook, each held to the one before by a
    // character joint whose swing is limited: the chain droops no further
    // than its limits let it.
    void BuildChain()
    {
        Rigidbody previous = null;
        for (int index = 0; index < Links; ++index)
        {
            Vector3 centre = ChainHook + Vector3.right * (LinkLength * (index + 0.5f));
            GameObject link = Part("Link " + index, centre, new Vector3(LinkLength, 0.12f, 0.12f), chainSteel);
            Rigidbody body = link.AddComponent<Rigidbody>();
            body.mass = 0.5f;
            body.angularDrag = 2;
            CharacterJoint joint = link.AddComponent<CharacterJoint>();
            joint.anchor = new Vector3(-0.5f, 0, 0);
            joint.axis = Vector3.right;
            joint.swingAxis = Vector3.up;
            SoftJointLimit swing = new SoftJointLimit();
            swing.limit = SwingLimit;
            joint.swing1Limit = swing;
            joint.swing2Limit = swing;
            // Pulled apart further than this, the solver puts the link back.
            joint.enableProjection = true;
            joint.projectionDistance = ProjectionDistance;
            if (previous == null)
            {
                joint.autoConfigureConnectedAnchor = false;
                joint.connectedAnchor = ChainHook;
            }
            else
                joint.connectedBody = previous;
            links.Add(body);
            previous = body;
        }
    }

    static Vector3 End(Rigidbody link, float side)
    {
        return link.transform.TransformPoint(new Vector3(0.5f * side, 0, 0));
    }

    // A sign glued to the side of its pole: it hangs there until a pull
    // past its strength breaks the glue.
    void BuildSign()
    {
        Part("Sign Pole", new Vector3(3, 1.5f, -2), new Vector3(0.2f, 3, 0.2f), chainSteel);
        GameObject board = Part("Sign", new Vector3(3.65f, 2.5f, -2), new Vector3(1, 0.5f, 0.1f), signPaint);
        sign = board.AddComponent<Rigidbody>();
        FixedJoint glue = board.AddComponent<FixedJoint>();
        glue.breakForce = SignStrength;
        board.AddComponent<Glued>();
        signStart = sign.position;
    }

    // A cloth flag: a grid mesh made by the script, drawn by a skinned
    // renderer, its pole-side column held where it is.
    void BuildFlag()
    {
        Part("Flag Pole", new Vector3(FlagTop.x - 0.06f, FlagTop.y / 2, FlagTop.z), new Vector3(0.1f, FlagTop.y, 0.1f),
             chainSteel);
        Vector3[] vertices = new Vector3[FlagColumns * FlagRows];
        Vector2[] uv = new Vector2[vertices.Length];
        for (int row = 0; row < FlagRows; ++row)
            for (int column = 0; column < FlagColumns; ++column)
            {
                float u = column / (float)(FlagColumns - 1), v = row / (float)(FlagRows - 1);
                vertices[row * FlagColumns + column] = new Vector3(u * FlagWidth, -v * FlagHeight, 0);
                uv[row * FlagColumns + column] = new Vector2(u, 1 - v);
            }
        List<int> triangles = new List<int>();
        for (int row = 0; row + 1 < FlagRows; ++row)
            for (int column = 0; column + 1 < FlagColumns; ++column)
            {
                int corner = row * FlagColumns + column;
                // Both faces, so that the flag shows from either side.
                triangles.AddRange(new[] { corner, corner + 1, corner + FlagColumns });
                triangles.AddRange(new[] { corner + 1, corner + FlagColumns + 1, corner + FlagColumns });
                triangles.AddRange(new[] { corner, corner + FlagColumns, corner + 1 });
                triangles.AddRange(new[] { corner + 1, corner + FlagColumns, corner + FlagColumns + 1 });
            }
        Mesh mesh = new Mesh();
        mesh.name = "Flag";
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.triangles = triangles.ToArray();
        mesh.RecalculateNormals();
        mesh.RecalculateBounds();
        Verdict.Equal("the flag's mesh holds its grid", FlagColumns * FlagRows, mesh.vertexCount);

        GameObject cloth = new GameObject("Flag");
        cloth.transform.position = FlagTop;
        SkinnedMeshRenderer renderer = cloth.AddComponent<SkinnedMeshRenderer>();
        renderer.sharedMesh = mesh;
        renderer.sharedMaterial = flagCloth;
        flag = cloth.AddComponent<Cloth>();
        ClothSkinningCoefficient[] coefficients = flag.coefficients;
        Verdict.Equal("the cloth has a coefficient a vertex", vertices.Length, coefficients.Length);
        for (int index = 0; index < coefficients.Length; ++index)
            coefficients[index].maxDistance = index % FlagColumns == 0 ? 0 : 10;
        flag.coefficients = coefficients;
        flag.damping = 0.2f;
        flag.externalAcceleration = new Vector3(0, 0, 3);
        flagStart = vertices;
    }

    void FixedUpdate()
    {
        // The slide is pushed up and sideways; its joint lets it rise to
        // its limit and holds the other ways.
        Rigidbody block = Body("Slide Block");
        block.AddForce(new Vector3(15, 50, 15));
    }

    void Update()
    {
        frame++;
        Watch();
        switch (frame)
        {
            case 90: CheckDoorAndSlide(); CheckLift(); break;
            case 2: CheckFence(); break;
            case 150: CheckChain(); CheckFlag(); CheckSpring(); CheckSleep(); CheckQueries(); CheckSignHolds(); break;
        }
        Play();
    }

    void Watch()
    {
        if (frame > 5)
        {
            float y = Body("Weight").position.y;
            weightLowest = Mathf.Min(weightLowest, y);
            weightHighest = Mathf.Max(weightHighest, y);
        }
        Vector3 slid = Body("Slide Block").position - slideStart;
        slideHighest = Mathf.Max(slideHighest, slid.y);
        slideSideways = Mathf.Max(slideSideways, Mathf.Abs(slid.x), Mathf.Abs(slid.z));
        widestGap = Mathf.Max(widestGap, Vector3.Distance(End(links[0], -1), ChainHook));
        for (int index = 1; index < links.Count; ++index)
            widestGap = Mathf.Max(widestGap, Vector3.Distance(End(links[index], -1), End(links[index - 1], 1)));
        lowestChainEnd = Mathf.Min(lowestChainEnd, End(links[links.Count - 1], 1).y);
    }

    void CheckDoorAndSlide()
    {
        Rigidbody door = Body("Door");
        HingeJoint hinge = door.GetComponent<HingeJoint>();
        Verdict.Check("the hinge's motor is on", hinge.useMotor && hinge.motor.targetVelocity == 90, "motor " + hinge.motor.targetVelocity);
        Verdict.InRange("the motor turned the door open to its stop", 85, 92, Mathf.Abs(hinge.angle));
        Verdict.Near("the door turned as far as its hinge says", Mathf.Abs(hinge.angle),
                     Quaternion.Angle(Quaternion.identity, door.rotation), 2);
        Verdict.Near("and stayed on its hinge", 1, Vector3.Distance(door.position, new Vector3(-6, 1.5f, 0)), 0.03f);

        ConfigurableJoint slide = Body("Slide Block").GetComponent<ConfigurableJoint>();
        Verdict.Equal("the slide's stored axes", "Locked Limited Locked",
                      slide.xMotion + " " + slide.yMotion + " " + slide.zMotion);
        Verdict.InRange("the pushed block rose to the slide's limit", 0.45f, 0.56f, slideHighest);
        Verdict.Check("and never moved sideways", slideSideways < 0.03f, "moved " + slideSideways);
        Verdict.Check("nor turned", Quaternion.Angle(Quaternion.identity, Body("Slide Block").rotation) < 1,
                      "turned " + Quaternion.Angle(Quaternion.identity, Body("Slide Block").rotation));
    }

    void CheckLift()
    {
        Rigidbody lift = Body("Lift");
        Verdict.Near("the lift rose a metre", 1.25f, lift.position.y, 0.01f);
        Verdict.Near("and turned by its body", Lift.Turn, Quaternion.Angle(Quaternion.identity, lift.rotation), 0.5f);
        Verdict.Near("the rider rode up on it", 1.75f, Body("Rider").position.y, 0.05f);
    }

    void CheckChain()
    {
        // Projection puts a link back once it is pulled further than its
        // distance from where its joint holds it.
        Verdict.Check("the chain's joints held its links together", widestGap < ProjectionDistance + 0.005f,
                      "gap " + widestGap);
        Verdict.Check("the chain drooped", lowestChainEnd < ChainHook.y - 1, "lowest end " + lowestChainEnd);
        // Level at the start; no link turns further from the one before it
        // than the swing limit.
        Vector3 before = Vector3.right;
        float widest = 0;
        foreach (Rigidbody link in links)
        {
            Vector3 along = link.transform.right;
            widest = Mathf.Max(widest, Vector3.Angle(before, along));
            before = along;
        }
        Verdict.InRange("each link swung to its limit and no further", SwingLimit - 8, SwingLimit + 4, widest);
    }

    void CheckFlag()
    {
        Vector3[] now = flag.vertices;
        Verdict.Equal("the cloth moves every vertex", flagStart.Length, now.Length);
        if (now.Length != flagStart.Length)
            return;
        int corner = FlagColumns * FlagRows - 1;
        Vector3 moved = now[corner] - flagStart[corner];
        if (Application.isBatchmode)
        {
            // No camera sees it without a window: an unseen cloth rests.
            Verdict.Check("the unseen flag rests as built", moved.magnitude < 0.001f, "moved " + moved);
            return;
        }
        float pinnedMoved = 0;
        for (int row = 0; row < FlagRows; ++row)
            pinnedMoved = Mathf.Max(pinnedMoved, Vector3.Distance(now[row * FlagColumns], flagStart[row * FlagColumns]));
        Verdict.Check("the flag's pole side stayed put", pinnedMoved < 0.01f, "moved " + pinnedMoved);
        Verdict.Check("its free corner drooped", moved.y < -0.2f, "moved " + moved);
        Verdict.Check("and blew with the wind", moved.z > 0.1f, "moved " + moved);
        // The free edge hangs from its top corner no further than the
        // cloth's height, give or take its stretch.
        float edge = Vector3.Distance(now[corner], now[FlagColumns - 1]);
        Verdict.Check("the cloth kept its size", edge < FlagHeight * 1.1f, "free edge " + edge);
    }

    void CheckSpring()
    {
        Verdict.Check("the weight bobbed on its spring", weightHighest - weightLowest > 0.5f,
                      "between " + weightLowest + " and " + weightHighest);
        // Its spring holds it where the spring's pull meets its weight.
        SpringJoint spring = Body("Weight").GetComponent<SpringJoint>();
        float stretch = Body("Weight").mass * -Physics.gravity.y / spring.spring;
        Verdict.Near("and settled where its spring carries its weight", 4.5f - stretch, Body("Weight").position.y, 0.05f);
    }

    void CheckSleep()
    {
        Rigidbody crate = Body("Crate");
        Verdict.Check("a crate at rest fell asleep", crate.IsSleeping(), "awake");
        crate.WakeUp();
        Verdict.Check("and wakes when told", !crate.IsSleeping(), "asleep");
        crate.Sleep();
        Verdict.Check("and sleeps when told", crate.IsSleeping(), "awake");
    }

    void CheckFence()
    {
        Fence fence = GetComponent<Fence>();
        bool batched = true, shared = true, kept = true;
        Mesh combined = fence.posts[0].GetComponent<MeshFilter>().sharedMesh;
        for (int index = 0; index < fence.posts.Count; ++index)
        {
            Renderer post = fence.posts[index];
            batched &= post.isPartOfStaticBatch;
            shared &= post.GetComponent<MeshFilter>().sharedMesh == combined;
            Bounds before = fence.postBoundsBefore[index], now = post.bounds;
            kept &= Vector3.Distance(before.center, now.center) < 0.01f && Vector3.Distance(before.size, now.size) < 0.01f;
        }
        Verdict.Check("every post is in the static batch", batched, "one is not");
        Verdict.Check("and draws from one combined mesh", shared && combined != null, "meshes differ");
        Verdict.Equal("which holds every post's vertices", Fence.Posts * 24, combined == null ? 0 : combined.vertexCount);
        Verdict.Check("each post stands where it stood", kept, "a post's bounds moved");
        Mesh gate = fence.GateMesh;
        Verdict.Equal("the gate's boards combined into one mesh", 3 * 24, gate.vertexCount);
        Verdict.Equal("of one submesh", 1, gate.subMeshCount);
        Verdict.Near("three boards high", 0.3f + 0.4f * 2 + 0.125f - (0.3f - 0.125f), gate.bounds.size.y, 0.001f);
    }

    void CheckQueries()
    {
        RaycastHit hit;
        bool down = Physics.Raycast(new Vector3(3.5f, 5, 2.5f), Vector3.down, out hit, 10);
        Verdict.Equal("a ray down finds the crate", "Crate", down ? hit.collider.name : "nothing");
        Verdict.Near("at its top", 4.5f, hit.distance, 0.01f);
        List<string> near = new List<string>();
        foreach (Collider collider in Physics.OverlapSphere(Body("Weight").position, 0.1f))
            near.Add(collider.name);
        Verdict.Equal("the weight is where its sphere is", "Weight", string.Join(",", near.ToArray()));
    }

    void CheckSignHolds()
    {
        Verdict.Check("the glue holds the sign up", Vector3.Distance(sign.position, signStart) < 0.02f,
                      "moved " + Vector3.Distance(sign.position, signStart));
        Verdict.Check("unbroken", sign.GetComponent<FixedJoint>() != null && sign.GetComponent<Glued>().breaks == 0,
                      "broke");
    }

    void CheckSmoke(int since)
    {
        Particle[] particles = Smoke.Emitter.particles;
        if (since == 0)
        {
            Verdict.Equal("the blast puffed its smoke and a spark", Smoke.PuffSize + 1, Smoke.Emitter.particleCount);
            int sparks = 0;
            foreach (Particle particle in particles)
                if (particle.color == Smoke.Spark && particle.energy == Smoke.Life / 2)
                    sparks++;
            Verdict.Equal("the spark has the colour and life it was given", 1, sparks);
            // Each puff particle starts inside the emitter's ellipsoid.
            float furthest = 0;
            foreach (Particle particle in particles)
                furthest = Mathf.Max(furthest, Vector3.Distance(particle.position, Smoke.Emitter.transform.position));
            Verdict.Check("inside the emitter's ellipsoid", furthest < 0.3f * 1.74f, "furthest " + furthest);
            // Particles written back are what the emitter then holds.
            for (int index = 0; index < particles.Length; ++index)
                particles[index].size = 0.25f;
            Smoke.Emitter.particles = particles;
            bool resized = true;
            foreach (Particle particle in Smoke.Emitter.particles)
                resized &= particle.size == 0.25f;
            Verdict.Check("particles written back are kept", resized, "a size was lost");
            smokeStart = Smoke.Emitter.transform.position.y;
        }
        else if (since == 20)
        {
            float lowest = float.MaxValue;
            foreach (Particle particle in particles)
                lowest = Mathf.Min(lowest, particle.position.y);
            Verdict.Equal("the spark's half second is over", Smoke.PuffSize, Smoke.Emitter.particleCount);
            // Two thirds of a second rising at 2 m/s: over a metre,
            // pushed faster by the animator.
            Verdict.Check("the smoke rises", lowest > smokeStart + 0.3f, "lowest " + lowest);
        }
        else if (since == 40)
            Verdict.Equal("the smoke is gone after its second", 0, Smoke.Emitter.particleCount);
    }

    void CheckBlast()
    {
        Glued glued = sign.GetComponent<Glued>();
        Verdict.Equal("one blast", 1, blaster.Blasts);
        Verdict.Equal("the blast broke the glue once", 1, glued.breaks);
        Verdict.Check("by a pull past its strength", glued.brokenBy > SignStrength, "pulled by " + glued.brokenBy);
        Verdict.Check("the broken joint is gone", sign.GetComponent<FixedJoint>() == null, "still there");
        Verdict.Check("the sign flew off", Vector3.Distance(sign.position, signStart) > 1, "moved " +
                      Vector3.Distance(sign.position, signStart));
    }

    void Next(Step next, string say = null)
    {
        step = next;
        waitingSince = Time.realtimeSinceStartup;
        if (say != null)
            Debug.Log(say);
    }

    void Play()
    {
        switch (step)
        {
            case Step.Watching:
                if (frame < 150)
                    return;
                blaster.armed = true;
                Next(Step.WaitForBlast, "Press B to blow the sign off");
                if (Application.isBatchmode)
                    blaster.Blast();
                break;
            case Step.WaitForBlast:
                if (blaster.Blasts > 0)
                {
                    blownAt = frame;
                    Next(Step.Blown);
                }
                break;
            case Step.Blown:
                CheckSmoke(frame - blownAt);
                if (frame - blownAt == 30)
                    CheckBlast();
                if (frame - blownAt == 40)
                {
                    Next(Step.Done, "Junkyard done");
                    doneAt = frame + 3;
                }
                return;
            case Step.Done:
                if (frame == doneAt)
                    Verdict.Screenshot();
                if (frame >= doneAt + 2)
                    Verdict.End();
                return;
        }
        // The key is a person's: a wait on it is bounded in real time.
        if (step == Step.WaitForBlast && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the blast");
    }
}
