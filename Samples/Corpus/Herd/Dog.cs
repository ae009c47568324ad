using NorvoEngine;

// The sheepdog: its agent plans and steers, but the dog's own script puts
// the body where the agent says, the way a tutorial blends in its own moves.
public class Dog : MonoBehaviour
{
    public NavMeshAgent Agent { get; private set; }
    public int FramesAgentAhead { get; private set; }
    public int FramesDesiredVelocity { get; private set; }
    public float FurthestFromAgent { get; private set; }
    public int FramesInMud { get; private set; }
    public bool WarpedToKennel { get; private set; }

    // The dog keeps out of the mud by a cost of its own, set once the field's
    // cost (which reaches every agent) is settled.
    public const float MudCost = 10;
    static readonly Vector3 kKennel = new Vector3(0.5f, 0, 9.5f);

    void Awake()
    {
        Agent = GetComponent<NavMeshAgent>();
        Agent.updatePosition = false;
    }

    void Start()
    {
        // Out of the kennel's door onto the field.
        WarpedToKennel = Agent.Warp(kKennel) && Herd.Flat(Agent.nextPosition - kKennel).magnitude < 0.01f;
        transform.position = Agent.nextPosition;
    }

    void Update()
    {
        if (Time.deltaTime == 0)
            return;
        Vector3 next = Agent.nextPosition;
        // The agent leaves the body where it was; only this script moves it.
        if (Herd.Flat(next - transform.position).magnitude > 0.001f)
            FramesAgentAhead++;
        if (Agent.hasPath && Agent.desiredVelocity.magnitude > 0.1f)
            FramesDesiredVelocity++;
        transform.position = next;
        if (Herd.InMud(next))
            FramesInMud++;
        FurthestFromAgent = Mathf.Max(FurthestFromAgent, Herd.Flat(Agent.nextPosition - transform.position).magnitude);
    }
}
