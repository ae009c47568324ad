using NorvoEngine;

// A target with a flag that bobs on a clip its script makes; it takes three
// hits and falls.
public class Target : MonoBehaviour
{
    public int health = 3;
    public Transform flag;
    public static int Down;

    // The flag bobs on one curve and, on the first target, also sways on a
    // second whose keys fall between the first's: a clip set curve by curve.
    AnimationCurve bob = new AnimationCurve(new Keyframe(0, 1.0f), new Keyframe(0.5f, 1.3f), new Keyframe(1.0f, 1.0f));
    AnimationCurve sway = new AnimationCurve(new Keyframe(0, 0.6f), new Keyframe(0.25f, 0.8f), new Keyframe(1.0f, 0.6f));
    AnimationState bobbing;
    bool sways;
    int checkedShape;

    void Start()
    {
        sways = name == "Target 1";
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        clip.wrapMode = WrapMode.Loop;
        clip.SetCurve("", typeof(Transform), "localPosition.y", bob);
        if (sways)
            clip.SetCurve("", typeof(Transform), "localPosition.x", sway);
        Animation animation = flag.gameObject.AddComponent(typeof(Animation)) as Animation;
        animation.AddClip(clip, "Bob");
        animation.Play("Bob");
        bobbing = animation["Bob"];
        Invoke("CheckFlag", 0.75f);
    }

    // The clip moves the flag's height alone: it stays where it stands across.
    void CheckFlag()
    {
        if (sways)
            return;
        Vector3 at = flag.localPosition;
        Verdict.Check("a clip of the height alone keeps " + name + "'s flag in its place", at.x == 0.6f && at.z == 0.0f,
                      "at (" + at.x + ", " + at.y + ", " + at.z + ")");
    }

    // Each curve keeps its own shape where the other has keys: the pose the
    // frame took is each curve at the state's time, early in the loop where
    // the sway's middle key falls inside the bob's first span.
    void LateUpdate()
    {
        if (!sways || checkedShape > 0 || bobbing == null || !bobbing.enabled)
            return;
        float time = bobbing.time % 1.0f;
        if (time < 0.1f || time > 0.2f)
            return;
        checkedShape++;
        Vector3 at = flag.localPosition;
        Verdict.Check("a clip set curve by curve keeps each curve's shape", Mathf.Abs(at.y - bob.Evaluate(time)) < 0.002f &&
                      Mathf.Abs(at.x - sway.Evaluate(time)) < 0.002f && at.z == 0.0f,
                      "at (" + at.x + ", " + at.y + ", " + at.z + ") at " + time + " where the curves give (" +
                      sway.Evaluate(time) + ", " + bob.Evaluate(time) + ")");
    }

    void TakeHit(int damage)
    {
        health -= damage;
        if (health > 0)
            return;
        Down++;
        Debug.Log(name + " down");
        flag.GetComponent<Animation>().Stop();
        // Gone once its sound has played.
        Destroy(gameObject, 0.5f);
    }
}
