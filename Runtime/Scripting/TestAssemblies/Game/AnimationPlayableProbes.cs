using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Experimental.Director;

// Animation playables as scripts build and query them. The New* scenarios
// hand the playable to the test, which looks at its engine node and
// disposes it.
public static class AnimationPlayableProbe
{
    // Thousandths, as an integer: float formatting needs a native library the test host lacks.
    static string F(float value) { return ((long)Math.Round(value * 1000.0)).ToString(); }

    static string Name(NorvoEngine.Object o) { return o != null ? o.name : "null"; }

    public static Playable NewPlain() { return new AnimationPlayable(); }
    public static Playable NewMixer() { return new AnimationMixerPlayable(); }
    public static Playable NewClip(AnimationClip clip) { return new AnimationClipPlayable(clip); }
    public static Playable NewController(RuntimeAnimatorController controller) { return new AnimatorControllerPlayable(controller); }

    public static string Dispose(Playable playable)
    {
        playable.Dispose();
        return "done";
    }

    // A mixer over one clip playable per clip; everything made is disposed.
    public static string MixerOfClips(AnimationClip a, AnimationClip b)
    {
        return ProbeCall.Try(() => {
            AnimationMixerPlayable mixer = new AnimationMixerPlayable();
            bool connected = mixer.SetInputs(new AnimationClip[] { a, b });
            string text = connected + " " + mixer.inputCount;
            Playable[] inputs = mixer.GetInputs();
            foreach (Playable input in inputs)
                text += " " + Name(((AnimationClipPlayable)input).clip);
            mixer.RemoveAllInputs();
            text += " " + mixer.inputCount;
            foreach (Playable input in inputs)
                input.Dispose();
            mixer.Dispose();
            return text;
        });
    }

    // Inputs set on a new playable of the kind, which then still connects on
    // as a source: the inputs' result, the input and output counts and the
    // connection's; everything made is disposed.
    public static string InputsSetThenConnected(string kind, AnimationClip a, AnimationClip b)
    {
        return ProbeCall.Try(() => {
            AnimationPlayable made = kind == "mixer of clips" ? new AnimationMixerPlayable() : new AnimationPlayable();
            Playable[] sources = { new AnimationClipPlayable(a), new AnimationClipPlayable(b) };
            bool set = kind == "mixer of clips" ? ((AnimationMixerPlayable)made).SetInputs(new AnimationClip[] { a, b })
                                                : made.SetInputs(sources);
            AnimationPlayable output = new AnimationPlayable();
            string text = set + " " + made.inputCount + " " + made.outputCount + " " + Playable.Connect(made, output);
            Playable[] inputs = made.GetInputs();
            output.Dispose();
            made.Dispose();
            foreach (Playable input in inputs)
                input.Dispose();
            if (kind == "mixer of clips")
                foreach (Playable source in sources)
                    source.Dispose();
            return text;
        });
    }

    public static string Clip(AnimationClipPlayable playable, string member)
    {
        return ProbeCall.Try(() => {
            switch (member)
            {
                case "clip": return Name(playable.clip);
                case "speed": return F(playable.speed);
                case "set speed": playable.speed = -0.5f; return F(playable.speed);
                default: return "unknown " + member;
            }
        });
    }

    static string State(AnimatorStateInfo info)
    {
        return info.fullPathHash + "/" + info.shortNameHash + "/" + info.nameHash + " t" + F(info.normalizedTime) + " l" + F(info.length) +
               " s" + F(info.speed) + (info.loop ? " loop" : "");
    }

    static string Clips(AnimatorClipInfo[] clips)
    {
        string text = clips.GetType().GetElementType().Name + " " + clips.Length;
        foreach (AnimatorClipInfo info in clips)
            text += " " + Name(info.clip) + ":" + F(info.weight);
        return text;
    }

    static string Flag(bool value) { return value ? "true" : "false"; }

