using NorvoEngine;

// The player's mallet: a kinematic body moved each fixed step toward the
// table's point under the pointer, as fast as a hand may push it, kept in
// the player's own half. It follows the pointer only once the pointer is
// on it (the game grabs it there) and lets go after each goal.
public class PlayerMallet : MonoBehaviour
{
    public const float Radius = 0.1f;
    const float MaxSpeed = 12.0f;
    const float HalfWidth = 0.8f, HalfLength = 1.4f;

    public bool Grabbed { get; set; }
    Rigidbody body;

    void Awake()
    {
        body = GetComponent<Rigidbody>();
    }

    // The point of the table's plane under a screen point.
    public static bool TablePoint(Vector3 screen, out Vector3 point)
    {
        Ray ray = Camera.main.ScreenPointToRay(screen);
        Plane table = new Plane(Vector3.up, new Vector3(0, Rink.PlayHeight, 0));
        float enter;
        point = Vector3.zero;
        if (!table.Raycast(ray, out enter))
            return false;
        point = ray.GetPoint(enter);
        return true;
    }

    public static Vector3 Clamp(Vector3 point)
    {
        point.x = Mathf.Clamp(point.x, -HalfWidth + Radius, HalfWidth - Radius);
        point.z = Mathf.Clamp(point.z, -HalfLength + Radius, -Radius);
        point.y = Rink.PlayHeight;
        return point;
    }

    public void Home(Vector3 at)
    {
        Grabbed = false;
        body.position = at;
        transform.position = at;
    }

    void FixedUpdate()
    {
        Vector3 point;
        if (!Grabbed || !TablePoint(Rink.Game.Pointer, out point))
            return;
        Vector3 next = Vector3.MoveTowards(body.position, Clamp(point), MaxSpeed * Time.fixedDeltaTime);
        body.MovePosition(next);
    }
}
