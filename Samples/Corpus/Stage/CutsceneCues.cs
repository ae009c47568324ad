using System.Collections.Generic;
using NorvoEngine;

// The cutscene's clips call Cue on the set at their events.
public class CutsceneCues : MonoBehaviour
{
    public static readonly List<string> Heard = new List<string>();

    void Cue(AnimationEvent cue)
    {
        Heard.Add(cue.stringParameter);
        Debug.Log("Cue: " + cue.stringParameter);
    }
}
