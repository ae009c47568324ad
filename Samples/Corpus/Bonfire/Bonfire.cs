using System;
using System.Collections;
using NorvoEngine;

// A night at the camp fire, kept by ear: the fire's crackle as loud as its
// fuel, wolves in the dark whose distance the camper judges by how loud
// they howl (each wolf carries its sound its own way: a logarithmic, a
// linear and a custom rolloff), the wind in the pines at the right ear, a
// ranger's call through the walkie-talkie's high pass and distortion, an
// owl somewhere, a rest that pauses the woods but not the camper's heart,
// and the cave up the hill where a twig's snap echoes. Every step waits
// until the listener's mix tells it happened, bounded in real time: the
// audio runs on its own clock.
public partial class Bonfire : MonoBehaviour
{
    public AudioClip hoot;

    const float Loud = 0.01f;
    const float Quiet = 0.001f;
    // What must come is waited for at most this long in real time: far past
    // a busy machine's need, so only a sound that never comes fails.
    const float WaitSeconds = 60.0f;
    const float CrackleHz = 250, HowlHz = 500, GrowlHz = 650, WhiteHz = 800, WindHz = 950;
    const float HeartHz = 400, LowVoiceHz = 150, VoiceHz = 1200, SnapHz = 1000;
    const int CavePreset = 9;

    Campfire fire;
    AudioSource crackle, greyWolf, blackWolf, whiteWolf, wind, walkie, twig, heart;
    Transform camper;
    string showing = "dusk";
    GUIStyle style;

    void OnGUI()
    {
        if (style == null)
        {
            style = new GUIStyle();
            style.fontSize = 24;
            style.normal.textColor = new Color(1.0f, 0.8f, 0.4f);
        }
        GUI.Label(new Rect(20, 16, 600, 32), new GUIContent("BONFIRE  " + showing), style);
    }

    static AudioSource Source(string name)
    {
        return GameObject.Find(name).GetComponent<AudioSource>();
    }

    IEnumerator Start()
    {
        Verdict.Begin("Bonfire");
        fire = GameObject.Find("Fire").GetComponent<Campfire>();
        crackle = Source("Fire");
        greyWolf = Source("Grey Wolf");
        blackWolf = Source("Black Wolf");
        whiteWolf = Source("White Wolf");
        wind = Source("Wind");
        walkie = Source("Walkie");
        twig = Source("Twig");
        heart = Source("Heartbeat");
        camper = Camera.main.transform;
        MakeSounds();
        for (int frame = 0; frame < 10; frame++)
            yield return null;
        Verdict.Screenshot();
        yield return StartCoroutine(Dusk());
        showing = "wolves";
        yield return StartCoroutine(Wolves());
        showing = "feed the fire";
        yield return StartCoroutine(FeedTheFire());
        showing = "wind";
        yield return StartCoroutine(Wind());
        showing = "ranger";
        yield return StartCoroutine(Ranger());
        showing = "owl";
        yield return StartCoroutine(Owl());
        yield return StartCoroutine(OwlAnswers());
        showing = "bat";
        yield return StartCoroutine(Bat());
        showing = "rest";
        yield return StartCoroutine(Rest());
        showing = "tent";
        yield return StartCoroutine(Tent());
        showing = "valley";
        yield return StartCoroutine(Valley());
        showing = "cave";
        yield return StartCoroutine(Cave());
        showing = "surrounded";
        yield return StartCoroutine(Surrounded());
        Debug.Log("Dawn: the night kept with " + fire.logsFed + " logs");
        Verdict.End();
    }

