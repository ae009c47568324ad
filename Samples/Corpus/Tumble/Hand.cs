using System.Collections.Generic;
using NorvoEngine;

// The player's hand: the plank follows the pointer over the workshop,
// snapped to a grid and turned in steps by Q and E; a click puts it down
// where nothing else is, and a click on a plank put down takes it back.
public class Hand : MonoBehaviour
{
    public const float Grid = 0.25f;
    public const float TurnStep = 10;

    public Rigidbody2D Plank { get; private set; }
    public PolygonCollider2D Shape { get; private set; }
    public bool Holding { get; private set; }
    public float Angle { get; private set; }
    public int Clicks { get; private set; }
    public int Actions { get; private set; }
    public string Refused { get; private set; }
    public int Placements { get; private set; }
    public int Pickups { get; private set; }

    // In batch mode the game moves a pointer of its own (pixels from the
    // bottom left, as the mouse's are).
    public Vector3 BatchPointer { get; set; }
    Vector2 aim;
    bool placing;

    public Vector3 Pointer { get { return Application.isBatchmode ? BatchPointer : Input.mousePosition; } }

    void Awake()
    {
        Plank = GameObject.Find("Plank").GetComponent<Rigidbody2D>();
        Shape = Plank.GetComponent<PolygonCollider2D>();
        // The plank's outline in its own (scaled) frame: a board with its
        // ends bevelled, so that a ball rolls onto it and off it.
        Shape.pathCount = 1;
        Shape.SetPath(0, new[] {new Vector2(-0.5f, 0), new Vector2(-0.48f, -0.5f), new Vector2(0.48f, -0.5f),
                                new Vector2(0.5f, 0), new Vector2(0.48f, 0.5f), new Vector2(-0.48f, 0.5f)});
        Holding = true;
        aim = Plank.position;
        BatchPointer = Camera.main.WorldToScreenPoint(Plank.position);
    }

    public static Vector2 Snap(Vector2 point)
    {
        return new Vector2(Mathf.Round(point.x / Grid) * Grid, Mathf.Round(point.y / Grid) * Grid);
    }

    // The workshop is the upper left, away from the cart: the plank does not
    // chase a pointer that strays over the machine.
    static bool InWorkshop(Vector2 point)
    {
        return point.x < -1 && point.y > -3;
    }

    void Update()
    {
        Vector3 world = Camera.main.ScreenToWorldPoint(Pointer);
        Vector2 at = Snap(new Vector2(world.x, world.y));
        if (Holding && InWorkshop(at))
            aim = at;
        if (Input.GetKeyDown(KeyCode.E))
            Turn(-TurnStep);
        if (Input.GetKeyDown(KeyCode.Q))
            Turn(TurnStep);
        if (Input.GetMouseButtonDown(0))
            Click();
    }

    public void Turn(float degrees)
    {
        if (!Holding)
            return;
        Angle += degrees;
        Actions++;
        Debug.Log("The plank turned to " + Angle + " degrees");
    }

    public void Click()
    {
        Clicks++;
        if (Holding)
        {
            // Put down once the plank stands where the pointer is.
            placing = true;
            return;
        }
        RaycastHit2D hit = Physics2D.GetRayIntersection(Camera.main.ScreenPointToRay(Pointer));
        if (hit.collider == Shape)
        {
            Holding = true;
            Pickups++;
            Debug.Log("Took the plank back");
        }
        else
            Debug.Log("Nothing to take there: " + (hit.collider == null ? "nothing" : hit.collider.name));
        Actions++;
    }

    void FixedUpdate()
    {
        if (!Holding)
            return;
        Plank.MovePosition(aim);
        Plank.MoveRotation(Angle);
        if (placing && (Plank.position - aim).sqrMagnitude < 1e-6f && Mathf.Abs(Mathf.DeltaAngle(Plank.rotation, Angle)) < 0.01f)
        {
            placing = false;
            PutDown();
        }
    }

    void PutDown()
    {
        Bounds bounds = Shape.bounds;
        List<string> met = new List<string>();
        foreach (Collider2D other in Physics2D.OverlapAreaAll(bounds.min, bounds.max))
            if (other != Shape)
                met.Add(other.name);
        Actions++;
        if (met.Count > 0)
        {
            Refused = string.Join(", ", met.ToArray());
            Debug.Log("The plank does not fit there: it meets the " + Refused);
            return;
        }
        Holding = false;
        Placements++;
        Debug.Log("Put the plank down at " + Plank.position + ", " + Plank.rotation + " degrees");
    }
}
