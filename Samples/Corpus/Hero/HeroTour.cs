using System;
using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// The tour of the hero's moves: walk, run, jog, turn, jump and wave, each
// checked as it plays. In a window a player's keys drive the hero, the log
// saying which key to hold or press; in batch mode the hero follows the
// waypoints' path by itself. Then the villagers are waved at, and the
// photo is taken of the hero waving.
public class HeroTour : MonoBehaviour
{
    // A person's keys get a minute; the game's own steps get frames.
    const float KeyWait = 60.0f;
    const int StepFrames = 150;

    static readonly int waveId = Animator.StringToHash("Wave");

    HeroController hero;
    Animator animator;
    FollowCamera view;
    Transform[] waypoints;
    int upperBody = -1;
    bool byKeys;

    // The path's own hands, in batch mode.
    float pathForward;
    bool pathRunning;
    bool pathTurning;
    bool pathJump;
    bool pathWave;

    // What one frame's records show, for the checks of a step.
    class Sample
    {
        public Vector3 position;
        public float speed;
        public float walkWeight;
        public float runWeight;
        public float idleWeight;
        public float armL;
        public float armR;
        public bool locomotion;
    }

    void Awake()
    {
        hero = GetComponent<HeroController>();
        animator = GetComponent<Animator>();
    }

    IEnumerator Start()
    {
        Verdict.Begin("Hero");
        byKeys = !Application.isBatchmode;
        view = Camera.main.GetComponent<FollowCamera>();
        CheckTags();
        CheckController();
        Debug.Log(byKeys ? "The keys drive the hero" : "Batch mode: the hero follows the waypoints");
        yield return Frames(2);
        Verdict.Equal("the first state entered as the animator started", "Locomotion entered on layer 0",
                      string.Join(",", StateLogger.Heard.ToArray()));
        yield return Walk();
        yield return Run();
        yield return Jog();
        yield return Turn();
        yield return Jump();
        yield return Wave();
        yield return Strollers();
        yield return Photo();
        Verdict.End();
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        if (byKeys)
        {
            if (!autopilot)
            {
                hero.forward = Input.GetAxis("Vertical");
                hero.turn = Input.GetAxis("Horizontal");
                hero.running = Input.GetKey(KeyCode.LeftShift);
            }
            jumpAsked |= Input.GetKeyDown(KeyCode.Space);
            waveAsked |= Input.GetKeyDown(KeyCode.Return);
            return;
        }
        if (autopilot)
            return;
        hero.forward = pathForward;
        hero.running = pathRunning;
        hero.turn = pathTurning ? SteerTo(waypoints[2].position) : 0;
        jumpAsked |= pathJump;
        waveAsked |= pathWave;
        pathJump = pathWave = false;
    }

    bool autopilot;
    bool jumpAsked;
    bool waveAsked;

    // Towards the point: -1 to 1, 0 once facing it.
    float SteerTo(Vector3 point)
    {
        Vector3 to = point - transform.position;
        to.y = 0;
        float angle = Vector3.Angle(transform.forward, to) * Mathf.Sign(Vector3.Dot(Vector3.up, Vector3.Cross(transform.forward, to)));
        return Mathf.Abs(angle) < 2 ? 0 : Mathf.Clamp(angle / 30, -1, 1);
    }

    void CheckTags()
    {
        waypoints = GameObject.FindGameObjectsWithTag("Waypoint").OrderBy(w => w.name).Select(w => w.transform).ToArray();
        Verdict.Equal("the tour's waypoints found by their tag", "Waypoint 1,Waypoint 2,Waypoint 3",
                      string.Join(",", waypoints.Select(w => w.name).ToArray()));
        Verdict.Equal("the player found by its tag", gameObject, GameObject.FindWithTag("Player"));
        Verdict.Check("the hero's tag compares as the player's", CompareTag("Player") && gameObject.tag == "Player", gameObject.tag);
        GameObject[] villagers = GameObject.FindGameObjectsWithTag("Villager");
        Verdict.Equal("villagers found by their tag", 2, villagers.Length);
        Verdict.Check("every villager's tag reads as its own", villagers.All(v => v.tag == "Villager" && !v.CompareTag("Player")),
                      string.Join(",", villagers.Select(v => v.tag).ToArray()));
        Verdict.Equal("no friend yet", 0, GameObject.FindGameObjectsWithTag("Friend").Length);
        if (waypoints.Length < 3)
            Verdict.GiveUp("the waypoints");
    }

