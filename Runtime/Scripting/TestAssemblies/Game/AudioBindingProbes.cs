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
}
