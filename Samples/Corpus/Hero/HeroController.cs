using System.Collections.Generic;
using NorvoEngine;

// The player's character. Whoever drives it (the player's keys or the tour's
// path, through HeroTour) sets how hard it goes forward, turns and runs; its
// animator's locomotion blends idle, walk and run by the speed that asks
// for, and the clips' root motion moves it, taken in OnAnimatorMove through
// its character controller. The clips' events call the methods below.
[RequireComponent(typeof(Animator))]
[RequireComponent(typeof(CharacterController))]
public class HeroController : MonoBehaviour
{
    public float walkSpeed = 1.5f;
    public float runSpeed = 4.0f;
    public float turnSpeed = 90.0f;
    // How quickly the animator's speed follows the asked one.
    public float speedDamping = 0.05f;

    [System.NonSerialized] public float forward;
    [System.NonSerialized] public float turn;
    [System.NonSerialized] public bool running;

    // What the clips' events and the moves told, for the tour to read.
    [System.NonSerialized] public readonly List<string> footsteps = new List<string>();
    [System.NonSerialized] public readonly List<string> calls = new List<string>();
    [System.NonSerialized] public int moves;
    [System.NonSerialized] public float landingHeight;

    static readonly int speedId = Animator.StringToHash("Speed");

    Animator animator;
    CharacterController body;

    void Awake()
    {
        animator = GetComponent<Animator>();
        body = GetComponent<CharacterController>();
    }

    void Update()
    {
        float speed = Mathf.Clamp01(forward) * (running ? runSpeed : walkSpeed);
        if (Mathf.Abs(animator.GetFloat(speedId) - speed) < 0.001f)
            animator.SetFloat(speedId, speed);
        else
            animator.SetFloat(speedId, speed, speedDamping, Time.deltaTime);
        if (turn != 0)
            transform.Rotate(0, turn * turnSpeed * Time.deltaTime, 0);
    }

    // The animator's root motion, on the ground.
    void OnAnimatorMove()
    {
        Vector3 delta = animator.deltaPosition;
        delta.y = 0;
        if (body.enabled)
            body.Move(delta);
        moves++;
    }

    public void FootStep(string foot)
    {
        footsteps.Add(foot);
    }

    public void JumpTakeOff()
    {
        calls.Add("take-off");
    }

    public void JumpLanded(AnimationEvent landing)
    {
        landingHeight = landing.floatParameter;
        bool fromTheJump = landing.isFiredByAnimator && landing.animatorStateInfo.IsName("Jump");
        calls.Add("landed " + landing.intParameter + (fromTheJump ? "" : " (not from the jump state)"));
    }

    public void WaveHello(string word)
    {
        calls.Add("wave " + word);
    }
}