    void CheckController()
    {
        Verdict.Equal("the hero's animator has two layers", 2, animator.layerCount);
        upperBody = animator.GetLayerIndex("Upper Body");
        Verdict.Equal("the upper body's layer by its name", 1, upperBody);
        Verdict.Equal("the second layer's name", "Upper Body", animator.GetLayerName(1));
        Verdict.Near("the upper body's weight starts at nothing", 0, animator.GetLayerWeight(1), 0.0001f);
        Verdict.Equal("the controller's parameters", "Speed:Float,Jump:Trigger,Wave:Trigger",
                      string.Join(",", animator.parameters.Select(p => p.name + ":" + p.type).ToArray()));
        Verdict.Check("the clips' root motion is applied to a generic rig", animator.applyRootMotion && !animator.isHuman,
                      "applied " + animator.applyRootMotion + ", human " + animator.isHuman);
        Verdict.Equal("a logger on each of three states", 3, animator.GetBehaviours<StateLogger>().Length);
    }

    Sample Record()
    {
        Sample sample = new Sample();
        sample.position = transform.position;
        sample.speed = animator.velocity.magnitude;
        foreach (AnimatorClipInfo info in animator.GetCurrentAnimatorClipInfo(0))
        {
            if (info.clip.name == "Walk")
                sample.walkWeight = info.weight;
            else if (info.clip.name == "Run")
                sample.runWeight = info.weight;
            else if (info.clip.name == "Idle")
                sample.idleWeight = info.weight;
        }
        sample.armL = Signed(transform.Find("ArmL").localEulerAngles.x);
        sample.armR = Signed(transform.Find("ArmR").localEulerAngles.z);
        sample.locomotion = animator.GetCurrentAnimatorStateInfo(0).IsName("Locomotion");
        return sample;
    }

    static float Signed(float degrees)
    {
        return degrees > 180 ? degrees - 360 : degrees;
    }

    // Until the condition holds; a person's step is bounded in real time,
    // the game's own in frames.
    IEnumerator Until(Func<bool> condition, string what, bool person)
    {
        float since = Time.realtimeSinceStartup;
        int frames = 0;
        while (!condition())
        {
            if (person ? Time.realtimeSinceStartup - since > KeyWait : ++frames > StepFrames)
            {
                Verdict.GiveUp(what);
                yield break;
            }
            yield return null;
        }
    }

