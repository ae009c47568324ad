using NorvoEngine;

// A cup's trigger under the hole in the turf: tells the course when the
// ball drops in.
public class Cup : MonoBehaviour
{
    public int Number { get; private set; }
    public int Entered { get; private set; }

    void Awake()
    {
        Number = int.Parse(name.Substring(name.LastIndexOf(' ') + 1));
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.attachedRigidbody == null)
            return;
        Entered++;
        Putting.Course.Holed(this, other.attachedRigidbody);
    }
}
