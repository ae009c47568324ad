using System;
using NorvoEngine;

// The pause menu (Escape, or the game itself in batch) pauses the audio
// through the listener, and losing the window's focus pauses the player:
// either way the song, the metronome and the chart stand still on the
// audio clock and go on from where they stood.
public class PauseMenu : MonoBehaviour
{
    // How long the menu stays open at least, in real time, so the audio
    // clock has blocks enough to stand still through.
    const float HeldOpen = 0.25f;

    public static bool Paused { get; private set; }
    public static event Action Resumed;

    bool offered;
    bool askedToGoOn;
    float since;
    double clockAtPause;
    double clockMovedBy;
    int pauses;
    int sourceStopped;
    int sourceSounded;
    int silentFrames;
    bool focusOffered;
    double clockAtFocusLoss = -1;
    double focusClockMovedBy = -1;
    AudioSource backing;
    readonly float[] wave = new float[256];

    void Start()
    {
        backing = Conductor.Instance.GetComponent<AudioSource>();
    }

    // The game's moment for the menu: in a window the player opens it.
    public void Offer()
    {
        offered = true;
        since = Time.realtimeSinceStartup;
        if (Application.isBatchmode)
            Open();
        else
            Debug.Log("Press Escape to pause");
    }

    public void OfferFocusLoss()
    {
        focusOffered = true;
        Debug.Log("Take the focus away");
    }

    public bool Done
    {
        get { return (!offered || (pauses > 0 && !Paused)) && (!focusOffered || focusClockMovedBy >= 0); }
    }

    void Open()
    {
        AudioListener.pause = true;
        Time.timeScale = 0;
        Paused = true;
        pauses++;
        clockAtPause = AudioSettings.dspTime;
        since = Time.realtimeSinceStartup;
        Debug.Log("Paused");
    }

    void Close()
    {
        clockMovedBy = AudioSettings.dspTime - clockAtPause;
        AudioListener.pause = false;
        Time.timeScale = 1;
        Paused = false;
        askedToGoOn = false;
        Debug.Log("Going on");
        if (Resumed != null)
            Resumed();
    }

    void Update()
    {
        if (offered && pauses == 0 && Input.GetKeyDown(KeyCode.Escape))
            Open();
        if (!Paused)
            return;
        float open = Time.realtimeSinceStartup - since;
        // Through the pause the song counts as playing and sounds nothing.
        if (!backing.isPlaying)
            sourceStopped++;
        if (open > 0.1f)
        {
            backing.GetOutputData(wave, 0);
            silentFrames++;
            foreach (float sample in wave)
                if (sample != 0)
                {
                    sourceSounded++;
                    break;
                }
        }
        if (open >= HeldOpen && !askedToGoOn)
        {
            askedToGoOn = true;
            if (Application.isBatchmode)
                Close();
            else
                Debug.Log("Paused: press Escape to go on");
        }
        else if (askedToGoOn && Input.GetKeyDown(KeyCode.Escape))
            Close();
        else if (open > 60)
            Verdict.GiveUp("the Escape key that ends the pause");
    }

    void OnApplicationPause(bool paused)
    {
        if (!focusOffered || focusClockMovedBy >= 0)
            return;
        if (paused)
        {
            clockAtFocusLoss = AudioSettings.dspTime;
            Debug.Log("Paused without the focus: give it back");
        }
        else if (clockAtFocusLoss >= 0)
        {
            focusClockMovedBy = AudioSettings.dspTime - clockAtFocusLoss;
            Debug.Log("Back in focus");
            if (Resumed != null)
                Resumed();
        }
    }

    public void Report()
    {
        if (offered)
        {
            Verdict.Equal("the pause menu opened once", 1, pauses);
            Verdict.Check("the audio clock stood still through the pause menu", clockMovedBy == 0,
                          "moved " + clockMovedBy.ToString("F4") + " s");
            Verdict.Equal("the paused song counts as playing", 0, sourceStopped);
            Verdict.Check("the paused song was listened to", silentFrames > 0, silentFrames + " frames");
            Verdict.Equal("the paused song sounds nothing", 0, sourceSounded);
        }
        if (focusOffered)
            Verdict.Check("the audio clock stood still while the window had no focus",
                          focusClockMovedBy >= 0 && focusClockMovedBy <= Conductor.Tolerance(),
                          "moved " + focusClockMovedBy.ToString("F4") + " s");
    }
}
