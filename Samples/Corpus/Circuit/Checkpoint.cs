using NorvoEngine;

// A gate across the track: tells the race when a car goes through.
public class Checkpoint : MonoBehaviour
{
    public int index;

    void OnTriggerEnter(Collider other)
    {
        if (other.attachedRigidbody == null)
            return;
        Car car = other.attachedRigidbody.GetComponent<Car>();
        if (car != null && Race.Instance != null)
            Race.Instance.Passed(this, car);
    }
}
