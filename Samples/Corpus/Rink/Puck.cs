using System.Collections.Generic;
using NorvoEngine;

// The puck: watched every fixed step to stay on the table (inside the
// walls or in a goal's mouth and pocket, on its plane, flat), its speed
// kept step by step so that a touch can be judged by the speed before it.
public class Puck : MonoBehaviour
{
    public const float Radius = 0.07f;
    const float HalfWidth = 0.8f, HalfLength = 1.4f, Wall = 0.05f, Mouth = 0.3f, Pocket = 0.25f;
    const float Slack = 0.005f;

    readonly List<Collider> walls = new List<Collider>();
    public Rigidbody Body { get; private set; }
    public float SpeedBefore { get; private set; }
    public int Steps { get; private set; }
    public int StepsOnTable { get; private set; }
    public string FirstOff { get; private set; }
    public int MalletHits { get; private set; }
    public int FasterHits { get; private set; }
    public float FastestHit { get; private set; }
    public int WallBounces { get; private set; }
    public int KeptBounces { get; private set; }
    public string WorstBounce { get; private set; }

    void Awake()
    {
        Body = GetComponent<Rigidbody>();
        FirstOff = "";
        WorstBounce = "";
        foreach (Collider collider in FindObjectsOfType<Collider>())
            if (collider.name.StartsWith("Wall"))
                walls.Add(collider);
    }

    // On the table: on its plane, in the table's or a pocket's outline, and
    // touching no wall deeper than the slack.
    public bool OnTable(Vector3 at)
    {
        bool flat = Mathf.Abs(at.y - Rink.PlayHeight) < 0.001f;
        bool within = Mathf.Abs(at.x) <= HalfWidth && Mathf.Abs(at.z) <= HalfLength + Wall + Pocket;
        bool pastEnd = Mathf.Abs(at.z) > HalfLength && Mathf.Abs(at.x) > Mouth;
        if (!flat || !within || pastEnd)
            return false;
        foreach (Collider wall in walls)
        {
            Vector3 nearest = wall.ClosestPointOnBounds(at);
            nearest.y = at.y;
            if ((nearest - at).magnitude < Radius - Slack)
                return false;
        }
        return true;
    }

    void FixedUpdate()
    {
        Vector3 at = Body.position;
        Steps++;
        Vector3 tilt = transform.eulerAngles;
        bool level = Mathf.Abs(Mathf.DeltaAngle(tilt.x, 0)) < 0.5f && Mathf.Abs(Mathf.DeltaAngle(tilt.z, 0)) < 0.5f;
        if (OnTable(at) && level)
            StepsOnTable++;
        else if (FirstOff == "")
            FirstOff = "at " + at.ToString("F3") + " turned " + tilt.ToString("F1") + " moving at " +
                       Body.velocity.magnitude.ToString("F2") + " m/s, step " + Steps;
        SpeedBefore = Body.velocity.magnitude;
    }

    void OnCollisionEnter(Collision collision)
    {
        // A touch told in the step that scored comes after the puck went
        // back to the centre: it is no longer in play.
        if (!Rink.Game.InPlay)
            return;
        float after = Body.velocity.magnitude;
        string other = collision.collider.name;
        if (other == "Player Mallet")
        {
            MalletHits++;
            if (after > SpeedBefore + 0.5f)
                FasterHits++;
            FastestHit = Mathf.Max(FastestHit, after);
            Debug.Log("The player's mallet hits the puck: " + SpeedBefore.ToString("F1") + " m/s before, " + after.ToString("F1") + " after");
        }
        else if (other == "Rival Mallet")
            Debug.Log("The rival's mallet hits the puck: " + SpeedBefore.ToString("F1") + " m/s before, " + after.ToString("F1") + " after");
        else if (other.StartsWith("Wall"))
        {
            WallBounces++;
            // Bouncy and frictionless: the puck leaves a wall as fast as it came.
            float ratio = SpeedBefore > 0 ? after / SpeedBefore : 0;
            if (Mathf.Abs(ratio - 1) <= 0.02f)
                KeptBounces++;
            else if (WorstBounce == "")
                WorstBounce = other + ": " + SpeedBefore.ToString("F3") + " m/s before, " + after.ToString("F3") + " after";
            Debug.Log("The puck bounces off " + other + " at " + SpeedBefore.ToString("F1") + " m/s, leaving at " + after.ToString("F1"));
        }
    }
}
