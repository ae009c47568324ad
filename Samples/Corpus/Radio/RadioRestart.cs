using System.Collections;
using NorvoEngine;

// The show's second half: the audio output restarted at another rate by
// AudioSettings.Reset, after which every clip plays again (those of the
// sound bank and those made in code), the samples written by script are
// still there, and the filters, the script filter, the mixer's snapshot
// and exposed volume and the listener's volume hold.
public partial class Radio
{
    IEnumerator Restart()
    {
        // Night falls before the restart, and the synth is turned down.
        mixer.FindSnapshot("Night").TransitionTo(0);
        mixer.SetFloat("SynthVolume", -6);
        AudioListener.volume = 0.5f;
        yield return null;
        AudioConfiguration configuration = AudioSettings.GetConfiguration();
        int rate = configuration.sampleRate == 44100 ? 48000 : 44100;
        configuration.sampleRate = rate;
        double before = AudioSettings.dspTime;
        int callsBefore = knob.Calls;
        Verdict.Check("the synth's script filter was called", callsBefore > 0, callsBefore + " calls");
        Verdict.Equal("AudioSettings.Reset restarts the output", true, AudioSettings.Reset(configuration));
        Debug.Log("Audio restarted at " + rate + " Hz");
        Verdict.Equal("the restart tells the scripts once", 1, configurationChanges);
        Verdict.Equal("a restart by script is no change of device", false, deviceChanged);
        Verdict.Equal("the output runs at the rate asked for", rate, AudioSettings.outputSampleRate);
        double after = AudioSettings.dspTime;
        Verdict.Check("the audio clock counts on across the restart", after >= before,
                      after.ToString("F4") + " after " + before.ToString("F4"));
        CheckSamplesKept("Lead", synthesizer.Lead, synthesizer.LeadSamples);
        CheckSamplesKept("Pad", synthesizer.Pad, synthesizer.PadSamples);
        Verdict.Equal("station B, played again from the event, plays", true, stationB.isPlaying);
        Verdict.Equal("the mixer keeps its snapshot across the restart", -80.0f, MusicVolume());
        float synthVolume;
        Verdict.Check("the mixer keeps an exposed volume set by script across the restart",
                      mixer.GetFloat("SynthVolume", out synthVolume) && synthVolume == -6, "" + synthVolume);
        yield return Hear("station B played again from the event sounds", () => Ears.InSource(stationB, ToneB) > Loud,
                          () => "its own " + Ears.InSource(stationB, ToneB).ToString("F4"));

        yield return StartCoroutine(Plays("station A's MP3 tone", stationA, ToneA));
        yield return StartCoroutine(Plays("station B's Ogg Vorbis tone", stationB, ToneB));
        yield return StartCoroutine(Plays("the lead written with SetData", synth, synthesizer.Lead, synthesizer.leadHz));
        yield return StartCoroutine(Plays("the pad its reader filled once", synth, synthesizer.Pad, synthesizer.padHz));
        yield return StartCoroutine(Plays("the arpeggio its reader streams", synth, synthesizer.Arp, synthesizer.arpHz));
        deck.Play();
        yield return Hear("the tracker song plays after the restart", () => Ears.Loudest(deck) > Loud,
                          () => "its loudest sample " + Ears.Loudest(deck));
        deck.Stop();
        Verdict.Check("the streamed arpeggio's reader was called", synthesizer.StreamReads > 0, "" + synthesizer.StreamReads);

        stationB.Play();
        yield return Hear("the music group is still silent at Night after the restart",
                          () => Ears.InMix(ToneB) < Quiet && Ears.InSource(stationB, ToneB) > Loud,
                          () => Levels(ToneB) + ", its own " + Ears.InSource(stationB, ToneB).ToString("F4"));
        mixer.FindSnapshot("Day").TransitionTo(0);
        mixer.ClearFloat("SynthVolume");
        yield return Hear("the low-pass filter still muffles station B after the restart",
                          () => Muffled() && Ears.InSource(stationB, ToneB) > Loud,
                          () => Levels(ToneB) + ", its own " + Ears.InSource(stationB, ToneB).ToString("F4"));
        lowPass.cutoffFrequency = 22000;
        Verdict.Equal("the listener keeps its volume across the restart", 0.5f, AudioListener.volume);
        yield return Hear("opened up, station B plays at half the Day's level at the listener's volume",
                          () => Ears.InMix(ToneB) > 0.35f * dayLevel && Ears.InMix(ToneB) < 0.65f * dayLevel,
                          () => Levels(ToneB) + ", at Day " + dayLevel.ToString("F4"));
        AudioListener.volume = 1;
        yield return Hear("at the listener's full volume station B is as loud as at Day",
                          () => Ears.InMix(ToneB) > 0.8f * dayLevel, () => Levels(ToneB) + ", at Day " + dayLevel.ToString("F4"));

        yield return StartCoroutine(Echo("the echo filter after the restart"));

        synth.clip = synthesizer.Lead;
        synth.Play();
        int callsAtRestart = knob.Calls;
        yield return Hear("OnAudioFilterRead is called again after the restart", () => knob.Calls > callsAtRestart + 2,
                          () => knob.Calls + " calls, " + callsAtRestart + " at the restart");
        knob.Gain = 0;
        float lead = synthesizer.leadHz;
        yield return Hear("the synth's knob still turns the lead down after the restart",
                          () => Ears.InMix(lead) < Quiet && Ears.InSource(synth, lead) > Loud,
                          () => Levels(lead) + ", its own " + Ears.InSource(synth, lead).ToString("F4"));
    }

    void CheckSamplesKept(string name, AudioClip clip, float[] written)
    {
        float[] read = new float[written.Length];
        bool got = clip.GetData(read, 0);
        float worst = 0;
        for (int i = 0; i < read.Length; i++)
            worst = Mathf.Max(worst, Mathf.Abs(read[i] - written[i]));
        Verdict.Check("the " + name + " clip keeps its samples across the restart", got && worst < 1e-3f,
                      "read " + got + ", off by " + worst);
    }

    IEnumerator Plays(string what, AudioSource source, float hz)
    {
        source.volume = 1;
        source.Play();
        yield return Hear(what + " plays after the restart", () => Ears.InSource(source, hz) > Loud,
                          () => "its own " + Ears.InSource(source, hz).ToString("F4"));
        source.Stop();
    }

    IEnumerator Plays(string what, AudioSource source, AudioClip clip, float hz)
    {
        source.clip = clip;
        return Plays(what, source, hz);
    }
}
