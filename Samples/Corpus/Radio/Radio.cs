using System;
using System.Collections;
using NorvoEngine;
using NorvoEngine.Audio;

// The radio show: two stations on a mixer's music group crossfaded by
// hand, a synthesiser on its own group, the mixer's Day and Night
// snapshots and its exposed volumes turned by script, a low-pass and an
// echo filter added by script, the synth's own knob as a script filter,
// and in the middle a restart of the audio output at another rate, after
// which every clip must still play. Every step waits until the listener's
// mix (or a source's own sound) tells it happened, bounded in real time:
// the audio runs on its own clock.
public partial class Radio : MonoBehaviour
{
    public AudioMixer mixer;

    const float Loud = 0.02f;
    const float Quiet = 0.002f;
    // What must come is waited for at most this long in real time: far past
    // a busy machine's need, so only a sound that never comes fails.
    const float WaitSeconds = 60.0f;
    const float ToneA = 440, ToneB = 1320;

    AudioSource stationA, stationB, deck, synth, blip;
    Synthesizer synthesizer;
    Knob knob;
    AudioLowPassFilter lowPass;
    int configurationChanges;
    bool deviceChanged;
    // Station B's tone at full volume, in the mix and in its own sound.
    float dayLevel, ownLevel;

    string showing = "tuning in";
    GUIStyle style;

    void OnGUI()
    {
        if (style == null)
        {
            style = new GUIStyle();
            style.fontSize = 24;
            style.normal.textColor = new Color(1.0f, 0.9f, 0.6f);
        }
        GUI.Label(new Rect(20, 16, 600, 32), new GUIContent("RADIO  " + showing), style);
    }

    static AudioSource Source(string name)
    {
        return GameObject.Find(name).GetComponent<AudioSource>();
    }

    void OnEnable()
    {
        AudioSettings.OnAudioConfigurationChanged += Changed;
    }

    void OnDisable()
    {
        AudioSettings.OnAudioConfigurationChanged -= Changed;
    }

    // The restart stops every source: the show puts station B back on the
    // air from the event, as the configuration's own handler.
    void Changed(bool deviceWasChanged)
    {
        configurationChanges++;
        deviceChanged |= deviceWasChanged;
        if (stationB != null)
            stationB.Play();
    }

    IEnumerator Start()
    {
        Verdict.Begin("Radio");
        stationA = Source("Station A");
        stationB = Source("Station B");
        deck = Source("Deck");
        synth = Source("Synth");
        blip = Source("Blip");
        synthesizer = synth.GetComponent<Synthesizer>();
        knob = synth.GetComponent<Knob>();
        for (int frame = 0; frame < 10; frame++)
            yield return null;
        Verdict.Screenshot();
        CheckMixer();
        showing = "Day";
        yield return StartCoroutine(Day());
        yield return StartCoroutine(Tuning());
        yield return StartCoroutine(Crossfade());
        yield return StartCoroutine(Snapshots());
        yield return StartCoroutine(Filters());
        showing = "restarting";
        yield return StartCoroutine(Restart());
        CheckModulesAreTheGames();
        Verdict.End();
    }

    // Every module the game runs on comes with it, none from the machine.
    static void CheckModulesAreTheGames()
    {
        string scripts = System.IO.Path.GetDirectoryName(typeof(Radio).Assembly.Location);
        foreach (System.Reflection.Assembly module in AppDomain.CurrentDomain.GetAssemblies())
            if (!module.IsDynamic)
                Verdict.Equal("the module " + module.GetName().Name + " comes with the game", scripts,
                              System.IO.Path.GetDirectoryName(module.Location));
    }

    // Waits until the condition holds steadily, for as long as the spectrum
    // looks back (so a level passing by on its way elsewhere does not
    // count), at most WaitSeconds of real time.
    Coroutine Hear(string what, Func<bool> heard, Func<string> seen)
    {
        return StartCoroutine(Listen(what, heard, seen, SteadyFor));
    }

