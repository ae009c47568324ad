using System;
using System.Collections.Generic;
using NorvoEngine;

// What a game's scripts compute with, a table a type (and the transform's
// directions, moves and turns made of them): each row is a value a script
// relies on, with what it must be. Rows marked exact must match to
// the bit; the others within a millionth or so.
public class ValueTypeCases : MonoBehaviour
{
    struct Row
    {
        public string what;
        public object expected;
        public object seen;
        public float tolerance;
    }

    readonly List<Row> rows = new List<Row>();

    void Exact(string what, object expected, object seen) { rows.Add(new Row { what = what, expected = expected, seen = seen, tolerance = -1 }); }
    void Near(string what, object expected, object seen, float tolerance = 0.00001f)
    {
        rows.Add(new Row { what = what, expected = expected, seen = seen, tolerance = tolerance });
    }

    static float[] Components(object value)
    {
        if (value is float)
            return new[] { (float)value };
        if (value is Vector2)
        {
            Vector2 v = (Vector2)value;
            return new[] { v.x, v.y };
        }
        if (value is Vector3)
        {
            Vector3 v = (Vector3)value;
            return new[] { v.x, v.y, v.z };
        }
        if (value is Vector4)
        {
            Vector4 v = (Vector4)value;
            return new[] { v.x, v.y, v.z, v.w };
        }
        if (value is Quaternion)
        {
            Quaternion q = (Quaternion)value;
            return new[] { q.x, q.y, q.z, q.w };
        }
        if (value is Color)
        {
            Color c = (Color)value;
            return new[] { c.r, c.g, c.b, c.a };
        }
        throw new ArgumentException("no components in " + value);
    }

    static bool Close(object expected, object seen, float tolerance)
    {
        float[] a = Components(expected), b = Components(seen);
        if (a.Length != b.Length)
            return false;
        for (int i = 0; i < a.Length; i++)
            if (!(Math.Abs(a[i] - b[i]) <= tolerance))
                return false;
        return true;
    }

    static string Text(object value)
    {
        if (value is float)
            return ((float)value).ToString("R");
        if (value is Vector3)
            return ((Vector3)value).ToString("R");
        if (value is Vector2)
            return ((Vector2)value).ToString("R");
        if (value is Vector4)
            return ((Vector4)value).ToString("R");
        if (value is Quaternion)
            return ((Quaternion)value).ToString("R");
        if (value is Color)
            return ((Color)value).ToString("R");
        return value == null ? "null" : value.ToString();
    }

    void Judge(string type)
    {
        foreach (Row row in rows)
        {
            bool held = row.tolerance < 0 ? object.Equals(row.expected, row.seen) : Close(row.expected, row.seen, row.tolerance);
            Verdict.Check(type + ": " + row.what, held, "expected " + Text(row.expected) + ", seen " + Text(row.seen));
        }
        Debug.Log(type + ": " + rows.Count + " cases");
        rows.Clear();
    }

    static bool Throws(Action action)
    {
        try
        {
            action();
            return false;
        }
        catch (IndexOutOfRangeException)
        {
            return true;
        }
    }

    void Start()
    {
        Verdict.Begin("Towers");
        MathfCases();
        Judge("Mathf");
        SmoothDampCases();
        Judge("SmoothDamp");
        Vector3Cases();
        Judge("Vector3");
        Vector2And4Cases();
        Judge("Vector2 and Vector4");
        QuaternionCases();
        Judge("Quaternion");
        ColorCases();
        Judge("Color");
        RectCases();
        Judge("Rect");
        BoundsPlaneAndRayCases();
        Judge("Bounds, Plane and Ray");
        MatrixCases();
        Judge("Matrix4x4");
        TransformCases();
        Judge("Transform");
    }

