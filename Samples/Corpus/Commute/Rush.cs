using System;
using System.Linq;
using NorvoEngine;

// Watches the rush hour: the commuters never walk into one another, and every
// one makes it there and back.
public class Rush : MonoBehaviour
{
    float closest = 100;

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
                Vector3 a = commuters[i].transform.position, b = commuters[j].transform.position;
                closest = Math.Min(closest, (float)Math.Sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)));
            }
        if (Time.frameCount == 120)
            Verdict.Screenshot();
        if (commuters.All(c => c.Trips >= 2))
        {
            Debug.Log("Everyone is back, closest " + closest.ToString("0.00"));
            Verdict.Equal("arrivals", 2 * commuters.Count, Commuter.Arrivals);
            Verdict.Check("no commuter walked into another", closest >= 0.45f, "closest " + closest);
            Verdict.Check("no commuter ran", commuters.Max(c => c.Fastest) <= 3.5f + 0.01f, "fastest " + commuters.Max(c => c.Fastest));
            enabled = false;
            Verdict.End();
        }
        else if (Time.frameCount > 1500)
            Verdict.GiveUp("everyone's return");
    }
}
