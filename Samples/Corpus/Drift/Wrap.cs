using NorvoEngine;

// Keeps a body in the view: one that drifts past an edge comes back at the
// opposite one, as the camera's viewport puts the edges.
public class Wrap : MonoBehaviour
{
    internal int wraps;
    // The last jump: where the body was, and where it came back.
    internal Vector3 lastFrom, lastTo;

    void Update()
    {
        Camera view = Camera.main;
        Vector3 point = view.WorldToViewportPoint(transform.position);
        bool jumped = false;
        if (point.x > 1 || point.x < 0)
        {
            point.x = point.x > 1 ? 0 : 1;
            jumped = true;
        }
        if (point.y > 1 || point.y < 0)
        {
            point.y = point.y > 1 ? 0 : 1;
            jumped = true;
        }
        if (!jumped)
            return;
        lastFrom = transform.position;
        transform.position = view.ViewportToWorldPoint(point);
        lastTo = transform.position;
        wraps++;
    }
}
