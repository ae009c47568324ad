using NorvoEngine;

// The crowd on the light show's rig: how loud it cheers, raised by the
// show's own clip beat by beat.
public class Crowd : MonoBehaviour
{
    public float cheer;
}
