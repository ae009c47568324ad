using NorvoEngine;

// A crate on the belt, carried along until it leaves.
public class Crate : MonoBehaviour
{
    public float speed = 0.8f;
    public static int Gone;

    void Update()
    {
        Vector3 at = transform.position;
        transform.position = new Vector3(at.x + speed * Time.deltaTime, at.y, at.z);
        transform.RotateAround(Vector3.up, Time.deltaTime);
    }

    void OnDestroy()
    {
        Gone++;
    }
}
