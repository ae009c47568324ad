using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;

// Controller assets as scripts see them: their clip lists and the override
// controller's replacements.
public static class ControllerAssetProbe
{
    static string Name(NorvoEngine.Object o) { return (object)o == null ? "none" : o != null ? o.name : "null"; }

    static string Names(AnimationClip[] clips)
    {
        string text = clips.GetType().GetElementType().Name + " " + clips.Length;
        foreach (AnimationClip clip in clips)
            text += " " + Name(clip);
        return text;
    }

    public static AnimatorOverrideController NewOverride() { return new AnimatorOverrideController(); }

    public static string Clips(RuntimeAnimatorController controller)
    {
        return ProbeCall.Try(() => Names(controller.animationClips));
    }

    static AnimationClip Internal(AnimatorOverrideController o, string method, object key, bool effective)
    {
        MethodInfo m = typeof(AnimatorOverrideController).GetMethod(method, BindingFlags.NonPublic | BindingFlags.Instance);
        return (AnimationClip)m.Invoke(o, new object[] { key, effective });
    }

    // One member of the override controller's API, its result as text; name
    // and clip are the arguments of the members that take them.
    public static string Override(AnimatorOverrideController o, string member, RuntimeAnimatorController controller, string name, AnimationClip clip)
    {
        return ProbeCall.Try(() => {
            switch (member)
            {
                case "get controller": return Name(o.runtimeAnimatorController);
                case "set controller": o.runtimeAnimatorController = controller; return Name(o.runtimeAnimatorController);
                case "get by name": return Name(o[name]);
                case "set by name": o[name] = clip; return Name(o[name]);
                case "get by clip": return Name(o[clip]);
                case "set by clip": o[clip] = null; return Name(o[clip]);
                case "override by name": return Name(Internal(o, "Internal_GetClipByName", name, false));
                case "override by clip": return Name(Internal(o, "Internal_GetClip", clip, false));
                case "clips":
                {
                    string text = "";
                    foreach (AnimationClipPair pair in o.clips)
                        text += (text.Length == 0 ? "" : " ") + Name(pair.originalClip) + ">" + Name(pair.overrideClip);
                    return text;
                }
                case "replace all":
                {
                    AnimationClipPair[] pairs = o.clips;
                    foreach (AnimationClipPair pair in pairs)
                        pair.overrideClip = clip;
                    o.clips = pairs;
                    return Names(o.animationClips);
                }
                case "animationClips": return Names(o.animationClips);
                default: return "unknown " + member;
            }
        });
    }

    public static string OverrideFromWorker(AnimatorOverrideController o, string member)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = Override(o, member, null, "walk", null); });
        worker.Start();
        worker.Join();
        return result;
    }

    public static string NewOverrideFromWorker()
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = ProbeCall.Try(() => Name(new AnimatorOverrideController())); });
        worker.Start();
        worker.Join();
        return result;
    }
}
