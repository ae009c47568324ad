using NorvoEngine;

// The field the sparks fall on: it counts the sparks that hit it.
public class Field : MonoBehaviour
{
    public static int sparksLanded;

    void OnParticleCollision(GameObject other)
    {
        sparksLanded++;
    }
}
