using System.Collections.Generic;
using NorvoEngine;

// Drops balls from a pool onto the seam of the bin's two tiles, one every
// few frames; a ball comes back in its first collision message.
public class Dropper : MonoBehaviour
{
    public GameObject template;
    public int poolSize = 4;
    public int drops = 20;

    readonly Queue<PooledBall> pool = new Queue<PooledBall>();
    public readonly List<PooledBall> made = new List<PooledBall>();
    public int Dropped { get; private set; }
    int frames;

    void Awake()
    {
        for (int i = 0; i < poolSize; i++)
            pool.Enqueue(Make());
    }

    PooledBall Make()
    {
        GameObject ball = (GameObject)Instantiate(template, transform.position, Quaternion.identity);
        ball.name = "Ball " + (made.Count + 1);
        PooledBall pooled = ball.GetComponent<PooledBall>();
        pooled.owner = this;
        made.Add(pooled);
        return pooled;
    }

    public void Return(PooledBall ball)
    {
        if (!ball.gameObject.activeSelf)
            return;
        ball.gameObject.SetActive(false);
        pool.Enqueue(ball);
    }

    void Update()
    {
        frames++;
        if (Dropped >= drops || frames % 7 != 0)
            return;
        // A pool that ran dry grows, as most games' pools do.
        PooledBall next = pool.Count > 0 ? pool.Dequeue() : Make();
        next.transform.position = transform.position;
        next.transform.rotation = Quaternion.identity;
        next.gameObject.SetActive(true);
        Rigidbody2D body = next.GetComponent<Rigidbody2D>();
        body.velocity = Vector2.zero;
        body.angularVelocity = 0;
        Dropped++;
    }
}
