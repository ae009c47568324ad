using NorvoEngine;

// A creep of the tower defence: walks the square path corner to corner at a
// steady speed, as tutorials move things, with MoveTowards and an arrival
// test by ==, until it is back where it started: the tower's base.
public class Walker : MonoBehaviour
{
    public float speed = 6.0f;
    public int corner;
    public int cornersReached;

    public static readonly Vector3[] Corners = { new Vector3(-4, 0.5f, -4), new Vector3(4, 0.5f, -4), new Vector3(4, 0.5f, 4),
                                                 new Vector3(-4, 0.5f, 4) };
    public int StartCorner { get; private set; }
    public bool AtTheBase { get { return cornersReached == Corners.Length; } }

    void Awake()
    {
        StartCorner = corner;
        transform.position = Corners[corner];
    }

    void Update()
    {
        if (Verdict.Ended || AtTheBase)
            return;
        Vector3 goal = Corners[(corner + 1) % Corners.Length];
        transform.position = Vector3.MoveTowards(transform.position, goal, speed * Time.deltaTime);
        if (transform.position == goal)
        {
            corner = (corner + 1) % Corners.Length;
            cornersReached++;
            if (AtTheBase)
                Debug.Log(name + " reached the base at frame " + Time.frameCount);
        }
    }
}
