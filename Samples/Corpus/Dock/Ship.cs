using NorvoEngine;

// The ship on its approach: taps of the thrusters change its speed along
// the bay's axis, taps of the side jets its heading; between taps it coasts.
// Its engine runs hot for a while after each burn.
public class Ship : MonoBehaviour
{
    public const float kThrust = 2.0f;    // m/s a tap
    public const float kTurn = 5.0f;      // degrees a tap
    public const float kStartZ = -1.0f;
    public const float kStartHeading = -10.0f;

    // The flight's state, which the scene does not store.
    [System.NonSerialized] public float speed;
    [System.NonSerialized] public float heading;
    [System.NonSerialized] public float heat;
    Material engine;

    void Awake()
    {
        engine = transform.Find("Engine").GetComponent<Renderer>().material;
        Restart();
    }

    public void Restart()
    {
        speed = 0.0f;
        heading = kStartHeading;
        heat = 0.0f;
        transform.position = new Vector3(0.0f, 0.0f, kStartZ);
        Show();
    }

    public void Tap(KeyCode key)
    {
        if (key == KeyCode.UpArrow)
            speed += kThrust;
        else if (key == KeyCode.DownArrow)
            speed = Mathf.Max(0.0f, speed - kThrust);
        else if (key == KeyCode.RightArrow)
            heading += kTurn;
        else if (key == KeyCode.LeftArrow)
            heading -= kTurn;
        if (key == KeyCode.UpArrow || key == KeyCode.DownArrow)
            heat = 1.0f;
        Show();
    }

    // One frame of coasting at the game's fixed step.
    public void Coast()
    {
        transform.position += Vector3.forward * speed * Time.deltaTime;
        heat = Mathf.Max(0.0f, heat - 0.02f);
        Show();
    }

    public float Nose { get { return transform.position.z + 1.1f; } }

    void Show()
    {
        transform.rotation = Quaternion.Euler(0.0f, heading, 0.0f);
        engine.SetFloat("_Heat", 0.1f + 0.9f * heat);
    }
}
