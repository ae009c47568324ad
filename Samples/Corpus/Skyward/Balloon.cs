using NorvoEngine;

// A balloon drifting on the wind: a kinematic body moved a little each
// fixed step, until a missile brings it down.
public class Balloon : MonoBehaviour
{
    static readonly Vector3 kWind = new Vector3(0.4f, 0.05f, 0);

    Rigidbody body;

    void Awake()
    {
        body = GetComponent<Rigidbody>();
    }

    void FixedUpdate()
    {
        body.MovePosition(body.position + kWind * Time.fixedDeltaTime);
    }
}
