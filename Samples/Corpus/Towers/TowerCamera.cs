using NorvoEngine;

// The camera rig: keeps the main camera above the middle of every creep's
// bounds, following with SmoothDamp as camera tutorials do.
public class TowerCamera : MonoBehaviour
{
    public float smoothTime = 0.3f;
    public float maxSpeed = 20.0f;
    public static readonly Vector3 Offset = new Vector3(0, 12, -10);
    Vector3 velocity;
    public float FastestSpeed { get; private set; }

    public static Bounds CreepBounds()
    {
        Object[] walkers = FindObjectsOfType(typeof(Walker));
        Bounds bounds = new Bounds(((Walker)walkers[0]).transform.position, Vector3.zero);
        foreach (Object found in walkers)
            bounds.Encapsulate(((Walker)found).transform.position);
        return bounds;
    }

    public Vector3 Goal() { return CreepBounds().center + Offset; }

    void LateUpdate()
    {
        if (Verdict.Ended)
            return;
        Transform eye = Camera.main.transform;
        eye.position = Vector3.SmoothDamp(eye.position, Goal(), ref velocity, smoothTime, maxSpeed);
        FastestSpeed = Mathf.Max(FastestSpeed, velocity.magnitude);
    }
}