    void MathfCases()
    {
        Exact("Clamp(5, 0, 3)", 3f, Mathf.Clamp(5, 0, 3f));
        Exact("Clamp(-1, 0, 3)", 0f, Mathf.Clamp(-1, 0, 3f));
        Exact("Clamp of ints", 5, Mathf.Clamp(7, 0, 5));
        Exact("Clamp01(1.5)", 1f, Mathf.Clamp01(1.5f));
        Exact("Clamp01(-0.5)", 0f, Mathf.Clamp01(-0.5f));
        Exact("Lerp(0, 10, 0.25)", 2.5f, Mathf.Lerp(0, 10, 0.25f));
        Exact("Lerp clamps t above 1", 10f, Mathf.Lerp(0, 10, 2));
        Exact("Lerp clamps t below 0", 0f, Mathf.Lerp(0, 10, -1));
        Exact("LerpUnclamped(0, 10, 2)", 20f, Mathf.LerpUnclamped(0, 10, 2));
        Exact("InverseLerp(10, 20, 15)", 0.5f, Mathf.InverseLerp(10, 20, 15));
        Exact("InverseLerp of an empty range", 0f, Mathf.InverseLerp(5, 5, 7));
        Exact("MoveTowards by at most the step", 3f, Mathf.MoveTowards(0, 10, 3));
        Exact("MoveTowards stops on the target", 10f, Mathf.MoveTowards(9, 10, 3));
        Exact("MoveTowards downwards", 6f, Mathf.MoveTowards(10, 0, 4));
        Exact("Approximately within a millionth", true, Mathf.Approximately(1.0f, 1.0000001f));
        Exact("Approximately not within ten millionths", false, Mathf.Approximately(1.0f, 1.00001f));
        Exact("Approximately of 0 and the smallest float", true, Mathf.Approximately(0, float.Epsilon));
        Exact("Approximately scales with the values", true, Mathf.Approximately(1000000, 1000000.5f));
        Exact("Approximately of 0 and a millionth", false, Mathf.Approximately(0, 0.000001f));
        Exact("Sign(0)", 1f, Mathf.Sign(0));
        Exact("Sign(-2)", -1f, Mathf.Sign(-2));
        Exact("Sqrt(16)", 4f, Mathf.Sqrt(16));
        Exact("Abs(-3.5)", 3.5f, Mathf.Abs(-3.5f));
        Exact("Abs of an int", 4, Mathf.Abs(-4));
        Exact("Min of three", 1f, Mathf.Min(3, 1, 2f));
        Exact("Max of two", 5f, Mathf.Max(1, 5f));
        Exact("Max of none", 0f, Mathf.Max(new float[0]));
        Exact("Repeat(7, 5)", 2f, Mathf.Repeat(7, 5));
        Exact("Repeat(-1, 5)", 4f, Mathf.Repeat(-1, 5));
        Exact("PingPong(3.5, 2)", 0.5f, Mathf.PingPong(3.5f, 2));
        Exact("PingPong(5, 2)", 1f, Mathf.PingPong(5, 2));
        Exact("DeltaAngle(10, 350)", -20f, Mathf.DeltaAngle(10, 350));
        Exact("DeltaAngle(350, 10)", 20f, Mathf.DeltaAngle(350, 10));
        Exact("DeltaAngle of half a turn back", 180f, Mathf.DeltaAngle(0, -180));
        Exact("LerpAngle the short way over 360", 360f, Mathf.LerpAngle(350, 10, 0.5f));
        Exact("MoveTowardsAngle the short way", 355f, Mathf.MoveTowardsAngle(350, 10, 5));
        Exact("SmoothStep(0, 10, 0.5)", 5f, Mathf.SmoothStep(0, 10, 0.5f));
        Exact("RoundToInt(2.5) to the even", 2, Mathf.RoundToInt(2.5f));
        Exact("RoundToInt(3.5) to the even", 4, Mathf.RoundToInt(3.5f));
        Exact("FloorToInt(-0.5)", -1, Mathf.FloorToInt(-0.5f));
        Exact("CeilToInt(0.2)", 1, Mathf.CeilToInt(0.2f));
        Exact("ClosestPowerOfTwo(5)", 4, Mathf.ClosestPowerOfTwo(5));
        Exact("NextPowerOfTwo(5)", 8, Mathf.NextPowerOfTwo(5));
        Exact("PI", 3.1415927f, Mathf.PI);
        Near("Deg2Rad times 180", 3.1415927f, 180 * Mathf.Deg2Rad);
        Near("Atan2(1, 1) in degrees", 45f, Mathf.Atan2(1, 1) * Mathf.Rad2Deg, 0.0001f);
    }

