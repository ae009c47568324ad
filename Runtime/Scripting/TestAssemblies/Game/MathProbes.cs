using System;
using NorvoEngine;

// The math helpers as a game calls them; floats come back as their bit
// patterns, space separated.
public static class MathProbe
{
    static string Bits(params float[] values)
    {
        string text = "";
        foreach (float value in values)
            text += (text.Length > 0 ? " " : "") + BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        return text;
    }
    static string Q(Quaternion q) { return Bits(q.x, q.y, q.z, q.w); }
    static string V(Vector3 v) { return Bits(v.x, v.y, v.z); }
    static string M(Matrix4x4 m)
    {
        return Bits(m.m00, m.m10, m.m20, m.m30, m.m01, m.m11, m.m21, m.m31, m.m02, m.m12, m.m22, m.m32, m.m03, m.m13, m.m23, m.m33);
    }

    public static string AngleAxis(float angle, Vector3 axis) { return Q(Quaternion.AngleAxis(angle, axis)); }
    public static string LookRotation(Vector3 forward, Vector3 up) { return Q(Quaternion.LookRotation(forward, up)); }
    public static string Inverse(Quaternion q) { return Q(Quaternion.Inverse(q)); }
    public static string Lerp(Quaternion a, Quaternion b, float t) { return Q(Quaternion.Lerp(a, b, t)) + " | " + Q(Quaternion.LerpUnclamped(a, b, t)); }
    public static string Slerp(Vector3 a, Vector3 b, float t) { return V(Vector3.Slerp(a, b, t)) + " | " + V(Vector3.SlerpUnclamped(a, b, t)); }
    public static string EulerRoundTrip(Vector3 euler)
    {
        Quaternion q = Quaternion.Euler(euler);
        return Q(q) + " | " + V(q.eulerAngles);
    }
    public static string AxisAngle(Quaternion q)
    {
        Vector3 axis;
        float angle;
        q.ToAngleAxis(out angle, out axis);
        return V(axis) + " " + Bits(angle);
    }
    public static string OrthoNormalize(Vector3 a, Vector3 b) { Vector3.OrthoNormalize(ref a, ref b); return V(a) + " " + V(b); }

    // Each scenario builds its own matrix.
    public static string Matrix(string which)
    {
        Matrix4x4 m = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.AngleAxis(90, new Vector3(0, 0, 1)), new Vector3(2, 2, 2));
        switch (which)
        {
            case "zero row":
            {
                m.m10 = 0; m.m11 = 0; m.m12 = 0; m.m13 = 0;
                Matrix4x4 r;
                bool ok = Matrix4x4.Invert(m, out r);
                return ok + " " + M(r) + " | " + M(Matrix4x4.Inverse(m));
            }
            case "trs inverse": return M(Matrix4x4.Inverse(m)) + " | " + Bits(m.determinant);
            case "identity":
            {
                Matrix4x4 id = Matrix4x4.Ortho(-1, 1, -1, 1, 1, -1);
                Matrix4x4 near = id;
                near.m23 = 0.000001f;
                Matrix4x4 off = id;
                off.m33 = 1.001f;
                return id.isIdentity + " " + near.isIdentity + " " + off.isIdentity + " " + m.isIdentity;
            }
            default: return M(Matrix4x4.Transpose(m));
        }
    }

    public static string Bounds(Vector3 point, Vector3 direction)
    {
        Bounds b = new Bounds(new Vector3(0, 0, 0), new Vector3(2, 2, 2));
        float distance;
        bool hit = b.IntersectRay(new Ray(point, direction), out distance);
        return b.Contains(point) + " " + Bits(b.SqrDistance(point)) + " " + V(b.ClosestPoint(point)) + " " + hit + " " + Bits(distance);
    }

    public static string PowersOfTwo(int value)
    {
        return Mathf.ClosestPowerOfTwo(value) + " " + Mathf.NextPowerOfTwo(value) + " " + Mathf.IsPowerOfTwo(value);
    }

    public static string Gamma(float value) { return Bits(Mathf.GammaToLinearSpace(value), Mathf.LinearToGammaSpace(value)); }
    public static string ToHalf(float value) { return Mathf.FloatToHalf(value).ToString(); }
    public static string FromHalf(int value) { return Bits(Mathf.HalfToFloat((ushort)value)); }
    public static string Perlin(float x, float y) { return Bits(Mathf.PerlinNoise(x, y)); }
}
