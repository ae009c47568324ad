using NorvoEngine;

// The hay cart rolls to and fro across the west of the field; an obstacle
// that moves, the dog and the flock walk round it.
public class Cart : MonoBehaviour
{
    const float West = 0.8f, East = 2.6f, Speed = 0.6f;
    float heading = 1;

    void Update()
    {
        Vector3 at = transform.position + Vector3.right * heading * Speed * Time.deltaTime;
        if (at.x > East || at.x < West)
            heading = -heading;
        transform.position = at;
    }
}
