using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Experimental.Director;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Logs what an animated object's script reads each frame.
    public class AnimatorWatcher : MonoBehaviour
    {
        public static List<string> Log = new List<string>();
        static readonly int s_Moving = Animator.StringToHash("Moving");
        static readonly int s_Idle = Animator.StringToHash("Idle");
        static readonly int s_Speed = Animator.StringToHash("Speed");

        void Update()
        {
            Animator animator = GetComponent<Animator>();
            AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
            string name = state.shortNameHash == s_Moving ? "Moving" : state.shortNameHash == s_Idle ? "Idle" : "?";
            if (animator.IsInTransition(0))
            {
                AnimatorStateInfo next = animator.GetNextAnimatorStateInfo(0);
                name += ">" + (next.shortNameHash == s_Moving ? "Moving" : next.shortNameHash == s_Idle ? "Idle" : "?");
            }
            Log.Add(name + ":" + Text.Of(animator.GetFloat(s_Speed)));
        }
    }

    // Takes the events of legacy clips.
    public class LegacyEventTaker : MonoBehaviour
    {
        public static List<string> Log = new List<string>();

        void Step(string word) { Log.Add("step:" + word); }
        void Count(int number) { Log.Add("count:" + number); }
    }

    // The animation rows: an Animator on the game's own controller through
    // the player's frames (parameters by hash, damping, playing and
    // cross-fading in fixed time, layers), its override controller, and the
    // legacy Animation component with clips and events a script builds.
    public static class Animations
    {
        static GameObject s_Root;
        static Animator s_Animator;
        static Animation s_Legacy;
        static int s_Speed = Animator.StringToHash("Speed");
        static int s_Landed = Animator.StringToHash("Landed");

        static readonly List<Playable> s_Playables = new List<Playable>();
        static AnimatorControllerPlayable s_Played;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            foreach (Playable playable in s_Playables)
                playable.Dispose();
            s_Playables.Clear();
            s_Played = null;
            AnimatorWatcher.Log.Clear();
            LegacyEventTaker.Log.Clear();
            return "ok";
        }

        static RuntimeAnimatorController GameController()
        {
            foreach (Animator animator in Object.FindObjectsOfType<Animator>())
            {
                RuntimeAnimatorController controller = animator.runtimeAnimatorController;
                if (controller != null && controller.name == "Character")
                    return controller;
            }
            return null;
        }

        // An animator of its own over the game character's controller:
        // "Idle" and "Moving" (a blend of "Walk" and "Run" by "Speed"), the
        // move taken once "Landed" is set.
        public static string BuildAnimator()
        {
            RuntimeAnimatorController controller = GameController();
            if (controller == null)
                return "no Character controller";
            Time.timeScale = 1;
            s_Root = new GameObject("ScriptRowsAnimation");
            s_Animator = s_Root.AddComponent<Animator>();
            s_Animator.cullingMode = AnimatorCullingMode.AlwaysAnimate;
            s_Animator.runtimeAnimatorController = controller;
            s_Root.AddComponent<AnimatorWatcher>();
            return "ok";
        }

        static T KeepPlayable<T>(T playable) where T : Playable
        {
            s_Playables.Add(playable);
            return playable;
        }

        static AnimationClip ClipNamed(RuntimeAnimatorController controller, string name)
        {
            foreach (AnimationClip clip in controller.animationClips)
                if (clip.name == name)
                    return clip;
            return null;
        }

        // A graph a script wires: a clip into a mixer, its weight, the
        // cycle refused, and a port freed on both ends.
        public static string PlayableGraphRows()
        {
            RowTable t = new RowTable();
            AnimationMixerPlayable mixer = KeepPlayable(new AnimationMixerPlayable());
            AnimationClipPlayable walk = KeepPlayable(new AnimationClipPlayable(ClipNamed(GameController(), "Walk")));
            walk.speed = 2;
            t.Expect("AnimationClipPlayable.speed", walk.speed, 2.0f);
            t.Expect("Connect", Playable.Connect(walk, mixer), true);
            t.Expect("inputCount and outputCount", mixer.inputCount + "," + walk.outputCount, "1,1");
            t.Expect("GetInput and GetOutput", (mixer.GetInput(0) == walk) + "," + (walk.GetOutput(0) == mixer), "True,True");
            t.Expect("GetInput past the inputs", mixer.GetInput(3), null);
            t.Expect("GetInputs and GetOutputs", mixer.GetInputs().Length + "," + walk.GetOutputs().Length, "1,1");
            List<Playable> inputs = new List<Playable>();
            List<Playable> outputs = new List<Playable>();
            mixer.GetInputs(inputs);
            walk.GetOutputs(outputs);
            t.Expect("GetInputs and GetOutputs into lists", inputs.Count + "," + (inputs[0] == walk) + "," + (outputs[0] == mixer), "1,True,True");
            t.Expect("SetInputWeight", mixer.SetInputWeight(0, 0.75f) + "," + Text.Of(mixer.GetInputWeight(0)), "True,0.750");
            t.Expect("Connect closing a cycle", Playable.Connect(mixer, walk), false);
            Playable.Disconnect(mixer, 0);
            t.Expect("Disconnect frees the port on both ends", mixer.inputCount + "," + (mixer.GetInput(0) == null) + "," + (walk.GetOutput(0) == null),
                     "1,True,True");
            AnimationPlayable plain = KeepPlayable(new AnimationPlayable());
            t.Expect("AnimationPlayable.AddInput", plain.AddInput(walk), 0);
            Playable own = KeepPlayable(new Playable());
            own.state = PlayState.Paused;
            t.Expect("state", own.state, PlayState.Paused);
            return t.Result();
        }

        // A controller playable over the game's controller, not played: its
        // parameters by name and hash, as the animator's.
        public static string ControllerPlayableRows()
        {
            RowTable t = new RowTable();
            RuntimeAnimatorController controller = GameController();
            AnimatorControllerPlayable p = KeepPlayable(new AnimatorControllerPlayable(controller));
            t.Expect("animatorController", p.animatorController == controller, true);
            t.Expect("StringToHash", AnimatorControllerPlayable.StringToHash("Speed"), s_Speed);
            t.Expect("parameterCount", p.parameterCount, 2);
            List<string> parameters = new List<string>();
            foreach (AnimatorControllerParameter parameter in p.parameters)
                parameters.Add(parameter.name + ":" + parameter.type);
            t.Expect("parameters", string.Join(",", parameters.ToArray()), "Landed:Bool,Speed:Float");
            p.SetFloat("Speed", 0.25f);
            t.Expect("SetFloat by name, GetFloat by hash", p.GetFloat(s_Speed), 0.25f);
            p.SetFloat(s_Speed, 0.5f);
            t.Expect("SetFloat by hash, GetFloat by name", p.GetFloat("Speed"), 0.5f);
            p.SetBool("Landed", true);
            t.Expect("SetBool by name, GetBool by hash", p.GetBool(s_Landed), true);
            p.SetBool(s_Landed, false);
            t.Expect("SetBool by hash, GetBool by name", p.GetBool("Landed"), false);
            p.SetTrigger(s_Landed);
            t.Expect("SetTrigger by hash", p.GetBool("Landed"), true);
            p.ResetTrigger("Landed");
            t.Expect("ResetTrigger by name", p.GetBool(s_Landed), false);
            p.SetTrigger("Landed");
            p.ResetTrigger(s_Landed);
            t.Expect("SetTrigger by name, ResetTrigger by hash", p.GetBool("Landed"), false);
            // An integer call on a float changes and reads nothing.
            p.SetInteger("Speed", 3);
            p.SetInteger(s_Speed, 4);
            t.Expect("integer calls on a float", Text.Of(p.GetFloat("Speed")) + "," + p.GetInteger("Speed") + "," + p.GetInteger(s_Speed),
                     "0.500,0,0");
            t.Expect("IsParameterControlledByCurve", p.IsParameterControlledByCurve("Speed") + "," + p.IsParameterControlledByCurve(s_Speed),
                     "False,False");
            t.Expect("layers", p.layerCount + ":" + p.GetLayerName(0) + ":" + p.GetLayerIndex("Base Layer") + ":" + p.GetLayerIndex("No Layer"),
                     "1:Base Layer:0:-1");
            t.Expect("HasState", p.HasState(0, Animator.StringToHash("Idle")) + "," + p.HasState(0, Animator.StringToHash("Nope")), "True,False");
            return t.Result();
        }

        // A generic avatar built by script over a hierarchy it makes, given
        // to its animator.
        public static string GenericAvatarRows()
        {
            RowTable t = new RowTable();
            GameObject rig = new GameObject("RowsRig");
            rig.transform.parent = s_Root.transform;
            GameObject hips = new GameObject("Hips");
            hips.transform.parent = rig.transform;
            new GameObject("Spine").transform.parent = hips.transform;
            Avatar avatar = AvatarBuilder.BuildGenericAvatar(rig, "Hips");
            t.Expect("BuildGenericAvatar", avatar != null && avatar.isValid, true);
            t.Expect("isHuman of a generic avatar", avatar != null && avatar.isHuman, false);
            Animator animator = rig.AddComponent<Animator>();
            animator.avatar = avatar;
            t.Expect("the animator's avatar", animator.avatar == avatar && !animator.isHuman, true);
            // A root motion transform the hierarchy lacks is named; the
            // avatar comes back empty.
            Avatar without = AvatarBuilder.BuildGenericAvatar(rig, "NoSuchBone");
            t.Expect("BuildGenericAvatar without its root motion transform", without != null && !without.isValid, true);
            t.Throws("BuildGenericAvatar of no game object", () => AvatarBuilder.BuildGenericAvatar(null, "Hips"), typeof(NullReferenceException),
                     "go is null");
            return t.Result();
        }

        // The script's animator plays a controller playable of the game's
        // controller in place of the controller itself.
        public static string PlayControllerPlayable()
        {
            s_Played = KeepPlayable(new AnimatorControllerPlayable(GameController()));
            s_Played.SetFloat(s_Speed, 0.75f);
            s_Animator.Play(s_Played);
            return "ok";
        }

        public static string PlayableToMovingInFixedTime()
        {
            s_Played.PlayInFixedTime("Moving", 0, 0.25f);
            return "ok";
        }

        public static string PlayableCrossFadeToIdleInFixedTime()
        {
            s_Played.CrossFadeInFixedTime("Idle", 0.5f, 0, 0);
            return "ok";
        }

        public static string PlayableCrossFadeToMoving()
        {
            s_Played.CrossFade("Moving", 0.2f);
            return "ok";
        }

        public static string PlayablePlayIdle()
        {
            s_Played.Play(Animator.StringToHash("Idle"), 0, 0);
            return "ok";
        }

        static string StateName(AnimatorStateInfo state)
        {
            return state.IsName("Moving") ? "Moving" : state.IsName("Idle") ? "Idle" : "?";
        }

        // "<state> clips:<clip>:<weight>,..." or, in a fade,
        // "<from>><to> next:<clips faded to> fade:<within it>".
        public static string PlayableState()
        {
            AnimatorStateInfo state = s_Played.GetCurrentAnimatorStateInfo(0);
            List<string> clips = new List<string>();
            if (!s_Played.IsInTransition(0))
            {
                foreach (AnimatorClipInfo clip in s_Played.GetCurrentAnimatorClipInfo(0))
                    clips.Add(clip.clip.name + ":" + Text.Of(clip.weight));
                return StateName(state) + " clips:" + string.Join(",", clips.ToArray());
            }
            foreach (AnimatorClipInfo clip in s_Played.GetNextAnimatorClipInfo(0))
                clips.Add(clip.clip.name);
            AnimatorTransitionInfo fade = s_Played.GetAnimatorTransitionInfo(0);
            return StateName(state) + ">" + StateName(s_Played.GetNextAnimatorStateInfo(0)) + " next:" + string.Join(",", clips.ToArray()) +
                   " fade:" + (fade.normalizedTime > 0 && fade.normalizedTime < 1);
        }

        public static string Watched()
        {
            string log = string.Join(" ", AnimatorWatcher.Log.ToArray());
            AnimatorWatcher.Log.Clear();
            return log;
        }

        public static string ParameterRows()
        {
            RowTable t = new RowTable();
            Animator a = s_Animator;
            // The CRC-32 of the name.
            t.Expect("StringToHash", Animator.StringToHash("Speed"), -823668238);
            t.Expect("StringToHash(null)", Animator.StringToHash(null), 0);
            a.SetFloat(s_Speed, 0.25f);
            t.Expect("SetFloat by hash", a.GetFloat(s_Speed), 0.25f);
            t.Expect("GetFloat by name", a.GetFloat("Speed"), 0.25f);
            a.SetBool(s_Landed, true);
            t.Expect("SetBool by hash", a.GetBool(s_Landed), true);
            a.SetBool("Landed", false);
            t.Expect("GetBool by hash", a.GetBool(s_Landed), false);
            // A trigger is a bool that the machine resets: the trigger calls
            // set and reset a bool; an integer call on a float changes and
            // reads nothing.
            a.SetTrigger(s_Landed);
            t.Expect("SetTrigger by hash on a bool", a.GetBool(s_Landed), true);
            a.ResetTrigger(s_Landed);
            t.Expect("ResetTrigger by hash on a bool", a.GetBool(s_Landed), false);
            a.SetTrigger("Landed");
            a.ResetTrigger("Landed");
            t.Expect("ResetTrigger by name on a bool", a.GetBool(s_Landed), false);
            a.SetInteger(s_Speed, 3);
            a.SetInteger("Speed", 4);
            t.Expect("SetInteger on a float", a.GetFloat(s_Speed), 0.25f);
            t.Expect("GetInteger by hash of a float", a.GetInteger(s_Speed), 0);
            t.Expect("GetInteger by name of a float", a.GetInteger("Speed"), 0);
            t.Expect("GetFloat of no parameter", a.GetFloat("NoSuchParameter"), 0.0f);
            t.Expect("IsParameterControlledByCurve", a.IsParameterControlledByCurve(s_Speed) + "," + a.IsParameterControlledByCurve("Speed"), "False,False");
            // Damped towards 1 over 0.1 s in steps of 0.02 s: it moves, but
            // not all the way, and keeps on moving.
            a.SetFloat(s_Speed, 0);
            a.SetFloat(s_Speed, 1, 0.1f, 0.02f);
            float once = a.GetFloat(s_Speed);
            a.SetFloat("Speed", 1, 0.1f, 0.02f);
            float twice = a.GetFloat(s_Speed);
            t.Expect("SetFloat damped", once > 0 && once < 0.5f && twice > once && twice < 1, true);
            a.SetFloat(s_Speed, 1, 0, 0.02f);
            t.Expect("SetFloat without damping", a.GetFloat(s_Speed), 1.0f);
            a.SetFloat(s_Speed, 0);

            t.Expect("layerCount", a.layerCount, 1);
            t.Expect("GetLayerName(0)", a.GetLayerName(0), "Base Layer");
            t.Expect("GetLayerIndex", a.GetLayerIndex("Base Layer"), 0);
            t.Expect("GetLayerIndex of no layer", a.GetLayerIndex("No Layer"), -1);
            t.Expect("GetLayerWeight of the base layer", a.GetLayerWeight(0), 0.0f);
            t.Expect("parameterCount", a.parameterCount, 2);
            List<string> parameters = new List<string>();
            foreach (AnimatorControllerParameter parameter in a.parameters)
                parameters.Add(parameter.name + ":" + parameter.type);
            t.Expect("parameters", string.Join(",", parameters.ToArray()), "Landed:Bool,Speed:Float");
            t.Expect("HasState", a.HasState(0, Animator.StringToHash("Idle")) + "," + a.HasState(0, Animator.StringToHash("Nope")),
                     "True,False");
            t.Expect("avatarRoot", a.avatarRoot == s_Root.transform, true);
            t.Expect("isHuman", a.isHuman, false);
            // Outside the IK pass a script is told where such calls belong.
            a.SetLookAtWeight(1, 0.5f, 1, 0, 0.5f);
            return t.Result();
        }

        public static string PlayMovingInFixedTime()
        {
            s_Animator.PlayInFixedTime("Moving", 0, 0.25f);
            return "ok";
        }

        public static string CrossFadeToIdleInFixedTime()
        {
            s_Animator.CrossFadeInFixedTime(Animator.StringToHash("Idle"), 0.1f, 0, 0);
            return "ok";
        }

        public static string PlayMovingHalfway()
        {
            s_Animator.Play("Moving", 0, 0.5f);
            return "ok";
        }

        public static string CrossFadeToIdle()
        {
            s_Animator.CrossFade(Animator.StringToHash("Idle"), 0.5f, 0, 0);
            return "ok";
        }

        public static string CrossFadeToMoving()
        {
            s_Animator.CrossFade("Moving", 0.2f);
            return "ok";
        }

        // The state, the clips of the state faded to, and the fade itself.
        public static string Fading()
        {
            AnimatorStateInfo state = s_Animator.GetCurrentAnimatorStateInfo(0);
            List<string> next = new List<string>();
            foreach (AnimatorClipInfo clip in s_Animator.GetNextAnimatorClipInfo(0))
                next.Add(clip.clip.name);
            AnimatorTransitionInfo fade = s_Animator.GetAnimatorTransitionInfo(0);
            return "from:" + (state.IsName("Moving") ? "Moving" : state.IsName("Idle") ? "Idle" : "?") + " time:" + Text.Of(state.normalizedTime) + " next:" + string.Join(",", next.ToArray()) +
                   " fading:" + s_Animator.IsInTransition(0) + " fade:" + (fade.normalizedTime > 0 && fade.normalizedTime < 1) + " controlled:" +
                   s_Animator.IsControlled(s_Root.transform);
        }

        // Recorded frames, the recorder's times read back (setting them
        // changes nothing), and a playback of them.
        public static string StartRecording()
        {
            s_Animator.StartRecording(30);
            return "ok";
        }

        public static string Recorded()
        {
            s_Animator.StopRecording();
            float start = s_Animator.recorderStartTime;
            float stop = s_Animator.recorderStopTime;
            s_Animator.recorderStartTime = 99;
            s_Animator.recorderStopTime = 99;
            bool kept = s_Animator.recorderStartTime == start && s_Animator.recorderStopTime == stop;
            s_Animator.StartPlayback();
            s_Animator.playbackTime = start;
            string played = s_Animator.recorderMode + ":" + Text.Of(s_Animator.playbackTime - start);
            s_Animator.StopPlayback();
            return "span:" + Text.Of(stop - start) + " kept:" + kept + " playback:" + played;
        }

        public static string Land()
        {
            s_Animator.SetBool(s_Landed, true);
            return "ok";
        }

        public static string MovingState()
        {
            AnimatorStateInfo state = s_Animator.GetCurrentAnimatorStateInfo(0);
            s_Animator.SetFloat(s_Speed, 0.75f);
            s_Animator.Update(0);
            List<string> clips = new List<string>();
            foreach (AnimatorClipInfo clip in s_Animator.GetCurrentAnimatorClipInfo(0))
                clips.Add(clip.clip.name + ":" + Text.Of(clip.weight));
            return "full:" + state.IsName("Base Layer.Moving") + " short:" + state.IsName("Moving") + " time:" +
                   Text.Of(state.normalizedTime) + " clips:" + string.Join(",", clips.ToArray());
        }

        // An override controller over the game's: one clip replaced by
        // name, the other by clip, read back both ways.
        public static string OverrideRows()
        {
            RowTable t = new RowTable();
            RuntimeAnimatorController controller = GameController();
            AnimatorOverrideController overrides = new AnimatorOverrideController();
            t.Expect("a new override has no clips", overrides.clips.Length, 0);
            overrides.runtimeAnimatorController = controller;
            t.Expect("runtimeAnimatorController", overrides.runtimeAnimatorController == controller, true);
            AnimationClipPair[] pairs = overrides.clips;
            List<string> originals = new List<string>();
            AnimationClip walk = null;
            foreach (AnimationClipPair pair in pairs)
            {
                originals.Add(pair.originalClip.name + ">" + pair.overrideClip.name);
                if (pair.originalClip.name == "Walk")
                    walk = pair.originalClip;
            }
            originals.Sort();
            t.Expect("clips before overriding", string.Join(",", originals.ToArray()), "Run>Run,Walk>Walk");
            AnimationClip stroll = new AnimationClip();
            stroll.name = "Stroll";
            AnimationClip sprint = new AnimationClip();
            sprint.name = "Sprint";
            overrides["Walk"] = stroll;
            overrides[walk] = stroll;
            t.Expect("override by name", overrides["Walk"] == stroll, true);
            t.Expect("override by clip", overrides[walk] == stroll, true);
            overrides["Run"] = sprint;
            t.Expect("override by name, read by clip", overrides["Run"].name, "Sprint");
            t.Expect("an unknown name", overrides["NoSuchClip"], null);
            overrides["Run"] = null;
            t.Expect("an override taken back", overrides["Run"].name, "Run");
            s_Animator.runtimeAnimatorController = overrides;
            t.Expect("the animator plays the override", s_Animator.runtimeAnimatorController == overrides && s_Animator.layerCount == 1,
                     true);
            s_Animator.runtimeAnimatorController = controller;
            return t.Result();
        }

        static AnimationClip Clip(string name, float endX)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 0, endX, endX), new Keyframe(1, endX, endX, endX)));
            return clip;
        }

        // A legacy Animation with two clips a script builds, "Walk" carrying
        // two events.
        public static string BuildLegacy()
        {
            Time.timeScale = 1;
            s_Root = new GameObject("ScriptRowsLegacy");
            GameObject child = new GameObject("Arm");
            child.transform.parent = s_Root.transform;
            s_Root.AddComponent<LegacyEventTaker>();
            s_Legacy = s_Root.AddComponent<Animation>();
            s_Legacy.cullingType = AnimationCullingType.AlwaysAnimate;
            AnimationClip walk = Clip("Walk", 2);
            AnimationEvent step = new AnimationEvent();
            step.time = 0.1f;
            step.functionName = "Step";
            step.stringParameter = "left";
            walk.AddEvent(step);
            AnimationEvent count = new AnimationEvent();
            count.time = 0.2f;
            count.functionName = "Count";
            count.intParameter = 7;
            walk.events = new AnimationEvent[] {walk.events[0], count};
            s_Legacy.AddClip(walk, "Walk");
            s_Legacy.AddClip(Clip("Run", 4), "Run");
            s_Legacy.AddClip(Clip("Spare", 1), "Spare");
            s_Legacy.Play("Walk");
            return "ok";
        }

        public static string LegacyRows()
        {
            RowTable t = new RowTable();
            Animation animation = s_Legacy;
            List<string> states = new List<string>();
            foreach (AnimationState state in animation)
                states.Add(state.name);
            // The states of a layer in the order they blend: by name, last first.
            t.Expect("states by enumeration", string.Join(",", states.ToArray()), "Walk,Spare,Run");
            t.Expect("state by name", animation["Run"].name, "Run");
            AnimationState spare = animation["Spare"];
            spare.name = "Extra";
            t.Expect("a state renamed", spare.name + "," + (animation["Extra"] == spare), "Extra,True");
            spare.name = "Spare";
            t.Expect("state of no clip", animation["NoSuchClip"], null);
            t.Expect("GetClip", animation.GetClip("Spare").name, "Spare");
            AnimationEvent[] events = animation.GetClip("Walk").events;
            t.Expect("events of the clip", events.Length + ":" + events[0].functionName + "@" + Text.Of(events[0].time) + "," +
                     events[1].functionName + ":" + events[1].intParameter, "2:Step@0.100,Count:7");
            animation.RemoveClip("Spare");
            t.Expect("RemoveClip by name", animation.GetClipCount() + "," + (animation["Spare"] == null), "2,True");
            AnimationState run = animation["Run"];
            Transform arm = s_Root.transform.Find("Arm");
            run.AddMixingTransform(arm);
            run.RemoveMixingTransform(arm);
            t.Expect("mixing transforms added and removed", run.name, "Run");
            return t.Result();
        }

        // The older calls: a clip set and blended in, played after another,
        // removed by clip, bounds and visibility culling.
        public static string LegacyOlderRows()
        {
            RowTable t = new RowTable();
            Animation animation = s_Legacy;
            animation.clip = animation.GetClip("Run");
            t.Expect("clip", animation.clip.name, "Run");
            AnimationState queued = animation.PlayQueued("Walk", QueueMode.PlayNow);
            t.Expect("PlayQueued", queued != null && queued.name.StartsWith("Walk"), true);
            AnimationClip extra = Clip("Extra", 1);
            animation.AddClip(extra, "Extra");
            animation.RemoveClip(extra);
            t.Expect("RemoveClip by clip", animation.GetClip("Extra"), null);
            // The component keeps no bounds of its own.
            animation.localBounds = new Bounds(Vector3.one, new Vector3(2, 4, 6));
            t.Expect("localBounds", Text.Of(animation.localBounds.size), "(0.000,0.000,0.000)");
            animation.animateOnlyIfVisible = false;
            t.Expect("animateOnlyIfVisible", animation.animateOnlyIfVisible, false);
            return t.Result();
        }

        public static string BlendRunToHalf()
        {
            s_Legacy.Blend("Run", 0.5f, 0.1f);
            return "ok";
        }

        public static string RunWeight() { return Text.Of(s_Legacy["Run"].weight) + "," + s_Legacy.IsPlaying("Run"); }

        public static string CrossFadeToRun()
        {
            s_Legacy.CrossFade("Run", 0.1f);
            return "ok";
        }

        public static string QueueWalk()
        {
            AnimationState queued = s_Legacy.CrossFadeQueued("Walk", 0.1f, QueueMode.CompleteOthers);
            return queued != null ? "queued " + queued.name : "nothing queued";
        }

        public static string StopAndRewind()
        {
            AnimationState run = s_Legacy["Run"];
            s_Legacy.Rewind("Run");
            string rewound = Text.Of(run.time);
            s_Legacy.Stop("Run");
            return "rewound:" + rewound + " stopped:" + !s_Legacy.IsPlaying("Run");
        }

        public static string LegacyState()
        {
            List<string> playing = new List<string>();
            foreach (AnimationState state in s_Legacy)
                if (s_Legacy.IsPlaying(state.name))
                    playing.Add(state.name + ":" + Text.Of(state.weight));
            string events = string.Join(" ", LegacyEventTaker.Log.ToArray());
            LegacyEventTaker.Log.Clear();
            return "playing:" + string.Join(",", playing.ToArray()) + " events:" + events;
        }
    }
}
