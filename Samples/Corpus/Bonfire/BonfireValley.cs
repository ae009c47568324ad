using System;
using System.Collections;
using NorvoEngine;

// The valley below the camp and the cave up the hill: echoes, a chorus
// and reverbs, heard sample by sample or by the audio clock.
public partial class Bonfire
{
    // A click of the camper's: silence, one loud sample, silence.
    static AudioClip Click()
    {
        int rate = AudioSettings.outputSampleRate;
        float[] data = new float[rate / 4];
        data[100] = 0.8f;
        AudioClip clip = AudioClip.Create("Click", data.Length, 1, rate, false);
        clip.SetData(data, 0);
        return clip;
    }

    // Plays the click through the sound's filters onto its recorder's tape.
    IEnumerator Record(AudioSource sound)
    {
        Recorder recorder = sound.GetComponent<Recorder>();
        recorder.Arm();
        sound.Play();
        float since = Time.realtimeSinceStartup;
        while (!recorder.Full && Time.realtimeSinceStartup - since < WaitSeconds)
            yield return null;
        sound.Stop();
        Verdict.Check("the " + sound.name + " is recorded", recorder.Full, "not yet");
    }

    // The valley below the camp: a shout at the cliff comes back a tenth of
    // a second later and again, fainter, after another (the cliff is half
    // of what sound travels in that time away); the pack answers a fiftieth
    // of a second late as one through its chorus; a knock on the hollow
    // log booms on in its reverb.
    IEnumerator Valley()
    {
        int rate = AudioSettings.outputSampleRate;
        AudioClip click = Click();

        AudioSource shout = Source("Cliff");
        AudioEchoFilter cliff = shout.GetComponent<AudioEchoFilter>();
        Verdict.Check("the cliff's stored echo", cliff.delay == 100 && cliff.decayRatio == 0.5f && cliff.wetMix == 0.6f &&
                      cliff.dryMix == 1, cliff.delay + " ms, decay " + cliff.decayRatio + ", wet " + cliff.wetMix);
        shout.clip = click;
        yield return StartCoroutine(Record(shout));
        Recorder tape = shout.GetComponent<Recorder>();
        int said = tape.Onset(0, 0.05f);
        int delay = rate / 10;
        int back = said < 0 ? -1 : tape.Onset(said + 1, 0.05f);
        int again = back < 0 ? -1 : tape.Onset(back + 1, 0.05f);
        Verdict.Equal("the cliff's echo comes back a tenth of a second later, in samples", delay, back - said);
        Verdict.Equal("and again after another tenth", delay, again - back);
        if (said >= 0 && back >= 0 && again >= 0)
        {
            Verdict.Near("the echo as loud as the wet mix", 0.6f, tape.Tape[back] / tape.Tape[said], 0.01f);
            Verdict.Near("the second echo fainter by the decay", 0.5f, tape.Tape[again] / tape.Tape[back], 0.01f);
            Debug.Log("The cliff is " + Mathf.RoundToInt(343.0f * (back - said) / rate / 2) + " m away");
        }

        AudioSource pack = Source("Pack");
        AudioChorusFilter chorus = pack.GetComponent<AudioChorusFilter>();
        chorus.feedback = 0;
        Verdict.Check("the pack's chorus", chorus.delay == 20 && chorus.depth == 0 && chorus.dryMix == 0.5f &&
                      chorus.wetMix1 + chorus.wetMix2 + chorus.wetMix3 == 1 && chorus.feedback == 0,
                      chorus.delay + " ms, depth " + chorus.depth + ", feedback " + chorus.feedback);
        pack.clip = click;
        yield return StartCoroutine(Record(pack));
        tape = pack.GetComponent<Recorder>();
        int howled = tape.Onset(0, 0.05f);
        int answered = howled < 0 ? -1 : tape.Onset(howled + 1, 0.05f);
        Verdict.Equal("the pack answers a fiftieth of a second late, in samples", rate / 50, answered - howled);
        if (howled >= 0 && answered >= 0)
            Verdict.Near("the pack's voices together twice the dry howl", 2.0f,
                         tape.Tape[answered] / tape.Tape[howled], 0.01f);

        AudioSource knock = Source("Hollow Log");
        AudioReverbFilter hollow = knock.GetComponent<AudioReverbFilter>();
        Verdict.Check("the hollow log's stored reverb", hollow.reverbPreset == CavePreset && hollow.decayTime == 2.91f,
                      hollow.reverbPreset + ", decay " + hollow.decayTime);
        knock.clip = click;
        // The cave's ring, none with the filter off, and a short one of the
        // camper's own settings: late in the tape the cave's still booms.
        float[] boom = { 0, 0, 0 }, late = { 0, 0, 0 };
        for (int pass = 0; pass < 3; pass++)
        {
            hollow.enabled = pass != 1;
            if (pass == 2)
            {
                hollow.decayTime = 0.3f;
                Verdict.Equal("a preset's decay is the preset's", 2.91f, hollow.decayTime);
                hollow.reverbPreset = 27;
                hollow.decayTime = 0.3f;
                Verdict.Equal("the camper's own decay", 0.3f, hollow.decayTime);
            }
            yield return StartCoroutine(Record(knock));
            tape = knock.GetComponent<Recorder>();
            int knocked = tape.Onset(0, 0.05f);
            boom[pass] = knocked < 0 ? -1 : tape.Loudest(knocked + rate / 100, knocked + rate / 5);
            late[pass] = knocked < 0 ? -1 : tape.Loudest(knocked + rate / 6, knocked + rate / 5);
        }
        Verdict.Check("the knock on the hollow log booms on", boom[0] > 1e-3f, "loudest after " + boom[0]);
        Verdict.Check("and without the log's reverb it is over at once", boom[1] >= 0 && boom[1] < 1e-6f,
                      "loudest after " + boom[1]);
        Verdict.Check("a short decay of the camper's own dies away before the cave's", boom[2] > 1e-3f &&
                      late[2] < 0.1f * late[0], "late " + late[2] + " against the cave's " + late[0]);
    }

