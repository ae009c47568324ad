using System;
using NorvoEngine;

// A rocket of the launcher's pool: it climbs while its fuse burns, bursts
// into sparks where the fuse ends, and goes back to the pool once the last
// spark and what the sparks left are gone.
public class Rocket : MonoBehaviour
{
    [NonSerialized] public Launcher owner;
    public int Launches { get; private set; }
    public bool Bursting { get; private set; }
    public ParticleSystem Burst { get; private set; }
    public ParticleSystem Sparkle { get; private set; }
    public ParticleSystem Crackle { get; private set; }

    TrailRenderer trail;
    Renderer body;
    Vector3 velocity;
    float fuse;

    void Awake()
    {
        Burst = transform.Find("Burst").GetComponent<ParticleSystem>();
        Sparkle = Burst.transform.Find("Sparkle").GetComponent<ParticleSystem>();
        Crackle = Burst.transform.Find("Crackle").GetComponent<ParticleSystem>();
        trail = GetComponent<TrailRenderer>();
        body = transform.Find("Body").GetComponent<Renderer>();
    }

    public void Launch(Vector3 from, Vector3 launchVelocity, float fuseTime, uint seed)
    {
        transform.position = from;
        gameObject.SetActive(true);
        // A pooled trail starts afresh where the rocket starts.
        trail.Clear();
        velocity = launchVelocity;
        fuse = fuseTime;
        Bursting = false;
        body.enabled = true;
        Burst.randomSeed = seed;
        Crackle.randomSeed = seed + 1;
        Sparkle.randomSeed = seed + 2;
        Launches++;
    }

    void Update()
    {
        if (!Bursting)
        {
            // The motor holds up half of the rocket's weight.
            velocity += Physics.gravity * (0.5f * Time.deltaTime);
            transform.position += velocity * Time.deltaTime;
            fuse -= Time.deltaTime;
            if (fuse <= 0)
                Explode();
        }
        else if (!Burst.IsAlive(true))
            owner.Return(this);
    }

    void Explode()
    {
        Bursting = true;
        body.enabled = false;
        Burst.Emit(Launcher.SparksPerBurst);
    }
}
