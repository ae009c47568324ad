using NorvoEngine;

// The lift: a kinematic platform moved by its body, up a metre and a
// quarter turn of the half it turns, between two fixed steps.
public class Lift : MonoBehaviour
{
    public const int RiseFrom = 30, RiseTo = 80;
    public const float Rise = 1.0f, Turn = 45.0f;

    Rigidbody body;
    Vector3 start;
    int step;

    void Start()
    {
        body = GameObject.Find("Lift").GetComponent<Rigidbody>();
        start = body.position;
    }

    void FixedUpdate()
    {
        step++;
        if (step < RiseFrom || step > RiseTo)
            return;
        float t = (step - RiseFrom) / (float)(RiseTo - RiseFrom);
        body.MovePosition(start + Vector3.up * Rise * t);
        body.MoveRotation(Quaternion.Euler(0, Turn * t, 0));
    }
}
