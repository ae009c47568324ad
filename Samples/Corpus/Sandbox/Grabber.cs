using NorvoEngine;

// Picks up the body under the pointer with the left button and drags it
// with a target joint at the point it was taken by, until the button is
// let go.
public class Grabber : MonoBehaviour
{
    public TargetJoint2D Held { get; private set; }
    public int Grabs { get; private set; }

    public static Vector2 PointerInWorld()
    {
        Vector3 point = Camera.main.ScreenToWorldPoint(Input.mousePosition);
        return new Vector2(point.x, point.y);
    }

    void Update()
    {
        if (Input.GetMouseButtonDown(0))
            Grab();
        if (Held != null)
        {
            if (Input.GetMouseButton(0))
                Held.target = PointerInWorld();
            else
                Let();
        }
    }

    void Grab()
    {
        Vector2 at = PointerInWorld();
        Collider2D under = Physics2D.OverlapPoint(at);
        if (under == null || under.attachedRigidbody == null || under.attachedRigidbody.isKinematic)
            return;
        Rigidbody2D body = under.attachedRigidbody;
        Held = body.gameObject.AddComponent<TargetJoint2D>();
        Held.autoConfigureTarget = false;
        Held.anchor = body.transform.InverseTransformPoint(at);
        Held.target = at;
        Held.maxForce = 1000 * body.mass;
        Grabs++;
        Debug.Log("Picked up the " + body.name.ToLower());
    }

    void Let()
    {
        Debug.Log("Dropped the " + Held.gameObject.name.ToLower());
        Destroy(Held);
        Held = null;
    }
}
