using System.Collections;
using System.Linq;
using NorvoEngine;

// Watches the rush hour: the commuters never walk into one another, and every
// one makes it there and back.
public class Rush : MonoBehaviour
{
    float closest = 100;
    Roadworks works;

    void Start()
    {
        works = GetComponent<Roadworks>();
    }

    // Before the commuters' first checks in their Start.
    void Awake()
    {
        Verdict.Begin("Commute");
    }

    void Update()
    {
        var commuters = Commuter.All;
        for (int i = 0; i < commuters.Count; i++)
            for (int j = i + 1; j < commuters.Count; j++)
            {
                Vector3 apart = commuters[i].transform.position - commuters[j].transform.position;
                apart.y = 0;
                closest = Mathf.Min(closest, apart.magnitude);
            }
        if (Time.frameCount == 120)
            Verdict.Screenshot();
        if (commuters.All(c => c.Trips >= 2))
        {
            Debug.Log("Everyone is back, closest " + closest.ToString("0.00"));
            Verdict.Equal("arrivals", 2 * commuters.Count, Commuter.Arrivals);
            Verdict.Check("no commuter walked into another", closest >= 0.45f, "closest " + closest);
            Verdict.Check("no commuter ran", commuters.Max(c => c.Fastest) <= 3.5f + 0.01f, "fastest " + commuters.Max(c => c.Fastest));
            CheckRoadworks();
            enabled = false;
            StartCoroutine(RamblerThenEnd());
        }
        else if (Time.frameCount > 1500)
            Verdict.GiveUp("everyone's return");
    }

    // Once the rush is over the stile opens for the rambler.
    IEnumerator RamblerThenEnd()
    {
        Rambler.Instance.Go();
        while (!Rambler.Instance.Done)
            yield return null;
        Verdict.End();
    }

    void CheckRoadworks()
    {
        Verdict.Check("the way round the wall was open before the roadworks", works.OpenBefore, "blocked");
        Verdict.Check("the roadworks carved themselves out of the way", Roadworks.Blocked(), "open");
        Verdict.Check("the roadworks' obstacle carves", works.Obstacle.carving && works.Obstacle.shape == NavMeshObstacleShape.Box,
                      works.Obstacle.shape.ToString());
        NavMeshPath path = new NavMeshPath();
        Vector3 before = Roadworks.Where + Vector3.left * 1.5f, after = Roadworks.Where + Vector3.right * 1.5f;
        before.y = after.y = 0;
        bool found = NavMesh.CalculatePath(before, after, -1, path);
        Verdict.Check("a way past the roadworks is complete", found && path.status == NavMeshPathStatus.PathComplete,
                      path.status.ToString());
        Verdict.Check("and bends round them", path.corners.Length >= 3, path.corners.Length + " corners");
        // An agent's middle keeps its radius off the carved box, give or take.
        Verdict.Check("no commuter walked into the roadworks", works.DeepestInside < -0.1f,
                      "came " + works.DeepestInside + " into the box");
    }
}
