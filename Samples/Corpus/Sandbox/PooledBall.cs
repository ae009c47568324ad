using NorvoEngine;

// A ball of the dropper's pool: it goes back to the pool the moment it
// hits something, as bullets and sparks do.
public class PooledBall : MonoBehaviour
{
    [System.NonSerialized] public Dropper owner;
    public int Uses { get; private set; }
    // The collision messages every ball heard, and those of them that came
    // while the ball was back in the pool.
    public static int heard;
    public static int heardWhilePooled;

    void OnEnable()
    {
        Uses++;
    }

    void Hit()
    {
        heard++;
        if (!gameObject.activeSelf)
            heardWhilePooled++;
        owner.Return(this);
    }

    void OnCollisionEnter2D(Collision2D collision) { Hit(); }
    void OnCollisionStay2D(Collision2D collision) { Hit(); }
}
