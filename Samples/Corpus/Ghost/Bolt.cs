using NorvoEngine;

// A bolt: it flies straight until it leaves the field or the game takes it
// back for a hit.
public class Bolt : MonoBehaviour
{
    const float Speed = 8;
    Vector3 velocity;

    public void Launch(Vector3 from, float degrees)
    {
        transform.position = from;
        velocity = Quaternion.Euler(0, 0, degrees) * Vector3.right * Speed;
        gameObject.SetActive(true);
    }

    public void Fly(float dt)
    {
        Vector3 at = transform.position + velocity * dt;
        transform.position = at;
        if (Mathf.Abs(at.x) > 6 || Mathf.Abs(at.y) > 5)
            gameObject.SetActive(false);
    }
}
