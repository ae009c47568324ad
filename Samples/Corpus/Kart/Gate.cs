using NorvoEngine;

// A gate across the track: tells the race when a kart goes through.
public class Gate : MonoBehaviour
{
    public int index;

    void OnTriggerEnter(Collider other)
    {
        if (other.attachedRigidbody == null)
            return;
        Kart kart = other.attachedRigidbody.GetComponent<Kart>();
        if (kart != null && KartRace.Instance != null)
            KartRace.Instance.Passed(this, kart);
    }
}
