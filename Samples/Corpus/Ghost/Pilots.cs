using System.Collections.Generic;
using NorvoEngine;

// Where a frame's input comes from: the keyboard and the mouse, the demo
// player's script, or a recorded run.
public interface IPilot
{
    InputFrame Read();
}

// A person at the keyboard and the mouse.
public class LivePilot : IPilot
{
    public InputFrame Read()
    {
        InputFrame frame = new InputFrame();
        frame.horizontal = Input.GetAxis("Horizontal");
        frame.vertical = Input.GetAxis("Vertical");
        frame.fire = Input.GetButtonDown("Fire1");
        frame.brake = Input.GetKey(KeyCode.Space);
        frame.mouse = Input.mousePosition;
        return frame;
    }
}

// The demo player: it holds an arrow until the ship is where it wants it
// and lets it go, its axis rising and falling as a key's does; it points at
// a screen point and clicks.
public class Autopilot : IPilot
{
    public float holdHorizontal, holdVertical;
    public bool brake;
    public Vector3 mouse;
    bool click;
    float horizontal, vertical;
    const float AxisSpeed = 3;

    public void Click(Vector3 at)
    {
        mouse = at;
        click = true;
    }

    public InputFrame Read()
    {
        float step = AxisSpeed * Time.deltaTime;
        horizontal = Mathf.MoveTowards(horizontal, holdHorizontal, step);
        vertical = Mathf.MoveTowards(vertical, holdVertical, step);
        InputFrame frame = new InputFrame();
        frame.horizontal = horizontal;
        frame.vertical = vertical;
        frame.fire = click;
        frame.brake = brake;
        frame.mouse = mouse;
        click = false;
        return frame;
    }
}

// A recorded run, a frame at a time.
public class ReplayPilot : IPilot
{
    readonly List<InputFrame> frames;
    int next;

    public ReplayPilot(List<InputFrame> recorded)
    {
        frames = recorded;
    }

    public bool Done { get { return next >= frames.Count; } }

    public InputFrame Read()
    {
        return frames[next++];
    }
}
