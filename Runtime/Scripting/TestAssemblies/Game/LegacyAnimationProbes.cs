using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;

// The legacy Animation script API as a game uses it.
public static class LegacyAnimationProbe
{
    static string Describe(Exception e)
    {
        if (e is TargetInvocationException && e.InnerException != null)
            e = e.InnerException;
        return e.GetType().FullName + ": " + e.Message;
    }

    static object CallInternal(object target, string method, params object[] arguments)
    {
        return target.GetType().GetMethod(method, BindingFlags.NonPublic | BindingFlags.Instance).Invoke(target, arguments);
    }

    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }

    // The state named "take" at the given normalized time: its time, as bits.
    public static string NormalizedTime(Animation animation, float normalized)
    {
        AnimationState state = animation["take"];
        state.normalizedTime = normalized;
        return Bits(state.time) + " " + Bits(state.normalizedTime);
    }

    // One property of the state named "take" written, then read back.
    public static string StateProperty(Animation animation, string property, float value)
    {
        AnimationState state = animation["take"];
        switch (property)
        {
            case "enabled": state.enabled = value != 0; return state.enabled.ToString();
            case "weight": state.weight = value; return Bits(state.weight);
            case "wrapMode": state.wrapMode = (WrapMode)(int)value; return ((int)state.wrapMode).ToString();
            case "time": state.time = value; return Bits(state.time);
            case "normalizedTime": state.normalizedTime = value; return Bits(state.normalizedTime);
            case "speed": state.speed = value; return Bits(state.speed);
            case "normalizedSpeed": state.normalizedSpeed = value; return Bits(state.normalizedSpeed);
            case "length": return Bits(state.length);
            case "layer": state.layer = (int)value; return state.layer.ToString();
            case "blendMode": state.blendMode = (AnimationBlendMode)(int)value; return ((int)state.blendMode).ToString();
            default: return "unknown " + property;
        }
    }

    public static string Errors(Animation animation, string which)
    {
        try
        {
            switch (which)
            {
                case "index -1": CallInternal(animation, "GetStateAtIndex", -1); break;
                case "index count": CallInternal(animation, "GetStateAtIndex", animation.GetClipCount()); break;
                case "null event": CallInternal(animation.clip, "AddEventInternal", new object[] { null }); break;
                case "queued missing": return animation.PlayQueued("missing") == null ? "null" : "state";
                case "state of removed clip":
                {
                    AnimationState state = animation["take"];
                    animation.RemoveClip("take");
                    return Bits(state.weight);
                }
                default: return "unknown " + which;
            }
            return "no exception";
        }
        catch (Exception e)
        {
            return Describe(e);
        }
    }

    // The component played from a worker thread.
    public static string FromWorker(Animation animation)
    {
        string result = "not run";
        Thread worker = new Thread(() => {
            try { result = animation.isPlaying ? "playing" : "stopped"; }
            catch (Exception e) { result = Describe(e); }
        });
        worker.Start();
        worker.Join();
        return result;
    }

    // Play, queue, enumerate and the settings a game reads back.
    public static string Playback(Animation animation)
    {
        string text = animation.Play("take") + " " + animation.IsPlaying("take") + " " + animation.isPlaying;
        animation.SyncLayer(2);
        animation.SyncLayer(2);
        animation.cullingType = AnimationCullingType.BasedOnUserBounds;
        text += " " + (int)animation.cullingType + " " + animation.animateOnlyIfVisible;
        animation.animateOnlyIfVisible = false;
        text += " " + (int)animation.cullingType;
        int count = 0;
        foreach (AnimationState state in animation)
            count += state != null ? 1 : 0;
        text += " " + count + " " + animation["take"].name + " " + (animation["take"].clip == animation.clip);
        animation.Stop("take");
        text += " " + animation.IsPlaying("take");
        AnimationClip made = new AnimationClip();
        made.legacy = true;
        made.wrapMode = WrapMode.Loop;
        text += " " + made.legacy + " " + (int)made.wrapMode + " " + made.events.Length;
        return text;
    }
}
