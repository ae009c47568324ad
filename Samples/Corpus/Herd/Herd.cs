using System.Collections.Generic;
using NorvoEngine;

// The shepherd's afternoon: the field is read once (its mesh, the mud's cost,
// the fences), the trough is set down to carve its place, then the dog is
// sent twice behind the sheep (Space in a window, the game itself in batch
// mode) and the startled flock runs round the mud, the rock and the cart
// into the pen. Once every sheep is in, the dog is told to sit (Return).
public class Herd : MonoBehaviour
{
    public const int MudArea = 3;
    const float MudCost = 10;

    static readonly Vector3[] kPlaces = {
        new Vector3(7.5f, 0, 9.3f), new Vector3(8.5f, 0, 9.3f), new Vector3(9.5f, 0, 9.3f),
        new Vector3(7.5f, 0, 8.2f), new Vector3(9.5f, 0, 8.2f),
    };
    static readonly Vector3[] kDrives = { new Vector3(2.0f, 0, 3.5f), new Vector3(9.6f, 0, 3.2f) };

    enum Step { Settling, Carving, Asking, Driving, Sitting, Done }

    Step step;
    int drive = -1;
    int stepFrame;
    float waitingSince;
    Dog dog;
    Sheep[] flock;
    NavMeshObstacle rock, cart, trough;
    int troughCornersBefore;
    int sheepOverObstacles, dogOverCart;
    float closestSheep = float.MaxValue;
    int destinationsRead;
    float stepBack;
    string status = "";

    public static Vector3 Flat(Vector3 v) { return new Vector3(v.x, 0, v.z); }

    public static bool InMud(Vector3 at)
    {
        return at.x > 3 && at.x < 6 && at.z > 2 && at.z < 5;
    }

    public static bool InPen(Vector3 at)
    {
        return at.x > 7 && at.x < 10 && at.z > 7 && at.z < 10;
    }

    void Start()
    {
        Verdict.Begin("Herd");
        dog = GameObject.Find("Dog").GetComponent<Dog>();
        List<Sheep> sheep = new List<Sheep>();
        for (int i = 1; i <= kPlaces.Length; i++)
        {
            Sheep one = GameObject.Find("Sheep " + i).GetComponent<Sheep>();
            one.Place = kPlaces[i - 1];
            sheep.Add(one);
        }
        flock = sheep.ToArray();
        rock = GameObject.Find("Rock").GetComponent<NavMeshObstacle>();
        cart = GameObject.Find("Cart").GetComponent<NavMeshObstacle>();
        trough = GameObject.Find("Trough").GetComponent<NavMeshObstacle>();
        trough.carving = false;
        int onMesh = 0;
        foreach (Sheep one in flock)
            if (one.Agent.isOnNavMesh)
                onMesh++;
        Verdict.Equal("every sheep stands on the field's mesh", flock.Length, onMesh);
    }

    static float Length(Vector3[] corners)
    {
        float length = 0;
        for (int i = 1; i < corners.Length; i++)
            length += Vector3.Distance(corners[i - 1], corners[i]);
        return length;
    }

    static bool CrossesMud(Vector3[] corners)
    {
        for (int i = 1; i < corners.Length; i++)
            for (int k = 1; k < 10; k++)
                if (InMud(Vector3.Lerp(corners[i - 1], corners[i], k / 10.0f)))
                    return true;
        return false;
    }

    static NavMeshPath PathOf(Vector3 from, Vector3 to, int mask)
    {
        NavMeshPath path = new NavMeshPath();
        NavMesh.CalculatePath(from, to, mask, path);
        return path;
    }

