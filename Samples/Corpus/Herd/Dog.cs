using NorvoEngine;

// The sheepdog: its agent plans and steers, but the dog's own script puts
// the body where the agent says, the way a tutorial blends in its own moves.
public class Dog : MonoBehaviour
{
    public NavMeshAgent Agent { get; private set; }
    public int FramesAgentAhead { get; private set; }
    public int FramesDesiredVelocity { get; private set; }
    public float FurthestFromAgent { get; private set; }

    void Awake()
    {
        Agent = GetComponent<NavMeshAgent>();
        Agent.updatePosition = false;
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
        FurthestFromAgent = Mathf.Max(FurthestFromAgent, Herd.Flat(Agent.nextPosition - transform.position).magnitude);
    }
}
