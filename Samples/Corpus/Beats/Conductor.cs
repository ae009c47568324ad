using System;
using NorvoEngine;

// The song's clock, as rhythm games keep it: the backing loop is scheduled
// on the audio clock, and the song's time is the audio clock since its
// start, never the frames' time; the loop's timeSamples must tell the same.
public class Conductor : MonoBehaviour
{
    public float bpm = 120;

    public static Conductor Instance { get; private set; }

    AudioSource backing;
    AudioClip loop;
    double songStart = -1;
    double lastDsp = -1;
    int framesBackwards;
    int framesMoved;
    int framesCompared;
    double worstDrift;
    string worstSeen = "none";

    public bool Started { get { return songStart >= 0; } }
    public double SecondsPerBeat { get { return 60.0 / bpm; } }
    public double SongTime { get { return AudioSettings.dspTime - songStart; } }

    public double TimeOfBeat(double beat)
    {
        return songStart + beat * SecondsPerBeat;
    }

    // How far apart two readings of the audio clock may be in one frame: the
    // mixer moves it a block at a time, and a block may pass between them.
    public static double Tolerance()
    {
        int length, count;
        AudioSettings.GetDSPBufferSize(out length, out count);
        return (double)length / AudioSettings.outputSampleRate + 0.001;
    }

    void Awake()
    {
        if (Instance != null && Instance != this)
        {
            Destroy(gameObject);
            return;
        }
        Instance = this;
        backing = GetComponent<AudioSource>();
    }

    public void StartSong(double leadIn)
    {
        int rate = AudioSettings.outputSampleRate;
        loop = MakeLoop(rate);
        backing.clip = loop;
        backing.loop = true;
        songStart = AudioSettings.dspTime + leadIn;
        backing.PlayScheduled(songStart);
        Debug.Log("Song scheduled " + leadIn + " s ahead at " + rate + " Hz");
    }

    // Two beats of a plucked bass, written sample by sample.
    AudioClip MakeLoop(int rate)
    {
        int beat = (int)(rate * SecondsPerBeat);
        AudioClip clip = AudioClip.Create("Backing", beat * 2, 1, rate, false);
        float[] samples = new float[beat * 2];
        for (int i = 0; i < samples.Length; i++)
        {
            float hz = i < beat ? 110.0f : 82.4f;
            float envelope = Mathf.Exp(-3.0f * (i % beat) / beat);
            samples[i] = 0.3f * Mathf.Sin(2 * Mathf.PI * hz * i / rate) * envelope;
        }
        clip.SetData(samples, 0);
        return clip;
    }

    void Update()
    {
        double dsp = AudioSettings.dspTime;
        if (lastDsp >= 0 && dsp < lastDsp)
            framesBackwards++;
        if (lastDsp >= 0 && dsp > lastDsp)
            framesMoved++;
        lastDsp = dsp;
        double tolerance = Tolerance();
        if (!Started || dsp < songStart + tolerance || PauseMenu.Paused)
            return;
        // Where the loop is by its samples, against where the clock says: the
        // clock is read again after the samples, since the mixer goes on
        // while this thread waits its turn, and the samples must lie within
        // the span the clock covered meanwhile.
        double length = (double)loop.samples / loop.frequency;
        double bySamples = (double)backing.timeSamples / loop.frequency;
        double after = AudioSettings.dspTime;
        double byClock = (dsp - songStart) % length;
        double drift = DistanceFromSpan(bySamples, byClock, after - dsp, length);
        framesCompared++;
        if (drift > worstDrift)
        {
            worstDrift = drift;
            worstSeen = "at " + bySamples.ToString("F4") + " s by its samples, " + byClock.ToString("F4") + " s by the clock";
        }
    }

    // How far a point of a loop lies outside the span that starts at from
    // and runs on for span seconds, around the loop's length.
    public static double DistanceFromSpan(double point, double from, double span, double length)
    {
        double ahead = ((point - from) % length + length) % length;
        if (ahead <= span)
            return 0;
        return Math.Min(ahead - span, length - ahead);
    }

    public bool ClockMoved { get { return framesMoved > 0; } }

    public void Report()
    {
        Debug.Log("Backing loop compared in " + framesCompared + " frames; worst drift " + worstDrift.ToString("F4") + " s");
        Verdict.Equal("the audio clock never ran backwards", 0, framesBackwards);
        Verdict.Check("the backing loop was compared with the clock", framesCompared > 0, framesCompared + " frames");
        Verdict.Check("the backing loop's timeSamples keep the audio clock's time", worstDrift <= Tolerance(),
                      "drifted " + worstDrift.ToString("F4") + " s " + worstSeen + ", allowed " + Tolerance().ToString("F4"));
        Verdict.Equal("the backing loop still plays", true, backing.isPlaying);
    }
}
