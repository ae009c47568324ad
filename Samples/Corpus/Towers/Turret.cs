using NorvoEngine;

// The tower: turns towards the nearest creep still walking at a limited
// rate, the way a turret script does (LookRotation of the flat direction,
// RotateTowards).
public class Turret : MonoBehaviour
{
    public float turnSpeed = 240.0f;
    public Walker Target { get; private set; }
    public int TargetChanges { get; private set; }
    // Frames that ended aiming at the target, and the worst aim among them.
    public int FramesOnAim { get; private set; }
    public float WorstAimOnTarget { get; private set; }
    // Frames that neither ended on the target nor turned about a step.
    public int ShortTurns { get; private set; }

    Walker Nearest()
    {
        Walker nearest = null;
        float best = Mathf.Infinity;
        foreach (Object found in FindObjectsOfType(typeof(Walker)))
        {
            Walker walker = (Walker)found;
            float distance = Vector3.Distance(transform.position, walker.transform.position);
            if (!walker.AtTheBase && distance < best)
            {
                best = distance;
                nearest = walker;
            }
        }
        return nearest;
    }

    // The creep's direction on the ground, from the tower.
    public Vector3 FlatDirectionTo(Walker walker)
    {
        Vector3 toTarget = walker.transform.position - transform.position;
        toTarget.y = 0;
        return toTarget.normalized;
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        Walker nearest = Nearest();
        if (nearest == null)
            return;
        if (nearest != Target)
            TargetChanges++;
        Target = nearest;
        Quaternion aim = Quaternion.LookRotation(FlatDirectionTo(Target));
        Quaternion before = transform.rotation;
        float step = turnSpeed * Time.deltaTime;
        transform.rotation = Quaternion.RotateTowards(before, aim, step);
        if (Quaternion.Angle(transform.rotation, aim) == 0)
        {
            FramesOnAim++;
            WorstAimOnTarget = Mathf.Max(WorstAimOnTarget, AimError());
        }
        else
        {
            // Close rotations slerp along the normalised straight path, a
            // little short of a whole step.
            float turned = Quaternion.Angle(before, transform.rotation);
            if (turned < 0.99f * step || turned > step + 0.01f)
                ShortTurns++;
        }
    }

    // The angle in degrees between where the tower points and its target.
    public float AimError()
    {
        return Vector3.Angle(transform.forward, FlatDirectionTo(Target));
    }
}
