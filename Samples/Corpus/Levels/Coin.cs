using NorvoEngine;

public class Coin : MonoBehaviour
{
    public static int Collected;
    public static int Destroyed;

    void Update()
    {
        transform.RotateAround(Vector3.up, 3.0f * Time.deltaTime);
    }

    void OnCollected(int value)
    {
        Collected += value;
        Debug.Log(name + " collected, worth " + value);
        // Gone once its sparkle has played.
        Destroy(gameObject, 0.1f);
    }

    void OnDestroy()
    {
        Destroyed++;
    }
}
