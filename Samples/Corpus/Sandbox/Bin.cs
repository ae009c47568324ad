using NorvoEngine;

// A tile of the bin the pooled balls drop into; it counts the balls that
// hit it, and those that were already back in their pool.
public class Bin : MonoBehaviour
{
    public static int hits;
    public static int pooledHits;

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (collision.gameObject.GetComponent<PooledBall>() == null)
            return;
        hits++;
        if (!collision.gameObject.activeSelf)
            pooledHits++;
    }
}