    // The field as the shepherd reads it before the day's work.
    void ReadField()
    {
        NavMeshTriangulation field = NavMesh.CalculateTriangulation();
        int mudTriangles = 0, mudOutside = 0;
        for (int t = 0; t < field.areas.Length; t++)
        {
            if (field.areas[t] != MudArea)
                continue;
            mudTriangles++;
            Vector3 middle = (field.vertices[field.indices[3 * t]] + field.vertices[field.indices[3 * t + 1]] +
                              field.vertices[field.indices[3 * t + 2]]) / 3;
            if (!InMud(middle))
                mudOutside++;
        }
        Debug.Log("The field: " + field.vertices.Length + " vertices, " + field.areas.Length + " triangles, " + mudTriangles + " of mud");
        Verdict.Equal("the field's triangles have three indices each", field.areas.Length * 3, field.indices.Length);
        Verdict.Check("the mud's triangles lie in the mud", mudTriangles > 0 && mudOutside == 0, mudTriangles + " of mud, " + mudOutside + " outside it");

        Verdict.Equal("the area named Walkable", 0, NavMesh.GetAreaFromName("Walkable"));
        Verdict.Equal("the area named Jump", 2, NavMesh.GetAreaFromName("Jump"));
        Verdict.Equal("no area named Bog", -1, NavMesh.GetAreaFromName("Bog"));

        Vector3 west = new Vector3(1.5f, 0, 3.5f), east = new Vector3(7.5f, 0, 3.5f);
        NavMesh.SetAreaCost(MudArea, 1);
        Verdict.Near("the field's cost of the mud reaches the dog's agent", 1, dog.Agent.GetAreaCost(MudArea), 0.001f);
        dog.Agent.SetAreaCost(MudArea, Dog.MudCost);
        Vector3[] through = PathOf(west, east, NavMesh.AllAreas).corners;
        NavMesh.SetAreaCost(MudArea, MudCost);
        Verdict.Near("the mud's cost reads back", MudCost, NavMesh.GetAreaCost(MudArea), 0.001f);
        NavMeshPath round = PathOf(west, east, NavMesh.AllAreas);
        Vector3[] detour = round.corners;
        Debug.Log("Across the field: " + through.Length + " corners at cost 1, " + detour.Length + " at cost " + MudCost);
        Verdict.Check("at cost 1 the path goes straight through the mud", through.Length == 2 && CrossesMud(through), through.Length + " corners");
        Verdict.Check("at cost 10 the path goes round the mud", round.status == NavMeshPathStatus.PathComplete && detour.Length > 2 &&
                      !CrossesMud(detour) && Length(detour) > Length(through) + 0.5f,
                      detour.Length + " corners, " + Length(detour) + " m against " + Length(through));
        Vector3[] intoMud = PathOf(west, new Vector3(3.3f, 0, 3.5f), NavMesh.AllAreas & ~(1 << MudArea)).corners;
        Vector3 end = intoMud.Length > 0 ? intoMud[intoMud.Length - 1] : west;
        Verdict.Check("a path into the mud without the mud's area ends at its edge", intoMud.Length >= 2 && !CrossesMud(intoMud) &&
                      Mathf.Abs(end.x - 3) < 0.05f, intoMud.Length + " corners ending at " + end);

        NavMeshHit hit;
        bool blocked = NavMesh.Raycast(new Vector3(5.5f, 0, 7.5f), new Vector3(8.5f, 0, 7.5f), out hit, NavMesh.AllAreas);
        Verdict.Check("a look through the pen's fence is stopped at the fence", blocked && Mathf.Abs(hit.position.x - 6) < 0.05f,
                      blocked + " at " + hit.position);
        Verdict.Check("a look along the open field is not stopped",
                      !NavMesh.Raycast(new Vector3(0.5f, 0, 0.5f), new Vector3(9.5f, 0, 0.5f), out hit, NavMesh.AllAreas), "stopped at " + hit.position);
        bool found = NavMesh.SamplePosition(new Vector3(6.4f, 0.3f, 8.5f), out hit, 1.0f, NavMesh.AllAreas);
        Verdict.Check("a point on the fence samples to the grass beside it",
                      found && Mathf.Abs(hit.position.x - 6) < 0.05f && Mathf.Abs(hit.position.z - 8.5f) < 0.05f && hit.distance < 0.6f,
                      found + " at " + hit.position + ", " + hit.distance + " m");
        found = NavMesh.FindClosestEdge(new Vector3(0.4f, 0, 3.5f), out hit, NavMesh.AllAreas);
        Verdict.Check("the closest edge to a point by the west hedge is the hedge", found && Mathf.Abs(hit.distance - 0.4f) < 0.02f &&
                      Mathf.Abs(hit.position.x) < 0.02f, found + " at " + hit.position + ", " + hit.distance + " m");

        // The day's work runs at the field's own cost again.
        NavMesh.SetAreaCost(MudArea, 1);
        Verdict.Near("the field's cost of the mud reaches the dog's agent", 1, dog.Agent.GetAreaCost(MudArea), 0.001f);
        dog.Agent.SetAreaCost(MudArea, Dog.MudCost);
        // The barrel has carved its place since the field was laid out.
        NavMeshObstacle barrel = GameObject.Find("Barrel").GetComponent<NavMeshObstacle>();
        float barrelRadius = barrel.radius * barrel.transform.lossyScale.x;
        found = NavMesh.SamplePosition(Flat(barrel.transform.position), out hit, 1.0f, NavMesh.AllAreas);
        Verdict.Check("the barrel's carving leaves no mesh where it stands", found && hit.distance > barrelRadius * 0.9f,
                      found + " at " + hit.position + ", " + hit.distance + " m against a radius of " + barrelRadius);
        troughCornersBefore = PathOf(new Vector3(2.5f, 0, 8.5f), new Vector3(4.5f, 0, 8.5f), NavMesh.AllAreas).corners.Length;
        trough.carving = true;
        Debug.Log("The trough is set down");
    }

