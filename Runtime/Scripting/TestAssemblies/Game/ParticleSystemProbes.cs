using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using NorvoEngine;

// Scenarios over the particle system calls; each returns what it saw, an
// exception as "Type: message".
public static class ParticleSystemProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string V(Vector3 v)
    {
        return F(v.x) + " " + F(v.y) + " " + F(v.z);
    }

    // One call named by case, made on a worker thread.
    public static string FromWorker(ParticleSystem system, ParticleSystemRenderer renderer, string which)
    {
        string result = "not run";
        Thread worker = new Thread(() => {
            result = ProbeCall.Try(() => {
                switch (which)
                {
                    case "rate, no system": { ParticleSystem.EmissionModule none = new ParticleSystem.EmissionModule(); none.rate = 5.0f; return "set"; }
                    case "box": return V(system.shape.box);
                    case "time": return F(system.time);
                    case "emit": system.Emit(1); return "emitted";
                    case "lengthScale": renderer.lengthScale = 2.0f; return "set";
                    case "plane count, no system": return new ParticleSystem.CollisionModule().maxPlaneCount.ToString();
                    case "collider": return (new ParticleCollisionEvent().collider == null).ToString();
                }
                return "unknown";
            });
        });
        worker.Start();
        worker.Join();
        return result;
    }

    // Calls on a system whose engine object is gone.
    public static string Gone(ParticleSystem gone, string which)
    {
        return ProbeCall.Try(() => {
            switch (which)
            {
                case "set quality": { ParticleSystem.CollisionModule collision = gone.collision; collision.quality = ParticleSystemCollisionQuality.Low; return "done"; }
                case "get quality": return ((int)gone.collision.quality).ToString();
                case "box": return V(gone.shape.box);
                case "rate": return F(gone.emission.rate.constantMax);
                case "set plane": gone.collision.SetPlane(0, null); return "done";
                case "plane count": return gone.collision.maxPlaneCount.ToString();
                case "set birth": { ParticleSystem.SubEmittersModule sub = gone.subEmitters; sub.birth0 = null; return "done"; }
                case "time": return F(gone.time);
                case "emit": gone.Emit(3); return "done";
                case "bursts": return gone.emission.GetBursts(new ParticleSystem.Burst[2]).ToString();
            }
            return "unknown";
        });
    }

    // Stores bursts by case, then reads them back into an array of two.
    public static string Bursts(ParticleSystem system, string which)
    {
        ParticleSystem.EmissionModule emission = system.emission;
        ParticleSystem.Burst[] six = new ParticleSystem.Burst[6];
        for (int i = 0; i < six.Length; ++i)
            six[i] = new ParticleSystem.Burst(0.5f * i, (short)(10 + i), (short)(20 + i));
        ParticleSystem.Burst[] five = new ParticleSystem.Burst[5];
        Array.Copy(six, five, 5);
        switch (which)
        {
            case "six of 6": emission.SetBursts(six, 6); break;
            case "five of 2": emission.SetBursts(five, 2); break;
            case "five of -1": emission.SetBursts(five, -1); break;
            case "null": emission.SetBursts(null, 3); break;
            case "odd": emission.SetBursts(new ParticleSystem.Burst[] { new ParticleSystem.Burst(-1.0f, 9, 2) }); break;
        }
        ParticleSystem.Burst[] two = new ParticleSystem.Burst[2];
        two[1] = new ParticleSystem.Burst(99.0f, 99, 99);
        int read = emission.GetBursts(two);
        return emission.burstCount + " " + read + " " + F(two[0].time) + " " + two[0].minCount + " " + two[0].maxCount + " " +
               F(two[1].time) + " " + two[1].minCount;
    }

    // A world-space system emitting 100 a second, its emission type stored as
    // a number, then played: the type read back.
    public static string EmissionType(ParticleSystem system, int type)
    {
        ParticleSystem.EmissionModule emission = system.emission;
        emission.rate = 100.0f;
        emission.type = (ParticleSystemEmissionType)type;
        system.simulationSpace = ParticleSystemSimulationSpace.World;
        system.Play();
        return ((int)emission.type).ToString();
    }

    // Particles into an array of the given length, each marked beforehand:
    // the count returned, then how many elements kept the mark.
    public static string GetParticles(ParticleSystem system, int length)
    {
        ParticleSystem.Particle[] particles = new ParticleSystem.Particle[length];
        for (int i = 0; i < length; ++i)
            particles[i].lifetime = -7.0f;
        int n = system.GetParticles(particles);
        int marked = 0;
        foreach (ParticleSystem.Particle p in particles)
            marked += p.lifetime == -7.0f ? 1 : 0;
        return n + " " + marked;
    }

    // Five particles handed over with a count by case; the count kept.
    public static string SetParticles(ParticleSystem system, string which)
    {
        ParticleSystem.Particle[] five = new ParticleSystem.Particle[5];
        for (int i = 0; i < five.Length; ++i)
        {
            five[i].startLifetime = 2.0f;
            five[i].lifetime = 1.0f;
            five[i].position = new Vector3(i, 0, 0);
        }
        switch (which)
        {
            case "10": system.SetParticles(five, 10); break;
            case "-1": system.SetParticles(five, -1); break;
            case "3": system.SetParticles(five, 3); break;
            case "0": system.SetParticles(five, 0); break;
            case "null": system.SetParticles(null, 4); break;
        }
        return system.particleCount.ToString();
    }

    // Curves through a module: a constant, two constants, and a curve the
    // engine then refuses to read.
    public static string Curves(ParticleSystem system)
    {
        ParticleSystem.EmissionModule emission = system.emission;
        emission.rate = 5.0f;
        ParticleSystem.MinMaxCurve rate = emission.rate;
        string text = (int)rate.mode + " " + F(rate.constantMin) + " " + F(rate.constantMax);
        ParticleSystem.RotationOverLifetimeModule rotation = system.rotationOverLifetime;
        rotation.z = new ParticleSystem.MinMaxCurve(2.0f, 8.0f);
        ParticleSystem.MinMaxCurve z = rotation.z;
        text += " | " + (int)z.mode + " " + F(z.constantMin) + " " + F(z.constantMax);
        ParticleSystem.SizeOverLifetimeModule size = system.sizeOverLifetime;
        size.size = new ParticleSystem.MinMaxCurve(2.0f, new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(1.0f, 1.0f)));
        ParticleSystem.MinMaxCurve read = size.size;
        text += " | " + (int)read.mode + " " + F(read.constantMax);
        return text;
    }

    // Colours through a module: a colour, then two gradients.
    public static string Gradients(ParticleSystem system)
    {
        ParticleSystem.ColorOverLifetimeModule color = system.colorOverLifetime;
        color.color = new Color(1.5f, -0.2f, 0.5f, 1.0f);
        ParticleSystem.MinMaxGradient read = color.color;
        string text = (int)read.mode + " " + F(read.colorMax.r) + " " + F(read.colorMax.g) + " " + F(read.colorMax.b);
        color.color = new ParticleSystem.MinMaxGradient(new Gradient(), new Gradient());
        text += " | " + (int)color.color.mode;
        return text;
    }

    // The component's properties and emission, as a script uses them.
    public static string Component(ParticleSystem system)
    {
        system.Stop();
        system.Clear();
        system.startColor = new Color(1.5f, -0.2f, 0.5f, 1.0f);
        system.startRotation3D = new Vector3(0.1f, 0.2f, 0.3f);
        system.simulationSpace = ParticleSystemSimulationSpace.World;
        system.maxParticles = 50;
        system.randomSeed = 4000000000u;
        system.Emit(0);
        string text = system.particleCount + " " + system.isPlaying;
        system.Emit(10);
        text += " " + system.particleCount + " " + system.isPlaying + " " + system.IsAlive();
        Color c = system.startColor;
        text += " " + F(c.r) + " " + F(c.g) + " " + F(c.b) + " " + V(system.startRotation3D) + " " + (int)system.simulationSpace +
                " " + system.maxParticles + " " + system.randomSeed;
        ParticleSystem.EmitParams emitParams = new ParticleSystem.EmitParams();
        emitParams.position = new Vector3(1, 2, 3);
        emitParams.startLifetime = 4.0f;
        system.Emit(emitParams, 2);
        ParticleSystem.Particle[] all = new ParticleSystem.Particle[20];
        int n = system.GetParticles(all);
        text += " " + n + " " + V(all[n - 1].position) + " " + F(all[n - 1].lifetime);
        return text;
    }

    // The renderer's properties.
    public static string Renderer(ParticleSystemRenderer renderer, Mesh mesh)
    {
        renderer.renderMode = (ParticleSystemRenderMode)65537;
        renderer.sortMode = (ParticleSystemSortMode)(-1);
        renderer.pivot = new Vector3(1, 2, 3);
        renderer.lengthScale = 4.0f;
        renderer.mesh = mesh;
        return (int)renderer.renderMode + " " + (int)renderer.sortMode + " " + V(renderer.pivot) + " " + F(renderer.lengthScale) + " " +
               (renderer.mesh == mesh);
    }

    // A script giving the shape module another mesh to emit from.
    public static string ShapeMesh(ParticleSystem system, Mesh mesh)
    {
        ParticleSystem.ShapeModule shape = system.shape;
        shape.mesh = mesh;
        return (shape.mesh == mesh).ToString();
    }

    // A script swapping the renderer's mesh.
    public static string SwapMesh(ParticleSystemRenderer renderer, Mesh mesh)
    {
        renderer.mesh = mesh;
        return (renderer.mesh == mesh).ToString();
    }

    public static string RendererGone(ParticleSystemRenderer gone)
    {
        return ProbeCall.Try(() => F(gone.lengthScale));
    }

    // Collision events of a game object, and the two colliders of an event.
    public static string Events(ParticleSystem system, GameObject gameObject)
    {
        string text = system.GetSafeCollisionEventSize() + " " + system.GetCollisionEvents(gameObject, null) + " " +
                      system.GetCollisionEvents(gameObject, new ParticleCollisionEvent[4]);
        text += " " + ProbeCall.Try(() => system.GetCollisionEvents(null, new ParticleCollisionEvent[1]).ToString());
        return text;
    }

    // The recorded events of a game object read into an array of two: the
    // count, then each event's intersection, normal, velocity and component.
    public static string RecordedEvents(ParticleSystem system, GameObject gameObject)
    {
        ParticleCollisionEvent[] events = new ParticleCollisionEvent[2];
        int n = system.GetCollisionEvents(gameObject, events);
        string text = system.GetSafeCollisionEventSize() + " " + n;
        for (int i = 0; i < n; ++i)
            text += " " + V(events[i].intersection) + " " + V(events[i].normal) + " " + V(events[i].velocity) + " " +
                    (events[i].colliderComponent == gameObject.transform);
        return text;
    }

    // One control call at a time, each followed by the state a script sees:
    // playing, paused, stopped, particle count, time.
    public static string Control(ParticleSystem system, string which)
    {
        switch (which)
        {
            case "Simulate": system.Simulate(0.5f, false, true); break;
            case "Play": system.Play(false); break;
            case "Pause": system.Pause(false); break;
        }
        return system.isPlaying + " " + system.isPaused + " " + system.isStopped + " " + system.particleCount + " " + F(system.time);
    }

    // A fast-forward without a restart, then the state a script sees:
    // paused, particle count, time.
    public static string Forward(ParticleSystem system, bool loop, float t)
    {
        system.loop = loop;
        system.Simulate(t, false, false);
        return system.isPaused + " " + system.particleCount + " " + F(system.time);
    }

    // A particle's size and colour after the system's modules, and with no system.
    public static string Current(ParticleSystem system)
    {
        ParticleSystem.Particle particle = new ParticleSystem.Particle();
        particle.startSize = 3.0f;
        particle.startColor = new Color32(10, 20, 30, 40);
        Color32 c = particle.GetCurrentColor(system);
        string text = F(particle.GetCurrentSize(system)) + " " + c.r + " " + c.g + " " + c.b + " " + c.a;
        return text + " " + ProbeCall.Try(() => F(particle.GetCurrentSize(null)));
    }

    // Every internal call of the particle classes, made on one worker thread
    // with default arguments: how many there were, then each one whose error
    // does not start with its own name.
    public static string EveryCallFromWorker(ParticleSystem system, ParticleSystemRenderer renderer)
    {
        List<Type> types = new List<Type>();
        types.Add(typeof(ParticleSystem));
        types.AddRange(typeof(ParticleSystem).GetNestedTypes(BindingFlags.Public | BindingFlags.NonPublic));
        types.Add(typeof(ParticleSystemRenderer));
        types.Add(typeof(ParticleCollisionEvent));
        types.Add(typeof(ParticlePhysicsExtensions).Assembly.GetType("NorvoEngine.ParticleSystemExtensionsImpl"));
        object[] targets = new object[types.Count];
        for (int i = 0; i < types.Count; ++i)
            targets[i] = types[i] == typeof(ParticleSystemRenderer) ? (object)renderer : system;
        return InternalCallSweep.Sweep(types.ToArray(), targets, new string[0]);
    }
}

