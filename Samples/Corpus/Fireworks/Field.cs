using NorvoEngine;

// The field the sparks fall on: it counts the sparks that hit it, and reads
// the first hit's collision events as a game's impact effects do.
public class Field : MonoBehaviour
{
    public static int sparksLanded;
    // The events of the first hit: how many, and whether the first names
    // this field's collider, lies on its top and faces up.
    public static int firstHitEvents = -1;
    public static bool firstHitOnTheField;

    void OnParticleCollision(GameObject other)
    {
        sparksLanded++;
        if (firstHitEvents >= 0)
            return;
        ParticleSystem sparks = other.GetComponent<ParticleSystem>();
        if (sparks == null)
            return;
        ParticleCollisionEvent[] events = new ParticleCollisionEvent[Mathf.Max(sparks.GetSafeCollisionEventSize(), 1)];
        firstHitEvents = sparks.GetCollisionEvents(gameObject, events);
        if (firstHitEvents == 0)
            return;
        ParticleCollisionEvent hit = events[0];
        Collider own = GetComponent<Collider>();
        firstHitOnTheField = hit.collider == own && hit.colliderComponent == own && Mathf.Abs(hit.intersection.y) < 0.05f &&
                             hit.normal.y > 0.99f;
    }
}
