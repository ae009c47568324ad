using NorvoEngine;

// A homing missile of the pool: fast, on continuous detection so that it
// cannot step over a balloon, its velocity turned toward its target each
// fixed step. It tells the game what it hit and whether it ever flew past
// its target before.
public class Missile : MonoBehaviour
{
    public const float kSpeed = 40.0f;
    const float kTurnDegrees = 5.0f;
    public const int kMaxSteps = 150;
    // Missiles woken for the first time: a pool reuses the same few.
    public static int woken;

    internal Skyward game;
    internal Rigidbody body;
    internal TrailRenderer trail;
    internal Balloon target;
    internal int steps;
    internal bool passed;
    internal Vector3 launchedAt;
    // A point its last flight passed, and the one this flight is at.
    internal Vector3 lastFlightMidway, midway;
    public const int kMidwayStep = 12;

    void Awake()
    {
        woken++;
        body = GetComponent<Rigidbody>();
        trail = GetComponent<TrailRenderer>();
        body.collisionDetectionMode = CollisionDetectionMode.ContinuousDynamic;
    }

    public void Launch(Vector3 from, Vector3 direction, Balloon at)
    {
        target = at;
        lastFlightMidway = midway;
        steps = 0;
        passed = false;
        launchedAt = from;
        transform.position = from;
        transform.rotation = Quaternion.LookRotation(direction);
        gameObject.SetActive(true);
        // A reused missile's trail starts afresh where it starts.
        trail.Clear();
        body.velocity = direction * kSpeed;
    }

    void FixedUpdate()
    {
        if (target == null)
            return;
        steps++;
        if (steps == kMidwayStep)
            midway = body.position;
        Vector3 toTarget = target.transform.position - body.position;
        if (Vector3.Dot(toTarget, body.velocity) < 0)
            passed = true;
        Vector3 heading = Vector3.RotateTowards(body.velocity, toTarget.normalized * kSpeed, kTurnDegrees * Mathf.Deg2Rad, 0);
        body.velocity = heading;
        body.rotation = Quaternion.LookRotation(heading);
        if (steps >= kMaxSteps)
            game.Lost(this);
    }

    void OnCollisionEnter(Collision collision)
    {
        if (!gameObject.activeSelf)
            return;
        Balloon balloon = collision.gameObject.GetComponent<Balloon>();
        if (balloon != null)
            game.Hit(this, balloon);
    }
}
