using System;
using NorvoEngine;

// The ball keeps its speed whatever it bounces off, and reports what it hits.
public class Ball : MonoBehaviour
{
    public float speed = 6.0f;
    public static int Bounces;
    public static float SlowestSpeed = 1000.0f;
    public static float FastestSpeed;
    public static bool LeftTheField;
    Rigidbody2D body;

    void Awake()
    {
        body = GetComponent<Rigidbody2D>();
    }

    public void Launch(float x, float y)
    {
        body.position = new Vector2(x, y);
        body.velocity = new Vector2(speed * 0.6f, speed * 0.8f);
    }

    void FixedUpdate()
    {
        Vector2 v = body.velocity;
        float length = (float)Math.Sqrt(v.x * v.x + v.y * v.y);
        if (length < 0.001f)
            return;
        // Never too flat, or it bounces between the walls for ever.
        if (Math.Abs(v.y) < 0.25f * length)
            v.y = v.y < 0 ? -0.25f * length : 0.25f * length;
        length = (float)Math.Sqrt(v.x * v.x + v.y * v.y);
        body.velocity = new Vector2(v.x * speed / length, v.y * speed / length);
    }

    void Update()
    {
        Vector2 v = body.velocity;
        float now = (float)Math.Sqrt(v.x * v.x + v.y * v.y);
        SlowestSpeed = Math.Min(SlowestSpeed, now);
        FastestSpeed = Math.Max(FastestSpeed, now);
        Vector3 at = transform.position;
        if (Math.Abs(at.x) > 4.1f || at.y > 4.6f)
            LeftTheField = true;
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        Bounces++;
    }
}
