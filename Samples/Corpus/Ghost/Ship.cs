using System.Collections.Generic;
using NorvoEngine;

// The ship: it flies by the frame's input within the field's walls, turns
// to the pointer and fires a pooled bolt at it on a click, a little off by
// the game's random numbers, as a gun's spread is. It moves by the frame's
// fixed step alone, so the same input gives the same flight.
public class Ship : MonoBehaviour
{
    public float speed = 3.0f;
    public GameObject boltTemplate;

    public const float HalfWidth = 4, HalfHeight = 3;
    public float Heading { get; private set; }
    public int BoltsFired { get; private set; }
    readonly List<Bolt> bolts = new List<Bolt>();

    public List<Bolt> Bolts { get { return bolts; } }

    public void Step(InputFrame input, float dt)
    {
        float pace = input.brake ? speed * 0.5f : speed;
        Vector3 at = transform.position + new Vector3(input.horizontal, input.vertical, 0) * pace * dt;
        at.x = Mathf.Clamp(at.x, -HalfWidth, HalfWidth);
        at.y = Mathf.Clamp(at.y, -HalfHeight, HalfHeight);
        transform.position = at;
        Vector3 aim = Camera.main.ScreenToWorldPoint(input.mouse) - at;
        if (new Vector2(aim.x, aim.y).sqrMagnitude > 0.0001f)
            Heading = Mathf.Atan2(aim.y, aim.x) * Mathf.Rad2Deg;
        transform.rotation = Quaternion.Euler(0, 0, Heading);
        if (input.fire)
            Fire(Heading + Random.Range(-2.0f, 2.0f));
        foreach (Bolt bolt in bolts)
            if (bolt.gameObject.activeSelf)
                bolt.Fly(dt);
    }

    void Fire(float degrees)
    {
        Bolt bolt = bolts.Find(b => !b.gameObject.activeSelf);
        if (bolt == null)
        {
            bolt = ((GameObject)Instantiate(boltTemplate)).GetComponent<Bolt>();
            bolts.Add(bolt);
        }
        BoltsFired++;
        bolt.Launch(transform.position, degrees);
    }

    public bool BoltFlying { get { return bolts.Exists(b => b.gameObject.activeSelf); } }
}
