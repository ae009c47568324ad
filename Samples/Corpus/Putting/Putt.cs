using NorvoEngine;

// One putt: how far the ball is pulled back (in steps of 2.5 cm) and where it
// is aimed (degrees from straight down the lane, to the right positive).
public struct Putt
{
    public const float PowerStep = 0.025f;
    public const int AimStep = 5;
    // The ball leaves at 12 m/s for each metre it was pulled back.
    public const float SpeedPerMetre = 12.0f;

    public int power;
    public int aim;

    public Putt(int power, int aim)
    {
        this.power = power;
        this.aim = aim;
    }

    public Vector3 Direction
    {
        get { return Quaternion.Euler(0, aim, 0) * Vector3.forward; }
    }

    // Where the pointer is dragged to for this putt, behind the ball.
    public Vector3 DragPoint(Vector3 ball)
    {
        return ball - Direction * (power * PowerStep);
    }

    // The putt a drag from the ball to a point of the green makes: its
    // length and direction snapped to the steps.
    public static Putt FromDrag(Vector3 ball, Vector3 point)
    {
        Vector3 back = ball - point;
        back.y = 0;
        int power = Mathf.RoundToInt(back.magnitude / PowerStep);
        int aim = power == 0 ? 0 : Mathf.RoundToInt(Mathf.Atan2(back.x, back.z) * Mathf.Rad2Deg / AimStep) * AimStep;
        return new Putt(power, aim);
    }

    public override string ToString()
    {
        return "power " + power + ", aim " + aim;
    }
}