    void SmoothDampCases()
    {
        // One step of a tenth of a second with a smooth time of 1: decay
        // 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008).
        float velocity = 0;
        Near("a step from rest", 0.1726341f, Mathf.SmoothDamp(0, 10, ref velocity, 1, Mathf.Infinity, 0.1f));
        Near("the velocity after it", 3.2757885f, velocity);
        velocity = 0;
        Near("a step held to the top speed", 0.0863171f, Mathf.SmoothDamp(0, 100, ref velocity, 1, 5, 0.1f));
        velocity = 50;
        Exact("a step that would overshoot stops on the target", 10f, Mathf.SmoothDamp(9.99f, 10, ref velocity, 0.1f, Mathf.Infinity, 0.1f));
        Exact("and the velocity is zero there", 0f, velocity);
        velocity = 0;
        float quick = Mathf.SmoothDamp(0, 1, ref velocity, 0, Mathf.Infinity, 0.1f);
        Near("a smooth time of 0 gets there at once", 1f, quick, 0.00001f);
        Exact("and its velocity is a number", false, float.IsNaN(velocity) || float.IsInfinity(velocity));
        velocity = 0;
        Near("SmoothDampAngle goes the short way", 350.34528f,
             Mathf.SmoothDampAngle(350, 10, ref velocity, 1, Mathf.Infinity, 0.1f), 0.0001f);
        Vector3 speed = Vector3.zero;
        Vector3 step = Vector3.SmoothDamp(Vector3.zero, new Vector3(100, 0, 0), ref speed, 1, 5, 0.1f);
        Near("Vector3.SmoothDamp holds the vector's speed", new Vector3(0.0863171f, 0, 0), step);
        speed = new Vector3(0, 0, 50);
        Exact("Vector3.SmoothDamp never goes past the target", new Vector3(0, 0, 10),
              Vector3.SmoothDamp(new Vector3(0, 0, 9.99f), new Vector3(0, 0, 10), ref speed, 0.1f, Mathf.Infinity, 0.1f));
        Vector2 flat = Vector2.zero;
        Near("Vector2.SmoothDamp as the vector's", new Vector2(0.0863171f, 0),
             Vector2.SmoothDamp(Vector2.zero, new Vector2(100, 0), ref flat, 1, 5, 0.1f));
    }

