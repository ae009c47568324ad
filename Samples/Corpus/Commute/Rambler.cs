using System.Collections;
using NorvoEngine;

// A rambler who waits for the rush to pass, then takes the stile over the
// wall: the stile's link is opened for the walk, and the rambler climbs it
// by hand (the agent does not cross links by itself), as a game plays a
// climb or a jump, then walks on to the meadow.
public class Rambler : MonoBehaviour
{
    public static Rambler Instance { get; private set; }
    public bool Done { get; private set; }

    static readonly Vector3 Meadow = new Vector3(8.5f, 0, 0.5f);
    const int MostFrames = 900;
    const float ClimbSpeed = 1.5f;

    NavMeshAgent agent;
    OffMeshLink stile;
    int frames;

    void Awake()
    {
        Instance = this;
    }

    public void Go()
    {
        StartCoroutine(Walk());
    }

    static float Length(NavMeshPath path)
    {
        float length = 0;
        for (int i = 1; i < path.corners.Length; i++)
            length += Vector3.Distance(path.corners[i - 1], path.corners[i]);
        return length;
    }

    static float Apart(Vector3 a, Vector3 b)
    {
        a.y = b.y = 0;
        return Vector3.Distance(a, b);
    }

    // False, with the wait given up, once the walk has taken too long.
    bool Waited(string what)
    {
        if (++frames <= MostFrames)
            return true;
        Verdict.GiveUp(what);
        Done = true;
        return false;
    }

    IEnumerator Walk()
    {
        agent = GetComponent<NavMeshAgent>();
        stile = GameObject.Find("Stile").GetComponent<OffMeshLink>();
        Transform west = stile.startTransform, east = stile.endTransform;
        Verdict.Check("the stile is shut in the rush", !stile.activated, "open");
        Verdict.Check("the stile's steps are its own", west != null && west.name == "Stile West" && east != null && east.name == "Stile East",
                      (west != null ? west.name : "none") + ", " + (east != null ? east.name : "none"));
        Verdict.Check("the rambler climbs by hand", !agent.autoTraverseOffMeshLink, "crosses by itself");
        NavMeshPath round = new NavMeshPath();
        NavMesh.CalculatePath(transform.position, Meadow, -1, round);
        stile.activated = true;
        NavMeshPath over = new NavMeshPath();
        bool found = NavMesh.CalculatePath(transform.position, Meadow, -1, over);
        Verdict.Check("the open stile is the shorter way", found && over.status == NavMeshPathStatus.PathComplete && Length(over) < Length(round) - 4,
                      over.status + ", " + Length(over) + " against " + Length(round) + " round");
        agent.SetDestination(Meadow);

        // On the way the link ahead is known before the rambler is on it.
        OffMeshLinkData ahead = new OffMeshLinkData();
        while (!agent.isOnOffMeshLink)
        {
            if (!agent.pathPending && agent.nextOffMeshLinkData.valid)
                ahead = agent.nextOffMeshLinkData;
            if (!Waited("the rambler at the stile"))
                yield break;
            yield return null;
        }
        Verdict.Check("the link ahead was the stile", ahead.valid && ahead.offMeshLink == stile,
                      ahead.valid ? "another link" : "none seen");
        OffMeshLinkData link = agent.currentOffMeshLinkData;
        Verdict.Check("the rambler is on the stile", link.valid && link.activated && link.offMeshLink == stile,
                      link.valid + " " + link.activated + " " + (link.offMeshLink != null ? link.offMeshLink.name : "no component"));
        Verdict.Equal("the stile is a link placed by hand", OffMeshLinkType.LinkTypeManual, link.linkType);
        Verdict.Check("the link starts at the west step", Apart(link.startPos, west.position) < 0.3f, link.startPos.ToString());
        Verdict.Check("and ends at the east step", Apart(link.endPos, east.position) < 0.3f, link.endPos.ToString());
        Verdict.Check("the stile is taken while climbed", stile.occupied, "free");

        // Over the wall in a straight line at the climb's own pace.
        Vector3 top = link.endPos + Vector3.up * agent.baseOffset;
        Vector3 start = transform.position;
        while (transform.position != top)
        {
            transform.position = Vector3.MoveTowards(transform.position, top, ClimbSpeed * Time.deltaTime);
            if (!Waited("the climb over the stile"))
                yield break;
            yield return null;
        }
        Verdict.Check("the rambler stood on the link while climbing", agent.isOnOffMeshLink, "left it");
        agent.CompleteOffMeshLink();
        Verdict.Check("and is off it once the climb is complete", !agent.isOnOffMeshLink, "still on it");
        Verdict.Check("the climb went over the wall", start.x < 4 && transform.position.x > 6, start + " to " + transform.position);
        yield return null;
        Verdict.Check("the stile is free again", !stile.occupied, "taken");

        while (agent.pathPending || agent.remainingDistance > agent.stoppingDistance)
        {
            if (!Waited("the rambler in the meadow"))
                yield break;
            yield return null;
        }
        Verdict.Check("the rambler walked on to the meadow", Apart(transform.position, Meadow) < 0.5f, transform.position.ToString());
        Debug.Log("The rambler crossed the stile");
        Done = true;
    }
}