    void MakeSounds()
    {
        AudioClip white = Sounds.Loop("White Howl", 0.4f, WhiteHz);
        float[] written = Sounds.Tones(white.frequency, white.samples, 0.4f, WhiteHz);
        float[] read = new float[white.samples];
        Verdict.Check("a howl made in code reads back as written", white.GetData(read, 0) && Same(written, read),
                      "the first samples " + read[1] + ", " + read[2]);
        whiteWolf.clip = white;
        // The white wolf's sound carries far and then fades fast.
        AnimationCurve carry = new AnimationCurve(new Keyframe(0, 1), new Keyframe(0.5f, 0.6f), new Keyframe(1, 0));
        whiteWolf.SetCustomCurve(AudioSourceCurveType.CustomRolloff, carry);
        AnimationCurve kept = whiteWolf.GetCustomCurve(AudioSourceCurveType.CustomRolloff);
        Verdict.Check("the white wolf keeps its rolloff curve", kept.length == 3 && kept.Evaluate(0.5f) == 0.6f &&
                      whiteWolf.rolloffMode == AudioRolloffMode.Custom, "keys " + kept.length + ", " + kept.Evaluate(0.5f));
        Verdict.Check("the wolves' stored rolloffs", greyWolf.rolloffMode == AudioRolloffMode.Logarithmic &&
                      blackWolf.rolloffMode == AudioRolloffMode.Linear && blackWolf.maxDistance == 22 &&
                      blackWolf.minDistance == 2, greyWolf.rolloffMode + ", " + blackWolf.rolloffMode);

        walkie.clip = Sounds.Loop("Ranger", 0.3f, LowVoiceHz, VoiceHz);
        heart.clip = Sounds.Loop("Heart", 0.3f, HeartHz);
        int rate = AudioSettings.outputSampleRate;
        AudioClip snap = AudioClip.Create("Snap", rate / 20, 1, rate, false);
        snap.SetData(Sounds.Tones(rate, rate / 20, 0.8f, SnapHz), 0);
        twig.clip = snap;
        twig.loop = false;
        twig.minDistance = 5;

        AudioClip fromBank = crackle.clip;
        Verdict.Check("the fire's crackle is the bank's one second of 16-bit sound",
                      fromBank.samples == 48000 && fromBank.frequency == 48000 && fromBank.channels == 1,
                      fromBank.samples + " samples at " + fromBank.frequency + " Hz");
    }

    static bool Same(float[] a, float[] b)
    {
        for (int i = 0; i < a.Length; i++)
            if (Math.Abs(a[i] - b[i]) > 1e-6f)
                return false;
        return true;
    }

    // Waits until the condition holds steadily (a twentieth of a second of
    // the audio clock, so a level passing by does not count), at most
    // WaitSeconds of real time.
    IEnumerator Hear(string what, Func<bool> heard, Func<string> seen)
    {
        return Hear(what, heard, seen, () => AudioSettings.dspTime);
    }

    IEnumerator Hear(string what, Func<bool> heard, Func<string> seen, Func<double> clock)
    {
        float since = Time.realtimeSinceStartup;
        double heldSince = -1;
        bool held = false;
        while (!held && Time.realtimeSinceStartup - since < WaitSeconds)
        {
            double now = clock();
            if (!heard())
                heldSince = -1;
            else if (heldSince < 0)
                heldSince = now;
            held = heldSince >= 0 && now - heldSince >= 0.05;
            if (!held)
                yield return null;
        }
        Verdict.Check(what, held, seen());
    }

    // A level once it stops moving: two reads a twentieth of a second of the
    // audio clock apart that agree.
    float settled;
    IEnumerator Settle(Func<float> level)
    {
        return Settle(level, () => AudioSettings.dspTime);
    }

    IEnumerator Settle(Func<float> level, Func<double> clock)
    {
        float since = Time.realtimeSinceStartup;
        double lastAt = clock();
        float last = -1;
        settled = -1;
        while (Time.realtimeSinceStartup - since < WaitSeconds)
        {
            double now = clock();
            if (now - lastAt >= 0.05)
            {
                float value = level();
                if (last >= 0 && Math.Abs(value - last) <= 0.02f * Math.Max(value, last) + 1e-5f)
                {
                    settled = value;
                    yield break;
                }
                last = value;
                lastAt = now;
            }
            yield return null;
        }
    }

    Vector3 Ahead(float metres)
    {
        return camper.position + camper.forward * metres;
    }
}
