using System.Collections.Generic;
using NorvoEngine;

// The show: clips of the old animation kit made by the script and added to
// the puppet, played, queued, cross-faded, layered and sampled; each check
// at a frame of the game's fixed clock.
public class Show : MonoBehaviour
{
    Animation puppet;
    Transform root, body, arm;
    GameObject understudy;
    AnimationState queued;
    int frame;
    string profileLog;
    int profiledFrames;
    bool started;
    float? askedAt;
    float xBeforeReverse;
    public static int Stomps { get; private set; }

    // A 30th of a second a frame: how far a frame moves the walk, give or take.
    const float OneFrame = 1.0f / 30;

    void Start()
    {
        Verdict.Begin("Puppets");
        // The show's director keeps a profile of the show, text and data.
        profileLog = System.IO.Path.Combine(Application.persistentDataPath, "show profile.log");
        System.IO.File.Delete(profileLog);
        System.IO.File.Delete(profileLog + ".data");
        Profiler.logFile = profileLog;
        Profiler.enableBinaryLog = true;
        Profiler.enabled = true;
        GameObject puppetObject = GameObject.Find("Puppet");
        root = puppetObject.transform;
        body = root.Find("Body");
        arm = body.Find("Arm");
        understudy = GameObject.Find("Understudy");
        puppet = puppetObject.AddComponent<Animation>();
        puppetObject.AddComponent<Stomper>();
        puppet.AddClip(Clip("", "localPosition.x", AnimationCurve.Linear(0, 0, 1, 2), WrapMode.Loop, true), "Walk");
        puppet.AddClip(Clip("Body/Arm", "localPosition.y", AnimationCurve.Linear(0, 0.2f, 0.5f, 1.2f), WrapMode.PingPong, false),
                       "Wave");
        AnimationCurve hop = new AnimationCurve(new Keyframe(0, 0), new Keyframe(0.3f, 1), new Keyframe(0.6f, 0));
        puppet.AddClip(Clip("", "localPosition.y", hop, WrapMode.ClampForever, false), "Jump");
        puppet.AddClip(Clip("Body", "localPosition.z", AnimationCurve.Linear(0, 0, 0.5f, 0.5f), WrapMode.Once, false), "Bow");
        Verdict.Equal("the puppet holds its four clips", 4, puppet.GetClipCount());
        List<string> names = new List<string>();
        foreach (AnimationState state in puppet)
            names.Add(state.name);
        names.Sort();
        Verdict.Equal("by the names they were added with", "Bow Jump Walk Wave", string.Join(" ", names.ToArray()));
        Verdict.Equal("the walk's clip is the one made", 2.0f, puppet["Walk"].clip.length * 2);
    }

    static AnimationClip Clip(string path, string property, AnimationCurve curve, WrapMode wrap, bool stomp)
    {
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        clip.SetCurve(path, typeof(Transform), property, curve);
        clip.wrapMode = wrap;
        if (stomp)
        {
            AnimationEvent step = new AnimationEvent();
            step.time = 0.5f;
            step.functionName = "Stomp";
            clip.AddEvent(step);
        }
        return clip;
    }

    public static void Stomped() { Stomps++; }

    void Update()
    {
        if (Profiler.enabled)
            profiledFrames++;
        // In a window the show starts on Return, a person's key: its wait is
        // bounded in real time. The show's own steps are frames from then,
        // each a 30th of a second once the game's clock holds (the first
        // frame's time is the machine's).
        if (!started)
        {
            if (Time.frameCount <= 2)
                return;
            if (!askedAt.HasValue)
            {
                askedAt = Time.realtimeSinceStartup;
                Debug.Log("Press Return to start the show");
            }
            started = Application.isBatchmode || Input.GetKeyDown(KeyCode.Return);
            if (!started)
            {
                if (Time.realtimeSinceStartup - askedAt.Value > 60)
                    Verdict.GiveUp("the show's start");
                return;
            }
        }
        frame++;
        Profiler.BeginSample("Show.Update");
        Play();
        Profiler.EndSample();
    }

    void Play()
    {
        switch (frame)
        {
            case 1: puppet.Play("Walk"); break;
            case 16: CheckWalk(); break;
            case 46: CheckStompsAndReverse(); break;
            case 52: CheckReverseAndSample(); break;
            case 82: CheckClampedJumpAndQueue(); break;
            case 97: CheckQueuedWaits(); break;
            case 121: CheckQueuedStarted(); break;
            case 128: CheckLayeredBow(); break;
            case 170: CheckTheRest(); break;
            case 175: CheckProfile(); break;
            case 180: Verdict.Screenshot(); break;
            case 183: Verdict.End(); break;
        }
    }

    void CheckWalk()
    {
        Verdict.Check("the walk plays", puppet.IsPlaying("Walk") && puppet.isPlaying, "not playing");
        Verdict.Near("half a second in, the puppet walked a metre", 1, root.localPosition.x, 2 * OneFrame + 0.001f);
        Verdict.Near("half its clip", 0.5f, puppet["Walk"].normalizedTime, OneFrame + 0.001f);
        puppet["Walk"].normalizedTime = 0.25f;
        puppet.Sample();
        Verdict.Near("a quarter of the way sampled at once", 0.5f, root.localPosition.x, 0.001f);
    }

    void CheckStompsAndReverse()
    {
        Verdict.Check("the walk's event came as the clip passed it", Stomps >= 1 && Stomps <= 2, Stomps + " stomps");
        Verdict.Equal("the clip keeps its event", "Stomp", puppet["Walk"].clip.events[0].functionName);
        xBeforeReverse = root.localPosition.x;
        puppet["Walk"].speed = -1;
    }