    IEnumerator Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            yield return null;
    }

    // A second of steady locomotion at the asked speed: the blend's weights,
    // the root motion's speed and distance, the limbs' swing, the steps.
    IEnumerator Steady(string gait, float speed, float walk, float run, float swing, int stepsAtLeast)
    {
        yield return Frames(10);
        List<Sample> samples = new List<Sample>();
        int stepsBefore = hero.footsteps.Count;
        for (int i = 0; i <= 30; ++i)
        {
            samples.Add(Record());
            yield return null;
        }
        Sample first = samples[0], last = samples[samples.Count - 1];
        Verdict.Check("the hero " + gait + "s in its locomotion state", samples.All(s => s.locomotion), "another state");
        Verdict.Near("the walk's weight in the blend as it " + gait + "s", walk, last.walkWeight, 0.02f);
        Verdict.Near("the run's weight in the blend as it " + gait + "s", run, last.runWeight, 0.02f);
        Verdict.Near("the root motion's speed as it " + gait + "s", speed, last.speed, 0.05f);
        Vector3 moved = last.position - first.position;
        moved.y = 0;
        Verdict.Near("the distance a second of " + gait + "ing moves the hero", speed, moved.magnitude, 0.1f);
        Verdict.Check("the hero " + gait + "s the way it faces", Vector3.Angle(moved, transform.forward) < 5,
                      "moved " + moved + " facing " + transform.forward);
        if (swing > 0)
            Verdict.Near("the left arm's swing as it " + gait + "s", swing, samples.Max(s => Mathf.Abs(s.armL)), 3);
        List<string> steps = hero.footsteps.Skip(stepsBefore).ToList();
        if (stepsAtLeast > 0)
        {
            bool alternate = true;
            for (int i = 1; i < steps.Count; ++i)
                alternate &= steps[i] != steps[i - 1];
            Verdict.Check("footsteps in a second of " + gait + "ing, foot after foot", steps.Count >= stepsAtLeast && alternate,
                          string.Join(",", steps.ToArray()));
        }
    }

    IEnumerator StandStill(string after)
    {
        yield return Until(() => animator.GetFloat("Speed") == 0, "the hero standing after " + after, byKeys);
        yield return Frames(10);
        int steps = hero.footsteps.Count;
        yield return Frames(20);
        Sample still = Record();
        Verdict.Near("the idle clip alone after " + after, 1, still.idleWeight, 0.01f);
        Verdict.Near("no root motion standing after " + after, 0, still.speed, 0.01f);
        Verdict.Equal("no footsteps standing after " + after, steps, hero.footsteps.Count);
    }

    IEnumerator Walk()
    {
        Debug.Log(byKeys ? "Hold the up arrow to walk" : "Walking to Waypoint 1");
        pathForward = 1;
        // The damped speed eases in over frames rather than jumping there.
        int easing = 0;
        yield return Until(() => {
            float speed = animator.GetFloat("Speed");
            if (speed > 0.01f && speed < hero.walkSpeed - 0.01f)
                easing++;
            return Mathf.Abs(speed - hero.walkSpeed) < 0.0001f;
        }, "the walk", byKeys);
        Verdict.Check("the damped speed eased in", easing >= 3, easing + " frames between");
        yield return Steady("walk", 1.5f, 1, 0, 30, 2);
        Debug.Log("Walking: let go");
        pathForward = 0;
        yield return StandStill("the walk");
    }

    IEnumerator Run()
    {
        Debug.Log(byKeys ? "Hold the left shift and the up arrow to run" : "Running to Waypoint 2");
        pathForward = 1;
        pathRunning = true;
        yield return Until(() => Mathf.Abs(animator.GetFloat("Speed") - hero.runSpeed) < 0.0001f, "the run", byKeys);
        yield return Steady("run", 4.0f, 0, 1, 60, 3);
        Debug.Log("Running: let go");
        pathForward = 0;
        pathRunning = false;
        yield return StandStill("the run");
    }

    // Half way between walking and running, the tour's own hands: 2 m/s is
    // 0.8 of the walk and 0.2 of the run. A blend tree keeps its clips in
    // step, each cycling once in the blend's weighted length, so the blend
    // moves each clip's weighted distance a cycle in that time.
    IEnumerator Jog()
    {
        autopilot = true;
        hero.forward = 0.5f;
        hero.running = true;
        hero.turn = 0;
        yield return Until(() => Mathf.Abs(animator.GetFloat("Speed") - 2.0f) < 0.0001f, "the jog", false);
        const float cycle = 0.8f * 1.0f + 0.2f * 0.6f;
        yield return Steady("jog", (0.8f * 1.5f * 1.0f + 0.2f * 4.0f * 0.6f) / cycle, 0.8f, 0.2f, 0, 0);
        hero.forward = 0;
        hero.running = false;
        autopilot = false;
        yield return StandStill("the jog");
    }

    IEnumerator Turn()
    {
        float yaw = transform.eulerAngles.y;
        Debug.Log(byKeys ? "Hold the right arrow to turn" : "Turning to Waypoint 3");
        pathTurning = true;
        yield return Until(() => Mathf.DeltaAngle(yaw, transform.eulerAngles.y) > 45, "the turn", byKeys);
        Debug.Log("Turned: let go");
        pathTurning = false;
        yield return Until(() => !byKeys || Input.GetAxis("Horizontal") == 0, "the turn's end", true);
        Sample turned = Record();
        Verdict.Check("turning on the spot moves nothing", turned.speed < 0.01f && turned.idleWeight > 0.99f,
                      "speed " + turned.speed + ", idle " + turned.idleWeight);
    }

    IEnumerator Jump()
    {
        Debug.Log(byKeys ? "Press Space to jump" : "Jumping at Waypoint 2");
        pathJump = true;
        yield return Until(() => jumpAsked, "the jump's key", byKeys);
        Vector3 before = transform.position;
        // A jump asked for and taken back again is no jump.
        animator.SetTrigger("Jump");
        animator.ResetTrigger("Jump");
        yield return Frames(3);
        Verdict.Check("a trigger reset before the animator saw it starts nothing",
                      animator.GetCurrentAnimatorStateInfo(0).IsName("Locomotion") && !animator.IsInTransition(0), "left locomotion");
        int heard = StateLogger.Heard.Count;
        animator.SetTrigger("Jump");
        yield return Until(() => animator.IsInTransition(0), "the jump's transition", false);
        Verdict.Check("the jump is the next state while the transition blends",
                      animator.GetNextAnimatorStateInfo(0).IsName("Jump") && animator.GetCurrentAnimatorStateInfo(0).IsName("Locomotion"),
                      "current " + animator.GetCurrentAnimatorStateInfo(0).shortNameHash + ", next " + animator.GetNextAnimatorStateInfo(0).shortNameHash);
        yield return Until(() => animator.GetCurrentAnimatorStateInfo(0).IsName("Jump"), "the jump state", false);
        yield return Until(() => hero.calls.Contains("landed 1"), "the landing", false);
        yield return Until(() => animator.GetCurrentAnimatorStateInfo(0).IsName("Locomotion") && !animator.IsInTransition(0),
                           "the locomotion after the jump", false);
        Verdict.Equal("the jump's events called the hero", "take-off,landed 1", string.Join(",", hero.calls.ToArray()));
        Verdict.Near("the landing's event carried its number", 0.6f, hero.landingHeight, 0.0001f);
        Verdict.Equal("the jump's states entered and left in order",
                      "Jump entered on layer 0,Locomotion left on layer 0,Locomotion entered on layer 0,Jump left on layer 0",
                      string.Join(",", StateLogger.Heard.Skip(heard).ToArray()));
        Vector3 moved = transform.position - before;
        moved.y = 0;
        Verdict.InRange("the jump's root motion carried the hero forward", 0.8f, 1.05f, Vector3.Dot(moved, transform.forward));
    }

    IEnumerator Wave()
    {
        Debug.Log(byKeys ? "Press Return to wave" : "Waving at Waypoint 2");
        pathWave = true;
        yield return Until(() => waveAsked, "the wave's key", byKeys);
        int heard = StateLogger.Heard.Count;
        animator.SetLayerWeight(upperBody, 1);
        animator.SetTrigger(waveId);
        yield return Until(() => animator.GetCurrentAnimatorStateInfo(upperBody).IsName("Wave"), "the wave state", false);
        yield return Until(() => animator.GetCurrentAnimatorStateInfo(upperBody).normalizedTime >= 0.5f, "the wave's middle", false);
        Sample raised = Record();
        Verdict.Near("the upper body raises the right arm", 150, raised.armR, 2);
        Verdict.Near("the left arm stays with the base layer", 0, raised.armL, 1);
        Verdict.Check("the base layer stands meanwhile", raised.locomotion && raised.idleWeight > 0.99f, "idle " + raised.idleWeight);
        yield return Until(() => animator.GetCurrentAnimatorStateInfo(upperBody).IsName("Empty"), "the wave's end", false);
        animator.SetLayerWeight(upperBody, 0);
        Verdict.Near("the upper body's weight set back", 0, animator.GetLayerWeight(upperBody), 0.0001f);
        Verdict.Check("the wave's event called the hero", hero.calls.Contains("wave hello"), string.Join(",", hero.calls.ToArray()));
        Verdict.Equal("the wave's state entered and left on its layer", "Wave entered on layer 1,Wave left on layer 1",
                      string.Join(",", StateLogger.Heard.Skip(heard).ToArray()));
    }

    // The villagers strolled by their own root motion; waved at by the
    // trigger's hash, each waves back and becomes a friend.
    IEnumerator Strollers()
    {
        Villager[] villagers = GameObject.FindGameObjectsWithTag("Villager").Select(v => v.GetComponent<Villager>()).ToArray();
        yield return Until(() => villagers.All(v => v.Strolled), "the villagers' stroll", false);
        foreach (Villager villager in villagers)
        {
            Vector3 moved = villager.transform.position - villager.start;
            Verdict.Near(villager.name + " strolled by the walk's root motion", 1.5f, Vector3.Dot(moved, villager.transform.forward), 0.1f);
            Verdict.Check(villager.name + " stepped as it strolled", villager.steps >= 1, villager.steps + " steps");
            villager.GetComponent<Animator>().SetTrigger(waveId);
        }
        yield return Until(() => Villager.Greeted == 2, "the villagers' waves", false);
        Verdict.Equal("friends found by their new tag", 2, GameObject.FindGameObjectsWithTag("Friend").Length);
        Verdict.Equal("no villager left by the old tag", 0, GameObject.FindGameObjectsWithTag("Villager").Length);
    }

    // Where the keys left the hero depends on how long a hand held them:
    // the photo puts it in its place, waving, seen from the front.
    IEnumerator Photo()
    {
        autopilot = true;
        hero.forward = hero.turn = 0;
        CharacterController body = GetComponent<CharacterController>();
        body.enabled = false;
        transform.position = new Vector3(0, 0.9f, 0);
        transform.rotation = Quaternion.Euler(0, 180, 0);
        body.enabled = true;
        view.front = true;
        animator.SetLayerWeight(upperBody, 1);
        animator.Play("Locomotion", 0, 0);
        animator.Play("Wave", upperBody, 0.5f);
        yield return Frames(2);
        Verdict.Screenshot();
        yield return Frames(2);
    }
}
