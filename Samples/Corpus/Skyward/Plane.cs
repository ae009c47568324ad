using NorvoEngine;

// The plane: flies on along its nose, yawed by its transform a step of so
// many degrees each fixed step while Left or Right is held, for a burn of
// so many steps a press. The lock line joins it to the locked balloon.
public class Plane : MonoBehaviour
{
    const float kSpeed = 3.0f;
    const float kDegreesAStep = 2.0f;

    internal KeyCode burnKey;
    internal int burnLeft, burned;
    internal bool letGo;
    internal Transform locked;
    // Where the line's ends were put this frame.
    internal Vector3 lineFrom, lineTo;
    LineRenderer lockLine;

    void Awake()
    {
        lockLine = GameObject.Find("Lock Line").GetComponent<LineRenderer>();
    }

    public void Burn(KeyCode key, int steps)
    {
        burnKey = key;
        burnLeft = steps;
        burned = 0;
        letGo = false;
    }

    void FixedUpdate()
    {
        transform.position += transform.forward * (kSpeed * Time.fixedDeltaTime);
        if (burnLeft == 0)
            return;
        if (!Skyward.Held(burnKey))
        {
            letGo = true;
            burnLeft = 0;
            return;
        }
        transform.Rotate(0, burnKey == KeyCode.LeftArrow ? -kDegreesAStep : kDegreesAStep, 0);
        burnLeft--;
        burned++;
    }

    // After the physics: the line's ends where the plane and the balloon are
    // drawn this frame.
    void LateUpdate()
    {
        if (locked == null)
        {
            lockLine.SetVertexCount(0);
            return;
        }
        lockLine.SetVertexCount(2);
        lineFrom = transform.position;
        lineTo = locked.position;
        lockLine.SetPosition(0, lineFrom);
        lockLine.SetPosition(1, lineTo);
    }
}
