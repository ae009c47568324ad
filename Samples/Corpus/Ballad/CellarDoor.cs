using NorvoEngine;

// The cellar door at the end of the song: a legacy clip made by the script
// slides it up into its frame, and an event at the clip's end says so.
public class CellarDoor : MonoBehaviour
{
    public const float Rise = 1.8f;
    const float Length = 1.0f;

    Animation doorAnimation;
    float closedY;
    int openedEvents;

    public int OpenedEvents { get { return openedEvents; } }
    public float Raised { get { return transform.localPosition.y - closedY; } }

    void Start()
    {
        closedY = transform.localPosition.y;
        AnimationClip clip = new AnimationClip();
        clip.legacy = true;
        clip.wrapMode = WrapMode.ClampForever;
        clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.EaseInOut(0, closedY, Length, closedY + Rise));
        clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0, transform.localPosition.x, Length, transform.localPosition.x));
        clip.SetCurve("", typeof(Transform), "localPosition.z", AnimationCurve.Linear(0, transform.localPosition.z, Length, transform.localPosition.z));
        AnimationEvent opened = new AnimationEvent();
        opened.time = Length;
        opened.functionName = "DoorOpened";
        clip.AddEvent(opened);
        doorAnimation = gameObject.AddComponent<Animation>();
        doorAnimation.AddClip(clip, "Open");
        doorAnimation.playAutomatically = false;
    }

    public void Open()
    {
        doorAnimation.Play("Open");
        Debug.Log("The cellar door opens");
    }

    void DoorOpened()
    {
        openedEvents++;
        Debug.Log("The cellar door stands open");
    }
}
