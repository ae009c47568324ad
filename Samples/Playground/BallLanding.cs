using NorvoEngine;

// Tells the director where the ball first touched the ground.
public class BallLanding : MonoBehaviour
{
    bool m_Landed;

    void OnCollisionEnter(Collision collision)
    {
        if (m_Landed)
            return;
        m_Landed = true;
        Vector3 position = transform.position;
        Debug.Log("Ball landed on " + collision.gameObject.name + " at " + PlaygroundDirector.Format(position));
        PlaygroundDirector.BallLanded(position);
    }
}
