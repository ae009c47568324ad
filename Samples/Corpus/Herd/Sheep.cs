using NorvoEngine;

// A sheep grazes until the dog comes near; then it runs for its place in the
// pen along a path its own agent plans, which keeps out of the mud.
public class Sheep : MonoBehaviour
{
    public const float Startle = 2.5f;

    public Vector3 Place { get; set; }
    public bool Driven { get; private set; }
    public bool PathSet { get; private set; }
    public int PathCorners { get; private set; }
    public int FramesInMud { get; private set; }
    public bool CornersAgree { get; private set; }
    public NavMeshAgent Agent { get; private set; }
    readonly Vector3[] corners = new Vector3[16];

    void Awake()
    {
        Agent = GetComponent<NavMeshAgent>();
    }

    void Start()
    {
        Agent.areaMask = NavMesh.AllAreas & ~(1 << Herd.MudArea);
    }

    public void Notice(Vector3 dog)
    {
        if (Driven || Herd.Flat(dog - transform.position).magnitude > Startle)
            return;
        Driven = true;
        NavMeshPath path = new NavMeshPath();
        if (Agent.CalculatePath(Place, path) && path.status == NavMeshPathStatus.PathComplete)
        {
            PathCorners = path.GetCornersNonAlloc(corners);
            CornersAgree = PathCorners == path.corners.Length;
            PathSet = Agent.SetPath(path);
        }
        Debug.Log(name + " runs for the pen (" + PathCorners + " corners)");
    }

    void Update()
    {
        if (Herd.InMud(transform.position))
            FramesInMud++;
    }

    public bool Penned { get { return Herd.InPen(transform.position); } }
}
