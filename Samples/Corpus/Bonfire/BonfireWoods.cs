using System;
using System.Collections;
using NorvoEngine;

// The woods round the camp: the wind in the pines, the ranger's
// walkie-talkie, the owls and a bat.
public partial class Bonfire
{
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
        Verdict.Equal("the owl's call streams", AudioClipLoadType.Streaming, hoot.loadType);
        Verdict.Equal("the grey wolf's howl stays compressed", AudioClipLoadType.CompressedInMemory, greyWolf.clip.loadType);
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
}
