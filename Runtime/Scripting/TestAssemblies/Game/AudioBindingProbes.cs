using System;
using System.Threading;
using NorvoEngine;

// Scenarios over the audio calls; each returns what it saw, an exception as
// "Type: message".
public static class AudioBindingProbe
{
    public static string SetPitch(AudioSource source, float pitch)
    {
        return ProbeCall.Try(() => { source.pitch = pitch; return "set"; });
    }

    public static string SetCurve(AudioSource source, int type, int keys)
    {
        return ProbeCall.Try(() => {
            AnimationCurve curve = keys < 0 ? null : new AnimationCurve();
            for (int i = 0; i < keys; i++)
                curve.AddKey(i * 10.0f, 1.0f - i * 0.5f);
            source.SetCustomCurve((AudioSourceCurveType)type, curve);
            return "set";
        });
    }

    // Two copies of a curve are separate objects, and changing one leaves the source alone.
    public static string CurveCopies(AudioSource source)
    {
        return ProbeCall.Try(() => {
            AnimationCurve first = source.GetCustomCurve(AudioSourceCurveType.SpatialBlend);
            AnimationCurve second = source.GetCustomCurve(AudioSourceCurveType.SpatialBlend);
            first.AddKey(0.5f, 0.25f);
            AnimationCurve third = source.GetCustomCurve(AudioSourceCurveType.SpatialBlend);
            AnimationCurve unknown = source.GetCustomCurve((AudioSourceCurveType)9);
            return (object.ReferenceEquals(first, second) ? "same" : "distinct") + " " + first.length + " " + third.length +
                   " " + (unknown == null ? "null" : "curve");
        });
    }

    public static string SetTimeSamples(AudioSource source, int samples)
    {
        return ProbeCall.Try(() => { source.timeSamples = samples; return source.timeSamples.ToString(); });
    }

    public static string PlayWithDelay(AudioSource source, long delay)
    {
        return ProbeCall.Try(() => { source.Play((ulong)delay); return source.isPlaying ? "playing" : "idle"; });
    }

    public static string ListenerOutput(int length, int channel)
    {
        return ProbeCall.Try(() => {
            float[] samples = new float[length];
            for (int i = 0; i < length; i++)
                samples[i] = -7.0f;
            AudioListener.GetOutputData(samples, channel);
            return samples[0] == -7.0f ? "untouched" : "filled";
        });
    }

    public static string ListenerSpectrum(int length, int channel)
    {
        return ProbeCall.Try(() => {
            float[] samples = new float[length];
            for (int i = 0; i < length; i++)
                samples[i] = -7.0f;
            AudioListener.GetSpectrumData(samples, channel, FFTWindow.Hanning);
            return samples[0] == -7.0f ? "untouched" : "filled";
        });
    }

    public static string OutputSampleRate()
    {
        return ProbeCall.Try(() => AudioSettings.outputSampleRate.ToString());
    }

