using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The audio rows a game's sound effects and music call: clips made in
    // code, a source's settings and curves, its play, delayed, scheduled
    // and one-shot starts and its stop, and what the listener and the
    // source put out.
    public static class AudioRows
    {
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            return "ok";
        }

        static AudioClip Tone(string name, int samples)
        {
            AudioClip clip = AudioClip.Create(name, samples, 1, 44100, false);
            float[] data = new float[samples];
            for (int i = 0; i < samples; ++i)
                data[i] = (float)Math.Sin(i * 0.1) * 0.5f;
            clip.SetData(data, 0);
            return clip;
        }

        static AudioSource Source(string name)
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsAudio");
            GameObject holder = new GameObject(name);
            holder.transform.parent = s_Root.transform;
            return holder.AddComponent<AudioSource>();
        }

        // The older setters of the output still take effect, each through
        // a reset of the output with one value changed; the table puts the
        // output back as it found it.
        public static string OldOutputSetters()
        {
            RowTable t = new RowTable();
            AudioConfiguration before = AudioSettings.GetConfiguration();
            int rate = before.sampleRate == 22050 ? 24000 : 22050;
            AudioSettings.outputSampleRate = rate;
            t.Expect("outputSampleRate set", AudioSettings.GetConfiguration().sampleRate + "," + AudioSettings.outputSampleRate, rate + "," + rate);
            AudioSpeakerMode mode = before.speakerMode == AudioSpeakerMode.Mono ? AudioSpeakerMode.Stereo : AudioSpeakerMode.Mono;
            AudioSettings.speakerMode = mode;
            t.Expect("speakerMode set", AudioSettings.GetConfiguration().speakerMode, mode);
            AudioSettings.SetDSPBufferSize(512, 4);
            t.Expect("SetDSPBufferSize", AudioSettings.GetConfiguration().dspBufferSize, 512);
            t.Expect("the other values kept", AudioSettings.GetConfiguration().numRealVoices, before.numRealVoices);
            t.Expect("Reset to the output found", AudioSettings.Reset(before) && AudioSettings.GetConfiguration().sampleRate == before.sampleRate, true);
            return t.Result();
        }

        public static string Settings()
        {
            RowTable t = new RowTable();
            AudioClip clip = Tone("Beep", 44100);
            t.Expect("AudioClip.Create", clip.name + ":" + clip.samples + ":" + clip.channels + ":" + clip.frequency + ":" + Text.Of(clip.length),
                     "Beep:44100:1:44100:1.000");
            t.Expect("loadState of a clip made in code", clip.loadState, AudioDataLoadState.Loaded);
            AudioSource source = Source("Settings");
            source.clip = clip;
            source.volume = 0.5f;
            source.pitch = 1.5f;
            t.Expect("volume and pitch", Text.Of(source.volume) + "," + Text.Of(source.pitch), "0.500,1.500");
            source.outputAudioMixerGroup = null;
            t.Expect("outputAudioMixerGroup of a source without a mixer", source.outputAudioMixerGroup, null);
            source.timeSamples = 22050;
            t.Expect("timeSamples", source.timeSamples, 22050);
            source.minDistance = 2;
            source.maxDistance = 40;
            t.Expect("minDistance and maxDistance", Text.Of(source.minDistance) + "," + Text.Of(source.maxDistance), "2.000,40.000");
            source.rolloffFactor = 3;
            source.minVolume = 0.1f;
            source.maxVolume = 0.9f;
            t.Expect("the old volume and rolloff settings", Text.Of(source.rolloffFactor) + "," + Text.Of(source.minVolume) + "," +
                     Text.Of(source.maxVolume), "0.000,0.000,0.000");
            AnimationCurve falloff = new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 0.25f));
            source.SetCustomCurve(AudioSourceCurveType.CustomRolloff, falloff);
            AnimationCurve read = source.GetCustomCurve(AudioSourceCurveType.CustomRolloff);
            t.Expect("SetCustomCurve and GetCustomCurve", read.length + ":" + Text.Of(read.Evaluate(1)), "2:0.250");
            read.AddKey(0.5f, 0.5f);
            t.Expect("GetCustomCurve gives a copy", source.GetCustomCurve(AudioSourceCurveType.CustomRolloff).length, 2);
            t.Expect("outputAudioMixerGroup", source.outputAudioMixerGroup, null);
            source.PlayOneShot(null);
            t.Expect("PlayOneShot(null)", source.isPlaying, false);
            float[] output = new float[256];
            source.GetOutputData(output, 0);
            t.Expect("GetOutputData of a silent source", Array.TrueForAll(output, v => v == 0), true);
            float[] spectrum = new float[256];
            source.GetSpectrumData(spectrum, 0, FFTWindow.Rectangular);
            t.Expect("GetSpectrumData of a silent source", Array.TrueForAll(spectrum, v => v == 0), true);
            AudioListener.GetOutputData(output, 0);
            AudioListener.GetSpectrumData(spectrum, 0, FFTWindow.Hanning);
            t.Expect("the listener's output and spectrum", output.Length + "," + spectrum.Length, "256,256");
            int length, count;
            AudioSettings.GetDSPBufferSize(out length, out count);
            t.Expect("GetDSPBufferSize", length > 0, true);
            return t.Result();
        }

        // Four sources of a clip of two seconds: started at once, delayed by
        // a negative time (at once), scheduled in the past (at once), and
        // delayed by a second and stopped before it starts; a fifth plays a
        // one-shot.
        public static string Start()
        {
            AudioClip clip = Tone("Long", 88200);
            AudioSource now = Source("Now");
            now.clip = clip;
            now.Play();
            AudioSource delayed = Source("DelayedNegative");
            delayed.clip = clip;
            delayed.PlayDelayed(-1);
            AudioSource scheduled = Source("ScheduledInThePast");
            scheduled.clip = clip;
            scheduled.PlayScheduled(-5);
            AudioSource stopped = Source("Stopped");
            stopped.clip = clip;
            stopped.PlayDelayed(1);
            stopped.Stop();
            AudioSource shot = Source("OneShot");
            shot.PlayOneShot(clip, 0.5f);
            return "ok";
        }

        public static string Playing()
        {
            List<string> seen = new List<string>();
            foreach (AudioSource source in s_Root.GetComponentsInChildren<AudioSource>())
                seen.Add(source.name + ":" + source.isPlaying);
            return string.Join(" ", seen.ToArray());
        }
    }
}
