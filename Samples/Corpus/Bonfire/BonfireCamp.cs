using System;
using System.Collections;
using NorvoEngine;

// The camp: the fire lit and fed, a rest the camper's heart plays through,
// and the tent where the camper's own ears hear the night.
public partial class Bonfire
{
    IEnumerator Dusk()
    {
        fire.Light();
        yield return StartCoroutine(Hear("the fire crackles in the camp", () => Hearing.InMix(CrackleHz) > Loud,
                                         () => "crackle " + Hearing.InMix(CrackleHz)));
        yield return StartCoroutine(Settle(() => Hearing.InMix(CrackleHz)));
        float full = settled;
        fire.Burn(0.5f);
        yield return StartCoroutine(Settle(() => Hearing.InMix(CrackleHz)));
        Verdict.Near("the fire burnt to half its fuel crackles half as loud", 0.5f, settled / full, 0.06f);
        fireAtFull = full;
    }

    float fireAtFull;

    IEnumerator FeedTheFire()
    {
        if (Application.isBatchmode)
            fire.Feed();
        else
        {
            Debug.Log("Press F to feed the fire");
            float since = Time.realtimeSinceStartup;
            while (!Input.GetKeyDown(KeyCode.F))
            {
                if (Time.realtimeSinceStartup - since > WaitSeconds)
                {
                    Verdict.GiveUp("the F key");
                    yield break;
                }
                yield return null;
            }
            fire.Feed();
        }
        Verdict.Equal("one log fed", 1, fire.logsFed);
        yield return StartCoroutine(Settle(() => Hearing.InMix(CrackleHz)));
        Verdict.Near("the fed fire crackles as loud as at dusk", 1.0f, settled / fireAtFull, 0.06f);
    }

    // While the listener rests the audio clock stands still: the heart,
    // which plays on, keeps the time instead (its loop's position, summed).
    double heartClock;
    int heartAt;
    double HeartClock()
    {
        int now = heart.timeSamples;
        int samples = heart.clip.samples;
        heartClock += (double)((now - heartAt + samples) % samples) / heart.clip.frequency;
        heartAt = now;
        return heartClock;
    }

    // A rest: the woods pause, the camper's heart beats on, as loud however
    // low the woods are turned.
    IEnumerator Rest()
    {
        crackle.Play();
        heart.ignoreListenerPause = true;
        heart.ignoreListenerVolume = true;
        heart.Play();
        yield return StartCoroutine(Hear("the fire and the heart are heard",
                                         () => Hearing.InMix(CrackleHz) > Loud && Hearing.InMix(HeartHz) > Loud,
                                         () => "crackle " + Hearing.InMix(CrackleHz) + ", heart " + Hearing.InMix(HeartHz)));
        yield return StartCoroutine(Settle(() => Hearing.InMix(HeartHz)));
        float heartAwake = settled;
        if (Application.isBatchmode)
            Debug.Log("The camper rests");
        else
        {
            Debug.Log("Press Escape to rest");
            float since = Time.realtimeSinceStartup;
            while (!Input.GetKeyDown(KeyCode.Escape))
            {
                if (Time.realtimeSinceStartup - since > WaitSeconds)
                {
                    Verdict.GiveUp("the Escape key");
                    yield break;
                }
                yield return null;
            }
        }
        AudioListener.pause = true;
        AudioListener.volume = 0.25f;
        heartAt = heart.timeSamples;
        yield return StartCoroutine(Hear("resting, the fire is paused and the heart beats on",
                                         () => Hearing.InMix(CrackleHz) < Quiet && Hearing.InMix(HeartHz) > Loud,
                                         () => "crackle " + Hearing.InMix(CrackleHz) + ", heart " + Hearing.InMix(HeartHz),
                                         HeartClock));
        Verdict.Check("the paused fire still plays", crackle.isPlaying, "stopped");
        yield return StartCoroutine(Settle(() => Hearing.InMix(HeartHz), HeartClock));
        Verdict.Near("the heart is as loud with the woods turned down", 1.0f, settled / heartAwake, 0.06f);
        AudioListener.volume = 1.0f;
        AudioListener.pause = false;
        yield return StartCoroutine(Hear("awake, the fire crackles again", () => Hearing.InMix(CrackleHz) > Loud,
                                         () => "crackle " + Hearing.InMix(CrackleHz)));
        crackle.Stop();
        heart.Stop();
        yield return StartCoroutine(Hear("the night falls quiet", () => Hearing.LoudestInMix() == 0,
                                         () => "loudest " + Hearing.LoudestInMix()));
    }

    // In the tent the camper listens hard: a script filter added to the
    // camper's own ears (the listener's object) hears the whole night, the
    // fire's crackle at its own pitch among it, until it is taken off.
    IEnumerator Tent()
    {
        crackle.Play();
        yield return StartCoroutine(Hear("the fire heard from the tent", () => Hearing.InMix(CrackleHz) > Loud,
                                         () => "crackle " + Hearing.InMix(CrackleHz)));
        Recorder ears = camper.gameObject.AddComponent<Recorder>();
        ears.Arm();
        float since = Time.realtimeSinceStartup;
        while (!ears.Full && Time.realtimeSinceStartup - since < WaitSeconds)
            yield return null;
        Verdict.Check("the camper's ears hear the night", ears.Full, "nothing heard");
        int crossings = 0;
        float[] heard = ears.Tape;
        for (int i = 1; i < heard.Length; i++)
            if ((heard[i - 1] < 0) != (heard[i] < 0))
                crossings++;
        float hz = crossings / 2.0f * AudioSettings.outputSampleRate / heard.Length;
        Verdict.Near("the camper's ears hear the crackle at its pitch", CrackleHz, hz, 5);
        Verdict.InRange("and as loud as the mix", 0.5f, 1.5f, ears.Loudest(0, heard.Length) / LoudestLeft());
        Destroy(ears);
        crackle.Stop();
    }

    // The peak of the mix's latest block in the left ear.
    static float LoudestLeft()
    {
        float[] wave = new float[1024];
        AudioListener.GetOutputData(wave, 0);
        float loudest = 0;
        foreach (float sample in wave)
            loudest = Mathf.Max(loudest, Mathf.Abs(sample));
        return loudest;
    }
}