// A target that logs every effect whose particles hit it.
public class ParticleHitLogger : MonoBehaviour
{
    void OnParticleCollision(GameObject other) { LifecycleLog.Add(name + " hit by " + other.name); }
}

// A target that puts out the effect that hit it, as a game's water does to
// fire: the effect's game object is switched off in the handler.
public class ParticleHitPutsOut : MonoBehaviour
{
    void OnParticleCollision(GameObject other)
    {
        LifecycleLog.Add(name + " hit by " + other.name);
        if (other.GetComponent<ParticleSystem>() != null)
            other.SetActive(false);
    }
}

// A target that destroys, at once, the effect that hit it.
public class ParticleHitDestroysEffect : MonoBehaviour
{
    void OnParticleCollision(GameObject other)
    {
        LifecycleLog.Add(name + " hit by " + other.name);
        if (other.GetComponent<ParticleSystem>() != null)
            NorvoEngine.Object.DestroyImmediate(other);
    }
}

// Switches world collision with messages on and plays the system, as a
// script does; the system may be gone afterwards.
public static class ParticlePlayProbe
{
    public static string Play(ParticleSystem system)
    {
        return ProbeCall.Try(() => {
            ParticleSystem.CollisionModule collision = system.collision;
            collision.enabled = true;
            collision.type = ParticleSystemCollisionType.World;
            collision.quality = ParticleSystemCollisionQuality.High;
            collision.sendCollisionMessages = true;
            system.Play(false);
            return "played";
        });
    }
}