    // dspTime is read off the main thread without complaint.
    public static string DspTimeOffMainThread()
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = AudioSettings.dspTime >= 0.0 ? "read" : "negative";
            }
            catch (Exception e)
            {
                seen = e.GetType().Name;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }

    public static string VolumeOffMainThread(AudioSource source)
    {
        string seen = "none";
        Thread thread = new Thread(() => {
            try
            {
                seen = source.volume.ToString();
            }
            catch (Exception e)
            {
                seen = e.GetType().Name;
            }
        });
        thread.Start();
        thread.Join();
        return seen;
    }

    public static string PlayOneShotOfNull(AudioSource source)
    {
        return ProbeCall.Try(() => { source.PlayOneShot(null, 1.0f); return "ignored"; });
    }

    public static string LegacyVolume(AudioSource source)
    {
        return ProbeCall.Try(() => { source.minVolume = 3.0f; return source.minVolume.ToString(); });
    }

    public static string ListenerPause(bool pause)
    {
        return ProbeCall.Try(() => { AudioListener.pause = pause; return AudioListener.pause ? "paused" : "running"; });
    }

    public static string MicrophoneDevices()
    {
        return ProbeCall.Try(() => {
            string[] names = Microphone.devices;
            int low, high;
            Microphone.GetDeviceCaps(names.Length > 0 ? names[1] : "", out low, out high);
            return string.Join("|", names) + " " + low + "-" + high + " " + Microphone.IsRecording(names[0]) + " " +
                   Microphone.GetPosition(names[0]);
        });
    }

    public static string Settings()
    {
        return ProbeCall.Try(() => {
            int length, buffers;
            AudioSettings.GetDSPBufferSize(out length, out buffers);
            AudioConfiguration configuration = AudioSettings.GetConfiguration();
            return length + " " + (int)AudioSettings.speakerMode + " " + (int)configuration.speakerMode + " " +
                   configuration.dspBufferSize + " " + configuration.sampleRate + " " + configuration.numRealVoices + " " +
                   configuration.numVirtualVoices;
        });
    }

    // "<mode> <buffer> <rate> <real> <virtual>" of GetConfiguration, then
    // what Reset answers for the same values with the given rate.
    public static string ConfigurationAndReset(int rate)
    {
        return ProbeCall.Try(() => {
            AudioConfiguration configuration = AudioSettings.GetConfiguration();
            string text = (int)configuration.speakerMode + " " + configuration.dspBufferSize + " " + configuration.sampleRate +
                          " " + configuration.numRealVoices + " " + configuration.numVirtualVoices;
            configuration.sampleRate = rate;
            return text + " " + AudioSettings.Reset(configuration);
        });
    }

    // Thousandths, without the culture's number format.
    static string Text(double value)
    {
        return ((long)Math.Round(value * 1000.0)).ToString();
    }

    public static string ClipSetData(AudioClip clip, int length, int offset)
    {
        return ProbeCall.Try(() => clip.SetData(new float[length], offset) ? "True" : "False");
    }

    public static string ClipLoadState(AudioClip clip)
    {
        return ProbeCall.Try(() => ((int)clip.loadState).ToString());
    }

    // A clip whose reader numbers every sample it is asked for: reading it
    // back shows each request was served whole and in order.
    public static string GeneratedClip(int frames, int channels, int frequency)
    {
        return ProbeCall.Try(() => {
            int counter = 0;
            int calls = 0;
            int longest = 0;
            AudioClip clip = AudioClip.Create("made", frames, channels, frequency, false, data => {
                calls++;
                longest = Math.Max(longest, data.Length);
                for (int i = 0; i < data.Length; i++)
                    data[i] = (counter++ % 1000) * 0.001f;
            });
            if (clip.channels != channels)
                return "channels " + clip.channels;
            float[] read = new float[frames * channels];
            if (!clip.GetData(read, 0))
                return "no data";
            for (int k = 0; k < read.Length; k++)
                if (Math.Abs(read[k] - (k % 1000) * 0.001f) > 1e-6f)
                    return "mismatch at " + k;
            return "ok " + clip.samples + " " + clip.name + " longest " + longest + (calls > 1 ? " sliced" : "");
        });
    }

    public static string RefusedClip(int channels)
    {
        return ProbeCall.Try(() => {
            AudioClip clip = AudioClip.Create("refused", 10, channels, 44100, false);
            return clip.channels + " " + clip.samples;
        });
    }

    public static string ZoneDistances(AudioReverbZone zone, float min, float max)
    {
        return ProbeCall.Try(() => { zone.minDistance = min; zone.maxDistance = max; return Text(zone.minDistance) + " " + Text(zone.maxDistance); });
    }

    public static string ZonePreset(AudioReverbZone zone, int preset)
    {
        return ProbeCall.Try(() => { zone.reverbPreset = preset; return zone.room + " " + zone.roomHF + " " + zone.reverbPreset; });
    }

    public static string ZoneClamps(AudioReverbZone zone, float hfReference, float reflectionsDelay, float reverbDelay)
    {
        return ProbeCall.Try(() => {
            zone.HFReference = hfReference;
            zone.reflectionsDelay = reflectionsDelay;
            zone.reverbDelay = reverbDelay;
            return Text(zone.HFReference) + " " + Text(zone.reflectionsDelay) + " " + Text(zone.reverbDelay);
        });
    }

    public static string LowPassCurves(AudioLowPassFilter filter, float cutoff)
    {
        return ProbeCall.Try(() => {
            filter.cutoffFrequency = cutoff;
            AnimationCurve first = filter.customCutoffCurve;
            AnimationCurve second = filter.customCutoffCurve;
            first.AddKey(0.5f, 0.25f);
            filter.customCutoffCurve = new AnimationCurve();
            return ((long)Math.Round(filter.cutoffFrequency)).ToString() + " " + (object.ReferenceEquals(first, second) ? "same" : "distinct") + " " +
                   first.length + " " + second.length + " " + filter.customCutoffCurve.length;
        });
    }

    public static string EchoDelay(AudioEchoFilter filter, float delay)
    {
        return ProbeCall.Try(() => { filter.delay = delay; return Text(filter.delay); });
    }

    public static string ChorusFeedback(AudioChorusFilter filter)
    {
        return ProbeCall.Try(() => { filter.feedback = 5.0f; return Text(filter.feedback); });
    }

    public static string HighPassUnclamped(AudioHighPassFilter filter, float cutoff)
    {
        return ProbeCall.Try(() => { filter.cutoffFrequency = cutoff; return Text(filter.cutoffFrequency); });
    }
}
