using System;
using System.Collections;
using NorvoEngine;

// The wolves in the dark, heard by the ways their howls carry, and the
// pack circling the camp before dawn.
public partial class Bonfire
{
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
}
