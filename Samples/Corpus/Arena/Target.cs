using NorvoEngine;

// A target with a flag that bobs on a clip its script makes; it takes three
// hits and falls.
public class Target : MonoBehaviour
{
    public int health = 3;
    public Transform flag;
    public static int Down;

    void Start()
    {
        AnimationCurve bob = new AnimationCurve(new Keyframe(0, 1.0f), new Keyframe(0.5f, 1.3f), new Keyframe(1.0f, 1.0f));
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        clip.wrapMode = WrapMode.Loop;
        clip.SetCurve("", typeof(Transform), "localPosition.y", bob);
        Animation animation = flag.gameObject.AddComponent(typeof(Animation)) as Animation;
        animation.AddClip(clip, "Bob");
        animation.Play("Bob");
        Invoke("CheckFlag", 0.75f);
    }

    // The clip moves the flag's height alone: it stays where it stands across.
    void CheckFlag()
    {
        Vector3 at = flag.localPosition;
        Verdict.Check("a clip of the height alone keeps " + name + "'s flag in its place", at.x == 0.6f && at.z == 0.0f,
                      "at (" + at.x + ", " + at.y + ", " + at.z + ")");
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
