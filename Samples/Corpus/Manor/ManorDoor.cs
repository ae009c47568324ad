using NorvoEngine;

// The study's door on its hinge: a legacy clip the script makes swings it a
// quarter turn into the room, four curves of the hinge's local rotation,
// added to an Animation and played when the code is keyed in.
public class ManorDoor : MonoBehaviour
{
    public const float Length = 0.8f;
    public static readonly Quaternion Closed = Quaternion.identity;
    public static readonly Quaternion Open = Quaternion.Euler(0, 90, 0);

    Animation doorAnimation;
    AnimationClip clip;

    public AnimationClip Clip { get { return clip; } }
    public bool IsPlaying { get { return doorAnimation.isPlaying; } }

    void Awake()
    {
        clip = new AnimationClip();
        clip.legacy = true;
        clip.wrapMode = WrapMode.Once;
        clip.SetCurve("", typeof(Transform), "localRotation.x", AnimationCurve.Linear(0, Closed.x, Length, Open.x));
        clip.SetCurve("", typeof(Transform), "localRotation.y", AnimationCurve.EaseInOut(0, Closed.y, Length, Open.y));
        clip.SetCurve("", typeof(Transform), "localRotation.z", AnimationCurve.Linear(0, Closed.z, Length, Open.z));
        clip.SetCurve("", typeof(Transform), "localRotation.w", AnimationCurve.EaseInOut(0, Closed.w, Length, Open.w));
        doorAnimation = gameObject.AddComponent<Animation>();
        doorAnimation.playAutomatically = false;
        doorAnimation.AddClip(clip, "Swing");
    }

    public void Swing()
    {
        doorAnimation.Play("Swing");
    }

    // A door left open last time stands open.
    public void StandOpen()
    {
        transform.localRotation = Open;
    }
}