    void Vector3Cases()
    {
        Vector3 a = new Vector3(1, 2, 3), b = new Vector3(4, 5, 6);
        Exact("a + b", new Vector3(5, 7, 9), a + b);
        Exact("b - a", new Vector3(3, 3, 3), b - a);
        Exact("-a", new Vector3(-1, -2, -3), -a);
        Exact("a * 2", new Vector3(2, 4, 6), a * 2);
        Exact("2 * a", new Vector3(2, 4, 6), 2 * a);
        Exact("a / 2", new Vector3(0.5f, 1, 1.5f), a / 2);
        Exact("== within the epsilon", true, new Vector3(1, 1, 1) == new Vector3(1, 1, 1.000001f));
        Exact("== not beyond it", false, new Vector3(1, 1, 1) == new Vector3(1, 1, 1.0001f));
        Exact("!= beyond it", true, new Vector3(1, 1, 1) != new Vector3(1, 1, 1.0001f));
        Exact("Equals is exact", false, new Vector3(1, 1, 1).Equals(new Vector3(1, 1, 1.000001f)));
        Exact("magnitude of (3, 4, 0)", 5f, new Vector3(3, 4, 0).magnitude);
        Exact("sqrMagnitude of (3, 4, 0)", 25f, new Vector3(3, 4, 0).sqrMagnitude);
        Near("normalized of (3, 4, 0)", new Vector3(0.6f, 0.8f, 0), new Vector3(3, 4, 0).normalized);
        Exact("normalized of a vector too short", Vector3.zero, new Vector3(0.000001f, 0, 0).normalized);
        Near("Normalize of a short vector that still has a direction", Vector3.right, Vector3.Normalize(new Vector3(0.00002f, 0, 0)));
        Vector3 tiny = new Vector3(0, 0.000009f, 0);
        tiny.Normalize();
        Exact("Normalize() of a vector too short", Vector3.zero, tiny);
        Exact("Dot", 32f, Vector3.Dot(a, b));
        Exact("Cross(right, up)", Vector3.forward, Vector3.Cross(Vector3.right, Vector3.up));
        Exact("Cross(up, right)", Vector3.back, Vector3.Cross(Vector3.up, Vector3.right));
        Exact("Distance", 5f, Vector3.Distance(new Vector3(1, 2, 3), new Vector3(4, 6, 3)));
        Exact("Lerp halfway", new Vector3(5, 10, 15), Vector3.Lerp(Vector3.zero, new Vector3(10, 20, 30), 0.5f));
        Exact("Lerp clamps t", new Vector3(10, 20, 30), Vector3.Lerp(Vector3.zero, new Vector3(10, 20, 30), 2));
        Exact("LerpUnclamped", new Vector3(20, 40, 60), Vector3.LerpUnclamped(Vector3.zero, new Vector3(10, 20, 30), 2));
        Exact("MoveTowards by the step", new Vector3(3, 0, 0), Vector3.MoveTowards(Vector3.zero, new Vector3(10, 0, 0), 3));
        Exact("MoveTowards lands on the target", new Vector3(10, 0, 0), Vector3.MoveTowards(new Vector3(8, 0, 0), new Vector3(10, 0, 0), 3));
        Near("ClampMagnitude", new Vector3(3, 4, 0), Vector3.ClampMagnitude(new Vector3(6, 8, 0), 5));
        Exact("ClampMagnitude leaves a short one", new Vector3(1, 1, 0), Vector3.ClampMagnitude(new Vector3(1, 1, 0), 5));
        Near("Angle(right, up)", 90f, Vector3.Angle(Vector3.right, Vector3.up), 0.0001f);
        Near("Angle of opposite directions", 180f, Vector3.Angle(Vector3.left, Vector3.right), 0.0001f);
        Exact("Project", new Vector3(0, 1, 0), Vector3.Project(new Vector3(1, 1, 0), new Vector3(0, 2, 0)));
        Exact("Project onto zero", Vector3.zero, Vector3.Project(new Vector3(1, 1, 0), Vector3.zero));
        Exact("ProjectOnPlane", new Vector3(1, 0, 0), Vector3.ProjectOnPlane(new Vector3(1, 1, 0), Vector3.up));
        Exact("Reflect", new Vector3(1, 1, 0), Vector3.Reflect(new Vector3(1, -1, 0), Vector3.up));
        Exact("Scale", new Vector3(4, 10, 18), Vector3.Scale(a, b));
        Exact("Min", new Vector3(1, 2, 3), Vector3.Min(b, a));
        Exact("Max", new Vector3(4, 5, 6), Vector3.Max(b, a));
        Exact("one", new Vector3(1, 1, 1), Vector3.one);
        Exact("up, down, left, right, forward, back", new Vector3(0, 0, 0),
              Vector3.up + Vector3.down + Vector3.left + Vector3.right + Vector3.forward + Vector3.back);
        Exact("the index 2", 3f, a[2]);
        Exact("the index 3 throws", true, Throws(() => { float f = a[3]; }));
        Exact("text", "(1.0, 2.5, -3.0)", new Vector3(1, 2.5f, -3).ToString());
        Exact("text with a format", "(0.50, 0.00, 0.00)", new Vector3(0.5f, 0, 0).ToString("F2"));
        Near("Slerp of right and forward halfway", new Vector3(0.70710677f, 0, 0.70710677f), Vector3.Slerp(Vector3.right, Vector3.forward, 0.5f));
    }