    void CheckReverseAndSample()
    {
        Verdict.Check("a walk of speed -1 goes back", root.localPosition.x < xBeforeReverse,
                      "from " + xBeforeReverse + " to " + root.localPosition.x);
        puppet.Stop("Walk");
        Verdict.Check("stopped by its name", !puppet.IsPlaying("Walk"), "still playing");
        puppet["Walk"].time = 0.8f;
        puppet.Rewind("Walk");
        Verdict.Near("rewound by its name", 0, puppet["Walk"].time, 0.0001f);

        // Three quarters of a second into a half-second ping-pong: a quarter
        // of the way back down.
        AnimationState wave = puppet["Wave"];
        wave.enabled = true;
        wave.weight = 1;
        wave.time = 0.75f;
        puppet.Sample();
        Verdict.Near("the ping-pong wave on its way back", 0.7f, arm.localPosition.y, 0.001f);
        wave.enabled = false;
        puppet.Play("Jump");
    }

    void CheckClampedJumpAndQueue()
    {
        Verdict.Check("a clamped jump plays on past its end", puppet.IsPlaying("Jump"), "stopped");
        Verdict.Near("resting at its last key", 0, root.localPosition.y, 0.01f);
        puppet.Stop();
        AnimationState walk = puppet["Walk"];
        walk.wrapMode = WrapMode.Once;
        walk.speed = 1;
        puppet.Play("Walk");
        queued = puppet.PlayQueued("Jump", QueueMode.CompleteOthers);
        Verdict.Check("the queued jump has a state of its own", queued != null && queued != puppet["Jump"], "none");
    }

    void CheckQueuedWaits()
    {
        Verdict.Check("the queued jump waits for the walk", puppet.IsPlaying("Walk") && !queued.enabled, "started early");
        int states = 0;
        foreach (AnimationState state in puppet)
            states++;
        Verdict.Equal("beside the clips' own states", 5, states);
    }

    void CheckQueuedStarted()
    {
        Verdict.Check("the walk played once and ended", !puppet.IsPlaying("Walk"), "still walking");
        Verdict.Check("then the queued jump started", queued.enabled, "not started");
        Verdict.Check("and lifts the puppet", root.localPosition.y > 0.5f, "at " + root.localPosition.y);
        puppet.Stop();
        AnimationState bow = puppet["Bow"];
        bow.layer = 1;
        bow.AddMixingTransform(body, false);
        puppet.Play("Bow");
        puppet.Blend("Wave", 0.5f, 0);
    }

    void CheckLayeredBow()
    {
        Verdict.Check("the bow plays on its layer", puppet.IsPlaying("Bow") && puppet["Bow"].layer == 1, "not playing");
        // A quarter of a second into a half-second bow of half a metre.
        Verdict.Near("bending the body it mixes", 0.233f, body.localPosition.z, 2 * OneFrame);
        Verdict.Near("and nothing else", 0, root.localPosition.z, 0.0001f);
        Verdict.Near("blended to half its weight", 0.5f, puppet["Wave"].weight, 0.001f);
        puppet["Bow"].RemoveMixingTransform(body);

        AnimationClip walk = puppet.GetClip("Walk");
        walk.SampleAnimation(understudy, 0.75f);
        Verdict.Near("the understudy sampled from the walk", 1.5f, understudy.transform.localPosition.x, 0.001f);
    }

    void CheckTheRest()
    {
        puppet.RemoveClip("Bow");
        Verdict.Check("a clip removed by name is gone", puppet.GetClip("Bow") == null && puppet["Bow"] == null, "still there");
        AnimationState crossing = puppet.CrossFadeQueued("Walk", 0.2f, QueueMode.PlayNow);
        Verdict.Check("a cross-fade queued to play now", crossing != null, "none");
        puppet.animatePhysics = true;
        Verdict.Check("the animation steps with physics when told", puppet.animatePhysics, "it does not");
        puppet.cullingType = AnimationCullingType.AlwaysAnimate;
        Verdict.Equal("and its culling", AnimationCullingType.AlwaysAnimate, puppet.cullingType);
    }

    void CheckProfile()
    {
        Profiler.enabled = false;
        Verdict.Equal("the profile is written where it was asked", profileLog, Profiler.logFile);
        Profiler.logFile = "";
        string[] lines = System.IO.File.Exists(profileLog) ? System.IO.File.ReadAllLines(profileLog) : new string[0];
        int frames = 0;
        foreach (string line in lines)
            if (line.StartsWith(" -- Frame "))
                frames++;
        // The profiler starts with the frame after the one that enables it,
        // and writes a frame two frames on: the last two go with the log.
        Verdict.InRange("a line a profiled frame", profiledFrames - 4, profiledFrames, frames);
        byte[] data = System.IO.File.Exists(profileLog + ".data") ? System.IO.File.ReadAllBytes(profileLog + ".data") : new byte[0];
        Verdict.Check("and its frames' data beside it", data.Length > 16 && data.Length % 4 == 0 && data[0] == 1,
                      data.Length + " bytes");
        Profiler.AddFramesFromFile(profileLog);
        Verdict.Check("the heap's sizes are known", Profiler.GetMonoUsedSize() > 0 &&
                      Profiler.GetMonoUsedSize() <= Profiler.GetMonoHeapSize() && Profiler.GetTotalAllocatedMemory() > 0,
                      "used " + Profiler.GetMonoUsedSize() + " of " + Profiler.GetMonoHeapSize());
        Verdict.Check("and a clip's", Profiler.GetRuntimeMemorySize(puppet.GetClip("Walk")) > 0, "none");
    }
}
