using System;
using NorvoEngine;

// The computer's paddle follows the ball, until it tires once and lets it by.
public class Paddle : MonoBehaviour
{
    public Transform ball;
    public bool tired;
    Rigidbody2D body;

    void Awake()
    {
        body = GetComponent<Rigidbody2D>();
    }

    void FixedUpdate()
    {
        if (tired)
            return;
        float target = Math.Max(-3.2f, Math.Min(3.2f, ball.position.x));
        float step = 10.0f * Time.fixedDeltaTime;
        float x = body.position.x + Math.Max(-step, Math.Min(step, target - body.position.x));
        body.MovePosition(new Vector2(x, body.position.y));
    }
}