    void Vector2And4Cases()
    {
        Vector2 v = new Vector2(3, 4);
        Exact("Vector2 magnitude", 5f, v.magnitude);
        Near("Vector2 normalized", new Vector2(0.6f, 0.8f), v.normalized);
        Exact("Vector2 normalized of a vector too short", Vector2.zero, new Vector2(0.000001f, 0).normalized);
        Exact("Vector2 == within the epsilon", true, v == new Vector2(3, 4.000001f));
        Exact("Vector2 == not beyond it", false, v == new Vector2(3, 4.0001f));
        Exact("Vector2 + and *", new Vector2(7, 9), v * 2 + Vector2.one);
        Exact("Vector2 from a Vector3 drops z", new Vector2(1, 2), (Vector2)new Vector3(1, 2, 3));
        Vector3 lifted = v;
        Exact("Vector3 from a Vector2 has z 0", new Vector3(3, 4, 0), lifted);
        Exact("Vector2 Distance", 5f, Vector2.Distance(Vector2.zero, v));
        Exact("Vector2 Dot", 25f, Vector2.Dot(v, v));
        Exact("Vector2 Lerp", new Vector2(1.5f, 2), Vector2.Lerp(Vector2.zero, v, 0.5f));
        Exact("Vector2 MoveTowards", new Vector2(0.6f, 0.8f), Vector2.MoveTowards(Vector2.zero, v, 1));
        Near("Vector2 Angle", 90f, Vector2.Angle(Vector2.up, Vector2.right), 0.0001f);
        Exact("Vector2 text", "(3.0, 4.0)", v.ToString());
        Vector4 w = new Vector4(1, 1, 1, 1);
        Exact("Vector4 magnitude", 2f, w.magnitude);
        Exact("Vector4 normalized", new Vector4(0.5f, 0.5f, 0.5f, 0.5f), w.normalized);
        Exact("Vector4 Dot", 4f, Vector4.Dot(w, w));
        Exact("Vector4 == within the epsilon", true, w == new Vector4(1, 1, 1, 1.000001f));
        Exact("Vector4 from a Vector3 has w 0", new Vector4(1, 2, 3, 0), (Vector4)new Vector3(1, 2, 3));
        Exact("Vector4 Lerp", new Vector4(0.5f, 0.5f, 0.5f, 0.5f), Vector4.Lerp(Vector4.zero, w, 0.5f));
        Exact("Vector4 text", "(1.0, 1.0, 1.0, 1.0)", w.ToString());
    }

    void QuaternionCases()
    {
        Quaternion quarter = Quaternion.Euler(0, 90, 0);
        Near("Euler(0, 90, 0) turns forward to right", Vector3.right, quarter * Vector3.forward);
        Near("and right to back", Vector3.back, quarter * Vector3.right);
        Exact("AngleAxis(90, up) == Euler(0, 90, 0)", true, Quaternion.AngleAxis(90, Vector3.up) == quarter);
        Near("AngleAxis of a long axis", new Quaternion(0, 0.70710677f, 0, 0.70710677f), Quaternion.AngleAxis(90, new Vector3(0, 2, 0)));
        Exact("AngleAxis of no axis", Quaternion.identity, Quaternion.AngleAxis(30, Vector3.zero));
        Near("LookRotation(right) looks right", Vector3.right, Quaternion.LookRotation(Vector3.right) * Vector3.forward);
        Near("LookRotation keeps up up", Vector3.up, Quaternion.LookRotation(new Vector3(1, 0, 1)) * Vector3.up);
        // A tower whose target stands on it looks nowhere: no turn, and a line in the log.
        Exact("LookRotation of no direction", Quaternion.identity, Quaternion.LookRotation(Vector3.zero));
        Exact("two quarter turns make a half", true, quarter * quarter == Quaternion.Euler(0, 180, 0));
        Exact("Inverse(q) * q is no turn", true, Quaternion.Inverse(quarter) * quarter == Quaternion.identity);
        Exact("== of q and -q", false, quarter == new Quaternion(-quarter.x, -quarter.y, -quarter.z, -quarter.w));
        Near("Angle(identity, a quarter turn)", 90f, Quaternion.Angle(Quaternion.identity, quarter), 0.001f);
        Exact("Angle of equal rotations", 0f, Quaternion.Angle(quarter, quarter));
        Near("RotateTowards by at most the step", 30f,
             Quaternion.Angle(Quaternion.identity, Quaternion.RotateTowards(Quaternion.identity, quarter, 30)), 0.001f);
        Exact("RotateTowards lands on the target", true, Quaternion.RotateTowards(Quaternion.identity, quarter, 120) == quarter);
        Near("eulerAngles back", new Vector3(10, 20, 30), Quaternion.Euler(10, 20, 30).eulerAngles, 0.0005f);
        Exact("Lerp halfway == Euler(0, 45, 0)", true, Quaternion.Lerp(Quaternion.identity, quarter, 0.5f) == Quaternion.Euler(0, 45, 0));
        Exact("Slerp halfway == Euler(0, 45, 0)", true, Quaternion.Slerp(Quaternion.identity, quarter, 0.5f) == Quaternion.Euler(0, 45, 0));
        Quaternion set = Quaternion.identity;
        set.eulerAngles = new Vector3(0, 90, 0);
        Exact("eulerAngles set", true, set == quarter);
        float angle;
        Vector3 axis;
        quarter.ToAngleAxis(out angle, out axis);
        Near("ToAngleAxis's angle", 90f, angle, 0.001f);
        Near("ToAngleAxis's axis", Vector3.up, axis);
        Exact("the index 3", 1f, Quaternion.identity[3]);
        Exact("text", "(0.0, 0.0, 0.0, 1.0)", Quaternion.identity.ToString());
    }

