using System.Collections.Generic;
using NorvoEngine;

// A commuter walks from home to work round the wall, and back once there,
// on the baked navigation mesh; its path is asked of the mesh first.
public class Commuter : MonoBehaviour
{
    public Vector3 work;
    public static int Arrivals;
    public static readonly List<Commuter> All = new List<Commuter>();
    NavMeshAgent agent;
    Vector3 home;
    int trips;
    float fastest;

    public float Fastest { get { return fastest; } }

    void Awake()
    {
        All.Add(this);
    }

    void OnDestroy()
    {
        All.Remove(this);
    }

    void Start()
    {
        agent = GetComponent<NavMeshAgent>();
        home = transform.position;
        NavMeshPath path = new NavMeshPath();
        bool found = NavMesh.CalculatePath(home, work, -1, path);
        Verdict.Check(name + "'s way to work is complete", found && path.status == NavMeshPathStatus.PathComplete, path.status.ToString());
        Verdict.Check(name + "'s way bends round the wall", path.corners.Length >= 3, path.corners.Length + " corners");
        agent.SetDestination(work);
    }

    public int Trips { get { return trips; } }

    void Update()
    {
        Vector3 v = agent.velocity;
        v.y = 0;
        fastest = Mathf.Max(fastest, v.magnitude);
        if (trips >= 2 || agent.pathPending || agent.remainingDistance > agent.stoppingDistance)
            return;
        trips++;
        Arrivals++;
        Debug.Log(name + " arrived " + (trips == 1 ? "at work" : "home"));
        // Home for the day after the second trip.
        if (trips == 1)
            agent.SetDestination(home);
    }
}
