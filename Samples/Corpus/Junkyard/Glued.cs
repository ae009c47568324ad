using NorvoEngine;

// A part held by a joint that can break: what broke it.
public class Glued : MonoBehaviour
{
    public float brokenBy = -1;
    public int breaks;

    void OnJointBreak(float force)
    {
        breaks++;
        brokenBy = force;
    }
}