    void ColorCases()
    {
        Exact("Lerp a quarter", new Color(0.25f, 0.25f, 0.25f, 1), Color.Lerp(Color.black, Color.white, 0.25f));
        Exact("Lerp clamps t", Color.white, Color.Lerp(Color.black, Color.white, 2));
        Exact("LerpUnclamped", new Color(2, 2, 2, 1), Color.LerpUnclamped(Color.black, Color.white, 2));
        Exact("to Color32 drops the fraction of a step", "RGBA(255, 127, 0, 255)", ((Color32)new Color(1, 0.5f, 0, 1)).ToString());
        Exact("to Color32 clamps", "RGBA(255, 0, 254, 255)", ((Color32)new Color(2, -1, 0.999f, 1)).ToString());
        Near("from Color32", new Color(1, 0, 0.2f, 1), (Color)new Color32(255, 0, 51, 255));
        Exact("Color32 Lerp halfway", "RGBA(127, 127, 127, 255)",
              Color32.Lerp(new Color32(0, 0, 0, 255), new Color32(255, 255, 255, 255), 0.5f).ToString());
        Exact("yellow", new Color(1, 0.92156863f, 0.015686275f, 1), Color.yellow);
        Exact("grey and gray", Color.gray, Color.grey);
        Exact("clear", new Color(0, 0, 0, 0), Color.clear);
        Exact("== within the epsilon", true, new Color(0.5f, 0.5f, 0.5f, 1) == new Color(0.5f, 0.5f, 0.500001f, 1));
        Exact("== not beyond it", false, new Color(0.5f, 0.5f, 0.5f, 1) == new Color(0.5f, 0.5f, 0.5001f, 1));
        Exact("a colour of three has alpha 1", 1f, new Color(0.1f, 0.2f, 0.3f).a);
        Exact("* and +", new Color(1, 0.5f, 0.5f, 1.5f), Color.red * 0.5f + new Color(0.5f, 0.5f, 0.5f, 1));
        Exact("HSVToRGB of hue 0", Color.red, Color.HSVToRGB(0, 1, 1));
        Near("HSVToRGB of a third", Color.green, Color.HSVToRGB(1.0f / 3, 1, 1));
        float h, s, v;
        Color.RGBToHSV(Color.blue, out h, out s, out v);
        Near("RGBToHSV of blue", new Vector3(2.0f / 3, 1, 1), new Vector3(h, s, v));
        Exact("linear keeps 1 and alpha", new Color(1, 0, 1, 0.5f), new Color(1, 0, 1, 0.5f).linear);
        Near("linear of a half", 0.21404114f, new Color(0.5f, 0.5f, 0.5f).linear.r, 0.000001f);
        Exact("grayscale of white", 1f, Color.white.grayscale);
        Exact("text", "RGBA(1.000, 0.000, 0.000, 1.000)", Color.red.ToString());
    }

