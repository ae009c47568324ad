using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;
using NorvoEngine.Experimental.Director;

// The caller of the dance-off: four steps called in turn, a sway, a
// flourish and a bow, the rival dancing each beside the player through its
// own clips, and the floor's light show moved one beat a step hit. In a
// window the player's keys steer the dancer, the log saying which to hold;
// in batch mode the caller dances the steps itself.
public class DanceOff : MonoBehaviour
{
    public AnimationClip rivalForward;
    public AnimationClip forward;
    public AnimationClip bow;
    public AnimationClip left;

    // A person's keys get a minute; the game's own steps get frames.
    const float KeyWait = 60.0f;
    const int StepFrames = 90;
    const float Beat = 0.5f;

    Animator dancer;
    Animator rival;
    Animator show;
    Crowd crowd;
    Light spot;
    Renderer floor;
    Renderer sign;
    GameObject confetti;
    bool byKeys;
    int score;
    AnimationCurve judges;
    AnimatorControllerPlayable encore;
    AnimatorOverrideController dress;
    int beats;
    string status = "";

    // Where the dancer is steered, and the game's own hands in batch mode.
    bool steering;
    float handX;
    float handY;
    bool handHips;
    bool handArms;
    bool handBow;
    bool hipsAsked;
    bool armsAsked;
    bool bowAsked;

    static readonly int bowId = Animator.StringToHash("Bow");
    static readonly int cheeringId = Animator.StringToHash("Cheering");

    IEnumerator Start()
    {
        Verdict.Begin("Tango");
        byKeys = !Application.isBatchmode;
        dancer = GameObject.Find("Dancer").GetComponent<Animator>();
        rival = GameObject.Find("Rival").GetComponent<Animator>();
        GameObject rig = GameObject.Find("Show");
        show = rig.GetComponent<Animator>();
        crowd = rig.GetComponent<Crowd>();
        spot = GameObject.Find("Spot").GetComponent<Light>();
        floor = GameObject.Find("Floor").GetComponent<Renderer>();
        sign = GameObject.Find("Sign").GetComponent<Renderer>();
        confetti = rig.transform.Find("Confetti").gameObject;
        Debug.Log(byKeys ? "The keys steer the dancer" : "Batch mode: the caller dances the steps");
        CheckController();
        judges = Judges.Card();
        DressRival();
        StartShow();
        yield return null;
        yield return Wings();
        yield return Practice();
        yield return Demonstration();
        yield return Steps();
        yield return Sway();
        yield return Flourish();
        yield return Encore();
        yield return Bow();
        yield return Photo();
        Verdict.End();
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        if (byKeys)
        {
            hipsAsked |= Input.GetKeyDown(KeyCode.H);
            armsAsked |= Input.GetKeyDown(KeyCode.A);
            bowAsked |= Input.GetKeyDown(KeyCode.B);
        }
        else
        {
            hipsAsked |= handHips;
            armsAsked |= handArms;
            bowAsked |= handBow;
            handHips = handArms = handBow = false;
        }
        if (!steering)
            return;
        float x = handX;
        float y = handY;
        if (byKeys)
        {
            x = (Input.GetKey(KeyCode.RightArrow) ? 1 : 0) - (Input.GetKey(KeyCode.LeftArrow) ? 1 : 0);
            y = (Input.GetKey(KeyCode.UpArrow) ? 1 : 0) - (Input.GetKey(KeyCode.DownArrow) ? 1 : 0);
        }
        Steer(x, y);
    }

