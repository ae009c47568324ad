using System.Collections.Generic;
using NorvoEngine;

// Fires a rocket from its pool every few frames from along the field; the
// rocket comes back to the pool when its burst is over. It sets up the
// template's particle systems once, before the pool clones it.
public class Launcher : MonoBehaviour
{
    public GameObject template;
    public int poolSize = 8;
    // Frames of the show between two rockets: no frame of it passes while
    // the show is paused.
    public int interval = 20;

    public const int SparksPerBurst = 40;
    public const float SparkleRate = 10;
    public const int CracklesPerSpark = 3;

    readonly Queue<Rocket> pool = new Queue<Rocket>();
    public readonly List<Rocket> rockets = new List<Rocket>();
    public int Launches { get; private set; }
    public int Skipped { get; private set; }
    readonly System.Random random = new System.Random(7);
    int frames;
    public int Frames { get { return frames; } }

    void Awake()
    {
        SetUp(template);
        for (int i = 0; i < poolSize; i++)
            pool.Enqueue(Make());
    }

    static void SetUp(GameObject rocket)
    {
        Transform burstAt = rocket.transform.Find("Burst");
        ParticleSystem burst = burstAt.GetComponent<ParticleSystem>();
        ParticleSystem sparkle = burstAt.Find("Sparkle").GetComponent<ParticleSystem>();
        ParticleSystem crackle = burstAt.Find("Crackle").GetComponent<ParticleSystem>();

        burst.startSpeed = 5;
        burst.gravityModifier = 0.6f;
        burst.maxParticles = 100;
        burst.simulationSpace = ParticleSystemSimulationSpace.World;
        ParticleSystem.ShapeModule shape = burst.shape;
        shape.enabled = true;
        shape.shapeType = ParticleSystemShapeType.Sphere;
        shape.radius = 0.1f;
        ParticleSystem.CollisionModule collision = burst.collision;
        collision.enabled = true;
        collision.type = ParticleSystemCollisionType.World;
        collision.bounce = 0.5f;
        collision.dampen = 0.2f;
        collision.sendCollisionMessages = true;
        ParticleSystem.SubEmittersModule subEmitters = burst.subEmitters;
        subEmitters.enabled = true;
        subEmitters.birth0 = sparkle;
        subEmitters.death0 = crackle;

        sparkle.emissionRate = SparkleRate;
        sparkle.startSpeed = 0;
        sparkle.maxParticles = 1000;
        sparkle.simulationSpace = ParticleSystemSimulationSpace.World;

        crackle.emission.SetBursts(new[] { new ParticleSystem.Burst(0, (short)CracklesPerSpark) });
        crackle.startSpeed = 1.5f;
        crackle.maxParticles = 1000;
        crackle.simulationSpace = ParticleSystemSimulationSpace.World;
    }

    Rocket Make()
    {
        GameObject made = (GameObject)Instantiate(template);
        made.name = "Rocket " + (rockets.Count + 1);
        Rocket rocket = made.GetComponent<Rocket>();
        rocket.owner = this;
        rockets.Add(rocket);
        return rocket;
    }

    public void Return(Rocket rocket)
    {
        rocket.gameObject.SetActive(false);
        pool.Enqueue(rocket);
    }

    // The next rocket of the pool from that point of the field; null when
    // every rocket is in the air.
    public Rocket LaunchFrom(float x)
    {
        if (pool.Count == 0)
        {
            Skipped++;
            return null;
        }
        Rocket rocket = pool.Dequeue();
        Launches++;
        Vector3 climb = new Vector3((float)(random.NextDouble() - 0.5), 13 + (float)random.NextDouble(), 0);
        rocket.Launch(new Vector3(x, 0.5f, 0), climb, 1.2f, (uint)Launches * 10);
        return rocket;
    }

    void Update()
    {
        if (Time.deltaTime == 0)
            return;
        frames++;
        if (frames % interval == 0)
            LaunchFrom((float)(random.NextDouble() * 16 - 8));
    }
}
