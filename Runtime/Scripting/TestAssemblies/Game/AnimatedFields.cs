using NorvoEngine;

// Fields the animation binding suites bind curves to.
public class AnimatedFields : MonoBehaviour
{
    public float speed;
    public bool flag;
    public Transform target;
    public AnimatedFields peer;
    public Vector3 offset;
}

public class DerivedAnimatedFields : AnimatedFields { public float extra; }

// A component of this class keeps its class but gets no instance.
public abstract class AbstractAnimatedFields : AnimatedFields { }
