using NorvoEngine;

// The sun's height over the loft, which the show sets and the sun turns to
// a little each frame, as a day's sun would.
public class SunArc : MonoBehaviour
{
    public float height = 80.0f;
    public float degreesPerFrame = 15.0f;

    float current;

    void Start()
    {
        current = height;
        transform.rotation = Quaternion.Euler(current, 0, 0);
    }

    void Update()
    {
        current = Mathf.MoveTowards(current, height, degreesPerFrame);
        transform.rotation = Quaternion.Euler(current, 0, 0);
    }

    public bool Arrived { get { return current == height; } }
}
