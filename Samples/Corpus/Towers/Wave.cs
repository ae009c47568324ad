using NorvoEngine;

// The wave: every creep walks one lap of the path back to the base while the
// tower tracks the nearest and the camera follows them all; a second after
// the last is home, the game checks where each stands, how the tower aimed
// and where the camera came to rest.
public class Wave : MonoBehaviour
{
    public Turret turret;
    public TowerCamera rig;
    int frames;
    int allHomeAt;

    void Awake()
    {
        Verdict.Begin("Towers");
    }

    bool AllHome(Object[] walkers)
    {
        foreach (Object found in walkers)
            if (!((Walker)found).AtTheBase)
                return false;
        return true;
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        frames++;
        if (frames == 60)
            Verdict.Screenshot();
        if (frames > 400)
        {
            Verdict.GiveUp("the end of the wave");
            return;
        }
        Object[] walkers = FindObjectsOfType(typeof(Walker));
        if (allHomeAt == 0)
        {
            if (AllHome(walkers))
                allHomeAt = frames;
            return;
        }
        if (frames < allHomeAt + 30)
            return;
        foreach (Object found in walkers)
        {
            Walker walker = (Walker)found;
            Vector3 start = Walker.Corners[walker.StartCorner];
            Verdict.Check(walker.name + " is back at its first corner", walker.transform.position == start,
                          "at " + walker.transform.position.ToString("F4") + ", started at " + start.ToString("F4"));
        }
        Debug.Log("The tower changed targets " + turret.TargetChanges + " times and ended " + turret.FramesOnAim +
                  " frames on its aim");
        Verdict.Equal("frames the tower turned other than a step short of its aim", 0, turret.ShortTurns);
        Verdict.Check("the tower caught up with its targets", turret.FramesOnAim > 100,
                      "on its aim in " + turret.FramesOnAim + " frames");
        Verdict.InRange("the tower's worst aim on its target, in degrees", 0, 0.2f, turret.WorstAimOnTarget);
        float behind = Vector3.Distance(Camera.main.transform.position, rig.Goal());
        Verdict.InRange("the camera came to rest above the creeps' middle", 0, 0.05f, behind);
        Verdict.End();
    }
}
