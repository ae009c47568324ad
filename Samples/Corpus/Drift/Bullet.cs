using NorvoEngine;

// A bullet of the pool: flies until it hits a rock or its lifetime of fixed
// steps is over, then goes back to the pool inactive.
public class Bullet : MonoBehaviour
{
    public const int kLifetime = 45;
    // Bullets woken for the first time: a pool reuses the same few.
    public static int woken;

    internal Drift game;
    internal Rigidbody body;
    internal int steps;

    void Awake()
    {
        woken++;
        body = GetComponent<Rigidbody>();
    }

    void FixedUpdate()
    {
        steps++;
        if (steps < kLifetime)
            return;
        game.Expired(this);
        gameObject.SetActive(false);
    }

    void OnTriggerEnter(Collider other)
    {
        if (!gameObject.activeSelf)
            return;
        Rock rock = other.GetComponent<Rock>();
        if (rock != null && game.Hit(rock, this))
            gameObject.SetActive(false);
        else if (other.GetComponent<Bullet>() != null)
            game.bulletTouches++;
    }
}
