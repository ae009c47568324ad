using System;
using System.Reflection;
using System.Text;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the static navigation calls and the path object; lengths and
// positions in thousandths, an exception as "Type: message".
public static class NavMeshQueryProbe
{
    static string Milli(float value)
    {
        return float.IsInfinity(value) ? "inf" : ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Milli(Vector3 v)
    {
        return Milli(v.x) + "," + Milli(v.y) + "," + Milli(v.z);
    }

    static string List(Vector3[] corners)
    {
        StringBuilder text = new StringBuilder("[");
        for (int i = 0; i < corners.Length; ++i)
            text.Append(i == 0 ? "" : " ").Append(Milli(corners[i]));
        return text.Append("]").ToString();
    }

    // Result, status, corners into a roomy array, then the corner array.
    public static string Path(float sourceX, float sourceZ, float targetX, float targetZ)
    {
        return Try(() => {
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(new Vector3(sourceX, 0, sourceZ), new Vector3(targetX, 0, targetZ), NavMesh.AllAreas, path);
            int written = path.GetCornersNonAlloc(new Vector3[8]);
            Vector3[] corners = path.corners;
            return found + " " + path.status + " " + written + " " + corners.Length + " " + List(corners);
        });
    }

    public static string CornerBounds(float sourceX, float sourceZ, float targetX, float targetZ)
    {
        return Try(() => {
            NavMeshPath path = new NavMeshPath();
            NavMesh.CalculatePath(new Vector3(sourceX, 0, sourceZ), new Vector3(targetX, 0, targetZ), NavMesh.AllAreas, path);
            Vector3[] one = new Vector3[] { new Vector3(7, 7, 7) };
            int intoOne = path.GetCornersNonAlloc(one);
            string text = intoOne + " " + path.corners.Length;
            path.ClearCorners();
            text += " " + path.GetCornersNonAlloc(new Vector3[8]) + " " + path.status;
            return Milli(one[0]) == "7000,7000,7000" ? text : text + " written";
        });
    }

    static object CallInternal(string name, params object[] arguments)
    {
        MethodInfo method = typeof(NavMesh).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static);
        return method.Invoke(null, arguments);
    }

    public static string NullPath()
    {
        return Try(() => CallInternal("CalculatePathInternal", Vector3.zero, new Vector3(2, 0, 2), NavMesh.AllAreas, null).ToString());
    }

    public static string DestroyedPath()
    {
        NavMeshPath path = new NavMeshPath();
        typeof(NavMeshPath).GetMethod("DestroyNavMeshPath", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(path, null);
        return Try(() => path.status.ToString()) + " | " + Try(() => path.GetCornersNonAlloc(new Vector3[4]).ToString());
    }

    public static string Sample()
    {
        NavMeshHit hit;
        string text = NavMesh.SamplePosition(new Vector3(4, 0.5f, 4), out hit, 1.0f, NavMesh.AllAreas) + " " + Milli(hit.position) + " " + Milli(hit.distance);
        text += " | " + NavMesh.SamplePosition(new Vector3(60, 0, 60), out hit, 1.0f, NavMesh.AllAreas) + " " + Milli(hit.distance);
        return text + " | " + NavMesh.SamplePosition(new Vector3(4, 0, 4), out hit, 1.0f, 0);
    }

    public static string Raycast()
    {
        NavMeshHit hit;
        string text = NavMesh.Raycast(new Vector3(2, 0, 5), new Vector3(15, 0, 5), out hit, NavMesh.AllAreas) + " " + Milli(hit.distance);
        return text + " | " + NavMesh.Raycast(new Vector3(2, 0, 5), new Vector3(32, 0, 5), out hit, NavMesh.AllAreas) + " " + Milli(hit.distance);
    }

    public static string ClosestEdge()
    {
        NavMeshHit hit;
        return NavMesh.FindClosestEdge(new Vector3(3, 0, 1), out hit, NavMesh.AllAreas) + " " + Milli(hit.distance);
    }

    public static string Empty()
    {
        NavMeshHit hit;
        string text = NavMesh.SamplePosition(new Vector3(4, 0, 4), out hit, 5.0f, NavMesh.AllAreas) + " " + Milli(hit.distance);
        text += " | " + NavMesh.Raycast(new Vector3(1, 0, 1), new Vector3(5, 0, 5), out hit, NavMesh.AllAreas);
        return text + " | " + NavMesh.CalculatePath(new Vector3(1, 0, 1), new Vector3(5, 0, 5), NavMesh.AllAreas, new NavMeshPath());
    }

    // Counts, then sums of the coordinates (thousandths), indices and areas.
    static string Summary(Vector3[] vertices, int[] indices, int[] areas)
    {
        long coordinates = 0, indexSum = 0, areaSum = 0;
        foreach (Vector3 v in vertices)
            coordinates += (long)Math.Round(v.x * 1000.0f) + (long)Math.Round(v.y * 1000.0f) + (long)Math.Round(v.z * 1000.0f);
        foreach (int i in indices)
            indexSum += i;
        string text = vertices.Length + " " + indices.Length + " " + (areas != null ? areas.Length.ToString() : "-") + " " + coordinates + " " + indexSum;
        if (areas != null)
        {
            foreach (int a in areas)
                areaSum += a;
            text += " " + areaSum;
        }
        return text;
    }

    public static string Triangulation()
    {
        NavMeshTriangulation t = NavMesh.CalculateTriangulation();
        return t == null ? "null" : Summary(t.vertices, t.indices, t.areas);
    }

    class Holder
    {
        public Vector3[] vertices;
        public int[] indices;
    }

    static Holder s_Holder;

#pragma warning disable 618
    // The out form into locals, then into fields of an object that has
    // lived through collections, read back after another collection.
    public static string OutTriangulation()
    {
        Vector3[] vertices;
        int[] indices;
        NavMesh.Triangulate(out vertices, out indices);
        string text = Summary(vertices, indices, null);
        s_Holder = new Holder();
        GC.Collect();
        GC.Collect();
        NavMesh.Triangulate(out s_Holder.vertices, out s_Holder.indices);
        // Young arrays held only by an old object's fields, across young
        // collections and fresh allocations.
        GC.Collect(0);
        for (int i = 0; i < 200; ++i)
            new int[1024].GetHashCode();
        GC.Collect(0);
        return text + " | " + Summary(s_Holder.vertices, s_Holder.indices, null);
    }

    public static string Settings()
    {
        NavMesh.SetAreaCost(3, 4.5f);
        string text = Milli(NavMesh.GetAreaCost(3)) + " " + Milli(NavMesh.GetLayerCost(3)) + " " + NavMesh.GetAreaFromName("Jump") + " " +
                      NavMesh.GetNavMeshLayerFromName("Jump") + " " + NavMesh.GetAreaFromName("Nowhere");
        NavMesh.avoidancePredictionTime = 1.5f;
        NavMesh.pathfindingIterationsPerFrame = 7;
        return text + " | " + Milli(NavMesh.avoidancePredictionTime) + " " + NavMesh.pathfindingIterationsPerFrame;
    }
#pragma warning restore 618

    public static string PathOffMainThread()
    {
        NavMeshPath path = new NavMeshPath();
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = NavMesh.CalculatePath(Vector3.zero, new Vector3(1, 0, 1), NavMesh.AllAreas, path).ToString();
            }
            catch (Exception e)
            {
                seen = e.GetType().Name + ": " + e.Message;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }
}
