using System.Collections.Generic;
using NorvoEngine;

// The metronome: a click a beat on two sources taken in turn, each started
// with PlayScheduled a little ahead of its beat and cut short with
// SetScheduledEndTime, the first beat of a bar higher. Every frame it
// watches each click through its source: silent and at sample 0 while it
// waits, sounding on time, and silent again once cut.
public class Metronome : MonoBehaviour
{
    public float clickSeconds = 0.1f;

    // As many beats as the chart needs, set by the game.
    public int Beats { get { return beats; } set { beats = value; } }
    int beats = 16;
    // After a pause, the sources' taps still hold the silence of the paused
    // blocks until the mixer has mixed again.
    double watchFrom;
    bool playerPaused;
    string firstQuiet = "";

    const double LookAhead = 0.2;
    // Past its end, a click is watched until this long after its start,
    // still well before its clip would end by itself.
    const double WatchedFor = 0.22;

    class Click
    {
        public int beat;
        public double start, end;
        public AudioSource source;
        public bool done;
    }

    AudioSource[] sources;
    AudioClip tick, tock;
    int nextBeat;
    int turn;
    readonly List<Click> clicks = new List<Click>();
    readonly float[] wave = new float[256];
    int waiting, waitingNotPlaying, waitingMoved, waitingSounding;
    int sounding, soundingQuiet;
    double worstDrift;
    string worstSeen = "none";
    int cut, cutPlaying, cutSounding;

    public bool Done { get { return nextBeat >= beats && clicks.TrueForAll(c => c.done); } }

    void OnEnable()
    {
        PauseMenu.Resumed += AfterPause;
    }

    void OnDisable()
    {
        PauseMenu.Resumed -= AfterPause;
    }

    void AfterPause()
    {
        watchFrom = AudioSettings.dspTime + 2 * Conductor.Tolerance();
    }

    // The player pauses the audio when the window loses the focus.
    void OnApplicationPause(bool paused)
    {
        playerPaused = paused;
        if (!paused)
            AfterPause();
    }

    void Start()
    {
        sources = GetComponentsInChildren<AudioSource>();
        int rate = AudioSettings.outputSampleRate;
        tick = MakeClick("Tick", 880, rate);
        tock = MakeClick("Tock", 1320, rate);
    }

    // A quarter second of an even tone: only the schedule's end cuts it.
    static AudioClip MakeClick(string name, float hz, int rate)
    {
        int length = rate / 4;
        AudioClip clip = AudioClip.Create(name, length, 1, rate, false);
        float[] samples = new float[length];
        for (int i = 0; i < length; i++)
            samples[i] = 0.5f * Mathf.Sin(2 * Mathf.PI * hz * i / rate);
        clip.SetData(samples, 0);
        return clip;
    }

    void Update()
    {
        Conductor conductor = Conductor.Instance;
        if (conductor == null || !conductor.Started)
            return;
        double dsp = AudioSettings.dspTime;
        while (nextBeat < beats && conductor.TimeOfBeat(nextBeat) - dsp < LookAhead)
            Schedule(conductor, nextBeat++);
        if (PauseMenu.Paused || playerPaused || dsp < watchFrom)
            return;
        foreach (Click click in clicks)
            Watch(click);
    }

    void Schedule(Conductor conductor, int beat)
    {
        AudioSource source = sources[turn];
        turn = (turn + 1) % sources.Length;
        source.clip = beat % 4 == 0 ? tock : tick;
        double start = conductor.TimeOfBeat(beat);
        source.PlayScheduled(start);
        source.SetScheduledEndTime(start + clickSeconds);
        clicks.Add(new Click { beat = beat, start = start, end = start + clickSeconds, source = source });
    }

    // A click's readings are judged by the clock read before and after
    // them: the mixer goes on while this thread waits its turn, so a frame
    // counts as before the click's start, within it or past its end only
    // when the whole span of its readings does.
    void Watch(Click click)
    {
        if (click.done)
            return;
        double tolerance = Conductor.Tolerance();
        int rate = click.source.clip.frequency;
        double dsp = AudioSettings.dspTime;
        int position = click.source.timeSamples;
        bool playing = click.source.isPlaying;
        click.source.GetOutputData(wave, 0);
        double after = AudioSettings.dspTime;
        float loudest = 0;
        foreach (float sample in wave)
            loudest = Mathf.Max(loudest, Mathf.Abs(sample));
        if (after < click.start - tolerance)
        {
            waiting++;
            if (!playing)
                waitingNotPlaying++;
            if (position != 0)
                waitingMoved++;
            if (loudest > 0)
                waitingSounding++;
        }
        else if (dsp > click.start + tolerance && after < click.end - tolerance)
        {
            sounding++;
            if (loudest < 0.1f && soundingQuiet++ == 0)
                firstQuiet = "beat " + click.beat + " " + (dsp - click.start).ToString("F4") + " s after its start, loudest " + loudest;
            double played = (double)position / rate;
            double drift = played < dsp - click.start ? dsp - click.start - played
                           : played > after - click.start ? played - (after - click.start) : 0;
            if (drift > worstDrift)
            {
                worstDrift = drift;
                worstSeen = "beat " + click.beat + " at sample " + position + ", " + (dsp - click.start).ToString("F4") + " s after its start";
            }
        }
        else if (dsp > click.end + tolerance && dsp < click.start + WatchedFor)
        {
            cut++;
            if (playing)
                cutPlaying++;
            if (loudest > 0)
                cutSounding++;
        }
        else if (dsp >= click.start + WatchedFor)
            click.done = true;
    }

    public void Report()
    {
        Debug.Log("Clicks watched: " + waiting + " frames waiting, " + sounding + " sounding, " + cut +
                  " after their end; worst drift " + worstDrift.ToString("F4") + " s");
        Verdict.Equal("every click was scheduled", beats, clicks.Count);
        Verdict.Check("a scheduled click was seen waiting", waiting > 0, waiting + " frames");
        Verdict.Equal("a click waiting for its time counts as playing", 0, waitingNotPlaying);
        Verdict.Equal("a click waiting for its time stays at sample 0", 0, waitingMoved);
        Verdict.Equal("a click waiting for its time is silent", 0, waitingSounding);
        Verdict.Check("a click was seen sounding", sounding > 0, sounding + " frames");
        Verdict.Check("a click sounds from its scheduled time", soundingQuiet == 0, soundingQuiet + " quiet frames, the first at " + firstQuiet);
        Verdict.Check("a sounding click's timeSamples keep the audio clock's time", worstDrift <= Conductor.Tolerance(),
                      "drifted " + worstDrift.ToString("F4") + " s, " + worstSeen);
        Verdict.Check("a click was seen after its scheduled end", cut > 0, cut + " frames");
        Verdict.Equal("SetScheduledEndTime stops a click before its clip ends", 0, cutPlaying);
        Verdict.Equal("a click cut by its scheduled end is silent", 0, cutSounding);
    }
}
