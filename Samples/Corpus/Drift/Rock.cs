using NorvoEngine;

// A rock: large (2), medium (1) or small (0); a bullet breaks it once.
public class Rock : MonoBehaviour
{
    internal int size;
    internal bool broken;
    internal Rigidbody body;

    void Awake()
    {
        body = GetComponent<Rigidbody>();
    }
}
