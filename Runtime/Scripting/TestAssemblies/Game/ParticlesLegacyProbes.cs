using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the legacy particle calls; each returns what it saw, an
// exception as "Type: message".
public static class ParticlesLegacyProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    public static string EmitterOnWorker(ParticleEmitter emitter)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => emitter.emit.ToString()));
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string SetColorAnimation(ParticleAnimator animator, int count)
    {
        Color[] colors = count < 0 ? null : new Color[count];
        return Try(() => { animator.colorAnimation = colors; return "set"; });
    }

    public static string ColorAnimationRoundTrip(ParticleAnimator animator)
    {
        Color[] colors = animator.colorAnimation;
        colors[0] = new Color(2.0f, -1.0f, 0.5f, 1.0f);
        animator.colorAnimation = colors;
        Color first = animator.colorAnimation[0];
        return animator.colorAnimation.Length + " " + F(first.r) + " " + F(first.g) + " " + F(first.b);
    }

    public static string ClampedAndRawValues(ParticleEmitter emitter, ParticleAnimator animator)
    {
        emitter.minEnergy = -2.0f;
        emitter.angularVelocity = -2.0f;
        emitter.rndAngularVelocity = -3.0f;
        emitter.worldVelocity = new Vector3(1.0f, 2.0f, 3.0f);
        animator.damping = 1.5f;
        animator.autodestruct = true;
        return F(emitter.minEnergy) + " " + F(emitter.angularVelocity) + " " + F(emitter.rndAngularVelocity) + " " + F(emitter.worldVelocity.z) +
               " " + F(animator.damping) + " " + animator.autodestruct;
    }

    public static string ParticleArrays(ParticleEmitter emitter)
    {
        string empty = emitter.particles.Length.ToString();
        Particle[] three = new Particle[3];
        three[0].energy = 1.0f;
        three[1].energy = 0.0f;
        three[2].energy = 2.0f;
        three[2].position = new Vector3(4.0f, 5.0f, 6.0f);
        three[2].rotation = 90.0f;
        emitter.particles = three;
        Particle[] back = emitter.particles;
        string kept = emitter.particleCount + " " + F(back[1].position.x) + " " + F(back[1].rotation);
        emitter.particles = null;
        return empty + " " + kept + " " + emitter.particleCount;
    }

    public static string Emission(ParticleEmitter emitter, int which)
    {
        if (which == 2)
            emitter.Emit(3);
        else
            emitter.Emit(new Vector3(1.0f, 0.0f, 0.0f), Vector3.zero, 1.0f, 2.0f, new Color(1.0f, 0.0f, 0.0f, 2.0f), 0.0f, 0.0f);
        return emitter.particleCount.ToString();
    }

    public static string UVTiles(ParticleRenderer renderer)
    {
        string none = renderer.uvTiles.Length.ToString();
        renderer.uvAnimationXTile = -3;
        renderer.uvAnimationYTile = 2;
        string grid = renderer.uvAnimationXTile + " " + renderer.uvTiles.Length;
        renderer.uvTiles = new Rect[] { new Rect(0.0f, 0.0f, 0.5f, 0.5f) };
        string copied = renderer.uvTiles.Length + " " + F(renderer.uvTiles[0].width);
        string nullTiles = Try(() => { renderer.uvTiles = null; return "set"; });
        renderer.particleRenderMode = (ParticleRenderMode)7;
        return none + " " + grid + " " + copied + " " + nullTiles + " " + (int)renderer.particleRenderMode;
    }

    public static string Destroyed(ParticleEmitter emitter)
    {
        return Try(() => emitter.particleCount.ToString());
    }
}