    // One member of the controller playable's API, its result as text; arg
    // is the text argument of the members that take one.
    public static string Controller(AnimatorControllerPlayable playable, string member, string arg)
    {
        return ProbeCall.Try(() => {
            switch (member)
            {
                case "animatorController": return Name(playable.animatorController);
                case "layers":
                {
                    string text = playable.layerCount.ToString();
                    for (int i = 0; i < playable.layerCount; ++i)
                        text += " " + playable.GetLayerName(i) + ":" + playable.GetLayerIndex(playable.GetLayerName(i)) + ":" + F(playable.GetLayerWeight(i));
                    return text + " missing:" + playable.GetLayerIndex(arg);
                }
                case "SetLayerWeight": playable.SetLayerWeight(0, 0.25f); return F(playable.GetLayerWeight(0));
                case "parameters":
                {
                    AnimatorControllerParameter[] parameters = playable.parameters;
                    string text = parameters.GetType().GetElementType().Name + " " + parameters.Length + "/" + playable.parameterCount;
                    foreach (AnimatorControllerParameter p in parameters)
                        text += " " + p.name + ":" + (int)p.type + ":" + F(p.defaultFloat) + ":" + p.defaultInt + ":" + Flag(p.defaultBool);
                    return text;
                }
                case "ResolveHash":
                    return (string)typeof(AnimatorControllerPlayable).GetMethod("ResolveHash", BindingFlags.NonPublic | BindingFlags.Instance)
                        .Invoke(playable, new object[] { int.Parse(arg) });
                case "StringToHash": return AnimatorControllerPlayable.StringToHash(arg == "null" ? null : arg).ToString();
                case "GetCurrentAnimatorStateInfo": return State(playable.GetCurrentAnimatorStateInfo(int.Parse(arg)));
                case "GetNextAnimatorStateInfo": return State(playable.GetNextAnimatorStateInfo(int.Parse(arg)));
                case "GetAnimatorTransitionInfo":
                {
                    AnimatorTransitionInfo info = playable.GetAnimatorTransitionInfo(int.Parse(arg));
                    return info.fullPathHash + "/" + info.nameHash + "/" + info.userNameHash + " t" + F(info.normalizedTime);
                }
                case "GetCurrentAnimatorClipInfo": return Clips(playable.GetCurrentAnimatorClipInfo(int.Parse(arg)));
                case "GetNextAnimatorClipInfo": return Clips(playable.GetNextAnimatorClipInfo(int.Parse(arg)));
                case "IsInTransition": return Flag(playable.IsInTransition(int.Parse(arg)));
                case "HasState": return Flag(playable.HasState(0, int.Parse(arg)));
                case "Play": playable.Play(int.Parse(arg), 0, 0.5f); return "done";
                case "PlayInFixedTime": playable.PlayInFixedTime(int.Parse(arg), 0, 1.5f); return "done";
                case "CrossFade": playable.CrossFade(int.Parse(arg), 0.25f, 0, 0.5f); return "done";
                case "CrossFadeInFixedTime": playable.CrossFadeInFixedTime(int.Parse(arg), 0.25f, 0, 1.5f); return "done";
                case "SetFloatString": playable.SetFloat(arg, 7.0f); return F(playable.GetFloat(arg));
                case "SetFloatID": playable.SetFloat(int.Parse(arg), 7.0f); return F(playable.GetFloat(int.Parse(arg)));
                case "SetBoolString": playable.SetBool(arg, true); return Flag(playable.GetBool(arg));
                case "GetBoolID": return Flag(playable.GetBool(int.Parse(arg)));
                case "SetIntegerID": playable.SetInteger(int.Parse(arg), 42); return playable.GetInteger(int.Parse(arg)).ToString();
                case "SetIntegerString": playable.SetInteger(arg, 42); return playable.GetInteger(arg).ToString();
                case "SetTriggerID": playable.SetTrigger(int.Parse(arg)); return Flag(playable.GetBool(int.Parse(arg)));
                case "ResetTriggerID": playable.ResetTrigger(int.Parse(arg)); return Flag(playable.GetBool(int.Parse(arg)));
                case "SetTriggerString": playable.SetTrigger(arg); return "done";
                case "IsParameterControlledByCurveString": return Flag(playable.IsParameterControlledByCurve(arg));
                case "IsParameterControlledByCurveID": return Flag(playable.IsParameterControlledByCurve(int.Parse(arg)));
                default: return "unknown " + member;
            }
        });
    }

    // A member called from a worker thread.
    public static string ControllerFromWorker(AnimatorControllerPlayable playable, string member, string arg)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = Controller(playable, member, arg); });
        worker.Start();
        worker.Join();
        return result;
    }

    public static string ClipFromWorker(AnimationClipPlayable playable, string member)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = Clip(playable, member); });
        worker.Start();
        worker.Join();
        return result;
    }

    // The animator plays a script graph of one clip; the test runs the
    // director's passes over it.
    public static Playable PlayOnAnimator(Animator animator, AnimationClip clip)
    {
        AnimationClipPlayable playable = new AnimationClipPlayable(clip);
        animator.Play(playable);
        return playable;
    }
}
