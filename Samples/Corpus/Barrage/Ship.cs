using NorvoEngine;

// The ship: moved sideways by MovePosition while an arrow is held, for so
// many fixed steps a press.
public class Ship : MonoBehaviour
{
    public const float kSpeed = 4.0f;

    internal Rigidbody2D body;
    internal KeyCode key;
    internal int stepsLeft, moved;
    internal bool letGo;

    void Awake()
    {
        body = GetComponent<Rigidbody2D>();
    }

    public void Move(KeyCode held, int steps)
    {
        key = held;
        stepsLeft = steps;
        moved = 0;
        letGo = false;
    }

    void FixedUpdate()
    {
        if (stepsLeft == 0)
            return;
        if (!Barrage.Held(key))
        {
            letGo = true;
            stepsLeft = 0;
            return;
        }
        float way = key == KeyCode.LeftArrow ? -1 : 1;
        body.MovePosition(body.position + new Vector2(way * kSpeed * Time.fixedDeltaTime, 0));
        stepsLeft--;
        moved++;
    }
}
