using NorvoEngine;

// The blast's smoke: a puff of the old particle kit's particles that rise
// and fade for their second of life, and a spark set off by hand.
public class Smoke : MonoBehaviour
{
    public const int PuffSize = 40;
    public const float Life = 1;
    public static readonly Vector3 Rise = new Vector3(0, 2, 0);
    public static readonly Vector3 Lift = new Vector3(0, 1, 0);
    public static readonly Color Spark = new Color(1, 0.8f, 0.2f, 1);

    static Smoke instance;
    ParticleEmitter emitter;
    ParticleAnimator animator;

    void Awake()
    {
        instance = this;
        emitter = GetComponent<ParticleEmitter>();
        animator = GetComponent<ParticleAnimator>();
        emitter.minEnergy = emitter.maxEnergy = Life;
        emitter.minSize = emitter.maxSize = 0.4f;
        emitter.worldVelocity = Rise;
        emitter.rndVelocity = Vector3.zero;
        emitter.useWorldSpace = true;
        animator.force = Lift;
        animator.sizeGrow = 0.5f;
        animator.doesAnimateColor = true;
    }

    public static ParticleEmitter Emitter { get { return instance.emitter; } }

    public static void Puff()
    {
        instance.emitter.Emit(PuffSize);
        instance.emitter.Emit(instance.transform.position, Vector3.up, 0.2f, Life / 2, Spark);
    }
}
