using NorvoEngine;

// The ship: turned by torque while Left or Right is held, pushed along its
// nose while Up is held, for a burn of so many fixed steps a press; its
// rigidbody's drag slows it after. It counts what touched it.
public class Ship : MonoBehaviour
{
    const float kTorque = 0.8f;
    const float kThrust = 30.0f;

    internal Rigidbody body;
    internal KeyCode burnKey;
    internal int burnLeft, burned;
    internal bool letGo;
    internal int bulletTouches, rockHits;

    void Awake()
    {
        body = GetComponent<Rigidbody>();
    }

    public void Burn(KeyCode key, int steps)
    {
        burnKey = key;
        burnLeft = steps;
        burned = 0;
        letGo = false;
    }

    void FixedUpdate()
    {
        if (burnLeft == 0)
            return;
        if (!Drift.Held(burnKey))
        {
            letGo = true;
            burnLeft = 0;
            return;
        }
        if (burnKey == KeyCode.UpArrow)
            body.AddForce(transform.up * kThrust);
        else
            body.AddTorque(0, 0, burnKey == KeyCode.LeftArrow ? kTorque : -kTorque);
        burnLeft--;
        burned++;
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.GetComponent<Bullet>() != null)
            bulletTouches++;
        else if (other.GetComponent<Rock>() != null)
            rockHits++;
    }
}