    // A passing sound (an echo) need hold only once.
    Coroutine HearOnce(string what, Func<bool> heard, Func<string> seen)
    {
        return StartCoroutine(Listen(what, heard, seen, 0));
    }

    const double SteadyFor = 0.05;

    IEnumerator Listen(string what, Func<bool> heard, Func<string> seen, double steadyFor)
    {
        float since = Time.realtimeSinceStartup;
        double heldSince = -1;
        bool held = false;
        while (!held && Time.realtimeSinceStartup - since < WaitSeconds)
        {
            double now = AudioSettings.dspTime;
            if (!heard())
                heldSince = -1;
            else if (heldSince < 0)
                heldSince = now;
            held = heldSince >= 0 && now - heldSince >= steadyFor;
            if (!held)
                yield return null;
        }
        Verdict.Check(what, held, seen());
    }

    static string Levels(params float[] hz)
    {
        string text = "in the mix:";
        foreach (float tone in hz)
            text += " " + tone + " Hz " + Ears.InMix(tone).ToString("F4");
        return text;
    }

    void CheckMixer()
    {
        AudioMixerGroup[] music = mixer.FindMatchingGroups("Music");
        Verdict.Equal("the mixer finds its music group by name", 1, music.Length);
        Verdict.Equal("every group's path holds the master's", 3, mixer.FindMatchingGroups("Master").Length);
        Verdict.Check("the stations play into the music group", stationA.outputAudioMixerGroup == music[0] &&
                      stationB.outputAudioMixerGroup == music[0], "" + stationA.outputAudioMixerGroup);
        Verdict.Check("the music group belongs to the mixer", music[0].audioMixer == mixer, "" + music[0].audioMixer);
        // A mixer routed into no other mixer's group plays to the listener.
        mixer.outputAudioMixerGroup = null;
        Verdict.Check("the mixer plays to the listener", mixer.outputAudioMixerGroup == null, "" + mixer.outputAudioMixerGroup);
        AudioMixerSnapshot night = mixer.FindSnapshot("Night");
        Verdict.Check("the mixer finds its Night snapshot", night != null && night.audioMixer == mixer, "" + night);
        float volume;
        Verdict.Check("the music's exposed volume starts at the Day snapshot's", mixer.GetFloat("MusicVolume", out volume) &&
                      volume == 0, "" + volume);
    }

    IEnumerator Day()
    {
        stationA.Play();
        synth.clip = synthesizer.Lead;
        synth.loop = true;
        synth.Play();
        yield return Hear("station A and the synth's lead reach the listener through the mixer",
                          () => Ears.InMix(ToneA) > Loud && Ears.InMix(synthesizer.leadHz) > Loud,
                          () => Levels(ToneA, synthesizer.leadHz));
    }

    // The audio clock waits for that much more of its own time, bounded in
    // real time.
    IEnumerator AudioSeconds(double seconds)
    {
        double until = AudioSettings.dspTime + seconds;
        float since = Time.realtimeSinceStartup;
        while (AudioSettings.dspTime < until && Time.realtimeSinceStartup - since < WaitSeconds)
            yield return null;
    }

    // Station A tuned by hand: a seek by timeSamples plays on from there, a
    // pause holds its place, and it goes on from it.
    IEnumerator Tuning()
    {
        int rate = stationA.clip.frequency;
        double block = (double)Block() / AudioSettings.outputSampleRate;
        const int seekTo = 24000;
        stationA.timeSamples = seekTo;
        double seekedAt = AudioSettings.dspTime;
        Verdict.Equal("a seek by timeSamples reads back at once", seekTo, stationA.timeSamples);
        yield return StartCoroutine(AudioSeconds(0.1));
        double played = (AudioSettings.dspTime - seekedAt) * rate;
        int expected = (int)((seekTo + played) % stationA.clip.samples);
        int seen = stationA.timeSamples;
        Verdict.Check("station A plays on from where it was sought", Mathf.Abs(seen - expected) <= 2 * block * rate,
                      "at " + seen + ", " + expected + " expected");
        stationA.Pause();
        Verdict.Equal("a paused station is not playing", false, stationA.isPlaying);
        yield return StartCoroutine(AudioSeconds(2 * block));
        int heldAt = stationA.timeSamples;
        yield return StartCoroutine(AudioSeconds(0.1));
        Verdict.Equal("a paused station holds its place", heldAt, stationA.timeSamples);
        stationA.UnPause();
        yield return StartCoroutine(AudioSeconds(0.1));
        Verdict.Check("an unpaused station goes on from its place", stationA.isPlaying && stationA.timeSamples != heldAt,
                      "playing " + stationA.isPlaying + " at " + stationA.timeSamples);
    }

