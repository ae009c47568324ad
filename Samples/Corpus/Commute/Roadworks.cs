using NorvoEngine;

// Roadworks put up in the way round the wall while the commuters are at work: a
// box obstacle that carves itself out of the navigation mesh, so that the
// commuters find their way past it.
public class Roadworks : MonoBehaviour
{
    // After the picture at work, before the way home.
    public const int PutUpAt = 125;
    public static readonly Vector3 Where = new Vector3(5, 0.5f, 8.5f);
    public const float Size = 1;

    public NavMeshObstacle Obstacle { get; private set; }
    public bool OpenBefore { get; private set; }
    // How far into the box's footprint a commuter came, at most, once the
    // mesh had it.
    float deepestInside = float.MinValue;
    public float DeepestInside { get { return deepestInside; } }
    int frame;

    static readonly Vector3 AcrossFrom = new Vector3(3, 0, 8.5f), AcrossTo = new Vector3(7, 0, 8.5f);

    public static bool Blocked()
    {
        NavMeshHit hit;
        return NavMesh.Raycast(AcrossFrom, AcrossTo, out hit, -1);
    }

    void Update()
    {
        frame++;
        if (frame == 1)
            OpenBefore = !Blocked();
        if (frame == PutUpAt)
        {
            GameObject works = new GameObject("Roadworks");
            works.transform.position = Where;
            Obstacle = works.AddComponent<NavMeshObstacle>();
            Obstacle.shape = NavMeshObstacleShape.Box;
            Obstacle.size = Vector3.one * Size;
            Obstacle.carving = true;
            Obstacle.carveOnlyStationary = false;
        }
        if (frame < PutUpAt + 10)
            return;
        foreach (Commuter commuter in Commuter.All)
        {
            Vector3 offset = commuter.transform.position - Where;
            float inside = Size / 2 - Mathf.Max(Mathf.Abs(offset.x), Mathf.Abs(offset.z));
            deepestInside = Mathf.Max(deepestInside, inside);
        }
    }
}
