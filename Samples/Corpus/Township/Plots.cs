using NorvoEngine;

// The town's grid: plots of one unit on the field's top, 24 across
// (x -12 to 11) and 20 deep (z -10 to 9).
public static class Plots
{
    public const int West = -12, East = 11, South = -10, North = 9;
    public static readonly Plane Ground = new Plane(Vector3.up, Vector3.zero);

    public static Vector3 Centre(int x, int z)
    {
        return new Vector3(x + 0.5f, 0, z + 0.5f);
    }

    public static bool Inside(int x, int z)
    {
        return x >= West && x <= East && z >= South && z <= North;
    }

    // The plot under a point of the screen: the camera's ray met with the
    // ground's plane and snapped to the grid; false off the field.
    public static bool Under(Vector3 screen, out int x, out int z)
    {
        x = z = 0;
        Ray ray = Camera.main.ScreenPointToRay(screen);
        float enter;
        if (!Ground.Raycast(ray, out enter))
            return false;
        Vector3 point = ray.GetPoint(enter);
        x = Mathf.FloorToInt(point.x);
        z = Mathf.FloorToInt(point.z);
        return Inside(x, z);
    }
}
