using NorvoEngine;

// What a contact handler sees of the Collision it is given, in thousandths.
public static class CollisionProbe
{
    static string F(float value)
    {
        return ((int)System.Math.Round(value * 1000.0f)).ToString();
    }

    public static string Describe(Collision collision)
    {
        if (collision == null)
            return "null";
        string text = F(collision.relativeVelocity.x) + " " + F(collision.relativeVelocity.y) + " " + F(collision.impulse.y) + " " +
                      (collision.collider != null ? collision.collider.name : "none") + " " + collision.contacts.Length;
        foreach (ContactPoint point in collision.contacts)
            text += " " + F(point.normal.y) + " " + (point.thisCollider != null ? point.thisCollider.name : "none") + ">" +
                    (point.otherCollider != null ? point.otherCollider.name : "none");
        return text;
    }
}

// Scales an impact sound or damage by how hard the bodies met, as games do.
public class ImpactLogger : MonoBehaviour
{
    void OnCollisionEnter(Collision collision)
    {
        Vector3 v = collision.relativeVelocity;
        float speed = (float)System.Math.Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        LifecycleLog.Add("impact " + ((int)System.Math.Round(speed * 1000.0f)) + " " +
                         (collision.collider != null ? collision.collider.name : "none"));
    }
}