    void RectCases()
    {
        Rect r = new Rect(10, 20, 100, 50);
        Exact("Contains its low corner", true, r.Contains(new Vector2(10, 20)));
        Exact("Contains not its high edge", false, r.Contains(new Vector2(110, 40)));
        Exact("Contains not above", false, r.Contains(new Vector2(50, 70)));
        Exact("Contains inside", true, r.Contains(new Vector2(50, 45)));
        Exact("Contains a Vector3 by x and y", true, r.Contains(new Vector3(50, 45, -100)));
        Exact("center", new Vector2(60, 45), r.center);
        Exact("xMax", 110f, r.xMax);
        Exact("yMax", 70f, r.yMax);
        Rect grown = r;
        grown.xMin = 0;
        Exact("setting xMin keeps xMax", 110f, grown.width);
        Exact("Overlaps across", true, r.Overlaps(new Rect(100, 60, 20, 20)));
        Exact("Overlaps not when only touching", false, r.Overlaps(new Rect(110, 20, 10, 10)));
        Rect inverse = new Rect(110, 20, -100, 50);
        Exact("an inverse one holds nothing", false, inverse.Contains(new Vector3(50, 45, 0)));
        Exact("unless allowInverse", true, inverse.Contains(new Vector3(50, 45, 0), true));
        Exact("MinMaxRect", new Rect(1, 2, 3, 4), Rect.MinMaxRect(1, 2, 4, 6));
        Exact("NormalizedToPoint", new Vector2(60, 45), Rect.NormalizedToPoint(r, new Vector2(0.5f, 0.5f)));
        Exact("PointToNormalized clamps", new Vector2(1, 0), Rect.PointToNormalized(r, new Vector2(500, 0)));
        Exact("text", "(x:10.00, y:20.00, width:100.00, height:50.00)", r.ToString());
    }

    void BoundsPlaneAndRayCases()
    {
        Bounds box = new Bounds(Vector3.zero, new Vector3(2, 2, 2));
        Exact("Contains a corner", true, box.Contains(new Vector3(1, 1, 1)));
        Exact("Contains not past a face", false, box.Contains(new Vector3(1.01f, 0, 0)));
        box.Encapsulate(new Vector3(3, 0, 0));
        Exact("Encapsulate a point: min", new Vector3(-1, -1, -1), box.min);
        Exact("Encapsulate a point: max", new Vector3(3, 1, 1), box.max);
        Exact("Encapsulate a point: center", new Vector3(1, 0, 0), box.center);
        Exact("Encapsulate a point: size", new Vector3(4, 2, 2), box.size);
        box.Encapsulate(new Bounds(new Vector3(0, 5, 0), new Vector3(2, 2, 2)));
        Exact("Encapsulate a box", new Vector3(3, 6, 1), box.max);
        Bounds small = new Bounds(Vector3.zero, Vector3.one);
        small.Expand(2);
        Exact("Expand", new Vector3(3, 3, 3), small.size);
        Exact("Intersects when touching", true,
              new Bounds(Vector3.zero, Vector3.one).Intersects(new Bounds(new Vector3(1, 0, 0), Vector3.one)));
        Exact("Intersects not apart", false,
              new Bounds(Vector3.zero, Vector3.one).Intersects(new Bounds(new Vector3(1.1f, 0, 0), Vector3.one)));
        Exact("ClosestPoint", new Vector3(0.5f, 0, 0), new Bounds(Vector3.zero, Vector3.one).ClosestPoint(new Vector3(4, 0, 0)));
        Exact("== of bounds", true, new Bounds(Vector3.zero, Vector3.one) == new Bounds(Vector3.zero, new Vector3(1, 1, 1.000001f)));
        Exact("text", "Center: (0.0, 0.0, 0.0), Extents: (0.5, 0.5, 0.5)", new Bounds(Vector3.zero, Vector3.one).ToString());
        Plane floor = new Plane(Vector3.up, new Vector3(0, 2, 0));
        Exact("Plane distance to a point", 3f, floor.GetDistanceToPoint(new Vector3(0, 5, 0)));
        Exact("Plane side", false, floor.GetSide(new Vector3(0, 1, 0)));
        float enter;
        Exact("Plane Raycast down hits", true, floor.Raycast(new Ray(new Vector3(0, 10, 0), Vector3.down), out enter));
        Exact("at the distance", 8f, enter);
        Exact("Plane Raycast along it misses", false, floor.Raycast(new Ray(new Vector3(0, 10, 0), Vector3.right), out enter));
        Exact("with 0", 0f, enter);
        Exact("Plane Raycast away misses", false, floor.Raycast(new Ray(new Vector3(0, 10, 0), Vector3.up), out enter));
        Exact("Plane of three points", Vector3.up, new Plane(Vector3.zero, Vector3.forward, Vector3.right).normal);
        Exact("Ray GetPoint", new Vector3(0, 2, 0), new Ray(new Vector3(0, 10, 0), Vector3.down).GetPoint(8));
    }

