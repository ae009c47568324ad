using NorvoEngine;

// The rival's mallet, a kinematic body of a simple rule: on its serve it
// pushes through the puck at the centre straight at the player's goal;
// otherwise it keeps to its goal's line, following the puck's x while the
// puck is in its half, slower than a puck.
public class RivalMallet : MonoBehaviour
{
    const float Radius = 0.1f;
    const float Line = 1.15f;
    const float ServeSpeed = 3.0f, FollowSpeed = 1.2f;
    const float HalfWidth = 0.8f;

    bool serving;
    bool playing;
    Rigidbody body;
    Rigidbody puck;

    void Awake()
    {
        body = GetComponent<Rigidbody>();
    }

    void Start()
    {
        puck = GameObject.Find("Puck").GetComponent<Rigidbody>();
    }

    public void Home(Vector3 at)
    {
        serving = false;
        playing = false;
        body.position = at;
        transform.position = at;
    }

    // Behind the puck, ready to serve it.
    public void Serve()
    {
        Vector3 behind = new Vector3(0, Rink.PlayHeight, 0.3f);
        body.position = behind;
        transform.position = behind;
        serving = true;
        playing = true;
    }

    void FixedUpdate()
    {
        if (!playing)
            return;
        Vector3 target;
        float speed = FollowSpeed;
        if (serving)
        {
            target = new Vector3(0, Rink.PlayHeight, Radius);
            speed = ServeSpeed;
            if ((body.position - target).sqrMagnitude < 1e-6f)
                serving = false;
        }
        else
        {
            float x = puck.position.z > 0 ? puck.position.x : 0;
            target = new Vector3(Mathf.Clamp(x, -HalfWidth + Radius, HalfWidth - Radius), Rink.PlayHeight, Line);
        }
        body.MovePosition(Vector3.MoveTowards(body.position, target, speed * Time.fixedDeltaTime));
    }
}
