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
public class Bonfire : MonoBehaviour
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

    struct WolfCase
    {
        public string name;
        public AudioSource wolf;
        public float hz, near, far, expected;
    }

    // Each wolf howls at the camp's edge, then from the dark: how much
    // quieter it is there tells the camper how far off it is, by the way its
    // sound carries.
    IEnumerator Wolves()
    {
        WolfCase[] cases = {
            new WolfCase { name = "grey wolf", wolf = greyWolf, hz = HowlHz, near = 1.5f, far = 8, expected = 0.25f },
            new WolfCase { name = "black wolf", wolf = blackWolf, hz = GrowlHz, near = 1.5f, far = 12, expected = 0.5f },
            new WolfCase { name = "white wolf", wolf = whiteWolf, hz = WhiteHz, near = 0.2f, far = 10, expected = 0.6f },
            new WolfCase { name = "black wolf past its range", wolf = blackWolf, hz = GrowlHz, near = 1.5f, far = 30,
                           expected = 0 },
        };
        foreach (WolfCase c in cases)
        {
            WolfCase wolf = c;
            wolf.wolf.transform.position = Ahead(wolf.near);
            wolf.wolf.Play();
            yield return StartCoroutine(Hear("the " + wolf.name + " howls at the camp's edge",
                                             () => Hearing.InMix(wolf.hz) > Loud,
                                             () => "howl " + Hearing.InMix(wolf.hz)));
            yield return StartCoroutine(Settle(() => Hearing.InMix(wolf.hz)));
            float near = settled;
            wolf.wolf.transform.position = Ahead(wolf.far);
            yield return StartCoroutine(Settle(() => Hearing.InMix(wolf.hz)));
            Verdict.Near("the " + wolf.name + " " + wolf.far + " m off sounds as its rolloff carries it", wolf.expected,
                         settled / near, 0.06f);
            Debug.Log("The " + wolf.name + " howls " + (settled / near).ToString("F2") + " as loud from the dark");
            wolf.wolf.Stop();
            fire.Burn(0.1f);
        }

        // A cub answers: the grey wolf's howl an octave up, from half way
        // through it.
        greyWolf.transform.position = Ahead(1.5f);
        greyWolf.pitch = 2;
        greyWolf.Play();
        greyWolf.time = 0.5f;
        Verdict.Near("the cub's howl starts half way through", 0.5f, greyWolf.time, 0.05f);
        yield return StartCoroutine(Hear("the cub howls an octave above the grey wolf",
                                         () => Hearing.InMix(2 * HowlHz) > Loud && Hearing.InMix(HowlHz) < Quiet,
                                         () => "octave " + Hearing.InMix(2 * HowlHz) + ", howl " + Hearing.InMix(HowlHz)));
        greyWolf.Stop();
        greyWolf.pitch = 1;
    }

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

    // The pines at the camper's right: a point of sound in the right ear
    // alone, wider and wider as its spread grows, in both ears alike at 360.
    IEnumerator Wind()
    {
        fire.GetComponent<AudioSource>().Stop();
        wind.transform.position = camper.position + camper.right * 5;
        float[] spreads = { 0, 180, 360 };
        float[] leftOverRight = { 0, Mathf.Sqrt((0.5f - 1 / Mathf.PI) / (0.5f + 1 / Mathf.PI)), 1 };
        wind.Play();
        for (int i = 0; i < spreads.Length; i++)
        {
            wind.spread = spreads[i];
            Verdict.Equal("the wind's spread reads back", spreads[i], wind.spread);
            yield return StartCoroutine(Settle(() => Hearing.InMix(WindHz, Hearing.LeftEar) +
                                                     Hearing.InMix(WindHz, Hearing.RightEar)));
            float right = Hearing.InMix(WindHz, Hearing.RightEar);
            float left = Hearing.InMix(WindHz, Hearing.LeftEar);
            Verdict.Near("the wind spread over " + spreads[i] + " degrees in the left ear against the right",
                         leftOverRight[i], right > Loud ? left / right : -1, 0.05f);
        }
        wind.Stop();
    }

    // The ranger's voice through the walkie-talkie: its hum cut by the high
    // pass, its words clipped hard by the distortion; each filter switched
    // off gives back what it took.
    IEnumerator Ranger()
    {
        AudioHighPassFilter highPass = walkie.GetComponent<AudioHighPassFilter>();
        AudioDistortionFilter distortion = walkie.GetComponent<AudioDistortionFilter>();
        Verdict.Check("the walkie's stored filters", highPass.cutoffFrequency == 1000 &&
                      Math.Abs(distortion.distortionLevel - 0.8f) < 1e-6f,
                      highPass.cutoffFrequency + " Hz, " + distortion.distortionLevel);
        walkie.Play();
        yield return StartCoroutine(Hear("the ranger's voice comes through", () => Hearing.InMix(VoiceHz) > Loud,
                                         () => "voice " + Hearing.InMix(VoiceHz)));
        yield return StartCoroutine(Settle(() => Hearing.InMix(VoiceHz)));
        float ownHum = Hearing.InSource(walkie, LowVoiceHz) / Hearing.InSource(walkie, VoiceHz);
        float ownEdge = Hearing.InSource(walkie, 3 * VoiceHz) / Hearing.InSource(walkie, VoiceHz);
        Verdict.Check("the ranger's own voice holds its hum and no edge", ownHum > 0.8f && ownEdge < 0.01f,
                      "hum " + ownHum + ", edge " + ownEdge);
        float hum = Hearing.InMix(LowVoiceHz) / Hearing.InMix(VoiceHz);
        float edge = Hearing.InMix(3 * VoiceHz) / Hearing.InMix(VoiceHz);
        Verdict.Check("the high pass cuts the walkie's hum", hum < 0.1f, "hum " + hum);
        Verdict.Check("the distortion gives the voice an edge", edge > 0.05f, "edge " + edge);

        distortion.enabled = false;
        yield return StartCoroutine(Settle(() => Hearing.InMix(3 * VoiceHz)));
        edge = Hearing.InMix(3 * VoiceHz) / Hearing.InMix(VoiceHz);
        Verdict.Check("the voice without the distortion has no edge", edge < 0.01f, "edge " + edge);
        highPass.enabled = false;
        yield return StartCoroutine(Settle(() => Hearing.InMix(LowVoiceHz)));
        hum = Hearing.InMix(LowVoiceHz) / Hearing.InMix(VoiceHz);
        Verdict.Near("the voice without the high pass has its hum again", ownHum, hum, 0.15f);
        walkie.Stop();
    }

    // An owl calls from the tree: a sound of its own there, gone once the
    // call is over.
    IEnumerator Owl()
    {
        Vector3 tree = GameObject.Find("Owl Tree").transform.position;
        AudioSource.PlayClipAtPoint(hoot, tree, 0.8f);
        GameObject call = GameObject.Find("One shot audio");
        AudioSource source = call != null ? call.GetComponent<AudioSource>() : null;
        Verdict.Check("the owl's call plays at the tree", source != null && source.clip == hoot && source.isPlaying &&
                      source.spatialBlend == 1 && Math.Abs(source.volume - 0.8f) < 1e-6f &&
                      call.transform.position == tree, "" + source);
        int frames = 0;
        while (call != null && frames < 300)
        {
            frames++;
            yield return null;
        }
        // Two seconds of the game's clock at a thirtieth of a second a frame.
        Verdict.InRange("the owl's call is gone after its two seconds", 59, 62, frames);
        yield return StartCoroutine(Hear("the owl's call is over with it", () => Hearing.InMix(350) < Quiet,
                                         () => "hoot " + Hearing.InMix(350)));
    }

    // Another owl answers from the far side of the camp, half a second of
    // the audio clock after it was asked to: playing at once, silent until
    // then, heard after, in the left ear alone.
    IEnumerator OwlAnswers()
    {
        AudioSource far = Source("Far Owl");
        far.clip = hoot;
        far.panStereo = -1;
        double asked = AudioSettings.dspTime;
        far.PlayDelayed(0.5f);
        Verdict.Check("the answer plays at once", far.isPlaying, "not playing");
        bool early = false;
        float since = Time.realtimeSinceStartup;
        while (Time.realtimeSinceStartup - since < WaitSeconds && !(Hearing.InMix(350) > Loud))
        {
            // A mixer block's worth short of the half second, nothing yet.
            if (AudioSettings.dspTime < asked + 0.45 && Hearing.InMix(350) > Quiet)
                early = true;
            yield return null;
        }
        double heardAt = AudioSettings.dspTime;
        Verdict.Check("the answer is silent until its half second", !early, "heard early");
        Verdict.Check("the answer comes after its half second", heardAt >= asked + 0.45 && Hearing.InMix(350) > Loud,
                      "heard " + (heardAt - asked) + " s after");
        yield return StartCoroutine(Settle(() => Hearing.InMix(350, Hearing.LeftEar)));
        float right = Hearing.InMix(350, Hearing.RightEar);
        Verdict.Check("the answer panned to the left ear alone", right < 0.01f * settled,
                      "left " + settled + ", right " + right);
        far.Stop();
    }

    // A bat swoops at the camper, a tenth of the speed of sound, again and
    // again from far off: its squeak a ninth higher coming, an eleventh lower
    // going (its sound carries alike at every distance).
    IEnumerator Bat()
    {
        const float Squeak = 1400, Speed = 34.3f, From = 3000;
        AudioSource bat = Source("Bat");
        bat.clip = Sounds.Loop("Squeak", 0.4f, Squeak);
        bat.SetCustomCurve(AudioSourceCurveType.CustomRolloff, new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 1)));
        bat.dopplerLevel = 1;
        float[] directions = { -1, 1 };
        float[] heardAs = { Squeak * 343 / (343 - Speed), Squeak * 343 / (343 + Speed) };
        string[] ways = { "coming", "going" };
        for (int way = 0; way < 2; way++)
        {
            float direction = directions[way];
            bat.transform.position = camper.position + camper.forward * (direction < 0 ? From : 10);
            batFlight = StartCoroutine(Swoop(bat, direction, Speed, From));
            if (way == 0)
                bat.Play();
            float pitch = heardAs[way];
            yield return StartCoroutine(Hear("the bat's squeak " + ways[way] + " heard at " + Mathf.RoundToInt(pitch) + " Hz",
                                             () => Hearing.InMix(pitch) > Loud && Hearing.InMix(Squeak) < Quiet,
                                             () => pitch + " Hz " + Hearing.InMix(pitch) + ", " + Squeak + " Hz " +
                                                   Hearing.InMix(Squeak)));
            StopCoroutine(batFlight);
        }
        bat.Stop();
    }

    Coroutine batFlight;

    // The bat flies along the camper's line of sight, back to its start
    // once it is past (or far) so it never stops.
    IEnumerator Swoop(AudioSource bat, float direction, float speed, float from)
    {
        while (true)
        {
            yield return null;
            Vector3 at = bat.transform.position + camper.forward * direction * speed * Time.deltaTime;
            float along = Vector3.Dot(at - camper.position, camper.forward);
            if (direction < 0 && along < 20)
                at = camper.position + camper.forward * from;
            else if (direction > 0 && along > from)
                at = camper.position + camper.forward * 20;
            bat.transform.position = at;
        }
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
        float[] boom = { 0, 0 };
        for (int pass = 0; pass < 2; pass++)
        {
            hollow.enabled = pass == 0;
            yield return StartCoroutine(Record(knock));
            tape = knock.GetComponent<Recorder>();
            int knocked = tape.Onset(0, 0.05f);
            boom[pass] = knocked < 0 ? -1 : tape.Loudest(knocked + rate / 100, knocked + rate / 5);
        }
        Verdict.Check("the knock on the hollow log booms on", boom[0] > 1e-3f, "loudest after " + boom[0]);
        Verdict.Check("and without the log's reverb it is over at once", boom[1] >= 0 && boom[1] < 1e-6f,
                      "loudest after " + boom[1]);
    }

    // Before dawn the wolves circle the camp, more than the camper's ears
    // can follow: with two voices of the output real, the least important
    // howl plays on unheard, and the one made the most important is heard
    // in place of another.
    IEnumerator Surrounded()
    {
        camper.position = new Vector3(0, 1.5f, -10);
        AudioConfiguration configuration = AudioSettings.GetConfiguration();
        configuration.numRealVoices = 2;
        Verdict.Check("the output restarts with two real voices", AudioSettings.Reset(configuration), "refused");
        Verdict.Equal("two real voices kept", 2, AudioSettings.GetConfiguration().numRealVoices);
        AudioSource[] pack = { greyWolf, blackWolf, whiteWolf };
        float[] hz = { HowlHz, GrowlHz, WhiteHz };
        int[] priorities = { 0, 128, 200 };
        for (int i = 0; i < pack.Length; i++)
        {
            pack[i].transform.position = Ahead(1.0f + 0.1f * i);
            pack[i].priority = priorities[i];
            pack[i].Play();
        }
        yield return StartCoroutine(Hear("the grey and black wolves heard, the white one's howl lost among them",
                                         () => Hearing.InMix(HowlHz) > Loud && Hearing.InMix(GrowlHz) > Loud &&
                                               Hearing.InMix(WhiteHz) < Quiet,
                                         () => Levels(hz)));
        Verdict.Check("the unheard howl still plays", whiteWolf.isPlaying, "stopped");
        whiteWolf.priority = 0;
        Verdict.Equal("the white wolf's priority reads back", 0, whiteWolf.priority);
        yield return StartCoroutine(Hear("the white wolf heard in place of the black",
                                         () => Hearing.InMix(HowlHz) > Loud && Hearing.InMix(WhiteHz) > Loud &&
                                               Hearing.InMix(GrowlHz) < Quiet,
                                         () => Levels(hz)));
        foreach (AudioSource wolf in pack)
            wolf.Stop();

        // The camper's mono option: one speaker, the wind at the right as
        // loud as the wind ahead.
        configuration = AudioSettings.GetConfiguration();
        configuration.speakerMode = AudioSpeakerMode.Mono;
        Verdict.Check("the output restarts in mono", AudioSettings.Reset(configuration), "refused");
        Verdict.Equal("the mono speaker kept", AudioSpeakerMode.Mono, AudioSettings.speakerMode);
        wind.spread = 0;
        wind.transform.position = camper.position + camper.right * 5;
        wind.Play();
        yield return StartCoroutine(Hear("the wind heard in mono", () => Hearing.InMix(WindHz) > Loud,
                                         () => "wind " + Hearing.InMix(WindHz)));
        yield return StartCoroutine(Settle(() => Hearing.InMix(WindHz)));
        float atTheRight = settled;
        wind.transform.position = Ahead(5);
        yield return StartCoroutine(Settle(() => Hearing.InMix(WindHz)));
        Verdict.Near("in mono the wind at the right as loud as ahead", 1.0f, atTheRight / settled, 0.06f);
        wind.Stop();
    }

    static string Levels(float[] hz)
    {
        string text = "in the mix:";
        foreach (float tone in hz)
            text += " " + tone + " Hz " + Hearing.InMix(tone).ToString("F4");
        return text;
    }

    struct SnapCase
    {
        public string what;
        public bool inCave, bypass;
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
            new SnapCase { what = "in the cave", inCave = true, zoneMix = 1, echoes = true },
        };
        foreach (SnapCase c in cases)
        {
            if (c.inCave)
                camper.position = zone.transform.position;
            twig.transform.position = Ahead(2);
            twig.bypassReverbZones = c.bypass;
            twig.reverbZoneMix = c.zoneMix;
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