    static int Block()
    {
        int length, count;
        AudioSettings.GetDSPBufferSize(out length, out count);
        return length;
    }

    // Station A down and B up by hand, held in the middle until both are
    // heard: the frames run on their own clock, the audio on its.
    IEnumerator Crossfade()
    {
        stationB.volume = 0;
        stationB.Play();
        yield return StartCoroutine(Fade(0.5f));
        yield return Hear("both stations play half way through the crossfade",
                          () => Ears.InMix(ToneA) > Loud && Ears.InMix(ToneB) > Loud, () => Levels(ToneA, ToneB));
        yield return StartCoroutine(Fade(1.0f));
        stationA.Stop();
        yield return Hear("station B alone after the crossfade",
                          () => Ears.InMix(ToneB) > Loud && Ears.InMix(ToneA) < Quiet, () => Levels(ToneA, ToneB));
        dayLevel = Ears.InMix(ToneB);
        ownLevel = Ears.InSource(stationB, ToneB);
        Verdict.Equal("station A stopped after its fade", false, stationA.isPlaying);
    }

    IEnumerator Fade(float to)
    {
        float from = stationB.volume;
        for (float t = 0; t < 0.5f; t += Time.deltaTime)
        {
            float mix = Mathf.Lerp(from, to, t / 0.5f);
            stationB.volume = mix;
            stationA.volume = 1 - mix;
            yield return null;
        }
        stationB.volume = to;
        stationA.volume = 1 - to;
    }

    float MusicVolume()
    {
        float volume;
        return mixer.GetFloat("MusicVolume", out volume) ? volume : float.NaN;
    }

    IEnumerator Snapshots()
    {
        AudioMixerSnapshot day = mixer.FindSnapshot("Day");
        AudioMixerSnapshot night = mixer.FindSnapshot("Night");
        night.TransitionTo(0.5f);
        yield return new WaitForSeconds(0.25f);
        Verdict.InRange("half way to Night the music's volume is between", -79, -1, MusicVolume());
        yield return new WaitForSeconds(0.35f);
        Verdict.Equal("the Night snapshot turns the music down to -80 dB", -80.0f, MusicVolume());
        yield return Hear("the Night snapshot silences the music group and keeps the synth",
                          () => Ears.InMix(ToneB) < Quiet && Ears.InMix(synthesizer.leadHz) > Loud,
                          () => Levels(ToneB, synthesizer.leadHz));

        Verdict.Equal("SetFloat takes an exposed name", true, mixer.SetFloat("MusicVolume", -12));
        yield return null;
        Verdict.Equal("GetFloat reads what SetFloat set", -12.0f, MusicVolume());
        yield return Hear("the music's exposed volume at -12 dB brings station B back a quarter as loud",
                          () => Ears.InMix(ToneB) > 0.15f * dayLevel && Ears.InMix(ToneB) < 0.4f * dayLevel,
                          () => Levels(ToneB) + ", at Day " + dayLevel.ToString("F4"));
        Verdict.Equal("ClearFloat lets go of an exposed name", true, mixer.ClearFloat("MusicVolume"));
        yield return null;
        Verdict.Equal("once cleared the music follows the Night snapshot again", -80.0f, MusicVolume());
        AudioMixerGroup synthGroup = synth.outputAudioMixerGroup;
        synth.outputAudioMixerGroup = mixer.FindMatchingGroups("Music")[0];
        float lead = synthesizer.leadHz;
        yield return Hear("the synth routed by script into the music group falls silent at Night",
                          () => Ears.InMix(lead) < Quiet && Ears.InSource(synth, lead) > Loud,
                          () => Levels(lead) + ", its own " + Ears.InSource(synth, lead).ToString("F4"));
        synth.outputAudioMixerGroup = synthGroup;
        yield return Hear("routed back to its own group the synth plays on", () => Ears.InMix(lead) > Loud,
                          () => Levels(lead));

        mixer.TransitionToSnapshots(new[] { day, night }, new[] { 1.0f, 1.0f }, 0);
        yield return null;
        Verdict.Near("an even blend of Day and Night puts the music at -40 dB", -40, MusicVolume(), 0.01f);
        day.TransitionTo(0);
        yield return null;
        Verdict.Equal("back to the Day snapshot", 0.0f, MusicVolume());
        yield return Hear("station B plays at full volume again", () => Ears.InMix(ToneB) > 0.7f * dayLevel,
                          () => Levels(ToneB) + ", at Day " + dayLevel.ToString("F4"));
    }

