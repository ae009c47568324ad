using System;
using System.Collections.Generic;
using NorvoEngine;

// The player runs a route over the ground picking up coins, then stands and
// shoots the targets one after another: a ray against the targets' layer, a
// pooled tracer, a particle burst and a one-shot sound where it hits.
public class ArenaPlayer : MonoBehaviour
{
    public float speed = 4.0f;
    public GameObject tracerTemplate;
    public ParticleSystem hits;
    public Target[] targets;

    static readonly float[] route = { -4, -2, 4, -2, 0, 0 };
    int leg;
    CharacterController body;
    Animator animator;
    float fall;
    bool landed;
    float nextShot;
    int shots;
    int tracersMade;
    bool sawRun, sawFire;
    readonly List<GameObject> tracers = new List<GameObject>();
    AudioClip shotSound;

    void Start()
    {
        Verdict.Begin("Arena");
        body = GetComponent<CharacterController>();
        animator = GetComponent<Animator>();
        shotSound = Tone();
    }

    // A short falling tone, made by the script as small games do.
    static AudioClip Tone()
    {
        AudioClip clip = AudioClip.Create("Shot", 4410, 1, 44100, false);
        float[] samples = new float[4410];
        for (int i = 0; i < samples.Length; i++)
            samples[i] = 0.3f * (float)Math.Sin(i * (0.2 - i * 0.00002)) * (1 - i / 4410.0f);
        clip.SetData(samples, 0);
        return clip;
    }

    void Update()
    {
        fall = body.isGrounded ? -1.0f : fall - 9.81f * Time.deltaTime;
        Vector3 move = new Vector3(0, fall * Time.deltaTime, 0);
        bool running = leg < route.Length / 2;
        if (running)
        {
            Vector3 at = transform.position;
            float dx = route[leg * 2] - at.x, dz = route[leg * 2 + 1] - at.z;
            float distance = (float)Math.Sqrt(dx * dx + dz * dz);
            float step = speed * Time.deltaTime;
            if (distance <= step)
                leg++;
            else
                move = new Vector3(dx / distance * step, move.y, dz / distance * step);
        }
        body.Move(move);
        if (body.isGrounded && !landed)
        {
            landed = true;
            Verdict.Near("the player lands on the ground", 0.9f, transform.position.y, 0.15f);
        }
        animator.SetBool("Running", running);
        AnimatorStateInfo state = animator.GetCurrentAnimatorStateInfo(0);
        sawRun |= running && state.IsName("Run");
        sawFire |= state.IsName("Fire");
        if (!running && Time.time >= nextShot)
            Shoot();
        if (Time.frameCount > 900)
            Verdict.GiveUp("the last target's fall");
    }

    Target NextTarget()
    {
        foreach (Target target in targets)
            if (target.health > 0)
                return target;
        return null;
    }

    void Shoot()
    {
        nextShot = Time.time + 0.3f;
        Target target = NextTarget();
        if (target == null)
        {
            enabled = false;
            SendMessage("AllTargetsDown", shots, SendMessageOptions.RequireReceiver);
            return;
        }
        shots++;
        animator.SetTrigger("Fire");
        Vector3 from = new Vector3(transform.position.x, 1.0f, transform.position.z);
        Vector3 to = target.transform.position;
        Vector3 direction = new Vector3(to.x - from.x, to.y - from.y, to.z - from.z);
        RaycastHit hit;
        int targetsOnly = 1 << LayerMask.NameToLayer("Targets");
        if (shots == 1)
        {
            // The glass stands in the way of the first target's ray, but only
            // the targets' layer is shot at.
            Verdict.Check("an unmasked ray stops at the glass", Physics.Raycast(from, direction, out hit) && hit.collider.name == "Glass",
                          "hit something else");
        }
        if (!Physics.Raycast(from, direction, out hit, 50.0f, targetsOnly))
        {
            Verdict.Check("the ray finds " + target.name, false, "missed");
            return;
        }
        Fly(from, hit.point);
        hits.transform.position = hit.point;
        hits.Emit(12);
        hit.collider.GetComponent<AudioSource>().PlayOneShot(shotSound);
        hit.collider.SendMessage("TakeHit", 1, SendMessageOptions.RequireReceiver);
    }

    void Fly(Vector3 from, Vector3 to)
    {
        GameObject tracer = tracers.Find(t => !t.activeSelf);
        if (tracer == null)
        {
            tracer = (GameObject)Instantiate(tracerTemplate);
            tracers.Add(tracer);
            tracersMade++;
        }
        tracer.GetComponent<Tracer>().Launch(from, to);
    }

    void AllTargetsDown(int shotsFired)
    {
        Debug.Log("All targets down after " + shotsFired + " shots");
        Verdict.Equal("three shots a target", 9, shotsFired);
        Verdict.Check("the tracers came from a pool", tracersMade <= 3, tracersMade + " made");
        Verdict.Check("the animator ran while the player moved", sawRun, "never in Run");
        Verdict.Check("the Fire trigger played its state", sawFire, "never in Fire");
        Verdict.Check("the hits burst into particles", hits.particleCount > 0, "none");
    }
}
