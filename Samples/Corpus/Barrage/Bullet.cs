using NorvoEngine;

// An enemy bullet of the pool: flies on its kinematic body's velocity until
// it leaves the view or hits the ship; the game tells each touch.
public class Bullet : MonoBehaviour
{
    // Bullets woken for the first time: the pool reuses the ones it made.
    public static int woken;

    internal Rigidbody2D body;
    // The flight under way, and what it met.
    internal int flight, slot;
    internal bool grazed, hit;

    void Awake()
    {
        woken++;
        body = GetComponent<Rigidbody2D>();
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        Barrage.game.Touched(this, other);
    }
}
