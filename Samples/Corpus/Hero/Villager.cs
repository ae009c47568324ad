using NorvoEngine;

// A villager strolls for a second by its walk's root motion (the animator
// moves it; it has no OnAnimatorMove of its own), then stands; waved at, it
// waves back and is a friend from then on.
public class Villager : MonoBehaviour
{
    public const int StrollFrames = 30;

    public static int Greeted;

    [System.NonSerialized] public Vector3 start;
    [System.NonSerialized] public int steps;

    Animator animator;
    int frames;

    void Start()
    {
        animator = GetComponent<Animator>();
        start = transform.position;
        animator.SetFloat("Speed", 1.5f);
    }

    void Update()
    {
        if (++frames == StrollFrames)
            animator.SetFloat("Speed", 0.0f);
    }

    public bool Strolled { get { return frames > StrollFrames + 10; } }

    public void FootStep(string foot)
    {
        steps++;
    }

    public void WaveHello(string word)
    {
        if (gameObject.CompareTag("Villager"))
            Greeted++;
        gameObject.tag = "Friend";
    }
}
