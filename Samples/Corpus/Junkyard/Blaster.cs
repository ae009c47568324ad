using NorvoEngine;

// A blast that throws the bodies near it: in a window on the B key, in
// batch mode when the game asks.
public class Blaster : MonoBehaviour
{
    public static readonly Vector3 Centre = new Vector3(3.4f, 2.2f, -2.6f);
    public const float Force = 600, Radius = 3;

    public bool armed;
    public int Blasts { get; private set; }

    void Update()
    {
        if (armed && Input.GetKeyDown(KeyCode.B))
            Blast();
    }

    public void Blast()
    {
        armed = false;
        Blasts++;
        Smoke.Puff();
        foreach (Collider near in Physics.OverlapSphere(Centre, Radius))
        {
            Rigidbody body = near.attachedRigidbody;
            if (body == null || body.isKinematic)
                continue;
            body.AddExplosionForce(Force, Centre, Radius, 0.5f);
        }
    }
}
