using System;
using NorvoEngine;

// The player of the platformer, driven by its own plan as a demo mode does:
// run right, jump the step, wait at the gap's edge for the moving platform,
// ride it across, and stop at the flag. The ground below is found with a ray
// on the ground's layer.
public class Hopper : MonoBehaviour
{
    public float runSpeed = 3.0f;
    public float jumpSpeed = 7.0f;
    public Platform platform;
    public static int Jumps;
    public static int Gems;
    public static bool RodeThePlatform;
    public static float Lowest = 100;
    static readonly float[] jumpAt = { 1.5f };
    Rigidbody2D body;
    int nextJump;
    bool waiting;
    bool finished;

    void Start()
    {
        Verdict.Begin("Hopper");
        body = GetComponent<Rigidbody2D>();
    }

    bool Grounded(out Collider2D ground)
    {
        RaycastHit2D hit = Physics2D.Raycast(new Vector2(transform.position.x, transform.position.y - 0.51f), new Vector2(0, -1), 0.1f,
                                             1 << LayerMask.NameToLayer("Ground"));
        ground = hit.collider;
        return ground != null;
    }

    void FixedUpdate()
    {
        if (finished)
        {
            body.velocity = new Vector2(0, body.velocity.y);
            return;
        }
        Collider2D ground;
        bool grounded = Grounded(out ground);
        float x = transform.position.x;
        Vector2 v = body.velocity;
        bool riding = grounded && ground.GetComponent<Platform>() != null;
        float platformX = platform.transform.position.x;
        if (riding)
        {
            // Carried until the platform reaches the far side.
            if (!RodeThePlatform)
                Debug.Log("On the platform at x " + x.ToString("0.0"));
            RodeThePlatform = true;
            waiting = x < 9.2f && platformX < 8.4f;
        }
        else
            // At the edge until the platform comes to it.
            waiting = grounded && x > 5.3f && x < 6.0f && !(platformX < 5.8f && platform.Velocity().x > 0);
        float along = waiting ? 0 : runSpeed;
        if (riding)
            along += platform.Velocity().x;
        v.x = along;
        if (grounded && nextJump < jumpAt.Length && x >= jumpAt[nextJump])
        {
            v.y = jumpSpeed;
            nextJump++;
            Jumps++;
            Debug.Log("Jump " + Jumps + " at x " + x.ToString("0.0"));
        }
        body.velocity = v;
        Lowest = Math.Min(Lowest, transform.position.y);
    }

    void OnTriggerEnter2D(Collider2D other)
    {
        if (other.name.StartsWith("Gem"))
        {
            Gems++;
            Debug.Log(other.name + " taken");
            Destroy(other.gameObject);
        }
        else if (other.name == "Flag" && !finished)
        {
            finished = true;
            Debug.Log("Reached the flag at x " + transform.position.x.ToString("0.0"));
            Invoke("Finish", 0.5f);
        }
    }

    void Update()
    {
        if (Time.frameCount == 150)
            Verdict.Screenshot();
        if (Time.frameCount > 900)
            Verdict.GiveUp("the flag");
    }

    void Finish()
    {
        Verdict.Equal("jumps on the way", 1, Jumps);
        Verdict.Equal("gems taken", 3, Gems);
        Verdict.Check("the player rode the moving platform", RodeThePlatform, "never stood on it");
        Verdict.Check("the player never fell into the gap", Lowest > -1.0f, "fell to " + Lowest);
        Verdict.End();
    }
}
