using NorvoEngine;

// The drain under the flippers: a ball that falls in is lost.
public class Drain : MonoBehaviour
{
    void OnTriggerEnter(Collider other)
    {
        if (other.attachedRigidbody != null)
            Table.Instance.Drained(other.attachedRigidbody);
    }
}
