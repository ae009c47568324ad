using NorvoEngine;

// An enemy drone flying down the view; the game sends it round again once it
// has left at the bottom. It counts the bullets that touched it.
public class Drone : MonoBehaviour
{
    internal Rigidbody2D body;
    internal int bulletTouches;
    // Rounds flown after leaving the view, and whether it came back into it.
    internal int rounds;
    internal bool backInView;

    void Awake()
    {
        body = GetComponent<Rigidbody2D>();
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        if (other.GetComponent<Bullet>() != null)
            bulletTouches++;
    }
}