    struct SnapCase
    {
        public string what;
        public bool inCave, bypass, zoneOff;
        public float zoneMix;
        public bool echoes;
    }

    // A twig snaps near the camper; a tenth of a second of the audio clock
    // after it ended the mix still rings in the cave, and nowhere else.
    IEnumerator Cave()
    {
        AudioReverbZone zone = GameObject.Find("Cave Echo").GetComponent<AudioReverbZone>();
        Verdict.Check("the cave's zone holds the cave's preset", zone.reverbPreset == CavePreset && zone.room == -1000 &&
                      Math.Abs(zone.decayTime - 2.91f) < 1e-4f && zone.minDistance == 4 && zone.maxDistance == 8,
                      zone.reverbPreset + ", room " + zone.room + ", decay " + zone.decayTime);
        SnapCase[] cases = {
            new SnapCase { what = "at the camp", inCave = false, zoneMix = 1, echoes = false },
            new SnapCase { what = "in the cave past its zone", inCave = true, bypass = true, zoneMix = 1, echoes = false },
            new SnapCase { what = "in the cave with no zone mix", inCave = true, zoneMix = 0, echoes = false },
            new SnapCase { what = "in the cave with its zone switched off", inCave = true, zoneMix = 1, zoneOff = true,
                           echoes = false },
            new SnapCase { what = "in the cave", inCave = true, zoneMix = 1, echoes = true },
        };
        foreach (SnapCase c in cases)
        {
            if (c.inCave)
                camper.position = zone.transform.position;
            twig.transform.position = Ahead(2);
            twig.bypassReverbZones = c.bypass;
            twig.reverbZoneMix = c.zoneMix;
            zone.enabled = !c.zoneOff;
            yield return null;
            float loudest = -1;
            for (int attempt = 0; attempt < 20 && loudest < 0; attempt++)
            {
                double start = AudioSettings.dspTime + 0.1;
                double over = start + twig.clip.length + 0.1;
                twig.PlayScheduled(start);
                float since = Time.realtimeSinceStartup;
                while (AudioSettings.dspTime < over && Time.realtimeSinceStartup - since < WaitSeconds)
                    yield return null;
                // Read while the ring has not died away; a frame late on a busy machine snaps again.
                if (AudioSettings.dspTime < over + 0.4)
                    loudest = Hearing.LoudestInMix();
                while (twig.isPlaying && Time.realtimeSinceStartup - since < WaitSeconds)
                    yield return null;
            }
            if (c.echoes)
                Verdict.Check("a twig's snap rings on " + c.what, loudest > 1e-4f, "loudest " + loudest);
            else
                Verdict.Check("a twig's snap is over at once " + c.what, loudest >= 0 && loudest < 1e-5f,
                              "loudest " + loudest);
        }
    }
}