    // Station B through the low-pass at 500 Hz: its 1320 Hz tone about a
    // sixth as loud as at Day, neither open nor silent.
    bool Muffled()
    {
        float level = Ears.InMix(ToneB);
        return level > 0.05f * dayLevel && level < 0.3f * dayLevel;
    }

    IEnumerator Filters()
    {
        lowPass = stationB.gameObject.AddComponent<AudioLowPassFilter>();
        lowPass.cutoffFrequency = 500;
        yield return Hear("a low-pass filter added by script muffles station B in the mix, not in its own sound",
                          () => Muffled() && Ears.InSource(stationB, ToneB) > 0.7f * ownLevel,
                          () => Levels(ToneB) + ", its own " + Ears.InSource(stationB, ToneB).ToString("F4"));

        AudioEchoFilter echo = blip.gameObject.AddComponent<AudioEchoFilter>();
        echo.delay = 80;
        echo.decayRatio = 0.6f;
        echo.wetMix = 1;
        echo.dryMix = 1;
        blip.clip = synthesizer.Blip;
        yield return StartCoroutine(Echo("the echo filter added by script"));

        float lead = synthesizer.leadHz;
        knob.Gain = 0;
        yield return Hear("the synth's own script filter turns the lead down in the mix, not in its own sound",
                          () => Ears.InMix(lead) < Quiet && Ears.InSource(synth, lead) > Loud,
                          () => Levels(lead) + ", its own " + Ears.InSource(synth, lead).ToString("F4"));
        knob.Gain = 1;
        yield return Hear("turned up again, the lead is back", () => Ears.InMix(lead) > Loud, () => Levels(lead));
    }

    // The blip once through its echo of 80 ms: the echo must ring within
    // a fifth of a second, on the audio clock, of the blip's end (the
    // filter's own default delay is half a second).
    IEnumerator Echo(string echo)
    {
        float hz = synthesizer.blipHz;
        blip.Play();
        yield return HearOnce("the blip plays through " + echo, () => Ears.InSource(blip, hz) > Loud,
                          () => "its own " + Ears.InSource(blip, hz));
        double endedAt = -1;
        yield return HearOnce(echo + " rings on after the blip has ended", () =>
        {
            if (blip.isPlaying || Ears.InSource(blip, hz) >= Quiet)
                return false;
            if (endedAt < 0)
                endedAt = AudioSettings.dspTime;
            return Ears.InMix(hz) > Loud / 2 && AudioSettings.dspTime - endedAt < 0.2;
        }, () => "playing " + blip.isPlaying + ", its own " + Ears.InSource(blip, hz).ToString("F4") + ", " + Levels(hz) +
                 ", " + (AudioSettings.dspTime - endedAt).ToString("F3") + " s after its end");
    }
}
