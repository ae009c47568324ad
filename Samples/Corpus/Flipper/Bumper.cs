using NorvoEngine;

// A round bumper: kicks the ball that hits it away from its middle and
// scores.
public class Bumper : MonoBehaviour
{
    const float Kick = 0.25f;
    const float Reach = 0.2f;

    public int Number { get; private set; }

    void Awake()
    {
        Number = int.Parse(name.Substring(name.LastIndexOf(' ') + 1));
    }

    void OnCollisionEnter(Collision collision)
    {
        Rigidbody body = collision.rigidbody;
        if (body == null)
            return;
        body.AddExplosionForce(Kick, transform.position, Reach, 0, ForceMode.Impulse);
        Table.Instance.BumperHit(this, body);
    }
}
