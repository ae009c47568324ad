using System;
using NorvoEngine;

// A platform that shuttles over the gap on a kinematic body.
public class Platform : MonoBehaviour
{
    public float from = 5.5f;
    public float to = 8.5f;
    public float speed = 1.5f;
    Rigidbody2D body;
    float direction = 1;
    Vector2 lastStep;

    void Awake()
    {
        body = GetComponent<Rigidbody2D>();
    }

    public Vector2 Velocity()
    {
        return lastStep;
    }

    void FixedUpdate()
    {
        Vector2 at = body.position;
        if (at.x >= to)
            direction = -1;
        else if (at.x <= from)
            direction = 1;
        lastStep = new Vector2(direction * speed, 0);
        body.MovePosition(new Vector2(at.x + lastStep.x * Time.fixedDeltaTime, at.y));
    }
}
