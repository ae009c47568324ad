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

    static string State(AnimatorStateInfo info)
    {
        return info.fullPathHash + "/" + info.shortNameHash + "/" + info.nameHash + " t" + F(info.normalizedTime) + " l" + F(info.length) + " s" + F(info.speed) +
               " m" + F(info.speedMultiplier) + " tag" + info.tagHash + (info.loop ? " loop" : "");
    }

    static string Transition(AnimatorTransitionInfo info)
    {
        return info.fullPathHash + "/" + info.nameHash + "/" + info.userNameHash + " t" + F(info.normalizedTime) + (info.anyState ? " any" : "");
    }

    static string Parameters(Animator animator)
    {
        AnimatorControllerParameter[] parameters = animator.parameters;
        string text = parameters.GetType().GetElementType().Name + " " + parameters.Length + "/" + animator.parameterCount;
        foreach (AnimatorControllerParameter p in parameters)
            text += " " + p.name + ":" + (int)p.type + ":" + F(p.defaultFloat) + ":" + p.defaultInt + ":" + (p.defaultBool ? "true" : "false");
        return text;
    }

    // One member of the script API, by name, its result as text; arg is the
    // text argument of the members that take one.
    public static string Member(Animator animator, string member, string arg)
    {
        return ProbeCall.Try(() => {
            switch (member)
            {
                case "get_speed": return F(animator.speed);
                case "set_speed": animator.speed = 2.5f; return F(animator.speed);
                case "get_parameters": return Parameters(animator);
                case "GetFloatString": return F(animator.GetFloat(arg));
                case "SetFloatString": animator.SetFloat(arg, 7.0f); return F(animator.GetFloat(arg));
                case "GetBoolString": return animator.GetBool(arg) ? "true" : "false";
                case "SetBoolString": animator.SetBool(arg, true); return animator.GetBool(arg) ? "true" : "false";
                case "GetIntegerString": return animator.GetInteger(arg).ToString();
                case "SetTriggerString": animator.SetTrigger(arg); return "done";
                case "IsParameterControlledByCurveString": return animator.IsParameterControlledByCurve(arg) ? "true" : "false";
                case "IsParameterControlledByCurveID": return animator.IsParameterControlledByCurve(int.Parse(arg)) ? "true" : "false";
                case "GetFloatID": return F(animator.GetFloat(int.Parse(arg)));
                case "SetFloatIDDamp": animator.SetFloat(int.Parse(arg), 3.0f, 0.3f, 0.1f); return F(animator.GetFloat(int.Parse(arg)));
                case "GetBoolID": return animator.GetBool(int.Parse(arg)) ? "true" : "false";
                case "SetIntegerID": animator.SetInteger(int.Parse(arg), 42); return animator.GetInteger(int.Parse(arg)).ToString();
                case "ResolveHash": return (string)typeof(Animator).GetMethod("ResolveHash", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(animator, new object[] { int.Parse(arg) });
                case "layers":
                {
                    string text = animator.layerCount.ToString();
                    for (int i = 0; i < animator.layerCount; ++i)
                        text += " " + animator.GetLayerName(i) + ":" + animator.GetLayerIndex(animator.GetLayerName(i)) + ":" + F(animator.GetLayerWeight(i));
                    return text + " missing:" + animator.GetLayerIndex(arg);
                }
                case "SetLayerWeight": animator.SetLayerWeight(1, 0.25f); return F(animator.GetLayerWeight(1));
                case "GetCurrentAnimatorStateInfo": return State(animator.GetCurrentAnimatorStateInfo(int.Parse(arg)));
                case "GetNextAnimatorStateInfo": return State(animator.GetNextAnimatorStateInfo(int.Parse(arg)));
                case "GetAnimatorTransitionInfo": return Transition(animator.GetAnimatorTransitionInfo(int.Parse(arg)));
                case "IsInTransition": return animator.IsInTransition(int.Parse(arg)) ? "true" : "false";
                case "HasState": return animator.HasState(0, int.Parse(arg)) ? "true" : "false";
                case "Play": animator.Play(int.Parse(arg), 0, 0.5f); return "done";
                case "PlayInFixedTime": animator.PlayInFixedTime(int.Parse(arg), 0, 1.5f); return "done";
                case "CrossFade": animator.CrossFade(int.Parse(arg), 0.25f, 0, 0.5f); return "done";
                case "CrossFadeInFixedTime": animator.CrossFadeInFixedTime(int.Parse(arg), 0.25f, 0, 1.5f); return "done";
                case "IsControlled": return animator.IsControlled(null) ? "true" : "false";
                case "set_recorderStartTime": animator.recorderStartTime = 3.0f; return "done";
                case "set_recorderStopTime": animator.recorderStopTime = 3.0f; return "done";
                case "settings":
                    return (int)animator.updateMode + " " + (int)animator.cullingMode + " " + (animator.applyRootMotion ? "root" : "-") + " " +
                           (animator.linearVelocityBlending ? "blend" : "-") + " " + (animator.logWarnings ? "warn" : "-") + " " +
                           (animator.fireEvents ? "events" : "-") + " " + (animator.isInitialized ? "init" : "-") + " " + (animator.isHuman ? "human" : "-") +
                           " " + (animator.hasTransformHierarchy ? "hierarchy" : "-") + " " + (int)animator.recorderMode;
                case "change settings":
                    animator.updateMode = AnimatorUpdateMode.UnscaledTime;
                    animator.cullingMode = AnimatorCullingMode.CullCompletely;
                    animator.applyRootMotion = true;
                    animator.linearVelocityBlending = true;
                    animator.logWarnings = false;
                    animator.fireEvents = false;
                    return Member(animator, "settings", arg);
                case "get_runtimeAnimatorController": return animator.runtimeAnimatorController != null ? animator.runtimeAnimatorController.name : "null";
                case "get_avatar": return animator.avatar != null ? animator.avatar.name : "null";
                case "clear controller": animator.runtimeAnimatorController = null; return Member(animator, "get_runtimeAnimatorController", arg);
                case "rootPosition":
                    animator.rootPosition = new Vector3(1.0f, 2.0f, 3.0f);
                    Vector3 p = animator.rootPosition;
                    return F(p.x) + " " + F(p.y) + " " + F(p.z);
                case "deltaPosition": { Vector3 d = animator.deltaPosition; return F(d.x) + " " + F(d.y) + " " + F(d.z); }
                case "GetBehaviours": return Behaviours(animator, arg == "null" ? null : typeof(StateMachineBehaviour));
                case "GetBehaviour": return animator.GetBehaviour<StateMachineBehaviour>() == null ? "null" : "some";
                case "StringToHash": return Animator.StringToHash(arg == "null" ? null : arg).ToString();
                default: return "unknown " + member;
            }
        });
    }

    static string Behaviours(Animator animator, Type type)
    {
        MethodInfo method = typeof(Animator).GetMethod("GetBehaviours", BindingFlags.NonPublic | BindingFlags.Instance, null, new Type[] { typeof(Type) }, null);
        Array found = (Array)method.Invoke(animator, new object[] { type });
        return found.GetType().GetElementType().Name + " " + found.Length;
    }

    // A member called from a worker thread.
    public static string MemberFromWorker(Animator animator, string member, string arg)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = Member(animator, member, arg); });
        worker.Start();
        worker.Join();
        return result;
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
