using NorvoEngine;

// The comet's dust, on the old particle kit: a puff of grains from the
// head's surface, pushed back by the sun, growing and fading as it goes;
// the dust's object removes itself once the last grain is gone.
public class Dust
{
    const int kGrains = 24;
    const float kRadius = 0.5f;
    const float kNormalSpeed = 0.5f;
    const float kStartSize = 0.15f;

    ParticleEmitter emitter;
    ParticleAnimator animator;
    Vector3 head;
    float[] startVelocityX = new float[kGrains];
    int grown, pushed, against;
    bool emptied;
    public bool Gone { get; private set; }

    public void Shed()
    {
        GameObject dust = GameObject.Find("Dust");
        head = dust.transform.position;
        emitter = dust.GetComponent<ParticleEmitter>();
        animator = dust.GetComponent<ParticleAnimator>();
        emitter.useWorldSpace = true;
        emitter.minSize = emitter.maxSize = kStartSize;
        emitter.minEnergy = emitter.maxEnergy = 0.8f;
        emitter.localVelocity = Vector3.zero;
        emitter.rndVelocity = Vector3.zero;
        animator.force = new Vector3(1.5f, 0, 0);
        animator.sizeGrow = 1.0f;
        animator.damping = 1.0f;
        animator.colorAnimation = new[] { Color.white, new Color(0.8f, 0.9f, 1), new Color(0.6f, 0.8f, 1), new Color(0.4f, 0.6f, 1), new Color(0.2f, 0.4f, 1) };
        animator.autodestruct = true;
        emitter.Emit(kGrains);
        Particle[] grains = emitter.particles;
        Verdict.Equal("the comet shed its dust", kGrains, grains.Length);
        int offSurface = 0, wrongSpeed = 0;
        for (int i = 0; i < grains.Length; i++)
        {
            Vector3 fromHead = grains[i].position - head;
            if (Mathf.Abs(fromHead.magnitude - kRadius) > 0.01f)
                offSurface++;
            if (Vector3.Distance(grains[i].velocity, fromHead.normalized * kNormalSpeed) > 0.01f)
                wrongSpeed++;
            if (i < kGrains)
                startVelocityX[i] = grains[i].velocity.x;
        }
        Verdict.Equal("every grain left from the head's surface", 0, offSurface);
        Verdict.Equal("every grain left along the head's normal", 0, wrongSpeed);
        Debug.Log("The comet shed its dust");
    }

    // Each frame: the sun's push and the growth on every grain.
    public void Watch()
    {
        if (Gone)
            return;
        if (emitter == null)
        {
            // The object went with its last grain.
            Verdict.Equal("the dust's object went once its grains were gone", true, emptied);
            Verdict.Check("every grain grew as it went", grown > 0, "none");
            Verdict.Equal("no grain slowed against the sun's push", 0, against);
            Verdict.Check("the sun pushed the grains away", pushed > 0, "none");
            Verdict.Equal("the dust is gone from the scene", true, GameObject.Find("Dust") == null);
            Debug.Log("The comet's dust blew away");
            Gone = true;
            return;
        }
        Particle[] grains = emitter.particles;
        if (grains.Length == 0)
            emptied = true;
        for (int i = 0; i < grains.Length && i < kGrains; i++)
        {
            if (grains[i].energy >= grains[i].startEnergy)
                continue;
            if (grains[i].size > kStartSize + 0.001f)
                grown++;
            if (grains[i].velocity.x < startVelocityX[i] - 0.001f)
                against++;
            else if (grains[i].velocity.x > startVelocityX[i] + 0.001f)
                pushed++;
        }
    }
}