    void CheckCarved()
    {
        NavMeshPath path = PathOf(new Vector3(2.5f, 0, 8.5f), new Vector3(4.5f, 0, 8.5f), NavMesh.AllAreas);
        Debug.Log("Past the trough: " + troughCornersBefore + " corners before, " + path.corners.Length + " after");
        Verdict.Check("the trough's carving turns the path round it",
                      troughCornersBefore == 2 && path.status == NavMeshPathStatus.PathComplete && path.corners.Length > 2,
                      troughCornersBefore + " corners before, " + path.corners.Length + " after");
    }

    bool KeyPressed(KeyCode key)
    {
        return Application.isBatchmode || Input.GetKeyDown(key);
    }

    void Ask(string what)
    {
        waitingSince = Time.realtimeSinceStartup;
        stepFrame = Time.frameCount;
        Debug.Log(what);
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        Watch();
        switch (step)
        {
            case Step.Settling:
                if (Time.frameCount >= 3)
                {
                    ReadField();
                    step = Step.Carving;
                    stepFrame = Time.frameCount;
                }
                break;
            case Step.Carving:
                if (Time.frameCount - stepFrame == 2)
                    Verdict.Screenshot();
                if (Time.frameCount - stepFrame >= 5)
                {
                    CheckCarved();
                    NextDrive();
                }
                break;
            case Step.Asking:
                if (KeyPressed(KeyCode.Space))
                {
                    if (drive == 0)
                        dog.Agent.SetDestination(kDrives[drive]);
                    else
                        dog.Agent.destination = kDrives[drive];
                    destinationsRead += Flat(dog.Agent.destination - kDrives[drive]).magnitude < 0.05f ? 1 : 0;
                    step = Step.Driving;
                    stepFrame = Time.frameCount;
                    Debug.Log("Away to drive " + (drive + 1));
                }
                break;
            case Step.Driving:
                if (!dog.Agent.pathPending && dog.Agent.remainingDistance <= dog.Agent.stoppingDistance && AllDrivenNear())
                {
                    if (drive + 1 < kDrives.Length)
                        NextDrive();
                    else if (PennedCount() == flock.Length && AllStill())
                    {
                        step = Step.Sitting;
                        Ask("Sit: press Return");
                    }
                }
                if (Time.frameCount - stepFrame > 900)
                    Verdict.GiveUp("the end of drive " + (drive + 1) + " (" + PennedCount() + " penned)");
                break;
            case Step.Sitting:
                if (KeyPressed(KeyCode.Return))
                {
                    // A step back from the sheep before it lies down.
                    Vector3 before = dog.Agent.nextPosition;
                    dog.Agent.Move(new Vector3(-0.5f, 0, 0));
                    stepBack = Flat(dog.Agent.nextPosition - before).magnitude;
                    dog.Agent.ResetPath();
                    Finish();
                }
                break;
        }
        if ((step == Step.Asking || step == Step.Sitting) && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the key of step " + step);
        status = "Drive " + (drive + 1) + "   penned " + PennedCount() + " of " + flock.Length;
    }

    void NextDrive()
    {
        drive++;
        step = Step.Asking;
        Ask("Drive " + (drive + 1) + ": press Space");
    }

    bool AllDrivenNear()
    {
        foreach (Sheep sheep in flock)
            if (sheep.Driven && Flat(sheep.transform.position - kDrives[drive]).magnitude < Sheep.Startle && !sheep.Penned)
                return false;
        return true;
    }

    bool AllStill()
    {
        foreach (Sheep sheep in flock)
            if (sheep.Agent.pathPending || sheep.Agent.remainingDistance > 0.2f)
                return false;
        return true;
    }

    int PennedCount()
    {
        int penned = 0;
        foreach (Sheep sheep in flock)
            if (sheep.Penned)
                penned++;
        return penned;
    }

    static bool Over(NavMeshObstacle obstacle, Vector3 at, float reach)
    {
        Vector3 apart = Flat(at - obstacle.transform.position);
        Vector3 scale = obstacle.transform.lossyScale;
        if (obstacle.shape == NavMeshObstacleShape.Capsule)
            return apart.magnitude < obstacle.radius * scale.x + reach;
        Vector3 half = Vector3.Scale(obstacle.size, scale) / 2;
        return Mathf.Abs(apart.x) < half.x + reach && Mathf.Abs(apart.z) < half.z + reach;
    }

    // Every frame: the dog startles the sheep near it, and the shepherd
    // notes anyone standing in an obstacle or two sheep in each other.
    void Watch()
    {
        Vector3 at = dog.transform.position;
        foreach (Sheep sheep in flock)
        {
            sheep.Notice(at);
            // Half an agent's radius inside is where they would stand in it.
            float reach = -sheep.Agent.radius * 0.5f;
            if (Over(rock, sheep.transform.position, reach + sheep.Agent.radius) ||
                Over(cart, sheep.transform.position, reach + sheep.Agent.radius))
                sheepOverObstacles++;
        }
        if (Over(cart, at, dog.Agent.radius * 0.5f))
            dogOverCart++;
        for (int i = 0; i < flock.Length; i++)
            for (int k = i + 1; k < flock.Length; k++)
                closestSheep = Mathf.Min(closestSheep, Flat(flock[i].transform.position - flock[k].transform.position).magnitude);
    }

    void Finish()
    {
        step = Step.Done;
        Debug.Log("The flock is penned; the dog sits");
        Verdict.Equal("every sheep in the pen", flock.Length, PennedCount());
        int mud = 0, paths = 0;
        foreach (Sheep sheep in flock)
        {
            mud += sheep.FramesInMud;
            if (sheep.PathSet && sheep.PathCorners >= 2)
                paths++;
        }
        Verdict.Equal("every sheep ran a path of its own set on its agent", flock.Length, paths);
        int agree = 0;
        foreach (Sheep sheep in flock)
            if (sheep.CornersAgree)
                agree++;
        Verdict.Equal("every sheep's corners the same into its own buffer", flock.Length, agree);
        Verdict.Equal("the dog's destination read back on each drive", kDrives.Length, destinationsRead);
        Verdict.Near("the dog's step back before it lies down", 0.5f, stepBack, 0.05f);
        Verdict.Equal("frames a sheep stood in the mud its area mask leaves out", 0, mud);
        Verdict.Equal("frames a sheep stood in the rock or the moving cart", 0, sheepOverObstacles);
        Verdict.Equal("frames the dog stood in the moving cart", 0, dogOverCart);
        Verdict.Check("no two sheep ever stood in each other", closestSheep > flock[0].Agent.radius, "closest " + closestSheep + " m");
        Verdict.Check("the dog's agent went ahead of the body it does not move", dog.FramesAgentAhead > 30, dog.FramesAgentAhead + " frames");
        Verdict.Check("the dog's desired velocity while it ran", dog.FramesDesiredVelocity > 30, dog.FramesDesiredVelocity + " frames");
        Verdict.Check("the dog came out of its kennel by a warp", dog.WarpedToKennel, "not at the kennel");
        Verdict.Near("the dog's own cost of the mud reads back", Dog.MudCost, dog.Agent.GetAreaCost(MudArea), 0.001f);
        Verdict.Equal("frames the dog ran in the mud its own cost keeps it out of", 0, dog.FramesInMud);
        Verdict.Check("told to sit, the dog has no path", !dog.Agent.hasPath, "still a path");
        Verdict.End();
    }

    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 400, 24), status);
    }
}