    void Steer(float x, float y)
    {
        foreach (Animator one in new[] { dancer, rival })
        {
            one.SetFloat("StepX", x);
            one.SetFloat("StepY", y);
        }
    }

    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 300, 30), "Score " + score + "  " + status);
    }

    // Each clip the layer plays now, by name, with its weight.
    static Dictionary<string, float> Weights(Animator animator)
    {
        Dictionary<string, float> weights = new Dictionary<string, float>();
        foreach (AnimatorClipInfo info in animator.GetCurrentAnimatorClipInfo(0))
            if (info.clip != null)
                weights[info.clip.name] = (weights.ContainsKey(info.clip.name) ? weights[info.clip.name] : 0) + info.weight;
        return weights;
    }

    static float Weight(Animator animator, string clip)
    {
        return Weight(animator.GetCurrentAnimatorClipInfo(0), clip);
    }

    static float Weight(AnimatorClipInfo[] infos, string clip)
    {
        return infos.Where(info => info.clip != null && info.clip.name == clip).Sum(info => info.weight);
    }

    static string Describe(Dictionary<string, float> weights)
    {
        return string.Join(",", weights.OrderBy(w => w.Key).Select(w => w.Key + "=" + w.Value.ToString("0.000")).ToArray());
    }

    static float Angle(Animator animator, string limb, Vector3 degrees)
    {
        return Quaternion.Angle(animator.transform.Find(limb).localRotation, Quaternion.Euler(degrees));
    }

    void CheckController()
    {
        Verdict.Equal("the dancers' parameters", "StepX:Float,StepY:Float,Hips:Float,Arms:Float,Bow:Trigger,Round:Int,Cheering:Bool",
                      string.Join(",", dancer.parameters.Select(p => p.name + ":" + p.type).ToArray()));
        Verdict.Equal("the parameters' count", 7, dancer.parameterCount);
        Verdict.Check("the controller has a sway and no tango", dancer.HasState(0, Animator.StringToHash("Sway")) &&
                      !dancer.HasState(0, Animator.StringToHash("Tango")), "sway " + dancer.HasState(0, Animator.StringToHash("Sway")));
        Verdict.Check("no curve drives the steps' parameters", !dancer.IsParameterControlledByCurve("StepX") &&
                      !dancer.IsParameterControlledByCurve(Animator.StringToHash("StepY")), "a curve drives them");
        Verdict.Check("the dancer starts on its steps", dancer.GetCurrentAnimatorStateInfo(0).IsName("Steps"),
                      "full path hash " + dancer.GetCurrentAnimatorStateInfo(0).fullPathHash);
    }

    // The rival dances the same controller, but for a step forward of its own.
    void DressRival()
    {
        dress = new AnimatorOverrideController();
        dress.runtimeAnimatorController = rival.runtimeAnimatorController;
        dress["Forward"] = rivalForward;
        rival.runtimeAnimatorController = dress;
        Verdict.Equal("the rival's controller is its override", dress, rival.runtimeAnimatorController as AnimatorOverrideController);
        Verdict.Equal("the override's step forward by name", rivalForward, dress["Forward"]);
        Verdict.Equal("the override's step forward by its original", rivalForward, dress[forward]);
        Verdict.Equal("a step it leaves is the original's", "Back", dress["Back"] != null ? dress["Back"].name : "none");
        AnimationClipPair[] pairs = dress.clips;
        Verdict.Equal("the override lists each original once", "Stand,Forward,Back,Left,Right,Hips,ArmsUp,Bow",
                      string.Join(",", pairs.Select(p => p.originalClip.name).ToArray()));
        Verdict.Equal("only the step forward is replaced", "Forward>RivalForward",
                      string.Join(",", pairs.Where(p => p.overrideClip != null && p.overrideClip != p.originalClip)
                                       .Select(p => p.originalClip.name + ">" + p.overrideClip.name).ToArray()));
    }

    // The show's animator is stepped by the caller alone, a beat a step hit.
    void StartShow()
    {
        show.enabled = false;
        show.Update(0);
        CheckShow("before the first beat", 1.0f, 0.2f, 0.6f, true, 0, false);
    }

    void CheckShow(string when, float green, float red, float blue, bool lit, float cheer, bool confettiOut)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        floor.GetPropertyBlock(block);
        Vector4 colour = block.GetVector("_Color");
        Verdict.Near("the spot light's green " + when, green, spot.color.g, 0.01f);
        Verdict.Check("the floor's colour " + when, Math.Abs(colour.x - red) < 0.01f && Math.Abs(colour.y - 0.3f) < 0.01f &&
                      Math.Abs(colour.z - blue) < 0.01f && Math.Abs(colour.w - 1) < 0.01f,
                      "red " + colour.x + ", green " + colour.y + ", blue " + colour.z + ", alpha " + colour.w);
        Verdict.Equal("the sign lit " + when, lit, sign.enabled);
        Verdict.Near("the crowd's cheer " + when, cheer, crowd.cheer, 0.01f);
        Verdict.Equal("the confetti out " + when, confettiOut, confetti.activeSelf);
    }

    // The four beats of the show: where its curves stand at each.
    static readonly float[] Greens = { 0.6f, 0.2f, 0.6f, 1.0f };
    static readonly float[] Reds = { 0.55f, 0.9f, 0.55f, 0.2f };
    static readonly float[] Blues = { 0.45f, 0.3f, 0.45f, 0.6f };
    static readonly bool[] Lit = { true, false, true, false };

    void ShowBeat()
    {
        float green = spot.color.g;
        bool lit = sign.enabled;
        float cheer = crowd.cheer;
        Verdict.Check("the show stands still between beats", Math.Abs(green - (beats == 0 ? 1 : Greens[beats - 1])) < 0.01f &&
                      lit == (beats == 0 || Lit[beats - 1]) && Math.Abs(cheer - 2 * beats) < 0.01f,
                      "green " + green + ", lit " + lit + ", cheer " + cheer + " after beat " + beats);
        show.Update(Beat);
        beats++;
        CheckShow("at beat " + beats, Greens[beats - 1], Reds[beats - 1], Blues[beats - 1], Lit[beats - 1], 2 * beats, beats == 4);
    }

    // The understudy rehearses the step forward in the wings, out of every
    // view, on an animator culled while none of it is seen; called on
    // stage it takes the step's pose. Batch mode draws nothing, so there it
    // stays culled on stage too.
    IEnumerator Wings()
    {
        Animator understudy = GameObject.Find("Understudy").GetComponent<Animator>();
        Renderer torso = understudy.transform.Find("Body/Torso").GetComponent<Renderer>();
        understudy.cullingMode = AnimatorCullingMode.CullCompletely;
        Verdict.Equal("the understudy's culling mode", AnimatorCullingMode.CullCompletely, understudy.cullingMode);
        understudy.SetFloat("StepY", 1);
        for (int i = 0; i < 3; ++i)
            yield return null;
        Verdict.Check("in the wings the understudy is not animated", !torso.isVisible && Angle(understudy, "ArmL", Vector3.zero) < 1,
                      "seen " + torso.isVisible + ", arm off rest by " + Angle(understudy, "ArmL", Vector3.zero));
        understudy.transform.position = new Vector3(0, 0.9f, -2);
        if (byKeys)
        {
            // Seen once a frame has drawn it: the game's own step, bounded in frames.
            for (int i = 0; i < StepFrames && !(torso.isVisible && Angle(understudy, "ArmL", ArmPoses[0]) < 1); ++i)
                yield return null;
            Verdict.Check("seen on stage the understudy steps forward", torso.isVisible && Angle(understudy, "ArmL", ArmPoses[0]) < 1,
                          "arm off by " + Angle(understudy, "ArmL", ArmPoses[0]));
        }
        else
        {
            for (int i = 0; i < 3; ++i)
                yield return null;
            Verdict.Check("with nothing drawn the understudy stays culled on stage", !torso.isVisible && Angle(understudy, "ArmL", Vector3.zero) < 1,
                          "seen " + torso.isVisible + ", arm off rest by " + Angle(understudy, "ArmL", Vector3.zero));
        }
        understudy.transform.position = new Vector3(14, 0.9f, 0);
    }

    // The caller shows half steps first: the tree mixes the steps between.
    IEnumerator Practice()
    {
        Steer(0, 0.5f);
        yield return null;
        Dictionary<string, float> half = Weights(dancer);
        Verdict.Check("half a step forward mixes standing and the step", Math.Abs(Weight(dancer, "Stand") - 0.5f) < 0.01f &&
                      Math.Abs(Weight(dancer, "Forward") - 0.5f) < 0.01f, Describe(half));
        Steer(0.7071f, 0.7071f);
        yield return null;
        Dictionary<string, float> diagonal = Weights(dancer);
        // Forward and right share the diagonal; the stand keeps what its
        // magnitude band leaves it (1 - 4 / (4 + (pi / 4)^2) before the sum).
        Verdict.Check("a diagonal step mixes forward and right alike, a little standing",
                      Math.Abs(Weight(dancer, "Forward") - 0.4411f) < 0.002f && Math.Abs(Weight(dancer, "Right") - 0.4411f) < 0.002f &&
                      Math.Abs(Weight(dancer, "Stand") - 0.1178f) < 0.002f && Weight(dancer, "Back") < 0.001f &&
                      Weight(dancer, "Left") < 0.001f, Describe(diagonal));
        Steer(0, 0);
        yield return null;
        Verdict.Near("standing still is the stand alone", 1, Weight(dancer, "Stand"), 0.01f);
    }

    // The clip the layer plays alone, or "mixed".
    static string Alone(Animator animator)
    {
        foreach (KeyValuePair<string, float> weight in Weights(animator))
            if (weight.Value > 0.999f)
                return weight.Key;
        return "mixed";
    }

    // The caller shows the four steps on the dancer, recorded, then plays
    // the recording back frame by frame before the dancer takes over.
    IEnumerator Demonstration()
    {
        dancer.StartRecording(64);
        Verdict.Equal("the recorder records the demonstration", AnimatorRecorderMode.Record, dancer.recorderMode);
        List<string> shown = new List<string>();
        for (int i = 0; i < Points.Length; ++i)
        {
            Steer(Points[i].x, Points[i].y);
            yield return null;
            yield return null;
            shown.Add(Alone(dancer));
        }
        Steer(0, 0);
        yield return null;
        yield return null;
        dancer.StopRecording();
        Verdict.Equal("the demonstration shows the four steps", "Forward,Right,Back,Left", string.Join(",", shown.ToArray()));
        float start = dancer.recorderStartTime;
        float stop = dancer.recorderStopTime;
        Verdict.Check("the recording spans the demonstration's frames", stop - start > 8.5f / 30 && stop - start < 12.5f / 30,
                      "from " + start + " to " + stop);
        Verdict.Near("no playback time outside a replay", -1, dancer.playbackTime, 0.0001f);
        dancer.StartPlayback();
        Verdict.Equal("the recorder plays back", AnimatorRecorderMode.Playback, dancer.recorderMode);
        List<string> replayed = new List<string>();
        bool posed = true;
        for (int frame = 0; start + frame / 30.0f <= stop + 0.001f; ++frame)
        {
            dancer.playbackTime = start + frame / 30.0f;
            yield return null;
            string step = Alone(dancer);
            if (replayed.Count == 0 || replayed[replayed.Count - 1] != step)
                replayed.Add(step);
            int called = Array.IndexOf(Calls, step);
            if (called >= 0)
                posed &= Angle(dancer, "ArmL", ArmPoses[called]) < 1;
        }
        Verdict.Equal("the replay shows the steps in the order shown", "Forward,Right,Back,Left,Stand",
                      string.Join(",", replayed.ToArray()));
        Verdict.Check("each replayed step poses the dancer's arm", posed, "an arm out of its step's pose");
        dancer.StopPlayback();
        Verdict.Equal("the recorder is off after the replay", AnimatorRecorderMode.Offline, dancer.recorderMode);
        yield return null;
        Verdict.Equal("the dancer stands live again", "Stand", Alone(dancer));
    }

    static readonly string[] Calls = { "Forward", "Right", "Back", "Left" };
    static readonly string[] Keys = { "the up arrow", "the right arrow", "the down arrow", "the left arrow" };
    static readonly Vector2[] Points = { new Vector2(0, 1), new Vector2(1, 0), new Vector2(0, -1), new Vector2(-1, 0) };
    static readonly Vector3[] ArmPoses = { new Vector3(30, 0, 0), new Vector3(0, 0, 20), new Vector3(-30, 0, 0), new Vector3(0, 0, -60) };

    // Waits until the condition holds: a minute of a person's keys, or the
    // game's own frames.
    IEnumerator Until(Func<bool> condition, string what)
    {
        float start = Time.realtimeSinceStartup;
        int frames = 0;
        while (!condition())
        {
            if (byKeys ? Time.realtimeSinceStartup - start > KeyWait : ++frames > StepFrames)
            {
                Verdict.GiveUp(what);
                yield break;
            }
            yield return null;
        }
    }

    IEnumerator Steps()
    {
        steering = true;
        for (int i = 0; i < Calls.Length; ++i)
        {
            string call = Calls[i];
            status = "Step " + call;
            Debug.Log("Hold " + Keys[i] + " to step " + call.ToLower());
            handX = Points[i].x;
            handY = Points[i].y;
            yield return Until(() => Weight(dancer, call) > 0.999f, "the step " + call);
            Dictionary<string, float> on = Weights(dancer);
            Verdict.Check(call + " alone on its point", on.Where(w => w.Key != call).All(w => w.Value < 0.001f), Describe(on));
            Verdict.Check("the dancer's arm in the pose of " + call, Angle(dancer, "ArmL", ArmPoses[i]) < 1, "off by " + Angle(dancer, "ArmL", ArmPoses[i]));
            string rivalCall = call == "Forward" ? "RivalForward" : call;
            Verdict.Near("the rival dances " + rivalCall + " for " + call, 1, Weight(rival, rivalCall), 0.001f);
            if (call == "Forward")
            {
                Verdict.Check("the rival's arm swings by its own clip", Angle(rival, "ArmL", new Vector3(150, 0, 0)) < 1,
                              "off by " + Angle(rival, "ArmL", new Vector3(150, 0, 0)));
                Verdict.Equal("the rival never plays the original step", 0.0f, Weight(rival, "Forward"));
            }
            score += Mathf.RoundToInt(judges.Evaluate(beats + 1));
            ShowBeat();
            Debug.Log(call + ": let go");
            handX = handY = 0;
            yield return Until(() => Weight(dancer, "Stand") > 0.999f, "the keys let go after " + call);
        }
        steering = false;
    }

    // Both dancers cross-fade into the sway, then sway right.
    IEnumerator Sway()
    {
        status = "Sway";
        dancer.SetInteger("Round", 2);
        dancer.SetBool(cheeringId, true);
        Verdict.Check("the round and the cheering read back", dancer.GetInteger("Round") == 2 && dancer.GetInteger(Animator.StringToHash("Round")) == 2 &&
                      dancer.GetBool(cheeringId) && dancer.GetBool("Cheering"), "round " + dancer.GetInteger("Round"));
        dancer.CrossFade("Sway", 0.2f);
        rival.CrossFadeInFixedTime("Sway", 0.2f);
        yield return null;
        AnimatorTransitionInfo fade = dancer.GetAnimatorTransitionInfo(0);
        // A fade the script asks for is no transition of the controller's own.
        Verdict.Check("the cross-fade under way, asked by the script", fade.normalizedTime > 0 && fade.normalizedTime < 1 && fade.anyState &&
                      fade.fullPathHash == 0, "normalized time " + fade.normalizedTime + ", any state " + fade.anyState);
        AnimatorClipInfo[] next = dancer.GetNextAnimatorClipInfo(0);
        Verdict.Check("the sway's stand fades in by the fade's share, the steps' out", next.Length == 1 && next[0].clip.name == "Stand" &&
                      Math.Abs(next[0].weight - fade.normalizedTime) < 0.001f && Math.Abs(Weight(dancer, "Stand") - (1 - fade.normalizedTime)) < 0.001f,
                      "next " + string.Join(",", next.Select(c => c.clip.name + "=" + c.weight).ToArray()) + ", current " + Describe(Weights(dancer)));
        Verdict.Check("the rival fades in fixed time alike", rival.IsInTransition(0) && rival.GetNextAnimatorStateInfo(0).IsName("Sway"),
                      "in transition " + rival.IsInTransition(0));
        Verdict.Check("the cross-fade blends from the steps into the sway", dancer.IsInTransition(0) &&
                      dancer.GetCurrentAnimatorStateInfo(0).IsName("Steps") && dancer.GetNextAnimatorStateInfo(0).IsName("Sway"),
                      "in transition " + dancer.IsInTransition(0));
        yield return Until(() => !dancer.IsInTransition(0), "the cross-fade's end");
        Verdict.Check("both dancers sway once it ends", dancer.GetCurrentAnimatorStateInfo(0).IsName("Sway") &&
                      rival.GetCurrentAnimatorStateInfo(0).IsName("Sway"), "rival in transition " + rival.IsInTransition(0));
        // The rival sways at twice the pace for six frames.
        rival.speed = 2;
        float dancerFrom = dancer.GetCurrentAnimatorStateInfo(0).normalizedTime;
        float rivalFrom = rival.GetCurrentAnimatorStateInfo(0).normalizedTime;
        for (int i = 0; i < 6; ++i)
            yield return null;
        float dancerSwayed = dancer.GetCurrentAnimatorStateInfo(0).normalizedTime - dancerFrom;
        float rivalSwayed = rival.GetCurrentAnimatorStateInfo(0).normalizedTime - rivalFrom;
        Verdict.Check("the rival sways at twice the pace", rival.speed == 2 && dancerSwayed > 0.1f && Math.Abs(rivalSwayed - 2 * dancerSwayed) < 0.001f,
                      "the dancer " + dancerSwayed + ", the rival " + rivalSwayed);
        rival.speed = 1;
        Steer(0.5f, 0);
        yield return null;
        Verdict.Check("half a sway right mixes standing and the step right", Math.Abs(Weight(dancer, "Stand") - 0.5f) < 0.01f &&
                      Math.Abs(Weight(dancer, "Right") - 0.5f) < 0.01f && Weight(dancer, "Forward") < 0.01f, Describe(Weights(dancer)));
        // Between the stand, forward and right each is a third off the axes.
        Steer(0.5f, 0.5f);
        yield return null;
        Verdict.Check("a sway between forward and right shares it in thirds with standing",
                      new[] { "Stand", "Forward", "Right" }.All(c => Math.Abs(Weight(dancer, c) - 1.0f / 3) < 0.002f) &&
                      Weight(dancer, "Back") < 0.001f && Weight(dancer, "Left") < 0.001f, Describe(Weights(dancer)));
        Steer(0, 0);
        steering = true;
        Debug.Log("Hold the right arrow to sway right");
        handX = 1;
        yield return Until(() => Weight(dancer, "Right") > 0.999f, "the sway right");
        Verdict.Check("the sway right alone on its point", Weights(dancer).Where(w => w.Key != "Right").All(w => w.Value < 0.001f),
                      Describe(Weights(dancer)));
        score += 10;
        Debug.Log("Sway: let go");
        handX = 0;
        yield return Until(() => Weight(dancer, "Stand") > 0.999f, "the keys let go after the sway");
        steering = false;
    }

    // The flourish plays from its middle, each move weighted by its own key.
    IEnumerator Flourish()
    {
        status = "Flourish";
        // A bow asked too soon and taken back: the flourish plays on.
        dancer.SetTrigger(bowId);
        dancer.ResetTrigger(bowId);
        dancer.Play("Flourish", 0, 0.5f);
        rival.PlayInFixedTime("Flourish", 0, 0.5f);
        yield return null;
        AnimatorStateInfo state = dancer.GetCurrentAnimatorStateInfo(0);
        Verdict.Check("the flourish plays from its middle", state.IsName("Flourish") && state.normalizedTime >= 0.5f &&
                      state.normalizedTime < 0.6f, "normalized time " + state.normalizedTime);
        AnimatorStateInfo rivalState = rival.GetCurrentAnimatorStateInfo(0);
        Verdict.Check("the rival's flourish from half a second in", rivalState.IsName("Flourish") && rivalState.normalizedTime >= 0.5f &&
                      rivalState.normalizedTime < 0.6f, "normalized time " + rivalState.normalizedTime);
        yield return null;
        Verdict.Check("the bow taken back leaves the flourish", !dancer.IsInTransition(0) &&
                      dancer.GetCurrentAnimatorStateInfo(0).IsName("Flourish"), "in transition " + dancer.IsInTransition(0));
        Verdict.Check("no move of the flourish before its key", Weight(dancer, "Hips") < 0.001f && Weight(dancer, "ArmsUp") < 0.001f,
                      Describe(Weights(dancer)));
        Debug.Log("Press H to sway the hips");
        handHips = true;
        yield return Until(() => hipsAsked, "the hips' key");
        SetBoth("Hips", 1);
        yield return null;
        Verdict.Check("the hips alone at their key's weight", Math.Abs(Weight(dancer, "Hips") - 1) < 0.001f && Weight(dancer, "ArmsUp") < 0.001f,
                      Describe(Weights(dancer)));
        Debug.Log("Press A to raise the arms");
        handArms = true;
        yield return Until(() => armsAsked, "the arms' key");
        SetBoth("Arms", 0.5f);
        yield return null;
        Verdict.Check("each move at its own key's weight", Math.Abs(Weight(dancer, "Hips") - 1) < 0.001f &&
                      Math.Abs(Weight(dancer, "ArmsUp") - 0.5f) < 0.001f, Describe(Weights(dancer)));
        SetBoth("Arms", 1);
        yield return null;
        Verdict.Check("the arm raised by the flourish", Angle(dancer, "ArmR", new Vector3(0, 0, 160)) < 1,
                      "off by " + Angle(dancer, "ArmR", new Vector3(0, 0, 160)));
        score += 20;
    }

    void SetBoth(string parameter, float value)
    {
        dancer.SetFloat(parameter, value);
        rival.SetFloat(parameter, value);
    }

    // The rival's encore on a mixer of a bow and a step left, then back on
    // a playable of its own dress for the flourish and the bow.
    IEnumerator Encore()
    {
        status = "Encore";
        Debug.Log("The rival's encore");
        AnimationMixerPlayable mixer = new AnimationMixerPlayable();
        Verdict.Check("the encore's mixer takes both moves", mixer.SetInputs(new[] { bow, left }) && mixer.inputCount == 2,
                      "inputs " + mixer.inputCount);
        AnimationClipPlayable first = mixer.GetInput(0) as AnimationClipPlayable;
        Verdict.Check("its first input plays the bow", first != null && first.clip == bow, first == null ? "none" : first.clip.name);
        mixer.SetInputWeight(0, 1);
        mixer.SetInputWeight(1, 0);
        rival.Play(mixer);
        yield return null;
        yield return null;
        Verdict.Check("the mixer takes the rival off its controller", rival.runtimeAnimatorController == null, "still on a controller");
        Verdict.Check("the mixer bows the rival, the step left at no weight", Angle(rival, "Body", new Vector3(40, 0, 0)) < 1 &&
                      Angle(rival, "ArmL", new Vector3(0, 0, -60)) > 30, "bow off by " + Angle(rival, "Body", new Vector3(40, 0, 0)) +
                      ", arm " + Angle(rival, "ArmL", new Vector3(0, 0, -60)) + " from the step left's");
        mixer.SetInputWeight(0, 0);
        mixer.SetInputWeight(1, 1);
        Verdict.Check("the inputs' weights read back", mixer.GetInputWeight(0) == 0 && mixer.GetInputWeight(1) == 1,
                      mixer.GetInputWeight(0) + ", " + mixer.GetInputWeight(1));
        yield return null;
        yield return null;
        Verdict.Check("then steps it left", Angle(rival, "ArmL", new Vector3(0, 0, -60)) < 1,
                      "off by " + Angle(rival, "ArmL", new Vector3(0, 0, -60)));
        encore = new AnimatorControllerPlayable(dress);
        Verdict.Equal("the playable plays the rival's dress", dress, encore.animatorController as AnimatorOverrideController);
        rival.Play(encore);
        encore.Play("Flourish", 0, 0.5f);
        encore.SetFloat("Hips", 1);
        yield return null;
        yield return null;
        Verdict.Check("the controller's playable plays the flourish", encore.GetCurrentAnimatorStateInfo(0).IsName("Flourish") &&
                      Math.Abs(Weight(encore.GetCurrentAnimatorClipInfo(0), "Hips") - 1) < 0.001f && encore.GetFloat("Hips") == 1 &&
                      encore.parameterCount == 7, "clips " + string.Join(",", encore.GetCurrentAnimatorClipInfo(0).Select(c => c.clip.name + "=" + c.weight).ToArray()) +
                      ", parameters " + encore.parameterCount);
        Verdict.Check("the playable's flourish sways the rival", Angle(rival, "Body", new Vector3(0, 0, 20)) < 1,
                      "off by " + Angle(rival, "Body", new Vector3(0, 0, 20)));
    }

    IEnumerator Bow()
    {
        status = "Bow";
        Debug.Log("Press B to bow");
        handBow = true;
        yield return Until(() => bowAsked, "the bow's key");
        dancer.SetTrigger("Bow");
        encore.SetTrigger(bowId);
        yield return Until(() => dancer.GetCurrentAnimatorStateInfo(0).IsName("Bow") && !dancer.IsInTransition(0), "the bow");
        yield return null;
        Verdict.Check("both dancers bow", encore.GetCurrentAnimatorStateInfo(0).IsName("Bow") && !encore.IsInTransition(0) &&
                      Angle(rival, "Body", new Vector3(40, 0, 0)) < 1, "rival in transition " + encore.IsInTransition(0));
        Applause applause = dancer.GetBehaviour<Applause>();
        Verdict.Check("the bow's applause heard the dancer bow once", applause != null && applause.bows == 1,
                      applause == null ? "no applause" : applause.bows + " bows");
        int updates = applause != null ? applause.updates : 0;
        yield return null;
        yield return null;
        Verdict.Equal("the applause lasts an update a frame of the bow", updates + 2, applause != null ? applause.updates : 0);
        score += 10;
        status = "Bravo";
        Verdict.Equal("the dance-off's score", 107, score);
        Debug.Log("Bowed with a score of " + score);
    }

    IEnumerator Photo()
    {
        yield return null;
        yield return null;
        Verdict.Screenshot();
        yield return null;
    }
}
