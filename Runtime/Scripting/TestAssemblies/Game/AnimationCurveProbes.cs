using System;
using System.Reflection;
using System.Runtime.Serialization;
using NorvoEngine;
using static ProbeCall;

// AnimationCurve as a game uses it; floats come back as their bit patterns.
public static class AnimationCurveProbe
{
    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }

    static string Times(AnimationCurve curve)
    {
        string text = "";
        foreach (Keyframe key in curve.keys)
            text += (text.Length > 0 ? " " : "") + Bits(key.time);
        return "[" + text + "]";
    }

    static void Cleanup(AnimationCurve curve)
    {
        typeof(AnimationCurve).GetMethod("Cleanup", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(curve, null);
    }

    // Each written mode, read back before and after.
    public static string WrapModes(int mode)
    {
        AnimationCurve curve = new AnimationCurve();
        curve.preWrapMode = (WrapMode)mode;
        curve.postWrapMode = (WrapMode)mode;
        return (int)curve.preWrapMode + " " + (int)curve.postWrapMode;
    }

    public static string Empty()
    {
        AnimationCurve curve = new AnimationCurve();
        return curve.length + " " + (int)curve.preWrapMode + " " + (int)curve.postWrapMode + " " + curve.keys.Length + " " + Times(new AnimationCurve(null));
    }

    public static string SetKeys()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(2, 20), new Keyframe(1, 10), new Keyframe(3, float.NaN), new Keyframe(3, 30));
        Keyframe second = curve[1];
        return Times(curve) + " " + Bits(second.value) + " " + Bits(curve.Evaluate(1));
    }

    public static string Edits()
    {
        return Try(() =>
        {
            AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0, 1, 2), new Keyframe(1, 1));
            string text = curve.AddKey(1, 5) + " " + curve.AddKey(new Keyframe(0, 9)) + " " + curve.length;
            text += " " + curve.AddKey(0.5f, 0.5f) + " " + curve.AddKey(new Keyframe(2, 4, 7, 8)) + " " + curve.length;
            Keyframe given = curve[3];
            text += " " + Bits(given.inTangent) + " " + Bits(given.outTangent);
            text += " " + curve.MoveKey(0, new Keyframe(1.5f, 3)) + " " + Times(curve);
            curve.RemoveKey(0);
            curve.SmoothTangents(0, 0);
            return text + " " + Times(curve);
        });
    }

    public static string Errors(string which)
    {
        AnimationCurve unset = (AnimationCurve)FormatterServices.GetUninitializedObject(typeof(AnimationCurve));
        AnimationCurve freed = new AnimationCurve(new Keyframe(0, 0));
        Cleanup(freed);
        AnimationCurve live = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
        return Try(() =>
        {
            switch (which)
            {
                case "remove -1 unset": unset.RemoveKey(-1); break;
                case "remove 0 unset": unset.RemoveKey(0); break;
                case "get -1 unset": { Keyframe k = unset[-1]; return Bits(k.time); }
                case "remove length": live.RemoveKey(2); break;
                case "move 2": live.MoveKey(2, new Keyframe(5, 5)); break;
                case "smooth -1": live.SmoothTangents(-1, 0); break;
                case "evaluate freed": return Bits(freed.Evaluate(0));
                case "length freed": return freed.length.ToString();
                case "cleanup twice": Cleanup(freed); Cleanup(unset); return "ok " + live.length;
            }
            return "no exception " + live.length;
        });
    }

    // Run on a worker thread: curves and the math helpers need no main thread.
    public static string OffMainThread()
    {
        AnimationCurve curve = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 2));
        string text = Bits(curve.Evaluate(1)) + " " + Mathf.FloatToHalf(1.0f);
        Cleanup(curve);
        return text;
    }
}
