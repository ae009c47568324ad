using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;

// The clip lists of an animator's states as scripts read them; the private
// clip lookup of AnimatorClipInfo is reached by reflection.
public static class AnimatorProbe
{
    // Thousandths, as an integer: float formatting needs a native library the test host lacks.
    static string F(float value) { return ((long)Math.Round(value * 1000.0)).ToString(); }

    static string Describe(AnimatorClipInfo[] clips)
    {
        if (clips == null)
            return "null";
        string text = clips.GetType().GetElementType().Name + " " + clips.Length;
        foreach (AnimatorClipInfo info in clips)
            text += " " + (info.clip != null ? info.clip.name : "none") + ":" + F(info.weight);
        return text;
    }

    public static string ClipInfo(Animator animator, int layer, bool current)
    {
        return ProbeCall.Try(() => Describe(current ? animator.GetCurrentAnimatorClipInfo(layer) : animator.GetNextAnimatorClipInfo(layer)));
    }

    // A record whose clip field holds the ID, asked for its clip.
    public static string ClipOf(int instanceID)
    {
        return ProbeCall.Try(() => {
            object boxed = new AnimatorClipInfo();
            typeof(AnimatorClipInfo).GetField("m_ClipInstanceID", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(boxed, instanceID);
            AnimationClip clip = ((AnimatorClipInfo)boxed).clip;
            return clip != null ? clip.name : "null";
        });
    }

    // The lookup itself, which also answers for 0.
    public static string Lookup(int instanceID)
    {
        return ProbeCall.Try(() => {
            MethodInfo lookup = typeof(AnimatorClipInfo).GetMethod("ClipInstanceToScriptingObject", BindingFlags.NonPublic | BindingFlags.Static);
            AnimationClip clip = (AnimationClip)lookup.Invoke(null, new object[] { instanceID });
            return clip != null ? clip.name : "null";
        });
    }

    public static string FromWorker(Animator animator, string which)
    {
        string result = "not run";
        Thread worker = new Thread(() => {
            result = ProbeCall.Try(() => {
                switch (which)
                {
                    case "current": return Describe(animator.GetCurrentAnimatorClipInfo(0));
                    case "next": return Describe(animator.GetNextAnimatorClipInfo(0));
                    case "lookup": return Lookup(1);
                    default: return "unknown " + which;
                }
            });
        });
        worker.Start();
        worker.Join();
        return result;
    }
}