    void MatrixCases()
    {
        Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.Euler(0, 90, 0), new Vector3(2, 2, 2));
        Near("TRS MultiplyPoint3x4", new Vector3(1, 2, 1), m.MultiplyPoint3x4(Vector3.right));
        Near("TRS MultiplyPoint", new Vector3(1, 2, 1), m.MultiplyPoint(Vector3.right));
        Near("TRS MultiplyVector leaves out the move", new Vector3(0, 0, -2), m.MultiplyVector(Vector3.right));
        Near("inverse undoes it", Vector3.right, m.inverse.MultiplyPoint3x4(new Vector3(1, 2, 1)));
        Exact("m * inverse == identity", true, m * m.inverse == Matrix4x4.identity);
        Exact("identity isIdentity", true, Matrix4x4.identity.isIdentity);
        Exact("the move is the last column", new Vector4(1, 2, 3, 1), m.GetColumn(3));
        Exact("[0, 3] is the move's x", 1f, m[0, 3]);
        Exact("[12] is the move's x too", 1f, m[12]);
        Exact("Scale's determinant", 6f, Matrix4x4.Scale(new Vector3(1, 2, 3)).determinant);
        Near("Perspective puts the near plane at -1", new Vector3(1, 1, -1),
             Matrix4x4.Perspective(90, 1, 1, 100).MultiplyPoint(new Vector3(1, 1, -1)), 0.0001f);
        Matrix4x4 set = Matrix4x4.identity;
        set.SetTRS(new Vector3(1, 2, 3), Quaternion.Euler(0, 90, 0), new Vector3(2, 2, 2));
        Exact("SetTRS", true, set == m);
        Matrix4x4 rows = Matrix4x4.zero;
        rows.SetRow(1, new Vector4(1, 2, 3, 4));
        Exact("SetRow and GetColumn", new Vector4(0, 2, 0, 0), rows.GetColumn(1));
        Exact("Matrix times Vector4", new Vector4(0, 30, 0, 0), rows * new Vector4(1, 2, 3, 4));
        Exact("text", "1.00000\t0.00000\t0.00000\t0.00000\n0.00000\t1.00000\t0.00000\t0.00000\n" +
                      "0.00000\t0.00000\t1.00000\t0.00000\n0.00000\t0.00000\t0.00000\t1.00000\n", Matrix4x4.identity.ToString());
    }

    void TransformCases()
    {
        GameObject probe = new GameObject("Transform probe");
        Transform t = probe.transform;
        t.eulerAngles = new Vector3(0, 90, 0);
        Near("forward after a quarter turn", Vector3.right, t.forward);
        Near("right after it", Vector3.back, t.right);
        Near("up after it", Vector3.up, t.up);
        Near("eulerAngles back", new Vector3(0, 90, 0), t.eulerAngles, 0.0005f);
        t.Translate(Vector3.forward * 2);
        Near("Translate along its own forward", new Vector3(2, 0, 0), t.position);
        t.Translate(Vector3.forward, Space.World);
        Near("Translate along the world's", new Vector3(2, 0, 1), t.position);
        t.Rotate(0, 90, 0);
        Near("Rotate adds to the turn", Vector3.back, t.forward);
        t.Rotate(Vector3.right, 90, Space.World);
        // A positive turn about x tips forward down, so back comes up.
        Near("Rotate about a world axis", Vector3.up, t.forward);
        t.rotation = Quaternion.Euler(0, 90, 0);
        t.Rotate(Vector3.right, 90);
        Near("Rotate about its own right tips its forward down", Vector3.down, t.forward);
        t.rotation = Quaternion.identity;
        t.forward = new Vector3(0, 0, -3);
        Near("setting forward turns it", Vector3.back, t.forward);
        t.position = new Vector3(1, 0, 0);
        t.rotation = Quaternion.identity;
        t.RotateAround(Vector3.zero, Vector3.up, 90);
        Near("RotateAround swings the position", new Vector3(0, 0, -1), t.position);
        Near("and turns it", Vector3.right, t.forward);
        Destroy(probe);
    }
}
